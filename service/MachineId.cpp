// Each owner's items live in a cache registered under the owner's address. The identity line, which
// nothing in this client sends, joins some items for the service's own web sites; the hosts of those
// sites are settings, the values "MainWebHost" and "GlobalWebHost" of HKEY_LOCAL_MACHINE
// SOFTWARE\Kelvane (a site matching neither gets no line).
#include "service/MachineId.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/system/Registry.h"
#include "platform/system/SystemInfo.h"
#include "service/TripleDes.h"

// The item texts of one CMachineId, by item number. It owns the raw buffers, so copying is barred:
// two copies would delete the same ones.
class CMachineIdCache {
public:
    CMachineIdCache() = default;
    CMachineIdCache(const CMachineIdCache&) = delete;
    CMachineIdCache& operator=(const CMachineIdCache&) = delete;
    virtual ~CMachineIdCache() { Clear(); }

    void Clear()
    {
        for (auto& [item, text] : m_Items) delete text;
        m_Items.clear();
    }
    // The buffer still belongs to the cache and is gone after Clear.
    const CTextBuffer* Find(int item) const
    {
        auto it = m_Items.find(item);
        return it == m_Items.end() ? nullptr : it->second;
    }
    // Only for an item not held yet, since the assignment does not free a buffer already under
    // that number. GetItem keeps to this by storing only after Find gave null.
    void Store(int item, const std::string& text)
    {
        auto* t = new CTextBuffer(text.c_str());
        m_Items[item] = t;
    }

private:
    std::map<int, CTextBuffer*> m_Items;
};

namespace {

// The owners' caches, for the whole process; what is left at exit is deleted then.
class CMachineIdRegistry {
public:
    ~CMachineIdRegistry()
    {
        for (auto& [owner, cache] : m_Caches) delete cache;
    }
    std::map<const CMachineId*, CMachineIdCache*> m_Caches;
};

CMachineIdRegistry g_MachineIdRegistry;

CMachineIdCache* CacheOf(const CMachineId* owner)
{
    auto it = g_MachineIdRegistry.m_Caches.find(owner);
    return it == g_MachineIdRegistry.m_Caches.end() ? nullptr : it->second;
}

std::string LocalAddress() { return platform::OwnHostAddress(); }

std::string ProcessorSignature()
{
    uint32_t regs[4];
    // The second call overwrites the registers of the first: leaf 0 only has to succeed, and leaf
    // 1 is what gets formatted.
    if (!platform::Cpuid(0, regs) || !platform::Cpuid(1, regs)) return {};
    char text[48];
    // Each register is split into its upper and lower 16 bits, so 0x000306A9 becomes "0003-06A9".
    // Eight groups of four and seven dashes make 39 characters.
    std::snprintf(text, sizeof text, "%04X-%04X-%04X-%04X-%04X-%04X-%04X-%04X", regs[0] >> 16, regs[0] & 0xFFFF,
                  regs[1] >> 16, regs[1] & 0xFFFF, regs[2] >> 16, regs[2] & 0xFFFF, regs[3] >> 16, regs[3] & 0xFFFF);
    return text;
}

std::string VolumeSerial()
{
    char folder[MAX_PATH];
    const UINT n = GetWindowsDirectoryA(folder, sizeof folder);
    // On success the result is the length without the terminator; a larger one is the size the
    // buffer would have needed.
    if (n == 0 || n > MAX_PATH - 1) return {};
    // The system volume is taken from the Windows folder's first letter: "C:\Windows" gives the
    // root "C:\".
    char root[4] = {folder[0], ':', '\\', '\0'};
    DWORD serial = 0;
    if (!GetVolumeInformationA(root, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0)) return {};
    char text[16];
    // No zero padding: 0x1A2B003C is written "1A2B-3C".
    std::snprintf(text, sizeof text, "%X-%X", serial >> 16, serial & 0xFFFF);
    return text;
}

// A text value of an open key; "" when it is missing or no text.
std::string TextValue(HKEY key, const char* name)
{
    DWORD type = 0, size = 0;
    // With no buffer given, this call only yields the type and the size.
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {};
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || size == 0) return {};
    // Sized from the value that is read, plus one.
    std::vector<char> buf(size + 1, '\0');
    // Goes in as the room available and comes back as the bytes read. The extra zero byte in the
    // buffer stays out of it, so the text ends even if the stored value has no terminator.
    DWORD got = size;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &got) != ERROR_SUCCESS)
        return {};
    // Built from the pointer, so the string stops at the first zero and does not include the
    // stored terminator.
    return std::string(buf.data());
}

std::string LastUserIdentity()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Identities", 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    DWORD type = 0, size = 0;
    std::string text;
    // The store must hold a default identity as text before its last one counts.
    if (RegQueryValueExA(key, "Default User ID", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ))
        text = TextValue(key, "Last User ID");
    RegCloseKey(key);
    return text;
}

// Reads the registry on each call, so a changed setting counts from the next identity line on.
std::string SettingValue(const char* name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kelvane", 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    std::string text = TextValue(key, name);
    RegCloseKey(key);
    return text;
}

// An unset host matches nothing, not even an empty site name.
bool SameHost(const char* a, const std::string& b) { return a && !b.empty() && ::strcasecmp(a, b.c_str()) == 0; }

}  // namespace

std::string FormatMacAddress(const BYTE* bytes, size_t count)
{
    std::string out;
    // Room for the longest piece, a colon, two digits and the zero. The first byte gets no colon:
    // 00, 1A, 2B become "00:1A:2B".
    char pair[4];
    for (size_t i = 0; i < count && i < MAX_ADAPTER_ADDRESS_LENGTH; ++i) {
        std::snprintf(pair, sizeof pair, "%s%02X", i ? ":" : "", bytes[i]);
        out += pair;
    }
    return out;
}

