#pragma once

class CMainFrame;
class Dialogs;

// Installs the windows and collaborators that make the program into the
// frame (its creation hooks and its command table): each window's or
// concern's own installer is called from here.
void InstallFrameParts(CMainFrame& frame, Dialogs& dialogs);
