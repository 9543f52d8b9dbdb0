// Field-level rules of the builders and readers: fixed-width texts, cookies, offsets of the records.
#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace std::string_literals;

#include "net/Packets.h"
#include "tests/support/PacketSamples.h"
#include "tests/support/PacketTestUtil.h"

using testutil::Bytes;
using testutil::Hex;
using testutil::RawMessage;

namespace {

// Pins down the exact bytes the packet classes write and what their parsers accept. The builder
// tests fill a packet, take the bytes behind its 16-byte header and compare fixed offsets with
// literal values; some also parse the message back. The reader tests go the other way: they lay
// out a body by hand, wrap it with RawMessage and look at the result of Parse and the fields it
// filled. Expected offsets are plain numbers, so a change to a record's layout has to be repeated
// here.
std::vector<BYTE> Body(const CPacket& p)
{
    auto b = Bytes(p);
    return std::vector<BYTE>(b.begin() + 16, b.end());
}

// Keeps zero bytes, so a comparison covers the terminator and padding as well as the text. Nothing
// checks the range: off + n must lie within v, which is why tests assert the body size first.
std::string Str(const std::vector<BYTE>& v, size_t off, size_t n) { return std::string(v.begin() + off, v.begin() + off + n); }

// The cast to unsigned keeps the bit pattern of a negative number, so Le32(-1) gives FF FF FF FF.
// That lets the reader tests put negative counts and lengths into a body.
std::vector<BYTE> Le32(int32_t v)
{
    BYTE b[4];
    wire::Put32(b, static_cast<uint32_t>(v));
    return {b, b + 4};
}

}  // namespace

TEST(Builders, LoginCarriesCookiesByTheirLengths)
{
    LoginRequest r{};
    CopyTextTrunc(r.serverAddr, "127.0.0.1");
    r.port = 7000 + 20000;
    r.echo = 0x11223344;
    r.echo2[0] = 1, r.echo2[1] = 2, r.echo2[2] = 3, r.echo2[3] = 4;
    CopyTextPrefix(r.machineId, "0123456789ABCDEF0123456789ABCDEF-tail");  // 37 characters
    r.authLength = 999;  // whatever the caller put there, the texts decide
    CLoginPacket p;
    p.Build(r, "AUTH", "", "CP");
    auto b = Body(p);
    // 136 bytes of fixed fields, then the three cookies of 4, 0 and 2 bytes: 142 in all.
    ASSERT_EQ(b.size(), 136u + 4 + 0 + 2);
    EXPECT_EQ(Hex(b.data(), 32), std::string(64, '0'));
    // The s suffix makes a string that keeps the embedded zero, so the tenth character compared is
    // the terminator. From a plain literal the string would end after nine.
    EXPECT_EQ(Str(b, 32, 10), "127.0.0.1\0"s.substr(0, 10));
    EXPECT_EQ(wire::Get32(b.data() + 72), 27000u);
    // The three lengths at 76, 80 and 84 come from the cookie texts: 4, 0 and 2, not the 999 set
    // in the request.
    EXPECT_EQ(wire::Get32(b.data() + 76), 4u);
    EXPECT_EQ(wire::Get32(b.data() + 80), 0u) << "an empty DataCookie has length 0";
    EXPECT_EQ(wire::Get32(b.data() + 84), 2u);
    EXPECT_EQ(wire::Get32(b.data() + 92), 0x11223344u);
    // Four 16-bit values, low byte first, so 1 is sent as 01 00.
    EXPECT_EQ(Hex(b.data() + 96, 8), "0100020003000400");
    EXPECT_EQ(Str(b, 104, 32), "0123456789ABCDEF0123456789ABCDEF") << "32 characters, no terminator";
    // The cookies follow one another with no separator or terminator, so only the lengths tell a
    // reader that AUTH fills 136 to 139 and CP starts at 140.
    EXPECT_EQ(Str(b, 136, 6), "AUTHCP") << "no DataCookie bytes between the other two";

    auto bytes = Bytes(p);
    CLoginPacket q;
    ASSERT_TRUE(q.Parse(bytes.data(), static_cast<int>(bytes.size())));
    EXPECT_EQ(q.m_AuthCookie, "AUTH");
    EXPECT_EQ(q.m_DataCookie, "");
    EXPECT_EQ(q.m_CpCookie, "CP");
}

