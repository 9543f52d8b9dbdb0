/*
 * Lays out and reads back the bodies of the connection, login and channel messages. Build gives
 * BuildFields the message type and a lambda that writes the fields; Parse gives ParseFields the
 * received bytes and a lambda that reads them into the members. The order of calls in the two
 * lambdas is the body layout, so a field added, moved or widened in one needs the same change in
 * the other. In the login and the channel list, values read first decide how many bytes or records
 * are read next.
 */
#include "net/ConnectPackets.h"

#include <cstdio>

void CMasterVersionPacket::Build(int32_t version)
{
    BuildFields(*this, SV_MASTER_VERSION, [&](FieldWriter& w) { w.I32(version); });
}
bool CMasterVersionPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.I32(m_Version); });
}

void CGameServerReqPacket::Build(int32_t group)
{
    BuildFields(*this, CL_GAMESERVER_REQ, [&](FieldWriter& w) { w.I32(group); });
}
bool CGameServerReqPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.I32(m_Group); });
}

void CMasterRefusePacket::Build(int32_t code, const TextArg& text)
{
    // The comma operator runs from left to right, so the code is written before the text.
    BuildFields(*this, SV_MASTER_REFUSE, [&](FieldWriter& w) { w.I32(code), w.Sized32(text); });
}
bool CMasterRefusePacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.I32(m_Code), r.Sized32(m_Text); });
}

void CGameServerAddrPacket::Build(const GameServerAddr& addr)
{
    BuildFields(*this, SV_GAMESERVER_ADDR, [&](FieldWriter& w) { w.Record(addr); });
}
bool CGameServerAddrPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.Record(m_Addr); });
}

void CVersionPacket::Build(int32_t version)
{
    BuildFields(*this, SV_VERSION, [&](FieldWriter& w) { w.I32(version); });
}
bool CVersionPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.I32(m_Version); });
}

void CLoginPacket::Build(const LoginRequest& request, const TextArg& auth, const TextArg& data, const TextArg& cp)
{
    // The lengths go into a copy: the caller's record stays as it was, and lengths it already held
    // are ignored. Cookies of 10, 0 and 3 bytes give a record saying 10, 0 and 3, followed by 13
    // bytes.
    LoginRequest req = request;
    req.authLength = static_cast<int32_t>(auth.c_view().size());
    req.dataLength = static_cast<int32_t>(data.c_view().size());
    req.cpLength = static_cast<int32_t>(cp.c_view().size());
    BuildFields(*this, CL_LOGIN, [&](FieldWriter& w) {
        w.Record(req);
        w.Bytes(auth.c_view()), w.Bytes(data.c_view()), w.Bytes(cp.c_view());
    });
}
bool CLoginPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) {
        // Has to come first: its three lengths say where one cookie ends and the next begins.
        r.Record(m_Request);
        r.Bytes(m_Request.authLength, m_AuthCookie);
        r.Bytes(m_Request.dataLength, m_DataCookie);
        r.Bytes(m_Request.cpLength, m_CpCookie);
    });
}

void CLoginInfoPacket::Build(const LoginInfo& info)
{
    BuildFields(*this, SV_LOGIN_INFO, [&](FieldWriter& w) { w.Record(info); });
}
bool CLoginInfoPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.Record(m_Info); });
}

void CLoginOkPacket::Build(const LoginAccepted& accepted)
{
    BuildFields(*this, SV_LOGIN_OK, [&](FieldWriter& w) { w.Record(accepted); });
}
bool CLoginOkPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.Record(m_Accepted); });
}

void CLoginFailPacket::Build(int32_t code, const TextArg& text)
{
    BuildFields(*this, SV_LOGIN_FAIL, [&](FieldWriter& w) { w.I32(code), w.Sized32(text); });
}
bool CLoginFailPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.I32(m_Code), r.Sized32(m_Text); });
}

void CLogoutPacket::Build(int32_t serial, const TextArg& userId)
{
    BuildFields(*this, CL_LOGOUT, [&](FieldWriter& w) { w.I32(serial), w.Counted(userId); });
}
bool CLogoutPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.I32(m_Serial), r.Counted(m_UserId); });
}

// The type alone is the message: no field is written, and Parse rests on the check made by
// ParseFields.
void CForceExitPacket::Build() { BuildFields(*this, SV_FORCE_EXIT, [](FieldWriter&) {}); }
bool CForceExitPacket::Parse(BYTE* b, int n) { return ParseFields(*this, b, n, [](FieldReader&) {}); }

void CKeepAlivePacket::Build() { BuildFields(*this, CL_KEEPALIVE, [](FieldWriter&) {}); }
bool CKeepAlivePacket::Parse(BYTE* b, int n) { return ParseFields(*this, b, n, [](FieldReader&) {}); }

