/*
 * Holds animations as nested owned lists (animation, frame, part), edits them, finds what to show
 * at a given time, and reads and writes them as fixed-size records. Each level keeps m_Count equal
 * to its list through Sync. For playback, BuildLookup turns frame durations into end times and a
 * flat search tree; FindFrame then picks the frame, GetFrameFraction tells how far it has run, and
 * GetTweenedPart blends a part towards the next frame by that fraction. Read and Write call
 * BuildLookup themselves, but after any other change to frames or durations the caller has to.
 */
#include "media/AniData.h"

#include <cmath>
#include <cstring>

#include "media/SpriteIo.h"

namespace {

constexpr char kAniTag[8] = {'A', 'N', 'I', '_', 'D', 'A', 'T', 'A'};
constexpr DWORD kAniVersion = 100;
constexpr float kEaseQuarter = 1.572957f;

std::unique_ptr<xAniPart> ClonePart(const xAniPart& p) { return std::make_unique<xAniPart>(p); }

std::unique_ptr<xAniFrame> CloneFrame(const xAniFrame& f)
{
    auto c = std::make_unique<xAniFrame>();
    c->CopyFrom(f);
    return c;
}

// Red lands in bits 10 to 14, green in 5 to 9, blue in 0 to 4, so (31, 0, 0) gives 0x7C00. The
// masks keep an oversized channel from spilling into its neighbour.
WORD Pack555(int r, int g, int b) { return static_cast<WORD>(((r & 31) << 10) | ((g & 31) << 5) | (b & 31)); }

// value + trunc(delta x f + 0.5), truncating towards zero.
int StepRounded(int value, int next, float f)
{
    // From 10 to 20 at 0.25 this is 2.5 + 0.5 = 3, giving 13; from 20 to 10 it is -2.5 + 0.5 = -2,
    // giving 18.
    float d = static_cast<float>(next - value) * f + 0.5f;
    return value + static_cast<int>(std::trunc(d));
}

// One part's 34 bytes in the file.
#pragma pack(push, 1)
struct FilePart {
    int16_t cut, dx, dy;
    int8_t blend, level;
    uint16_t colour;
    int8_t flip, tween;
    int16_t scaleX, scaleY;
    // The explicit pad byte puts rotation at offset 18; the fields end at byte 20 and the 14
    // unused bytes fill the record to 34.
    int8_t easing, pad;
    int16_t rotation;
    char unused[14];
};
struct FileFrame {
    int32_t parts;
    int32_t duration;
    char unused[8];
};
struct FileAnimation {
    char name[32];
    int32_t frames;
    char second[32];
};
struct FileHead {
    int16_t unused;
    char tag[8];
};
struct FileSet {
    uint32_t version;
    int32_t count;
    char name[32];
};
#pragma pack(pop)
// These sizes are the file layout. A field added or widened here would shift every record after
// it, so existing files would no longer be read correctly.
static_assert(sizeof(FilePart) == 34 && sizeof(FileFrame) == 16 && sizeof(FileAnimation) == 68);
static_assert(sizeof(FileHead) == 10 && sizeof(FileSet) == 40);

}  // namespace

DWORD AniBlendFlag(int blend)
{
    // Entry 0 only fills the place of blend 0, so the blend value can index the table directly.
    static const DWORD flags[9] = {0, 0x4, 0x8, 0x100, 0x200, 0x10, 0x40, 0x20, 0x8000};
    return blend >= 1 && blend <= 8 ? flags[blend] : 0;
}

float AniEase(float f, int easing)
{
    float e = static_cast<float>(easing) / 100.0f;
    if (std::fabs(e) < 0.0001f) e = 0.0f;
    if (e < -1.0f) e = -1.0f;
    if (e > 1.0f) e = 1.0f;
    if (e == 0.0f) return f;
    // At f = 0.5, easing -100 gives about 0.29 and easing 100 about 0.71. Smaller values go part
    // of the way from the straight line: easing 50 gives about 0.60.
    float u = f * kEaseQuarter;
    if (e < 0.0f) return f + (f - (1.0f - std::cos(u))) * e;
    return f + (std::sin(u) - f) * e;
}

