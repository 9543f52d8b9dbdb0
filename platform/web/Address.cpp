#include "platform/web/Address.h"

#include <glib.h>

namespace platform::web {
namespace {

// Strict parsing; the path, query and fragment stay as they are written (they need not be UTF-8 once
// decoded), the host and the user information are decoded and checked.
constexpr auto kFlags =
    static_cast<GUriFlags>(G_URI_FLAGS_ENCODED_PATH | G_URI_FLAGS_ENCODED_QUERY | G_URI_FLAGS_ENCODED_FRAGMENT);

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool ParseWebAddress(std::string_view url, ParsedAddress& out)
{
    // What the parser sees: bytes outside ASCII percent-encoded (it takes UTF-8 only, and the program's
    // texts are code page 949), anything that readers of addresses treat each their own way refused.
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(url.size());
    for (const char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F || c == '\\') return false;
        if (c >= 0x80) {
            text += '%';
            text += kHex[c >> 4];
            text += kHex[c & 15];
        } else {
            text += ch;
        }
    }
    if (text.empty()) return false;
    GUri* uri = g_uri_parse(text.c_str(), kFlags, nullptr);
    if (!uri) return false;
    bool ok = false;
    const char* scheme = g_uri_get_scheme(uri);
    const char* host = g_uri_get_host(uri);
    if (scheme && host && *host && !g_uri_get_userinfo(uri)) {
        std::string s = scheme;
        for (char& c : s) c = Lower(c);
        if (s == "http" || s == "https") {
            out.scheme = s;
            out.host = host;
            for (char& c : out.host) c = Lower(c);
            const int port = g_uri_get_port(uri);
            out.port = port >= 0 ? port : (s == "https" ? 443 : 80);
            ok = true;
        }
    }
    g_uri_unref(uri);
    return ok;
}

std::string OriginOfAddress(std::string_view url)
{
    ParsedAddress a;
    if (!ParseWebAddress(url, a)) return {};
    std::string origin = a.scheme + "://" + a.host;
    if (a.port != (a.scheme == "https" ? 443 : 80)) origin += ":" + std::to_string(a.port);
    return origin;
}

}  // namespace platform::web
