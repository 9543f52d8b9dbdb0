// Web addresses judged on their parsed form. The client's web views, the engine's every request, the
// addresses a server sends and the pages handed to the system's browser are judged by what this
// parses (WebHosts.h decides which hosts count): an address is parsed by GLib's URI parser (RFC
// 3986), and only then are its scheme, host and port looked at. An address with user information
// ("http://127.0.0.1:80@elsewhere/") is refused, as is one the parser does not take whole, and one
// with blanks, control characters or backslashes (which browsers read in ways of their own). The
// host is the parser's, in lower case: a host written in another form than the one a setting names
// (percent-encoded, a number, with a trailing dot) is another host.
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
// "scheme://host:port" of a web address (the port left out when it is the scheme's own); empty for
// anything ParseWebAddress refuses.
std::string OriginOfAddress(std::string_view url);

}  // namespace platform::web
