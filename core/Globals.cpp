// The process-wide state and objects, built in one translation unit so that their order of static
// construction holds; each is destroyed in the reverse order at exit. The classes live in their own
// files; only the objects are defined here, numbered in their order of construction.
#include "core/Globals.h"
#include "platform/base/Wipe.h"

#include "core/ClientApp.h"
#include "core/MsgServiceControl.h"
#include "core/RequestWait.h"
#include "core/SockMan.h"
#include "game/Field.h"
#include "game/Game.h"
#include "game/Player.h"
#include "lobby/NoChat.h"
#include "lobby/WebProfileDlg.h"
#include "lobby/WhisperDlg.h"
#include "media/CdAudio.h"
#include "media/Display.h"
#include "media/Font.h"
#include "media/Sound.h"
#include "media/SoundDevice.h"
#include "media/Sprite.h"
#include "net/Packet.h"
#include "platform/base/Clock.h"
#include "platform/system/NamedMutex.h"

const char* const kDefaultServIP = "127.0.0.1";
const char* const kDefaultUserId = "";

// Plain values: set before any constructor runs.
ClientState g_ClientState = CS_MASTER;
int32_t g_RequestPending = 0;
int32_t g_MasterSock = -1;
int32_t g_GameSock = -1;
int32_t g_ServPort = 21100;
int32_t g_LaunchGroup = 1;
int32_t g_SiteCode = 0;
int32_t g_EventActive = 0;
int32_t g_EventKind = 0;
int32_t g_EventCoinOn = 0;
int32_t g_ItemPromptPending = 0;
int32_t g_Relogin = 0;
int32_t g_LoginCode = 0;
int32_t g_ChannelGroup = 0;
int32_t g_ChannelNo = 0;
int32_t g_PointsBaseDue = 1;
int32_t g_PointsAtLobbyEntry = 0;
int32_t g_PointsAtRoomEntry = 0;
int32_t g_GradeNoticeStarted = 0;
HANDLE g_SingleInstanceMutex = nullptr;
CClientDlg* g_pClientDlg = nullptr;
CTitleDlg* g_pTitleDlg = nullptr;
CLobyDlg* g_pLobyDlg = nullptr;
CGameDlg* g_pGameDlg = nullptr;
CGameView* g_pGameView = nullptr;
CTimeView* g_pTimeView = nullptr;
// Records: zero before any constructor runs.
RoomEntry g_CurRoom = {};
ItemList g_ItemList = {};
GameServerAddr g_GameServerAddr = {};
MoveTicket g_MoveTicket = {};

// 1. The application object.
CClientApp g_App;
// 2. The messenger service's control.
CMsgServiceControl g_MsgServiceControl;
// 3. The socket manager.
CSockMan g_SockMan;
// 4. The sound table.
CSound g_Sound;
// 5. The full-screen switch.
xDisplay g_Display;
// 6. The bitmap font (constructed and destroyed only).
xFont g_Font;
// 7. The chat-flood guard.
CNoChat g_NoChat;
// 8. The web profile window, without a parent.
CWebProfileDlg g_WebProfileDlg;
// 9.
std::string g_UrlSpare1;
std::string g_UrlSpare2;
std::string g_UrlWebProfile;
std::string g_UrlWebStart;
std::string g_UrlSpare3;
std::string g_UrlItemShop;
std::string g_UrlMyItems;
std::string g_UrlChargeCash;
std::string g_UserCN;
// 10. The shared sprites, empty until the main window loads them.
xSprite g_SprGameBack;
xSprite g_SprChatBox;
xSprite g_SprBadUserBtn;
xSprite g_SprSChar;
xSprite g_SprLChar;
xSprite g_SprCharBack;
xSprite g_SprStone;
xSprite g_SprEtc;
xSprite g_SprRotate;
xSprite g_SprTime1;
xSprite g_SprMent;
xSprite g_SprLevel;
xSprite g_SprGameWin;
xSprite g_SprTGage;
xSprite g_SprTitle;
xSprite g_SprSakura;
xSprite g_SprSnow;
xSprite g_SprStartTitle;
xSprite g_SprDieTitle;
xSprite g_SprWaveStone;
xSprite g_SprSamsam;
xSprite g_SprPC;
xSprite g_SprNickNameRollOver;
xSprite g_SprPeakTime;
xSprite g_SprEventCoin;
// 11.
std::string g_ServIP = kDefaultServIP;
std::string g_UserId = kDefaultUserId;
std::string g_UserPassword;
std::string g_AuthCookie;
std::string g_DataCookie;
std::string g_CpCookie;
std::string g_SpareParam;
std::string g_ChannelName;
std::string g_UrlTitleBanner;
// 12.
RECT g_MainRect = {0, 0, 0, 0};
std::time_t g_ServerTime = 0;
std::time_t g_LocalTime = 0;
int64_t g_ServerTimeOffset = 0;
// 13. The seats, built in index order.
CPlayer g_Players[kPlayerSlots];
// 14. The board view's field, then the game.
CField g_Field;
CGame g_Game;
// 15.
CWhisperDlg g_WhisperDlg;
// 17.
std::string g_LastReportTarget;
int32_t g_ReportCount = 0;
int32_t g_ReportLocked = 0;
DWORD g_ReportLockedAt = 0;
std::string g_WebProfileUrl;
int g_ConfigTooLarge = 0;
// 18. The sound device's holder, then the CD audio.
xSound g_SoundDevice;
xCdAudio g_CdAudio;
// 19. The pool of message buffers.
CMsgBuffer g_MsgBuffer;
// The wait of the request the screens hold their next requests back for (it keeps g_RequestPending).
CRequestWait g_RequestWait;
// (20: the early crash-report registration, in core/main.cpp.)

