#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iterator>

#include "core/ClientApp.h"
#include "core/Globals.h"
#include "core/MsgServiceControl.h"
#include "core/RequestWait.h"
#include "core/SockMan.h"
#include "game/Field.h"
#include "game/Game.h"
#include "lobby/NoChat.h"
#include "lobby/WebProfileDlg.h"
#include "lobby/WhisperDlg.h"
#include "media/Display.h"
#include "media/Font.h"
#include "media/Sound.h"
#include "media/SoundDevice.h"
#include "net/Packet.h"
#include "platform/base/Clock.h"

// Every object with a destructor registers it right after its construction, and the registrations
// run in the reverse order at exit. This program is linked with --wrap=__cxa_atexit, so each
// registration passes here first and its object is written down, from the first static constructor
// on (the record is zero before any constructor runs).
namespace {
constexpr int kMaxRegistrations = 8192;
const void* g_Registered[kMaxRegistrations];
std::atomic<int> g_RegisteredCount{0};
}  // namespace

extern "C" int __real___cxa_atexit(void (*destructor)(void*), void* object, void* dso);
extern "C" int __wrap___cxa_atexit(void (*destructor)(void*), void* object, void* dso);
extern "C" int __wrap___cxa_atexit(void (*destructor)(void*), void* object, void* dso)
{
    const int n = g_RegisteredCount.fetch_add(1);
    if (n < kMaxRegistrations) g_Registered[n] = object;
    return __real___cxa_atexit(destructor, object, dso);
}

namespace {

// The process-wide objects are built in their fixed order, so they are destroyed in its reverse (the
// CD audio's state has no destructor to register, and is in place before anything runs).
TEST(Globals, TheProcessObjectsAreBuiltInTheirOrder)
{
    const struct {
        const char* name;
        const void* object;
    } order[] = {
        {"g_App", &g_App},
        {"g_MsgServiceControl", &g_MsgServiceControl},
        {"g_SockMan", &g_SockMan},
        {"g_Sound", &g_Sound},
        {"g_Display", &g_Display},
        {"g_Font", &g_Font},
        {"g_NoChat", &g_NoChat},
        {"g_WebProfileDlg", &g_WebProfileDlg},
        {"g_UrlSpare1", &g_UrlSpare1},
        {"g_UserCN", &g_UserCN},
        {"g_SprGameBack", &g_SprGameBack},
        {"g_SprEventCoin", &g_SprEventCoin},
        {"g_ServIP", &g_ServIP},
        {"g_UrlTitleBanner", &g_UrlTitleBanner},
        {"g_Field", &g_Field},
        {"g_Game", &g_Game},
        {"g_WhisperDlg", &g_WhisperDlg},
        {"g_LastReportTarget", &g_LastReportTarget},
        {"g_WebProfileUrl", &g_WebProfileUrl},
        {"g_SoundDevice", &g_SoundDevice},
        {"g_MsgBuffer", &g_MsgBuffer},
        {"g_RequestWait", &g_RequestWait},
    };
    const int count = std::min(g_RegisteredCount.load(), kMaxRegistrations);
    const void* const* first = g_Registered;
    const void* const* last = g_Registered + count;
    long previous = -1;
    const char* previousName = "the start";
    for (const auto& o : order) {
        const void* const* at = std::find(first, last, o.object);
        ASSERT_NE(at, last) << o.name << " registered no destructor";
        const long index = static_cast<long>(at - first);
        EXPECT_GT(index, previous) << o.name << " is built before " << previousName;
        previous = index;
        previousName = o.name;
    }
}

TEST(Globals, StartValuesAndTheirReset)
{
    ResetGlobalsForTests();
    EXPECT_EQ(g_ClientState, CS_MASTER);
    EXPECT_EQ(g_RequestPending, 0);
    EXPECT_EQ(g_MasterSock, -1);
    EXPECT_EQ(g_GameSock, -1);
    EXPECT_EQ(g_ServPort, 21100);
    EXPECT_EQ(g_LaunchGroup, 1);
    EXPECT_EQ(g_PointsBaseDue, 1);
    EXPECT_EQ(g_ServIP, kDefaultServIP);
    EXPECT_TRUE(g_AuthCookie.empty());
    EXPECT_EQ(g_ReportCount, 0);
    EXPECT_EQ(g_ReportLocked, 0);

    g_ClientState = CS_ROOM;
    g_RequestPending = 1;
    g_GameSock = 3;
    g_AuthCookie = "x";
    g_UrlItemShop = "http://127.0.0.1/shop";
    g_ServerTimeOffset = 99;
    g_MainRect = {1, 2, 3, 4};
    g_CurRoom.roomNo = 12;
    g_CurRoom.playing = 1;
    g_ItemList.count = 3;
    g_ItemList.items[2].itemCode = 501;
    g_GameServerAddr.port = 21200;
    g_MoveTicket.data[20] = 9;
    g_ReportCount = 2;
    g_ReportLocked = 1;
    ResetGlobalsForTests();
    EXPECT_EQ(g_ClientState, CS_MASTER);
    EXPECT_EQ(g_RequestPending, 0);
    EXPECT_EQ(g_GameSock, -1);
    EXPECT_TRUE(g_AuthCookie.empty());
    EXPECT_TRUE(g_UrlItemShop.empty());
    EXPECT_EQ(g_ServerTimeOffset, 0);
    EXPECT_EQ(g_MainRect.right, 0);
    EXPECT_EQ(g_CurRoom.roomNo, 0);
    EXPECT_EQ(g_CurRoom.playing, 0);
    EXPECT_EQ(g_ItemList.count, 0);
    EXPECT_EQ(g_ItemList.items[2].itemCode, 0);
    EXPECT_EQ(g_GameServerAddr.port, 0);
    EXPECT_EQ(g_MoveTicket.NewSerial(), 0);
    EXPECT_EQ(g_ReportCount, 0);
    EXPECT_EQ(g_ReportLocked, 0);
}

TEST(Globals, ServicePresentTimeFollowsTheOffset)
{
    ResetGlobalsForTests();
    const std::time_t local = platform::WallTime();
    SetServiceTimeReference(local - 3 * 3600);  // the local clock is three hours ahead
    EXPECT_EQ(g_ServerTimeOffset, 3 * 3600);
    EXPECT_EQ(g_LocalTime, local);
    EXPECT_EQ(GetServicePresentTime(), local - 3 * 3600);
    platform::AdvanceClockRaw(10000);
    EXPECT_EQ(GetServicePresentTime(), local - 3 * 3600 + 10);
    ResetGlobalsForTests();
}

}  // namespace
