#include <gtest/gtest.h>

#include "core/Globals.h"
#include "platform/base/Clock.h"

namespace {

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
