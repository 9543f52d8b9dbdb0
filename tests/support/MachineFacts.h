// What the system itself says about this machine's network, read independently of the code under
// test (the kernel's interface table for the addresses, sysfs for the hardware address), so a test
// can tell which MAC address the client ought to send.
#pragma once

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cctype>
#include <fstream>
#include <string>

struct MachineFacts {
    std::string address;  // the first IPv4 address of an interface that is up and no loopback
    std::string mac;      // that interface's hardware address, upper case ("" without one)
};

inline MachineFacts ReadMachineFacts()
{
    MachineFacts f;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return f;
    std::string name;
    for (ifaddrs* i = list; i && name.empty(); i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        if ((i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP)) continue;
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof text);
        f.address = text;
        name = i->ifa_name;
    }
    ::freeifaddrs(list);
    if (name.empty()) return f;
    std::ifstream in("/sys/class/net/" + name + "/address");
    std::getline(in, f.mac);
    for (char& c : f.mac) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return f;
}
