// Packet classes of the lobby: users, rooms, profiles, invitations, chat, items, notices and events.
// Build and Parse as in ConnectPackets.h.
#pragma once

#include <string_view>
#include <vector>

#include "net/PacketRecords.h"
#include "net/PacketTypes.h"

// The item list holds at most this many records; a message with more does not fit and is refused.
constexpr int ITEM_LIST_MAX = 30;

class CUserDetailReqPacket : public CPacket {  // CL_USER_DETAIL_REQ
public:
    void Build(int32_t serial, const TextArg& nickname);  // nickname copied only when shorter than 20 bytes
    bool Parse(BYTE* bytes, int size);
    int32_t m_Serial = 0;
    char m_Nickname[20]{};
};

class CUserDetailPacket : public CPacket {  // SV_USER_DETAIL (its body is not read)
public:
    void Build();
    bool Parse(BYTE* bytes, int size);
};

class CProfilePacket : public CPacket {  // SV_PROFILE
public:
    void Build(const UserInfo& user);
    bool Parse(BYTE* bytes, int size);
    UserInfo m_User{};
};

class CProfileReqPacket : public CPacket {  // CL_PROFILE_REQ
public:
    void Build(int32_t serial, const TextArg& userId);
    bool Parse(BYTE* bytes, int size);
    int32_t m_Serial = 0;
    std::string_view m_UserId;
};

class CUserListPacket : public CPacket {  // SV_USER_LIST
public:
    void Build(const std::vector<UserEntry>& users);
    bool Parse(BYTE* bytes, int size);
    std::vector<UserEntry> m_Users;
};

// SV_USER_ADDED, SV_USER_REMOVED and SV_USER_CHANGED carry one user row.
template <int kType>
class CUserEntryPacket : public CPacket {
public:
    void Build(const UserEntry& user)
    {
        BuildFields(*this, kType, [&](FieldWriter& w) { w.Record(user); });
    }
    bool Parse(BYTE* bytes, int size)
    {
        return ParseFields(*this, bytes, size, [&](FieldReader& r) { r.Record(m_User); });
    }
    UserEntry m_User{};
};
using CUserAddedPacket = CUserEntryPacket<SV_USER_ADDED>;
using CUserRemovedPacket = CUserEntryPacket<SV_USER_REMOVED>;
using CUserChangedPacket = CUserEntryPacket<SV_USER_CHANGED>;

// Messages whose body is one i32.
template <int kType>
class CIntPacket : public CPacket {
public:
    void Build(int32_t value)
    {
        BuildFields(*this, kType, [&](FieldWriter& w) { w.I32(value); });
    }
    bool Parse(BYTE* bytes, int size)
    {
        return ParseFields(*this, bytes, size, [&](FieldReader& r) { r.I32(m_Value); });
    }
    int32_t m_Value = 0;
};
using CCharChangedPacket = CIntPacket<SV_CHARACTER_CHANGED>;  // character number of the local user
using CCreateRoomFailPacket = CIntPacket<SV_CREATE_ROOM_FAIL>;  // refusal code
using CJoinRoomFailPacket = CIntPacket<SV_JOIN_ROOM_FAIL>;      // refusal code
using CRoomInfoReqPacket = CIntPacket<CL_ROOM_INFO_REQ>;        // room number
using CNoWhisperPacket = CIntPacket<CL_NO_WHISPER>;             // 1 whispers refused, 0 accepted
using CInviteWindowPacket = CIntPacket<CL_INVITE_WINDOW>;       // 1 opened, 0 closed
using CEventCountPacket = CIntPacket<SV_EVENT_COUNT>;           // first event counter
using CEventValuePacket = CIntPacket<SV_EVENT_VALUE>;           // event coin flag

// Messages without a body.
template <int kType>
class CEmptyPacket : public CPacket {
public:
    void Build()
    {
        BuildFields(*this, kType, [](FieldWriter&) {});
    }
    bool Parse(BYTE* bytes, int size)
    {
        return ParseFields(*this, bytes, size, [](FieldReader&) {});
    }
};
using CUserListReqPacket = CEmptyPacket<CL_USER_LIST_REQ>;
using CRoomListReqPacket = CEmptyPacket<CL_ROOM_LIST_REQ>;

