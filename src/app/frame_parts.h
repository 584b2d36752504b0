#pragma once

class CMainFrame;
class Dialogs;

// Fills the frame's hooks with the windows and collaborators that make the
// program: each window's or concern's own installer is called from here.
void InstallFrameParts(CMainFrame& frame, Dialogs& dialogs);
