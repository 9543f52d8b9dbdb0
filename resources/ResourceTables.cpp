#include "resources/ResourceTables.h"

namespace resources {

const std::vector<platform::DialogTemplate>& DialogTemplates()
{
    static const std::vector<platform::DialogTemplate> t = {};
    return t;
}

const std::vector<StringEntry>& StringTable()
{
    static const std::vector<StringEntry> t = {
        {103, "Windows 소켓 초기화에 실패하였습니다."},
    };
    return t;
}

const std::vector<BitmapEntry>& BitmapTable()
{
    static const std::vector<BitmapEntry> t = {};
    return t;
}

}  // namespace resources
