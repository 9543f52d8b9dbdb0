// A dialog holding every standard control, drawn headless and written as a PNG into the build
// folder (snapshots/platform_controls.png) for a person to look at.
#include "tests/platform/controls/ControlTestSupport.h"

#include <filesystem>

using namespace controls_test;

namespace {

// Builds one dialog, puts its controls into varied states by messages and simulated typing, and
// saves the composed screen as an image. The order matters: the controls are filled first, the
// focus then goes to the input line so that the typed keys reach it, and the queue is run until
// idle before the picture is taken. The few checks only establish that the log and the input hold
// what they should; the look itself is not compared with anything.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

TEST_F(PlatformTest, DialogWithEveryStandardControlSnapshot)
{
    TestDialog dlg;
    // WS_GROUP on 206 starts the radio group, and 207 and 208 join it by following without that
    // style. The two progress bars differ on purpose in style: 210 is smooth with a plain border,
    // 211 has neither.
    ASSERT_TRUE(dlg.Open(
        {
            {"Button", "방 만들기", 200, 7, 6, 150, 64, kChild | BS_GROUPBOX},
            {"Static", "방 제목", 201, 14, 20, 30, 10, kChild | SS_LEFT},
            {"Edit", "", 202, 46, 18, 96, 13, kChild | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
            {"Static", "비밀번호", 203, 14, 36, 30, 10, kChild | SS_LEFT},
            {"Edit", "", 204, 46, 34, 40, 13, kChild | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
            {"Button", "비밀방", 205, 92, 35, 50, 10, kChild | WS_TABSTOP | BS_AUTOCHECKBOX},
            {"Button", "자유", 206, 14, 52, 36, 10, kChild | WS_TABSTOP | BS_AUTORADIOBUTTON | WS_GROUP},
            {"Button", "초보", 207, 52, 52, 36, 10, kChild | BS_AUTORADIOBUTTON},
            {"Button", "고수", 208, 90, 52, 36, 10, kChild | BS_AUTORADIOBUTTON},
            {"Edit", "", 209, 164, 10, 112, 34,
             kChild | WS_BORDER | ES_MULTILINE | ES_READONLY | ES_CENTER},
            {"msctls_progress32", "", 210, 164, 50, 112, 8, kChild | WS_BORDER | PBS_SMOOTH},
            {"msctls_progress32", "", 211, 164, 62, 112, 8, kChild},
            {"RICHEDIT", "", 212, 7, 76, 269, 68,
             kChild | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, WS_EX_CLIENTEDGE},
            {"Edit", "", 213, 7, 148, 209, 13, kChild | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
            {"Button", "보내기", IDOK, 220, 148, 56, 13, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
            {"Button", "닫 기", IDCANCEL, 220, 166, 56, 13, kChild | WS_TABSTOP},
            {"Button", "사용할 수 없음", 214, 150, 166, 66, 13, kChild | WS_DISABLED},
        },
        283, 185));
    SetWindowText(dlg.Item(202), "오목 한 판 두실 분");
    SetWindowText(dlg.Item(204), "1234");
    SendMessage(dlg.Item(205), BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(dlg.Item(207), BM_SETCHECK, BST_CHECKED, 0);
    // ES_READONLY stops only the user's typing, so the program can still set the text. A multiline
    // edit needs the \r\n pair to break the line.
    SetWindowText(dlg.Item(209), "게임 서버와의 접속이 끊어졌습니다.\r\n다시 접속하시겠습니까?");
    SendMessage(dlg.Item(210), PBM_SETRANGE32, 0, 35);
    // 23 of 35 fills about two thirds of the bar.
    SendMessage(dlg.Item(210), PBM_SETPOS, 23, 0);
    SendMessage(dlg.Item(210), PBM_SETBARCOLOR, 0, RGB(0, 0, 220));
    // This bar keeps its default range of 0 to 100, so 60 is 60 percent.
    SendMessage(dlg.Item(211), PBM_SETPOS, 60, 0);

    HWND log = dlg.Item(212);
    SendMessage(log, EM_SETBKGNDCOLOR, 0, RGB(237, 242, 245));
    AppendColoured(log, "[알림] 채널 1-3에 입장하셨습니다.\n", RGB(200, 0, 0));
    AppendColoured(log, "바둑이 : 안녕하세요 한 판 하실 분?\n", RGB(0, 0, 0));
    AppendColoured(log, "(귓말) /w 흑돌 지금 방 만들었어요\n", RGB(170, 0, 170));
    AppendColoured(log, "흑돌 : 저요! 3번 방으로 갈게요\n", RGB(0, 0, 0));
    AppendColoured(log, "## <백돌>님 입장 ##\n", RGB(0, 100, 200));
    AppendColoured(log, "[알림] 대화 도배로 인하여 2분간 채팅이 금지된 상태입니다.\n", RGB(200, 0, 0));
    AppendColoured(log, "백돌 : 잘 부탁드립니다\n", RGB(0, 128, 0));
    // Shows the newest lines if the text is taller than the control.
    SendMessage(log, WM_VSCROLL, SB_BOTTOM, 0);

    HWND input = dlg.Item(213);
    SetFocus(input);
    platform::RunUntilIdle();
    Type("반갑습니다 ");
    Type("ㅎㅎ");
    // Shift with the left arrow extends the selection over the last ㅎ without changing the text,
    // which the check on the input confirms.
    PressShifted(VK_LEFT);  // the last character selected, as a user would before retyping it

    platform::RunUntilIdle();
    // Seven lines were appended, each ending in a break, so at least seven must be counted even
    // before any wrapping. A failure here ends the test before a picture is written.
    ASSERT_GT(SendMessage(log, EM_GETLINECOUNT, 0, 0), 6);
    EXPECT_EQ(Text(input), "반갑습니다 ㅎㅎ");
    // The folder is placed beside the run directory, not in it. Creating it again when it already
    // exists is no error.
    std::filesystem::path dir = std::filesystem::path(LUMO_RUN_DIR).parent_path() / "snapshots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(platform::SaveScreenPng((dir / "platform_controls.png").string()));
}

}  // namespace
