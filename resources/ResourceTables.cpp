#include "resources/ResourceTables.h"

#include "platform/windows/ComboBox.h"
#include "platform/windows/Controls.h"
#include "platform/windows/Edit.h"
#include "platform/windows/Wnd.h"

namespace resources {

const std::vector<platform::DialogTemplate>& DialogTemplates()
{
    // The screens are child dialogs of the main window; each is moved to (0, 0, 800, 600) and places
    // its skinned controls in pixels itself, so the template rectangles only give them a start.
    constexpr DWORD kScreen = WS_CHILD | WS_CLIPCHILDREN | DS_CONTROL;
    constexpr DWORD kSkinButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    constexpr DWORD kSkinCheck = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
    constexpr DWORD kChatLog = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;
    constexpr DWORD kChatInput = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
    // The lobby's chat input takes Enter itself (a multi-line edit that wants it), so the dialog
    // manager never turns it into the screen's default button.
    constexpr DWORD kLobbyChatInput = kChatInput | ES_MULTILINE | ES_WANTRETURN;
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
        // The About box.
        {100, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, 0, 0, 235, 55, "About...", "굴림", 9,
         {
             {"Static", "", 1099, 11, 17, 20, 20, WS_CHILD | WS_VISIBLE | SS_ICON},
             {"Static", "켈베인 루모 Ver1.66", 1100, 40, 10, 119, 8, WS_CHILD | WS_VISIBLE},
             {"Static", "온라인 오목 대전 클라이언트", 1101, 40, 25, 119, 8, WS_CHILD | WS_VISIBLE},
             {"Button", "확인", IDOK, 178, 7, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
         }},
        // The main window: no caption, no border, its own taskbar button.
        {102, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_APPWINDOW, 0, 0, 457, 399, "", "굴림", 9, {}},
        // The lobby.
        {103, kScreen, 0, 0, 0, 457, 400, "", "굴림", 9,
         {
             {"Button", "게임종료", 1032, 414, 3, 16, 16, kSkinButton},
             {"Button", "채널변경", 1054, 5, 28, 40, 16, kSkinButton},
             {"Button", "", 1050, 403, 267, 8, 8, kSkinCheck},
             {"Button", "", 1048, 403, 277, 8, 8, kSkinCheck},
             {"RICHEDIT", "", 1019, 11, 293, 186, 80, kChatLog},
             {"Edit", "", 1018, 23, 379, 166, 10, kLobbyChatInput},
         }},
        // The game room.
        {104, kScreen, 0, 0, 0, 455, 401, "", "굴림", 9,
         {
             {"RICHEDIT", "", 1000, 325, 261, 123, 103, kChatLog},
             {"Edit", "", 1005, 324, 365, 102, 13, kChatInput},
         }},
        // The channel screen.
        {105, kScreen, 0, 0, 0, 457, 400, "", "굴림", 9,
         {
             {"Button", "돌아가기", 1054, 6, 28, 40, 16, kSkinButton},
             {"Button", "목록 갱신", 1018, 73, 28, 40, 16, kSkinButton},
             {"Button", "채널입장", 1017, 0, 0, 40, 14, WS_CHILD | BS_PUSHBUTTON},
             {"Button", "접속 종료", 1023, 364, 351, 40, 16, kSkinButton},
             {"Button", "게임종료", 1051, 414, 3, 16, 16, kSkinButton},
         }},
        // The game-rating notice: sized to its picture when it opens.
        {110, WS_POPUP | WS_VISIBLE, 0, 0, 0, 40, 20, "", "굴림", 9, {}},
        // The abuse report: sized and shaped by its background; the candidates' box and the reason sit
        // in the background's wells, the check box and the buttons are placed by the dialog.
        {249, WS_POPUP, 0, 0, 0, 171, 217, "대화내용 신고", "굴림", 9,
         {
             {"ComboBox", "", 1086, 77, 112, 81, 80, WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL},
             {"Edit", "", 1052, 77, 134, 80, 22, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL},
             {"Button", "", 1053, 67, 160, 8, 9, kSkinCheck},
             {"Button", "확인", 1, 27, 187, 51, 20, kSkinButton},
             {"Button", "취소", 2, 93, 187, 51, 20, kSkinButton},
         }},
    };
    return t;
}

const std::vector<StringEntry>& StringTable()
{
    static const std::vector<StringEntry> t = {
        {101, "Client 정보(&A)..."},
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
