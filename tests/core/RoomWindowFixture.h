// The main window in a room against the scripted game server: the records and answers that seat the
// user (as the master of a new room or as the guest of "rival"), the room's chat, the moves, the
// game's start and result, as the server sends them, and the room's chat log.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/lobby/LobbyFixture.h"

namespace mainwnd {

inline RoomEntry Room(int32_t no, const char* owner, const char* ownerNick, int16_t players)
{
    RoomEntry r{};
    r.roomNo = no;
    CopyTextTrunc(r.title, "한 판");
    CopyTextTrunc(r.ownerId, owner);
    CopyTextTrunc(r.ownerNick, ownerNick);
    r.players = players;
    r.maxPlayers = 4;
    return r;
}

template <typename Packet, typename Build>
std::function<void(ScriptedServer&, int)> Packet_(Build build)
{
    return [build](ScriptedServer& s, int c) {
        Packet p;
        build(p);
        s.Send(c, p);
    };
}

class MainWindowRoomTest : public lobbytest::LobbyTest {
protected:
    // The server's answer that seats the user: as the master of a new room, or as the guest of the
    // master "rival" (the user in server seat 1, the master in seat 0, with the seats' flags).
    Step Created(int32_t room = 7) { return Send(Conn(1), Packet_<CRoomCreatedPacket>([room](auto& p) { p.Build(Room(room, "tester", "닉네임", 1)); })); }
    Step Joined(int32_t room = 8, int8_t inGame = 0, int8_t locked = 0)
    {
        return Send(Conn(1), Packet_<CJoinRoomReplyPacket>([=](auto& p) {
            JoinRoomReply r{};
            r.detail.room = Room(room, "rival", "맞수", 2);
            r.detail.players[0] = Record(2, "rival", "맞수");
            r.detail.players[1] = Record(9, "tester", "닉네임");
            r.seats[0].inGame = 1;
            r.seats[1].inGame = inGame;
            r.seats[1].leaveLocked = locked;
            p.Build(r);
        }));
    }
    Step Chat(int32_t room, const char* id, const char* text)
    {
        return Send(Conn(1), Packet_<CRoomChatPacket>([=](auto& p) { p.Build(room, 0, id, 0, text); }));
    }
    Step Move(const char* id, int x, int y, int colour, int win = 0)
    {
        return Send(Conn(1), Packet_<CMovePacket>([=](auto& p) { p.Build(id, win, x, y, colour); }));
    }
    Step Start(int firstSeat, const char* seat0 = "rival", const char* seat1 = "tester")
    {
        return Send(Conn(1), Packet_<CGameStartPacket>([=](auto& p) {
            GameStartInfo g{};
            CopyTextTrunc(g.userId[0], seat0);
            CopyTextTrunc(g.userId[1], seat1);
            g.firstSeat = firstSeat;
            p.Build(g);
        }));
    }
    Step Result(int change, int entries = 2)
    {
        return Send(Conn(1), Packet_<CGameResultPacket>([=](auto& p) {
            GameResultEntry me{}, rival{};
            CopyTextTrunc(me.userId, "tester");
            me.points = 900 + change;
            me.wins = change > 0;
            me.losses = change < 0;
            me.change = change;
            CopyTextTrunc(rival.userId, "rival");
            rival.change = -change;
            std::vector<GameResultEntry> list{me, rival};
            list.resize(static_cast<size_t>(entries));
            p.Build(list);
        }));
    }
    std::string RoomChat()
    {
        CString text;
        m_dlg->m_GameDlg.m_ChatView.GetWindowText(text);
        return text.GetString();
    }
    std::string Hidden() { return m_dlg->m_LobyDlg.m_HiddenChat.JoinLines().GetString(); }
    void Quit()
    {
        m_dlg->m_ExitNow = 1;
        m_dlg->OnCancel();
    }
    void Run(std::vector<Step> steps)
    {
        EXPECT_EQ(RunWindow(std::move(steps)), IDCANCEL);
        EXPECT_EQ(m_stepsDone, m_stepsTotal);
    }
};

}  // namespace mainwnd
