#include "resources/ResourceTables.h"

#include "platform/windows/CommCtrl.h"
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
    // The lobby's and the room's chat inputs take Enter themselves (multi-line edits that want it), so
    // the dialog manager never turns it into the screen's default button.
    constexpr DWORD kSendInput = kChatInput | ES_MULTILINE | ES_WANTRETURN;
    constexpr DWORD kFindBox = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
    constexpr DWORD kSkinEdit = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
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
             {"Static", "#128", 1099, 11, 14, 20, 20, WS_CHILD | WS_VISIBLE | SS_ICON},
             {"Static", "켈베인 루모 Ver1.66", 1100, 40, 10, 119, 11, WS_CHILD | WS_VISIBLE},
             {"Static", "온라인 오목 대전 클라이언트", 1101, 40, 26, 119, 11, WS_CHILD | WS_VISIBLE},
             {"Button", "확인", IDOK, 178, 7, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
         }},
        // The main window: no caption, no border, its own taskbar button.
        {102, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_APPWINDOW, 0, 0, 457, 399, "", "굴림", 9, {}},
        // The lobby: its skinned buttons, check boxes, chat log and input and the find box; each is
        // placed in pixels when the lobby starts. The room list and the user panel are made in code.
        {103, kScreen, 0, 0, 0, 457, 400, "", "굴림", 9,
         {
             {"Button", "빠른시작", 1030, 224, 301, 88, 41, kSkinButton},
             {"Button", "방만들기", 1031, 224, 348, 88, 41, kSkinButton},
             {"Button", "게임종료", 1032, 414, 3, 16, 16, kSkinButton},
             {"Button", "아이템", 1033, 73, 28, 40, 16, kSkinButton},
             {"Button", "상세", 1034, 435, 376, 12, 12, kSkinButton},
             {"Button", "방정보", 1036, 407, 61, 41, 17, kSkinButton},
             {"Button", "신고", 1037, 191, 376, 22, 16, kSkinButton},
             {"Button", "찾기", 1038, 383, 267, 18, 12, kSkinButton},
             {"Button", "전체", 1040, 321, 61, 41, 17, kSkinButton},
             {"Button", "디스플레이", 1049, 402, 3, 12, 16, kSkinButton},
             {"Button", "Minimize", 1052, 389, 3, 12, 16, kSkinButton},
             {"Button", "채널변경", 1054, 5, 28, 40, 16, kSkinButton},
             {"Button", "대기실", 1056, 364, 61, 41, 17, kSkinButton},
             {"Button", "옵션", 1058, 364, 5, 12, 16, kSkinButton},
             {"Button", "", 1050, 403, 267, 8, 8, kSkinCheck},
             {"Button", "", 1048, 403, 277, 8, 8, kSkinCheck},
             {"RICHEDIT", "", 1019, 11, 293, 186, 80, kChatLog},
             {"Edit", "", 1018, 23, 379, 166, 10, kSendInput},
             {"Edit", "", 1012, 329, 272, 51, 10, kFindBox},
         }},
        // The room creation dialog: sized and shaped by its background when it opens; its edits are
        // drawn over the background's wells, its pictures and buttons placed in pixels.
        {135, WS_POPUP, 0, 0, 0, 200, 147, "방 만들기", "굴림", 9,
         {
             {"Edit", "", 1032, 49, 35, 134, 9, kSkinEdit},
             {"Edit", "", 1046, 145, 55, 38, 9, kSkinEdit | ES_PASSWORD},
             {"Button", "", 1059, 49, 55, 23, 11, kSkinCheck},
             {"Button", "", 1060, 74, 55, 23, 11, kSkinCheck},
             {"Button", "", 1061, 62, 77, 29, 12, kSkinCheck},
             {"Button", "", 1062, 93, 77, 29, 12, kSkinCheck},
             {"Button", "", 1063, 125, 77, 29, 12, kSkinCheck},
             {"Button", "", 1064, 156, 77, 29, 12, kSkinCheck},
             {"Button", "", 1051, 15, 99, 44, 11, kSkinCheck | WS_DISABLED},
             {"Button", "취소", 2, 102, 118, 51, 20, kSkinButton},
             {"Button", "확인", 1, 45, 118, 51, 20, kSkinButton},
         }},
        // The password of a locked room.
        {247, WS_POPUP, 0, 0, 0, 149, 114, "비밀번호", "굴림", 9,
         {
             {"Edit", "", 1001, 46, 63, 57, 10, kSkinEdit | ES_PASSWORD},
             {"Button", "확인", 1, 27, 84, 51, 20, kSkinButton},
             {"Button", "취소", 2, 88, 84, 51, 20, kSkinButton},
         }},
        // The whisper window: the plain dialog look, not skinned.
        {245, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, 0, 0, 200, 64, "귓말하기", "굴림", 9,
         {
             {"Edit", "", 1043, 7, 8, 72, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
             {"Static", "님에게 귓말 보내기", 1044, 83, 10, 100, 10, WS_VISIBLE},
             {"Edit", "", 1042, 7, 26, 186, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
             {"Button", "보내기[Enter]", 1, 63, 44, 64, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
             {"Button", "닫    기", 2, 130, 44, 63, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
         }},
        // The game room: its board view, clock and panels are made by the dialog itself.
        {104, kScreen, 0, 0, 0, 455, 401, "", "굴림", 9,
         {
             {"Button", "READY", 1050, 325, 173, 24, 29, kSkinButton},
             {"Button", "기권", 1026, 361, 173, 24, 29, kSkinButton},
             {"Button", "옵션", 1053, 393, 173, 24, 29, kSkinButton},
             {"Button", "아이템", 1029, 427, 173, 22, 30, kSkinButton},
             {"Button", "초대", 1036, 325, 216, 24, 29, kSkinButton},
             {"Button", "전체화면", 1049, 361, 216, 24, 29, kSkinButton},
             {"Button", "나가기", 1008, 394, 216, 24, 29, kSkinButton},
             {"Button", "최소화", 1054, 424, 121, 14, 15, kSkinButton},
             {"Button", "", 1055, 430, 3, 24, 26, kSkinButton},
             {"Button", "신고", 1037, 427, 366, 22, 12, kSkinButton},
             {"msctls_progress32", "", 1027, 352, 11, 74, 10, WS_CHILD | WS_VISIBLE},
             {"RICHEDIT", "", 1000, 325, 261, 123, 103, kChatLog},
             {"Edit", "", 1005, 324, 365, 102, 13, kSendInput},
             {"Static", "", 1011, 0, 368, 316, 32, WS_CHILD | WS_VISIBLE},
         }},
        // The game room's picture window: the picture and its OK button, centred on the screen.
        {252, WS_POPUP | WS_VISIBLE, 0, 117, 51, 223, 298, "", "굴림", 9,
         {
             {"Button", "확 인", IDOK, 97, 279, 28, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
         }},
        // The channel screen.
        {105, kScreen, 0, 0, 0, 457, 400, "", "굴림", 9,
         {
             {"Button", "Minimize", 1050, 389, 3, 12, 14, kSkinButton},
             {"Button", "돌아가기", 1054, 6, 28, 40, 16, kSkinButton},
             {"Button", "접속 종료", 1023, 364, 351, 40, 16, kSkinButton},
             {"Button", "채널입장", 1017, 0, 0, 40, 14, WS_CHILD | BS_PUSHBUTTON},
             {"Button", "목록 갱신", 1018, 73, 28, 40, 16, kSkinButton},
             {"Button", "디스플레이", 1049, 402, 3, 12, 14, kSkinButton},
             {"Button", "옵션", 1053, 364, 5, 23, 14, kSkinButton},
             {"Button", "ID 찾기", 1022, 285, 351, 40, 16, kSkinButton},
             {"SysListView32", "", 1016, 6, 61, 137, 80,
              WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS},
             {"Edit", "", 1012, 217, 360, 63, 12, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL},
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
        // The game room's invitation dialog: sized and shaped by its background; the lists are made in
        // code, the message edit and the buttons placed in pixels.
        {166, WS_POPUP, 0, 0, 0, 231, 207, "게임 초대", "굴림", 9,
         {
             {"Button", "대기실", 1039, 141, 5, 34, 16, kSkinButton},
             {"Button", "전체", 1040, 178, 5, 34, 16, kSkinButton},
             {"Edit", "", 1055, 9, 77, 210, 9, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL},
             {"Button", "초대하기", 1036, 62, 181, 51, 20, kSkinButton},
             {"Button", "닫기", 1037, 118, 181, 51, 20, kSkinButton},
         }},
        // The card of a received invitation, over the lobby.
        {224, WS_POPUP, 0, 0, 0, 211, 230, "게임 초대", "굴림", 9,
         {
             {"Button", "수락", 1, 51, 203, 51, 20, kSkinButton},
             {"Button", "거절", 2, 107, 203, 51, 20, kSkinButton},
         }},
        // The profile card: only Close shows; the detail button stays hidden and disabled.
        {170, WS_POPUP, 0, 0, 0, 169, 175, "프로필", "굴림", 9,
         {
             {"Button", "추방", 1052, 30, 150, 27, 19, kSkinButton},
             {"Button", "홈페이지", 1053, 60, 150, 27, 19, kSkinButton},
             {"Button", "닫기", 1, 59, 150, 51, 19, kSkinButton},
             {"Button", "상세정보", 1028, 120, 150, 40, 19, WS_CHILD | WS_DISABLED | BS_PUSHBUTTON},
         }},
        // The character choice and the room card the client carries.
        {182, WS_POPUP, 0, 0, 0, 217, 155, "캐릭터 변경", "굴림", 9,
         {
             {"Button", "이전", 1037, 13, 130, 27, 16, kSkinButton},
             {"Button", "확인", 1, 66, 129, 41, 19, kSkinButton},
             {"Button", "취소", 2, 111, 129, 41, 19, kSkinButton},
             {"Button", "다음", 1038, 181, 130, 27, 16, kSkinButton},
         }},
        {230, WS_POPUP, 0, 0, 0, 217, 200, "방 정보", "굴림", 9, {{"Button", "확인", 1, 86, 175, 46, 19, kSkinButton}}},
        // The options: sized and shaped by its background; the boxes, radios and buttons take their
        // pictures and places when it opens.
        {250, WS_POPUP, 0, 0, 0, 166, 217, "옵션", "굴림", 9,
         {
             {"Button", "", 1014, 20, 43, 67, 11, kSkinCheck},
             {"Button", "", 1015, 97, 43, 67, 11, kSkinCheck},
             {"Button", "", 1025, 20, 77, 67, 11, kSkinCheck},
             {"Button", "", 1026, 97, 77, 67, 11, kSkinCheck},
             {"Button", "", 1016, 20, 110, 67, 11, kSkinCheck},
             {"Button", "", 1017, 97, 110, 67, 11, kSkinCheck},
             {"Button", "확인", 1, 27, 189, 51, 20, kSkinButton},
             {"Button", "취소", 2, 85, 189, 51, 20, kSkinButton},
         }},
        // The notice of a refused invitation: the plain dialog look.
        {225, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, 0, 0, 180, 86, "초대 거절", "굴림", 9,
         {
             {"Static", "거절", -1, 8, 10, 26, 8, WS_VISIBLE},
             {"Static", "", 1041, 36, 10, 138, 8, WS_VISIBLE},
             {"Static", "메세지", -1, 8, 26, 26, 8, WS_VISIBLE},
             {"Edit", "", 1040, 36, 24, 136, 36, WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL},
             {"Button", "확 인", 1, 65, 66, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
         }},
        // The web profile: a captioned window over the main window, its page over the whole client area.
        {301, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 271, 255, "이용자 상세 정보", "굴림", 9, {}},
        // The small dialogs the client carries; nothing opens them.
        {315, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER, 0, 0, 0, 150, 50, "", "굴림", 9,
         {
             {"Static", "잠시만 기다려 주십시오...", -1, 10, 10, 130, 8, WS_VISIBLE | SS_CENTER},
             {"Button", "확인", 1, 50, 28, 50, 14, kSkinButton},
         }},
        {248, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, 0, 0, 200, 92, "환경설정", "굴림", 9,
         {
             {"Static", "전체화면(Full Screen)모드로 시작하시겠습니까?", -1, 10, 10, 180, 8, WS_VISIBLE},
             {"Static", "(언제라도 원하는 상태로 상호전환이 가능합니다)", -1, 10, 22, 180, 8, WS_VISIBLE},
             {"Button", "예, 풀스크린 모드로 시작하겠습니다.", 1050, 20, 38, 170, 10,
              WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
             {"Button", "아니오, 창모드로 시작하겠습니다.", 1051, 20, 52, 170, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
             {"Button", "확인", 1, 75, 70, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
         }},
        {251, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, 0, 0, 170, 118, "Login", "굴림", 9,
         {
             {"Static", "아이디", -1, 10, 12, 42, 8, WS_VISIBLE},
             {"Edit", "", 1000, 55, 10, 100, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
             {"Static", "비밀번호", -1, 10, 28, 42, 8, WS_VISIBLE},
             {"Edit", "", 1001, 55, 26, 100, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD},
             {"Static", "서버 주소", -1, 10, 44, 42, 8, WS_VISIBLE},
             {"Edit", "", 1012, 55, 42, 100, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
             {"Static", "포트", -1, 10, 60, 42, 8, WS_VISIBLE},
             {"Edit", "", 1013, 55, 58, 50, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_NUMBER},
             {"Static", "그룹", -1, 10, 76, 42, 8, WS_VISIBLE},
             {"Edit", "", 1014, 55, 74, 50, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_NUMBER},
             {"Button", "확인", 1, 30, 96, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
             {"Button", "취소", 2, 90, 96, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
         }},
        {223, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, 0, 0, 180, 66, "초대 메세지 보내기", "굴림", 9,
         {
             {"Static", "초대 메세지와 함께 전할말을 써주세요.", -1, 8, 8, 164, 8, WS_VISIBLE},
             {"Edit", "", 1038, 8, 20, 164, 12, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
             {"Button", "보내기", 1, 38, 42, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
             {"Button", "취소", 2, 92, 42, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
         }},
        // Sized to their text or their pictures when they open.
        {312, WS_POPUP, 0, 0, 0, 213, 195, "", "굴림", 9, {{"Button", "확인", 1054, 0, 0, 34, 17, kSkinButton}}},
        {302, WS_POPUP, 0, 0, 0, 200, 100, "", "굴림", 9, {{"Button", "닫기", 2, 0, 0, 10, 10, kSkinButton}}},
        {313, WS_POPUP, 0, 0, 0, 200, 200, "", "굴림", 9,
         {
             {"Button", "확인", 1, 0, 0, 34, 17, kSkinButton},
             {"Button", "바로가기", 1060, 0, 0, 34, 17, kSkinButton},
         }},
        // The item shop: its skin places the tab buttons and sizes the window to its picture.
        {106, WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 280, 260, "", "굴림", 9,
         {
             {"Button", "Cancel", 2, 243, 243, 30, 14, kSkinButton},
             {"Button", "", 1098, 6, 22, 66, 12, kSkinButton},
             {"Button", "", 1099, 6, 22, 66, 12, kSkinButton},
             {"Button", "", 1100, 74, 22, 66, 12, kSkinButton},
             {"Button", "", 1101, 141, 22, 66, 12, kSkinButton},
         }},
        // The cash top-up in its own window.
        {113, WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 295, 342, "", "굴림", 9,
         {
             {"Button", "Cancel", 2, 266, 1, 26, 11, kSkinButton},
         }},
        // The event notice (announcement and end of the visit).
        {109, WS_POPUP, 0, 0, 0, 252, 113, "", "굴림", 9,
         {
             {"Button", "Cancel", 2, 195, 96, 50, 10, kSkinButton},
             {"Button", "오늘 하루 안보기", 1110, 14, 96, 83, 10, kSkinButton},
             {"Button", "x", 1112, 236, 7, 9, 9, kSkinButton},
             {"Button", "이벤트 자세히 보기", 1113, 100, 67, 88, 14, kSkinButton},
             {"Button", "더하기", 1114, 103, 92, 82, 14, kSkinButton},
             {"Button", "유저 의견", 1115, 195, 68, 50, 14, kSkinButton},
         }},
        // The web notice shown on quitting during an event period.
        {318, WS_POPUP, 0, 0, 0, 252, 113, "", "굴림", 9,
         {
             {"Button", "Cancel", 2, 195, 96, 50, 10, kSkinButton},
             {"Button", "오늘 하루 안보기", 1110, 14, 96, 83, 10, kSkinButton},
             {"Button", "Event1", 1064, 25, 29, 27, 11, kSkinButton},
             {"Button", "Event2", 1065, 60, 30, 27, 11, kSkinButton},
             {"Button", "Event3", 1066, 96, 30, 27, 11, kSkinButton},
             {"Button", "Event4", 1067, 134, 29, 27, 11, kSkinButton},
             {"Button", "MoreGame", 1, 48, 66, 50, 10, kSkinButton},
             {"Button", "EventGo", 3, 121, 68, 50, 10, kSkinButton},
         }},
    };
    return t;
}

const std::vector<platform::MenuTemplate>& MenuTemplates()
{
    static const std::vector<platform::MenuTemplate> t = {
        // The lobby's pop-ups: the room list's and the user panel's.
        {235,
         {
             {"방리스트 메뉴", {{"참여자 정보", 1036}, {"참여하기", 1030}, {"방 만들기", 1031}}},
             {"대기실 사용자 메뉴", {{"프로필 보기", 1034}, {"귓말하기", 32778}}},
         }},
        // The invitation lists' pop-up.
        {244, {{"대기실 보기/초대 메뉴", {{"프로필 보기", 1035}, {"귓말하기", 32778}, {"게임 초대", 1036}}}}},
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
    // The game room's buttons, by their states, and its banner strip.
    static const std::vector<BitmapEntry> t = {
        {263, "image/res/263.bmp"},
        {264, "image/res/264.bmp"},
        {265, "image/res/265.bmp"},
        {266, "image/res/266.bmp"},
        {139, "image/res/139.bmp"},
        {143, "image/res/143.bmp"},
        {147, "image/res/147.bmp"},
        {148, "image/res/148.bmp"},
        {297, "image/res/297.bmp"},
        {298, "image/res/298.bmp"},
        {299, "image/res/299.bmp"},
        {245, "image/res/245.bmp"},
        {246, "image/res/246.bmp"},
        {247, "image/res/247.bmp"},
        {223, "image/res/223.bmp"},
        {224, "image/res/224.bmp"},
        {225, "image/res/225.bmp"},
        {214, "image/res/214.bmp"},
        {215, "image/res/215.bmp"},
        {216, "image/res/216.bmp"},
        {217, "image/res/217.bmp"},
        {218, "image/res/218.bmp"},
        {219, "image/res/219.bmp"},
        {220, "image/res/220.bmp"},
        {221, "image/res/221.bmp"},
        {222, "image/res/222.bmp"},
        {236, "image/res/236.bmp"},
        {243, "image/res/243.bmp"},
        {244, "image/res/244.bmp"},
        {260, "image/res/260.bmp"},
        {261, "image/res/261.bmp"},
        {262, "image/res/262.bmp"},
        {255, "image/res/255.bmp"},
        {256, "image/res/256.bmp"},
        {257, "image/res/257.bmp"},
        {319, "image/res/319.bmp"},
        // The lobby's grade marks: fifteen 15 x 15 cells.
        {198, "image/res/198.bmp"},
        // The channel screen's state pictures, 32 x 16 each.
        {269, "image/res/TitleState.bmp"},
        // The options' mute icons and the profile card's grades; the character choice's and the room card's
        // buttons by their states.
        {268, "image/res/268.bmp"},
        {184, "image/res/184.bmp"}, {185, "image/res/185.bmp"}, {186, "image/res/186.bmp"},
        {188, "image/res/188.bmp"}, {189, "image/res/189.bmp"}, {190, "image/res/190.bmp"},
        {192, "image/res/192.bmp"}, {193, "image/res/193.bmp"}, {194, "image/res/194.bmp"},
        {195, "image/res/195.bmp"}, {196, "image/res/196.bmp"}, {197, "image/res/197.bmp"},
        {231, "image/res/231.bmp"}, {232, "image/res/232.bmp"}, {233, "image/res/233.bmp"},
    };
    return t;
}

const std::vector<BitmapEntry>& IconTable()
{
    // The program's icon and the system boxes' error (IDI_HAND) and warning (IDI_EXCLAMATION): pictures
    // keyed by magenta.
    static const std::vector<BitmapEntry> t = {
        {128, "image/res/icon128.bmp"},
        {32513, "image/res/icon32513.bmp"},
        {32515, "image/res/icon32515.bmp"},
    };
    return t;
}

}  // namespace resources