std::string MacOfAdapterHolding(const IP_ADAPTER_INFO* adapters, const char* address)
{
    if (!address || !*address) return {};
    for (const IP_ADAPTER_INFO* a = adapters; a; a = a->Next) {
        // The first address is embedded in the adapter record and further ones are chained to it,
        // so an adapter with several addresses is found by any of them.
        for (const IP_ADDR_STRING* ip = &a->IpAddressList; ip; ip = ip->Next) {
            if (::strcasecmp(ip->IpAddress.String, address) == 0)
                return FormatMacAddress(a->Address, std::min<size_t>(a->AddressLength, MAX_ADAPTER_ADDRESS_LENGTH));
        }
    }
    return {};
}

size_t MachineIdOwnerCount() { return g_MachineIdRegistry.m_Caches.size(); }

CMachineId::CMachineId()
{
    // Sockets need no start-up on this system, so a cache is only its items.
    auto* cache = new CMachineIdCache;
    // The registry is keyed by the object's address. If that address already has an entry, the
    // entry stays and the new cache is dropped.
    if (!g_MachineIdRegistry.m_Caches.emplace(this, cache).second) delete cache;
}

// The entry has to go with the object: a later CMachineId at the same stack address would
// otherwise find the old cache.
CMachineId::~CMachineId()
{
    auto it = g_MachineIdRegistry.m_Caches.find(this);
    if (it == g_MachineIdRegistry.m_Caches.end()) return;
    delete it->second;
    g_MachineIdRegistry.m_Caches.erase(it);
}

// Answers from the cache when it can, otherwise looks the item up and stores a text that is not
// empty. Without a cache the result is empty.
std::string CMachineId::GetItem(int item)
{
    CMachineIdCache* cache = CacheOf(this);
    if (!cache) return {};
    if (const CTextBuffer* known = cache->Find(item)) return known->GetText() ? known->GetText() : "";
    std::string text;
    switch (item) {
    case 1: text = LocalAddress(); break;
    case 2: {
        // Goes through GetItem so that the address is cached too; the adapter is then searched for
        // that same address.
        const std::string address = GetItem(1);
        if (address.empty()) break;
        ULONG size = 0;
        // Asking without a buffer is meant to fail with ERROR_BUFFER_OVERFLOW, which is how the
        // needed size arrives.
        if (GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW || size == 0) break;
        std::unique_ptr<BYTE[]> buffer(new BYTE[size]);
        auto* list = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.get());
        if (GetAdaptersInfo(list, &size) != ERROR_SUCCESS) break;
        // The adapter records live inside buffer, so the MAC text has to be made before this case
        // ends.
        text = MacOfAdapterHolding(list, address.c_str());
        break;
    }
    case 3: text = ProcessorSignature(); break;
    case 4: text = VolumeSerial(); break;
    case 6: text = LastUserIdentity(); break;
    default: break;
    }
    if (!text.empty()) cache->Store(item, text);
    return text;
}

void CMachineId::ClearItems()
{
    if (CMachineIdCache* cache = CacheOf(this)) cache->Clear();
}

namespace {

// The plain identity line: main host "caller,1,2,4", global host "caller,1,2,3,4,6".
std::string PlainIdentityLine(CMachineId& id, const char* siteHost, const char* callerText)
{
    // A null caller leaves the first field empty, and the other fields keep their places.
    const std::string caller = callerText ? callerText : "";
    // Checked first, so if both settings name the same host the shorter main line is used.
    if (SameHost(siteHost, SettingValue("MainWebHost")))
        return caller + "," + id.GetItem(1) + "," + id.GetItem(2) + "," + id.GetItem(4);
    if (SameHost(siteHost, SettingValue("GlobalWebHost")))
        return caller + "," + id.GetItem(1) + "," + id.GetItem(2) + "," + id.GetItem(3) + "," + id.GetItem(4) + "," +
               id.GetItem(6);
    return {};
}

std::string CipheredIdentityLine(CMachineId& id, const char* siteHost, const char* callerText)
{
    const std::string plain = PlainIdentityLine(id, siteHost, callerText);
    // No matching site means nothing to encipher; the empty text passes on to both public
    // functions.
    if (plain.empty()) return {};
    std::vector<char> cipher(CipherTextBufferSize(plain.c_str()));
    if (!TripleDesCbcText(callerText, plain.c_str(), cipher.data(), cipher.size(), 1)) return {};
    return cipher.data();
}

}  // namespace

HRESULT CMachineId::GetIdentityLine(const char* siteHost, const char* callerText, char* output, size_t outputSize)
{
    if (!CacheOf(this)) return E_FAIL;
    const std::string line = CipheredIdentityLine(*this, siteHost, callerText);
    // Without an output the line has still been built, so its items are cached by now.
    if (!output || outputSize == 0) return S_OK;
    // Strictly less, because the terminator needs a byte: a line of 40 characters takes a buffer
    // of 41. S_OK is also returned when the text ends up empty, so a caller has to look at the
    // text itself.
    if (line.size() < outputSize)
        std::memcpy(output, line.c_str(), line.size() + 1);
    else
        output[0] = '\0';
    return S_OK;
}

size_t CMachineId::GetIdentityLineSize(const char* siteHost, const char* callerText)
{
    if (!CacheOf(this)) return 0;
    // Builds the complete line just to measure it. The items found on the way are cached, so a
    // following GetIdentityLine does not look them up again.
    const std::string line = CipheredIdentityLine(*this, siteHost, callerText);
    return line.empty() ? 0 : line.size() + 1;
}
