// Animation and scene drawing at a time: where each part lands and how it is drawn, the call's
// override of the parts' effects, the frame in force at a time, scene times, ranges, clip windows and
// the page transform.
#include <gtest/gtest.h>

#include <random>

#include "media/Page.h"
#include "media/gfx/Gfx.h"
#include "tests/media/support/PageTestKit.h"

using namespace pagetest;

namespace {

// Full red, green and blue in the 5-5-5 layout that SetUp selects: 31 shifted by 10, by 5 and by
// 0.
constexpr WORD kRed = 0x7C00, kGreen = 0x03E0, kBlue = 0x001F;

// Each test adds an animation to the fixture's sprite, gives its frames parts, builds the lookup
// and draws. Most compare the page with a second one on which plain cut draws put the expected
// picture, so these tests check placement and choice of effect, not the blitting itself.
class PageAni : public ::testing::Test {
protected:
    void SetUp() override
    {
        gfxtest::UseTables(555);
        // The seed is fixed, so the random cut is the same in each run.
        std::mt19937 rng(8);
        // 0, 1: solid 4 x 4; 2: 20 x 20 with its pivot at (10, 10); 3: a random run-length cut with a
        // hotspot; 4: a raw twin of 3.
        const TestCut r = RandomCut(rng, 6, 5);
        sprite = MakeSprite({{SolidCut(4, 4, kRed)},
                             {SolidCut(4, 4, kGreen), true},
                             {NumberedCut(20, 20), false},
                             {r, true, false, 2, 1},
                             {r, false, false, 2, 1}});
        ASSERT_EQ(sprite->m_Header.cutCount, 5);
    }

    // Appends an animation with one empty frame for each duration in milliseconds. The caller adds
    // the parts and then calls BuildLookup before drawing. The first animation a test adds has
    // index 0.
    xAnimation* NewAnimation(std::initializer_list<int> durations)
    {
        xAnimation* a = sprite->m_AniData.GetAnimation(sprite->m_AniData.AddAnimation("a"));
        for (int d : durations) a->AddFrame(d);
        return a;
    }
    // Shortens AddPart for the tests: one scale serves both axes, and the colour comes last here
    // though AddPart takes it before the flip. The blend is a small number, not a BLIT flag; the
    // tests below show 2 drawn as BLIT_ALPHA, 3 as BLIT_SCREEN and 5 as BLIT_TINT.
    static void Part(xAnimation* a, int frame, int cut, int dx, int dy, int blend = 0, int level = 31, int flip = 0,
                     int scale = 100, int rotation = 0, int tween = 0, WORD colour = 0)
    {
        a->GetFrame(frame)->AddPart(cut, dx, dy, blend, level, colour, flip, scale, scale, rotation, tween, 0);
    }

