/*
 * Reads a sprite file into cuts, animations and scenes, and answers timing and search questions
 * about them. Load opens the file and LoadStream drives the rest: the header, each cut through
 * ReadCut, then the blocks behind them, all from one FILE whose position must end exactly behind
 * the last cut. A bad cut is reported where it is found, and LoadStream then empties the sprite
 * through Free. Scene lengths are worked out last, because some elements take their length from
 * the animations. The scene searches share FindIn, which moves a caller's cursor through the
 * elements in stored order.
 */
#include "media/Sprite.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "media/Jpeg.h"
#include "media/MediaFile.h"
#include "media/SpriteCodec.h"
#include "media/SpriteIo.h"
#include "media/SpriteMessages.h"

// Twelve bytes with no terminating zero, so it must be compared by size with memcmp and not handed
// to string functions.
const char kSpriteMagic[12] = {'7', '1', 'Q', 'R', 'W', ' ', 's', 'p', 'r', 'i', 't', 'e'};

namespace {

using FileCut = xCutRecord;

// An alpha byte weights a pixel from 0 to 31; larger values are taken as fully opaque, so the blend
// tables the drawing code indexes with them are never overrun.
void ClampAlpha(BYTE* plane, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (plane[i] > 31) plane[i] = 31;
    }
}

}  // namespace

// The alpha plane is not freed here: m_Alpha points into the m_Pixels block and goes with it.
void FreeCut(xCut& cut)
{
    std::free(cut.m_RectsA);
    std::free(cut.m_RectsB);
    std::free(cut.m_Pixels);
    // Zeroing the record leaves null pointers and counts of 0, so a second call finds nothing to
    // free.
    std::memset(&cut, 0, sizeof cut);
}

xSprite::xSprite() : m_Header{}, m_Cuts(nullptr), m_JpegFormat(kFormat555) {}

xSprite::~xSprite() { Free(); }

void xSprite::OnError(const char*, ...) {}

int xSprite::Load555(const char* path) { return Load(path, kFormat555); }

int xSprite::Load(const char* path, int format)
{
    FILE* f = MediaOpenFile(path, "rb");
    if (!f) {
        OnError(kSprErrOpen, path ? path : "");
        return 0;
    }
    int r = LoadStream(f, path, format);
    std::fclose(f);
    return r;
}

// Also the cleanup of a load that failed halfway: the cuts come from calloc, so those not reached
// yet hold null pointers, which free accepts.
void xSprite::Free()
{
    m_AniTable.Free();
    m_AniData.Clear();
    m_SceneData.Clear();
    if (m_Cuts) {
        // The count comes from m_Header, so the header may only be cleared after this loop, and it
        // must be set before m_Cuts is allocated.
        for (int i = 0; i < m_Header.cutCount; ++i) FreeCut(m_Cuts[i]);
        std::free(m_Cuts);
        m_Cuts = nullptr;
    }
    std::memset(&m_Header, 0, sizeof m_Header);
    m_JpegFormat = kFormat555;
}

// Returns 1 on success and 0 after reporting an error. The stream stays open either way, since
// closing it is the job of whoever opened it.
int xSprite::LoadStream(FILE* file, const char* name, int format)
{
    if (!name) name = "";
    if (!file) {
        OnError(kSprErrOpen, name);
        return 0;
    }
    sprio::Input in(file);
    // Read into a local first: a file refused for its magic or version leaves the sprite that was
    // loaded before untouched.
    xSpriteHeader header;
    if (!in.Get(header) || std::memcmp(header.magic, kSpriteMagic, sizeof kSpriteMagic) != 0) {
        OnError(kSprErrNotSprite, name);
        return 0;
    }
    if (header.version != 30 && header.version != 31) {
        OnError(kSprErrVersion, name);
        return 0;
    }

    // From here on the old content is gone, and each failure below ends with an empty sprite.
    Free();
    m_Header = header;
    const int count = header.cutCount;
    // Every cut takes a 32-byte record at least, so a count the file cannot hold is damage.
    if (count < 0 || static_cast<uint64_t>(count) * sizeof(FileCut) > in.Left()) {
        Free();
        OnError(kSprErrDamaged, name);
        return 0;
    }
    if (count > 0) {
        // Free left m_Cuts null, so a refused claim and a failed calloc both end in the one check
        // below. The product is taken in 64 bits.
        if (in.Claim(static_cast<uint64_t>(count) * sizeof(xCut)))
            m_Cuts = static_cast<xCut*>(std::calloc(static_cast<size_t>(count), sizeof(xCut)));
        if (!m_Cuts) {
            Free();
            OnError(kSprErrHeaderAlloc);
            return 0;
        }
    }
    for (int i = 0; i < count; ++i) {
        // ReadCut has already reported its own error. It also leaves its blocks attached to the
        // cut, so Free finds and releases them.
        if (!ReadCut(&in, i, name)) {
            Free();
            return 0;
        }
    }

    // The blocks behind the cuts never fail the load: a missing, foreign or damaged block leaves its
    // set empty (or holding what was read before the damage).
    if (header.version == 30) {
        if (header.aniCount > 0) m_AniTable.Read(file);
    } else {
        // The animations must be in place before SceneLengths runs, which asks GetAniLength for
        // elements that give only a repeat count.
        if (header.aniCount > 0) m_AniData.Read(file);
        m_SceneData.Read(file);
        SceneLengths();
    }

    // A file in 4444 stays in that format whatever the caller asked for.
    if (m_Header.pixelFormat != kFormat4444) ConvertFormat(format);
    return 1;
}

