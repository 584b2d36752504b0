#pragma once

#include <QString>

// The Vietnamese words of Qt's standard dialogs. Qt ships no Vietnamese
// translation, and the program speaks Vietnamese whatever the locale, so
// the file dialogs, message boxes and standard buttons get their words here.

// Installs the words into the application once, and makes Vietnamese the
// default locale (the file types a file dialog lists follow it); later calls
// do nothing. Qt's dialogs read the words when they are made.
void InstallDialogTexts();

// The Vietnamese text Qt's `context` shows for `source`; empty when it has none.
QString VietnameseDialogText(const char* context, const char* source, const char* disambiguation);
