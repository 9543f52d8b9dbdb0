// The main window after its start-up: the per-user options applied at the login, the window's timers
// (keep-alive, play-time notices, grade notice, report cool-down), the one quit path with its farewell
// pages, logout and ten-second limit, the releases at destruction, URL encoding and a tokenizer.
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "core/ClientDlg.h"
#include "core/ClientDlgHost.h"
#include "core/Config.h"
#include "core/Globals.h"
#include "core/ServerBoxes.h"
#include "core/SockMan.h"
#include "core/Utilities.h"
#include "game/Game.h"
#include "game/Player.h"
#include "media/Sound.h"
#include "net/Packets.h"
#include "platform/base/Encoding.h"
#include "platform/base/Time.h"
#include "platform/present/Presenter.h"
#include "platform/present/WindowScale.h"
#include "platform/system/TerminalText.h"

namespace {

constexpr const char* kTextExiting = "프로그램을 종료하는 중입니다.";
constexpr const char* kTextFullScreenFailedLastTime =
    "지난번 실행시 풀스크린 모드로 화면 전환에 실패하였기때문에 창모드로 실행합니다.";
constexpr const char* kTextHour = "게임 접속 후 %d시간이 경과 하였습니다.\r\n";
constexpr const char* kTextHourRest = "게임 접속 후 %d시간이 경과했습니다. 잠시 쉬었다 하시기 바랍니다.\r\n";
constexpr const char* kTextPlayWarning = "과도한 게임이용은 정상적인 일상생활에 지장을 줄 수 있습니다.\r\n";
constexpr COLORREF kPlayTimeColour = RGB(255, 0, 0);

constexpr UINT kCmdRoomExit = 1008;
constexpr UINT kCmdFullScreen = 1049;
constexpr int kNoInviteCheck = 1048;
constexpr int kNoWhisperCheck = 1050;

bool HasId(const char* id) { return id && *id; }

template <typename Packet>
void SendOnGame(Packet& p)
{
    if (p.GetSize() > 0) g_SockMan.Send(g_GameSock, p.m_Buffer, p.GetSize());
}

}  // namespace

int CClientDlg::LoadUserOptions(const char* userId)
{
    if (!HasId(userId)) return 0;
    m_ScreenMode = ReadConfigInt(userId, ConfigKey::ScreenMode, 1);
    m_OffSndFX = ReadConfigInt(userId, ConfigKey::OffSndFX, 0);
    m_OffMusic = ReadConfigInt(userId, ConfigKey::OffMusic, 0);
    m_NoInvit = ReadConfigInt(userId, ConfigKey::NoInvit, 0);
    m_NoWhisper = ReadConfigInt(userId, ConfigKey::NoWhisper, 0);
    m_FailToFullScreen = ReadConfigInt(userId, ConfigKey::FailToFullScreen, 0);
    // The window's scale: the command line's choice, which the file keeps from now on, else the one
    // it kept.
    m_WindowScale = platform::CommandLineWindowScale();
    if (m_WindowScale >= 0) {
        WriteConfigString(userId, ConfigKey::WindowScale, platform::WindowScaleText(m_WindowScale).c_str());
    } else if (const std::string kept = ReadConfigString(userId, ConfigKey::WindowScale, ""); !kept.empty()) {
        if (!platform::ParseWindowScale(kept, &m_WindowScale)) {
            m_WindowScale = -1;
            const std::string where = std::string("config.ini [") + userId + "] " + ConfigKey::WindowScale;
            platform::WriteTerminalLine(stderr, platform::BadWindowScaleMessage(where, kept).c_str());
        }
    }
    return 1;
}

