// The music player: one MIDI file at a time through the MCI sequencer, replayed from the start at
// each successful end while looping is on.
#pragma once

#include "platform/base/Types.h"

// Remembers the window for completion notices and the file; 1, or 0 for a null file or one whose
// path is too long to keep whole.
int SetMusicFile(HWND window, const char* file);
// Closes every MCI device, opens the file and plays it from the start; 1, or 0 at the first
// command that fails.
int PlayMusicFile(int loop);
int ReplayMusic();
int PlayMusicFromStart();
int ResumeMusic();
int StopMusic();
int CloseAllMci();
// The completion notice of the sequencer (MM_MCINOTIFY: code, device).
void OnMusicNotify(WPARAM code, LPARAM device);