// Fills m_Cuts[index] from the file: the record, both rectangle lists, then the pixels, either as
// a JPEG stream or as stored data. Returns 0 on failure without freeing anything. Each block is
// hung on the cut as soon as it exists, so that the Free in LoadStream can reach it.
int xSprite::ReadCut(void* input, int index, const char* name)
{
    sprio::Input& in = *static_cast<sprio::Input*>(input);
    xCut& cut = m_Cuts[index];
    FileCut rec;
    // Negative counts have to be turned away here, because they are converted to unsigned sizes
    // below.
    if (!in.Get(rec) || rec.rle > 1 || rec.countA < 0 || rec.countB < 0) {
        OnError(kSprErrDamaged, name);
        return 0;
    }
    cut.m_Rle = rec.rle;
    cut.m_Key = rec.key;
    cut.m_HotX = rec.hotX;
    cut.m_HotY = rec.hotY;
    cut.m_Width = rec.width;
    cut.m_Height = rec.height;
    cut.m_PivotX = rec.pivotX;
    cut.m_PivotY = rec.pivotY;
    cut.m_RectCountA = rec.countA;
    cut.m_RectCountB = rec.countB;
    cut.m_DataSize = rec.dataSize;
    cut.m_Format = rec.format;
    cut.m_Jpeg = rec.jpeg;
    cut.m_Dither = rec.dither;
    cut.m_Extra = rec.extra;

    // Summed in 64 bits, so two large counts cannot wrap to a small size.
    const uint64_t rectBytes = (static_cast<uint64_t>(rec.countA) + rec.countB) * sizeof(xCutRect);
    if (!in.Has(rectBytes)) {
        OnError(kSprErrDamaged, name);
        return 0;
    }
    // Has and Claim answer different questions. Has asks whether the file still holds the bytes,
    // and a no means damage; Claim charges them to the memory budget, and a no is reported like a
    // failed allocation.
    const bool rectsClaimed = in.Claim(rectBytes);
    if (rectsClaimed && rec.countA > 0) cut.m_RectsA = static_cast<xCutRect*>(std::malloc(rec.countA * sizeof(xCutRect)));
    if (rectsClaimed && rec.countB > 0) cut.m_RectsB = static_cast<xCutRect*>(std::malloc(rec.countB * sizeof(xCutRect)));
    // A list with count 0 keeps its null pointer, which is not an error, so each pointer is tested
    // together with its count.
    if (!rectsClaimed || (rec.countA > 0 && !cut.m_RectsA) || (rec.countB > 0 && !cut.m_RectsB)) {
        OnError(kSprErrImageAlloc);
        return 0;
    }
    if ((cut.m_RectsA && !in.Read(cut.m_RectsA, rec.countA * sizeof(xCutRect))) ||
        (cut.m_RectsB && !in.Read(cut.m_RectsB, rec.countB * sizeof(xCutRect)))) {
        OnError(kSprErrDamaged, name);
        return 0;
    }

    const int w = rec.width, h = rec.height;
    if (rec.jpeg == 1) {
        // The stream is read into a block of exactly its size, so a damaged stream cannot make the
        // decoder read into the cuts behind it, and the file position ends right after it.
        if (rec.dataSize <= 0) {
            OnError(kSprErrJpegRead);
            return 0;
        }
        if (!in.Has(static_cast<uint64_t>(rec.dataSize))) {
            OnError(kSprErrDamaged, name);
            return 0;
        }
        // The vector releases the coded stream on each return below; only the decoded block stays
        // with the cut.
        std::vector<BYTE> stream(static_cast<size_t>(rec.dataSize));
        if (!in.Read(stream.data(), stream.size())) {
            OnError(kSprErrDamaged, name);
            return 0;
        }
        if (w <= 0 || h <= 0) {
            OnError(kSprErrJpegRead);
            return 0;
        }
        // The decoded picture counts against the file's budget before anything is decoded (a picture
        // larger than the decoder takes is refused by it, and holds nothing).
        const uint64_t pixelBytes = static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 2;
        if (pixelBytes <= kJpegMaxPixels * 2 && !in.Claim(pixelBytes)) {
            OnError(kSprErrImageAlloc);
            return 0;
        }
        int dw = 0, dh = 0;
        JpegStatus status = JpegStatus::Undecodable;
        BYTE* pixels = JpegMemoryToPixels(stream.data(), stream.size(), &dw, &dh, rec.dither, w, h, &status);
        if (!pixels) {
            // A null result with status Ok means that the picture was readable but memory for it
            // was not to be had.
            if (status == JpegStatus::SizeMismatch)
                OnError(kSprErrJpegSize);
            else if (status == JpegStatus::Ok)
                OnError(kSprErrImageAlloc);
            else
                OnError(kSprErrJpegRead);
            return 0;
        }
        // The record fields copied earlier describe the file's JPEG data. Size, run flag and
        // format are now set to match the decoded block: a 64 x 32 picture gives 4096 bytes, raw,
        // in 555.
        cut.m_Pixels = pixels;
        cut.m_DataSize = w * h * 2;
        cut.m_Rle = 0;
        // The decoded block has no room for an alpha plane: a JPEG cut is an ordinary 555 cut.
        cut.m_Format = kFormat555;
        // Runs may take more than the raw pixels they replace: what they take beyond them counts too.
        if (rec.rle == 1 && Compress(index) && static_cast<uint64_t>(cut.m_DataSize) > pixelBytes &&
            !in.Claim(static_cast<uint64_t>(cut.m_DataSize) - pixelBytes)) {
            OnError(kSprErrImageAlloc);
            return 0;
        }
        return 1;
    }

    if (rec.dataSize <= 0) {
        OnError(kSprErrImageAlloc);
        return 0;
    }
    if (!in.Has(static_cast<uint64_t>(rec.dataSize))) {
        OnError(kSprErrDamaged, name);
        return 0;
    }
    if (in.Claim(static_cast<uint64_t>(rec.dataSize)))
        cut.m_Pixels = static_cast<BYTE*>(std::malloc(static_cast<size_t>(rec.dataSize)));
    if (!cut.m_Pixels) {
        OnError(kSprErrImageAlloc);
        return 0;
    }
    if (!in.Read(cut.m_Pixels, static_cast<size_t>(rec.dataSize))) {
        OnError(kSprErrDamaged, name);
        return 0;
    }
    // Run-length data of no pixels costs a few bytes a row, so a cut's size alone says nothing of
    // its file's: no cut may be larger than the largest picture the JPEG reader decodes.
    const uint64_t area = static_cast<uint64_t>(w > 0 ? w : 0) * static_cast<uint64_t>(h > 0 ? h : 0);
    // Negative sides were taken as 0 above, so they end up here instead of turning into huge
    // unsigned numbers. The upper limit also keeps the size sums below small.
    if (area == 0 || area > kJpegMaxPixels) {
        OnError(kSprErrDamaged, name);
        return 0;
    }
    // The alpha plane holds one byte per pixel and lies behind the colour data, raw or run-length
    // coded.
    const uint64_t plane = rec.format == kCutFormatAlpha ? area : 0;
    uint64_t size = static_cast<uint64_t>(rec.dataSize);
    bool sound;
    // For run-length data, plane < size is tested first, since size - plane would otherwise wrap
    // and let the check read past the block.
    if (rec.rle == 0)
        sound = size >= area * 2 + plane;  // only data too short for its pixels is damage
    else
        sound = plane < size && SprRleCheck(cut.m_Pixels, static_cast<size_t>(size - plane), w, h) != 0;
    if (!sound) {
        OnError(kSprErrDamaged, name);
        return 0;
    }
    // For example, a raw 4 x 2 cut with alpha needs 16 + 8 = 24 bytes. If the file gives 30, the
    // plane starts at byte 22 and is moved down to byte 16, and the size becomes 24. The two
    // ranges can overlap, hence memmove.
    if (rec.rle == 0 && size > area * 2 + plane) {
        // Surplus bytes behind the pixels are left out; the plane is the data's last w x h bytes.
        if (plane) std::memmove(cut.m_Pixels + area * 2, cut.m_Pixels + (size - plane), static_cast<size_t>(plane));
        size = area * 2 + plane;
        cut.m_DataSize = static_cast<int>(size);
    }
    if (plane) {
        // Points into m_Pixels and is not an allocation of its own; replacing the pixel block
        // makes it stale.
        cut.m_Alpha = cut.m_Pixels + (size - plane);
        ClampAlpha(cut.m_Alpha, static_cast<size_t>(plane));
    }
    return 1;
}