    std::unique_ptr<xSprite> sprite;
};

TEST_F(PageAni, PlainPartIsTheCutAtItsOffset)
{
    xAnimation* a = NewAnimation({100});
    Part(a, 0, 3, 3, 2, 0, 12);
    Part(a, 0, 3, 9, 1, 2, 12, 1);  // blended at its level, flipped
    a->BuildLookup();
    xPage page, want;
    MakePage(page, 30, 20);
    MakePage(want, 30, 20);
    xAniPlacement p;
    ASSERT_EQ(page.DrawAniPart(5, 6, sprite.get(), 0, 0, 0, 0.0f, &p), 1);
    // The draw position plus the part's offset: 5 + 3 and 6 + 2. The cut's hotspot of (2, 1) is
    // not added, because no flag asks for it.
    EXPECT_EQ(p.x, 8);
    EXPECT_EQ(p.y, 8);
    EXPECT_EQ(p.flags, 0u);
    EXPECT_EQ(p.level, 12);
    EXPECT_EQ(p.width, 6);
    EXPECT_EQ(p.height, 5);
    EXPECT_EQ(page.DrawAni(5, 6, sprite.get(), 0, 50, 1, 0, 31, 0), 1);
    want.DrawSpriteCut(8, 8, sprite.get(), 3, 0, 12, 0);
    // The second part lands at 5 + 9 and 6 + 1, and its blend 2 and flip 1 become the two flags.
    want.DrawSpriteCut(14, 7, sprite.get(), 3, BLIT_ALPHA | BLIT_FLIP_LR, 12, 0);
    ExpectSame(Snap(page), Snap(want), "two parts");

    EXPECT_EQ(page.DrawAni(5, 6, sprite.get(), 1, 50, 1, 0, 31, 0), 0) << "no such animation";
    EXPECT_EQ(page.DrawAni(5, 6, nullptr, 0, 50, 1, 0, 31, 0), 0);
    EXPECT_EQ(page.DrawAniPart(5, 6, sprite.get(), 0, 0, 2, 0.0f, &p), 0) << "no such part";
}

TEST_F(PageAni, ScaleAboutThePivot)
{
    xAnimation* a = NewAnimation({100});
    Part(a, 0, 2, 0, 0, 0, 31, 0, 200);
    a->BuildLookup();
    xPage page, want;
    MakePage(page, 80, 80);
    MakePage(want, 80, 80);
    xAniPlacement p;
    ASSERT_EQ(page.DrawAniPart(30, 30, sprite.get(), 0, 0, 0, 0.0f, &p), 1);
    // Unscaled, the pivot lies at 30 + 10 = 40. Doubled, the corner is 2 * 10 before it, at 20,
    // and the side is 40.
    EXPECT_EQ(p.x, 20) << "the pivot (10, 10) stays where it was";
    EXPECT_EQ(p.y, 20);
    EXPECT_EQ(p.width, 40);
    EXPECT_EQ(p.height, 40);
    page.DrawAni(30, 30, sprite.get(), 0, 0, 0, 0, 31, 0);
    want.DrawSpriteCutScaled(20, 20, sprite.get(), 2, 40, 40, 0, 31, 0);
    ExpectSame(Snap(page), Snap(want), "scaled part");
}

TEST_F(PageAni, PartScaledToNothingIsNotDrawn)
{
    xAnimation* a = NewAnimation({100});
    Part(a, 0, 2, 0, 0, 0, 31, 0, 0);
    Part(a, 0, 0, 1, 1);
    a->BuildLookup();
    xPage page, want;
    MakePage(page, 40, 40);
    MakePage(want, 40, 40);
    xAniPlacement p;
    // A part scaled to zero still has a placement, so the call returns 1; the width of 0 is what
    // tells that there is nothing to show.
    ASSERT_EQ(page.DrawAniPart(0, 0, sprite.get(), 0, 0, 0, 0.0f, &p), 1);
    EXPECT_EQ(p.width, 0);
    page.DrawAni(0, 0, sprite.get(), 0, 0, 0, 0, 31, 0);
    want.DrawSpriteCut(1, 1, sprite.get(), 0, 0, 31, 0);
    ExpectSame(Snap(page), Snap(want), "only the second part shows");
}

TEST_F(PageAni, TurnAboutThePivotForBothKinds)
{
    // Cut 3 is run-length and cut 4 its raw twin. Both passes add to the same sprite, so the
    // animations get the indices 0 and 1, which the comparison after the loop relies on.
    for (int cut : {3, 4}) {
        xAnimation* a = NewAnimation({100});
        Part(a, 0, cut, 10, 8, 0, 31, 0, 100, 90);
        a->BuildLookup();
        const int index = sprite->m_AniData.m_Count - 1;
        xAniPlacement p;
        xPage page, want;
        MakePage(page, 40, 40);
        MakePage(want, 40, 40);
        ASSERT_EQ(page.DrawAniPart(0, 0, sprite.get(), index, 0, 0, 0.0f, &p), 1);
        // The top-left corner turned a quarter about the pivot (10 + 3, 8 + 2): offset (-3, -2) goes
        // to (-2, 3).
        EXPECT_EQ(p.x, 11);
        EXPECT_EQ(p.y, 13);
        EXPECT_EQ(p.rotation, 90.0f);
        page.DrawAni(0, 0, sprite.get(), index, 0, 0, 0, 31, 0);
        // The turned draw takes the place of the turned corner, not of the unturned one, together
        // with the cut's own size of 6 x 5.
        want.DrawSpriteCutRotated(11, 13, sprite.get(), cut, 6, 5, 90.0f, 0, 31, 0);
        ExpectSame(Snap(page), Snap(want), cut == 3 ? "run-length part turned" : "raw part turned");
    }
    // Turned, the run-length and the raw twin show the same picture.
    xPage rle, raw;
    MakePage(rle, 40, 40);
    MakePage(raw, 40, 40);
    rle.DrawAni(0, 0, sprite.get(), 0, 0, 0, 0, 31, 0);
    raw.DrawAni(0, 0, sprite.get(), 1, 0, 0, 0, 31, 0);
    ExpectSame(Snap(rle), Snap(raw), "twins");
}

TEST_F(PageAni, CallFlagsOverrideTheParts)
{
    xAnimation* a = NewAnimation({100});
    Part(a, 0, 3, 4, 4, 3, 20, 1);  // screen at 20, flipped
    a->BuildLookup();
    {
        xPage page, want;
        MakePage(page, 30, 30);
        MakePage(want, 30, 30);
        // BLIT_HOTSPOT says where to draw, not how, so the level 31 passed along with it is
        // ignored and the part's 20 stands.
        page.DrawAni(0, 0, sprite.get(), 0, 0, 0, BLIT_HOTSPOT, 31, 0);
        want.DrawSpriteCut(4, 4, sprite.get(), 3, BLIT_SCREEN | BLIT_FLIP_LR | BLIT_HOTSPOT, 20, 0);
        ExpectSame(Snap(page), Snap(want), "a placement flag is added; the part keeps its effect");
    }
    {
        xPage page, want;
        MakePage(page, 30, 30);
        MakePage(want, 30, 30);
        // BLIT_ALPHA is an effect, so the call takes over entirely: the screen blend, the flip and
        // the part's level of 20 all give way to a plain blend at 10.
        page.DrawAni(0, 0, sprite.get(), 0, 0, 0, BLIT_ALPHA, 10, 0);
        want.DrawSpriteCut(4, 4, sprite.get(), 3, BLIT_ALPHA, 10, 0);
        ExpectSame(Snap(page), Snap(want), "an effect flag replaces the part's effect, flip and level");
    }
}

TEST_F(PageAni, TweenRoundsHalfUpTowardZero)
{
    xAnimation* a = NewAnimation({100, 100});
    // The last 1 turns tweening on, so the offset moves from -3 in this frame towards 0 in the
    // next.
    Part(a, 0, 0, -3, 0, 0, 31, 0, 100, 0, 1);
    Part(a, 1, 0, 0, 0);
    a->BuildLookup();
    xPage page;
    ASSERT_EQ(page.Create(10, 10, 16), 1);
    xAniPlacement p;
    // The fraction says how far the frame has run. At 0.1 the offset is -3 + 0.3 = -2.7; adding
    // 0.5 gives -2.2, which is cut to -2, where rounding down would give -3. At 0.5 it is -1.5 +
    // 0.5 = -1.
    ASSERT_EQ(page.DrawAniPart(0, 0, sprite.get(), 0, 0, 0, 0.1f, &p), 1);
    EXPECT_EQ(p.x, -2) << "-2.7 + 0.5 truncated";
    ASSERT_EQ(page.DrawAniPart(0, 0, sprite.get(), 0, 0, 0, 0.5f, &p), 1);
    EXPECT_EQ(p.x, -1);
}

TEST_F(PageAni, TweenedTintColourIsRepacked)
{
    xAnimation* a = NewAnimation({100, 100});
    Part(a, 0, 1, 0, 0, 5, 31, 0, 100, 0, 1, kRed);
    Part(a, 1, 1, 0, 0, 5, 31, 0, 100, 0, 0, kBlue);
    a->BuildLookup();
    xPage page;
    ASSERT_EQ(page.Create(10, 10, 16), 1);
    xAniPlacement p;
    ASSERT_EQ(page.DrawAniPart(0, 0, sprite.get(), 0, 0, 0, 0.5f, &p), 1);
    EXPECT_EQ(p.flags, static_cast<DWORD>(BLIT_TINT));
    // Each channel is tweened by itself: red goes from 31 to 0 and blue from 0 to 31, so both are
    // 15.5 half way and round to 16. Averaging the packed words instead would let bits run from
    // one channel into the next.
    EXPECT_EQ(p.colour, gfxPack555(16, 0, 16));
}

// The frame in force at a time, looping or not: frames of 100 and 200 ms draw red, then green.
TEST_F(PageAni, FrameAtATime)
{
    xAnimation* a = NewAnimation({100, 200});
    Part(a, 0, 0, 0, 0);
    Part(a, 1, 1, 0, 0);
    a->BuildLookup();
    // The animation is 300 ms long. A time equal to the full length still shows the last frame, so
    // 300 and 600 are green, while 301 wraps to 1 and 350 to 50, both red. Without looping, 1000
    // stays on the last frame.
    struct Case {
        DWORD t;
        int loop;
        WORD colour;
    } cases[] = {{0, 1, kRed}, {50, 1, kRed}, {150, 1, kGreen}, {300, 1, kGreen}, {301, 1, kRed},
                 {600, 1, kGreen}, {1000, 0, kGreen}, {350, 1, kRed}};
    for (const Case& c : cases) {
        xPage page;
        ASSERT_EQ(page.Create(6, 6, 16), 1);
        page.FillRect(0, 0, 5, 5, 0);
        EXPECT_EQ(page.DrawAni(1, 1, sprite.get(), 0, c.t, c.loop, 0, 31, 0), 1);
        // (2, 2) lies inside the 4 x 4 square drawn at (1, 1), on a page cleared to 0 beforehand.
        EXPECT_EQ(PageAt(page, 2, 2), c.colour) << "t " << c.t << " loop " << c.loop;
    }
}

TEST_F(PageAni, PartWithAMissingCutIsSkipped)
{
    xAnimation* a = NewAnimation({100});
    // The sprite has cuts 0 to 4, so 9 does not exist. The whole draw passes over this part and
    // still returns 1, while asking for the part alone returns 0.
    Part(a, 0, 9, 0, 0);
    Part(a, 0, 0, 1, 1);
    a->BuildLookup();
    xPage page;
    ASSERT_EQ(page.Create(8, 8, 16), 1);
    page.FillRect(0, 0, 7, 7, 0);
    EXPECT_EQ(page.DrawAni(0, 0, sprite.get(), 0, 0, 0, 0, 31, 0), 1);
    EXPECT_EQ(PageAt(page, 1, 1), kRed);
    xAniPlacement p;
    EXPECT_EQ(page.DrawAniPart(0, 0, sprite.get(), 0, 0, 0, 0.0f, &p), 0);
}

// ---- Scenes

class PageScene : public PageAni {
protected:
    // Each test here adds a single scene, so the draws refer to it as scene 0.
    xScene& NewScene()
    {
        return *sprite->m_SceneData.GetScene(sprite->m_SceneData.AddScene("s"));
    }
    // Adds an element that plays an animation at (x, y) from the given start. With a duration of
    // 0, the repeats decide how long it lasts: one pass of ten 100 ms frames gives 1000 ms. Tests
    // set fields such as the level or scale afterwards through the returned element.
    static xSceneElement* AddAnim(xScene& s, DWORD start, int animation, int x, int y, int repeat = 1,
                                  int duration = 0)
    {
        xSceneElement* e = s.GetElement(s.AddElement());
        // The type comes first, because it decides which kind of data the element carries.
        e->SetType(kSceneAnim);
        e->m_Start = start;
        xSceneAnimData* d = e->GetAnimData();
        d->animation = animation;
        d->x = x;
        d->y = y;
        d->repeat = repeat;
        d->duration = duration;
        return e;
    }
    // Adds a clip window that is open from its start for its duration. Its corners are relative to
    // the place where the scene is drawn, and they may come in any order.
    static xSceneElement* AddClip(xScene& s, DWORD start, int duration, int x1, int y1, int x2, int y2)
    {
        xSceneElement* e = s.GetElement(s.AddElement());
        e->SetType(kSceneClip);
        e->m_Start = start;
        xSceneClipData* d = e->GetClipData();
        d->duration = duration;
        d->x1 = x1;
        d->y1 = y1;
        d->x2 = x2;
        d->y2 = y2;
        return e;
    }
};

// Ten frames of 100 ms, each a red square one pixel further right.
xAnimation* Marching(xAniData& data)
{
    // Frame i has its square at column i, so the place of the red on the page tells which frame
    // was drawn.
    xAnimation* a = data.GetAnimation(data.AddAnimation("march"));
    for (int i = 0; i < 10; ++i) {
        a->AddFrame(100);
        a->GetFrame(i)->AddPart(0, i, 0, 0, 31, 0, 0, 100, 100, 0, 0, 0);
    }
    a->BuildLookup();
    return a;
}

TEST_F(PageScene, LoopingSceneWrapsByItsLength)
{
    Marching(sprite->m_AniData);
    xScene& s = NewScene();
    AddAnim(s, 0, 0, 2, 3, 1);
    // A looping draw needs the scene's length to wrap by, and this call works it out. The other
    // scene draws here pass 0 for looping and leave it out.
    sprite->SceneLengths();
    ASSERT_EQ(s.m_Length, 1000u);
    auto picture = [&](DWORD t) {
        xPage page;
        MakePage(page, 20, 10);
        EXPECT_EQ(page.DrawScene(0, 0, sprite.get(), 0, t, 1, 0, 31, 0), 1);
        return Snap(page);
    };
    // A plain remainder would turn 2000 into 0 and show the first frame. An exact multiple of the
    // length has to count as the end, so it draws the last one.
    ExpectSame(picture(2000), picture(1000), "t 2000 draws as 1000");
    ExpectSame(picture(2001), picture(1), "t 2001 draws as 1");
    xPage page;
    MakePage(page, 20, 10);
    page.DrawScene(0, 0, sprite.get(), 0, 1000, 1, 0, 31, 0);
    // The element's x of 2 plus the last frame's offset of 9.
    EXPECT_EQ(PageAt(page, 2 + 9, 3), kRed) << "the last frame at the full length";
    EXPECT_EQ(page.DrawScene(0, 0, sprite.get(), 1, 0, 1, 0, 31, 0), 0) << "no such scene";
}

TEST_F(PageScene, DurationBeyondTheRepeatsHoldsTheLastFrame)
{
    Marching(sprite->m_AniData);
    xScene& s = NewScene();
    AddAnim(s, 100, 0, 0, 0, 1, 2500);  // 1000 ms of animation shown for 2500 ms
    xPage page, want;
    MakePage(page, 20, 10);
    MakePage(want, 20, 10);
    // 1700 ms into the element the single pass of 1000 ms is over, so the square stays at column
    // 9, the place of the last frame.
    page.DrawScene(0, 0, sprite.get(), 0, 100 + 1700, 0, 0, 31, 0);
    want.DrawSpriteCut(9, 0, sprite.get(), 0, 0, 31, 0);
    ExpectSame(Snap(page), Snap(want), "held on the last frame");

    xPage looping;
    MakePage(looping, 20, 10);
    looping.DrawScene(0, 0, sprite.get(), 0, 100 + 700, 0, 0, 31, 0);
    // Held on the last frame the square would cover columns 9 to 12, so red in column 7 shows that
    // the animation is still moving.
    EXPECT_EQ(PageAt(looping, 7, 0), kRed) << "within the repeats it plays";
    xPage after;
    MakePage(after, 20, 10);
    const Canvas before = Snap(after);
    // One millisecond past the duration of 2500 is enough to end the element.
    after.DrawScene(0, 0, sprite.get(), 0, 100 + 2501, 0, 0, 31, 0);
    ExpectSame(Snap(after), before, "nothing after the element's end");
}

TEST_F(PageScene, SceneRangeLimitsTheElements)
{
    xAnimation* a = NewAnimation({100});
    Part(a, 0, 0, 0, 0);
    xScene& s = NewScene();
    AddAnim(s, 0, 0, 0, 0);
    AddAnim(s, 0, 0, 5, 0);
    AddAnim(s, 0, 0, 10, 0)->m_Hidden = 1;
    a->BuildLookup();
    // The range counts elements from 0 and includes both ends; -1 leaves that end open. So {1, -1}
    // starts at the second element and {-1, 0} stops after the first.
    struct Case {
        int first, last;
        bool a, b;
    } cases[] = {{-1, -1, true, true}, {1, -1, false, true}, {-1, 0, true, false}, {1, 1, false, true}};
    for (const Case& c : cases) {
        xPage page;
        ASSERT_EQ(page.Create(16, 4, 16), 1);
        page.FillRect(0, 0, 15, 3, 0);
        // The range is a setting of the page and not of the sprite or the call, so each case
        // starts with a new page.
        page.SetSceneRange(c.first, c.last);
        page.DrawScene(0, 0, sprite.get(), 0, 50, 0, 0, 31, 0);
        // The squares stand at columns 0, 5 and 10, each 4 wide, so columns 1, 6 and 11 test one
        // element each.
        EXPECT_EQ(PageAt(page, 1, 1) == kRed, c.a) << c.first << ".." << c.last;
        EXPECT_EQ(PageAt(page, 6, 1) == kRed, c.b) << c.first << ".." << c.last;
        EXPECT_EQ(PageAt(page, 11, 1), 0) << "a hidden element is never drawn";
    }
}

TEST_F(PageScene, FadedTintedPartIsDrawnAsABlend)
{
    xAnimation* a = NewAnimation({100});
    Part(a, 0, 3, 0, 0, 5, 31, 0, 100, 0, 0, kBlue);  // tint
    a->BuildLookup();
    xScene& s = NewScene();
    // The part's own tint is at full level 31; the element's level of 15 is what fades it.
    AddAnim(s, 0, 0, 4, 4)->GetAnimData()->level = 15;
    xPage page, want;
    MakePage(page, 20, 20);
    MakePage(want, 20, 20);
    page.DrawScene(0, 0, sprite.get(), 0, 10, 0, 0, 31, 0);
    // The fade adds BLIT_ALPHA to the part's tint and passes on 15 as the level, so the tint
    // colour is blended in and not painted solid.
    want.DrawSpriteCut(4, 4, sprite.get(), 3, BLIT_ALPHA | BLIT_TINT, 15, kBlue);
    ExpectSame(Snap(page), Snap(want), "the fade's blend comes before the tint");
    EXPECT_EQ(page.m_TransformOn, 0) << "the transform is off after the scene";
}

TEST_F(PageScene, ScaledElementScalesAboutItsCentre)
{
    xAnimation* a = NewAnimation({100});
    Part(a, 0, 0, 0, 0);
    a->BuildLookup();
    xScene& s = NewScene();
    xSceneElement* e = AddAnim(s, 0, 0, 10, 10);
    e->GetAnimData()->scaleX = 200;
    e->GetAnimData()->scaleY = 200;
    // The centre is measured from the element's place, so it lies at 10 + 2 = 12. The corner is 2
    // before it and at 200 per cent 4 before it, at 8; the 4 x 4 cut becomes 8 x 8.
    e->GetAnimData()->centreX = 2;
    e->GetAnimData()->centreY = 2;
    xPage page, want;
    MakePage(page, 30, 30);
    MakePage(want, 30, 30);
    page.DrawScene(0, 0, sprite.get(), 0, 0, 0, 0, 31, 0);
    want.DrawSpriteCutScaled(8, 8, sprite.get(), 0, 8, 8, 0, 31, 0);
    ExpectSame(Snap(page), Snap(want), "twice the size about (12, 12)");
}

TEST_F(PageScene, ClipWindowLimitsTheElementAndIsPutBack)
{
    xAnimation* a = NewAnimation({100});
    Part(a, 0, 2, 0, 0);  // 20 x 20
    a->BuildLookup();
    xScene& s = NewScene();
    // This is element 0 and the window below is element 1, the index by which the last block
    // reaches it.
    AddAnim(s, 0, 0, 0, 0)->GetAnimData()->clipAttach = 1;
    AddClip(s, 0, 1000, 8, 6, 3, 2);  // corners in any order
    // The window's right edge falls on the page clip's, column 12, so the picture is the same with
    // the clip on or off. What differs is the path: one window alone, or two cut down to their
    // common part.
    for (int clipOn : {0, 1}) {
        xPage page;
        MakePage(page, 30, 30);
        page.SetClip(0, 0, 12, 29);
        page.EnableClip(clipOn);
        Canvas want = Snap(page);
        EXPECT_EQ(page.DrawScene(4, 4, sprite.get(), 0, 10, 0, 0, 31, 0), 1);
        const TestCut numbered = NumberedCut(20, 20);
        // The window of columns 3 to 8 and rows 2 to 6 moves with the scene by (4, 4), giving
        // columns 7 to 12 and rows 6 to 10. Taking 4 off again finds the pixel in the cut, which
        // is drawn at (4, 4).
        for (int y = 6; y <= 10; ++y)
            for (int x = 7; x <= 12; ++x) want.At(x, y) = numbered.pixels[(y - 4) * 20 + (x - 4)];
        ExpectSame(Snap(page), want, clipOn ? "window within the page clip" : "window alone");
        // Drawing replaces the page's clip for a while, so all four edges and the on flag are
        // checked; a clip left changed would cut later draws on the page.
        EXPECT_EQ((std::vector<int>{page.m_ClipLeft, page.m_ClipTop, page.m_ClipRight, page.m_ClipBottom,
                                    page.m_ClipOn}),
                  (std::vector<int>{0, 0, 12, 29, clipOn}))
            << "the page clip is put back";
    }
    {
        // A window that misses the page clip shows nothing of the element.
        xPage page;
        MakePage(page, 30, 30);
        // The window covers columns 7 to 12 and the clip starts at 20, so they share nothing. An
        // empty window has to hide the element, not lift the clipping.
        page.SetClip(20, 20, 29, 29);
        page.EnableClip(1);
        const Canvas before = Snap(page);
        page.DrawScene(4, 4, sprite.get(), 0, 10, 0, 0, 31, 0);
        ExpectSame(Snap(page), before, "disjoint window");
    }
    {
        // Nor does one that lies off the page.
        xPage page;
        MakePage(page, 30, 30);
        const Canvas before = Snap(page);
        // Drawn at column 100, the window lies at columns 103 to 108 of a page 30 wide.
        page.DrawScene(100, 4, sprite.get(), 0, 10, 0, 0, 31, 0);
        ExpectSame(Snap(page), before, "window off the page");
    }
    {
        // Outside the window's time the element is not clipped.
        xPage page, want;
        MakePage(page, 30, 30);
        MakePage(want, 30, 30);
        // This changes the scene that the blocks above share, so the block has to come last. The
        // window now opens at 50, after the drawing time of 10.
        s.GetElement(1)->m_Start = 50;
        page.DrawScene(4, 4, sprite.get(), 0, 10, 0, 0, 31, 0);
        want.DrawSpriteCut(4, 4, sprite.get(), 2, 0, 31, 0);
        ExpectSame(Snap(page), Snap(want), "window not yet open");
    }
}

TEST_F(PageScene, ElementPlacementWithoutDrawing)
{
    Marching(sprite->m_AniData);
    xScene& s = NewScene();
    AddAnim(s, 100, 0, 5, 6);
    xPage page;
    ASSERT_EQ(page.Create(10, 10, 16), 1);
    xAniPlacement p;
    // The time is counted from the element's start: 450 - 100 = 350 falls in frame 3, whose offset
    // of 3 is added to the scene's and the element's x.
    ASSERT_EQ(page.DrawSceneElement(1, 1, sprite.get(), 0, 0, 0, 100 + 350, 0, &p), 1);
    EXPECT_EQ(p.x, 1 + 5 + 3);
    EXPECT_EQ(p.y, 1 + 6);
    EXPECT_EQ(page.DrawSceneElement(1, 1, sprite.get(), 0, 0, 0, 50, 0, &p), 0) << "before the start";
    // The element runs for one pass of 1000 ms, so 1001 is the first millisecond after it.
    EXPECT_EQ(page.DrawSceneElement(1, 1, sprite.get(), 0, 0, 0, 100 + 1001, 0, &p), 0) << "after the end";
    EXPECT_EQ(page.DrawSceneElement(1, 1, sprite.get(), 0, 1, 0, 200, 0, &p), 0) << "no such element";
}

}  // namespace
