/*
 * Exercises animation sets from timing to storage: finding the frame for a time, easing and
 * tweening parts, the binary block, and editing frames and cuts. A set holds animations, an
 * animation holds frames, and a frame holds parts that refer to a sprite's cuts by index.
 * Durations are added first and BuildLookup then turns them into end times and a search tree,
 * which FindFrame reads. The sample set from Fill is shared by the storage and editing tests, so
 * the byte offsets and part counts there depend on its exact contents.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "media/AniData.h"
#include "media/Sprite.h"
#include "tests/media/SpriteFixtures.h"

namespace {

// The lookup is built after the last frame, since it is derived from the durations: {100, 100,
// 100} gives end times 100, 200 and 300.
xAnimation Make(const std::vector<int>& durations)
{
    xAnimation a;
    for (int d : durations) a.AddFrame(d);
    a.BuildLookup();
    return a;
}

// A plain reference for the non-looping lookup: the first frame whose end time is at or after t.
// The length is tested before the scan because trailing frames of zero duration share the final
// end time; at that time the last frame is wanted, not the first one that ends there.
int LinearFind(const xAnimation& a, DWORD t)
{
    if (t == 0) return 0;
    if (t >= a.m_Length) return a.m_Count - 1;
    for (int k = 0; k < a.m_Count; ++k)
        if (a.m_Ends[k] >= t) return k;
    return -1;
}

// A set of two animations with a few parts each.
void Fill(xAniData& set)
{
    // Eight bytes are the seven letters and the terminator.
    std::memcpy(set.m_Name, "buttons", 8);
    int a = set.AddAnimation("Idle");
    // This pointer is used again after the second AddAnimation, which relies on the set keeping
    // its animations in place as it grows.
    xAnimation* idle = set.GetAnimation(a);
    idle->AddFrame(100);
    idle->AddFrame(200);
    // The order is cut, dx, dy, blend, level, colour, flip, scaleX, scaleY, rotation, tween,
    // easing.
    set.GetFrame(a, 0)->AddPart(3, -4, 5, 2, 17, 0x7C00, 1, 150, 90, 45, 1, 30);
    set.GetFrame(a, 1)->AddPart(4, 10, -20, 5, 31, 0x001F, 2, 100, 100, 0, 0, 0);
    int b = set.AddAnimation("Press");
    set.GetAnimation(b)->AddFrame(0);
    idle->BuildLookup();
    set.GetAnimation(b)->BuildLookup();
}

}  // namespace

TEST(AniData, FrameLookupByTime)
{
    xAnimation a = Make({100, 100, 100});
    // A frame includes its end time: 100 is still frame 0 and 101 is frame 1. Without looping,
    // times past 300 hold frame 2. With looping, 401 wraps to 101 and gives frame 1, but an exact
    // multiple such as 600 counts as the end of a round and gives frame 2, not frame 0.
    struct Case {
        DWORD t;
        int loop;
        int frame;
    } cases[] = {
        {0, 0, 0}, {100, 0, 0}, {101, 0, 1}, {300, 0, 2}, {301, 0, 2}, {5000, 0, 2},
        {300, 1, 2}, {301, 1, 0}, {600, 1, 2}, {0, 1, 0}, {250, 1, 2}, {401, 1, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(a.FindFrame(c.t, c.loop), c.frame) << c.t << " loop " << c.loop;
    EXPECT_FLOAT_EQ(a.GetFrameFraction(0, 100, 0), 1.0f);
    EXPECT_FLOAT_EQ(a.GetFrameFraction(1, 150, 0), 0.5f);
    EXPECT_FLOAT_EQ(a.GetFrameFraction(1, 100, 0), 0.0f);
    // Looping wraps 325 to 25, a quarter of the way through frame 0. The next check asks for a
    // frame that does not exist and gets 0.
    EXPECT_FLOAT_EQ(a.GetFrameFraction(0, 325, 1), 0.25f);
    EXPECT_FLOAT_EQ(a.GetFrameFraction(7, 10, 0), 0.0f);
    DWORD s, e;
    ASSERT_EQ(a.GetFrameTimes(2, &s, &e), 1);
    EXPECT_EQ(s, 200u);
    EXPECT_EQ(e, 300u);
    EXPECT_EQ(a.GetFrameTimes(3, &s, &e), 0);

    // The total length is zero, so there is nothing to wrap by; looping answers frame 0 for these
    // times.
    xAnimation zeros = Make({0, 0, 0});
    for (DWORD t : {0u, 1u, 99u, 100000u}) EXPECT_EQ(zeros.FindFrame(t, 1), 0);
    xAnimation none;
    EXPECT_EQ(none.FindFrame(10, 0), -1);
    EXPECT_EQ(none.BuildLookup(), 0);
}

TEST(AniData, LookupTreeAgreesWithALinearSearch)
{
    xAnimation nine = Make({10, 20, 30, 40, 50, 60, 70, 80, 90});
    ASSERT_EQ(nine.m_Lookup[0], 0) << "the root is an inner node";
    // An inner node takes four entries, starting with 0 and then the split time. Here that is 10 +
    // 20 + 30 + 40 + 50 = 150, the end of frame 4.
    EXPECT_EQ(static_cast<DWORD>(nine.m_Lookup[1]), nine.m_Ends[4]) << "split at frame 4";
    // Every leaf lists at most four frames.
    for (size_t i = 0; i < nine.m_Lookup.size();) {
        if (nine.m_Lookup[i] == 0) {
            i += 4;
            continue;
        }
        EXPECT_LE(nine.m_Lookup[i], 4);
        i += 1 + nine.m_Lookup[i];
    }
    // The shape with many zeros makes frames share end times. Its ends begin 0, 7, 7, 7, 10, so
    // time 7 must give frame 1, the first to end there, and time 8 must give frame 4.
    const std::vector<std::vector<int>> shapes = {
        {10, 20, 30, 40, 50, 60, 70, 80, 90}, {5}, {1, 1}, {0, 7, 0, 0, 3, 0, 9, 0, 0, 0, 2, 1, 0, 4, 4, 4, 0},
        std::vector<int>(33, 3),
    };
    for (const auto& d : shapes) {
        xAnimation a = Make(d);
        for (DWORD t = 0; t <= a.m_Length + 1; ++t) ASSERT_EQ(a.FindFrame(t, 0), LinearFind(a, t)) << "t " << t;
    }
}

TEST(AniData, EasingShapes)
{
    for (float f : {0.0f, 0.2f, 0.5f, 0.8f, 1.0f}) {
        EXPECT_FLOAT_EQ(AniEase(f, 0), f);
        // The factor is a little more than half of pi, so the curves do not end exactly at 1: for
        // f = 1 and easing -100 the result is about 1.00216. Putting in an exact half pi would
        // break the tolerance.
        EXPECT_NEAR(AniEase(f, 100), std::sin(f * 1.572957f), 1e-6);
        EXPECT_NEAR(AniEase(f, -100), 1.0f - std::cos(f * 1.572957f), 1e-6);
        // Easing 50 lies halfway between the straight line and the full sine curve.
        EXPECT_NEAR(AniEase(f, 50), f + (std::sin(f * 1.572957f) - f) * 0.5f, 1e-6);
        EXPECT_FLOAT_EQ(AniEase(f, 127), AniEase(f, 100)) << "clamped to one";
    }
}

TEST(AniData, TweenMovesTowardsTheNextFramesPart)
{
    xAnimation a;
    a.AddFrame(100);
    a.AddFrame(100);
    // frame 0: a part that does not tween; frame 1 (the last): one that tweens towards frame 0.
    a.GetFrame(0)->AddPart(1, 0, 10, 5, 0, (31 << 10), 0, 100, 100, 0, 0, 0);
    a.GetFrame(1)->AddPart(1, 40, 30, 5, 20, (1 << 10) | 31, 0, 200, 50, 90, 1, 0);
    a.BuildLookup();
    xAniTweenState s;
    // Frame 1 is the last, so its next frame is frame 0. A quarter of the way, dx goes from 40
    // towards 0 and reaches 30, and scaleY goes from 50 towards 100 and reaches 62.5.
    ASSERT_EQ(a.GetTweenedPart(1, 0, 0.25f, &s), 1);
    EXPECT_FLOAT_EQ(s.dx, 30.0f);
    EXPECT_FLOAT_EQ(s.dy, 25.0f);
    EXPECT_FLOAT_EQ(s.scaleX, 175.0f);
    EXPECT_FLOAT_EQ(s.scaleY, 62.5f);
    EXPECT_FLOAT_EQ(s.rotation, 67.5f);
    EXPECT_EQ(s.level, 20 + static_cast<int>(std::trunc(-20 * 0.25f + 0.5f)));  // 16
    // The next part tints (blend 5), so the colour moves channel by channel: red 1 -> 31, blue 31 -> 0.
    EXPECT_EQ(s.colour, (9 << 10) | 24);
    // The drawing format's packer makes the pixel (here one with red and blue swapped).
    ASSERT_EQ(a.GetTweenedPart(1, 0, 0.25f, &s, [](int r, int g, int b) { return static_cast<WORD>((b << 10) | (g << 5) | r); }), 1);
    EXPECT_EQ(s.colour, (24 << 10) | 9);
    ASSERT_EQ(a.GetTweenedPart(0, 0, 0.5f, &s), 1);
    EXPECT_FLOAT_EQ(s.dx, 0.0f) << "a part without tween keeps its values";
    EXPECT_EQ(a.GetTweenedPart(0, 3, 0.5f, &s), 0);
}

TEST(AniData, WriteThenReadGivesTheSameSet)
{
    xAniData set;
    Fill(set);
    int ok = 0;
    std::vector<BYTE> bytes = fixtures::WriteBlock([&](FILE* f) { return set.Write(f); }, &ok);
    ASSERT_EQ(ok, 1);
    // Ten bytes of tag, a 40-byte header, 68 bytes per animation, 16 per frame and 34 per part:
    // 302 in total.
    EXPECT_EQ(bytes.size(), 10u + 40 + 2 * 68 + 3 * 16 + 2 * 34);
    xAniData back;
    ASSERT_EQ(fixtures::ReadBlock(bytes, [&](FILE* f) { return back.Read(f); }), 1);
    EXPECT_EQ(back.m_Version, 100u);
    EXPECT_STREQ(back.m_Name, "buttons");
    ASSERT_EQ(back.m_Count, 2);
    EXPECT_STREQ(back.GetAnimation(1)->m_Name, "Press");
    EXPECT_EQ(back.GetAnimation(0)->m_Length, 300u);
    const xAniPart* p = back.GetPart(0, 0, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->cut, 3);
    EXPECT_EQ(p->dx, -4);
    EXPECT_EQ(p->blend, 2);
    EXPECT_EQ(p->level, 17);
    EXPECT_EQ(p->colour, 0x7C00);
    EXPECT_EQ(p->flip, 1);
    EXPECT_EQ(p->scaleX, 150);
    EXPECT_EQ(p->scaleY, 90);
    EXPECT_EQ(p->rotation, 45);
    EXPECT_EQ(p->tween, 1);
    EXPECT_EQ(p->easing, 30);

    xAniData empty;
    // An empty set writes no bytes at all and still reports success.
    EXPECT_TRUE(fixtures::WriteBlock([&](FILE* f) { return empty.Write(f); }, &ok).empty());
    EXPECT_EQ(ok, 1);
}

TEST(AniData, ForeignDamagedAndTruncatedBlocks)
{
    xAniData set;
    Fill(set);
    std::vector<BYTE> good = fixtures::WriteBlock([&](FILE* f) { return set.Write(f); });

    xAniData r;
    std::vector<BYTE> other = good;
    other[2] = 'X';
    long used = 0;
    EXPECT_EQ(fixtures::ReadBlock(other, [&](FILE* f) { return r.Read(f); }, &used), 0);
    EXPECT_EQ(used, 10) << "a foreign tag leaves the position after the ten bytes";

    std::vector<BYTE> v101 = good;
    // Byte 10 follows the tag and is the low byte of the version, turning 100 into 101.
    v101[10] = 101;
    EXPECT_EQ(fixtures::ReadBlock(v101, [&](FILE* f) { return r.Read(f); }), 0);
    EXPECT_EQ(r.m_Count, 0);

    // A negative duration would disorder the end times: the block is dropped.
    std::vector<BYTE> negative = good;
    int32_t minus = -5;
    // The first animation's record starts at 50 and takes 68 bytes; the duration lies 4 bytes into
    // the frame record after it.
    std::memcpy(&negative[50 + 68 + 4], &minus, 4);
    EXPECT_EQ(fixtures::ReadBlock(negative, [&](FILE* f) { return r.Read(f); }), 0);
    EXPECT_EQ(r.m_Count, 0);

    // A huge frame count with nothing behind it ends at the end of the file.
    std::vector<BYTE> huge = good;
    int32_t many = 0x7FFFFFFF;
    // The frame count follows the 32-byte name in the first animation's record.
    std::memcpy(&huge[50 + 32], &many, 4);
    EXPECT_EQ(fixtures::ReadBlock(huge, [&](FILE* f) { return r.Read(f); }), 0);

    // The loop stops one byte short of the full block, the one length that would read
    // successfully.
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<BYTE> part(good.begin(), good.begin() + n);
        EXPECT_EQ(fixtures::ReadBlock(part, [&](FILE* f) { return r.Read(f); }), 0);
        for (int a = 0; a < r.m_Count; ++a) {
            // What was read before the end stays, and answers lookups safely.
            const xAnimation* anim = r.GetAnimation(a);
            for (DWORD t : {0u, 50u, 150u, 1000u}) {
                int k = anim->FindFrame(t, 1);
                // An index of -1 is acceptable here, as an animation cut off before its first
                // frame has none to show.
                EXPECT_LT(k, anim->m_Count);
            }
        }
    }
}

TEST(AniData, EditingOperations)
{
    xAniData set;
    Fill(set);
    xSprite spr;
    Fill(spr.m_AniData);
    EXPECT_EQ(spr.FindAniIndex("IDLE"), 0);
    EXPECT_EQ(spr.FindAniIndex("press"), 1);
    EXPECT_EQ(spr.FindAniIndex("run"), -1);
    EXPECT_EQ(spr.GetAniFrameCount(0), 2);
    EXPECT_EQ(spr.GetAniLength(0), 300u);
    EXPECT_EQ(spr.IsAniOver(0, 299), 0);
    EXPECT_EQ(spr.IsAniOver(0, 300), 1);
    EXPECT_EQ(spr.FindAniFrame(0, 150, 0), 1);
    EXPECT_EQ(spr.FindAniFrame(9, 150, 0), -1);
    EXPECT_EQ(spr.GetAniPart(0, 5, 0), nullptr);

    // Cut bookkeeping: two neighbouring parts of the deleted cut both go.
    xAniFrame* f = set.GetFrame(0, 0);
    // The frame now holds cuts 3, 3 and 7. Deleting cut 3 removes the first two and lowers 7 to 6,
    // since the cuts behind the deleted one move down.
    f->AddPart(3, 0, 0, 0, 0, 0, 0, 100, 100, 0, 0, 0);
    f->AddPart(7, 0, 0, 0, 0, 0, 0, 100, 100, 0, 0, 0);
    set.OnCutDeleted(3);
    ASSERT_EQ(f->m_Count, 1);
    EXPECT_EQ(f->GetPart(0)->cut, 6);
    EXPECT_EQ(set.GetPart(0, 1, 0)->cut, 3);
    set.OnCutMoved(3, 6);  // 3 becomes 6, 4..6 drop by one
    EXPECT_EQ(set.GetPart(0, 1, 0)->cut, 6);
    EXPECT_EQ(f->GetPart(0)->cut, 5);

    // Frames: move and copy lists.
    xAnimation a = Make({1, 2, 3, 4, 5});
    auto durations = [&] {
        std::vector<int> v;
        for (int i = 0; i < a.m_Count; ++i) v.push_back(a.GetFrame(i)->m_Duration);
        return v;
    };
    int list[] = {3, 0};
    // The target is a position in the list before the move: frames 4 and 1 are taken out and go
    // in, in list order, ahead of the old index 2, where 3 stood. The result is the new index of
    // the first moved frame.
    EXPECT_EQ(a.MoveFrames(2, list, 2), 1);
    EXPECT_EQ(durations(), (std::vector<int>{2, 4, 1, 3, 5}));
    EXPECT_EQ(a.MoveFrames(2, list, 5), 3);
    EXPECT_EQ(durations(), (std::vector<int>{4, 1, 5, 3, 2}));
    int dup[] = {1, 1};
    // A repeated index, an empty list and a target past the end are refused. Copying below accepts
    // the repeated index and inserts the frame twice.
    EXPECT_EQ(a.MoveFrames(2, dup, 0), -1);
    EXPECT_EQ(a.MoveFrames(0, list, 0), -1);
    EXPECT_EQ(a.MoveFrames(2, list, 6), -1);
    EXPECT_EQ(a.CopyFrames(2, dup, 0), 0);
    EXPECT_EQ(durations(), (std::vector<int>{1, 1, 4, 1, 5, 3, 2}));
    // Here the target is the final index, unlike MoveFrames: 6 makes it the last of seven. The
    // result tells whether something moved.
    EXPECT_EQ(a.MoveFrame(0, 6), 1);
    EXPECT_EQ(a.MoveFrame(2, 2), 0);
    EXPECT_EQ(durations(), (std::vector<int>{1, 4, 1, 5, 3, 2, 1}));
    EXPECT_EQ(a.DeleteFrame(1), 1);
    EXPECT_EQ(a.m_Count, 6);
    EXPECT_EQ(a.AddFrameCopy(*set.GetFrame(0, 1)), 6);
    EXPECT_EQ(a.GetFrame(6)->m_Count, 1);

    // Removing the only animation clears the set.
    set.DeleteAnimation(0);
    EXPECT_EQ(set.m_Count, 1);
    EXPECT_EQ(set.MoveAnimation(0, 0), 0);
    set.DeleteAnimation(0);
    EXPECT_EQ(set.m_Count, 0);
    set.DeleteAnimation(0);

    int index = -1;
    xAniData named;
    named.AddAnimation("a name longer than thirty-one characters in all");
    EXPECT_EQ(std::strlen(named.GetAnimation(0)->m_Name), 31u);
    // The stored name is cut to 31 characters, so the search uses the shortened form; it ignores
    // case.
    EXPECT_NE(named.FindAnimation("A NAME LONGER THAN THIRTY-ONE C", &index), nullptr);
    EXPECT_EQ(index, 0);
}

TEST(AniData, BlendFlags)
{
    // The index is the blend number. 0 and 9 map to no flag, as does the negative number below.
    const DWORD want[] = {0, 0x4, 0x8, 0x100, 0x200, 0x10, 0x40, 0x20, 0x8000, 0};
    for (int b = 0; b <= 9; ++b) EXPECT_EQ(AniBlendFlag(b), want[b]);
    EXPECT_EQ(AniBlendFlag(-1), 0u);
}
