/*
 * Checks the adapter list against facts about the machine gathered separately by ReadMachineFacts.
 * The list is fetched by asking for its size, allocating that many bytes and calling again, then
 * walked through the links inside that one buffer. OwnHostAddress is compared with the same facts
 * at the end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/system/IpHelper.h"
#include "tests/support/MachineFacts.h"

namespace {

TEST(IpHelper, TheAdapterListIsAskedForInTwoCalls)
{
    ULONG size = 0;
    const DWORD first = GetAdaptersInfo(nullptr, &size);
    if (first == ERROR_NO_DATA) GTEST_SKIP() << "this machine has no network adapter";
    ASSERT_EQ(first, ERROR_BUFFER_OVERFLOW);
    ASSERT_GE(size, sizeof(IP_ADAPTER_INFO));
    // One byte too few must be refused, and the full size written back into the variable.
    ULONG small = size - 1;
    std::unique_ptr<BYTE[]> buffer(new BYTE[size]);
    auto* list = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.get());
    EXPECT_EQ(GetAdaptersInfo(list, &small), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(small, size);
    ASSERT_EQ(GetAdaptersInfo(list, &size), ERROR_SUCCESS);

    // Every entry lies inside the buffer; the loopback interface is none of them; the interface that
    // holds the machine's address is, with its hardware address.
    const MachineFacts facts = ReadMachineFacts();
    // Without a known address there is nothing to look for, so the search counts as done from the
    // start.
    bool found = facts.address.empty();
    for (const IP_ADAPTER_INFO* a = list; a; a = a->Next) {
        EXPECT_GE(reinterpret_cast<const BYTE*>(a), buffer.get());
        EXPECT_LT(reinterpret_cast<const BYTE*>(a), buffer.get() + size);
        EXPECT_STRNE(a->AdapterName, "lo");
        EXPECT_LE(a->AddressLength, MAX_ADAPTER_ADDRESS_LENGTH);
        for (const IP_ADDR_STRING* ip = &a->IpAddressList; ip; ip = ip->Next) {
            EXPECT_STRNE(ip->IpAddress.String, "127.0.0.1");
            if (ip->IpAddress.String == facts.address) {
                found = true;
                std::string mac;
                for (UINT i = 0; i < a->AddressLength; ++i) {
                    char pair[4];
                    // A colon goes before every byte but the first, so the buffer needs four
                    // characters: colon, two digits and terminator.
                    std::snprintf(pair, sizeof pair, "%s%02X", i ? ":" : "", a->Address[i]);
                    mac += pair;
                }
                EXPECT_EQ(mac, facts.mac);
            }
        }
    }
    EXPECT_TRUE(found) << facts.address;
    EXPECT_EQ(platform::OwnHostAddress(), facts.address.empty() ? "127.0.0.1" : facts.address);
}

}  // namespace
