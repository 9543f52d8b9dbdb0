/*
 * Lays out and reads back the bodies of the lobby messages: users, rooms, invitations, items,
 * notices and chat. As with the connection packets, the write lambda of a Build and the read
 * lambda of its Parse must name the same fields in the same order. Lists travel as a count
 * followed by records and are read through ReadList, which bounds the count first. Chat and
 * whisper have one layout for the request and another for the relay, so each of these classes
 * holds two Build and Parse pairs that must not be mixed.
 */
#include "net/LobbyPackets.h"

namespace {

// Reads a count and that many records into `out`; fails for a negative count or one the remaining
// body cannot hold, before anything is allocated for it.
template <class R>
void ReadList(CPacket& p, FieldReader& r, int32_t count, std::vector<R>& out, int32_t limit = INT32_MAX)
{
    // Comes before the checks, so a failure at any of them leaves the list empty instead of
    // holding older records.
    out.clear();
    // An earlier failed read means that the count cannot be relied on.
    if (!r.ok()) return;
    // The sign needs its own test: a count of -1 makes a negative product, which would pass the
    // size test and then turn into a huge size_t in the resize. The product is 64 bits wide, so a
    // large count cannot wrap round to a small size. A count of 0 passes and gives an empty list.
    if (count < 0 || count > limit || int64_t{count} * WireSize<R>() > p.Remaining()) return r.Fail();
    out.resize(static_cast<size_t>(count));
    for (R& e : out) r.Record(e);
}

}  // namespace

void CUserDetailReqPacket::Build(int32_t serial, const TextArg& nickname)
{
    // Fixed-width field: a nickname must be shorter than the 20 bytes to be copied. Build has no
    // result, so a caller that cares about longer names has to check the length beforehand.
    char nick[20];
    CopyTextIfShorter(nick, nickname);
    BuildFields(*this, CL_USER_DETAIL_REQ, [&](FieldWriter& w) { w.I32(serial), w.Chars(nick); });
}
bool CUserDetailReqPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.I32(m_Serial), r.Chars(m_Nickname); });
}

void CUserDetailPacket::Build() { BuildFields(*this, SV_USER_DETAIL, [](FieldWriter&) {}); }
bool CUserDetailPacket::Parse(BYTE* b, int n) { return ParseFields(*this, b, n, [](FieldReader&) {}); }

void CProfilePacket::Build(const UserInfo& user)
{
    BuildFields(*this, SV_PROFILE, [&](FieldWriter& w) { w.Record(user); });
}
bool CProfilePacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.Record(m_User); });
}

// The user id goes as a counted text here, while CChangeCharPacket and CJoinRoomPacket put it in a
// 16-byte field. The forms are not interchangeable between messages.
void CProfileReqPacket::Build(int32_t serial, const TextArg& userId)
{
    BuildFields(*this, CL_PROFILE_REQ, [&](FieldWriter& w) { w.I32(serial), w.Counted(userId); });
}
bool CProfileReqPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.I32(m_Serial), r.Counted(m_UserId); });
}

void CUserListPacket::Build(const std::vector<UserEntry>& users)
{
    BuildFields(*this, SV_USER_LIST, [&](FieldWriter& w) {
        // Taken from the vector itself, so the count matches the records that follow; an empty
        // vector sends just 0.
        w.I32(static_cast<int32_t>(users.size()));
        for (const auto& u : users) w.Record(u);
    });
}
bool CUserListPacket::Parse(BYTE* b, int n)
{
    // ReadList clears too, but it is not reached when the message fails its check; this line
    // covers that case.
    m_Users.clear();
    return ParseFields(*this, b, n, [&](FieldReader& r) {
        int32_t count = 0;
        r.I32(count);
        ReadList(*this, r, count, m_Users);
    });
}

void CChangeCharPacket::Build(int32_t serial, const TextArg& userId, int32_t character)
{
    // The width of this array is part of the layout: with another size, the character number after
    // it would move and Parse would read it wrongly.
    char id[16];
    CopyTextTrunc(id, userId);
    BuildFields(*this, CL_CHANGE_CHARACTER, [&](FieldWriter& w) { w.I32(serial), w.Chars(id), w.I32(character); });
}
bool CChangeCharPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.I32(m_Serial), r.Chars(m_UserId), r.I32(m_Character); });
}