// ---- animations

xAnimation* xSprite::GetAnimation(int animation) const { return m_AniData.GetAnimation(animation); }
xAniFrame* xSprite::GetAniFrame(int animation, int frame) const { return m_AniData.GetFrame(animation, frame); }
xAniPart* xSprite::GetAniPart(int animation, int frame, int part) const
{
    return m_AniData.GetPart(animation, frame, part);
}

// A missing animation has length 0, the same answer as for an empty one.
DWORD xSprite::GetAniLength(int animation) const
{
    const xAnimation* a = GetAnimation(animation);
    return a ? a->m_Length : 0;
}

// The end itself counts as over: with length 300, time 299 is not over and 300 is. A missing
// animation is over at every time.
int xSprite::IsAniOver(int animation, DWORD t) const { return t >= GetAniLength(animation) ? 1 : 0; }

int xSprite::GetAniFrameCount(int animation) const
{
    const xAnimation* a = GetAnimation(animation);
    return a ? a->m_Count : 0;
}

int xSprite::FindAniFrame(int animation, DWORD t, int loop) const
{
    const xAnimation* a = GetAnimation(animation);
    return a ? a->FindFrame(t, loop) : -1;
}

// When there is no such animation the result is 0 and start and end are left unwritten.
int xSprite::GetAniFrameTimes(int animation, int frame, DWORD* start, DWORD* end) const
{
    const xAnimation* a = GetAnimation(animation);
    return a ? a->GetFrameTimes(frame, start, end) : 0;
}

