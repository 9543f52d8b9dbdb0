// The media control interface's command strings, as the music player sends them. The stand-in
// knows the sequencer device: it opens MIDI files that exist, plays, stops and closes them, and
// sends the completion notices (MM_MCINOTIFY) to the callback window; no synthesiser stands behind
// it, so nothing is heard, and a piece ends only when CompleteMciPlay says so.
#pragma once

#include <vector>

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

// The command form, for the CD-audio device. This machine has no CD drive, as a machine without one
// would answer: opening the device fails with MCIERR_HARDWARE (a test can put a disc in the way).
constexpr UINT MCI_OPEN = 0x0803;
constexpr UINT MCI_CLOSE = 0x0804;
constexpr UINT MCI_PLAY = 0x0806;
constexpr UINT MCI_STOP = 0x0808;
constexpr UINT MCI_SET = 0x080D;
constexpr UINT MCI_STATUS = 0x0814;
constexpr DWORD MCI_NOTIFY = 0x00000001;
constexpr DWORD MCI_WAIT = 0x00000002;
constexpr DWORD MCI_FROM = 0x00000004;
constexpr DWORD MCI_TO = 0x00000008;
constexpr DWORD MCI_TRACK = 0x00000010;
constexpr DWORD MCI_STATUS_ITEM = 0x00000100;
constexpr DWORD MCI_SET_TIME_FORMAT = 0x00000400;
constexpr DWORD MCI_OPEN_TYPE_ID = 0x00001000;
constexpr DWORD MCI_OPEN_TYPE = 0x00002000;
constexpr DWORD MCI_STATUS_LENGTH = 0x00000001;
constexpr DWORD MCI_STATUS_NUMBER_OF_TRACKS = 0x00000003;
constexpr DWORD MCI_FORMAT_MSF = 2;
constexpr DWORD MCI_FORMAT_TMSF = 10;
constexpr UINT MCI_DEVTYPE_CD_AUDIO = 516;

struct MCI_OPEN_PARMS {
    DWORD_PTR dwCallback;
    MCIDEVICEID wDeviceID;
    LPCSTR lpstrDeviceType;  // with MCI_OPEN_TYPE_ID: the device type number in its low word
    LPCSTR lpstrElementName;
    LPCSTR lpstrAlias;
};
struct MCI_STATUS_PARMS {
    DWORD_PTR dwCallback;
    DWORD_PTR dwReturn;
    DWORD dwItem;
    DWORD dwTrack;
};
struct MCI_SET_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwTimeFormat;
    DWORD dwAudio;
};
struct MCI_PLAY_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwFrom;
    DWORD dwTo;
};
struct MCI_GENERIC_PARMS {
    DWORD_PTR dwCallback;
};

constexpr BYTE MCI_MSF_MINUTE(DWORD msf) { return static_cast<BYTE>(msf); }
constexpr BYTE MCI_MSF_SECOND(DWORD msf) { return static_cast<BYTE>(msf >> 8); }
constexpr DWORD MCI_MAKE_TMSF(BYTE t, BYTE m, BYTE s, BYTE f)
{
    return static_cast<DWORD>(t) | (static_cast<DWORD>(m) << 8) | (static_cast<DWORD>(s) << 16) |
           (static_cast<DWORD>(f) << 24);
}

MCIERROR mciSendCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params);

namespace platform::sound {

// Ends the piece that the device of that alias plays, as the sequencer would at its end: the
// waiting window gets MCI_NOTIFY_SUCCESSFUL. False when nothing waits.
bool CompleteMciPlay(const char* alias);
// True while the device of that alias is open and playing.
bool IsMciPlaying(const char* alias);
// Closes every device without notices (between tests); takes out a test disc.
void ResetMci();
// Tests: a CD drive holding a disc with tracks of these lengths (seconds); none: no drive at all.
void InsertTestDisc(const std::vector<int>& trackSeconds);
void RemoveTestDisc();

}  // namespace platform::sound
