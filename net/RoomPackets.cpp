/*
 * Writes and reads the bodies of the game room's messages. Each Build passes a message type and a
 * field-writing lambda to BuildFields, and each Parse passes ParseFields a lambda that reads the
 * same fields into the packet's members. Where fields are listed one by one, both lambdas must
 * keep the same order and widths; where a whole record is passed, its own field list serves both
 * directions.
 */
#include "net/RoomPackets.h"

void CRoomUserLeftPacket::Build(int32_t unused0, int32_t unused4, const TextArg& userId)
{
    char id[16];
    // The id is copied only when it has at most 15 characters, which leaves room for the
    // terminator in 16 bytes.
    CopyTextIfShorter(id, userId);
    BuildFields(*this, SV_ROOM_USER_LEFT, [&](FieldWriter& w) { w.I32(unused0), w.I32(unused4), w.Chars(id); });
}
bool CRoomUserLeftPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.I32(m_Unused0), r.I32(m_Unused4), r.Chars(m_UserId); });
}

void CRoomMasterPacket::Build(int32_t unused, int32_t serial, const TextArg& userId)
{
    char id[16];
    CopyTextIfShorter(id, userId);
    BuildFields(*this, SV_ROOM_MASTER, [&](FieldWriter& w) { w.I32(unused), w.I32(serial), w.Chars(id); });
}
bool CRoomMasterPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.I32(m_Unused), r.I32(m_Serial), r.Chars(m_UserId); });
}

void CRoomUserJoinedPacket::Build(int32_t unused, const UserInfo& user)
{
    // The body is 224 bytes: the leading integer and the 220-byte user record.
    BuildFields(*this, SV_ROOM_USER_JOINED, [&](FieldWriter& w) { w.I32(unused), w.Record(user); });
}
bool CRoomUserJoinedPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.I32(m_Unused), r.Record(m_User); });
}

void CLeaveRoomPacket::Build(int32_t roomNo, int32_t serial, const TextArg& userId)
{
    char id[16];
    // A longer id is cut to fit here, whereas CRoomMasterPacket copies an id only when it is
    // shorter than the field.
    CopyTextTrunc(id, userId);
    BuildFields(*this, CL_LEAVE_ROOM, [&](FieldWriter& w) { w.I32(roomNo), w.I32(serial), w.Chars(id); });
}
bool CLeaveRoomPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.I32(m_RoomNo), r.I32(m_Serial), r.Chars(m_UserId); });
}

void CGameResultPacket::Build(const std::vector<GameResultEntry>& results)
{
    BuildFields(*this, SV_GAME_RESULT, [&](FieldWriter& w) {
        // The count goes first because Parse needs it to size its vector before reading the
        // entries.
        w.I32(static_cast<int32_t>(results.size()));
        for (const auto& e : results) w.Record(e);
    });
}
bool CGameResultPacket::Parse(BYTE* b, int n)
{
    // Clearing first keeps the results of an earlier message from surviving a failed parse.
    m_Results.clear();
    return ParseFields(*this, b, n, [&](FieldReader& r) {
        int32_t count = 0;
        r.I32(count);
        if (!r.ok()) return;
        // The count comes from the message, so it is checked before it sizes the vector. An entry
        // takes 44 bytes: with 88 remaining, a count of 2 passes, while 3 needs 132 and fails. The
        // product is 64-bit because a count of 100000000 would overflow 32 bits.
        if (count < 0 || int64_t{count} * WireSize<GameResultEntry>() > Remaining()) return r.Fail();
        m_Results.resize(static_cast<size_t>(count));
        for (auto& e : m_Results) r.Record(e);
    });
}

void CExitReservePacket::Build(int32_t roomNo, int32_t serial, const TextArg& userId, int32_t flag)
{
    ExitReservation e{};
    e.roomNo = roomNo;
    e.serial = serial;
    CopyTextIfShorter(e.userId, userId);
    e.flag = flag;
    // Build uses the CL_ type only; Parse names no type, so it reads the SV_ form with the same
    // code.
    BuildFields(*this, CL_EXIT_RESERVE, [&](FieldWriter& w) { w.Record(e); });
}
bool CExitReservePacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.Record(m_Reservation); });
}

void CRoomChatPacket::Build(int32_t roomNo, int32_t serial, const TextArg& userId, uint8_t flag, const TextArg& text)
{
    // Both texts vary in length, so the flag and everything after it have no fixed offset and must
    // be read in sequence.
    BuildFields(*this, CL_ROOM_CHAT, [&](FieldWriter& w) {
        w.I32(roomNo), w.I32(serial), w.Counted(userId), w.U8(flag), w.Counted(text);
    });
}
bool CRoomChatPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) {
        // The id and text members are views that own no characters, so the bytes they refer to
        // must outlive their use.
        r.I32(m_RoomNo), r.I32(m_Serial), r.Counted(m_UserId), r.U8(m_Flag), r.Counted(m_Text);
    });
}

void CStartPacket::Build(int32_t roomNo, int32_t seat, const TextArg& userId)
{
    char id[16];
    CopyTextIfShorter(id, userId);
    BuildFields(*this, CL_START, [&](FieldWriter& w) { w.I32(roomNo), w.I32(seat), w.Chars(id); });
}
bool CStartPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.I32(m_RoomNo), r.I32(m_Seat), r.Chars(m_UserId); });
}

void CGameStartPacket::Build(const GameStartInfo& info)
{
    BuildFields(*this, SV_GAME_START, [&](FieldWriter& w) { w.Record(info); });
}
bool CGameStartPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.Record(m_Info); });
}

void CTurnPacket::Build(const TurnInfo& turn)
{
    BuildFields(*this, SV_TURN, [&](FieldWriter& w) { w.Record(turn); });
}
bool CTurnPacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.Record(m_Turn); });
}

void CMovePacket::Build(const TextArg& userId, int32_t win, int32_t x, int32_t y, int32_t colour)
{
    // Zero-initialising the record gives zero20 and zero36 their value, as no argument sets them.
    MoveRecord m{};
    CopyTextTrunc(m.userId, userId);
    m.win = win;
    m.x = x;
    m.y = y;
    m.colour = colour;
    Build(m);
}
// Sends the record as given, with no check of coordinates or colour.
void CMovePacket::Build(const MoveRecord& move)
{
    BuildFields(*this, CL_MOVE, [&](FieldWriter& w) { w.Record(move); });
}
bool CMovePacket::Parse(BYTE* b, int n)
{
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.Record(m_Move); });
}

void CForfeitPacket::Build(const TextArg& userId)
{
    char id[16];
    CopyTextTrunc(id, userId);
    const BYTE zeros[40] = {};
    // The body is 64 bytes: 4 for the zero, 40 of padding, 4 for the one, then the id at offset
    // 48.
    BuildFields(*this, CL_FORFEIT, [&](FieldWriter& w) { w.I32(0), w.Raw(zeros), w.I32(1), w.Chars(id); });
}
bool CForfeitPacket::Parse(BYTE* b, int n)
{
    // The constant fields are stored but not compared with 0 and 1, so other values do not fail
    // the parse.
    return ParseFields(*this, b, n, [&](FieldReader& r) { r.I32(m_Zero), r.Raw(m_Zeros), r.I32(m_One), r.Chars(m_UserId); });
}