// ---- xAniFrame

xAniPart* xAniFrame::GetPart(int index) const
{
    return index >= 0 && index < static_cast<int>(m_Parts.size()) ? m_Parts[index].get() : nullptr;
}

int xAniFrame::AddPart(int cut, int dx, int dy, int blend, int level, WORD colour, int flip, int scaleX, int scaleY,
                       int rotation, int tween, int easing)
{
    // The int arguments are narrowed to the part's 8-bit and 16-bit fields without a range check,
    // so callers must pass values that fit.
    auto p = std::make_unique<xAniPart>();
    p->cut = static_cast<int16_t>(cut);
    p->dx = static_cast<int16_t>(dx);
    p->dy = static_cast<int16_t>(dy);
    p->blend = static_cast<int8_t>(blend);
    p->level = static_cast<int8_t>(level);
    p->colour = colour;
    p->flip = static_cast<int8_t>(flip);
    p->scaleX = static_cast<int16_t>(scaleX);
    p->scaleY = static_cast<int16_t>(scaleY);
    p->rotation = static_cast<int16_t>(rotation);
    p->tween = static_cast<int8_t>(tween);
    p->easing = static_cast<int8_t>(easing);
    m_Parts.push_back(std::move(p));
    // Sync has to come before the return, because the new part's index is taken from m_Count.
    Sync();
    return m_Count - 1;
}

int xAniFrame::AddPartCopy(const xAniPart& part)
{
    m_Parts.push_back(ClonePart(part));
    Sync();
    return m_Count - 1;
}

int xAniFrame::DeletePart(int index)
{
    int r = OwnedDelete(m_Parts, index) ? 1 : 0;
    Sync();
    return r;
}

// Moving only reorders the list, so the count stays right without Sync; deleting and copying
// change the size and need it.
int xAniFrame::MovePart(int from, int to) { return OwnedMove(m_Parts, from, to) ? 1 : 0; }

int xAniFrame::MoveParts(int n, const int* list, int dest) { return OwnedMoveMany(m_Parts, n, list, dest); }

int xAniFrame::CopyParts(int n, const int* list, int dest)
{
    int r = OwnedCopyMany(m_Parts, n, list, dest, ClonePart);
    Sync();
    return r;
}

void xAniFrame::CopyFrom(const xAniFrame& other)
{
    // Without this test, copying a frame onto itself would clear the parts before they could be
    // cloned.
    if (&other == this) return;
    m_Duration = other.m_Duration;
    m_Parts.clear();
    for (const auto& p : other.m_Parts) m_Parts.push_back(ClonePart(*p));
    Sync();
}

void xAniFrame::Clear()
{
    m_Parts.clear();
    m_Duration = 0;
    Sync();
}

// ---- xAnimation

xAniFrame* xAnimation::GetFrame(int index) const
{
    return index >= 0 && index < static_cast<int>(m_Frames.size()) ? m_Frames[index].get() : nullptr;
}

// Adding, deleting, moving or copying frames leaves m_Ends, m_Lookup and m_Length as they were.
// BuildLookup must run after the edits and before the next time query.
int xAnimation::AddFrame(int duration)
{
    auto f = std::make_unique<xAniFrame>();
    f->m_Duration = duration;
    m_Frames.push_back(std::move(f));
    Sync();
    return m_Count - 1;
}

int xAnimation::AddFrameCopy(const xAniFrame& frame)
{
    m_Frames.push_back(CloneFrame(frame));
    Sync();
    return m_Count - 1;
}

int xAnimation::DeleteFrame(int index)
{
    int r = OwnedDelete(m_Frames, index) ? 1 : 0;
    Sync();
    return r;
}

