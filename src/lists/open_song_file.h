#pragma once

class Dialogs;
class PlayListDlg;
class QWidget;

// The player window's open command: the user picks songs and play lists;
// the play list is emptied and filled with them, and its first song plays.
// A play list's songs take their places from the top, counted from 0 for
// each list file; the other files theirs, counted from 0 across them.
// False when the dialog was cancelled.
bool OpenSongFile(QWidget* owner, Dialogs& dialogs, PlayListDlg& playList);
