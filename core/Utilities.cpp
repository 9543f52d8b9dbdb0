/*
 * Passes texts to another program's window, captures the screen to a file and sizes windows to
 * bitmaps. Apart from ReturnZero, the public functions check as they go and return false at the
 * first check that fails. The hand-over fills a fixed-size record on the stack and sends it in one
 * message; a screenshot goes from the composed screen through a 16-bit page to a JPEG. Only the
 * screenshot keeps state between calls, so its interval holds across all windows and file names.
 */
#include "core/Utilities.h"

#include <cstring>
#include <string>
#include <string_view>

#include "media/Page.h"
#include "net/PacketFields.h"
#include "platform/present/Screen.h"
#include "platform/system/Files.h"

namespace messenger {
const char kWindowTitle[] = "Kelvane Lumo Messenger - the window that takes texts from the client";
const char kToken[] = "LUMO-MESSENGER-HANDOFF/1.0:game-client-to-messenger-text-record-v30.0";
static_assert(sizeof kWindowTitle - 1 == 68 && sizeof kToken - 1 == 69);
// Each field must leave a zero byte behind it: the sender fills at most 48 to 59, the token 61 to
// 129 and the text 161 to 774, so bytes 60, 130 and 775 stay zero.
static_assert(kTokenAt + sizeof kToken <= kTextAt && kTextAt + kTextMax + 1 == kRecordSize);
}  // namespace messenger

namespace {

// At most `max` bytes of the text, never half a double-byte character; the zero behind it is the
// record's own.
void PutText(BYTE* at, const char* text, size_t max)
{
    const std::string_view s(text);
    std::memcpy(at, s.data(), text::PrefixLength(s, max));
}

constexpr DWORD kScreenshotInterval = 50;
constexpr int kScreenshotQuality = 88;

}  // namespace

bool HandToMessenger(const char* sender, const char* text)
{
    using namespace messenger;
    if (!sender || !*sender || !text || !*text) return false;
    BYTE record[kRecordSize] = {};
    wire::Put32(record + 4, 30);
    PutText(record + kSenderAt, sender, kSenderMax);
    std::memcpy(record + kTokenAt, kToken, sizeof kToken - 1);
    PutText(record + kTextAt, text, kTextMax);

    CWnd* main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd()) return false;
    HWND target = ::FindWindow(nullptr, kWindowTitle);
    if (!target) return false;
    // The record may live on the stack because SendMessage returns only once the receiver has
    // handled the message; a posted message would outlive it.
    COPYDATASTRUCT data{0, static_cast<DWORD>(kRecordSize), record};
    ::SendMessage(target, WM_COPYDATA, reinterpret_cast<WPARAM>(main->m_hWnd), reinterpret_cast<LPARAM>(&data));
    main->ShowWindow(SW_MINIMIZE);
    return true;
}

bool SaveScreenshot(HWND window, const char* fileName)
{
    static bool s_Taken = false;
    static DWORD s_LastTaken = 0;
    const DWORD now = GetTickCount();
    // The unsigned difference survives the tick count's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms,
    // still too soon. s_Taken lets the first picture through even when the count itself is below
    // 50.
    if (s_Taken && now - s_LastTaken < kScreenshotInterval) return false;
    if (!fileName || !*fileName) return false;
    RECT r{};
    if (!::GetWindowRect(window, &r)) return false;
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return false;
    xPage page;
    if (!page.Create(w, h, 16)) return false;
    // What the screen shows: the composed picture that snapshots are taken of.
    const GdiBitmap& screen = platform::ComposeScreen();
    for (int y = 0; y < h; ++y) {
        WORD* row = page.Pixels() + static_cast<size_t>(y) * page.m_PitchPixels;
        for (int x = 0; x < w; ++x) {
            const int sx = r.left + x, sy = r.top + y;
            // A window may hang over the screen's edge; pixels out there keep what Create left in
            // the page.
            if (!screen.Contains(sx, sy)) continue;
            const uint32_t c = screen.GetXrgb(sx, sy);
            // Keeps the top five bits of each colour, red highest: 0xFF8040 gives 31, 16 and 8,
            // packed as 0x7E08.
            row[x] = static_cast<WORD>(((c >> 19) & 0x1F) << 10 | ((c >> 11) & 0x1F) << 5 | ((c >> 3) & 0x1F));
        }
    }
    char folder[MAX_PATH];
    if (!SHGetSpecialFolderPathA(nullptr, folder, CSIDL_PERSONAL, FALSE)) return false;
    const std::string path = std::string(folder) + "\\" + fileName;
    if (!page.SaveJpeg(path.c_str(), kScreenshotQuality)) return false;
    s_Taken = true;
    // Only a written file starts the interval, and it counts from the call's start, so the time
    // spent saving is part of it.
    s_LastTaken = now;
    return true;
}

bool FitWindowToBitmap(HWND window, HBITMAP bitmap)
{
    if (!window || !bitmap) return false;
    BITMAP bm{};
    if (!GetObject(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return false;
    return ::SetWindowPos(window, nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER) != FALSE;
}

bool FitWindowToBitmapFile(HWND window, const char* bmpPath)
{
    if (!window || !bmpPath) return false;
    HANDLE loaded = LoadImage(nullptr, bmpPath, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    if (!loaded) return false;
    // LoadImage returns an untyped handle, so the cast goes through GdiObject. The step down to a
    // bitmap is unchecked and relies on IMAGE_BITMAP having been asked for.
    HBITMAP bitmap = static_cast<HBITMAP>(static_cast<GdiObject*>(loaded));
    const bool fitted = FitWindowToBitmap(window, bitmap);
    DeleteObject(bitmap);
    return fitted;
}

int ReturnZero() { return 0; }