// The message storage a login was built in holds no cookie once the login has gone, however long
// the cookie (it may outgrow the storage's first size).
TEST(Builders, ALoginLeavesNoCookieInTheMessageStorage)
{
    // The body is built and searched once for a short cookie and twice for long ones, so storage
    // that had to grow is covered too.
    for (const size_t length : {size_t{16}, size_t{3000}, size_t{20000}}) {
        SCOPED_TRACE(length);
        // The marker is 13 characters, and lower-case letters pad it to the wanted length. For 16
        // the three added are n, u and b, since 13 * 7 % 26 is 13, the index of n. The padding
        // can't form the marker a second time.
        std::string cookie = "login-S3CRET-";
        while (cookie.size() < length) cookie += static_cast<char>('a' + cookie.size() * 7 % 26);
        {
            // The inner block ends the packet's life before the storage is searched; while it
            // lives, its cookies may rightly be there.
            CLoginPacket p;
            p.Build(LoginRequest{}, cookie, "data-S3CRET-91bc", "CP");
            // Shows that the message really held the whole cookie. Without this, a build that
            // dropped the text would pass the search below for the wrong reason.
            ASSERT_GT(p.GetSize(), static_cast<int>(length));
        }
        for (const MsgSlot& slot : g_MsgBuffer.m_Slots) {
            if (!slot.data) continue;
            // Looks through the slot's whole capacity instead of the length of its last message,
            // so remains behind a shorter message are found too.
            const std::string_view held(reinterpret_cast<const char*>(slot.data), static_cast<size_t>(slot.capacity));
            EXPECT_EQ(held.find("S3CRET"), std::string_view::npos);
        }
    }
}

TEST(Builders, LoginWithCookieLengthsPastTheBodyDoesNotParse)
{
    // The real cookies are 4, 1 and 2 bytes, 7 together. A middle length of 7 would fit if checked
    // alone, but 4 + 7 + 2 is 13, so the lengths must be judged together. The largest value would
    // overflow a 32-bit sum.
    for (int32_t bad : {-1, 7, 0x7FFFFFFF}) {
        CLoginPacket p;
        p.Build(LoginRequest{}, "AUTH", "D", "CP");
        auto b = Bytes(p);
        // Message offset 96: the 16-byte header, then offset 80 in the body, where the
        // DataCookie's length stands.
        wire::Put32(b.data() + 16 + 80, static_cast<uint32_t>(bad));
        CLoginPacket q;
        EXPECT_FALSE(q.Parse(b.data(), static_cast<int>(b.size()))) << bad;
    }
}

