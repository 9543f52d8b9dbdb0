// The identity of the user's machine: a caller makes a CMachineId (on the stack), asks it for items
// and lets it go; each item is looked up once per owner and kept while the owner lives.
//
//   item 1  the local IPv4 address, dotted
//   item 2  the MAC address of the adapter that holds item 1: upper-case digit pairs joined by ':'
//   item 3  the processor signature: CPUID leaf 1's EAX, EBX, ECX, EDX, each as "XXXX-XXXX", joined
//           by '-'
//   item 4  the system volume's serial number, "%X-%X" of its upper and lower 16 bits
//   item 6  the "Last User ID" text under HKEY_CURRENT_USER\Identities
//
// Any other number, or an item the machine does not give, is the empty text (and is looked up again
// next time). The login request carries item 2.
#pragma once

#include <map>
#include <string>

#include "platform/system/IpHelper.h"
#include "service/TextBuffer.h"

class CMachineIdCache;

class CMachineId {
public:
    CMachineId();
    CMachineId(const CMachineId&) = delete;
    CMachineId& operator=(const CMachineId&) = delete;
    virtual ~CMachineId();

    std::string GetItem(int item);
    // Forgets every item found so far.
    void ClearItems();
    // The identity line for a site (see MachineId.cpp), enciphered with the caller text as key, into
    // the output (an empty text when it does not fit); 0, or E_FAIL without a cache.
    HRESULT GetIdentityLine(const char* siteHost, const char* callerText, char* output, size_t outputSize);
    // The size the identity line needs (its length and the zero), 0 when there is none.
    size_t GetIdentityLineSize(const char* siteHost, const char* callerText);
};

// The MAC text of the first adapter in the list that holds the address (compared without regard to
// case): as many bytes as the adapter gives (at most 8), "" when none holds it.
std::string MacOfAdapterHolding(const IP_ADAPTER_INFO* adapters, const char* address);
// A hardware address as the identity writes it.
std::string FormatMacAddress(const BYTE* bytes, size_t count);
// How many owners have a cache now.
size_t MachineIdOwnerCount();
