// The media control interface's command strings, as the music player sends them. The stand-in
// knows the sequencer device: it opens MIDI files that exist, plays, stops and closes them, and
// sends the completion notices (MM_MCINOTIFY) to the callback window; no synthesiser stands behind
// it, so nothing is heard, and a piece ends only when CompleteMciPlay says so.
#pragma once

#include "platform/base/Types.h"

using MCIERROR = DWORD;
using MCIDEVICEID = UINT;

constexpr UINT MM_MCINOTIFY = 0x03B9;
constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 0x0001;
constexpr WPARAM MCI_NOTIFY_SUPERSEDED = 0x0002;
constexpr WPARAM MCI_NOTIFY_ABORTED = 0x0004;
constexpr WPARAM MCI_NOTIFY_FAILURE = 0x0008;

constexpr MCIERROR MCIERR_BASE = 256;
constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = MCIERR_BASE + 1;
constexpr MCIERROR MCIERR_UNRECOGNIZED_KEYWORD = MCIERR_BASE + 3;
constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = MCIERR_BASE + 5;
constexpr MCIERROR MCIERR_HARDWARE = MCIERR_BASE + 6;
constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = MCIERR_BASE + 7;
constexpr MCIERROR MCIERR_MISSING_COMMAND_STRING = MCIERR_BASE + 11;
constexpr MCIERROR MCIERR_BAD_INTEGER = MCIERR_BASE + 14;
constexpr MCIERROR MCIERR_MISSING_PARAMETER = MCIERR_BASE + 17;
constexpr MCIERROR MCIERR_FILE_NOT_FOUND = MCIERR_BASE + 19;
constexpr MCIERROR MCIERR_DUPLICATE_ALIAS = MCIERR_BASE + 33;

// Sends a command string; 0 on success. Results are not returned in text (the client never asks).
MCIERROR mciSendString(LPCSTR command, LPSTR returnString, UINT returnLength, HWND callback);

namespace platform::sound {

// Ends the piece that the device of that alias plays, as the sequencer would at its end: the
// waiting window gets MCI_NOTIFY_SUCCESSFUL. False when nothing waits.
bool CompleteMciPlay(const char* alias);
// True while the device of that alias is open and playing.
bool IsMciPlaying(const char* alias);
// Closes every device without notices (between tests).
void ResetMci();

}  // namespace platform::sound