class CChangeCharPacket : public CPacket {  // CL_CHANGE_CHARACTER
public:
    void Build(int32_t serial, const TextArg& userId, int32_t character);  // id: at most 15 characters
    bool Parse(BYTE* bytes, int size);
    int32_t m_Serial = 0;
    char m_UserId[16]{};
    int32_t m_Character = 0;
};

// SV_ROOM_CREATED, SV_ROOM_ADDED and CL_CREATE_ROOM carry one room row.
template <int kType>
class CRoomEntryPacket : public CPacket {
public:
    void Build(const RoomEntry& room)
    {
        BuildFields(*this, kType, [&](FieldWriter& w) { w.Record(room); });
    }
    bool Parse(BYTE* bytes, int size)
    {
        return ParseFields(*this, bytes, size, [&](FieldReader& r) { r.Record(m_Room); });
    }
    RoomEntry m_Room{};
};
using CRoomCreatedPacket = CRoomEntryPacket<SV_ROOM_CREATED>;
using CRoomAddedPacket = CRoomEntryPacket<SV_ROOM_ADDED>;
using CCreateRoomPacket = CRoomEntryPacket<CL_CREATE_ROOM>;

class CRoomListPacket : public CPacket {  // SV_ROOM_LIST
public:
    void Build(const std::vector<RoomEntry>& rooms);
    bool Parse(BYTE* bytes, int size);
    std::vector<RoomEntry> m_Rooms;
};

class CRoomDetailPacket : public CPacket {  // SV_ROOM_DETAIL
public:
    void Build(int32_t unused, const RoomDetail& detail);
    bool Parse(BYTE* bytes, int size);
    int32_t m_Unused = 0;
    RoomDetail m_Detail{};
};

// SV_ROOM_REMOVED and SV_ROOM_CHANGED carry one room change.
template <int kType>
class CRoomChangePacket : public CPacket {
public:
    void Build(const RoomChange& change)
    {
        BuildFields(*this, kType, [&](FieldWriter& w) { w.Record(change); });
    }
    bool Parse(BYTE* bytes, int size)
    {
        return ParseFields(*this, bytes, size, [&](FieldReader& r) { r.Record(m_Change); });
    }
    RoomChange m_Change{};
};
using CRoomRemovedPacket = CRoomChangePacket<SV_ROOM_REMOVED>;
using CRoomChangedPacket = CRoomChangePacket<SV_ROOM_CHANGED>;

class CJoinRoomPacket : public CPacket {  // CL_JOIN_ROOM
public:
    // id: at most 15 characters; password: at most 4.
    void Build(int32_t roomNo, int32_t serial, const TextArg& userId, const TextArg& password);
    bool Parse(BYTE* bytes, int size);
    int32_t m_RoomNo = 0, m_Serial = 0;
    char m_UserId[16]{};
    char m_Password[5]{};
};

class CJoinRoomReplyPacket : public CPacket {  // SV_JOIN_ROOM
public:
    void Build(const JoinRoomReply& reply);
    bool Parse(BYTE* bytes, int size);
    JoinRoomReply m_Reply{};
};

class CReportUserPacket : public CPacket {  // CL_REPORT_USER
public:
    // Each fixed text is copied only when shorter than its field.
    void Build(int32_t check, int32_t roomNo, int32_t serial, const TextArg& reporterId, const TextArg& targetId,
               const TextArg& targetNick, const TextArg& reason, const TextArg& header, const TextArg& content);
    bool Parse(BYTE* bytes, int size);
    int32_t m_Check = 0, m_RoomNo = 0, m_Serial = 0;
    char m_ReporterId[20]{};
    char m_TargetId[16]{};
    char m_TargetNick[20]{};
    char m_Reason[64]{};
    std::string_view m_Header, m_Content;
};

class CInvitePacket : public CPacket {  // CL_INVITE and SV_INVITE
public:
    // Target id copied only when shorter than 16 bytes; password at most 4 characters.
    void Build(int32_t targetSerial, const TextArg& targetId, int32_t roomNo, const TextArg& password,
               const UserInfo& inviter, const TextArg& text);
    bool Parse(BYTE* bytes, int size);
    int32_t m_TargetSerial = 0;
    char m_TargetId[16]{};
    int32_t m_RoomNo = 0;
    char m_Password[5]{};
    UserInfo m_Inviter{};
    std::string_view m_Text;
};

