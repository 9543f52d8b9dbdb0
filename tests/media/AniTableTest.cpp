/*
 * Checks an animation table kept as a tree of groups, subgroups, sequences, frames and parts.
 * Trees are built through the Add calls, written to bytes and read back, then compared by index.
 * Other tests renumber parts when a cut is deleted or moved, and move, delete and find the named
 * nodes. Each test builds its own tables, so none depends on another's state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "media/AniTable.h"
#include "tests/media/SpriteFixtures.h"

namespace {

// One group, one subgroup, one sequence of two frames of three parts.
void Fill(xAniTable& t)
{
    xAniSequence* q = t.AddGroup("run")->AddSubgroup("east")->AddSequence("loop");
    for (int f = 0; f < 2; ++f) {
        // The delay is f + 1 and the cut f * 10 + p, so frame 1 has delay 2 and cuts 10, 11 and
        // 12. With y the negative of x, a swapped pair or a lost sign shows up.
        xAniTableFrame* fr = q->AddFrame(f + 1);
        for (int p = 0; p < 3; ++p) fr->AddPart(f * 10 + p, p, -p, 7);
    }
    t.AddGroup("idle");
}

std::vector<int> Cuts(const xAniTableFrame& f)
{
    std::vector<int> v;
    for (int i = 0; i < f.m_Count; ++i) v.push_back(f.GetPart(i)->cut);
    return v;
}

std::string Names(const xAniTable& t)
{
    std::string s;
    // A name that uses all 14 characters has no terminator, so the length is bounded here.
    for (int i = 0; i < t.m_Count; ++i) s += std::string(t.GetGroup(i)->m_Name, strnlen(t.GetGroup(i)->m_Name, 14));
    return s;
}

}  // namespace

TEST(AniTable, WriteThenReadGivesTheSameTree)
{
    xAniTable t;
    Fill(t);
    int ok = 0;
    std::vector<BYTE> bytes = fixtures::WriteBlock([&](FILE* f) { return t.Write(f); }, &ok);
    ASSERT_EQ(ok, 1);
    // A 2-byte count, 16 bytes for each group, subgroup and sequence, and 4 + 3 * 8 = 28 for each
    // frame: 2 + 48 + 56 + 16 = 122, the last 16 being the group without children.
    EXPECT_EQ(bytes.size(), 2u + 16 + 16 + 16 + 2 * (4 + 3 * 8) + 16);
    xAniTable back;
    ASSERT_EQ(fixtures::ReadBlock(bytes, [&](FILE* f) { return back.Read(f); }), 1);
    ASSERT_EQ(back.m_Count, 2);
    EXPECT_STREQ(back.GetGroup(1)->m_Name, "idle");
    int cut, x, y, extra;
    ASSERT_EQ(back.GetPartAt(0, 0, 0, 1, 2, &cut, &x, &y, &extra), 1);
    EXPECT_EQ(cut, 12);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, -2);
    EXPECT_EQ(extra, 7);
    EXPECT_EQ(back.GetFrameAt(0, 0, 0, 1)->m_Delay, 2);
    EXPECT_EQ(back.GetPartAt(0, 0, 0, 1, 3, &cut, &x, &y, &extra), 0);
    EXPECT_EQ(back.GetSequenceAt(0, 1, 0), nullptr);
    EXPECT_EQ(back.GetSubgroupAt(-1, 0), nullptr);

    xAniTable empty;
    // An empty table writes no bytes at all, not even a zero count, yet reports success.
    EXPECT_TRUE(fixtures::WriteBlock([&](FILE* f) { return empty.Write(f); }, &ok).empty());
    EXPECT_EQ(ok, 1);
    std::vector<BYTE> zero = {0, 0};
    ASSERT_EQ(fixtures::ReadBlock(zero, [&](FILE* f) { return back.Read(f); }), 1);
    EXPECT_EQ(back.m_Count, 0);
}

TEST(AniTable, ACutOffTableReadsAsZerosFromTheEnd)
{
    xAniTable t;
    Fill(t);
    std::vector<BYTE> bytes = fixtures::WriteBlock([&](FILE* f) { return t.Write(f); });
    // Cut inside the second part of the first frame: its x is the last value read.
    const size_t firstPart = 2 + 16 + 16 + 16 + 4;
    // The first 54 bytes reach the end of the first frame's header; 8 more hold part 0 and 4 more
    // the cut and x of part 1, which makes 66.
    std::vector<BYTE> cut(bytes.begin(), bytes.begin() + firstPart + 8 + 4);
    xAniTable back;
    ASSERT_EQ(fixtures::ReadBlock(cut, [&](FILE* f) { return back.Read(f); }), 1);
    ASSERT_EQ(back.m_Count, 2);
    xAniSequence* q = back.GetSequenceAt(0, 0, 0);
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->m_Count, 2);
    // The frame's count of 3 was read before the data ran out, so part 2 exists with zeros. The
    // next frame's header is past the end, so its count reads as 0.
    EXPECT_EQ(Cuts(*q->GetFrame(0)), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(q->GetFrame(0)->GetPart(1)->x, 1);
    EXPECT_EQ(q->GetFrame(0)->GetPart(1)->y, 0);
    EXPECT_EQ(q->GetFrame(1)->m_Count, 0);
    EXPECT_EQ(back.GetGroup(1)->m_Name[0], 0);
    EXPECT_EQ(back.GetGroup(1)->m_Count, 0);
    // Every shorter cut reads too.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::vector<BYTE> part(bytes.begin(), bytes.begin() + n);
        EXPECT_EQ(fixtures::ReadBlock(part, [&](FILE* f) { return back.Read(f); }), 1);
    }
}

TEST(AniTable, CutBookkeeping)
{
    xAniTable t;
    xAniTableFrame* f = t.AddGroup("g")->AddSubgroup("s")->AddSequence("q")->AddFrame(0);
    for (int c : {5, 5, 7, 2}) f->AddPart(c, 0, 0, 0);
    t.OnCutDeleted(5);
    // Both parts showing cut 5 go, although they are neighbours and removing one shifts the other
    // into its place; 7 becomes 6 and 2 stays.
    EXPECT_EQ(Cuts(*f), (std::vector<int>{6, 2}));

    xAniTableFrame* g = t.GetSequenceAt(0, 0, 0)->AddFrame(0);
    for (int c : {1, 2, 3, 5, 6}) g->AddPart(c, 0, 0, 0);
    t.OnCutMoved(2, 5);
    // Cut 2 becomes 5 and the cuts after it up to 5 drop by one: 3 to 2, 5 to 4. Cuts 1 and 6 lie
    // outside the move.
    EXPECT_EQ(Cuts(*g), (std::vector<int>{1, 5, 2, 4, 6}));
    const int16_t again[] = {1, 2, 3, 5, 6};
    for (int i = 0; i < 5; ++i) g->GetPart(i)->cut = again[i];
    t.OnCutMoved(5, 2);
    EXPECT_EQ(Cuts(*g), (std::vector<int>{1, 3, 4, 2, 6}));
}

TEST(AniTable, MovingDeletingAndFinding)
{
    xAniTable t;
    for (const char* n : {"A", "B", "C", "D"}) t.AddGroup(n);
    EXPECT_EQ(t.MoveGroup(1, 3), 1);
    EXPECT_EQ(Names(t), "ACDB");
    EXPECT_EQ(t.MoveGroup(3, 1), 1);
    EXPECT_EQ(Names(t), "ABCD");
    EXPECT_EQ(t.MoveGroup(2, 2), 0);
    EXPECT_EQ(t.MoveGroup(0, 4), 0);
    EXPECT_EQ(t.MoveGroup(-1, 0), 0);
    EXPECT_EQ(Names(t), "ABCD");

    t.AddGroup("B");
    int index = -1;
    // Names may repeat; the search gives the first match, at index 1, not the one just added at
    // index 4.
    EXPECT_EQ(t.FindGroup("B", &index), t.GetGroup(1));
    EXPECT_EQ(index, 1);
    index = -1;
    EXPECT_EQ(t.FindGroup("b", &index), nullptr) << "names compare with case";
    EXPECT_EQ(index, -1);

    // A name of fourteen characters fills its field without a terminator and is still found.
    t.AddGroup("fourteen_chars_and_more");
    EXPECT_EQ(std::memcmp(t.GetGroup(5)->m_Name, "fourteen_chars", 14), 0);
    EXPECT_NE(t.FindGroup("fourteen_chars", nullptr), nullptr);
    EXPECT_EQ(t.FindGroup("fourteen_chars_and_more", nullptr), nullptr);

    EXPECT_EQ(t.DeleteGroup(9), 0);
    EXPECT_EQ(t.DeleteGroup(0), 1);
    EXPECT_EQ(Names(t).substr(0, 4), "BCDB");
    xAniTable one;
    one.AddGroup("only");
    EXPECT_EQ(one.DeleteGroup(0), 1);
    EXPECT_EQ(one.m_Count, 0);
    EXPECT_TRUE(one.m_Groups.empty());

    xAniGroup* g = t.GetGroup(0);
    g->SetName("renamed");
    EXPECT_STREQ(g->m_Name, "renamed");
    xAniSubgroup* s = g->AddSubgroup("s1");
    g->AddSubgroup("s2");
    EXPECT_EQ(g->MoveSubgroup(0, 1), 1);
    // The pointer taken before the move still leads to the same subgroup: moving changes the
    // order, not the object.
    EXPECT_EQ(g->GetSubgroup(1), s);
    EXPECT_EQ(g->FindSubgroup("s1"), s);
    s->AddSequence("q")->AddFrame(3)->AddPart(1, 2, 3, 4);
    EXPECT_EQ(s->FindSequence("q")->GetFrame(0)->m_Delay, 3);
    EXPECT_EQ(s->DeleteSequence(0), 1);
    EXPECT_EQ(s->m_Count, 0);
}
