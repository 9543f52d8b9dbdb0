/*
 * Carries text between the edit controls and the desktop, converting encoding and line breaks on
 * the way. Both reads go through DesktopText and both writes through SetDesktopText, which use the
 * active presenter or, without one, the process's own two strings. A flag held by
 * PasteFromPrimarySelection redirects GetClipboardText only; writes are not affected.
 */
#include "platform/windows/Clipboard.h"

#include "platform/base/Encoding.h"
#include "platform/present/Presenter.h"

namespace platform {

namespace {

bool g_pasteFromPrimary = false;

// Where no presenter is, the process keeps the clipboard and the selection itself.
std::string& OwnText(bool primary)
{
    static std::string text[2];
    return text[primary ? 1 : 0];
}

std::string DesktopText(bool primary)
{
    Presenter* p = ActivePresenter();
    const std::string utf8 = !p ? OwnText(primary) : primary ? p->PrimarySelectionText() : p->ClipboardText();
    std::string in = Utf8ToCp949(utf8), out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        // A pair, a lone '\r' and a lone '\n' each become one "\r\n". Going byte by byte is
        // enough, as no trail byte of code page 949 has either value.
        if (in[i] == '\r' || in[i] == '\n') {
            out += "\r\n";
            if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') ++i;
        } else {
            out += in[i];
        }
    }
    return out;
}

void SetDesktopText(std::string_view cp949, bool primary)
{
    std::string lf;
    lf.reserve(cp949.size());
    for (size_t i = 0; i < cp949.size(); i += Cp949CharLength(cp949, i)) {
        // Only the '\r' of a pair is dropped; a lone one is kept.
        if (cp949[i] == '\r' && i + 1 < cp949.size() && cp949[i + 1] == '\n') continue;
        lf.append(cp949.substr(i, Cp949CharLength(cp949, i)));
    }
    const std::string utf8 = Cp949ToUtf8(lf);
    Presenter* p = ActivePresenter();
    if (!p)
        OwnText(primary) = utf8;
    else if (primary)
        p->SetPrimarySelectionText(utf8);
    else
        p->SetClipboardText(utf8);
}

}  // namespace

std::string GetClipboardText() { return DesktopText(g_pasteFromPrimary); }
void SetClipboardText(std::string_view cp949) { SetDesktopText(cp949, false); }
std::string GetPrimarySelectionText() { return DesktopText(true); }
void SetPrimarySelectionText(std::string_view cp949) { SetDesktopText(cp949, true); }

// The earlier value is kept, so an inner guard's end leaves an outer one in force.
PasteFromPrimarySelection::PasteFromPrimarySelection() : m_Was(g_pasteFromPrimary) { g_pasteFromPrimary = true; }
PasteFromPrimarySelection::~PasteFromPrimarySelection() { g_pasteFromPrimary = m_Was; }

std::string PastableText(std::string_view cp949, bool lines)
{
    // Without a line break find_first_of gives npos, and substr keeps everything.
    if (!lines) cp949 = cp949.substr(0, cp949.find_first_of("\r\n"));
    std::string kept;
    for (size_t i = 0; i < cp949.size(); i += Cp949CharLength(cp949, i)) {
        const unsigned char c = static_cast<unsigned char>(cp949[i]);
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F) continue;
        kept.append(cp949.substr(i, Cp949CharLength(cp949, i)));
    }
    return kept;
}

}  // namespace platform
