// The relay between players outside a game: the lobby's chat and whispers, invitations and their
// refusals, profiles and abuse reports, and what the lobbies are told of each other's comings and goings.
// A request that names a user, a room or an invitation the relay does not know (or no longer knows) is
// dropped with a line in the log.
#include <algorithm>
#include <cstring>
#include <string>

#include "net/Packets.h"
#include "tools/testserver/Relay.h"

namespace {

constexpr size_t kTextMax = 255;

std::string Plain(std::string_view text) { return std::string(text.substr(0, std::min(text.find('\0'), kTextMax))); }

}  // namespace

// ---- What the lobbies are told

void CRelay::SendUserList(CTestServer& s, TestConnection& c)
{
    std::vector<UserEntry> users;
    for (const auto& [conn, other] : m_Users) users.push_back(road::EntryOf(other.who, other.room ? 3 : 1, other.room));
    CUserListPacket p;
    p.Build(users);
    s.Send(c, p);
}

void CRelay::TellUser(CTestServer& s, const User& u, bool arrived)
{
    const UserEntry entry = road::EntryOf(u.who, u.room ? 3 : 1, u.room);
    CUserAddedPacket added;
    CUserChangedPacket changed;
    if (arrived) added.Build(entry);
    else changed.Build(entry);
    for (auto& [conn, other] : m_Users)
        if (conn != u.conn && other.listed) SendTo(s, conn, arrived ? static_cast<CPacket&>(added) : changed);
}

void CRelay::TellUserGone(CTestServer& s, const User& u)
{
    if (!u.listed) return;
    CUserRemovedPacket p;
    p.Build(road::EntryOf(u.who, 1, 0));
    for (auto& [conn, other] : m_Users)
        if (conn != u.conn && other.listed) SendTo(s, conn, p);
}

// Rooms are told to the users in the lobby; a user in a room asks for the lists again when it is back.
void CRelay::TellRoom(CTestServer& s, const Room& room, int type)
{
    const RoomEntry entry = EntryOf(room);
    CRoomAddedPacket added;
    added.Build(entry);
    const RoomChange change = road::ChangeOf(entry);
    CRoomChangedPacket changed;
    changed.Build(change);
    CRoomRemovedPacket removed;
    removed.Build(change);
    CPacket& p = type == SV_ROOM_ADDED ? static_cast<CPacket&>(added) : type == SV_ROOM_CHANGED ? static_cast<CPacket&>(changed) : removed;
    for (auto& [conn, other] : m_Users)
        if (other.listed && !other.room) SendTo(s, conn, p);
}

// ---- Chat and whispers

void CRelay::OnLobbyChat(CTestServer& s, User& u, BYTE* bytes, int size)
{
    CLobbyChatPacket p;
    if (!p.ParseRequest(bytes, size) || u.room) return;
    const std::string text = Plain(p.m_Text);
    CLobbyChatPacket relay;
    relay.BuildRelay(u.who.id, text);
    for (auto& [conn, other] : m_Users)
        if (other.listed && !other.room) SendTo(s, conn, relay);
    s.Log(u.who.id + " lobby-chat " + text);
}

void CRelay::OnWhisper(CTestServer& s, User& u, BYTE* bytes, int size)
{
    CWhisperPacket p;
    if (!p.ParseRequest(bytes, size)) return;
    const std::string nick(FieldText(p.m_TargetNick));
    const std::string text = Plain(p.m_Text);
    User* target = UserByNick(nick);
    if (!target) {
        s.Log(u.who.id + " whisper to " + nick + " dropped: no such user");
        return;
    }
    if (target->noWhisper) {
        CNoticePacket refusal;
        refusal.Build(0, "[" + nick + "]님은 귓말을 거부하고 있습니다.");
        SendTo(s, u.conn, refusal);
        s.Log(u.who.id + " whisper to " + target->who.id + " refused");
        return;
    }
    CWhisperPacket relay;
    relay.BuildRelay(u.who.id, u.who.nick, 0, target->who.nick, text);
    SendTo(s, target->conn, relay);
    s.Log(u.who.id + " whisper to " + target->who.id + " delivered " + text);
}

void CRelay::OnNoWhisper(CTestServer& s, User& u, BYTE* bytes, int size)
{
    CNoWhisperPacket p;
    if (!p.Parse(bytes, size)) return;
    u.noWhisper = p.m_Value != 0;
    s.Log(u.who.id + " no-whisper " + std::to_string(p.m_Value));
}

