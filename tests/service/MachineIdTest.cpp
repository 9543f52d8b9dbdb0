/*
 * Checks how the items that identify a machine are found, and how they are joined into the
 * encrypted identity line. The first tests touch no machine state: they hand raw bytes and a
 * hand-built adapter list to the formatting and lookup functions. The next ones compare CMachineId
 * with facts that a test helper reads from the running machine. The registry tests put a scratch
 * file in the registry's place, and do so before the CMachineId that reads it is made.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <regex>
#include <string>
#include <vector>

#include "platform/system/Registry.h"
#include "service/MachineId.h"
#include "service/TripleDes.h"
#include "tests/support/MachineFacts.h"
#include "tests/support/ScratchFolder.h"

namespace {

TEST(MachineId, HardwareAddressesAreUpperCasePairsJoinedByColons)
{
    // The bytes 0x02, 0x00 and 0x0a show that each pair keeps its leading zero, and 0xfc and 0xbe
    // that letters come out in upper case.
    const BYTE six[] = {0x02, 0xfc, 0x00, 0x0a, 0xbe, 0x01};
    const BYTE eight[] = {1, 2, 3, 4, 5, 6, 7, 0xff};
    EXPECT_EQ(FormatMacAddress(six, 6), "02:FC:00:0A:BE:01");
    EXPECT_EQ(FormatMacAddress(six, 6).size(), 17u);  // fits the login's 32-byte field with its zero
    EXPECT_EQ(FormatMacAddress(eight, 8), "01:02:03:04:05:06:07:FF");
    EXPECT_EQ(FormatMacAddress(six, 0), "");
}

// An adapter list as the system gives it, built by hand.
struct Adapters {
    // Link returns a pointer into this vector, so an Add after Link may move the adapters and
    // leave that pointer dangling.
    std::vector<IP_ADAPTER_INFO> list;
    std::deque<IP_ADDR_STRING> more;          // the addresses after each adapter's first
    std::vector<std::pair<size_t, size_t>> extra;  // per adapter: where its further addresses start, how many

    // Needs at least one address: the first goes into the adapter's own entry, the others into the
    // shared deque.
    void Add(std::vector<BYTE> mac, std::vector<const char*> ips)
    {
        IP_ADAPTER_INFO a{};
        a.AddressLength = static_cast<UINT>(mac.size());
        std::memcpy(a.Address, mac.data(), mac.size());
        std::strcpy(a.IpAddressList.IpAddress.String, ips[0]);
        list.push_back(a);
        // Stored before the loop pushes anything, so more.size() is the index of this adapter's
        // first further address. In the test below the second adapter gets (0, 2) and the third
        // (2, 0).
        extra.emplace_back(more.size(), ips.size() - 1);
        for (size_t i = 1; i < ips.size(); ++i) {
            more.push_back({});
            std::strcpy(more.back().IpAddress.String, ips[i]);
        }
    }
    // Call it after the last Add, since only then do the elements stay where the Next pointers
    // expect them.
    const IP_ADAPTER_INFO* Link()
    {
        for (size_t i = 0; i < list.size(); ++i) {
            list[i].Next = i + 1 < list.size() ? &list[i + 1] : nullptr;
            IP_ADDR_STRING* tail = &list[i].IpAddressList;
            // Stores the next address in the old tail and then steps onto it; the last entry keeps
            // the null Next it was zeroed with.
            for (size_t k = 0; k < extra[i].second; ++k) tail = tail->Next = &more[extra[i].first + k];
        }
        return list.data();
    }
};

TEST(MachineId, TheAdapterThatHoldsTheAddressGivesTheMac)
{
    Adapters a;
    a.Add({0xaa, 0, 0, 0, 0, 1}, {"10.0.0.5"});
    a.Add({0xbb, 0, 0, 0, 0, 2}, {"0.0.0.0", "192.0.2.7", "10.0.0.5"});
    a.Add({0xcc, 0, 0, 0, 0, 3, 4, 5, 6, 7}, {"198.51.100.1"});  // reports more than 8 bytes
    const IP_ADAPTER_INFO* list = a.Link();
    EXPECT_EQ(MacOfAdapterHolding(list, "10.0.0.5"), "AA:00:00:00:00:01");  // the first in list order
    EXPECT_EQ(MacOfAdapterHolding(list, "192.0.2.7"), "BB:00:00:00:00:02");  // a second address
    // Ten bytes went in and eight pairs come out: 06 and 07 are dropped.
    EXPECT_EQ(MacOfAdapterHolding(list, "198.51.100.1"), "CC:00:00:00:00:03:04:05");
    EXPECT_EQ(MacOfAdapterHolding(list, "127.0.0.1"), "");  // an address no adapter holds
    EXPECT_EQ(MacOfAdapterHolding(list, ""), "");
}

TEST(MachineId, ItemsComeFromThisMachine)
{
    const MachineFacts facts = ReadMachineFacts();
    CMachineId id;
    EXPECT_EQ(id.GetItem(1), facts.address.empty() ? "127.0.0.1" : facts.address);
    // The loopback interface is no adapter: a machine without a network has no MAC to give.
    EXPECT_EQ(id.GetItem(2), facts.mac);
    EXPECT_EQ(id.GetItem(2), id.GetItem(2));
#if defined(__x86_64__)
    // Eight groups of four digits: two, then three more pairs.
    EXPECT_TRUE(std::regex_match(id.GetItem(3), std::regex("[0-9A-F]{4}-[0-9A-F]{4}(-[0-9A-F]{4}-[0-9A-F]{4}){3}")))
        << id.GetItem(3);
#endif
    // Unlike item 3, these groups are not padded, so one digit is enough.
    EXPECT_TRUE(std::regex_match(id.GetItem(4), std::regex("[0-9A-F]{1,4}-[0-9A-F]{1,4}"))) << id.GetItem(4);
    // Item 6 is left out here because it depends on the registry; the fixture below covers it.
    for (int none : {0, 5, 7, -1}) EXPECT_EQ(id.GetItem(none), "") << none;
}

TEST(MachineId, EachOwnerHasItsCacheWhileItLives)
{
    // Measured against a starting count, so owners already alive elsewhere do not matter.
    const size_t before = MachineIdOwnerCount();
    {
        CMachineId a, b;
        EXPECT_EQ(MachineIdOwnerCount(), before + 2);
        EXPECT_EQ(a.GetItem(1), b.GetItem(1));
        a.ClearItems();
        EXPECT_EQ(a.GetItem(1), b.GetItem(1));
    }
    EXPECT_EQ(MachineIdOwnerCount(), before);
}

class MachineIdRegistry : public ::testing::Test {
protected:
    void Use(const std::string& text)
    {
        platform::SetRegistryFile(m_dir.Write("Registry.reg", text).c_str());
    }
    // Runs before m_dir is destroyed, so the registry no longer points into the scratch folder by
    // then.
    void TearDown() override { platform::SetRegistryFile(nullptr); }
    ScratchFolder m_dir;
};

TEST_F(MachineIdRegistry, TheLastUserIdentityCountsWhenADefaultOneIsStored)
{
    // The default value has 3 characters and the last one many more, so a result cut to the
    // default's length would fail.
    Use("[HKEY_CURRENT_USER\\Identities]\n\"Default User ID\"=\"{1}\"\n"
        "\"Last User ID\"=\"{a-last-identity-longer-than-the-default-one}\"\n");
    {
        // A new object for each registry text, so no item kept from an earlier text can answer.
        CMachineId id;
        EXPECT_EQ(id.GetItem(6), "{a-last-identity-longer-than-the-default-one}");
    }
    Use("[HKEY_CURRENT_USER\\Identities]\n\"Last User ID\"=\"{2}\"\n");
    {
        CMachineId id;
        EXPECT_EQ(id.GetItem(6), "");
    }
    // A default that is a number instead of a text counts as none.
    Use("[HKEY_CURRENT_USER\\Identities]\n\"Default User ID\"=dword:00000001\n\"Last User ID\"=\"{3}\"\n");
    {
        CMachineId id;
        EXPECT_EQ(id.GetItem(6), "");
    }
}

TEST_F(MachineIdRegistry, TheIdentityLineIsMadeOnlyForTheServicesSites)
{
    Use("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kelvane]\n\"MainWebHost\"=\"www.site.example\"\n"
        "\"GlobalWebHost\"=\"global.site.example\"\n"
        "[HKEY_CURRENT_USER\\Identities]\n\"Default User ID\"=\"{1}\"\n\"Last User ID\"=\"{9}\"\n");
    CMachineId id;
    const char* caller = "caller-text";
    auto decrypt = [&](const std::string& hex) {
        std::vector<char> plain(hex.size() + 1);
        EXPECT_EQ(TripleDesCbcText(caller, hex.c_str(), plain.data(), plain.size(), 0), 1);
        return std::string(plain.data());
    };
    char out[512];
    // The host is given in another case than the registry holds: the comparison ignores case.
    ASSERT_EQ(id.GetIdentityLine("WWW.Site.Example", caller, out, sizeof out), S_OK);
    EXPECT_EQ(decrypt(out), std::string(caller) + "," + id.GetItem(1) + "," + id.GetItem(2) + "," + id.GetItem(4));
    // The size counts the closing zero.
    EXPECT_EQ(id.GetIdentityLineSize("www.site.example", caller), std::strlen(out) + 1);
    ASSERT_EQ(id.GetIdentityLine("global.site.example", caller, out, sizeof out), S_OK);
    // The global site's line also carries item 3, before item 4, and the registry identity at the
    // end.
    EXPECT_EQ(decrypt(out), std::string(caller) + "," + id.GetItem(1) + "," + id.GetItem(2) + "," + id.GetItem(3) +
                                "," + id.GetItem(4) + ",{9}");
    // Another site gets no line; an output too small gets an empty text.
    std::strcpy(out, "x");
    // S_OK alone does not mean that a line was written; the empty text or a size of 0 tells it.
    EXPECT_EQ(id.GetIdentityLine("elsewhere.example", caller, out, sizeof out), S_OK);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(id.GetIdentityLineSize("elsewhere.example", caller), 0u);
    char small[8] = "x";
    EXPECT_EQ(id.GetIdentityLine("www.site.example", caller, small, sizeof small), S_OK);
    EXPECT_STREQ(small, "");
}

}  // namespace
