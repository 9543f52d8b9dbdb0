/*
 * Exercises scene data in memory, as a byte block passed through a FILE, and inside an xSprite,
 * whose animations give the elements their lengths. The helpers either add elements to a scene or
 * lay out a block byte by byte, so that Read can be given sizes, types and versions that a normal
 * write would not produce. Key times count from their element's start, while state queries and key
 * shifts take scene times. Two results depend on an earlier step: clip links are set by
 * LinkClipWindows or by reading a block, and a sprite's scene lengths stay 0 until SceneLengths
 * has run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "media/SceneData.h"
#include "media/Sprite.h"
#include "tests/media/SpriteFixtures.h"

namespace {

// The y value mirrors x, so a single key shows how rising and falling values are rounded.
xSceneAnimKey AnimKey(DWORD t, int x, int easing = 0)
{
    xSceneAnimKey k = {};
    k.time = t;
    k.x = x;
    k.y = -x;
    k.easing = static_cast<int8_t>(easing);
    k.level = 31;
    k.scaleX = 100;
    k.scaleY = 100;
    return k;
}

xSceneElement* AddAnim(xScene& s, DWORD start, int animation, int repeat = 1, int duration = 0, int clipAttach = 0)
{
    xSceneElement* e = s.GetElement(s.AddElement());
    // The type is set first because the data fetched below belongs to it.
    e->SetType(kSceneAnim);
    e->m_Start = start;
    xSceneAnimData* d = e->GetAnimData();
    d->animation = animation;
    d->repeat = repeat;
    d->duration = duration;
    d->clipAttach = static_cast<uint8_t>(clipAttach);
    return e;
}

xSceneElement* AddOf(xScene& s, DWORD type, DWORD start)
{
    // The element is returned so that a caller can fill in its type's data in the same statement.
    xSceneElement* e = s.GetElement(s.AddElement());
    e->SetType(type);
    e->m_Start = start;
    return e;
}

template <class T>
void Put(std::vector<BYTE>& b, T v)
{
    // Appends the value as it lies in memory, in the machine's byte order. Callers name T where
    // the field's width matters, so that a literal does not decide it.
    const BYTE* p = reinterpret_cast<const BYTE*>(&v);
    b.insert(b.end(), p, p + sizeof v);
}

// A block of one scene holding one element with the given type and data bytes.
std::vector<BYTE> OneElementBlock(int32_t type, const std::vector<BYTE>& data, uint32_t version = 101, int32_t size = -1)
{
    // The fixed part takes 160 bytes before the element's data. The resize calls add zero bytes,
    // so the 32-byte fields start out blank.
    std::vector<BYTE> b = {'M', 'U', 'L', 'T', 'I', 'S', 'C', 'N'};
    Put<uint32_t>(b, version);
    Put<int32_t>(b, 1);
    b.resize(b.size() + 32);
    b.resize(b.size() + 32);  // scene name
    Put<int32_t>(b, 1);
    b.resize(b.size() + 32);
    Put<int32_t>(b, type);
    Put<uint32_t>(b, 5);
    b.resize(b.size() + 32);
    // A negative size means the true length of the data. Any other value is written as given while
    // the data stays the same, which makes a block whose stated size is false.
    Put<int32_t>(b, size >= 0 ? size : static_cast<int32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

std::vector<BYTE> AnimData(int32_t keys, size_t bytes)
{
    std::vector<BYTE> d(bytes, 0);
    // The key count sits at offset 16 and takes 4 bytes, so data shorter than 20 bytes has no room
    // for it and is left all zero.
    if (bytes >= 20) std::memcpy(&d[16], &keys, 4);
    return d;
}

}  // namespace

TEST(SceneData, AnimationStateBetweenKeys)
{
    xScene s;
    xSceneElement* e = AddAnim(s, 1000, 0);
    // SetAnimKey returns the index at which the key ended up, or -1 when it is refused.
    ASSERT_EQ(e->SetAnimKey(AnimKey(100, 10)), 0);
    ASSERT_EQ(e->SetAnimKey(AnimKey(200, 20)), 1);
    xSceneAnimState st;
    // Time 999 lies before the element's start at 1000, so there is no state to give.
    EXPECT_EQ(e->GetAnimState(999, &st), 0);
    struct Case {
        DWORD l;
        int x, y;  // y runs downwards, so its halves round towards zero: -4.5 gives -4
    } cases[] = {{0, 0, 0}, {50, 5, -4}, {150, 15, -14}, {250, 20, -20}, {100, 10, -10}, {200, 20, -20}};
    // Before the first key the values run from the element's own, taken as time 0, and after the
    // last key they hold. At l = 150, x is 10 + 5 = 15, and y is -10 + trunc(-5 + 0.5) = -14.
    for (const Case& c : cases) {
        ASSERT_EQ(e->GetAnimState(1000 + c.l, &st), 1);
        EXPECT_EQ(st.x, c.x) << "l = " << c.l;
        EXPECT_EQ(st.y, c.y) << "l = " << c.l;
        EXPECT_EQ(st.time, c.l);
        EXPECT_EQ(st.level, 31);
    }
    // A change downwards rounds towards zero after adding 0.5: 10 + trunc(-7.5 + 0.5) = 3.
    xSceneElement* down = AddAnim(s, 0, 0);
    down->SetAnimKey(AnimKey(100, 10));
    down->SetAnimKey(AnimKey(200, 0));
    ASSERT_EQ(down->GetAnimState(175, &st), 1);
    EXPECT_EQ(st.x, 3);
    // The key's own easing shapes the way to it.
    xSceneElement* eased = AddAnim(s, 0, 0);
    eased->SetAnimKey(AnimKey(100, 100, 100));
    ASSERT_EQ(eased->GetAnimState(50, &st), 1);
    // Halfway in time the sine gives about 0.708 of the way, so x is trunc(70.8 + 0.5) = 71, where
    // a straight line would give 50.
    EXPECT_EQ(st.x, static_cast<int>(std::trunc(100 * std::sin(0.5f * 1.572957f) + 0.5f)));
}

TEST(SceneData, ClipStateBetweenKeys)
{
    xScene s;
    xSceneElement* e = AddOf(s, kSceneClip, 10);
    xSceneClipData* d = e->GetClipData();
    d->x1 = 0;
    d->y1 = 0;
    d->x2 = 100;
    d->y2 = 50;
    xSceneClipKey k = {};
    k.time = 100;
    k.x1 = 20;
    k.y1 = 10;
    k.x2 = 200;
    k.y2 = 50;
    ASSERT_EQ(e->SetClipKey(k), 0);
    xSceneClipState c;
    // The element starts at 10 and its key is at 100, so scene time 60 is halfway: x1 goes from 0
    // to 20 and stands at 10, x2 from 100 to 200 and stands at 150.
    ASSERT_EQ(e->GetClipState(60, &c), 1);
    EXPECT_EQ(c.x1, 10);
    EXPECT_EQ(c.y1, 5);
    EXPECT_EQ(c.x2, 150);
    EXPECT_EQ(c.y2, 50);
    // Past the last key the window keeps that key's rectangle.
    ASSERT_EQ(e->GetClipState(500, &c), 1);
    EXPECT_EQ(c.x2, 200);
    EXPECT_EQ(e->GetClipState(9, &c), 0);
    xSceneAnimState st;
    EXPECT_EQ(e->GetAnimState(60, &st), 0) << "a clip window has no animation state";
}

TEST(SceneData, LayoutCheckOfEachType)
{
    // A text element has 68 fixed bytes, with the size of its text at offset 32, followed by the
    // text itself. Here 6 counts the five letters and the terminator.
    std::vector<BYTE> text(68 + 6, 0);
    int32_t six = 6;
    std::memcpy(&text[32], &six, 4);
    std::memcpy(&text[68], "hello", 6);
    std::vector<BYTE> unterminated = text;
    unterminated.back() = '!';
    // A clip window has 56 fixed bytes with its key count at offset 20, and each key takes 36.
    std::vector<BYTE> clip(56 + 36, 0);
    int32_t one = 1;
    std::memcpy(&clip[20], &one, 4);
    // An animation needs 56 bytes plus 28 a key, so two keys need 112 and 84 bytes hold only one.
    // The case of -1 keys has 28 bytes on purpose: 56 - 28 is 28, so the size sum alone would
    // accept it and the sign must be checked too.
    struct Case {
        const char* what;
        int32_t type;
        std::vector<BYTE> data;
        int ok;
    } cases[] = {
        {"animation with two keys", 1, AnimData(2, 112), 1},
        {"animation of 84 bytes with two keys", 1, AnimData(2, 84), 0},
        {"animation shorter than its header", 1, AnimData(0, 8), 0},
        {"negative key count", 1, AnimData(-1, 28), 0},
        {"event", 2, std::vector<BYTE>(100), 1},
        {"event of 99 bytes", 2, std::vector<BYTE>(99), 0},
        {"clip window with a key", 3, clip, 1},
        {"text", 4, text, 1},
        {"text without its terminator", 4, unterminated, 1},
        {"empty element with data", 0, std::vector<BYTE>(4), 0},
        {"empty element", 0, {}, 1},
        {"unknown type", 9, std::vector<BYTE>(10), 0},
    };
    for (const Case& c : cases) {
        xSceneData set;
        EXPECT_EQ(fixtures::ReadBlock(OneElementBlock(c.type, c.data), [&](FILE* f) { return set.Read(f); }), c.ok) << c.what;
        // A refused block leaves an empty set, not the part read before the error.
        EXPECT_EQ(set.m_Count, c.ok ? 1 : 0) << c.what;
    }
    xSceneData set;
    ASSERT_EQ(fixtures::ReadBlock(OneElementBlock(4, text), [&](FILE* f) { return set.Read(f); }), 1);
    EXPECT_STREQ(set.GetElement(0, 0)->m_Text, "hello");
    // A text that fills its size without a terminator is read within its size, and so are its
    // neighbours: the set stays whole.
    std::vector<BYTE> block = OneElementBlock(4, unterminated);
    // The set already holds a scene from the read above; a new read replaces it, so the count does
    // not grow.
    ASSERT_EQ(fixtures::ReadBlock(block, [&](FILE* f) { return set.Read(f); }), 1);
    EXPECT_STREQ(set.GetElement(0, 0)->m_Text, "hello!");
    xSceneElement copy;
    // The copy must end its text as well: taking only the 6 counted bytes would leave m_Text
    // without a terminator.
    copy.CopyFrom(*set.GetElement(0, 0));
    EXPECT_STREQ(copy.m_Text, "hello!");
    // A data size beyond what the file holds, and a block cut off inside an element.
    EXPECT_EQ(fixtures::ReadBlock(OneElementBlock(2, std::vector<BYTE>(100), 101, 0x7FFFFFF0), [&](FILE* f) { return set.Read(f); }), 0);
    std::vector<BYTE> cut = OneElementBlock(1, AnimData(2, 112));
    // The element still states 112 data bytes, but the file ends 5 bytes short, inside the second
    // key.
    cut.resize(cut.size() - 5);
    EXPECT_EQ(fixtures::ReadBlock(cut, [&](FILE* f) { return set.Read(f); }), 0);
    // The set held a good text before these two reads, so this also shows that a failed read
    // clears earlier contents.
    EXPECT_EQ(set.m_Count, 0);
}

TEST(SceneData, Version100Defaults)
{
    // The bytes carry values that differ from the defaults: level 5 and duration 500 in the
    // element, and level 7 in its key, which begins at offset 56.
    std::vector<BYTE> d = AnimData(1, 56 + 28);
    d[21] = 5;                                   // level
    int32_t duration = 500;
    std::memcpy(&d[28], &duration, 4);
    d[56 + 13] = 7;                              // the key's level
    uint32_t t = 10;
    std::memcpy(&d[56], &t, 4);
    xSceneData set;
    ASSERT_EQ(fixtures::ReadBlock(OneElementBlock(1, d, 100), [&](FILE* f) { return set.Read(f); }), 1);
    const xSceneElement* e = set.GetElement(0, 0);
    // For version 100 those stored values are passed over: level becomes 31, duration 0 and the
    // scales 100. The same bytes read as version 101 keep their level of 5.
    EXPECT_EQ(e->GetAnimData()->level, 31);
    EXPECT_EQ(e->GetAnimData()->duration, 0);
    EXPECT_EQ(e->GetAnimData()->scaleX, 100);
    EXPECT_EQ(e->m_AnimKeys[0].level, 31);
    EXPECT_EQ(e->m_AnimKeys[0].scaleY, 100);
    xSceneData v101;
    ASSERT_EQ(fixtures::ReadBlock(OneElementBlock(1, d, 101), [&](FILE* f) { return v101.Read(f); }), 1);
    EXPECT_EQ(v101.GetElement(0, 0)->GetAnimData()->level, 5);
    // Version 102 is refused, and the scene that v101 held from the read before is gone.
    EXPECT_EQ(fixtures::ReadBlock(OneElementBlock(1, d, 102), [&](FILE* f) { return v101.Read(f); }), 0);
    EXPECT_EQ(v101.m_Count, 0);
}

TEST(SceneData, MissingBlock)
{
    xSceneData set;
    long at = -1;
    std::vector<BYTE> few = {'M', 'U', 'L', 'T', 'I', 'S', 'C', 'N'};
    // The tag is whole but nothing follows it. The read fails, and the file position, returned
    // through the last argument, is back at 0.
    EXPECT_EQ(fixtures::ReadBlock(few, [&](FILE* f) { return set.Read(f); }, &at), 0);
    EXPECT_EQ(at, 0);
    std::vector<BYTE> other = OneElementBlock(0, {});
    other[0] = 'X';
    EXPECT_EQ(fixtures::ReadBlock(other, [&](FILE* f) { return set.Read(f); }, &at), 0);
    EXPECT_EQ(at, 0) << "the position goes back to where the tag would have started";
    EXPECT_EQ(fixtures::ReadBlock({}, [&](FILE* f) { return set.Read(f); }), 0);
}

TEST(SceneData, ElementTimesAndSceneLength)
{
    xSprite spr;
    // One frame of 400 makes the animation's length, which the element times below are worked out
    // from.
    int a = spr.m_AniData.AddAnimation("four hundred");
    spr.m_AniData.GetAnimation(a)->AddFrame(400);
    spr.m_AniData.GetAnimation(a)->BuildLookup();
    xScene& s = *spr.m_SceneData.GetScene(spr.m_SceneData.AddScene("s"));
    // With no duration an animation lasts its length times its repeats, 3 * 400 = 1200. A duration
    // takes the place of that product, so the next element lasts 1000.
    AddAnim(s, 100, a, 3, 0);     // 100 .. 1300
    AddAnim(s, 50, a, 3, 1000);   // 50 .. 1050
    AddAnim(s, 10, 7, 3, 0);      // a missing animation: 10 .. 10
    AddOf(s, kSceneClip, 20)->GetClipData()->duration = 2000;  // 20 .. 2020
    AddOf(s, kSceneEvent, 3000);  // 3000 .. 3000
    // Only 255 units remain after this start before 32 bits run out, so adding 1200 would wrap to
    // a time before the start.
    AddAnim(s, 0xFFFFFF00u, a, 3, 0);  // held at the last time instead of wrapping
    DWORD b, e;
    ASSERT_EQ(spr.GetElementTimes(0, 0, &b, &e), 1);
    EXPECT_EQ(e - b, 1200u);
    ASSERT_EQ(spr.GetElementTimes(0, 1, &b, &e), 1);
    EXPECT_EQ(e - b, 1000u);
    ASSERT_EQ(spr.GetElementTimes(0, 2, &b, &e), 1);
    EXPECT_EQ(e, 10u);
    ASSERT_EQ(spr.GetElementTimes(0, 3, &b, &e), 1);
    EXPECT_EQ(e, 2020u);
    ASSERT_EQ(spr.GetElementTimes(0, 5, &b, &e), 1);
    EXPECT_EQ(e, 0xFFFFFFFFu);
    EXPECT_EQ(spr.GetElementTimes(0, 6, &b, &e), 0);
    // The element held at the last time would otherwise set the scene's end. Without it the scene
    // runs from the earliest start, 10, to the event at 3000, which counts although it has no
    // length.
    s.DeleteElement(5);
    ASSERT_EQ(spr.GetSceneTimes(0, &b, &e), 1);
    EXPECT_EQ(b, 10u);
    EXPECT_EQ(e, 3000u);
    EXPECT_EQ(spr.GetSceneLength(0), 0u) << "lengths are computed on request";
    spr.SceneLengths();
    EXPECT_EQ(spr.GetSceneLength(0), 3000u);
    // A scene is over at its length, not one unit after it.
    EXPECT_EQ(spr.IsSceneOver(0, 2999), 0);
    EXPECT_EQ(spr.IsSceneOver(0, 3000), 1);
    xScene& empty = *spr.m_SceneData.GetScene(spr.m_SceneData.AddScene("none"));
    (void)empty;
    // For a scene without elements the call fails and still sets both times to 0.
    EXPECT_EQ(spr.GetSceneTimes(1, &b, &e), 0);
    EXPECT_EQ(b + e, 0u);
}

TEST(SceneData, ClipWindowsLinkToTheNearestOneAfter)
{
    xScene s;
    AddAnim(s, 0, 0, 1, 0, 1);  // 0: attached, two clip windows follow
    AddOf(s, kSceneClip, 0);    // 1
    AddAnim(s, 0, 0, 1, 0, 0);  // 2: not attached
    AddOf(s, kSceneClip, 0);    // 3
    AddAnim(s, 0, 0, 1, 0, 1);  // 4: attached, nothing follows
    s.LinkClipWindows();
    // Element 0 takes the window at 1 and not the later one at 3. Links only go forward, so
    // element 4 gets none although two windows lie before it.
    const int want[] = {1, -1, -1, -1, -1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s.GetElement(i)->m_ClipIndex, want[i]) << i;
}

// A block of many elements reads linked as a whole: each attached animation to the nearest clip window
// after it, however far on in the scene, and those of the last group, which none follows, to none.
TEST(SceneData, ALargeBlockReadsLinked)
{
    xSceneData written;
    xScene& s = *written.GetScene(written.AddScene("large"));
    std::vector<int> want;
    for (int group = 0; s.m_Count < 60000; ++group) {
        // Group sizes vary between 1 and 200, so the distance from an animation to its clip window
        // varies too.
        const int members = 1 + (group * 37) % 200;
        // The group's window is added after its members, so its index is known before any of them
        // exists.
        const int clip = s.m_Count + members;
        // A group that would reach 60000 together with its window gets no window. If it stops at
        // 59999, the loop runs once more, and that group is a last one too.
        const bool last = s.m_Count + members + 1 >= 60000;
        for (int i = 0; i < members; ++i) {
            // Two of three members ask for a link, shifted from group to group, and every fifth is
            // an empty element, which must stay unlinked whatever attach says.
            const int attach = (i + group) % 3 != 0;
            if (i % 5 == 4)
                AddOf(s, kSceneEmpty, 0);
            else
                AddAnim(s, static_cast<DWORD>(i), 0, 1, 0, attach);
            want.push_back(i % 5 != 4 && attach && !last ? clip : -1);
        }
        if (!last) {
            AddOf(s, kSceneClip, 0);
            want.push_back(-1);
        }
    }
    xSceneData read;
    // LinkClipWindows is not called on the written scene, so the links checked below are those
    // made by reading.
    const std::vector<BYTE> block = fixtures::WriteBlock([&](FILE* f) { return written.Write(f); });
    ASSERT_EQ(fixtures::ReadBlock(block, [&](FILE* f) { return read.Read(f); }), 1);
    const xScene* r = read.GetScene(0);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->m_Count, static_cast<int>(want.size()));
    // ASSERT stops at the first wrong link, where EXPECT could print thousands of lines.
    for (int i = 0; i < r->m_Count; ++i) ASSERT_EQ(r->GetElement(i)->m_ClipIndex, want[i]) << "element " << i;
}

TEST(SceneData, EventsAndTextsInOrder)
{
    xSprite spr;
    for (int sc = 0; sc < 2; ++sc) {
        xScene& s = *spr.m_SceneData.GetScene(spr.m_SceneData.AddScene("s"));
        // The value names its scene and its place in it: 11 and 12 are the two events of the
        // second scene.
        AddOf(s, kSceneEvent, 100)->GetEventData()->value = sc * 10 + 1;
        AddAnim(s, 0, 0);
        AddOf(s, kSceneEvent, 900)->GetEventData()->value = sc * 10 + 2;
        AddOf(s, kSceneText, 500)->SetText(sc ? "second" : "first");
    }
    spr.m_SceneData.AddScene("no events");
    // The looping search further down needs the scene's length, which this call works out.
    spr.SceneLengths();
    // The cursor keeps the place between calls. A new one starts at the first scene, and NextEvent
    // goes on from scene to scene, passing over elements of other types.
    xSceneCursor c;
    std::vector<int> seen;
    while (spr.NextEvent(&c)) seen.push_back(c.value);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 11, 12}));
    xSceneCursor t;
    ASSERT_EQ(spr.NextText(&t), 1);
    EXPECT_STREQ(t.text, "first");
    EXPECT_EQ(t.time, 500u);
    ASSERT_EQ(spr.NextText(&t), 1);
    EXPECT_STREQ(t.text, "second");
    EXPECT_EQ(spr.NextText(&t), 0);

    // A looping window that wraps past the end of the scene (length 900): 800 .. 1050 is 800 .. 150.
    xSceneCursor w;
    // With the length of 900 the window covers 800 to 900 and then 0 to 150. Matches come in
    // element order and not in window order: the event at 100 is found before the one at 900.
    ASSERT_EQ(spr.FindEventIn(&w, 0, 800, 1050, 1), 1);
    EXPECT_EQ(w.value, 1);
    ASSERT_EQ(spr.FindEventIn(&w, 0, 800, 1050, 1), 1);
    EXPECT_EQ(w.value, 2);
    EXPECT_EQ(spr.FindEventIn(&w, 0, 800, 1050, 1), 0);
    xSceneCursor n;
    // The events lie at 100 and 900, so nothing falls between 200 and 800.
    EXPECT_EQ(spr.FindEventIn(&n, 0, 200, 800, 0), 0);
    EXPECT_EQ(spr.FindEventIn(&n, 0, 800, 800, 0), 0) << "from must lie before to";
    EXPECT_EQ(spr.FindEventIn(&n, 5, 0, 800, 0), 0);
}

TEST(SceneData, KeyEditing)
{
    xScene s;
    xSceneElement* e = AddAnim(s, 1000, 0);
    EXPECT_EQ(e->SetAnimKey(AnimKey(0, 1)), -1) << "time 0 belongs to the element's own values";
    // Keys are kept sorted by time and the index returned is the place in that order: 300 goes in
    // at 0, 100 pushes it back, and 200 lands between them at 1.
    EXPECT_EQ(e->SetAnimKey(AnimKey(300, 3)), 0);
    EXPECT_EQ(e->SetAnimKey(AnimKey(100, 1)), 0);
    EXPECT_EQ(e->SetAnimKey(AnimKey(200, 2)), 1);
    EXPECT_EQ(e->SetAnimKey(AnimKey(200, 22)), 1) << "the same time replaces";
    ASSERT_EQ(e->GetAnimKeyCount(), 3);
    EXPECT_EQ(e->m_Size, 56 + 3 * 28);
    EXPECT_EQ(e->m_AnimKeys[1].x, 22);
    EXPECT_EQ(e->SetClipKey(xSceneClipKey{}), -1);

    // The shift takes a scene time: 1200 less the start of 1000 is 200, so the key at 100 stays
    // while 200 and 300 become 250 and 350.
    EXPECT_EQ(e->ShiftKeysLater(1200, 50), 1);  // keys at 200 and later
    EXPECT_EQ(e->m_AnimKeys[0].time, 100u);
    EXPECT_EQ(e->m_AnimKeys[1].time, 250u);
    EXPECT_EQ(e->m_AnimKeys[2].time, 350u);
    // A refused shift moves nothing; the deletion below still finds a key at exactly 250.
    EXPECT_EQ(e->ShiftKeysEarlier(1250, 100), 0) << "the key at 250 would pass 250";
    EXPECT_EQ(e->ShiftKeysEarlier(1250, 0), 1);
    EXPECT_EQ(e->ShiftKeysLater(999, 5), 0);

    // Deletion takes times counted from the element's start, unlike the shifts, includes both
    // ends, and returns how many keys went. A range given backwards removes none.
    EXPECT_EQ(e->DeleteAnimKeys(250, 250), 1);
    EXPECT_EQ(e->DeleteAnimKeys(300, 100), 0);
    EXPECT_EQ(e->DeleteAnimKeys(0, 1000), 2);
    EXPECT_EQ(e->GetAnimKeyCount(), 0);
    // Once the last key is gone the array is gone too, and the size falls back to the 56 fixed
    // bytes.
    EXPECT_EQ(e->m_AnimKeys, nullptr);
    EXPECT_EQ(e->m_Size, 56);

    xSceneElement* t = AddOf(s, kSceneText, 0);
    ASSERT_EQ(t->SetText("abc"), 1);
    // The stored size counts the terminator: 68 + 3 letters + 1 = 72.
    EXPECT_EQ(t->m_Size, 68 + 4);
    EXPECT_STREQ(t->m_Text, "abc");
    ASSERT_EQ(t->SetText(""), 1);
    EXPECT_EQ(t->m_Size, 68);
    EXPECT_STREQ(t->m_Text, "");
    EXPECT_EQ(e->SetText("x"), 0);

    xSceneElement none;
    none.SetType(42);
    // A type the element does not know turns it into an empty one with no data, instead of being
    // stored.
    EXPECT_EQ(none.m_Type, kSceneEmpty);
    EXPECT_EQ(none.m_Size, 0);
}

TEST(SceneData, WriteThenReadGivesTheSameSet)
{
    xSceneData set;
    // The lengths given to memcpy include the terminator: 6 letters and 1 here, 7 and 1 for the
    // element's name below.
    std::memcpy(set.m_Name, "scenes", 7);
    xScene& s = *set.GetScene(set.AddScene("Loading"));
    xSceneElement* a = AddAnim(s, 40, 2, 3, 0, 1);
    a->SetAnimKey(AnimKey(100, 7));
    std::memcpy(a->m_Name, "spinner", 8);
    AddOf(s, kSceneClip, 0)->GetClipData()->x2 = 99;
    AddOf(s, kSceneEvent, 77)->GetEventData()->value = -3;
    AddOf(s, kSceneText, 5)->SetText("loading");
    s.AddElement();
    set.AddScene("second");
    int ok = 0;
    std::vector<BYTE> bytes = fixtures::WriteBlock([&](FILE* f) { return set.Write(f); }, &ok);
    ASSERT_EQ(ok, 1);
    xSceneData back;
    ASSERT_EQ(fixtures::ReadBlock(bytes, [&](FILE* f) { return back.Read(f); }), 1);
    EXPECT_EQ(back.m_Version, 101u);
    EXPECT_STREQ(back.m_Name, "scenes");
    ASSERT_EQ(back.m_Count, 2);
    xScene* r = back.GetScene(0);
    ASSERT_EQ(r->m_Count, 5);
    EXPECT_STREQ(r->m_Name, "Loading");
    EXPECT_STREQ(r->GetElement(0)->m_Name, "spinner");
    EXPECT_EQ(r->GetElement(0)->m_Start, 40u);
    EXPECT_EQ(r->GetElement(0)->m_AnimKeys[0].x, 7);
    // The link was never set on the written scene; reading made it, to the clip window right after
    // the animation.
    EXPECT_EQ(r->GetElement(0)->m_ClipIndex, 1);
    EXPECT_EQ(r->GetElement(1)->GetClipData()->x2, 99);
    EXPECT_EQ(r->GetElement(2)->GetEventData()->value, -3);
    EXPECT_STREQ(r->GetElement(3)->m_Text, "loading");
    EXPECT_EQ(r->GetElement(4)->m_Type, kSceneEmpty);

    // Editing the set around animations.
    back.OnAnimationMoved(2, 0);
    // The element referred to animation 2 and follows it to its new place at 0.
    EXPECT_EQ(r->GetElement(0)->GetAnimData()->animation, 0);
    back.OnAnimationDeleted(0);
    // An element whose animation is deleted stays in the scene and refers to -1.
    EXPECT_EQ(r->GetElement(0)->GetAnimData()->animation, -1);
    int list[] = {3, 1};
    // The copies go in before index 0 in the order of the list, not of the scene: old element 3,
    // the text, comes first. Two copies bring the count from 5 to 7.
    EXPECT_EQ(r->CopyElements(2, list, 0), 0);
    EXPECT_STREQ(r->GetElement(0)->m_Text, "loading");
    EXPECT_EQ(r->m_Count, 7);
    int index = -1;
    // Names are compared without regard to case, so this finds "second".
    EXPECT_EQ(back.FindScene("SECOND", &index), back.GetScene(1));
    EXPECT_EQ(index, 1);
    back.DeleteScene(0);
    // After the first deletion the second scene has moved down to index 0, so the same call
    // removes it as well.
    back.DeleteScene(0);
    EXPECT_EQ(back.m_Count, 0);
}