// Returns -1 when the name is not found; the index is used only after a successful search.
int xSprite::FindAniIndex(const char* name) const
{
    int index = -1;
    return m_AniData.FindAnimation(name, &index) ? index : -1;
}

// ---- scenes

DWORD xSprite::GetSceneLength(int scene) const
{
    const xScene* s = m_SceneData.GetScene(scene);
    return s ? s->m_Length : 0;
}

int xSprite::IsSceneOver(int scene, DWORD t) const { return t >= GetSceneLength(scene) ? 1 : 0; }

// Gives the time span of one element; either output may be null. Elements that carry neither
// animation nor clip data, such as events, end where they start.
int xSprite::GetElementTimes(int scene, int element, DWORD* start, DWORD* end) const
{
    const xSceneElement* e = m_SceneData.GetElement(scene, element);
    if (!e) return 0;
    // Ends are worked out in 64 bits and held at the last representable time instead of wrapping.
    const long long s = e->m_Start;
    long long en = s;
    if (const xSceneAnimData* d = e->GetAnimData()) {
        // A duration of its own wins over the animation's length. Without one, start 1000, repeat
        // 3 and an animation of length 250 give the end 1000 + 750 = 1750. A repeat of 0 or less
        // gives an end equal to the start.
        if (d->duration != 0) {
            en = s + d->duration;
        } else {
            long long repeat = d->repeat > 0 ? d->repeat : 0;
            en = s + static_cast<long long>(GetAniLength(d->animation)) * repeat;
        }
    } else if (const xSceneClipData* c = e->GetClipData()) {
        en = s + c->duration;
    }
    if (en < 0) en = 0;
    if (en > static_cast<long long>(UINT32_MAX)) en = UINT32_MAX;
    if (start) *start = static_cast<DWORD>(s);
    if (end) *end = static_cast<DWORD>(en);
    return 1;
}