// ---- Invitations

// The invitation window opened in a room: its lists are filled again from the channel's users.
void CRelay::OnInviteWindow(CTestServer& s, User& u, BYTE* bytes, int size)
{
    CInviteWindowPacket p;
    if (!p.Parse(bytes, size)) return;
    s.Log(u.who.id + " invite-window " + std::to_string(p.m_Value));
    if (p.m_Value != 1 || !u.room) return;
    for (TestConnection* c : s.Connections())
        if (c->id == u.conn) SendUserList(s, *c);
}

void CRelay::OnInvite(CTestServer& s, User& u, BYTE* bytes, int size)
{
    CInvitePacket p;
    if (!p.Parse(bytes, size)) return;
    const std::string id(FieldText(p.m_TargetId));
    const Room* room = RoomOf(u);
    User* target = UserById(id);
    const char* dropped = !room                                       ? "not seated"
                          : room->no != p.m_RoomNo                    ? "not the inviter's room"
                          : !target || target->who.serial != p.m_TargetSerial ? "unknown user"
                          : target->room                              ? "the user is in a room"
                                                                      : nullptr;
    if (dropped) {
        s.Log(u.who.id + " invite of " + id + " to room " + std::to_string(p.m_RoomNo) + " dropped: " + dropped);
        return;
    }
    const std::string text = Plain(p.m_Text);
    CInvitePacket invite;
    invite.Build(target->who.serial, target->who.id, room->no, "", road::InfoOf(u.who), text);
    SendTo(s, target->conn, invite);
    m_Invited.emplace(target->conn, u.conn);
    s.Log(u.who.id + " invited " + target->who.id + " to room " + std::to_string(room->no) + " text=" + text);
}

// The invitee's refusal goes to the inviter with the refusing user's nickname.
void CRelay::OnInviteRefuse(CTestServer& s, User& u, BYTE* bytes, int size)
{
    CInviteRefusePacket p;
    if (!p.Parse(bytes, size)) return;
    const std::string id(FieldText(p.m_InviterId));
    User* inviter = UserById(id);
    auto pending = m_Invited.end();
    for (auto it = m_Invited.lower_bound(u.conn); inviter && it != m_Invited.upper_bound(u.conn); ++it)
        if (it->second == inviter->conn) pending = it;
    if (!inviter || inviter->who.serial != p.m_InviterSerial || pending == m_Invited.end()) {
        s.Log(u.who.id + " refusal to " + id + " dropped: no such invitation");
        return;
    }
    m_Invited.erase(pending);
    const std::string text = Plain(p.m_Text);
    CInviteRefusePacket refusal;
    refusal.Build(inviter->who.serial, inviter->who.id, u.who.nick, text);
    SendTo(s, inviter->conn, refusal);
    s.Log(u.who.id + " refused the invitation of " + inviter->who.id + " text=" + text);
}

// ---- Profiles and reports

void CRelay::OnProfile(CTestServer& s, User& u, BYTE* bytes, int size)
{
    CProfileReqPacket p;
    if (!p.Parse(bytes, size)) return;
    const std::string id = Plain(p.m_UserId);
    User* target = UserById(id);
    if (!target || target->who.serial != p.m_Serial) {
        s.Log(u.who.id + " profile of " + id + " dropped: unknown user");
        return;
    }
    CProfilePacket profile;
    profile.Build(road::InfoOf(target->who));
    SendTo(s, u.conn, profile);
    s.Log(u.who.id + " profile of " + id);
}

// A report is only written down: its target and reason, then its header and each line of its content.
void CRelay::OnReport(CTestServer& s, User& u, BYTE* bytes, int size)
{
    CReportUserPacket p;
    if (!p.Parse(bytes, size)) return;
    s.Log(u.who.id + " report target=" + std::string(FieldText(p.m_TargetId)) + " nick=" +
          std::string(FieldText(p.m_TargetNick)) + " reason=" + std::string(FieldText(p.m_Reason)) +
          " check=" + std::to_string(p.m_Check) + " room=" + std::to_string(p.m_RoomNo));
    s.Log(u.who.id + " report header=" + Plain(p.m_Header));
    const std::string content(p.m_Content.substr(0, p.m_Content.find('\0')));
    size_t from = 0;
    while (from < content.size()) {
        const size_t end = content.find('\n', from);
        s.Log(u.who.id + " report-line " + content.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) break;
        from = end + 1;
    }
}
