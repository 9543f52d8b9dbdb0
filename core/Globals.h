// The client core's process-wide state: the connection phase, the request flag, the connection
// slots, the launcher's and the login's values, the service's time reference and the small flags
// the dispatcher keeps. Plain variables, written and read on the user-interface thread only.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "net/PacketRecords.h"
#include "platform/base/Types.h"

enum ClientState : int32_t {
    CS_MASTER = 0,          // talking to the master server
    CS_LOGIN = 1,           // connected to a game server, logging in
    CS_CHANNEL_SELECT = 2,  // channel screen opened from the lobby
    CS_LOBBY = 3,
    CS_ROOM = 4,
};

extern ClientState g_ClientState;
// 1 while a request waits for its answer; kept by its wait's owner, g_RequestWait (core/RequestWait.h).
extern int32_t g_RequestPending;
// Slots of g_SockMan, -1 for none.
extern int32_t g_MasterSock;
extern int32_t g_GameSock;

// Launcher and login values. The cookies are secrets: they go to the login request and the
// single-sign-on module only, never into a log, a message or a crash report.
extern std::string g_ServIP;
extern int32_t g_ServPort;
extern std::string g_AuthCookie;
extern std::string g_DataCookie;
extern std::string g_CpCookie;
extern std::string g_SpareParam;
extern int32_t g_LaunchGroup;
extern int32_t g_SiteCode;
extern std::string g_UserId;
extern std::string g_UserPassword;
extern std::string g_UserCN;
extern std::string g_ChannelName;

// Web addresses from SV_LOGIN_INFO, in the order it carries them.
extern std::string g_UrlTitleBanner;
extern std::string g_UrlSpare1;
extern std::string g_UrlSpare2;
extern std::string g_UrlWebProfile;
extern std::string g_UrlWebStart;
extern std::string g_UrlSpare3;
extern std::string g_UrlItemShop;
extern std::string g_UrlMyItems;
extern std::string g_UrlChargeCash;
extern std::string g_WebProfileUrl;

extern std::string g_LastReportTarget;
// The abuse reports sent in this run, and the tick count of the last one while its one-minute lock
// holds (the lock is measured as the ticks since then, so the counter's wrap neither lifts it nor
// stretches it).
extern int32_t g_ReportCount;
extern int32_t g_ReportLocked;
extern DWORD g_ReportLockedAt;
extern RECT g_MainRect;
// 1 when the start found the options file too large to be one: nothing is saved to it this run
// (the user was told then).
extern int g_ConfigTooLarge;

// The service's time reference: g_ServerTimeOffset = g_LocalTime - g_ServerTime, in seconds.
extern std::time_t g_ServerTime;
extern std::time_t g_LocalTime;
extern int64_t g_ServerTimeOffset;

// The room the user is in (zero outside a room); its playing byte is the game-running flag.
extern RoomEntry g_CurRoom;

// The user's items, as the last SV_ITEM_INFO gave them.
struct ItemList {
    static constexpr int kCapacity = 30;
    int32_t count;
    ItemRecord items[kCapacity];
};
extern ItemList g_ItemList;
// The game server the master named (SV_GAMESERVER_ADDR); the login request echoes parts of it.
extern GameServerAddr g_GameServerAddr;
// The ticket of a server move (SV_MOVE_SERVER), handed back in CL_RELOGIN.
extern MoveTicket g_MoveTicket;

extern int32_t g_EventActive;
extern int32_t g_EventKind;
extern int32_t g_EventCoinOn;
extern int32_t g_ItemPromptPending;
extern int32_t g_Relogin;
extern int32_t g_LoginCode;
extern int32_t g_ChannelGroup;
extern int32_t g_ChannelNo;

// Score bases of the lobby lines and the grade notice.
extern int32_t g_PointsBaseDue;
extern int32_t g_PointsAtLobbyEntry;
extern int32_t g_PointsAtRoomEntry;
extern int32_t g_GradeNoticeStarted;

// The single-instance mutex "ZefantaMutex", held until the process ends.
extern HANDLE g_SingleInstanceMutex;

// The shared sprites, loaded by the main window's start-up.
class xSprite;
extern xSprite g_SprGameBack, g_SprChatBox, g_SprBadUserBtn, g_SprSChar, g_SprLChar, g_SprCharBack, g_SprStone,
    g_SprEtc, g_SprRotate, g_SprTime1, g_SprMent, g_SprLevel, g_SprGameWin, g_SprTGage, g_SprTitle, g_SprSakura,
    g_SprSnow, g_SprStartTitle, g_SprDieTitle, g_SprWaveStone, g_SprSamsam, g_SprPC, g_SprNickNameRollOver,
    g_SprPeakTime, g_SprEventCoin;

class CClientDlg;
class CTitleDlg;
class CLobyDlg;
class CGameDlg;
class CGameView;
class CTimeView;
// Set by the windows' constructors.
extern CClientDlg* g_pClientDlg;
extern CTitleDlg* g_pTitleDlg;
extern CLobyDlg* g_pLobyDlg;
extern CGameDlg* g_pGameDlg;
extern CGameView* g_pGameView;
extern CTimeView* g_pTimeView;

// The server address the client starts with before the launcher's replaces it, and the user id
// of the developer login form; neither is used by a normal start.
extern const char* const kDefaultServIP;
extern const char* const kDefaultUserId;

// A calendar record of the service taken as a local time, daylight saving as the system decides; a
// year before 1900 (or a record that names no time) gives 0.
std::time_t LocalTimeOf(const SYSTEMTIME& time);
// Records the service's time as received now (SV_LOGIN_INFO, SV_ITEM_INFO).
void SetServiceTimeReference(std::time_t serverTime);
// The service's present time: the local time now minus g_ServerTimeOffset.
std::time_t GetServicePresentTime();

// Puts every value above back to its start value and closes the single-instance mutex, so each
// test starts from a fresh process's state. The objects (sockets, sound table, seats, game) are the
// business of their own tests.
void ResetGlobalsForTests();
