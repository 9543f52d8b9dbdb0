// The rich-edit control, its version-1 class "RICHEDIT": text runs with their own character
// format, appended and trimmed through the selection; messages, structures and notifications.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/base/Types.h"
#include "platform/base/Messages.h"
#include "platform/windows/Edit.h"
#include "platform/windows/Wnd.h"

// Character format.
constexpr DWORD CFM_BOLD = 0x00000001;
constexpr DWORD CFM_ITALIC = 0x00000002;
constexpr DWORD CFM_UNDERLINE = 0x00000004;
constexpr DWORD CFM_STRIKEOUT = 0x00000008;
constexpr DWORD CFM_PROTECTED = 0x00000010;
constexpr DWORD CFM_LINK = 0x00000020;
// From here to CFM_CHARSET the bits name members of CHARFORMAT other than the effects.
constexpr DWORD CFM_SIZE = 0x80000000;
constexpr DWORD CFM_COLOR = 0x40000000;
constexpr DWORD CFM_FACE = 0x20000000;
constexpr DWORD CFM_OFFSET = 0x10000000;
constexpr DWORD CFM_CHARSET = 0x08000000;
// Each effect has the same value as its CFM_ bit, so a mask can be applied to the effects
// directly.
constexpr DWORD CFE_BOLD = 0x0001;
constexpr DWORD CFE_ITALIC = 0x0002;
constexpr DWORD CFE_UNDERLINE = 0x0004;
constexpr DWORD CFE_STRIKEOUT = 0x0008;
constexpr DWORD CFE_PROTECTED = 0x0010;
constexpr DWORD CFE_LINK = 0x0020;
// While set, the text takes the system's window text colour and crTextColor is not used. It shares
// its value with CFM_COLOR, which guards it.
constexpr DWORD CFE_AUTOCOLOR = 0x40000000;

// Has no bit to test: it is the case left when the other bits are clear.
constexpr WPARAM SCF_DEFAULT = 0x0000;
constexpr WPARAM SCF_SELECTION = 0x0001;
constexpr WPARAM SCF_WORD = 0x0002;
constexpr WPARAM SCF_ALL = 0x0004;

// The 60-byte record of the version-1 control.
struct CHARFORMAT {
    // Filled in by the caller, also when asking for a format; a value below 60 is refused.
    UINT cbSize;
    // Names the members that count; the others are ignored when a format is set.
    DWORD dwMask;
    DWORD dwEffects;
    LONG yHeight;  // twips
    LONG yOffset;
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    char szFaceName[32];
};
using CHARFORMATA = CHARFORMAT;
// Six members of 4 bytes, two single bytes and the 32-byte name make 58, which alignment rounds up
// to 60.
static_assert(sizeof(CHARFORMAT) == 60, "the version-1 character format is 60 bytes");

// Byte positions in the text; cpMax is the first one past the range, and a negative cpMax means
// the end of the text.
struct CHARRANGE {
    LONG cpMin;
    LONG cpMax;
};

struct GETTEXTLENGTHEX {
    DWORD flags;
    UINT codepage;
};
constexpr DWORD GTL_DEFAULT = 0;
constexpr DWORD GTL_USECRLF = 1;
constexpr DWORD GTL_PRECISE = 2;
constexpr DWORD GTL_CLOSE = 4;
constexpr DWORD GTL_NUMCHARS = 8;
constexpr DWORD GTL_NUMBYTES = 16;

struct TEXTRANGE {
    CHARRANGE chrg;
    // The caller's buffer, which receives the text and a closing zero.
    char* lpstrText;
};

constexpr UINT EM_CANPASTE = WM_USER + 50;
constexpr UINT EM_DISPLAYBAND = WM_USER + 51;
constexpr UINT EM_EXGETSEL = WM_USER + 52;
constexpr UINT EM_EXLIMITTEXT = WM_USER + 53;
constexpr UINT EM_EXLINEFROMCHAR = WM_USER + 54;
constexpr UINT EM_EXSETSEL = WM_USER + 55;
constexpr UINT EM_GETCHARFORMAT = WM_USER + 58;
constexpr UINT EM_GETEVENTMASK = WM_USER + 59;
constexpr UINT EM_GETSELTEXT = WM_USER + 62;
constexpr UINT EM_HIDESELECTION = WM_USER + 63;
constexpr UINT EM_SETBKGNDCOLOR = WM_USER + 67;
constexpr UINT EM_SETCHARFORMAT = WM_USER + 68;
constexpr UINT EM_SETEVENTMASK = WM_USER + 69;
constexpr UINT EM_GETTEXTRANGE = WM_USER + 75;
constexpr UINT EM_GETTEXTLENGTHEX = WM_USER + 95;

// Event mask bits (EM_SETEVENTMASK).
constexpr DWORD ENM_NONE = 0x00000000;
constexpr DWORD ENM_CHANGE = 0x00000001;
constexpr DWORD ENM_UPDATE = 0x00000002;
constexpr DWORD ENM_SCROLL = 0x00000004;
constexpr DWORD ENM_KEYEVENTS = 0x00010000;
constexpr DWORD ENM_MOUSEEVENTS = 0x00020000;
constexpr DWORD ENM_REQUESTRESIZE = 0x00040000;
constexpr DWORD ENM_SELCHANGE = 0x00080000;
constexpr DWORD ENM_LINK = 0x04000000;

// WM_NOTIFY codes.
constexpr UINT EN_MSGFILTER = 0x0700;
constexpr UINT EN_SELCHANGE = 0x0702;

// The header comes first, here and in SELCHANGE, because the parent gets the address through
// WM_NOTIFY as an NMHDR and reads the code before it knows the full type.
struct MSGFILTER {
    NMHDR nmhdr;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

struct SELCHANGE {
    NMHDR nmhdr;
    CHARRANGE chrg;
    WORD seltyp;
};
constexpr WORD SEL_EMPTY = 0x0000;
constexpr WORD SEL_TEXT = 0x0001;