class CInviteRefusePacket : public CPacket {  // CL_INVITE_REFUSE and SV_INVITE_REFUSE
public:
    // Both ids copied only when shorter than 16 bytes; the text goes as i32 n and n bytes.
    void Build(int32_t inviterSerial, const TextArg& inviterId, const TextArg& ownId, const TextArg& text);
    bool Parse(BYTE* bytes, int size);
    int32_t m_InviterSerial = 0;
    char m_InviterId[16]{};
    // The sender's own id as the client sends it; the refusing user's name as the server relays it.
    char m_Name[16]{};
    std::string_view m_Text;
};

class CKickUserPacket : public CPacket {  // CL_KICK_USER
public:
    void Build(const TextArg& userId);  // copied only when shorter than 16 bytes
    bool Parse(BYTE* bytes, int size);
    char m_UserId[16]{};
};

class CItemNoticePacket : public CPacket {  // CL_ITEM_NOTICE
public:
    void Build(int32_t zero, int32_t itemNo);
    bool Parse(BYTE* bytes, int size);
    int32_t m_Zero = 0, m_ItemNo = 0;
};

class CItemInfoPacket : public CPacket {  // SV_ITEM_INFO
public:
    // The head's count is set from the records given.
    void Build(const ItemInfoHead& head, const std::vector<ItemRecord>& items, const TextArg& text1,
               const TextArg& text2);
    bool Parse(BYTE* bytes, int size);
    ItemInfoHead m_Head{};
    std::vector<ItemRecord> m_Items;
    std::string_view m_Text1, m_Text2;
};

class CItemMessagePacket : public CPacket {  // SV_ITEM_MESSAGE
public:
    void Build(const ItemMessageHead& head, const TextArg& text);
    bool Parse(BYTE* bytes, int size);
    ItemMessageHead m_Head{};
    std::string_view m_Text;
};

class CNoticePacket : public CPacket {  // SV_NOTICE
public:
    void Build(int32_t kind, const TextArg& text);
    bool Parse(BYTE* bytes, int size);
    int32_t m_Kind = 0;  // 0 chat line, 1 warning box, 10 plain box
    std::string_view m_Text;
};

// Type 160 travels differently each way: the client sends its id and the text with a u16 length and no
// terminator; the server relays the sender's id and the text as a counted string.
class CLobbyChatPacket : public CPacket {
public:
    void Build(const TextArg& ownId, const TextArg& text);  // CL_LOBBY_CHAT; id copied only when shorter than 16
    bool Parse(BYTE* bytes, int size);                      // SV_LOBBY_CHAT
    void BuildRelay(const TextArg& senderId, const TextArg& text);  // SV_LOBBY_CHAT
    bool ParseRequest(BYTE* bytes, int size);                       // CL_LOBBY_CHAT
    char m_UserId[16]{};
    std::string_view m_Text;
};

// Type 161, the same way round as type 160.
class CWhisperPacket : public CPacket {
public:
    // CL_WHISPER; each fixed text copied only when shorter than its field.
    void Build(const TextArg& ownId, const TextArg& ownNick, int32_t targetSerial, const TextArg& targetNick,
               const TextArg& text);
    bool Parse(BYTE* bytes, int size);  // SV_WHISPER
    void BuildRelay(const TextArg& senderId, const TextArg& senderNick, int32_t unused, const TextArg& addressee,
                    const TextArg& text);  // SV_WHISPER
    bool ParseRequest(BYTE* bytes, int size);  // CL_WHISPER
    char m_UserId[16]{};
    char m_Nickname[20]{};
    int32_t m_Serial = 0;
    char m_TargetNick[20]{};
    std::string_view m_Text;
};

class CEventNoticePacket : public CPacket {  // SV_EVENT_NOTICE
public:
    void Build(int16_t kind, const TextArg& text, int32_t coinFlag);
    bool Parse(BYTE* bytes, int size);
    int16_t m_Kind = 0;
    std::string_view m_Text;
    int32_t m_Unused = 0;
    BYTE m_Unused2[16]{};
    BYTE m_RecordHead[20]{};
    int32_t m_CoinFlag = 0;
};

class CEventPointUpPacket : public CPacket {  // SV_AUGUSTEVENTMSG_POINTUP
public:
    void Build(int32_t first, int32_t second, int32_t third);
    bool Parse(BYTE* bytes, int size);
    int32_t m_Counts[3]{};
};
