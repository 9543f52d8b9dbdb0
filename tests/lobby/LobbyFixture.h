// The lobby as the main window shows it, against a scripted game server on loopback: the road to the
// lobby, the lists the server sends, and a user's clicks and keys on the 800 x 600 screen (the main
// window's client corner is the screen's). Requests are read from what the server received.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lobby/ListText.h"
#include "tests/core/MainWindowFixture.h"

namespace lobbytest {

using mainwnd::ClientMessage;
using mainwnd::ScriptedServer;

inline RoomEntry Room(int32_t number, int8_t level = 0, int8_t locked = 0, int16_t players = 1, int8_t playing = 0)
{
    RoomEntry r{};
    r.roomNo = number;
    CopyTextTrunc(r.title, "방 " + std::to_string(number));
    r.ownerSerial = 100 + number;
    CopyTextTrunc(r.ownerId, "owner" + std::to_string(number));
    CopyTextTrunc(r.ownerNick, "방장" + std::to_string(number));
    r.players = players;
    r.maxPlayers = 2;
    r.level = level;
    r.locked = locked;
    r.playing = playing;
    return r;
}

inline UserEntry User(int32_t serial, const std::string& nick, int16_t place = 1, int32_t room = 0)
{
    UserEntry u{};
    u.serial = serial;
    CopyTextTrunc(u.userId, "id" + std::to_string(serial));
    CopyTextTrunc(u.nickname, nick);
    u.place = place;
    u.roomNo = room;
    return u;
}

// A display that gives the full screen whenever it is asked.
class FullScreenDisplay : public platform::Presenter {
public:
    bool Present() override { return false; }
    bool SetFullScreen(bool on) override { return full = on, true; }
    bool IsFullScreen() const override { return full; }
    bool full = false;
};

// The channel screen's list as a server sends it: the group 1, "자유", with its channels 1 to n.
inline std::vector<ChannelGroup> FreeGroup()
{
    std::vector<ChannelGroup> groups(1);
    groups[0].groupId = 1;
    CopyTextTrunc(groups[0].name, "자유");
    return groups;
}
inline std::vector<ChannelRecord> FreeChannels(int n, int16_t maxUsers = 0)
{
    std::vector<ChannelRecord> channels(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        channels[static_cast<size_t>(i)].groupId = 1;
        channels[static_cast<size_t>(i)].channelNo = static_cast<int16_t>(i + 1);
        channels[static_cast<size_t>(i)].maxUsers = maxUsers;
    }
    return channels;
}

// Screen points of the lobby.
inline POINT RoomRow(int row) { return POINT{200, 92 + 36 + 27 * row + 13}; }
inline POINT UserRow(int row) { return POINT{561 + 60, 122 + 35 + 27 * row + 13}; }

class LobbyTest : public mainwnd::MainWindowTest {
protected:
    using Step = mainwnd::MainWindowTest::Step;

    CLobyDlg& Lobby() { return m_dlg->m_LobyDlg; }

    Step SendRooms(std::vector<RoomEntry> rooms)
    {
        return Send(Conn(1), [rooms](ScriptedServer& s, int c) {
            CRoomListPacket p;
            p.Build(rooms);
            s.Send(c, p);
        });
    }
    Step SendUsers(std::vector<UserEntry> users)
    {
        return Send(Conn(1), [users](ScriptedServer& s, int c) {
            CUserListPacket p;
            p.Build(users);
            s.Send(c, p);
        });
    }
    template <typename Packet, typename... Args>
    Step SendPacket(Args... args)
    {
        return Send(Conn(1), [args...](ScriptedServer& s, int c) {
            Packet p;
            p.Build(args...);
            s.Send(c, p);
        });
    }
    // The road to the lobby, then its lists (the own user first in the user list).
    std::vector<Step> RoadWithLists(std::vector<RoomEntry> rooms, std::vector<UserEntry> users = {})
    {
        std::vector<Step> steps = RoadToLobby();
        steps.push_back(WaitReceived(Conn(1), CL_USER_LIST_REQ));
        UserEntry own = User(9, "닉네임");
        CopyTextTrunc(own.userId, "tester");
        users.insert(users.begin(), own);
        steps.push_back(SendRooms(rooms));
        steps.push_back(SendUsers(users));
        const size_t roomCount = rooms.size(), userCount = users.size();
        steps.push_back(WaitFor([this, roomCount, userCount] {
            return Lobby().m_RoomList.GetRoomCount() == static_cast<int>(roomCount) &&
                   Lobby().m_UserList.GetUserCount() == static_cast<int>(userCount);
        }));
        // A virtual second between the road and the test's clicks: no click pairs with another.
        steps.push_back(Advance(1000));
        return steps;
    }

    // A click, and a second later (so the next click is not a double click).
    std::vector<Step> ClickAt(POINT p, int button = 0)
    {
        return {Do([p, button] { platform::input::Click(p.x, p.y, button); }), Settle(5), Advance(1000)};
    }
    Step DoubleClickAt(POINT p)
    {
        return Do([p] {
            platform::input::Click(p.x, p.y);
            platform::input::Click(p.x, p.y);
        });
    }
    static void Append(std::vector<Step>& to, std::vector<Step> more)
    {
        for (Step& s : more) to.push_back(std::move(s));
    }
    void Finish(std::vector<Step>& steps)
    {
        steps.push_back(Do([this] {
            m_dlg->m_ExitNow = 1;
            m_dlg->OnCancel();
        }));
    }
    void Run(std::vector<Step> steps)
    {
        Finish(steps);
        RunWindow(std::move(steps));
        EXPECT_EQ(m_stepsDone, m_stepsTotal);
    }

    // The requests of one type the game server received, parsed (types 160 and 161 as requests).
    template <typename Packet>
    std::vector<Packet*> Requests(int type)
    {
        m_parsed.clear();
        std::vector<Packet*> out;
        for (ClientMessage& m : m_server.Received(Conn(1))) {
            if (m.type != type) continue;
            auto p = std::make_unique<Packet>();
            bool ok;
            if constexpr (requires { p->ParseRequest(m.bytes.data(), 0); })
                ok = p->ParseRequest(m.bytes.data(), static_cast<int>(m.bytes.size()));
            else
                ok = p->Parse(m.bytes.data(), static_cast<int>(m.bytes.size()));
            EXPECT_TRUE(ok) << "type " << type;
            out.push_back(p.get());
            m_parsed.push_back(std::shared_ptr<void>(std::move(p)));
        }
        return out;
    }
    int Count(int type) { return m_server.Count(Conn(1), type); }

    // The focused window's control id (the edit a dialog opened with), 0 when none.
    static int FocusId()
    {
        HWND f = GetFocus();
        return f ? GetDlgCtrlID(f) : 0;
    }
    static std::string FocusText()
    {
        char text[512] = {};
        if (HWND f = GetFocus()) GetWindowText(f, text, sizeof text);
        return text;
    }
    // The dialog that holds the focus.
    static HWND FocusDialog()
    {
        HWND f = GetFocus();
        return f ? GetParent(f) : nullptr;
    }

    // Where a test wrote its snapshot.
    std::string snapshot_;

private:
    std::vector<std::shared_ptr<void>> m_parsed;
};

}  // namespace lobbytest