void CMoveServerPacket::Build(const TextArg& address, int32_t port, const MoveTicket& ticket)
{
    // Has the same 20 elements as m_Address. The two sizes must change together, or Parse would
    // look for the port and the ticket in the wrong place.
    char addr[20];
    CopyTextTrunc(addr, address);
    BuildFields(*this, SV_MOVE_SERVER, [&](FieldWriter& w) { w.Chars(addr), w.I32(port), w.Record(ticket); });
}
bool CMoveServerPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.Chars(m_Address), r.I32(m_Port), r.Record(m_Ticket); });
}

void CReloginPacket::Build(const MoveTicket& ticket)
{
    BuildFields(*this, CL_RELOGIN, [&](FieldWriter& w) { w.Record(ticket); });
}
bool CReloginPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.Record(m_Ticket); });
}

void CEnterChannelPacket::Build(int32_t group, int32_t channel)
{
    BuildFields(*this, CL_ENTER_CHANNEL, [&](FieldWriter& w) { w.I32(group), w.I32(channel); });
}
bool CEnterChannelPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.I32(m_Group), r.I32(m_Channel); });
}

void CEnterChannelResultPacket::Build(const EnterChannelResult& result)
{
    BuildFields(*this, SV_ENTER_CHANNEL, [&](FieldWriter& w) { w.Record(result); });
}
bool CEnterChannelResultPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.Record(m_Result); });
}

void CChannelListReqPacket::Build() { BuildFields(*this, CL_CHANNEL_LIST_REQ, [](FieldWriter&) {}); }
bool CChannelListReqPacket::Parse(BYTE* b, int n) { return ParseFields(*this, b, n, [](FieldReader&) {}); }

// Both counts stand before the records, so the reader can test the whole size at once. Two groups
// and five channels go out as 2, 5, two group records, five channel records.
void CChannelListPacket::Build(const std::vector<ChannelGroup>& groups, const std::vector<ChannelRecord>& channels)
{
    BuildFields(*this, SV_CHANNEL_LIST, [&](FieldWriter& w) {
        w.I32(static_cast<int32_t>(groups.size())), w.I32(static_cast<int32_t>(channels.size()));
        for (const auto& g : groups) w.Record(g);
        for (const auto& c : channels) w.Record(c);
    });
}
bool CChannelListPacket::Parse(BYTE* b, int n)
{
    // Emptied before the message is checked, so a refused one does not leave the lists of an
    // earlier message behind.
    m_Groups.clear();
    m_Channels.clear();
    return ParseFields(*this, b, n, [&](FieldReader& r) {
        int32_t g = 0, c = 0;
        r.I32(g), r.I32(c);
        if (!r.ok()) return;
        // Worked out in 64 bits: 2,000,000,000 records of just 4 bytes would make 8,000,000,000,
        // more than 32 bits hold.
        const int64_t need = int64_t{g} * WireSize<ChannelGroup>() + int64_t{c} * WireSize<ChannelRecord>();
        // The signs are tested apart from the size, since a negative group count could offset a
        // large channel count in the sum. The test stands before the resizes, so a false count
        // allocates nothing.
        if (g < 0 || c < 0 || need > Remaining()) return r.Fail();
        m_Groups.resize(static_cast<size_t>(g));
        m_Channels.resize(static_cast<size_t>(c));
        for (auto& e : m_Groups) r.Record(e);
        for (auto& e : m_Channels) r.Record(e);
    });
}
// Looks in m_Groups, which Parse fills. A group named "Main" and channel number 3 give "Main-3"; a
// matching group with an empty name gives "-3", not an empty text.
std::string CChannelListPacket::DisplayName(const ChannelRecord& channel) const
{
    for (const ChannelGroup& g : m_Groups) {
        if (g.groupId != channel.groupId) continue;
        std::string_view name = FieldText(g.name);
        // Large enough for the longest case: the dash, the eleven characters of -2147483648 and
        // the terminator make 13.
        char number[16];
        std::snprintf(number, sizeof number, "-%d", channel.channelNo);
        return std::string(name) + number;
    }
    return {};
}

void CFindUserPacket::Build(const TextArg& nickname)
{
    // The longest nickname copied has 19 bytes. The caller is not told of a longer one: Build
    // returns nothing and still makes the request.
    char nick[20];
    CopyTextIfShorter(nick, nickname);
    BuildFields(*this, CL_FIND_USER, [&](FieldWriter& w) { w.Chars(nick); });
}
bool CFindUserPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.Chars(m_Nickname); });
}

void CFindUserResultPacket::Build(const FindUserResult& result)
{
    BuildFields(*this, SV_FIND_USER, [&](FieldWriter& w) { w.Record(result); });
}
bool CFindUserResultPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.Record(m_Result); });
}
