// The machine's network adapters, from getifaddrs, in the shape of the platform's adapter list:
// one entry per interface (the loopback interface is not an adapter), in the order the system lists
// them, each with its hardware address and its IPv4 addresses ("0.0.0.0" when it has none).
//
// The machine's own address: on the original platform, looking the machine's own name up gives the
// addresses of its adapters. Here the same answer comes from the adapter list itself, so no name is
// ever handed to the resolver: the first IPv4 address of the first adapter that is up, else the
// loopback address.
#pragma once

#include <string>

#include "platform/system/SystemTypes.h"

constexpr UINT MAX_ADAPTER_ADDRESS_LENGTH = 8;
constexpr UINT MAX_ADAPTER_NAME_LENGTH = 256;
constexpr UINT MAX_ADAPTER_DESCRIPTION_LENGTH = 128;
constexpr UINT MIB_IF_TYPE_OTHER = 1;
constexpr UINT MIB_IF_TYPE_ETHERNET = 6;

struct IP_ADDRESS_STRING {
    char String[16];
};

struct IP_ADDR_STRING {
    IP_ADDR_STRING* Next;
    IP_ADDRESS_STRING IpAddress;
    IP_ADDRESS_STRING IpMask;
    DWORD Context;
};

struct IP_ADAPTER_INFO {
    IP_ADAPTER_INFO* Next;
    DWORD ComboIndex;
    char AdapterName[MAX_ADAPTER_NAME_LENGTH + 4];
    char Description[MAX_ADAPTER_DESCRIPTION_LENGTH + 4];
    UINT AddressLength;
    BYTE Address[MAX_ADAPTER_ADDRESS_LENGTH];
    DWORD Index;
    UINT Type;
    UINT DhcpEnabled;
    IP_ADDR_STRING* CurrentIpAddress;
    IP_ADDR_STRING IpAddressList;
    IP_ADDR_STRING GatewayList;
};

// Fills the buffer with the adapter list (entries linked through Next, all inside the buffer).
// A missing or small buffer gives ERROR_BUFFER_OVERFLOW with the size needed; no adapter at all
// gives ERROR_NO_DATA.
DWORD GetAdaptersInfo(IP_ADAPTER_INFO* info, ULONG* size);

namespace platform {

// The machine's own IPv4 address in dotted form (see above); "" when the system lists nothing.
std::string OwnHostAddress();

}  // namespace platform