std::time_t LocalTimeOf(const SYSTEMTIME& t)
{
    if (t.wYear < 1900) return 0;
    std::tm tm{};
    tm.tm_year = t.wYear - 1900;
    tm.tm_mon = t.wMonth - 1;
    tm.tm_mday = t.wDay;
    tm.tm_hour = t.wHour;
    tm.tm_min = t.wMinute;
    tm.tm_sec = t.wSecond;
    tm.tm_isdst = -1;
    const std::time_t v = std::mktime(&tm);
    return v == static_cast<std::time_t>(-1) ? 0 : v;
}

void SetServiceTimeReference(std::time_t serverTime)
{
    g_ServerTime = serverTime;
    g_LocalTime = platform::WallTime();
    g_ServerTimeOffset = static_cast<int64_t>(g_LocalTime) - static_cast<int64_t>(g_ServerTime);
}

std::time_t GetServicePresentTime()
{
    return static_cast<std::time_t>(static_cast<int64_t>(platform::WallTime()) - g_ServerTimeOffset);
}

void ResetGlobalsForTests()
{
    if (g_SingleInstanceMutex) CloseHandle(g_SingleInstanceMutex);
    g_SingleInstanceMutex = nullptr;

    g_ClientState = CS_MASTER;
    g_RequestWait.Reset();
    g_RequestPending = 0;
    g_MasterSock = -1;
    g_GameSock = -1;
    g_ServIP = kDefaultServIP;
    g_ServPort = 21100;
    platform::WipeString(g_AuthCookie);
    platform::WipeString(g_DataCookie);
    platform::WipeString(g_CpCookie);
    g_SpareParam.clear();
    g_LaunchGroup = 1;
    g_SiteCode = 0;
    g_UserId = kDefaultUserId;
    g_UserPassword.clear();
    g_UserCN.clear();
    g_ChannelName.clear();
    for (std::string* url : {&g_UrlTitleBanner, &g_UrlSpare1, &g_UrlSpare2, &g_UrlWebProfile, &g_UrlWebStart,
                             &g_UrlSpare3, &g_UrlItemShop, &g_UrlMyItems, &g_UrlChargeCash, &g_WebProfileUrl})
        url->clear();
    g_LastReportTarget.clear();
    g_ReportCount = 0;
    g_ReportLocked = 0;
    g_ReportLockedAt = 0;
    g_ConfigTooLarge = 0;
    g_MainRect = {0, 0, 0, 0};
    g_ServerTime = 0;
    g_LocalTime = 0;
    g_ServerTimeOffset = 0;
    g_EventActive = 0;
    g_EventKind = 0;
    g_EventCoinOn = 0;
    g_ItemPromptPending = 0;
    g_Relogin = 0;
    g_LoginCode = 0;
    g_ChannelGroup = 0;
    g_ChannelNo = 0;
    g_PointsBaseDue = 1;
    g_PointsAtLobbyEntry = 0;
    g_PointsAtRoomEntry = 0;
    g_GradeNoticeStarted = 0;
    g_pClientDlg = nullptr;
    g_pTitleDlg = nullptr;
    g_pLobyDlg = nullptr;
    g_pGameDlg = nullptr;
    g_pGameView = nullptr;
    g_pTimeView = nullptr;
    g_CurRoom = {};
    g_ItemList = {};
    g_GameServerAddr = {};
    g_MoveTicket = {};
}