// Takes the earliest start and the latest end over the elements, which need not be sorted. With no
// element to measure it returns 0 and still writes 0 to both outputs, which UpdateSceneLength
// relies on.
int xSprite::GetSceneTimes(int scene, DWORD* firstStart, DWORD* lastEnd) const
{
    const xScene* s = m_SceneData.GetScene(scene);
    DWORD first = 0, last = 0;
    bool any = false;
    if (s) {
        for (int i = 0; i < s->m_Count; ++i) {
            DWORD a, b;
            if (!GetElementTimes(scene, i, &a, &b)) continue;
            if (!any || a < first) first = a;
            if (!any || b > last) last = b;
            any = true;
        }
    }
    if (firstStart) *firstStart = any ? first : 0;
    if (lastEnd) *lastEnd = any ? last : 0;
    return any ? 1 : 0;
}

int xSprite::UpdateSceneLength(int scene)
{
    xScene* s = m_SceneData.GetScene(scene);
    if (!s) return 0;
    DWORD first, last;
    GetSceneTimes(scene, &first, &last);
    // The length counts from time 0 and not from the first start: elements at 200 to 500 and 400
    // to 900 give 900. A scene without elements gets 0.
    s->m_Length = last;
    return 1;
}

// An animation whose length changes later does not update the scenes using it; this has to be
// called again.
void xSprite::SceneLengths()
{
    for (int i = 0; i < m_SceneData.m_Count; ++i) UpdateSceneLength(i);
}

// Finds the next element of one type behind cursor->element whose start lies in the window, both
// ends included. Hits come in stored order, not by time. The cursor's scene is not looked at, so a
// new search needs element -1. On a miss the cursor stays unchanged.
int xSprite::FindIn(xSceneCursor* cursor, int scene, DWORD from, DWORD to, int loop, DWORD type) const
{
    const xScene* s = m_SceneData.GetScene(scene);
    if (!cursor || !s || !(from < to)) return 0;
    bool wraps = false;
    // With length 1000, a looping window from 900 to 1100 becomes 900 to 100. It then wraps, and
    // starts from 900 up or up to 100 match.
    if (loop && s->m_Length) {
        from %= s->m_Length;
        to %= s->m_Length;
        wraps = to < from;
    }
    int i = cursor->element + 1;
    if (i < 0 || i >= s->m_Count) return 0;
    for (; i < s->m_Count; ++i) {
        const xSceneElement* e = s->GetElement(i);
        if (!e || e->m_Type != type || !e->m_Data) continue;
        DWORD st = e->m_Start;
        bool inside = wraps ? (st >= from || st <= to) : (st >= from && st <= to);
        if (!inside) continue;
        cursor->scene = scene;
        cursor->element = i;
        cursor->time = st;
        // A borrowed pointer: the element keeps ownership, so the cursor must not outlive the
        // scene data.
        cursor->data = e->m_Data.get();
        if (type == kSceneEvent) {
            cursor->value = e->GetEventData()->value;
            cursor->text = nullptr;
        } else {
            cursor->value = 0;
            cursor->text = e->m_Text;
        }
        return 1;
    }
    return 0;
}

// Walks on through all scenes from the cursor's position. The window 0 to UINT32_MAX without
// looping admits every start time, so only the type decides.
int xSprite::NextOf(xSceneCursor* cursor, DWORD type) const
{
    if (!cursor) return 0;
    int scene = cursor->scene < 0 ? 0 : cursor->scene;
    int element = cursor->scene < 0 ? -1 : cursor->element;
    // The first scene goes on behind the cursor's element, each later one starts from its
    // beginning.
    for (; scene < m_SceneData.m_Count; ++scene, element = -1) {
        xSceneCursor c = *cursor;
        c.element = element;
        if (FindIn(&c, scene, 0, UINT32_MAX, 0, type)) {
            *cursor = c;
            return 1;
        }
    }
    // The cursor still stands on the last hit, so asking again gives 0 again.
    return 0;
}

int xSprite::FindEventIn(xSceneCursor* cursor, int scene, DWORD from, DWORD to, int loop) const
{
    return FindIn(cursor, scene, from, to, loop, kSceneEvent);
}

int xSprite::FindTextIn(xSceneCursor* cursor, int scene, DWORD from, DWORD to, int loop) const
{
    return FindIn(cursor, scene, from, to, loop, kSceneText);
}

int xSprite::NextEvent(xSceneCursor* cursor) const { return NextOf(cursor, kSceneEvent); }
int xSprite::NextText(xSceneCursor* cursor) const { return NextOf(cursor, kSceneText); }