TEST(Builders, FixedTextFields)
{
    // Sixteen characters fill a 16-byte field and leave no room for a terminator. The packets
    // below treat such a text differently: one shortens it, another sends an empty field.
    const char* id16 = "ABCDEFGHIJKLMNOP";
    {
        CLeaveRoomPacket p;
        p.Build(5, 1000, id16);
        auto b = Body(p);
        ASSERT_EQ(b.size(), 24u);
        EXPECT_EQ(Str(b, 8, 16), std::string("ABCDEFGHIJKLMNO") + '\0') << "15 characters kept, terminated";
        // A null text gives a field of zeros. The same packet is built twice, so this also shows
        // that nothing of the earlier id stays in the field.
        p.Build(5, 1000, nullptr);
        EXPECT_EQ(Hex(Body(p).data() + 8, 16), std::string(32, '0'));
    }
    {
        CInviteRefusePacket p;
        p.Build(7, id16, "me", "");
        auto b = Body(p);
        // 4 bytes of serial, two fields of 16 and a 4-byte text length make 40.
        ASSERT_EQ(b.size(), 40u) << "an empty text ends right after n = 0";
        EXPECT_EQ(Hex(b.data() + 4, 16), std::string(32, '0')) << "a 16-character id is sent as 16 zero bytes";
        EXPECT_EQ(Str(b, 20, 3), std::string("me") + '\0');
        EXPECT_EQ(wire::Get32(b.data() + 36), 0u);
        // Now the second name is the one that is too long, so both fields are shown to follow the
        // same rule of sending zeros.
        p.Build(7, "inviter", id16, "busy");
        b = Body(p);
        EXPECT_EQ(Hex(b.data() + 20, 16), std::string(32, '0'));
        EXPECT_EQ(wire::Get32(b.data() + 36), 4u);
        EXPECT_EQ(Str(b, 40, 4), "busy");
    }
    {
        CJoinRoomPacket p;
        p.Build(1, 2, "id", "123456");
        auto b = Body(p);
        // 4 + 4 + 16 + 5 bytes: the password field holds four characters and a terminator, so
        // 123456 goes out as 1234.
        ASSERT_EQ(b.size(), 29u);
        EXPECT_EQ(Str(b, 24, 5), std::string("1234") + '\0');
    }
    {
        // A cut never splits a double-byte character: 14 ASCII bytes and one 2-byte syllable.
        CMovePacket p;
        // The text is 16 bytes and 15 may be kept. Cutting there would leave the first half of the
        // syllable, so both its bytes are dropped and the field ends in two zeros.
        p.Build("abcdefghijklmn\xB0\xA1", 0, 1, 1, 1);
        auto b = Body(p);
        EXPECT_EQ(Str(b, 0, 16), std::string("abcdefghijklmn") + '\0' + '\0');
        // With 13 ASCII bytes the syllable ends at byte 15, which just fits in front of the
        // terminator, so it is kept.
        p.Build("abcdefghijklm\xB0\xA1", 0, 1, 1, 1);
        EXPECT_EQ(Str(Body(p), 0, 16), std::string("abcdefghijklm\xB0\xA1") + '\0');
    }
}

TEST(Builders, UserInfoOffsets)
{
    // The numbers and texts expected below are those samples::User(0) sets, so a change to that
    // sample has to be carried over here.
    UserInfo u = samples::User(0);
    CProfilePacket p;
    p.Build(u);
    auto b = Body(p);
    ASSERT_EQ(b.size(), 220u);
    EXPECT_EQ(wire::Get32(b.data() + 0), 1000u);
    EXPECT_EQ(Str(b, 4, 6), std::string("alice") + '\0');
    EXPECT_EQ(Str(b, 20, 5), std::string("\xB0\xA1\xB3\xAA") + '\0');
    EXPECT_EQ(b[40], 0);
    EXPECT_EQ(b[41], 2);
    EXPECT_EQ(wire::Get16(b.data() + 42), 2026u);
    EXPECT_EQ(wire::Get16(b.data() + 56), 500u);
    EXPECT_EQ(b[58], 19);
    EXPECT_EQ(wire::Get32(b.data() + 60), 7u);
    EXPECT_EQ(wire::Get32(b.data() + 76), 14u);
    EXPECT_EQ(wire::Get32(b.data() + 80), 1500u);
    // Get32 returns an unsigned value, so the cast is needed to compare with a negative number.
    EXPECT_EQ(static_cast<int32_t>(wire::Get32(b.data() + 84)), -3);
    // Offsets 88 and 139 are the two ends of a run of 52 bytes; the text field starts right behind
    // it at 140.
    EXPECT_EQ(b[88], 0);
    EXPECT_EQ(b[139], 51);
    EXPECT_EQ(Str(b, 140, 11), "hello there");
    EXPECT_EQ(wire::Get32(b.data() + 204), 1u);
    EXPECT_EQ(wire::Get32(b.data() + 212), 3u);
}

