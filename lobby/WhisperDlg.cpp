#include "lobby/WhisperDlg.h"

#include <cstring>
#include <string>

#include "controls/ChatViewEdit.h"
#include "core/Globals.h"
#include "core/SockMan.h"
#include "game/GameDlg.h"
#include "game/Player.h"
#include "lobby/LobbyUsers.h"
#include "lobby/LobyDlg.h"
#include "lobby/NoChat.h"
#include "net/Packets.h"
#include "service/WordSieveLoader.h"

namespace {

constexpr const char* kNoTarget = "귓말을 보낼 넥네임을 입력하세요.";
constexpr const char* kBanned = "대화 도배로 인하여 채팅 금지중입니다.";
constexpr const char* kEchoFormat = "(귓말) /w %s %s\n";
constexpr const char* kSameRoom = "[알림] 게임중에는 같은방 플레이어에게 귓말을 보낼 수 없습니다.\n";
constexpr COLORREF kSameRoomColour = RGB(255, 180, 180);
constexpr int kFilteredSize = 512;
// The seats whose nicknames a whisper during a game may not go to (0 is the user himself).
constexpr int kRoomSeats = 5;

void Append(CChatViewEdit* log, const char* line, COLORREF colour)
{
    if (log && log->GetSafeHwnd()) log->AddChatText(line, colour, 0);
}

}  // namespace

int CWhisperDlg::Open(const char* nickname)
{
    if (GetSafeHwnd()) DestroyWindow();
    m_Target = nickname ? nickname : "";
    if (!Create(IDD, nullptr)) return 0;
    m_Created = 1;
    ShowWindow(SW_SHOW);
    return 1;
}

void CWhisperDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_TEXT, m_Text);
    DDV_MaxChars(dx, m_Text, kTextMax);
    DDX_Text(dx, IDC_TARGET, m_TargetEdit);
    DDV_MaxChars(dx, m_TargetEdit, kTargetMax);
}

BOOL CWhisperDlg::OnInitDialog()
{
    m_Text.Empty();
    m_TargetEdit = m_Target;
    CDialog::OnInitDialog();
    CWnd* focus = GetDlgItem(m_Target.IsEmpty() ? IDC_TARGET : IDC_TEXT);
    if (focus) focus->SetFocus();
    return FALSE;
}

void CWhisperDlg::OnOK()
{
    UpdateData(TRUE);
    if (m_TargetEdit.IsEmpty()) {
        AfxMessageBox(kNoTarget);
        return;
    }
    if (m_Text.IsEmpty()) return;
    m_Target = m_TargetEdit;
    const std::string target = m_Target.GetString();
    const int32_t serial = LobbyUserSerial(target.c_str());

    // On the channel screen there is nowhere to show it: the text stays for when the user is back,
    // and the flood guard does not count what was not sent.
    if (g_ClientState != CS_LOBBY && g_ClientState != CS_ROOM) return;
    if (g_NoChat.CheckText(m_Text)) {
        AfxMessageBox(kBanned);
        return;
    }
    // The next whisper to the same user can be typed at once.
    auto ready = [this] {
        m_Text.Empty();
        UpdateData(FALSE);
        if (CWnd* text = GetDlgItem(IDC_TEXT)) text->SetFocus();
    };
    CChatViewEdit* log = nullptr;
    if (g_ClientState == CS_LOBBY) {
        log = g_pLobyDlg ? &g_pLobyDlg->m_ChatView : nullptr;
    } else {
        log = g_pGameDlg ? &g_pGameDlg->m_ChatView : nullptr;
        // While a game runs, no whisper to a player of the same room (nor to oneself).
        bool sameRoom = false;
        if (g_CurRoom.playing == 1)
            for (int i = 0; i < kRoomSeats; ++i)
                if (FieldText(g_Players[i].m_Info.nickname) == target) sameRoom = true;
        if (sameRoom) {
            Append(log, kSameRoom, kSameRoomColour);
            ready();
            return;
        }
    }

    char filtered[kFilteredSize];
    ReplaceBadWords(m_Text.GetString(), filtered, sizeof filtered, '*');
    filtered[sizeof filtered - 1] = '\0';
    CString echo;
    echo.Format(kEchoFormat, target.c_str(), filtered);
    Append(log, echo.GetString(), RGB(0, 0, 0));
    if (g_pLobyDlg) g_pLobyDlg->AddHiddenChatLine(echo.GetString());
    const UserInfo& own = g_Players[0].m_Info;
    CWhisperPacket p;
    p.Build(FieldText(own.userId), FieldText(own.nickname), serial, target, std::string(m_Text.GetString()));
    SendOnGameSock(p);
    ready();
}

void CWhisperDlg::OnCancel() { DestroyWindow(); }

void CWhisperDlg::OnDestroy()
{
    CDialog::OnDestroy();
    m_Created = 0;
}