int CClientDlg::SaveUserOptions(const char* userId)
{
    if (!HasId(userId)) return 0;
    WriteConfigInt(userId, ConfigKey::ScreenMode, m_ScreenMode);
    WriteConfigInt(userId, ConfigKey::OffSndFX, m_OffSndFX);
    WriteConfigInt(userId, ConfigKey::OffMusic, m_OffMusic);
    WriteConfigInt(userId, ConfigKey::NoInvit, m_NoInvit);
    WriteConfigInt(userId, ConfigKey::NoWhisper, m_NoWhisper);
    WriteConfigInt(userId, ConfigKey::FailToFullScreen, m_FailToFullScreen);
    if (m_WindowScale >= 0) WriteConfigString(userId, ConfigKey::WindowScale, platform::WindowScaleText(m_WindowScale).c_str());
    return 1;
}

void CClientDlg::ApplyUserOptions()
{
    const char* id = g_UserId.c_str();
    if (g_Sound.m_EffectsOff != m_OffSndFX) g_Sound.SetEffects(!m_OffSndFX);
    if (g_Sound.m_MusicOff != m_OffMusic) g_Sound.SetMusic(!m_OffMusic);
    if (platform::Presenter* presenter = platform::ActivePresenter(); presenter && m_WindowScale >= 0)
        presenter->SetWindowScale(m_WindowScale);

    if (m_FailToFullScreen == 1) {
        // The last switch to full screen never finished: this run stays in a window.
        m_ScreenMode = 0;
        m_FailToFullScreen = 0;
        SaveUserOptions(id);
        OpenServerBox(ServerBox::LobbyEntry, [this] { ::MessageBox(m_hWnd, kTextFullScreenFailedLastTime, "알림", MB_OK); });
    } else if (m_ScreenMode == 1) {
        // Written around the switch, so a run that dies inside it is known at the next login.
        m_FailToFullScreen = 1;
        SaveUserOptions(id);
        m_LobyDlg.m_SilentCommand = 1;
        if (m_LobyDlg.GetSafeHwnd()) m_LobyDlg.SendMessage(WM_COMMAND, kCmdFullScreen, 0);
        m_FailToFullScreen = 0;
        SaveUserOptions(id);
    }

    if (m_NoInvit == 1) {
        if (m_LobyDlg.GetSafeHwnd()) m_LobyDlg.CheckDlgButton(kNoInviteCheck, BST_CHECKED);
        m_LobyDlg.m_NoInvite = 1;
        if (m_LobyDlg.m_NoInviteCheck.GetSafeHwnd()) m_LobyDlg.m_NoInviteCheck.SetCheck(1);
    }
    if (m_NoWhisper == 1) {
        if (m_LobyDlg.GetSafeHwnd()) m_LobyDlg.CheckDlgButton(kNoWhisperCheck, BST_CHECKED);
        m_LobyDlg.m_NoWhisper = 1;
        SendServerOptions();
        if (m_LobyDlg.m_NoWhisperCheck.GetSafeHwnd()) m_LobyDlg.m_NoWhisperCheck.SetCheck(1);
    }
}

void CClientDlg::SendServerOptions()
{
    // The game server keeps the whisper refusal per connection; the lobby holds the user's choice.
    if (m_LobyDlg.m_NoWhisper != 1) return;
    CNoWhisperPacket p;
    p.Build(1);
    SendOnGame(p);
}

void CClientDlg::StartReportCooldown()
{
    StopReportCooldown();
    m_ReportTimer = SetTimer(IDT_REPORT_COOLDOWN, 60000);
}

void CClientDlg::StopReportCooldown()
{
    if (!m_ReportTimer) return;
    KillTimer(m_ReportTimer);
    m_ReportTimer = 0;
}

void CClientDlg::FormatHourLine(char* out, size_t size) const
{
    std::snprintf(out, size, m_PlayHours < 3 ? kTextHour : kTextHourRest, m_PlayHours);
}

void CClientDlg::ShowPlayTimeLine(const char* text)
{
    if (g_ClientState == CS_LOBBY) {
        if (m_LobyDlg.m_ChatView.GetSafeHwnd()) m_LobyDlg.m_ChatView.AddChatText(text, kPlayTimeColour, 0);
    } else if (g_ClientState == CS_ROOM) {
        if (m_GameDlg.m_ChatView.GetSafeHwnd()) m_GameDlg.m_ChatView.AddChatText(text, kPlayTimeColour, 0);
    } else {
        // Nobody reads a chat log now: the next lobby view says it again.
        m_PlayTimePending = 1;
    }
}

