#include "platform/windows/Clipboard.h"

#include "platform/base/Encoding.h"
#include "platform/present/Presenter.h"

namespace platform {

namespace {

// Where no presenter is, the process keeps the clipboard itself.
std::string& OwnClipboard()
{
    static std::string text;
    return text;
}

}  // namespace

std::string GetClipboardText()
{
    Presenter* p = ActivePresenter();
    const std::string utf8 = p ? p->ClipboardText() : OwnClipboard();
    std::string in = Utf8ToCp949(utf8), out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '\r' || in[i] == '\n') {
            out += "\r\n";
            if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n') ++i;
        } else {
            out += in[i];
        }
    }
    return out;
}

void SetClipboardText(std::string_view cp949)
{
    std::string lf;
    lf.reserve(cp949.size());
    for (size_t i = 0; i < cp949.size(); i += Cp949CharLength(cp949, i)) {
        if (cp949[i] == '\r' && i + 1 < cp949.size() && cp949[i + 1] == '\n') continue;
        lf.append(cp949.substr(i, Cp949CharLength(cp949, i)));
    }
    const std::string utf8 = Cp949ToUtf8(lf);
    if (Presenter* p = ActivePresenter())
        p->SetClipboardText(utf8);
    else
        OwnClipboard() = utf8;
}

std::string PastableText(std::string_view cp949, bool lines)
{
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