void CRoomListPacket::Build(const std::vector<RoomEntry>& rooms)
{
    BuildFields(*this, SV_ROOM_LIST, [&](FieldWriter& w) {
        w.I32(static_cast<int32_t>(rooms.size()));
        for (const auto& e : rooms) w.Record(e);
    });
}
bool CRoomListPacket::Parse(BYTE* b, int n)
{
    m_Rooms.clear();
    return ParseFields(*this, b, n, [&](FieldReader& r) {
        int32_t count = 0;
        r.I32(count);
        ReadList(*this, r, count, m_Rooms);
    });
}

// The first value has no use in this class, but it must be written and read, because it holds the
// place in front of the detail record.
void CRoomDetailPacket::Build(int32_t unused, const RoomDetail& detail)
{
    BuildFields(*this, SV_ROOM_DETAIL, [&](FieldWriter& w) { w.I32(unused), w.Record(detail); });
}
bool CRoomDetailPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.I32(m_Unused), r.Record(m_Detail); });
}

void CJoinRoomPacket::Build(int32_t roomNo, int32_t serial, const TextArg& userId, const TextArg& password)
{
    // The password field is five bytes wide, the same as in CInvitePacket.
    char id[16], pwd[5];
    CopyTextTrunc(id, userId);
    CopyTextTrunc(pwd, password);
    BuildFields(*this, CL_JOIN_ROOM,
                [&](FieldWriter& w) { w.I32(roomNo), w.I32(serial), w.Chars(id), w.Chars(pwd); });
}
bool CJoinRoomPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) {
        r.I32(m_RoomNo), r.I32(m_Serial), r.Chars(m_UserId), r.Chars(m_Password);
    });
}

void CJoinRoomReplyPacket::Build(const JoinRoomReply& reply)
{
    BuildFields(*this, SV_JOIN_ROOM, [&](FieldWriter& w) { w.Record(reply); });
}
bool CJoinRoomReplyPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.Record(m_Reply); });
}

void CReportUserPacket::Build(int32_t check, int32_t roomNo, int32_t serial, const TextArg& reporterId,
                              const TextArg& targetId, const TextArg& targetNick, const TextArg& reason,
                              const TextArg& header, const TextArg& content)
{
    // The widths differ on purpose of the layout: the reporter's id has 20 bytes, the target's id
    // 16. An id of 17 bytes would therefore be copied as reporter but not as target. The reason
    // can have up to 63 bytes, while header and content are counted texts without a fixed field.
    char rid[20], tid[16], tnick[20], why[64];
    CopyTextIfShorter(rid, reporterId);
    CopyTextIfShorter(tid, targetId);
    CopyTextIfShorter(tnick, targetNick);
    CopyTextIfShorter(why, reason);
    BuildFields(*this, CL_REPORT_USER, [&](FieldWriter& w) {
        w.I32(check), w.I32(roomNo), w.I32(serial), w.Chars(rid), w.Chars(tid), w.Chars(tnick), w.Chars(why);
        w.Counted(header), w.Counted(content);
    });
}
bool CReportUserPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) {
        r.I32(m_Check), r.I32(m_RoomNo), r.I32(m_Serial), r.Chars(m_ReporterId), r.Chars(m_TargetId);
        r.Chars(m_TargetNick), r.Chars(m_Reason), r.Counted(m_Header), r.Counted(m_Content);
    });
}

void CInvitePacket::Build(int32_t targetSerial, const TextArg& targetId, int32_t roomNo, const TextArg& password,
                          const UserInfo& inviter, const TextArg& text)
{
    // The two texts are copied by different rules: the id only if it is shorter than its field,
    // the password through CopyTextTrunc, as in CJoinRoomPacket, so that both messages treat the
    // same password alike.
    char id[16], pwd[5];
    CopyTextIfShorter(id, targetId);
    CopyTextTrunc(pwd, password);
    BuildFields(*this, CL_INVITE, [&](FieldWriter& w) {
        w.I32(targetSerial), w.Chars(id), w.I32(roomNo), w.Chars(pwd), w.Record(inviter), w.Sized32(text);
    });
}
bool CInvitePacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) {
        r.I32(m_TargetSerial), r.Chars(m_TargetId), r.I32(m_RoomNo), r.Chars(m_Password), r.Record(m_Inviter);
        r.Sized32(m_Text);
    });
}