int xAnimation::MoveFrame(int from, int to) { return OwnedMove(m_Frames, from, to) ? 1 : 0; }

int xAnimation::MoveFrames(int n, const int* list, int dest) { return OwnedMoveMany(m_Frames, n, list, dest); }

int xAnimation::CopyFrames(int n, const int* list, int dest)
{
    int r = OwnedCopyMany(m_Frames, n, list, dest, CloneFrame);
    Sync();
    return r;
}

namespace {

// Appends the search tree for frames first..last to one flat array. A leaf is its frame count (1
// to 4) followed by the frame indexes; a branch is 0, the end time of its middle frame, then the
// positions of its left and right subtrees. Six frames give 0, ends[3], 4, 9, then the leaf 4, 0,
// 1, 2, 3 at position 4 and the leaf 2, 4, 5 at position 9. A leaf's count is at least 1, so a
// leading 0 always means a branch.
void BuildRange(const std::vector<DWORD>& ends, int first, int last, std::vector<int32_t>& out)
{
    int n = last - first + 1;
    if (n <= 4) {
        out.push_back(n);
        for (int i = first; i <= last; ++i) out.push_back(i);
        return;
    }
    int mid = first + n / 2;
    // The node is remembered by index, since the recursive appends can reallocate the array; the
    // subtree positions are filled in once they are known.
    size_t node = out.size();
    out.push_back(0);
    out.push_back(static_cast<int32_t>(ends[mid]));
    out.push_back(0);
    out.push_back(0);
    out[node + 2] = static_cast<int32_t>(out.size());
    BuildRange(ends, first, mid, out);
    out[node + 3] = static_cast<int32_t>(out.size());
    BuildRange(ends, mid + 1, last, out);
}

}  // namespace

int xAnimation::BuildLookup()
{
    // With no frames the old tables stay in place; FindFrame and GetFrameTimes therefore also
    // check m_Frames.
    if (m_Frames.empty()) return 0;
    m_Ends.clear();
    m_Lookup.clear();
    DWORD sum = 0;
    for (const auto& f : m_Frames) {
        // Durations 100, 50 and 200 give the ends 100, 150 and 350, and 350 is the length.
        sum += static_cast<DWORD>(f->m_Duration);
        m_Ends.push_back(sum);
    }
    m_Length = sum;
    std::vector<int32_t> scratch;
    scratch.reserve(m_Frames.size() * 3 + 8);
    BuildRange(m_Ends, 0, static_cast<int>(m_Frames.size()) - 1, scratch);
    m_Lookup.assign(scratch.begin(), scratch.end());
    return 1;
}

DWORD xAnimation::Wrap(DWORD t, int loop) const
{
    if (loop && m_Length != 0 && t != 0) {
        // Looped times run from 1 to m_Length rather than from 0, because a frame includes its end
        // time. With length 350, 351 becomes 1, while 350 and 700 both become 350, the end of the
        // last frame.
        DWORD r = t % m_Length;
        t = r == 0 ? m_Length : r;
    }
    return t;
}