TEST(Builders, RecordOffsets)
{
    RoomEntry r = samples::Room(0);
    CRoomAddedPacket p;
    p.Build(r);
    auto b = Body(p);
    ASSERT_EQ(b.size(), 92u);
    EXPECT_EQ(Str(b, 4, 6), "a room");
    EXPECT_EQ(Str(b, 40, 5), "alice");
    EXPECT_EQ(Str(b, 56, 4), "ally");
    EXPECT_EQ(wire::Get16(b.data() + 78), 2u);
    EXPECT_EQ(Hex(b.data() + 80, 4), "02010000");
    EXPECT_EQ(Str(b, 84, 5), std::string("1234") + '\0');
    EXPECT_EQ(b[89], 1);

    JoinRoomReply j{};
    j.seats[1].inGame = 1;
    j.seats[1].leaveLocked = 1;
    CJoinRoomReplyPacket jp;
    jp.Build(j);
    auto jb = Body(jp);
    ASSERT_EQ(jb.size(), 540u);
    // Two seats of 4 bytes close the body. Only seat 1 was set, so its two flags show up at 536
    // and 537, and seat 0 stays zero.
    EXPECT_EQ(Hex(jb.data() + 532, 8), "0000000001010000");

    GameStartInfo g{};
    g.seats[1].leaveLocked = 1;
    g.value[1] = 9;
    g.firstSeat = 1;
    CGameStartPacket gp;
    gp.Build(g);
    auto gb = Body(gp);
    ASSERT_EQ(gb.size(), 52u);
    // Seat 1 starts at 36 and leaveLocked is its second byte, hence 37. The two values follow at
    // 40 and 44, and firstSeat closes the 52 bytes.
    EXPECT_EQ(gb[37], 1);
    EXPECT_EQ(wire::Get32(gb.data() + 44), 9u);
    EXPECT_EQ(wire::Get32(gb.data() + 48), 1u);

    CRoomChatPacket rc;
    rc.Build(5, 1000, "al", 0, "hi");
    // Both counts in this message include the terminator: "al" is sent as count 3 and the bytes 61
    // 6C 00. Compare the lobby chat below.
    EXPECT_EQ(Hex(Body(rc)), "05000000" "E8030000" "0300" "616C00" "00" "0300" "686900");

    CLobbyChatPacket lc;
    lc.Build("al", "hey");
    // The id is padded to 16 bytes, and the count of 3 covers just the letters of "hey", with no
    // zero behind them.
    EXPECT_EQ(Hex(Body(lc)), "616C" + std::string(28, '0') + "0300" "686579");
}

TEST(Builders, ChannelDisplayNames)
{
    ChannelGroup g{};
    g.groupId = 3;
    CopyTextTrunc(g.name, "pro");
    ChannelRecord a{}, b{};
    a.groupId = 3, a.channelNo = 12;
    b.groupId = 4, b.channelNo = 1;
    CChannelListPacket p;
    // Two channels but one group: the first finds its group 3 and takes its name, while the second
    // asks for group 4, which isn't in the list.
    p.Build({g}, {a, b});
    auto bytes = Bytes(p);
    CChannelListPacket q;
    ASSERT_TRUE(q.Parse(bytes.data(), static_cast<int>(bytes.size())));
    ASSERT_EQ(q.m_Channels.size(), 2u);
    EXPECT_EQ(q.DisplayName(q.m_Channels[0]), "pro-12");
    EXPECT_EQ(q.DisplayName(q.m_Channels[1]), "") << "no group of that id";
}