// The refusing user's own id is the third field, and Parse puts it into m_Name. Swapping the two
// ids would still build and parse, as both fields are 16 bytes wide, but would exchange the two
// users.
void CInviteRefusePacket::Build(int32_t inviterSerial, const TextArg& inviterId, const TextArg& ownId,
                                const TextArg& text)
{
    char a[16], b[16];
    CopyTextIfShorter(a, inviterId);
    CopyTextIfShorter(b, ownId);
    BuildFields(*this, CL_INVITE_REFUSE,
                [&](FieldWriter& w) { w.I32(inviterSerial), w.Chars(a), w.Chars(b), w.Sized32(text); });
}
bool CInviteRefusePacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) {
        r.I32(m_InviterSerial), r.Chars(m_InviterId), r.Chars(m_Name), r.Sized32(m_Text);
    });
}

void CKickUserPacket::Build(const TextArg& userId)
{
    char id[16];
    CopyTextIfShorter(id, userId);
    BuildFields(*this, CL_KICK_USER, [&](FieldWriter& w) { w.Chars(id); });
}
bool CKickUserPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.Chars(m_UserId); });
}

// The first value is sent as given; nothing here forces it to 0, so that is left to the caller.
void CItemNoticePacket::Build(int32_t zero, int32_t itemNo)
{
    BuildFields(*this, CL_ITEM_NOTICE, [&](FieldWriter& w) { w.I32(zero), w.I32(itemNo); });
}
bool CItemNoticePacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.I32(m_Zero), r.I32(m_ItemNo); });
}

void CItemInfoPacket::Build(const ItemInfoHead& head, const std::vector<ItemRecord>& items, const TextArg& text1,
                            const TextArg& text2)
{
    // The count is set in a copy, so whatever the caller's head held there is ignored: three items
    // send a count of 3. Build applies no upper limit, but Parse refuses a list longer than
    // ITEM_LIST_MAX.
    ItemInfoHead h = head;
    h.count = static_cast<int32_t>(items.size());
    BuildFields(*this, SV_ITEM_INFO, [&](FieldWriter& w) {
        w.Record(h);
        for (const auto& e : items) w.Record(e);
        w.Counted(text1), w.Counted(text2);
    });
}
bool CItemInfoPacket::Parse(BYTE* b, int n)
{
    m_Items.clear();
    return ParseFields(*this, b, n, [&](FieldReader& r) {
        r.Record(m_Head);
        // Needs the head read just before, as the count comes from it. When the list is refused,
        // m_Head.count still holds the received number while m_Items is empty, so loops should go
        // by the size of m_Items.
        ReadList(*this, r, m_Head.count, m_Items, ITEM_LIST_MAX);
        r.Counted(m_Text1), r.Counted(m_Text2);
    });
}

void CItemMessagePacket::Build(const ItemMessageHead& head, const TextArg& text)
{
    BuildFields(*this, SV_ITEM_MESSAGE, [&](FieldWriter& w) { w.Record(head), w.Counted(text); });
}
bool CItemMessagePacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.Record(m_Head), r.Counted(m_Text); });
}

void CNoticePacket::Build(int32_t kind, const TextArg& text)
{
    BuildFields(*this, SV_NOTICE, [&](FieldWriter& w) { w.I32(kind), w.Counted(text); });
}
bool CNoticePacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.I32(m_Kind), r.Counted(m_Text); });
}

