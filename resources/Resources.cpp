// The program's resources, looked up by id.
#include "platform/base/Resources.h"

#include <map>

#include "resources/ResourceTables.h"

namespace platform {

const DialogTemplate* FindDialogTemplate(UINT id)
{
    // Built once, on the first call, from copies of the templates. The map never changes
    // afterwards, so the pointers handed out stay valid, and emplace keeps the first template when
    // an id appears twice.
    static const std::map<UINT, DialogTemplate> dialogs = [] {
        std::map<UINT, DialogTemplate> m;
        for (const DialogTemplate& t : resources::DialogTemplates()) m.emplace(t.id, t);
        return m;
    }();
    auto it = dialogs.find(id);
    return it == dialogs.end() ? nullptr : &it->second;
}

const MenuTemplate* FindMenuTemplate(UINT id)
{
    // Walks by reference, because the address returned is that of the table's own entry; a copy
    // would be gone on return.
    for (const MenuTemplate& t : resources::MenuTemplates())
        if (t.id == id) return &t;
    return nullptr;
}

const char* LoadResourceString(UINT id)
{
    for (const auto& e : resources::StringTable())
        if (e.id == id) return e.text;
    return nullptr;
}

namespace {

// Bitmaps and icons are searched in separate tables, so one id may stand in both.
const char* FindFile(const std::vector<resources::BitmapEntry>& table, UINT id)
{
    for (const auto& e : table)
        if (e.id == id) return e.file;
    return nullptr;
}

}  // namespace

const char* FindBitmapResource(UINT id) { return FindFile(resources::BitmapTable(), id); }

const char* FindIconResource(UINT id) { return FindFile(resources::IconTable(), id); }

}  // namespace platform
