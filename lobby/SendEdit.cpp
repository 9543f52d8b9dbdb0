#include "lobby/SendEdit.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "controls/ChatViewEdit.h"
#include "core/Globals.h"
#include "core/SockMan.h"
#include "game/GameDlg.h"
#include "game/Player.h"
#include "lobby/LobbyUsers.h"
#include "lobby/LobyDlg.h"
#include "lobby/NoChat.h"
#include "net/Packets.h"
#include "platform/windows/Clipboard.h"
#include "service/WordSieveLoader.h"

namespace {

constexpr const char* kFloodNotice = "[알림] 대화 도배로 인하여 2분간 채팅이 금지된 상태입니다.\n";
constexpr const char* kDetailEcho = "(사용자 상세정보 요청 : %s)\n";
constexpr const char* kWhisperEcho = "(귓말) /w %s %s\n";
constexpr char kDetailCommand[] = "/#GetDetailUserInfo ";
// "/", the Hangul letter on the W key of a Korean keyboard (code page 949 A4 B8), and a blank.
constexpr char kHangulWhisper[] = "/\xA4\xB8 ";
// A name must be shorter than the 20-byte nickname field.
constexpr size_t kNameLimit = 20;
constexpr int kFilteredSize = 512;

// A command line cut into its name and message: the command word up to the first blank, that blank,
// the name up to the next blank or the end, that blank, and everything after it.
struct Command {
    std::string name;
    std::string message;
};
Command ParseCommand(std::string_view line)
{
    Command c;
    size_t at = line.find(' ');
    if (at == std::string_view::npos) return c;
    ++at;
    const size_t end = line.find(' ', at);
    c.name = std::string(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    if (end != std::string_view::npos) c.message = std::string(line.substr(end + 1));
    return c;
}

bool IsWhisper(const std::string& line)
{
    return (line.size() >= 3 && strncasecmp(line.c_str(), "/w ", 3) == 0) ||
           line.compare(0, sizeof kHangulWhisper - 1, kHangulWhisper) == 0;
}

const UserInfo& Own() { return g_Players[0].m_Info; }

}  // namespace

void CSendEdit::PreSubclassWindow()
{
    CEdit::PreSubclassWindow();
    // Nothing past what Enter takes can be typed, so no typed text is lost unseen.
    LimitText(kMaxLine);
}

void CSendEdit::SetTextColor(COLORREF colour)
{
    m_TextColorSet = 1;
    m_TextColor = colour;
    m_TextBrush.DeleteObject();
    m_TextBrush.CreateSolidBrush(colour);
}

void CSendEdit::SetBkColor(COLORREF colour)
{
    m_BkColorSet = 1;
    m_BkColor = colour;
    m_BkBrush.DeleteObject();
    m_BkBrush.CreateSolidBrush(colour);
}

HBRUSH CSendEdit::CtlColor(CDC* dc, UINT)
{
    // The text colour alone keeps the edit's usual background: a brush of the text's own colour
    // behind the text would hide it.
    HBRUSH brush = nullptr;
    if (m_TextColorSet) {
        dc->SetTextColor(m_TextColor);
        brush = GetSysColorBrush(COLOR_WINDOW);
    }
    if (m_BkColorSet) {
        dc->SetBkColor(m_BkColor);
        brush = m_BkBrush;
    }
    return brush;
}

void CSendEdit::OnDestroy()
{
    CEdit::OnDestroy();
    m_TextBrush.DeleteObject();
    m_BkBrush.DeleteObject();
}

void CSendEdit::OnChar(UINT ch, UINT repeat, UINT flags)
{
    if (ch == 13) {
        SendMessage(WM_KEYDOWN, VK_HOME, 0);
        return;
    }
    CEdit::OnChar(ch, repeat, flags);
}

LRESULT CSendEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PASTE || (GetStyle() & ES_READONLY)) return CEdit::WindowProc(message, wParam, lParam);
    const std::string line = platform::PastableText(platform::GetClipboardText(), false);
    if (!line.empty()) ReplaceSel(line.c_str());
    return 0;
}

void CSendEdit::OnKeyDown(UINT ch, UINT repeat, UINT flags)
{
    if (ch == VK_RETURN && !OnEnter()) return;
    if (ch == VK_UP && m_HistoryPos < kHistory - 1) Recall(m_HistoryPos + 1);
    if (ch == VK_DOWN && m_HistoryPos > 0) Recall(m_HistoryPos - 1);
    CEdit::OnKeyDown(ch, repeat, flags);
}

void CSendEdit::Recall(int position)
{
    m_HistoryPos = position;
    SetWindowText(m_History[position]);
}

CChatViewEdit* CSendEdit::ChatLog() const
{
    CChatViewEdit* log = nullptr;
    if (m_Mode == 0 && g_pLobyDlg) log = &g_pLobyDlg->m_ChatView;
    if (m_Mode == 1 && g_pGameDlg) log = &g_pGameDlg->m_ChatView;
    return log && log->GetSafeHwnd() ? log : nullptr;
}

void CSendEdit::Echo(const char* line, COLORREF colour)
{
    if (CChatViewEdit* log = ChatLog()) log->AddChatText(line, colour, 0);
}

bool CSendEdit::OnEnter()
{
    char buffer[kMaxLine + 1] = {};
    GetWindowText(buffer, sizeof buffer);
    SetWindowText("");
    m_HistoryPos = 0;
    std::string line = buffer;
    if (line.empty() || line == "\xFF") return false;
    if (line.back() == '\x01') line.pop_back();
    // A line that was only that mark is no line: an empty one would go out as chat and clear the
    // flood guard's count.
    if (line.empty()) return false;

    for (int i = kHistory - 1; i >= 2; --i) m_History[i] = m_History[i - 1];
    m_History[1] = line.c_str();
    m_History[0].Empty();

    if (g_NoChat.Check(line.c_str())) {
        Echo(kFloodNotice, kNoticeColour);
        return true;
    }

    char echo[kFilteredSize + 64];
    if (line.compare(0, sizeof kDetailCommand - 1, kDetailCommand) == 0) {
        const Command c = ParseCommand(line);
        if (c.name.empty() || c.name.size() >= kNameLimit) return false;
        CUserDetailReqPacket p;
        p.Build(LobbyUserSerial(c.name.c_str()), c.name);
        SendOnGameSock(p);
        std::snprintf(echo, sizeof echo, kDetailEcho, c.name.c_str());
        Echo(echo, RGB(0, 0, 0));
        return false;
    }

    if (IsWhisper(line)) {
        const Command c = ParseCommand(line);
        if (c.name.empty() || c.name.size() >= kNameLimit || c.message.empty()) return false;
        const int32_t serial = LobbyUserSerial(c.name.c_str());
        char filtered[kFilteredSize];
        ReplaceBadWords(c.message.c_str(), filtered, sizeof filtered, '*');
        std::snprintf(echo, sizeof echo, kWhisperEcho, c.name.c_str(), filtered);
        Echo(echo, RGB(0, 0, 0));
        if (g_pLobyDlg) g_pLobyDlg->AddHiddenChatLine(echo);
        CWhisperPacket p;
        p.Build(FieldText(Own().userId), FieldText(Own().nickname), serial, c.name, c.message);
        SendOnGameSock(p);
        return false;
    }

    if (m_Mode == 0) {
        CLobbyChatPacket p;
        p.Build(FieldText(Own().userId), line);
        SendOnGameSock(p);
    } else {
        CRoomChatPacket p;
        p.Build(g_CurRoom.roomNo, Own().serial, FieldText(Own().userId), 0, line);
        SendOnGameSock(p);
    }
    return true;
}
