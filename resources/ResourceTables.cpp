#include "resources/ResourceTables.h"

#include "platform/windows/Controls.h"
#include "platform/windows/Edit.h"
#include "platform/windows/Wnd.h"

namespace resources {

const std::vector<platform::DialogTemplate>& DialogTemplates()
{
    static const std::vector<platform::DialogTemplate> t = {
        // The skinned message box: its buttons get their strips and places when it opens, and no
        // control takes the focus, so Enter and Escape always reach the box's own answers.
        {314, WS_POPUP, 0, 0, 0, 187, 98, "", "굴림", 9,
         {
             {"Button", "아니오", 7, 101, 61, 44, 16, WS_VISIBLE | BS_PUSHBUTTON},
             {"Button", "예", 6, 49, 61, 44, 16, WS_VISIBLE | BS_PUSHBUTTON},
             {"Button", "확인", 1, 74, 62, 44, 16, WS_VISIBLE | BS_DEFPUSHBUTTON},
             {"Button", "취소", 2, 101, 61, 44, 16, WS_VISIBLE | BS_PUSHBUTTON},
         }},
        // The progress and notice box: its sprite skin sizes, shapes and draws it.
        {134, WS_POPUP | DS_CENTER, 0, 0, 0, 120, 60, "", "굴림", 9, {}},
        // The game room's exit question: a plain captioned box.
        {246, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, 0, 0, 172, 74, "나가기", "굴림", 9,
         {
             {"Edit", "", 1044, 10, 10, 152, 30, WS_VISIBLE | ES_CENTER | ES_MULTILINE | ES_READONLY},
             {"Button", "예", 6, 34, 50, 48, 15, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
             {"Button", "아니오", 7, 90, 50, 48, 15, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
         }},
    };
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
