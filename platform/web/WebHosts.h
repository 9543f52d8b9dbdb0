// The web hosts whose pages the client shows. They are the service's setting: a list of host names
// or dotted addresses, separated by blanks, commas or semicolons ("127.0.0.1" until a program sets
// one). While loopback-only is on (platform/sockets/AsyncSocket.h; every test), only the hosts of
// the list in 127.0.0.0/8 count, whatever else it names. A page is judged on its parsed form
// (Address.h): http or https, no user information, its host one of these.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::web {

// The hosts of a setting's text, in lower case; an entry that is no host name or dotted address
// (a port, a path, a blank host, characters a host does not have) is left out.
std::vector<std::string> ParseWebHosts(std::string_view setting);
// The hosts of the list that count: all of them, or under loopback-only those in 127.0.0.0/8.
std::vector<std::string> ShownHosts(const std::vector<std::string>& hosts, bool loopbackOnly);
// The decision alone: whether the address is an http or https page of a host of the list, as it
// counts with loopback-only on or off.
bool IsPageOfHosts(std::string_view url, const std::vector<std::string>& hosts, bool loopbackOnly);

// The process's setting, and the hosts that count now.
void SetWebHosts(std::string_view setting);
std::vector<std::string> AllowedWebHosts();
// Whether the address is a page the client may show, and whether a web view may load it (such a
// page, or about:blank).
bool IsAllowedPage(std::string_view url);
bool IsAllowedAddress(std::string_view url);

}  // namespace platform::web
