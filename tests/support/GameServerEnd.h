// The game server's end of g_GameSock for tests of the screens and dialogs: a loopback connection the
// client's socket manager opens, and the requests the client sent, read back unscrambled in order.
#pragma once

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "core/Globals.h"
#include "core/SockMan.h"
#include "net/PacketFramer.h"
#include "net/Packets.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/SocketLoop.h"

namespace testsupport {

// One request as the server's end received it, unscrambled.
struct Request {
    int type = 0;
    std::vector<BYTE> bytes;
    // Types 160 and 161 read a request with ParseRequest, the others with Parse.
    template <typename Packet>
    bool Parse(Packet& p)
    {
        if constexpr (std::is_same_v<Packet, CLobbyChatPacket> || std::is_same_v<Packet, CWhisperPacket>)
            return p.ParseRequest(bytes.data(), static_cast<int>(bytes.size()));
        else
            return p.Parse(bytes.data(), static_cast<int>(bytes.size()));
    }
    int BodySize() const { return static_cast<int>(bytes.size()) - 16; }
};

class GameServerEnd {
public:
    // Points g_SockMan at `owner` and opens g_GameSock to this end; false when it could not connect.
    bool Connect(HWND owner)
    {
        g_SockMan.SetOwner(owner);
        g_GameSock = g_SockMan.Connect("127.0.0.1", static_cast<UINT>(m_Peer.Port()));
        if (g_GameSock < 0) return false;
        return sockettest::Pump([&] {
            if (m_Conn < 0) m_Conn = m_Peer.Accept();
            CDataSock* s = g_SockMan.GetSocket(g_GameSock);
            return m_Conn >= 0 && s && s->m_Established;
        });
    }
    void Close()
    {
        g_SockMan.CloseAll();
        g_GameSock = -1;
    }

    // Everything the client sent since the last call: a keep-alive is sent after it and waited for.
    std::vector<Request> Sent()
    {
        CKeepAlivePacket mark;
        mark.Build();
        SendOnGameSock(mark);
        std::vector<Request> out;
        bool marked = false;
        EXPECT_TRUE(sockettest::Pump([&] {
            std::vector<BYTE> bytes;
            m_Peer.Read(m_Conn, bytes);
            m_Framer.Feed(bytes.data(), static_cast<int>(bytes.size()));
            FramedMessage m;
            while (!marked && m_Framer.Next(m)) {
                CPacket check;
                EXPECT_TRUE(check.Attach(m.bytes.data(), m.length()));
                check.Release();
                if (m.type == CL_KEEPALIVE) marked = true;
                else out.push_back({m.type, m.bytes});
            }
            return marked;
        }));
        return out;
    }
    // Only the requests of one type, in order.
    std::vector<Request> Sent(int type)
    {
        std::vector<Request> out;
        for (Request& r : Sent())
            if (r.type == type) out.push_back(r);
        return out;
    }

private:
    LoopbackPeer m_Peer;
    int m_Conn = -1;
    CPacketFramer m_Framer;
};

}  // namespace testsupport

using testsupport::GameServerEnd;
using testsupport::Request;