void CClientDlg::OnTimer(UINT_PTR id)
{
    if (id == IDT_GRADE_NOTICE) {
        KillTimer(IDT_GRADE_NOTICE);
        // Not over a room. The notice only shows: the keys stay where they were (the channel
        // screen's, a box's over it, the lobby's chat input).
        if (g_ClientState != CS_ROOM && m_LobyDlg.GetSafeHwnd()) {
            const HWND focus = ::GetFocus();
            m_LobyDlg.m_GradeDlg.Show(&m_LobyDlg, 735, 33, 1);
            if (focus && ::IsWindow(focus) && ::IsWindowVisible(focus)) ::SetFocus(focus);
        }
    }
    if (id == IDT_REPORT_COOLDOWN) StopReportCooldown();
    if (id == IDT_KEEPALIVE && !m_Closing && !m_ExitNow && g_ClientState != CS_MASTER && g_ClientState != CS_LOGIN) {
        CKeepAlivePacket p;
        p.Build();
        SendOnGame(p);
    }
    if (id == IDT_PLAYTIME || id == IDT_PLAYTIME_DEFERRED) {
        if (id == IDT_PLAYTIME) ++m_PlayHours;
        else KillTimer(IDT_PLAYTIME_DEFERRED);
        char line[256];
        FormatHourLine(line, sizeof line);
        SetTimer(IDT_PLAYTIME_TAIL, 3000);
        ShowPlayTimeLine(line);
    }
    if (id == IDT_PLAYTIME_TAIL) {
        KillTimer(IDT_PLAYTIME_TAIL);
        ShowPlayTimeLine(kTextPlayWarning);
    }
    if (id == IDT_PROFILE_WAIT) {
        // Unanswered in its time: given up, when it is still the wait that holds the requests back.
        KillTimer(IDT_PROFILE_WAIT);
        g_RequestWait.GiveUp(m_ProfileWaitTicket);
    }
    if (id == IDT_GAME_SILENCE) WatchGameServer();
    if (id == IDT_LOGIN_STALL) {
        // A server that took the connection but says nothing (or nothing readable) must not keep the
        // loading screen up without a way out.
        KillTimer(IDT_LOGIN_STALL);
        if ((g_ClientState == CS_MASTER || g_ClientState == CS_LOGIN) && m_ConnectDlg.GetSafeHwnd())
            EnableConnectCancel();
    }
    CDialog::OnTimer(id);
}

void CClientDlg::WatchGameServer()
{
    // In every state of a game alike (either player's turn, a move sent and not echoed, a five on the
    // board and no result): a game's server moves it on at least once a turn. Only that keeps a game
    // alive: a server that talks of anything else meanwhile (the lobby, chat, notices, types the
    // client does not know) holds the player in a game that never ends.
    if (g_ClientState != CS_ROOM || g_CurRoom.playing != 1) {
        KillTimer(IDT_GAME_SILENCE);
        return;
    }
    const DWORD silent = GetTickCount() - g_Game.m_MovedAt;
    if (silent < GAME_SILENCE_MS) {
        SetTimer(IDT_GAME_SILENCE, GAME_SILENCE_MS - silent);
        return;
    }
    KillTimer(IDT_GAME_SILENCE);
    m_SockCmnd.LoseGameServer();
}

void CClientDlg::AwaitProfile(int ticket)
{
    m_ProfileWaitTicket = ticket;
    SetTimer(IDT_PROFILE_WAIT, PROFILE_WAIT_MS);
}

int CClientDlg::IsEventPeriod()
{
    const std::time_t now = GetServicePresentTime();
    const std::time_t start = CTime(2007, 11, 13, 0, 0, 0).GetTime();
    const std::time_t end = CTime(2007, 11, 27, 23, 59, 59).GetTime();
    return now > start && now < end ? 1 : 0;
}

