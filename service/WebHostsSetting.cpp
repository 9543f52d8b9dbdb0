/*
 * Reads one registry text in two steps, first its size and then its bytes, and hands it to the web
 * layer. Any failure returns false before the layer is touched.
 */
#include "service/WebHostsSetting.h"

#include <string>

#include "platform/system/Registry.h"
#include "platform/web/WebHosts.h"

bool LoadWebHostsSetting()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kelvane", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    // Its size first: the list is as long as the service makes it.
    DWORD type = REG_NONE, size = 0;
    std::string text;
    bool found = RegQueryValueExA(key, "WebHosts", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
                 (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0;
    if (found) {
        text.resize(size);
        // The value can change between the two queries, so success and size are checked again; one
        // that has grown past the buffer fails here.
        found = RegQueryValueExA(key, "WebHosts", nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &size) ==
                    ERROR_SUCCESS &&
                size > 0 && size <= text.size();
    }
    RegCloseKey(key);
    if (!found) return false;
    text.resize(size - 1);  // without its zero
    platform::web::SetWebHosts(text);
    return true;
}
