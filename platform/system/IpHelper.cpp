/*
 * Takes a fresh snapshot of the network interfaces on each call and reduces it either to one
 * address string or to a linked list in a caller's buffer. ListAdapters gathers the getifaddrs
 * records into Adapter values, which OwnHostAddress and GetAdaptersInfo both read. Nothing is kept
 * between calls, so a size reported by one GetAdaptersInfo call can be too small for the next when
 * an interface or address appears in between; callers have to be ready to grow the buffer again.
 */
#include "platform/system/IpHelper.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <netpacket/packet.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/system/Errors.h"

namespace platform {
namespace {

struct Adapter {
    std::string name;
    bool up = false;
    unsigned index = 0;
    UINT type = MIB_IF_TYPE_OTHER;
    std::vector<BYTE> hardware;
    std::vector<std::pair<std::string, std::string>> addresses;  // address, mask
};

std::string Dotted(const sockaddr* a)
{
    char text[INET_ADDRSTRLEN] = {};
    if (!a || a->sa_family != AF_INET) return "0.0.0.0";
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, text, sizeof text);
    return text;
}

std::vector<Adapter> ListAdapters()
{
    std::vector<Adapter> out;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return out;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_name || (i->ifa_flags & IFF_LOOPBACK)) continue;
        Adapter* a = nullptr;
        // getifaddrs returns one record per address, so an interface can turn up several times and
        // is matched by name: one AF_PACKET and two AF_INET records for eth0 become one Adapter
        // with its hardware address and two IPv4 addresses.
        for (Adapter& known : out)
            if (known.name == i->ifa_name) a = &known;
        if (!a) {
            // The pointer taken here holds only for the current record, since a later push_back
            // may move the elements.
            out.push_back({});
            a = &out.back();
            a->name = i->ifa_name;
            a->index = ::if_nametoindex(i->ifa_name);
        }
        a->up = a->up || (i->ifa_flags & IFF_UP);
        if (!i->ifa_addr) continue;
        if (i->ifa_addr->sa_family == AF_PACKET) {
            const auto* ll = reinterpret_cast<const sockaddr_ll*>(i->ifa_addr);
            // The clip keeps the later memcpy into an entry's fixed Address array within bounds.
            const size_t n = std::min<size_t>(ll->sll_halen, MAX_ADAPTER_ADDRESS_LENGTH);
            a->hardware.assign(ll->sll_addr, ll->sll_addr + n);
            a->type = ll->sll_hatype == ARPHRD_ETHER ? MIB_IF_TYPE_ETHERNET : MIB_IF_TYPE_OTHER;
        } else if (i->ifa_addr->sa_family == AF_INET) {
            a->addresses.emplace_back(Dotted(i->ifa_addr), Dotted(i->ifa_netmask));
        }
    }
    ::freeifaddrs(list);
    return out;
}

void CopyText(char* dst, size_t size, const std::string& text)
{
    // The size must be at least 1, as size - 1 would wrap for 0.
    const size_t n = std::min(size - 1, text.size());
    std::memcpy(dst, text.data(), n);
    dst[n] = '\0';
}

}  // namespace

std::string OwnHostAddress()
{
    const std::vector<Adapter> adapters = ListAdapters();
    for (const Adapter& a : adapters)
        if (a.up && !a.addresses.empty()) return a.addresses.front().first;
    return "127.0.0.1";
}

}  // namespace platform

DWORD GetAdaptersInfo(IP_ADAPTER_INFO* info, ULONG* size)
{
    using namespace platform;
    if (!size) return ERROR_INVALID_PARAMETER;
    const std::vector<Adapter> adapters = ListAdapters();
    if (adapters.empty()) return ERROR_NO_DATA;
    // Each entry holds its first address; further addresses take records after all the entries.
    size_t extra = 0;
    for (const Adapter& a : adapters) extra += a.addresses.size() > 1 ? a.addresses.size() - 1 : 0;
    // Two adapters with three and zero addresses give extra = 2: two entries followed by two
    // address records.
    const size_t needed = adapters.size() * sizeof(IP_ADAPTER_INFO) + extra * sizeof(IP_ADDR_STRING);
    if (!info || *size < needed) {
        *size = static_cast<ULONG>(needed);
        return ERROR_BUFFER_OVERFLOW;
    }
    // Zeroing also ends each address chain, as the last slot's Next is not written again.
    std::memset(info, 0, needed);
    auto* more = reinterpret_cast<IP_ADDR_STRING*>(info + adapters.size());
    for (size_t i = 0; i < adapters.size(); ++i) {
        const Adapter& a = adapters[i];
        IP_ADAPTER_INFO& e = info[i];
        e.Next = i + 1 < adapters.size() ? &info[i + 1] : nullptr;
        e.ComboIndex = a.index;
        e.Index = a.index;
        CopyText(e.AdapterName, sizeof e.AdapterName, a.name);
        CopyText(e.Description, sizeof e.Description, a.name);
        e.AddressLength = static_cast<UINT>(a.hardware.size());
        std::memcpy(e.Address, a.hardware.data(), a.hardware.size());
        e.Type = a.type;
        IP_ADDR_STRING* slot = &e.IpAddressList;
        if (a.addresses.empty()) CopyText(slot->IpAddress.String, 16, "0.0.0.0");
        for (size_t k = 0; k < a.addresses.size(); ++k) {
            if (k > 0) {
                slot->Next = more;
                slot = more++;
            }
            CopyText(slot->IpAddress.String, 16, a.addresses[k].first);
            CopyText(slot->IpMask.String, 16, a.addresses[k].second);
        }
        // This and the Next links point into the buffer itself, so a byte copy of it elsewhere
        // would still refer to the old place.
        e.CurrentIpAddress = &e.IpAddressList;
        CopyText(e.GatewayList.IpAddress.String, 16, "0.0.0.0");
    }
    *size = static_cast<ULONG>(needed);
    return ERROR_SUCCESS;
}
