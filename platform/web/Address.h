// Web addresses judged on their parsed form. The client's web views, the engine's every request, the
// addresses a server sends and the pages handed to the system's browser all reach this machine's
// loopback address 127.0.0.1 only, and this is the one place that decides it: an address is parsed
// by GLib's URI parser (RFC 3986), and only then are its scheme, host and port looked at. An address
// with user information ("http://127.0.0.1:80@elsewhere/") is refused, as is one the parser does not
// take whole, one with blanks, control characters or backslashes (which browsers read in ways of
// their own), and one whose host is written in any other form than 127.0.0.1.
#pragma once

#include <string>
#include <string_view>

namespace platform::web {

struct ParsedAddress {
    std::string scheme;  // "http" or "https"
    std::string host;    // lower case
    int port = 0;        // the scheme's own port when the address names none
};

// An absolute http or https address without user information; false for anything else.
bool ParseWebAddress(std::string_view url, ParsedAddress& out);
// Whether the address is an http or https page of 127.0.0.1 (on any port).
bool IsLoopbackPage(std::string_view url);
// Whether a web view may load the address: a loopback page, or about:blank.
bool IsAllowedAddress(std::string_view url);
// "scheme://host:port" of a web address (the port left out when it is the scheme's own); empty for
// anything ParseWebAddress refuses.
std::string OriginOfAddress(std::string_view url);

}  // namespace platform::web