void CClientDlg::OnCancel()
{
    // Once the run is to end now, it ends in every phase: a room's exit button cannot hold it.
    if (g_ClientState == CS_ROOM && !m_ExitNow) {
        if (m_GameDlg.GetSafeHwnd()) m_GameDlg.SendMessage(WM_COMMAND, kCmdRoomExit, 0);
        return;
    }
    if (g_ClientState == CS_MASTER || g_ClientState == CS_LOGIN) m_ExitNow = 1;

    if (!m_ExitNow) {
        IClientDlgHost& host = ClientDlgHost();
        if (g_EventActive) {
            if (host.ShowEventNotice(this, 1, 0) != IDCANCEL) return;
        } else if (IsEventPeriod()) {
            if (host.ShowWebNotice(this, 0, 0) != IDCANCEL) return;
        } else if (host.ShowWebBanner(0) == 1002) {
            return;
        }
    }

    if (!m_Closing && !m_ExitNow) {
        m_Closing = 1;
        m_ExitDlg.ShowProgress(MSGDLG_EXITING, kTextExiting, MSGSKIN_NORMAL);
        m_ExitDlg.HoldWait(g_RequestWait.Open(WAIT_LOGOUT));
        CLogoutPacket p;
        p.Build(g_Players[0].m_Info.serial, FieldText(g_Players[0].m_Info.userId));
        SendOnGame(p);
    }

    // The exit completes when the server closes the connection or the exit box times out; both come
    // back here with m_ExitNow set. A farewell page's loop may have ended the run meanwhile.
    if (m_ExitNow) {
        KillTimer(IDT_PLAYTIME);
        KillTimer(IDT_KEEPALIVE);
        EndDialog(IDCANCEL);
    }
}

void CClientDlg::OnDestroy()
{
    CDialog::OnDestroy();
    StopReportCooldown();
    g_Sound.Release();
    m_TitleDlg.FreeBanner();
    // The shop's browser controls go before the module that made them.
    if (m_ItemDlg.GetSafeHwnd()) m_ItemDlg.DestroyWindow();
    IClientDlgHost& host = ClientDlgHost();
    host.FreeRoomBannerBrowser();
    host.UninitPassgate();
    host.FreeWebBanner();
}

void CClientDlg::OpenItemShop() { ClientDlgHost().OpenItemShop(1); }

void CClientDlg::SendToMessenger(const char* text)
{
    if (text && *text) HandToMessenger(g_UserCN.c_str(), text);
}

void CClientDlg::UrlEncode(char* out, const char* text)
{
    if (!out) return;
    if (!text) {
        *out = '\0';
        return;
    }
    // A leading scheme of a longer text stays as it is.
    if (std::strlen(text) > 7 && strncasecmp(text, "http://", 7) == 0) {
        std::memcpy(out, text, 7);
        out += 7;
        text += 7;
    }
    static const char kKept[] = "!\"$%'()*+,-.:<>_";
    static const char kHex[] = "0123456789ABCDEF";
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const unsigned char c = *p;
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          std::strchr(kKept, c) != nullptr;
        if (kept) {
            *out++ = static_cast<char>(c);
        } else {
            *out++ = '%';
            *out++ = kHex[c >> 4];
            *out++ = kHex[c & 15];
        }
    }
    *out = '\0';
}

const char* CClientDlg::NextToken(const char* text, char separator)
{
    static std::string copy, piece;
    static size_t at = 0;
    if (text) {
        copy = text;
        at = 0;
    }
    if (at >= copy.size()) return nullptr;
    size_t end = at;
    while (end < copy.size() && copy[end] != separator) end += platform::Cp949CharLength(copy, end);
    piece.assign(copy, at, end - at);
    // Past the separator, or at the end of the text.
    at = end < copy.size() ? end + 1 : end;
    return piece.c_str();
}