// Counts and lengths from the wire decide nothing until they are known to fit.
TEST(Readers, CountsAndLengthsMustFit)
{
    struct Case {
        const char* what;
        int type;
        std::vector<BYTE> body;
        // Left empty for a body that has to be refused; the loop then picks the parser by the
        // type.
        std::function<bool(BYTE*, int)> parse;
    };
    auto users = [](BYTE* b, int n) { CUserListPacket p; return p.Parse(b, n); };
    auto rooms = [](BYTE* b, int n) { CRoomListPacket p; return p.Parse(b, n); };
    auto results = [](BYTE* b, int n) { CGameResultPacket p; return p.Parse(b, n); };
    auto channels = [](BYTE* b, int n) { CChannelListPacket p; return p.Parse(b, n); };
    auto refuse = [](BYTE* b, int n) { CMasterRefusePacket p; return p.Parse(b, n); };
    auto items = [](BYTE* b, int n) { CItemInfoPacket p; return p.Parse(b, n); };
    // Lays out a 36-byte head with the count at offset 8, 52 bytes for each item, and two texts
    // that hold nothing but a terminator. The body has its full length for 31 items too (36 + 1612
    // + 6 = 1654), so that refusal comes from the list's limit of thirty, not from missing bytes.
    auto itemBody = [](int32_t count) {
        std::vector<BYTE> body(36, 0);
        wire::Put32(body.data() + 8, static_cast<uint32_t>(count));
        body.resize(36 + 52 * static_cast<size_t>(std::max(count, 0)), 0);
        for (int i = 0; i < 2; ++i) body.insert(body.end(), {1, 0, 0});
        return body;
    };
    std::vector<BYTE> oneUser = Le32(1);
    oneUser.resize(4 + 68, 0);
    // No groups, then two channels of 12 zero bytes each.
    std::vector<BYTE> twoChannels = Le32(0);
    auto c2 = Le32(2);
    twoChannels.insert(twoChannels.end(), c2.begin(), c2.end());
    twoChannels.resize(8 + 24, 0);
    Case cases[] = {
        {"user list of one", 117, oneUser, users},
        {"user list, negative count", 117, Le32(-1), nullptr},
        {"user list, count past the body", 117, Le32(2), nullptr},
        {"room list, huge count", 124, Le32(0x7FFFFFFF), nullptr},
        {"results, negative count", 163, Le32(INT32_MIN), nullptr},
        {"channel list of two channels", 137, twoChannels, channels},
        {"refusal, negative length reads as no text", 2501, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, refuse},
        {"refusal, length past the body", 2501, {0, 0, 0, 0, 3, 0, 0, 0, 'a', 'b'}, nullptr},
        {"items, thirty", 156, itemBody(30), items},
        {"items, thirty-one do not fit the list", 156, itemBody(31), nullptr},
        {"items, negative count", 156, itemBody(-1), nullptr},
    };
    for (const Case& c : cases) {
        auto m = RawMessage(c.type, c.body, 5);
        ASSERT_TRUE(ScramblePacket(m.data(), static_cast<int>(m.size())));
        std::function<bool(BYTE*, int)> parse = c.parse;
        // Has to be read from the table entry, before the switch below fills in a parser, or the
        // refused bodies would be expected to parse.
        bool expect = static_cast<bool>(c.parse);
        if (!parse) {
            // A refused body of a type that isn't listed here would leave parse empty, and calling
            // an empty std::function throws. Add the type here along with such a table entry.
            switch (c.type) {
            case 117: parse = users; break;
            case 124: parse = rooms; break;
            case 163: parse = results; break;
            case 2501: parse = refuse; break;
            case 156: parse = items; break;
            }
        }
        EXPECT_EQ(parse(m.data(), static_cast<int>(m.size())), expect) << c.what;
    }
}

TEST(Readers, LengthPrefixedTextStopsAtAZero)
{
    // The length says 5 and five bytes are there, but the third is zero: the text ends at "ab" and
    // the rest is dropped.
    auto m = RawMessage(2501, {0, 0, 0, 0, 5, 0, 0, 0, 'a', 'b', 0, 'c', 'd'}, 1);
    CMasterRefusePacket p;
    ASSERT_TRUE(p.Parse(m.data(), static_cast<int>(m.size())));
    EXPECT_EQ(p.m_Text, "ab");
}

