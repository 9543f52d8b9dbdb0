// The main window run for real, modally, against a scripted server on loopback: a recording service
// host, recorded message boxes, the run folder's generated files, a scratch folder as the program's
// folder (so a fresh options file), and a driver that plays the test's steps from inside the window's
// modal loop.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/AppHost.h"
#include "core/ClientApp.h"
#include "core/ClientDlg.h"
#include "core/ClientDlgHost.h"
#include "core/Config.h"
#include "core/Globals.h"
#include "core/SockMan.h"
#include "net/PacketFramer.h"
#include "net/Packets.h"
#include "platform/Platform.h"
#include "platform/base/WaitSources.h"
#include "platform/system/Modules.h"
#include "tests/support/BoxRecorder.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/PacketTestUtil.h"
#include "tests/support/ScratchFolder.h"

namespace mainwnd {

// The screen point at the middle of a window.
inline POINT CentreOf(HWND h)
{
    RECT r{};
    GetWindowRect(h, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The active window when it is a D, else null.
template <typename D>
HWND Active()
{
    HWND a = GetActiveWindow();
    return a && dynamic_cast<D*>(CWnd::FromHandle(a)) ? a : nullptr;
}

// A user's record as a server sends it.
inline UserInfo Record(int32_t serial, const char* id, const char* nick)
{
    UserInfo u{};
    u.serial = serial;
    CopyTextTrunc(u.userId, id);
    CopyTextTrunc(u.nickname, nick);
    u.points = 900;
    return u;
}

// The service modules, recorded; each answers as the test says.
class FakeServices : public IClientDlgHost {
public:
    int LoadFigureView() override { return Call("LoadFigureView"), 1; }
    int GetCommonFolder(char* buffer, int size) override
    {
        Call("GetCommonFolder");
        std::snprintf(buffer, static_cast<size_t>(size), "%s", "/common");
        return 1;
    }
    int InitWordSieve(const char* folder) override { return Call(std::string("InitWordSieve ") + folder), wordSieve; }
    int InitPassgate(HWND, const char* a, const char* d, const char* c, int flag) override
    {
        Call(std::string("InitPassgate ") + a + " " + d + " " + c + " " + std::to_string(flag));
        return passgate;
    }
    void UninitPassgate() override { Call("UninitPassgate"); }
    int InitWebBanner(HWND, const char* code, int site) override
    {
        return Call(std::string("InitWebBanner ") + code + " " + std::to_string(site)), 0;
    }
    int ShowWebBanner(int option) override { return Call("ShowWebBanner " + std::to_string(option)), banner; }
    void FreeWebBanner() override { Call("FreeWebBanner"); }
    std::string GetMacAddress() override { return mac; }
    int ShowEventNotice(CWnd*, int mode, int force) override
    {
        Call("ShowEventNotice " + std::to_string(mode) + " " + std::to_string(force));
        if (onEventNotice) onEventNotice();
        return eventNotice;
    }
    int ShowWebNotice(CWnd*, int flag, int force) override
    {
        return Call("ShowWebNotice " + std::to_string(flag) + " " + std::to_string(force)), webNotice;
    }
    int GetItemStatus(const ItemRecord& item, std::time_t, int64_t* left) override
    {
        for (const auto& s : items)
            if (s.code == item.itemCode) {
                *left = s.secondsLeft;
                return s.status;
            }
        return 0;
    }
    std::string GetItemLabel(const ItemRecord& item) override { return "item" + std::to_string(item.itemCode); }
    int OpenItemShop(int tab) override { return Call("OpenItemShop " + std::to_string(tab)), 1; }
    void OnMyItemsChanged() override { Call("OnMyItemsChanged"); }
    void CloseItemDialog() override { Call("CloseItemDialog"); }
    int OpenItemDialogModal(int tab, int argument, int item) override
    {
        Call("OpenItemDialogModal " + std::to_string(tab) + " " + std::to_string(argument) + " " + std::to_string(item));
        if (onItemDialog) onItemDialog();
        return itemDialog;
    }
    // Masks every "darn" as the service's filter would.
    std::string ReplaceBadWords(const std::string& text, int size, char mask) override
    {
        std::string out = text;
        for (size_t at = out.find("darn"); at != std::string::npos; at = out.find("darn", at)) out.replace(at, 4, 4, mask);
        return out.substr(0, static_cast<size_t>(size - 1));
    }
    void SetWebProfileUrl(const char* url) override { Call(std::string("SetWebProfileUrl ") + url); }
    void LoadRoomBannerBitmap(UINT id) override { Call("LoadRoomBannerBitmap " + std::to_string(id)); }
    void FreeRoomBannerBrowser() override { Call("FreeRoomBannerBrowser"); }

    bool Called(const std::string& call) const
    {
        for (const auto& c : calls)
            if (c == call) return true;
        return false;
    }

    struct ItemState {
        int32_t code;
        int status;
        int64_t secondsLeft;
    };
    std::vector<std::string> calls;
    int wordSieve = 0;
    int passgate = 1;
    int banner = 2007;
    int eventNotice = IDCANCEL;
    int webNotice = IDCANCEL;
    int itemDialog = IDCANCEL;
    std::function<void()> onItemDialog;
    std::function<void()> onEventNotice;
    std::string mac = "00-1A-2B-3C-4D-5E";
    std::vector<ItemState> items;

private:
    void Call(const std::string& c) { calls.push_back(c); }
};

// The application's boxes: recorded and answered with OK, the owner handling of the real host kept;
// shown for real, to be answered by the test as a user would, while `show` is set.
class RecordingAppHost : public IClientAppHost {
public:
    void BringRunningCopyToFront(const char*) override {}
    void SetupCrashReport(const char*, const char*, int) override {}
    bool InitSockets() override { return true; }
    bool InitRichEdit() override { return true; }
    int RunMainWindow() override { return IDCANCEL; }
    HWND BeginMessageBox() override { return DefaultClientAppHost().BeginMessageBox(); }
    void EndMessageBox(HWND owner) override { DefaultClientAppHost().EndMessageBox(owner); }
    void CloseProgressBoxes() override
    {
        if (show) DefaultClientAppHost().CloseProgressBoxes();
    }
    int RunSkinnedMessageBox(const char* text, const char* caption, UINT type) override
    {
        boxes.push_back(text);
        if (onBox) onBox(boxes.back());
        return show ? DefaultClientAppHost().RunSkinnedMessageBox(text, caption, type) : IDOK;
    }
    int RunSystemMessageBox(HWND owner, const char* text, const char* caption, UINT type) override
    {
        return ::MessageBox(owner, text, caption, type);
    }
    std::vector<std::string> boxes;
    std::function<void(const std::string&)> onBox;
    bool show = false;
};

// One received client message, unscrambled.
struct ClientMessage {
    int type = 0;
    std::vector<BYTE> bytes;
    template <typename Packet>
    bool ParseInto(Packet& p)
    {
        return p.Parse(bytes.data(), static_cast<int>(bytes.size()));
    }
};

// The far end: the master and the game servers, on one loopback port.
class ScriptedServer {
public:
    int Port() const { return m_Peer.Port(); }
    // Takes new connections and whatever they sent.
    void Pump()
    {
        while (m_Peer.Accept() >= 0) m_Conns.push_back(std::make_unique<Conn>());
        for (size_t i = 0; i < m_Conns.size(); ++i) {
            Conn& c = *m_Conns[i];
            if (c.closed) continue;
            std::vector<BYTE> bytes;
            if (!m_Peer.Read(static_cast<int>(i), bytes)) c.peerClosed = true;
            c.framer.Feed(bytes.data(), static_cast<int>(bytes.size()));
            FramedMessage m;
            while (c.framer.Next(m)) {
                CPacket check;
                if (!check.Attach(m.bytes.data(), m.length())) continue;
                check.Release();
                c.received.push_back({m.type, m.bytes});
            }
        }
    }
    int Connections() const { return static_cast<int>(m_Conns.size()); }
    std::vector<ClientMessage>& Received(int conn) { return m_Conns[static_cast<size_t>(conn)]->received; }
    // The types received on a connection, in order.
    std::vector<int> Types(int conn)
    {
        std::vector<int> t;
        if (conn < Connections())
            for (const auto& m : Received(conn)) t.push_back(m.type);
        return t;
    }
    int Count(int conn, int type)
    {
        int n = 0;
        for (int t : Types(conn)) n += t == type;
        return n;
    }
    bool PeerClosed(int conn) { return conn < Connections() && m_Conns[static_cast<size_t>(conn)]->peerClosed; }
    void Send(int conn, CPacket& p)
    {
        Conn& c = *m_Conns[static_cast<size_t>(conn)];
        m_Peer.Write(conn, testutil::Wire(p, ++c.sequence));
    }
    // A message with any body, even one no packet class would build (a negative length, say).
    void SendRaw(int conn, int type, const std::vector<BYTE>& body)
    {
        Conn& c = *m_Conns[static_cast<size_t>(conn)];
        std::vector<BYTE> m = testutil::RawMessage(type, body, ++c.sequence);
        ScramblePacket(m.data(), static_cast<int>(m.size()));
        m_Peer.Write(conn, m);
    }
    void Close(int conn)
    {
        m_Conns[static_cast<size_t>(conn)]->closed = true;
        m_Peer.Close(conn);
    }
    void StopListening() { m_Peer.StopListening(); }

private:
    struct Conn {
        CPacketFramer framer;
        std::vector<ClientMessage> received;
        DWORD sequence = 0;
        bool peerClosed = false;
        bool closed = false;
    };
    LoopbackPeer m_Peer;
    std::vector<std::unique_ptr<Conn>> m_Conns;
};

// The launcher's cookies of every test.
inline constexpr const char* kAuth = "auth-cookie";
inline constexpr const char* kData = "data-cookie";
inline constexpr const char* kCp = "cp-cookie";

class MainWindowTest : public ::testing::Test {
protected:
    using Step = std::function<bool()>;  // true once done

    void SetUp() override
    {
        platform::ResetWindowsForTests();
        m_plain.emplace();
        ResetGlobalsForTests();
        m_cwd = std::filesystem::current_path();
        // The application's name is taken once from the program's path: the test program's, not the
        // scratch one that only moves the options file.
        g_App.AppName();
        platform::SetExecutablePathForTests((m_dir / "lumo").c_str());
        g_App.SetHost(&m_app);
        SetClientDlgHost(&m_services);
        SetLaunchParams();
    }
    // What the launcher hands over: this machine's scripted server, the cookies, a group.
    void SetLaunchParams()
    {
        g_ServIP = "127.0.0.1";
        g_ServPort = m_server.Port();
        g_AuthCookie = kAuth;
        g_DataCookie = kData;
        g_CpCookie = kCp;
        g_LaunchGroup = 2;
    }
    // A further visit in the same test: the state of the last one forgotten, its connections closed,
    // and the server's connections counted from the ones the new visit opens (Conn).
    void NextVisit()
    {
        g_SockMan.CloseAll();
        m_server.Pump();
        ResetGlobalsForTests();
        SetLaunchParams();
        m_firstConn = m_server.Connections();
        m_app.boxes.clear();
        m_services.calls.clear();
        PlainBoxes().clear();
    }
    // The server's connection i of this visit (0 the master, 1 the game server).
    int Conn(int i) const { return m_firstConn + i; }
    void TearDown() override
    {
        platform::SetIdleHandler(nullptr);
        g_SockMan.CloseAll();
        g_App.m_pMainWnd = nullptr;
        SetClientDlgHost(nullptr);
        g_App.SetHost(nullptr);
        platform::SetExecutablePathForTests(nullptr);
        std::filesystem::current_path(m_cwd);
        ResetGlobalsForTests();
        m_plain.reset();
        platform::ResetWindowsForTests();
    }
    std::vector<testsupport::RecordedBox>& PlainBoxes() { return m_plain->boxes; }

    // Runs the main window modally, playing the steps from its loop; the window's end code, or -2 when
    // the steps did not get through in time (the window is then ended).
    int RunWindow(std::vector<Step> steps, int realTimeLimitMs = 15000)
    {
        CClientDlg dlg;
        m_dlg = &dlg;
        g_App.m_pMainWnd = &dlg;
        size_t next = 0;
        bool timedOut = false;
        const int64_t deadline = RealMs() + realTimeLimitMs;
        platform::SetIdleHandler([&] {
            m_server.Pump();
            if (RealMs() > deadline && !timedOut) {
                timedOut = true;
                ADD_FAILURE() << "step " << next << " of " << steps.size() << " did not get through";
                dlg.m_ExitNow = 1;
                dlg.OnCancel();
                return true;
            }
            if (next >= steps.size()) return false;
            if (steps[next]()) ++next;
            // Time stands still while the test waits for the sockets.
            platform::PollWaitSources(1);
            return true;
        });
        const int result = static_cast<int>(dlg.DoModal());
        platform::SetIdleHandler(nullptr);
        m_server.Pump();
        m_stepsDone = next;
        m_stepsTotal = steps.size();
        g_App.m_pMainWnd = nullptr;
        m_dlg = nullptr;
        return timedOut ? -2 : result;
    }

    static int64_t RealMs()
    {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
    }

    // Steps.
    Step WaitFor(std::function<bool()> condition) { return condition; }
    Step Do(std::function<void()> action)
    {
        return [action] {
            action();
            return true;
        };
    }
    // Waits until connection `conn` has received `count` messages of the type.
    Step WaitReceived(int conn, int type, int count = 1)
    {
        return [this, conn, type, count] { return m_server.Connections() > conn && m_server.Count(conn, type) >= count; };
    }
    Step Send(int conn, std::function<void(ScriptedServer&, int)> build)
    {
        return [this, conn, build] {
            if (m_server.Connections() <= conn) return false;
            build(m_server, conn);
            return true;
        };
    }
    // Lets virtual time pass (timers fall due as the loop goes on).
    Step Advance(int64_t ms)
    {
        return [ms] {
            platform::AdvanceClockRaw(ms);
            return true;
        };
    }
    // Waits for the loop to have nothing left to do now (a few turns).
    Step Settle(int turns = 20)
    {
        auto left = std::make_shared<int>(turns);
        return [left] { return --*left <= 0; };
    }

    // The road from the master to the lobby: version, game server (this same port), version, login
    // information and acceptance.
    std::vector<Step> RoadToLobby(const char* channel = "자유-1")
    {
        return {
            Send(Conn(0), [](ScriptedServer& s, int c) { SendMasterVersion(s, c, PROTOCOL_VERSION); }),
            WaitReceived(Conn(0), CL_GAMESERVER_REQ),
            Send(Conn(0), [](ScriptedServer& s, int c) { SendGameServer(s, c, s.Port()); }),
            Send(Conn(1), [](ScriptedServer& s, int c) { SendVersion(s, c, PROTOCOL_VERSION); }),
            WaitReceived(Conn(1), CL_LOGIN),
            Send(Conn(1), [](ScriptedServer& s, int c) { SendLoginInfo(s, c, "http://127.0.0.1/start"); }),
            Send(Conn(1), [channel](ScriptedServer& s, int c) { SendLoginOk(s, c, "tester", channel); }),
            WaitFor([] { return g_ClientState == CS_LOBBY; }),
        };
    }

    static void SendMasterVersion(ScriptedServer& s, int conn, int version)
    {
        CMasterVersionPacket p;
        p.Build(version);
        s.Send(conn, p);
    }
    static void SendVersion(ScriptedServer& s, int conn, int version)
    {
        CVersionPacket p;
        p.Build(version);
        s.Send(conn, p);
    }
    static void SendGameServer(ScriptedServer& s, int conn, int port)
    {
        GameServerAddr a{};
        CopyTextTrunc(a.address, "127.0.0.1");
        a.port = port;
        a.echo = 0x01020304;
        a.echo2[0] = 5;
        a.echo2[1] = -6;
        a.echo2[2] = 7;
        a.echo2[3] = 8;
        CGameServerAddrPacket p;
        p.Build(a);
        s.Send(conn, p);
    }
    static LoginInfo MakeLoginInfo(const char* webStart)
    {
        LoginInfo info{};
        info.loginCode = 41;
        info.serverTime = SYSTEMTIME{2008, 3, 0, 14, 21, 30, 0, 0};
        CopyTextTrunc(info.urlTitleBanner, "http://127.0.0.1/banner");
        CopyTextTrunc(info.urlWebProfile, "https://127.0.0.1/profile?id=");
        CopyTextTrunc(info.urlWebStart, webStart);
        return info;
    }
    static void SendLoginInfo(ScriptedServer& s, int conn, const char* webStart)
    {
        CLoginInfoPacket p;
        p.Build(MakeLoginInfo(webStart));
        s.Send(conn, p);
    }
    static LoginAccepted MakeLoginOk(const char* userId, const char* channel)
    {
        LoginAccepted ok{};
        ok.info.serial = 9;
        CopyTextTrunc(ok.info.userId, userId);
        CopyTextTrunc(ok.info.nickname, "닉네임");
        ok.info.points = 1000;
        ok.info.siteCode = 3;
        CopyTextTrunc(ok.userCN, "cn&1");
        ok.channelGroup = 1;
        ok.channelNo = 1;
        CopyTextTrunc(ok.channelName, channel);
        return ok;
    }
    static void SendLoginOk(ScriptedServer& s, int conn, const char* userId, const char* channel)
    {
        CLoginOkPacket p;
        p.Build(MakeLoginOk(userId, channel));
        s.Send(conn, p);
    }

    // A channel list of two groups, 자유 and 고수, with a channel each: 자유-1 (the user's own after the
    // road) and 고수-2.
    static void SendTwoChannels(ScriptedServer& s, int conn)
    {
        std::vector<ChannelGroup> groups(2);
        groups[0].groupId = 1;
        CopyTextTrunc(groups[0].name, "자유");
        groups[1].groupId = 2;
        CopyTextTrunc(groups[1].name, "고수");
        std::vector<ChannelRecord> channels(2);
        channels[0].groupId = 1;
        channels[0].channelNo = 1;
        channels[1].groupId = 2;
        channels[1].channelNo = 2;
        for (ChannelRecord& r : channels) r.maxUsers = 100;
        CChannelListPacket p;
        p.Build(groups, channels);
        s.Send(conn, p);
    }

    // The lobby's chat log as text.
    std::string LobbyChat()
    {
        if (!m_dlg || !m_dlg->m_LobyDlg.m_ChatView.GetSafeHwnd()) return {};
        CString text;
        m_dlg->m_LobyDlg.m_ChatView.GetWindowText(text);
        return text.GetString();
    }
    std::string Caption()
    {
        CString text;
        if (m_dlg) m_dlg->GetWindowText(text);
        return text.GetString();
    }
    bool Boxed(const std::string& text) const
    {
        for (const auto& b : m_app.boxes)
            if (b == text) return true;
        return false;
    }

    ScratchFolder m_dir;
    ScriptedServer m_server;
    FakeServices m_services;
    RecordingAppHost m_app;
    // Made after the windows are reset, which forgets any box hook.
    std::optional<testsupport::BoxRecorder> m_plain;
    CClientDlg* m_dlg = nullptr;
    int m_firstConn = 0;
    size_t m_stepsDone = 0;
    size_t m_stepsTotal = 0;

private:
    std::filesystem::path m_cwd;
};

}  // namespace mainwnd