// Returns the first frame whose end is not before t, or -1 without a lookup. With ends 100, 150
// and 350, time 100 is still frame 0 and 101 is frame 1. Past the end without looping, the last
// frame holds.
int xAnimation::FindFrame(DWORD t, int loop) const
{
    if (m_Lookup.empty() || m_Ends.empty() || m_Frames.empty()) return -1;
    if (m_Length == 0) return 0;
    t = Wrap(t, loop);
    if (t == 0) return 0;
    if (t >= m_Length) return static_cast<int>(m_Ends.size()) - 1;
    // The tree was built over m_Ends, so every index in it lies inside both arrays.
    size_t i = 0;
    const size_t n = m_Lookup.size();
    while (i < n && m_Lookup[i] == 0) {
        if (i + 3 >= n) return -1;
        // The tree stores times as int32_t; the cast back to DWORD restores ends above 2^31 before
        // the unsigned comparison.
        DWORD split = static_cast<DWORD>(m_Lookup[i + 1]);
        i = static_cast<size_t>(split >= t ? m_Lookup[i + 2] : m_Lookup[i + 3]);
    }
    if (i >= n) return -1;
    int leaf = m_Lookup[i];
    // Leaf frames are in time order, so the first match is the right one. A zero-length frame
    // shares its end with the one before it, and that earlier frame is found.
    for (int k = 1; k <= leaf && i + k < n; ++k) {
        int frame = m_Lookup[i + k];
        if (frame >= 0 && frame < static_cast<int>(m_Ends.size()) && m_Ends[frame] >= t) return frame;
    }
    return -1;
}

int xAnimation::GetFrameTimes(int frame, DWORD* start, DWORD* end) const
{
    if (frame < 0 || frame >= static_cast<int>(m_Ends.size()) || frame >= static_cast<int>(m_Frames.size())) return 0;
    DWORD e = m_Ends[frame];
    // The start is derived from the frame's current duration, so it matches the stored end only if
    // BuildLookup ran after the last duration change.
    if (start) *start = e - static_cast<DWORD>(m_Frames[frame]->m_Duration);
    if (end) *end = e;
    return 1;
}

float xAnimation::GetFrameFraction(int frame, DWORD t, int loop) const
{
    DWORD start, end;
    if (!GetFrameTimes(frame, &start, &end)) return 0.0f;
    t = Wrap(t, loop);
    // For a frame running from 100 to 150, time 125 gives 0.5. When start equals end, one of these
    // two tests returns first, so the division below never has a zero divisor.
    if (t <= start) return 0.0f;
    if (t >= end) return 1.0f;
    return static_cast<float>(t - start) / static_cast<float>(end - start);
}

int xAnimation::GetTweenedPart(int frame, int part, float f, xAniTweenState* out, xAniColourPacker pack) const
{
    const xAniFrame* cur = GetFrame(frame);
    const xAniPart* p = cur ? cur->GetPart(part) : nullptr;
    if (!p || !out) return 0;
    // The part's own values are written first, so each later early return with 1 leaves a
    // complete, untweened state.
    out->dx = p->dx;
    out->dy = p->dy;
    out->scaleX = p->scaleX;
    out->scaleY = p->scaleY;
    out->rotation = p->rotation;
    out->level = p->level;
    out->colour = p->colour;
    if (p->tween != 1) return 1;
    // The last frame tweens towards frame 0. There is no loop argument here, so this also happens
    // when the animation is played once.
    int nextIndex = frame + 1 < static_cast<int>(m_Frames.size()) ? frame + 1 : 0;
    const xAniFrame* nf = GetFrame(nextIndex);
    const xAniPart* q = nf ? nf->GetPart(part) : nullptr;
    // Parts are paired by index alone. If the next frame has fewer parts, this one keeps its own
    // values.
    if (!q) return 1;
    float e = AniEase(f, p->easing);
    out->dx = p->dx + (q->dx - p->dx) * e;
    out->dy = p->dy + (q->dy - p->dy) * e;
    out->scaleX = p->scaleX + (q->scaleX - p->scaleX) * e;
    out->scaleY = p->scaleY + (q->scaleY - p->scaleY) * e;
    out->rotation = p->rotation + (q->rotation - p->rotation) * e;
    out->level = StepRounded(p->level, q->level, e);
    // Colour is tweened only when the next frame's part has blend 5 or 6. The channels are stepped
    // one by one, since interpolating the packed value would carry bits from one channel into
    // another.
    if (q->blend == 5 || q->blend == 6) {
        int r = StepRounded((p->colour >> 10) & 31, (q->colour >> 10) & 31, e);
        int g = StepRounded((p->colour >> 5) & 31, (q->colour >> 5) & 31, e);
        int b = StepRounded(p->colour & 31, q->colour & 31, e);
        out->colour = (pack ? pack : Pack555)(r, g, b);
    }
    return 1;
}

