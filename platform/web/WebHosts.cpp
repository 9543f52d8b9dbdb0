/*
 * Keeps the process's list of web hosts and decides from it which addresses may be shown.
 * SetWebHosts parses a setting and replaces the list under a lock; IsAllowedPage copies the list
 * and lets IsPageOfHosts compare the parsed address with the hosts ShownHosts leaves.
 * Loopback-only is asked at each decision, so the stored list stays unfiltered.
 */
#include "platform/web/WebHosts.h"

#include <algorithm>
#include <mutex>

#include "platform/sockets/AsyncSocket.h"
#include "platform/web/Address.h"

namespace platform::web {
namespace {

std::mutex g_lock;
std::vector<std::string> g_hosts = {"127.0.0.1"};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Labels of letters, digits and hyphens, joined by single dots (a dotted address is one such name).
bool IsHostText(const std::string& host)
{
    // Refusing a leading dot also keeps host[i - 1] below in range, since a dot is never met at i
    // = 0.
    if (host.empty() || host.size() > 253 || host.front() == '.' || host.back() == '.') return false;
    for (size_t i = 0; i < host.size(); ++i) {
        const char c = host[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || (c == '.' && host[i - 1] != '.');
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> ParseWebHosts(std::string_view setting)
{
    std::vector<std::string> hosts;
    size_t at = 0;
    while (at < setting.size()) {
        // "a.kr, b.kr" yields "a.kr", an empty entry between comma and blank that IsHostText
        // drops, then "b.kr"; after the last separator, min turns npos into the text's end.
        const size_t end = std::min(setting.find_first_of(" \t,;", at), setting.size());
        std::string host(setting.substr(at, end - at));
        for (char& c : host) c = Lower(c);
        if (IsHostText(host) && std::find(hosts.begin(), hosts.end(), host) == hosts.end()) hosts.push_back(host);
        at = end + 1;
    }
    return hosts;
}

std::vector<std::string> ShownHosts(const std::vector<std::string>& hosts, bool loopbackOnly)
{
    std::vector<std::string> shown;
    for (const std::string& host : hosts)
        if (!loopbackOnly || IsLoopbackAddressText(host.c_str())) shown.push_back(host);
    return shown;
}

bool IsPageOfHosts(std::string_view url, const std::vector<std::string>& hosts, bool loopbackOnly)
{
    ParsedAddress a;
    if (!ParseWebAddress(url, a)) return false;
    const std::vector<std::string> shown = ShownHosts(hosts, loopbackOnly);
    // The whole host must match: a listed name does not cover its subdomains, and the port plays
    // no part.
    return std::find(shown.begin(), shown.end(), a.host) != shown.end();
}

void SetWebHosts(std::string_view setting)
{
    std::vector<std::string> hosts = ParseWebHosts(setting);
    std::lock_guard<std::mutex> lock(g_lock);
    // A setting without one valid entry leaves the list empty, and then no page is allowed.
    g_hosts = std::move(hosts);
}

std::vector<std::string> AllowedWebHosts()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return ShownHosts(g_hosts, LoopbackOnly());
}

bool IsAllowedPage(std::string_view url)
{
    std::vector<std::string> hosts;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        hosts = g_hosts;
    }
    return IsPageOfHosts(url, hosts, LoopbackOnly());
}

bool IsAllowedAddress(std::string_view url) { return url == "about:blank" || IsAllowedPage(url); }

}  // namespace platform::web
