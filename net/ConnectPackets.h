// Packet classes of the connection, login and channel messages. Build makes the message (the client
// builds its requests with it, the test server its answers); Parse binds and reads a received one and
// is true only when the message passed its check and every field lay inside its body. Texts read by
// Parse are views into the received bytes, valid while those bytes are.
#pragma once

#include <string_view>
#include <vector>

#include "net/PacketRecords.h"
#include "net/PacketTypes.h"

class CMasterVersionPacket : public CPacket {  // SV_MASTER_VERSION
public:
    void Build(int32_t version);
    bool Parse(BYTE* bytes, int size);
    int32_t m_Version = 0;
};

class CGameServerReqPacket : public CPacket {  // CL_GAMESERVER_REQ
public:
    void Build(int32_t group);
    bool Parse(BYTE* bytes, int size);
    int32_t m_Group = 0;
};

class CMasterRefusePacket : public CPacket {  // SV_MASTER_REFUSE
public:
    void Build(int32_t code, const TextArg& text);
    bool Parse(BYTE* bytes, int size);
    int32_t m_Code = 0;
    std::string_view m_Text;
};

class CGameServerAddrPacket : public CPacket {  // SV_GAMESERVER_ADDR
public:
    void Build(const GameServerAddr& addr);
    bool Parse(BYTE* bytes, int size);
    GameServerAddr m_Addr{};
};

class CVersionPacket : public CPacket {  // SV_VERSION
public:
    void Build(int32_t version);
    bool Parse(BYTE* bytes, int size);
    int32_t m_Version = 0;
};

class CLoginPacket : public CPacket {  // CL_LOGIN
public:
    CLoginPacket() = default;
    // A login built here carried the cookies: its bytes are wiped when it goes.
    ~CLoginPacket() { Wipe(); }
    // The three cookie lengths in the request are taken from the texts given, so the message always
    // says exactly how many cookie bytes follow.
    void Build(const LoginRequest& request, const TextArg& authCookie, const TextArg& dataCookie,
               const TextArg& cpCookie);
    bool Parse(BYTE* bytes, int size);
    LoginRequest m_Request{};
    std::string_view m_AuthCookie, m_DataCookie, m_CpCookie;
};

class CLoginInfoPacket : public CPacket {  // SV_LOGIN_INFO
public:
    void Build(const LoginInfo& info);
    bool Parse(BYTE* bytes, int size);
    LoginInfo m_Info{};
};

class CLoginOkPacket : public CPacket {  // SV_LOGIN_OK
public:
    void Build(const LoginAccepted& accepted);
    bool Parse(BYTE* bytes, int size);
    LoginAccepted m_Accepted{};
};

class CLoginFailPacket : public CPacket {  // SV_LOGIN_FAIL
public:
    void Build(int32_t code, const TextArg& text);
    bool Parse(BYTE* bytes, int size);
    int32_t m_Code = 0;
    std::string_view m_Text;
};

class CLogoutPacket : public CPacket {  // CL_LOGOUT
public:
    void Build(int32_t serial, const TextArg& userId);
    bool Parse(BYTE* bytes, int size);
    int32_t m_Serial = 0;
    std::string_view m_UserId;
};

class CForceExitPacket : public CPacket {  // SV_FORCE_EXIT
public:
    void Build();
    bool Parse(BYTE* bytes, int size);
};

class CKeepAlivePacket : public CPacket {  // CL_KEEPALIVE
public:
    void Build();
    bool Parse(BYTE* bytes, int size);
};

class CMoveServerPacket : public CPacket {  // SV_MOVE_SERVER
public:
    void Build(const TextArg& address, int32_t port, const MoveTicket& ticket);
    bool Parse(BYTE* bytes, int size);
    char m_Address[20]{};
    int32_t m_Port = 0;
    MoveTicket m_Ticket{};
};

class CReloginPacket : public CPacket {  // CL_RELOGIN
public:
    void Build(const MoveTicket& ticket);
    bool Parse(BYTE* bytes, int size);
    MoveTicket m_Ticket{};
};

class CEnterChannelPacket : public CPacket {  // CL_ENTER_CHANNEL
public:
    void Build(int32_t group, int32_t channel);
    bool Parse(BYTE* bytes, int size);
    int32_t m_Group = 0, m_Channel = 0;
};

class CEnterChannelResultPacket : public CPacket {  // SV_ENTER_CHANNEL
public:
    void Build(const EnterChannelResult& result);
    bool Parse(BYTE* bytes, int size);
    EnterChannelResult m_Result{};
};

class CChannelListReqPacket : public CPacket {  // CL_CHANNEL_LIST_REQ
public:
    void Build();
    bool Parse(BYTE* bytes, int size);
};

class CChannelListPacket : public CPacket {  // SV_CHANNEL_LIST
public:
    void Build(const std::vector<ChannelGroup>& groups, const std::vector<ChannelRecord>& channels);
    bool Parse(BYTE* bytes, int size);
    // "%s-%d" of the first group with the channel's group id and its number; empty when none matches.
    std::string DisplayName(const ChannelRecord& channel) const;
    std::vector<ChannelGroup> m_Groups;
    std::vector<ChannelRecord> m_Channels;
};

class CFindUserPacket : public CPacket {  // CL_FIND_USER
public:
    void Build(const TextArg& nickname);  // copied only when shorter than 20 bytes
    bool Parse(BYTE* bytes, int size);
    char m_Nickname[20]{};
};

class CFindUserResultPacket : public CPacket {  // SV_FIND_USER
public:
    void Build(const FindUserResult& result);
    bool Parse(BYTE* bytes, int size);
    FindUserResult m_Result{};
};
