#include "resources/ResourceTables.h"

namespace resources {

const std::vector<platform::DialogTemplate>& DialogTemplates()
{
    static const std::vector<platform::DialogTemplate> t = {};
    return t;
}

const std::vector<StringEntry>& StringTable()
{
    static const std::vector<StringEntry> t = {};
    return t;
}

const std::vector<BitmapEntry>& BitmapTable()
{
    static const std::vector<BitmapEntry> t = {};
    return t;
}

}  // namespace resources
