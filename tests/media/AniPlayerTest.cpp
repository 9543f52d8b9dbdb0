// The version-30 animation player walking a table: frames by their delays, forwards and backwards,
// looping or holding the end, and drawn onto a page or into the layered queue.
#include <gtest/gtest.h>

#include <vector>

#include "media/AniPlayer.h"
#include "media/LayerQueue.h"
#include "media/Page.h"
#include "media/writer/SpriteFileWriter.h"
#include "tests/media/SpriteFixtures.h"
#include "tests/media/support/PageTestKit.h"

using namespace pagetest;

namespace {

// A table of one group "walk" with one subgroup "east" and a sequence "step" of frames with the
// given delays; frame i has one part showing cut i at (i, 2i).
void BuildTable(xAniTable& t, const std::vector<int>& delays)
{
    xAniGroup* g = t.AddGroup("walk");
    // This group stays empty, so that selecting it finds a group with nothing below it.
    t.AddGroup("run");
    xAniSequence* s = g->AddSubgroup("east")->AddSequence("step");
    for (size_t i = 0; i < delays.size(); ++i) {
        const int n = static_cast<int>(i);
        s->AddFrame(delays[i])->AddPart(n, n, 2 * n, 7);
    }
}

// The frame the player shows: the cut of its first part, advancing.
int Next(xAniPlayer& p)
{
    xAniPartRecord parts[kAniPlayerMaxParts];
    int n = -1;
    // Both a failed call and a frame without parts give -1, which cannot be mistaken for cut 0.
    if (!p.GetFrameParts(parts, &n) || n < 1) return -1;
    return parts[0].cut;
}

// These calls advance the player, so two runs in a row continue from each other unless the test
// resets or selects a frame between them.
std::vector<int> Shown(xAniPlayer& p, int calls)
{
    std::vector<int> shown;
    for (int i = 0; i < calls; ++i) shown.push_back(Next(p));
    return shown;
}

TEST(AniPlayer, FramesLastTheirDelayPlusOneCall)
{
    xAniTable t;
    BuildTable(t, {0, 2, 0});
    xAniPlayer p;
    ASSERT_EQ(p.InitTable(&t), 1);
    // Frame 1 has delay 2 and is shown for 2 + 1 = 3 calls; the frames with delay 0 get one call.
    // After frame 2 the loop starts over.
    EXPECT_EQ(Shown(p, 8), (std::vector<int>{0, 1, 1, 1, 2, 0, 1, 1}));

    p.ResetSequence(1);
    p.SetLoop(0);
    EXPECT_EQ(Shown(p, 8), (std::vector<int>{0, 1, 1, 1, 2, 2, 2, 2}));

    p.ResetSequence(1);
    p.SetLoop(1);
    p.SetBackward();
    // The reset leaves the player on frame 0 even when it runs backwards, so 0 comes first and
    // then the loop wraps to frame 2.
    EXPECT_EQ(Shown(p, 6), (std::vector<int>{0, 2, 1, 1, 1, 0}));
    p.SetLoop(0);
    p.SelectFrame(1, 1);
    // Backwards without looping, the first frame is the end that is held.
    EXPECT_EQ(Shown(p, 6), (std::vector<int>{1, 1, 1, 0, 0, 0}));

    p.SetForward();
    p.Pause();
    EXPECT_EQ(Shown(p, 3), (std::vector<int>{0, 0, 0}));
    p.Resume();
    // Paused calls do not use up the frame's time: after Resume, frame 0 still gets its one call
    // before frame 1 follows.
    EXPECT_EQ(Next(p), 0);
    EXPECT_EQ(Next(p), 1);
}

TEST(AniPlayer, SelectionByIndexAndNameAndWhatIsLeftOfAMiss)
{
    xAniTable t;
    BuildTable(t, {3, 4});
    xAniPlayer p;
    ASSERT_EQ(p.InitTable(&t), 1);
    EXPECT_EQ(p.m_SubgroupCount, 1);
    EXPECT_EQ(p.m_FrameCount, 2);
    // InitTable selects the first entry at each level down to the frame, and the countdown starts
    // from that frame's delay.
    EXPECT_EQ(p.m_Countdown, 3);
    int delay = 0, parts = 0, cut = 0, x = 0, y = 0, extra = 0;
    ASSERT_EQ(p.GetFrameInfoAt(1, &delay, &parts), 1);
    EXPECT_EQ(delay, 4);
    EXPECT_EQ(p.GetFrameInfoAt(2, &delay, &parts), 0);
    ASSERT_EQ(p.GetPartAt(0, &cut, &x, &y, &extra), 1);
    EXPECT_EQ(extra, 7);

    // The result reports that the group was found, even though there is nothing in it to play.
    EXPECT_EQ(p.SelectGroupByName("run", 1), 1);
    EXPECT_EQ(p.m_GroupIndex, 1);
    EXPECT_EQ(p.m_Subgroup, nullptr) << "the cascade finds no subgroup in an empty group";
    EXPECT_EQ(p.m_Sequence, nullptr) << "nor anything below it";
    EXPECT_EQ(Next(p), -1);
    EXPECT_EQ(p.SelectGroupByName("swim", 1), 0);
    EXPECT_EQ(p.m_GroupIndex, 1) << "the index stays";
    EXPECT_EQ(p.m_Group, nullptr) << "but there is no current group";
    EXPECT_EQ(p.SelectSubgroup(0, 1), 0) << "nothing below a missing group";
    EXPECT_EQ(Next(p), -1);

    // Choosing a group again also restores the levels below it, which is why the sequence can be
    // picked by name without selecting a subgroup first.
    EXPECT_EQ(p.SelectGroup(0, 1), 1);
    EXPECT_EQ(p.SelectSequenceByName("step", 1), 1);
    EXPECT_EQ(p.SelectFrame(1, 1), 1);
    ASSERT_EQ(p.GetFrameInfo(&delay, &parts), 1);
    EXPECT_EQ(delay, 4);
    ASSERT_EQ(p.GetPart(&cut, &x, &y, &extra), 1);
    // Frame 1 has its part at (1, 2).
    EXPECT_EQ(y, 2);
    // A miss clears the current frame instead of keeping the old one, so the query after it fails.
    EXPECT_EQ(p.SelectFrame(5, 1), 0);
    EXPECT_EQ(p.GetFrameInfo(&delay, &parts), 0);

    xAniPlayer none;
    EXPECT_EQ(none.InitTable(nullptr), 0);
    EXPECT_EQ(none.InitSprite(nullptr), 0);
    EXPECT_EQ(Next(none), -1);
}

TEST(AniPlayer, AnEmptyTableKeepsNothingOfTheTableBefore)
{
    xAniPlayer p;
    {
        // The table lives in this inner scope so that it is destroyed while the player still
        // points into it. InitTable must therefore replace those pointers without following them.
        xAniTable before;
        BuildTable(before, {2, 0});
        ASSERT_EQ(p.InitTable(&before), 1);
        p.SelectFrame(1, 1);
    }  // gone, as a sprite's table goes when the sprite is freed
    const xAniTable empty;
    EXPECT_EQ(p.InitTable(&empty), 1);
    EXPECT_EQ(p.m_Group, nullptr);
    EXPECT_EQ(p.m_Frame, nullptr);
    EXPECT_EQ(p.m_Part, nullptr);
    EXPECT_EQ(p.m_FrameIndex, 0);
    EXPECT_EQ(p.m_FrameCount, 0);
    // The values of -1 show whether a failed query wrote to its outputs: delay and cut must come
    // back unchanged. CopyFrameParts differs and sets its count to 0.
    int delay = -1, parts = -1, cut = -1;
    EXPECT_EQ(p.GetFrameInfo(&delay, &parts), 0);
    EXPECT_EQ(p.GetFrameInfoAt(0, &delay, &parts), 0);
    EXPECT_EQ(p.GetPart(&cut, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(p.GetPartAt(0, &cut, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(delay, -1);
    EXPECT_EQ(cut, -1);
    xAniPartRecord records[kAniPlayerMaxParts];
    int n = -1;
    EXPECT_EQ(p.CopyFrameParts(records, &n), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(Next(p), -1);
}

TEST(AniPlayer, FramesWithoutPartsOrWithBadDelaysAndLargeFrames)
{
    xAniTable t;
    xAniSequence* s = t.AddGroup("g")->AddSubgroup("s")->AddSequence("q");
    s->AddFrame(0);                  // no parts: the player stops here
    s->AddFrame(-3)->AddPart(1, 0, 0, 0);
    xAniTableFrame* big = s->AddFrame(0);
    for (int i = 0; i < 130; ++i) big->AddPart(i, 0, 0, 0);
    xAniPlayer p;
    ASSERT_EQ(p.InitTable(&t), 1);
    // A frame without parts is not skipped: repeated calls keep failing and the frame index stays
    // at 0.
    EXPECT_EQ(Shown(p, 3), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(p.m_FrameIndex, 0);

    // A negative delay counts as none, so the frame moves on.
    p.SelectFrame(1, 1);
    // The call shows frame 1 and then advances, so the copy below reads the frame with 130 parts.
    EXPECT_EQ(Next(p), 1);
    xAniPartRecord parts[kAniPlayerMaxParts];
    int n = 0;
    ASSERT_EQ(p.CopyFrameParts(parts, &n), 1);
    EXPECT_EQ(n, kAniPlayerMaxParts) << "a larger frame hands out its first hundred parts";
    // The last record holds cut 99, so the parts are taken from the front of the frame and in
    // order.
    EXPECT_EQ(parts[99].cut, 99);
}

class AniPlayerDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tables, the writer and the cut colours use the same 5-5-5 layout, so the pixels can
        // be compared with the colour constants directly.
        gfxtest::UseTables(555);
        SpriteFileWriter w(30, 555);
        for (WORD c : {WORD{0x7C00}, WORD{0x03E0}, WORD{0x001F}}) {
            const TestCut cut = SolidCut(4, 4, c);
            w.AddRleCut(cut.pixels.data(), 4, 4, cut.key);
        }
        xAniTable table;
        xAniSequence* s = table.AddGroup("a")->AddSubgroup("b")->AddSequence("c");
        xAniTableFrame* f0 = s->AddFrame(0);
        f0->AddPart(0, 0, 0, 0);
        f0->AddPart(1, 10, 0, 0);
        f0->AddPart(9, 20, 0, 0);  // no such cut: left out
        s->AddFrame(0)->AddPart(2, 0, 10, 0);
        w.SetAniTable(&table);
        // The sprite is loaded from built bytes, so the drawing test uses an animation table that
        // has been through the file format. The writer is given the table's address, and Build
        // runs while the table still exists.
        ASSERT_EQ(fixtures::LoadBytes(m_Sprite, w.Build()), 1);
        ASSERT_EQ(m_Sprite.m_AniTable.m_Count, 1);
        ASSERT_EQ(m_Page.Create(40, 30, 16), 1);
        // The page starts black, so a pixel that still reads 0 was not drawn on.
        m_Page.FillRect(0, 0, 39, 29, 0);
    }
    xSprite m_Sprite;
    xPage m_Page;
};

TEST_F(AniPlayerDraw, DrawsTheCurrentFrameOnAPageOrIntoTheQueue)
{
    xAniPlayer p;
    ASSERT_EQ(p.InitSprite(&m_Sprite), 1);
    // Without advancing, the same frame every time, and the hold setting untouched.
    ASSERT_EQ(p.DrawToPage(&m_Page, 0, 2, 3, 0, 31, 0), 1);
    ASSERT_EQ(p.DrawToPage(&m_Page, 0, 2, 3, 0, 31, 0), 1);
    EXPECT_EQ(p.m_Hold, 0);
    EXPECT_EQ(p.m_FrameIndex, 0);
    EXPECT_EQ(PageAt(m_Page, 2, 3), 0x7C00);
    // The second part is offset by 10, so its 4 by 4 cut covers x 12 to 15 and y 3 to 6 on the
    // page.
    EXPECT_EQ(PageAt(m_Page, 13, 6), 0x03E0);
    // The part with the missing cut would start at x 22. It leaves no ink, and the draw still
    // counts as successful.
    EXPECT_EQ(PageAt(m_Page, 22, 3), 0);
    // Frame 0 is drawn first and the player then moves on, so frame 1 is the one queued below.
    ASSERT_EQ(p.DrawToPage(&m_Page, 1, 2, 3, 0, 31, 0), 1);
    EXPECT_EQ(p.m_FrameIndex, 1);

    // Queued at level 15: a half-strength blend of the part over the page.
    xLayerQueue q;
    ASSERT_EQ(q.Create(&m_Page, 40, 0), 1);
    ASSERT_EQ(p.DrawToQueue(&q, 20, 0), 1);
    // The player advances when the parts are queued, wrapping from frame 1 to 0, while the pixels
    // appear once the queue itself is drawn.
    EXPECT_EQ(p.m_FrameIndex, 0);
    q.Draw(1);
    // The part's offset (0, 10) added to (20, 0) puts the blue cut at x 20 to 23, y 10 to 13.
    EXPECT_EQ(PageAt(m_Page, 21, 11), 0x001F);  // flags 0: level 15 alone draws plainly

    xAniPlayer empty;
    EXPECT_EQ(empty.DrawToPage(&m_Page, 1, 0, 0, 0, 31, 0), 0);
    // Pause sets m_Hold to 1, and a draw without advancing must leave it so on the failing path as
    // well.
    empty.Pause();
    EXPECT_EQ(empty.DrawToPage(&m_Page, 0, 0, 0, 0, 31, 0), 0);
    EXPECT_EQ(empty.m_Hold, 1) << "kept when nothing is drawn too";
}

}  // namespace