// ---- xAniData

void xAniData::Clear()
{
    m_Animations.clear();
    m_Version = 0;
    std::memset(m_Name, 0, sizeof m_Name);
    Sync();
}

xAnimation* xAniData::GetAnimation(int index) const
{
    return index >= 0 && index < static_cast<int>(m_Animations.size()) ? m_Animations[index].get() : nullptr;
}

xAniFrame* xAniData::GetFrame(int animation, int frame) const
{
    xAnimation* a = GetAnimation(animation);
    return a ? a->GetFrame(frame) : nullptr;
}

xAniPart* xAniData::GetPart(int animation, int frame, int part) const
{
    xAniFrame* f = GetFrame(animation, frame);
    return f ? f->GetPart(part) : nullptr;
}

int xAniData::AddAnimation(const char* name)
{
    auto a = std::make_unique<xAnimation>();
    sprio::CopyName(a->m_Name, sizeof a->m_Name, name);
    m_Animations.push_back(std::move(a));
    Sync();
    return m_Count - 1;
}

void xAniData::DeleteAnimation(int index)
{
    if (index < 0 || index >= m_Count) return;
    // Removing the only animation goes through Clear, which also resets the version and the
    // block's name.
    if (m_Count == 1) {
        Clear();
        return;
    }
    OwnedDelete(m_Animations, index);
    Sync();
}

int xAniData::MoveAnimation(int from, int to) { return OwnedMove(m_Animations, from, to) ? 1 : 0; }

// Case is ignored and the first of several equal names wins. On a miss the result is null and
// *index is left untouched.
xAnimation* xAniData::FindAnimation(const char* name, int* index) const
{
    if (!name) return nullptr;
    for (size_t i = 0; i < m_Animations.size(); ++i) {
        if (sprio::NamesEqualNoCase(m_Animations[i]->m_Name, name)) {
            if (index) *index = static_cast<int>(i);
            return m_Animations[i].get();
        }
    }
    return nullptr;
}

// Keeps cut numbers in step after a cut is removed from the sprite: if cut 3 goes, parts showing 3
// are deleted and a part showing 5 now shows 4. Durations do not change, so the lookups stay
// valid.
void xAniData::OnCutDeleted(int cut)
{
    for (auto& a : m_Animations) {
        for (auto& f : a->m_Frames) {
            for (int i = 0; i < static_cast<int>(f->m_Parts.size());) {
                xAniPart& p = *f->m_Parts[i];
                if (p.cut == cut) {
                    // The next part slides into position i, so i is not advanced. p refers to the
                    // deleted part and must not be used after this.
                    f->DeletePart(i);
                    continue;
                }
                if (p.cut > cut) --p.cut;
                ++i;
            }
        }
    }
}

// The counterpart of OnCutDeleted for a cut that changed place: parts are renumbered, none is
// removed.
void xAniData::OnCutMoved(int from, int to)
{
    if (from == to) return;
    for (auto& a : m_Animations)
        for (auto& f : a->m_Frames)
            for (auto& p : f->m_Parts) p->cut = static_cast<int16_t>(ReindexForMove(p->cut, from, to));
}

