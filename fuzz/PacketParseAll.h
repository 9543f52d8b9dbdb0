// Runs every packet class that reads messages of a type over a copy of one received message, and reads
// the texts it found, so that the sanitizer sees any byte a parse would take from outside the message.
#pragma once

#include <string_view>
#include <vector>

#include "net/Packets.h"

namespace fuzzing {

// Being volatile, it makes every addition a real memory access, so the compiler cannot drop the
// reads in Touch as unused work.
inline volatile unsigned g_sink = 0;

// Reads a text to its last byte. A parse may only record where a text lies, so a wrong pointer or
// length could go unnoticed until something reads through it.
inline void Touch(std::string_view s)
{
    // The cast keeps bytes from 0x80 up positive: 0xFF adds 255. The sum may wrap, which is
    // harmless for an unsigned value; nothing uses the total.
    for (char c : s) g_sink = g_sink + static_cast<unsigned char>(c);
}

// Runs one parse function of P on a fresh object, and calls `use` only when it returns true, since
// after a refusal the fields may be half filled. Callers name P explicitly and pass the parse
// function as a member pointer, so one class can be tried with more than one of its parsers.
template <class P, class Use>
void Try(const BYTE* bytes, int n, bool (P::*parse)(BYTE*, int), Use use)
{
    // The copy is a heap block of exactly n bytes, so with n of 20 a read at offset 20 falls
    // outside it, even when the caller's buffer goes on. It also takes any writes a parse makes,
    // as the parameter is not const, and lives until `use` returns, so views into it stay valid. n
    // must not be negative; when it is 0, data() may be null, so a parser has to test the length
    // before it reads.
    std::vector<BYTE> copy(bytes, bytes + n);
    P p;
    if ((p.*parse)(copy.data(), n)) use(p);
}

// The short form, for packets whose texts, if they have any, are not read here: the empty lambda
// leaves the parse itself as the whole test.
template <class P>
void Try(const BYTE* bytes, int n)
{
    Try<P>(bytes, n, &P::Parse, [](P&) {});
}

// The caller's `type` alone picks the parser; the header inside the bytes is not consulted here,
// so the caller has to pass the two in agreement. Refused messages are dropped silently, because a
// refusal is a valid outcome for malformed input. A new packet class needs its own case, or its
// messages go untested without any warning.
inline void ParseAll(int type, const BYTE* b, int n)
{
    switch (type) {
    case SV_VERSION: Try<CVersionPacket>(b, n); break;
    case CL_LOGIN:
        // All three cookies are read, so a wrong length in any one of them shows, not just in the
        // first.
        Try<CLoginPacket>(b, n, &CLoginPacket::Parse, [](CLoginPacket& p) {
            Touch(p.m_AuthCookie), Touch(p.m_DataCookie), Touch(p.m_CpCookie);
        });
        break;
    case SV_LOGIN_INFO: Try<CLoginInfoPacket>(b, n); break;
    case SV_LOGIN_OK: Try<CLoginOkPacket>(b, n); break;
    case SV_LOGIN_FAIL: Try<CLoginFailPacket>(b, n, &CLoginFailPacket::Parse, [](auto& p) { Touch(p.m_Text); }); break;
    case CL_LOGOUT: Try<CLogoutPacket>(b, n, &CLogoutPacket::Parse, [](auto& p) { Touch(p.m_UserId); }); break;
    case SV_FORCE_EXIT: Try<CForceExitPacket>(b, n); break;
    case CL_KEEPALIVE: Try<CKeepAlivePacket>(b, n); break;
    case SV_MOVE_SERVER: Try<CMoveServerPacket>(b, n); break;
    case CL_RELOGIN: Try<CReloginPacket>(b, n); break;
    case CL_ENTER_CHANNEL: Try<CEnterChannelPacket>(b, n); break;
    case SV_ENTER_CHANNEL: Try<CEnterChannelResultPacket>(b, n); break;
    case CL_FIND_USER: Try<CFindUserPacket>(b, n); break;
    case SV_FIND_USER: Try<CFindUserResultPacket>(b, n); break;
    case CL_USER_DETAIL_REQ: Try<CUserDetailReqPacket>(b, n); break;
    case SV_USER_DETAIL: Try<CUserDetailPacket>(b, n); break;
    case SV_PROFILE: Try<CProfilePacket>(b, n); break;
    case SV_USER_LIST: Try<CUserListPacket>(b, n); break;
    case SV_USER_ADDED: Try<CUserAddedPacket>(b, n); break;
    case SV_USER_REMOVED: Try<CUserRemovedPacket>(b, n); break;
    case SV_USER_CHANGED: Try<CUserChangedPacket>(b, n); break;
    case SV_CHARACTER_CHANGED: Try<CCharChangedPacket>(b, n); break;
    case SV_CREATE_ROOM_FAIL: Try<CCreateRoomFailPacket>(b, n); break;
    case SV_ROOM_CREATED: Try<CRoomCreatedPacket>(b, n); break;
    case SV_ROOM_LIST: Try<CRoomListPacket>(b, n); break;
    case SV_ROOM_DETAIL: Try<CRoomDetailPacket>(b, n); break;
    case SV_ROOM_ADDED: Try<CRoomAddedPacket>(b, n); break;
    case SV_ROOM_REMOVED: Try<CRoomRemovedPacket>(b, n); break;
    case SV_ROOM_CHANGED: Try<CRoomChangedPacket>(b, n); break;
    case SV_ROOM_USER_LEFT: Try<CRoomUserLeftPacket>(b, n); break;
    case SV_LEAVE_ROOM_OK: Try<CLeaveRoomOkPacket>(b, n); break;
    case SV_ROOM_MASTER: Try<CRoomMasterPacket>(b, n); break;
    case SV_ROOM_EXPEL: Try<CRoomExpelPacket>(b, n); break;
    case CL_REPORT_USER:
        Try<CReportUserPacket>(b, n, &CReportUserPacket::Parse, [](auto& p) { Touch(p.m_Header), Touch(p.m_Content); });
        break;
    case CL_CHANNEL_LIST_REQ: Try<CChannelListReqPacket>(b, n); break;
    case SV_CHANNEL_LIST:
        // DisplayName is called for every parsed entry, which tests the name lookup as well as the
        // parse. An empty list runs no iteration.
        Try<CChannelListPacket>(b, n, &CChannelListPacket::Parse, [](auto& p) {
            for (const auto& c : p.m_Channels) Touch(p.DisplayName(c));
        });
        break;
    case CL_USER_LIST_REQ: Try<CUserListReqPacket>(b, n); break;
    case CL_ROOM_INFO_REQ: Try<CRoomInfoReqPacket>(b, n); break;
    case CL_ROOM_LIST_REQ: Try<CRoomListReqPacket>(b, n); break;
    case CL_PROFILE_REQ: Try<CProfileReqPacket>(b, n, &CProfileReqPacket::Parse, [](auto& p) { Touch(p.m_UserId); }); break;
    case CL_CHANGE_CHARACTER: Try<CChangeCharPacket>(b, n); break;
    case CL_CREATE_ROOM: Try<CCreateRoomPacket>(b, n); break;
    case CL_JOIN_ROOM: Try<CJoinRoomPacket>(b, n); break;
    case SV_JOIN_ROOM: Try<CJoinRoomReplyPacket>(b, n); break;
    case SV_JOIN_ROOM_FAIL: Try<CJoinRoomFailPacket>(b, n); break;
    case SV_ROOM_USER_JOINED: Try<CRoomUserJoinedPacket>(b, n); break;
    case CL_INVITE_WINDOW: Try<CInviteWindowPacket>(b, n); break;
    case CL_LEAVE_ROOM: Try<CLeaveRoomPacket>(b, n); break;
    case SV_INVITE: Try<CInvitePacket>(b, n, &CInvitePacket::Parse, [](auto& p) { Touch(p.m_Text); }); break;
    case SV_INVITE_REFUSE: Try<CInviteRefusePacket>(b, n, &CInviteRefusePacket::Parse, [](auto& p) { Touch(p.m_Text); }); break;
    case CL_NO_WHISPER: Try<CNoWhisperPacket>(b, n); break;
    case CL_KICK_USER: Try<CKickUserPacket>(b, n); break;
    case CL_ITEM_NOTICE: Try<CItemNoticePacket>(b, n); break;
    case SV_ITEM_INFO:
        // The two texts are read separately, so a bad boundary between them shows from either
        // side.
        Try<CItemInfoPacket>(b, n, &CItemInfoPacket::Parse, [](auto& p) { Touch(p.m_Text1), Touch(p.m_Text2); });
        break;
    case SV_ITEM_MESSAGE: Try<CItemMessagePacket>(b, n, &CItemMessagePacket::Parse, [](auto& p) { Touch(p.m_Text); }); break;
    case SV_NOTICE: Try<CNoticePacket>(b, n, &CNoticePacket::Parse, [](auto& p) { Touch(p.m_Text); }); break;
    case SV_LOBBY_CHAT:
        // This type number is read by two parsers, Parse and ParseRequest, so the same bytes go
        // through both. Each Try makes its own copy and object, so neither a refusal nor a write
        // by the first affects the second.
        Try<CLobbyChatPacket>(b, n, &CLobbyChatPacket::Parse, [](auto& p) { Touch(p.m_Text); });
        Try<CLobbyChatPacket>(b, n, &CLobbyChatPacket::ParseRequest, [](auto& p) { Touch(p.m_Text); });
        break;
    case SV_WHISPER:
        // As with lobby chat, both parsers see the untouched message, whichever of them accepts
        // it.
        Try<CWhisperPacket>(b, n, &CWhisperPacket::Parse, [](auto& p) { Touch(p.m_Text); });
        Try<CWhisperPacket>(b, n, &CWhisperPacket::ParseRequest, [](auto& p) { Touch(p.m_Text); });
        break;
    case SV_GAME_RESULT: Try<CGameResultPacket>(b, n); break;
    case SV_EVENT_NOTICE: Try<CEventNoticePacket>(b, n, &CEventNoticePacket::Parse, [](auto& p) { Touch(p.m_Text); }); break;
    case SV_EVENT_COUNT: Try<CEventCountPacket>(b, n); break;
    case SV_AUGUSTEVENTMSG_POINTUP: Try<CEventPointUpPacket>(b, n); break;
    case SV_EVENT_VALUE: Try<CEventValuePacket>(b, n); break;
    case SV_EXIT_RESERVE: Try<CExitReservePacket>(b, n); break;
    case SV_ROOM_CHAT:
        // The user id is read along with the text, as both are taken from the message.
        Try<CRoomChatPacket>(b, n, &CRoomChatPacket::Parse, [](auto& p) { Touch(p.m_UserId), Touch(p.m_Text); });
        break;
    case SV_READY: Try<CReadyPacket>(b, n); break;
    case CL_START: Try<CStartPacket>(b, n); break;
    case SV_GAME_START: Try<CGameStartPacket>(b, n); break;
    case SV_TURN: Try<CTurnPacket>(b, n); break;
    case CL_TIMEOUT: Try<CTimeoutPacket>(b, n); break;
    case SV_MOVE: Try<CMovePacket>(b, n); break;
    case CL_FORFEIT: Try<CForfeitPacket>(b, n); break;
    case SV_MASTER_VERSION: Try<CMasterVersionPacket>(b, n); break;
    case CL_GAMESERVER_REQ: Try<CGameServerReqPacket>(b, n); break;
    case SV_MASTER_REFUSE: Try<CMasterRefusePacket>(b, n, &CMasterRefusePacket::Parse, [](auto& p) { Touch(p.m_Text); }); break;
    case SV_GAMESERVER_ADDR: Try<CGameServerAddrPacket>(b, n); break;
    // A type without a case does nothing and is no error, so a caller may pass any number.
    default: break;
    }
}

}  // namespace fuzzing