// Makes the request, whose text is written with Sized16. Its counterpart is ParseRequest, not
// Parse: Parse reads the counted text of the relay made by BuildRelay.
void CLobbyChatPacket::Build(const TextArg& ownId, const TextArg& text)
{
    char id[16];
    CopyTextIfShorter(id, ownId);
    BuildFields(*this, CL_LOBBY_CHAT, [&](FieldWriter& w) { w.Chars(id), w.Sized16(text); });
}
bool CLobbyChatPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.Chars(m_UserId), r.Counted(m_Text); });
}
void CLobbyChatPacket::BuildRelay(const TextArg& senderId, const TextArg& text)
{
    char id[16];
    CopyTextIfShorter(id, senderId);
    BuildFields(*this, SV_LOBBY_CHAT, [&](FieldWriter& w) { w.Chars(id), w.Counted(text); });
}
// Fills the same members as Parse, so afterwards nothing in the object tells which of the two
// layouts was read.
bool CLobbyChatPacket::ParseRequest(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.Chars(m_UserId), r.Sized16(m_Text); });
}

// As in the lobby chat, the request carries a Sized16 text and is read by ParseRequest, while
// BuildRelay and Parse share the counted form. The fields before the text are the same in both.
void CWhisperPacket::Build(const TextArg& ownId, const TextArg& ownNick, int32_t targetSerial,
                           const TextArg& targetNick, const TextArg& text)
{
    char id[16], nick[20], target[20];
    CopyTextIfShorter(id, ownId);
    CopyTextIfShorter(nick, ownNick);
    CopyTextIfShorter(target, targetNick);
    BuildFields(*this, CL_WHISPER, [&](FieldWriter& w) {
        w.Chars(id), w.Chars(nick), w.I32(targetSerial), w.Chars(target), w.Sized16(text);
    });
}
bool CWhisperPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) {
        r.Chars(m_UserId), r.Chars(m_Nickname), r.I32(m_Serial), r.Chars(m_TargetNick), r.Counted(m_Text);
    });
}
// The unused number keeps the place that the target's serial has in the request. Parse still
// stores it in m_Serial, so after reading a relay that member must not be taken for the serial of
// a user.
void CWhisperPacket::BuildRelay(const TextArg& senderId, const TextArg& senderNick, int32_t unused,
                                const TextArg& addressee, const TextArg& text)
{
    char id[16], nick[20], target[20];
    CopyTextIfShorter(id, senderId);
    CopyTextIfShorter(nick, senderNick);
    CopyTextIfShorter(target, addressee);
    BuildFields(*this, SV_WHISPER, [&](FieldWriter& w) {
        w.Chars(id), w.Chars(nick), w.I32(unused), w.Chars(target), w.Counted(text);
    });
}
bool CWhisperPacket::ParseRequest(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) {
        r.Chars(m_UserId), r.Chars(m_Nickname), r.I32(m_Serial), r.Chars(m_TargetNick), r.Sized16(m_Text);
    });
}

void CEventNoticePacket::Build(int16_t kind, const TextArg& text, int32_t coinFlag)
{
    // These blocks and the zero number before them fill 4 + 16 + 20 = 40 bytes between the text
    // and the coin flag. Without them Parse would look for the flag in the wrong place.
    const BYTE zero16[16] = {};
    const BYTE zero20[20] = {};
    BuildFields(*this, SV_EVENT_NOTICE, [&](FieldWriter& w) {
        w.I16(kind), w.Sized32(text), w.I32(0), w.Raw(zero16), w.Raw(zero20), w.I32(coinFlag);
    });
}
bool CEventNoticePacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) {
        r.I16(m_Kind), r.Sized32(m_Text), r.I32(m_Unused), r.Raw(m_Unused2), r.Raw(m_RecordHead), r.I32(m_CoinFlag);
    });
}

void CEventPointUpPacket::Build(int32_t first, int32_t second, int32_t third)
{
    BuildFields(*this, SV_AUGUSTEVENTMSG_POINTUP, [&](FieldWriter& w) { w.I32(first), w.I32(second), w.I32(third); });
}
bool CEventPointUpPacket::Parse(BYTE* b, int n)
{
    // Build writes three separate numbers and this reads them back as one array, in the order
    // first, second, third. The array must keep matching those three 32-bit values.
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.Array(m_Counts); });
}