// A length of zero or less is no text, and the fields behind it still read (both refusals, and the
// event notice whose record follows its text).
TEST(Readers, LengthPrefixedTextOfZeroOrLessIsEmpty)
{
    for (int32_t n : {0, -1, INT32_MIN}) {
        // One body serves both refusals, since each reads a 4-byte code and then the text's
        // length.
        std::vector<BYTE> refusal = Le32(7);
        auto len = Le32(n);
        refusal.insert(refusal.end(), len.begin(), len.end());
        auto a = RawMessage(SV_MASTER_REFUSE, refusal, 1);
        CMasterRefusePacket master;
        ASSERT_TRUE(master.Parse(a.data(), static_cast<int>(a.size()))) << n;
        EXPECT_EQ(master.m_Code, 7);
        EXPECT_TRUE(master.m_Text.empty()) << n;
        auto b = RawMessage(SV_LOGIN_FAIL, refusal, 1);
        CLoginFailPacket login;
        ASSERT_TRUE(login.Parse(b.data(), static_cast<int>(b.size()))) << n;
        EXPECT_TRUE(login.m_Text.empty()) << n;

        std::vector<BYTE> notice = {3, 0};
        notice.insert(notice.end(), len.begin(), len.end());
        // 40 zero bytes stand between the length and the flag. Reading the flag as 1 proves that a
        // negative length moved the reader neither back nor forward.
        notice.resize(notice.size() + 4 + 16 + 20, 0);
        auto flag = Le32(1);
        notice.insert(notice.end(), flag.begin(), flag.end());
        auto c = RawMessage(SV_EVENT_NOTICE, notice, 1);
        CEventNoticePacket event;
        ASSERT_TRUE(event.Parse(c.data(), static_cast<int>(c.size()))) << n;
        EXPECT_TRUE(event.m_Text.empty()) << n;
        EXPECT_EQ(event.m_CoinFlag, 1) << n;
    }
}

// A counted string with a count of 0 is an empty field and the message around it still reads; a
// negative count fails the message's parse.
TEST(Readers, CountedStringOfZeroIsEmptyAndOfLessFails)
{
    // The count is a signed 16-bit number: 0xFFFF reads as -1 and 0x8000 as -32768.
    for (uint16_t count : {0x0000, 0xFFFF, 0x8000}) {
        const bool reads = count == 0;
        const BYTE lo = static_cast<BYTE>(count), hi = static_cast<BYTE>(count >> 8);
        auto n = RawMessage(SV_NOTICE, {0, 0, 0, 0, lo, hi}, 1);
        CNoticePacket notice;
        ASSERT_EQ(notice.Parse(n.data(), static_cast<int>(n.size())), reads) << count;
        EXPECT_TRUE(notice.m_Text.empty());

        // A room chat line: an empty sender, then the flag and the text behind it.
        std::vector<BYTE> chat = {5, 0, 0, 0, 0xE8, 3, 0, 0, lo, hi, 1, 3, 0, 'g', 'g', 0};
        // The second count of 3 covers "gg" and its terminator. These fields are checked only when
        // the parse succeeds, as a bad first count stops it.
        auto m = RawMessage(SV_ROOM_CHAT, chat, 1);
        CRoomChatPacket room;
        ASSERT_EQ(room.Parse(m.data(), static_cast<int>(m.size())), reads) << count;
        if (reads) {
            EXPECT_TRUE(room.m_UserId.empty());
            EXPECT_EQ(room.m_Flag, 1);
            EXPECT_EQ(room.m_Text, "gg");
        }

        // The id fills its 16 bytes without a terminator, so the count has to be found by the
        // field's width, not by a zero.
        std::vector<BYTE> lobby(16, 'a');
        lobby.insert(lobby.end(), {lo, hi});
        auto l = RawMessage(SV_LOBBY_CHAT, lobby, 1);
        CLobbyChatPacket line;
        ASSERT_EQ(line.Parse(l.data(), static_cast<int>(l.size())), reads) << count;
        EXPECT_TRUE(line.m_Text.empty());
    }
}

TEST(Readers, FieldTextNeverRunsPastItsField)
{
    // Both fields are filled to the last byte with no zero in them. FieldText is given no length,
    // so it must take the limit from the field itself.
    UserEntry e{};
    std::memset(e.userId, 'x', sizeof e.userId);
    std::memset(e.nickname, 'y', sizeof e.nickname);
    EXPECT_EQ(FieldText(e.userId), std::string(16, 'x'));
    EXPECT_EQ(FieldText(e.nickname), std::string(20, 'y'));
}