int xAniData::Read(FILE* file)
{
    // Earlier content is dropped before anything is checked, so even a null file leaves the object
    // empty.
    Clear();
    if (!file) return 0;
    sprio::Input in(file);
    FileHead head;
    if (!in.Get(head) || std::memcmp(head.tag, kAniTag, 8) != 0) return 0;
    FileSet set;
    if (!in.Get(set)) return 0;
    m_Version = set.version;
    std::memcpy(m_Name, set.name, sizeof m_Name);
    m_Name[sizeof m_Name - 1] = 0;
    // On another version the result is 0 with no animations, but m_Version and m_Name keep what
    // the file held.
    if (set.version != kAniVersion) return 0;
    if (set.count < 0) {
        Clear();
        return 0;
    }
    // Each count is walked only while its records are really there: a short read ends the reading,
    // and what was appended before it stays.
    for (int32_t a = 0; a < set.count; ++a) {
        FileAnimation fa;
        if (!in.Get(fa)) return 0;
        // The name field may fill all 32 bytes, so it is terminated before being used as a string.
        fa.name[31] = 0;
        if (fa.frames < 0) {
            Clear();
            return 0;
        }
        xAnimation* anim = m_Animations[AddAnimation(fa.name)].get();
        // Summed in 64 bits so that passing the 32-bit limit of m_Ends is noticed instead of
        // wrapping.
        uint64_t length = 0;
        for (int32_t k = 0; k < fa.frames; ++k) {
            FileFrame ff;
            if (!in.Get(ff)) return 0;
            // A negative duration or a length beyond 32 bits would disorder the end times.
            length += static_cast<uint64_t>(ff.duration < 0 ? 0 : ff.duration);
            if (ff.duration < 0 || ff.parts < 0 || length > UINT32_MAX) {
                Clear();
                return 0;
            }
            xAniFrame* frame = anim->m_Frames[anim->AddFrame(ff.duration)].get();
            for (int32_t i = 0; i < ff.parts; ++i) {
                FilePart fp;
                if (!in.Get(fp)) return 0;
                frame->AddPart(fp.cut, fp.dx, fp.dy, fp.blend, fp.level, fp.colour, fp.flip, fp.scaleX, fp.scaleY,
                               fp.rotation, fp.tween, fp.easing);
            }
        }
        // An animation cut off by a short read never gets here, so its lookup stays empty and
        // FindFrame answers -1 for it.
        anim->BuildLookup();
    }
    return 1;
}

int xAniData::Write(FILE* file)
{
    // With no animations nothing is written, not even the header, and this counts as success even
    // for a null file.
    if (m_Animations.empty()) return 1;
    if (!file) return 0;
    m_Version = kAniVersion;
    FileHead head = {0, {}};
    std::memcpy(head.tag, kAniTag, 8);
    FileSet set = {m_Version, m_Count, {}};
    std::memcpy(set.name, m_Name, sizeof set.name);
    // Records go out as the walk proceeds, so a failure further on leaves the earlier ones in the
    // file.
    if (!sprio::Put(file, head) || !sprio::Put(file, set)) return 0;
    for (auto& a : m_Animations) {
        if (!a) return 0;
        // Refreshes the end times after edits; the tables themselves are not stored, and Read
        // rebuilds them.
        a->BuildLookup();
        FileAnimation fa = {};
        std::memcpy(fa.name, a->m_Name, sizeof fa.name);
        fa.frames = a->m_Count;
        if (!sprio::Put(file, fa)) return 0;
        for (auto& f : a->m_Frames) {
            if (!f) return 0;
            FileFrame ff = {f->m_Count, f->m_Duration, {}};
            if (!sprio::Put(file, ff)) return 0;
            for (auto& p : f->m_Parts) {
                if (!p) return 0;
                // Zeroing the record first makes the pad and unused bytes go out as zeros instead
                // of leftover memory.
                FilePart fp = {};
                fp.cut = p->cut;
                fp.dx = p->dx;
                fp.dy = p->dy;
                fp.blend = p->blend;
                fp.level = p->level;
                fp.colour = p->colour;
                fp.flip = p->flip;
                fp.tween = p->tween;
                fp.scaleX = p->scaleX;
                fp.scaleY = p->scaleY;
                fp.easing = p->easing;
                fp.rotation = p->rotation;
                if (!sprio::Put(file, fp)) return 0;
            }
        }
    }
    return 1;
}
