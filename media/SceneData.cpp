/*
 * Loads, edits, evaluates and saves scene sets. A set owns scenes, a scene owns an ordered list of
 * elements, and an element keeps its content in one byte block: a fixed header, then keys or text.
 * CheckLayout tests that block against m_Size and derives the key and text pointers into it, so
 * code that swaps the block must run it again before those pointers are used. Key times count from
 * the element's start, while the state queries take scene time and subtract it. Reading builds the
 * set from the top down and links clip windows once a scene is full.
 */
#include "media/SceneData.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "media/AniData.h"
#include "media/SpriteIo.h"

namespace {

// Eight characters with no terminator, so it is compared and written by length, not as a C string.
constexpr char kSceneTag[8] = {'M', 'U', 'L', 'T', 'I', 'S', 'C', 'N'};
// The base sizes are where the variable part of a block begins: the first key or the first
// character of the text.
constexpr size_t kAnimBase = sizeof(xSceneAnimData);
constexpr size_t kClipBase = sizeof(xSceneClipData);
constexpr size_t kEventSize = sizeof(xSceneEventData);
constexpr size_t kTextBase = sizeof(xSceneTextData);
// The count offsets let InsertKey and DeleteKeys serve both key types while working on plain
// bytes.
constexpr size_t kAnimKeyCountAt = offsetof(xSceneAnimData, keyCount);
constexpr size_t kClipKeyCountAt = offsetof(xSceneClipData, keyCount);

// An element's data block, zeroed, with one zero byte beyond its size: a text element's text then
// reads as a C string that ends within the element even when the file left out its terminator.
std::unique_ptr<BYTE[]> NewData(size_t size) { return std::unique_ptr<BYTE[]>(new BYTE[size + 1]()); }

#pragma pack(push, 1)
// Packed, 40 bytes, directly after the eight-byte tag. The name may fill all 32 bytes, so it is
// not a C string until its last byte is forced to zero.
struct FileSetHead {
    uint32_t version;
    int32_t count;
    char name[32];
};
// Packed, 68 bytes, followed by `count` elements. `second` is ignored on reading and written as
// zeros, but its 32 bytes must stay for the elements to be found.
struct FileScene {
    char name[32];
    int32_t count;
    char second[32];
};
// Packed, 44 bytes. `size` counts only the data bytes that follow, not this header.
struct FileElement {
    int32_t type;
    uint32_t start;
    char name[32];
    int32_t size;
};
#pragma pack(pop)

// Copies the bytes because a count inside a block need not be aligned for an int32_t.
int32_t ReadI32(const BYTE* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void WriteI32(BYTE* p, int32_t v) { std::memcpy(p, &v, 4); }

// previous + trunc(delta x f + 0.5), truncating towards zero, kept inside [lo, hi].
long long Step(long long prev, long long next, float f, long long lo, long long hi)
{
    // The difference is taken in 64 bits, so opposite int32 extremes do not overflow. From 10 to
    // 20 at f 0.25 this gives 2.5 + 0.5 = 3, so 13; from 20 to 10 it gives -2.5 + 0.5 = -2, so 18.
    // With f 0 the result is exactly prev.
    float d = static_cast<float>(next - prev) * f + 0.5f;
    double t = std::trunc(static_cast<double>(d));
    double v = static_cast<double>(prev) + t;
    // Limits are applied while the value is still a double, so the cast below never meets a number
    // it cannot hold.
    if (v < static_cast<double>(lo)) return lo;
    if (v > static_cast<double>(hi)) return hi;
    return static_cast<long long>(v);
}

// CopyFrom leaves the target's name alone, so a full duplicate has to take the name over
// separately.
std::unique_ptr<xSceneElement> CloneElement(const xSceneElement& e)
{
    auto c = std::make_unique<xSceneElement>();
    c->CopyFrom(e);
    std::memcpy(c->m_Name, e.m_Name, sizeof c->m_Name);
    return c;
}

// The key index at which a key of this time goes: after every key with a smaller time.
template <class Key>
int FindLocalTimeKey(const Key* keys, int n, DWORD l, int* prevIndex)
{
    for (int i = 0; i < n; ++i) {
        // Strictly later: a key exactly at l counts as already reached. With keys at 10, 20 and 30
        // and l = 20 the result is 2 and prevIndex is 1; with l = 5 it is 0 and prevIndex is -1.
        if (keys[i].time > l) {
            *prevIndex = i - 1;
            return i;
        }
    }
    // No key lies after l, and prevIndex is left as the caller set it.
    return -1;
}

}  // namespace

// ---- xSceneElement

void xSceneElement::Clear()
{
    m_Type = 0;
    m_Start = 0;
    m_Size = 0;
    std::memset(m_Name, 0, sizeof m_Name);
    m_Hidden = 0;
    m_Data.reset();
    m_ClipIndex = -1;
    // These point into the block just released, so they must be dropped with it.
    m_AnimKeys = nullptr;
    m_ClipKeys = nullptr;
    m_Text = "";
}

// Swaps in a zeroed block, or none for size 0, without touching the derived pointers. Until the
// caller has set the type and run CheckLayout they may still point into the old block.
void xSceneElement::ResetData(size_t size)
{
    if (size)
        m_Data = NewData(size);
    else
        m_Data.reset();
    m_Size = static_cast<int32_t>(size);
}

// Returns 1 only if the block's size is exactly what its type and its stored count call for. It
// changes neither type nor data, so on 0 the caller decides what becomes of the element.
int xSceneElement::CheckLayout()
{
    // Reset first, so that a refused layout leaves no pointer into a block that failed the test.
    m_AnimKeys = nullptr;
    m_ClipKeys = nullptr;
    m_Text = "";
    const BYTE* d = m_Data.get();
    const long long size = m_Size;
    switch (m_Type) {
    case kSceneEmpty:
        return size == 0 ? 1 : 0;
    case kSceneAnim:
    case kSceneClip: {
        const bool anim = m_Type == kSceneAnim;
        const size_t base = anim ? kAnimBase : kClipBase;
        const long long keySize = anim ? sizeof(xSceneAnimKey) : sizeof(xSceneClipKey);
        if (!d || size < static_cast<long long>(base)) return 0;
        long long n = ReadI32(d + (anim ? kAnimKeyCountAt : kClipKeyCountAt));
        // A negative count is refused before it is used, and the product is formed in 64 bits, so
        // a huge count cannot wrap round to a matching size.
        if (n < 0 || static_cast<long long>(base) + keySize * n != size) return 0;
        // Without keys the pointer stays null, which the key count getters report as 0.
        if (n > 0) {
            if (anim)
                m_AnimKeys = reinterpret_cast<xSceneAnimKey*>(m_Data.get() + base);
            else
                m_ClipKeys = reinterpret_cast<xSceneClipKey*>(m_Data.get() + base);
        }
        return 1;
    }
    case kSceneEvent:
        return d && size == static_cast<long long>(kEventSize) ? 1 : 0;
    case kSceneText: {
        if (!d || size < static_cast<long long>(kTextBase)) return 0;
        long long len = ReadI32(d + offsetof(xSceneTextData, length));
        // The length includes the terminator when SetText wrote the block: "abc" is stored with
        // length 4.
        if (len < 0 || static_cast<long long>(kTextBase) + len != size) return 0;
        // The text is read within its size: a missing terminator meets the block's guard byte.
        if (len > 0) m_Text = reinterpret_cast<const char*>(d + kTextBase);
        return 1;
    }
    default:
        return 0;
    }
}

int xSceneElement::Read(FILE* file)
{
    if (!file) return 0;
    sprio::Input in(file);
    return Read(in);
}

int xSceneElement::Read(sprio::Input& in)
{
    Clear();
    FileElement fe;
    if (!in.Get(fe)) return 0;
    m_Type = static_cast<DWORD>(fe.type);
    m_Start = fe.start;
    std::memcpy(m_Name, fe.name, sizeof m_Name);
    // The file may use all 32 bytes, so the last one is given up to end the string.
    m_Name[sizeof m_Name - 1] = 0;
    m_Size = fe.size;
    // A negative size reads no data and is then refused by CheckLayout, because m_Size keeps the
    // negative value.
    if (fe.size > 0) {
        // The size comes from the file, so it is checked against the input before a block that
        // large is allocated.
        if (!in.Has(static_cast<uint64_t>(fe.size))) {
            Clear();
            return 0;
        }
        m_Data = NewData(static_cast<size_t>(fe.size));
        if (!in.Read(m_Data.get(), static_cast<size_t>(fe.size))) {
            Clear();
            return 0;
        }
    }
    // From here on the other methods rely on the stored count matching the block. An element that
    // fails is left cleared, not half filled.
    if (!CheckLayout()) {
        Clear();
        return 0;
    }
    return 1;
}

int xSceneElement::Write(FILE* file) const
{
    if (!file) return 0;
    FileElement fe = {};
    fe.type = static_cast<int32_t>(m_Type);
    fe.start = m_Start;
    std::memcpy(fe.name, m_Name, sizeof fe.name);
    // Without a block the size goes out as 0, so the header never announces bytes that do not
    // follow.
    fe.size = m_Data ? m_Size : 0;
    if (!sprio::Put(file, fe)) return 0;
    return m_Data && m_Size > 0 ? (sprio::WriteBytes(file, m_Data.get(), static_cast<size_t>(m_Size)) ? 1 : 0) : 1;
}

// The typed getters double as type tests: null means another type or no block. The pointer is into
// the element's own block and goes stale when a key is inserted or removed.
xSceneAnimData* xSceneElement::GetAnimData() const
{
    return m_Type == kSceneAnim && m_Data ? reinterpret_cast<xSceneAnimData*>(m_Data.get()) : nullptr;
}

xSceneEventData* xSceneElement::GetEventData() const
{
    return m_Type == kSceneEvent && m_Data ? reinterpret_cast<xSceneEventData*>(m_Data.get()) : nullptr;
}

xSceneClipData* xSceneElement::GetClipData() const
{
    return m_Type == kSceneClip && m_Data ? reinterpret_cast<xSceneClipData*>(m_Data.get()) : nullptr;
}

// Goes by the derived pointer as well as the header, so a count is reported only after CheckLayout
// has accepted the keys.
int xSceneElement::GetAnimKeyCount() const
{
    const xSceneAnimData* d = GetAnimData();
    return d && m_AnimKeys ? d->keyCount : 0;
}

int xSceneElement::GetClipKeyCount() const
{
    const xSceneClipData* d = GetClipData();
    return d && m_ClipKeys ? d->keyCount : 0;
}

namespace {

// Where local time l lies among an element's keys: between `from` and `to`, f (eased by `to`) of the
// way from one to the other. Before the first key the element's own values (`own`) stand for the key
// before it. At time 0 or without keys both ends are the element's own values, past the last key both
// are the last key, and f is 0. Keys at the time of the one before them are passed over.
template <class Key>
struct KeyStep {
    // Both ends are references into the key array or to the caller's `own`, so a KeyStep must not
    // outlive either, nor an edit of the keys.
    const Key& from;
    const Key& to;
    float f;
};

// With keys at 10 and 30, l = 15 lies between them with (15 - 10) / (30 - 10) = 0.25 before
// easing. l = 5 runs from `own` to the first key at 0.5, and l = 30 already rests on the last key.
template <class Key>
KeyStep<Key> FindKeyStep(const Key* keys, int n, DWORD l, const Key& own)
{
    if (l == 0 || n == 0) return {own, own, 0.0f};
    int prev = -1;
    for (int k = FindLocalTimeKey(keys, n, l, &prev); k >= 0; k = k + 1 < n ? k + 1 : -1) {
        const DWORD prevTime = prev >= 0 ? keys[prev].time : 0;
        if (prevTime == keys[k].time) {
            prev = k;
            continue;
        }
        // The key before is at most l and the key found is later than l, so neither unsigned
        // difference wraps and the divisor is not zero.
        const float f = AniEase(static_cast<float>(l - prevTime) / static_cast<float>(keys[k].time - prevTime),
                                keys[k].easing);
        return {prev >= 0 ? keys[prev] : own, keys[k], f};
    }
    return {keys[n - 1], keys[n - 1], 0.0f};
}

}  // namespace

// Takes scene time. Before the element's start, or for another type, it returns 0 and leaves `out`
// untouched. It sets no end: any later time gives a state.
int xSceneElement::GetAnimState(DWORD t, xSceneAnimState* out) const
{
    const xSceneAnimData* d = GetAnimData();
    if (!d || !out || t < m_Start) return 0;
    const DWORD l = t - m_Start;
    // The header values become a key so that the search can return them like any other. Its easing
    // is never used, since easing comes from the later key.
    xSceneAnimKey own{};
    own.x = d->x;
    own.y = d->y;
    own.level = d->level;
    own.rotation = d->rotation;
    own.scaleX = d->scaleX;
    own.scaleY = d->scaleY;
    const KeyStep<xSceneAnimKey> k = FindKeyStep(m_AnimKeys, GetAnimKeyCount(), l, own);
    const xSceneAnimKey &a = k.from, &b = k.to;
    out->time = l;
    out->x = static_cast<int32_t>(Step(a.x, b.x, k.f, INT32_MIN, INT32_MAX));
    out->y = static_cast<int32_t>(Step(a.y, b.y, k.f, INT32_MIN, INT32_MAX));
    // Each value is held to the range of its output field, so the narrowing casts cannot wrap even
    // if easing takes f outside 0 to 1.
    out->level = static_cast<BYTE>(Step(a.level, b.level, k.f, 0, 255));
    out->scaleX = static_cast<int16_t>(Step(a.scaleX, b.scaleX, k.f, INT16_MIN, INT16_MAX));
    out->scaleY = static_cast<int16_t>(Step(a.scaleY, b.scaleY, k.f, INT16_MIN, INT16_MAX));
    // Stepped as a plain number, with no shorter way round: halfway from 350 to 10 is 181.
    out->rotation = static_cast<int16_t>(Step(a.rotation, b.rotation, k.f, INT16_MIN, INT16_MAX));
    return 1;
}

// Works as GetAnimState does, with the header's four coordinates standing in before the first key.
// Each coordinate is stepped on its own.
int xSceneElement::GetClipState(DWORD t, xSceneClipState* out) const
{
    const xSceneClipData* d = GetClipData();
    if (!d || !out || t < m_Start) return 0;
    const DWORD l = t - m_Start;
    xSceneClipKey own{};
    own.x1 = d->x1;
    own.y1 = d->y1;
    own.x2 = d->x2;
    own.y2 = d->y2;
    const KeyStep<xSceneClipKey> k = FindKeyStep(m_ClipKeys, GetClipKeyCount(), l, own);
    const xSceneClipKey &a = k.from, &b = k.to;
    out->time = l;
    out->x1 = static_cast<int32_t>(Step(a.x1, b.x1, k.f, INT32_MIN, INT32_MAX));
    out->y1 = static_cast<int32_t>(Step(a.y1, b.y1, k.f, INT32_MIN, INT32_MAX));
    out->x2 = static_cast<int32_t>(Step(a.x2, b.x2, k.f, INT32_MIN, INT32_MAX));
    out->y2 = static_cast<int32_t>(Step(a.y2, b.y2, k.f, INT32_MIN, INT32_MAX));
    return 1;
}

// Starts the element afresh: name, start, keys and text are all lost, even if the type is the
// same. An unknown type gives an empty element.
void xSceneElement::SetType(DWORD type)
{
    Clear();
    switch (type) {
    case kSceneAnim: {
        ResetData(kAnimBase);
        auto* d = reinterpret_cast<xSceneAnimData*>(m_Data.get());
        // The same level and scale that xSceneData::Read gives to version 100 elements; the other
        // fields stay zero.
        d->level = 31;
        d->scaleX = 100;
        d->scaleY = 100;
        break;
    }
    case kSceneEvent: ResetData(kEventSize); break;
    case kSceneClip: ResetData(kClipBase); break;
    case kSceneText: ResetData(kTextBase); break;
    default: type = kSceneEmpty; break;
    }
    // Must be set before CheckLayout, which picks its rules by m_Type.
    m_Type = type;
    CheckLayout();
}

// Copies type, start and data. The target keeps its own name and becomes visible and unlinked,
// because a clip link is a position in the source's list.
void xSceneElement::CopyFrom(const xSceneElement& other)
{
    // Without this, ResetData would replace the block with zeros before it was copied.
    if (&other == this) return;
    m_Type = other.m_Type;
    m_Start = other.m_Start;
    m_Hidden = 0;
    m_ClipIndex = -1;
    if (other.m_Data && other.m_Size > 0) {
        ResetData(static_cast<size_t>(other.m_Size));
        std::memcpy(m_Data.get(), other.m_Data.get(), static_cast<size_t>(other.m_Size));
    } else {
        ResetData(0);
    }
    // A source whose block does not fit its type yields an empty element, and the second check
    // then settles the pointers for that.
    if (!CheckLayout()) {
        m_Data.reset();
        m_Size = 0;
        m_Type = kSceneEmpty;
        CheckLayout();
    }
}

// Serves both key types, relying on the time being the first four bytes of a key and on a block
// that passed CheckLayout; its callers ensure the type and the block. Returns the key's index, or
// -1 if it is refused.
int xSceneElement::InsertKey(const void* key, size_t keySize, size_t countOffset)
{
    BYTE* d = m_Data.get();
    DWORD time;
    std::memcpy(&time, key, 4);
    // Local time 0 belongs to the header values, which FindKeyStep returns there without looking
    // at the keys.
    if (time == 0) return -1;
    int n = ReadI32(d + countOffset);
    // What is left after taking off n keys is the header, since the layout is exact.
    const size_t base = static_cast<size_t>(m_Size) - keySize * static_cast<size_t>(n);
    int at = n;
    for (int i = 0; i < n; ++i) {
        DWORD ti;
        std::memcpy(&ti, d + base + keySize * i, 4);
        // A key at the same time is overwritten in place, so times stay unique and the block and
        // its pointers do not move.
        if (ti == time) {
            std::memcpy(d + base + keySize * i, key, keySize);
            return i;
        }
        if (ti > time) {
            at = i;
            break;
        }
    }
    // m_Size is a signed 32-bit field, in memory and in the file.
    if (static_cast<size_t>(m_Size) + keySize > INT32_MAX) return -1;
    size_t newSize = static_cast<size_t>(m_Size) + keySize;
    std::unique_ptr<BYTE[]> grown = NewData(newSize);
    // Adding time 20 to keys at 10 and 30 gives at = 1: the header and key 10 are copied, then the
    // new key, then key 30, and the count becomes 3. The old block lives until all of it is
    // copied.
    size_t split = base + keySize * static_cast<size_t>(at);
    std::memcpy(grown.get(), d, split);
    std::memcpy(grown.get() + split, key, keySize);
    std::memcpy(grown.get() + split + keySize, d + split, static_cast<size_t>(m_Size) - split);
    WriteI32(grown.get() + countOffset, n + 1);
    m_Data = std::move(grown);
    m_Size = static_cast<int32_t>(newSize);
    CheckLayout();
    return at;
}

int xSceneElement::SetAnimKey(const xSceneAnimKey& key)
{
    if (!GetAnimData()) return -1;
    return InsertKey(&key, sizeof key, kAnimKeyCountAt);
}

int xSceneElement::SetClipKey(const xSceneClipKey& key)
{
    if (!GetClipData()) return -1;
    return InsertKey(&key, sizeof key, kClipKeyCountAt);
}

// The stored length counts the terminator, so "abc" takes 4 bytes, while null or an empty string
// takes none and m_Text falls back to "". Fails unless the element is of the text type.
int xSceneElement::SetText(const char* text)
{
    if (m_Type != kSceneText || !m_Data) return 0;
    size_t len = text ? std::strlen(text) : 0;
    size_t stored = len ? len + 1 : 0;
    if (kTextBase + stored > INT32_MAX) return 0;
    std::unique_ptr<BYTE[]> block = NewData(kTextBase + stored);
    std::memcpy(block.get(), m_Data.get(), kTextBase);
    // Copied before the old block is released, so the element's own m_Text may be passed in.
    if (stored) std::memcpy(block.get() + kTextBase, text, stored);
    WriteI32(block.get() + offsetof(xSceneTextData, length), static_cast<int32_t>(stored));
    m_Data = std::move(block);
    m_Size = static_cast<int32_t>(kTextBase + stored);
    CheckLayout();
    return 1;
}

// The range takes in `from` but not `to`, except that equal bounds mean exactly that time. With
// keys at 10, 20 and 30, (10, 30) removes 10 and 20, and (20, 20) removes only 20. Returns the
// number removed.
int xSceneElement::DeleteKeys(DWORD from, DWORD to, size_t keySize, size_t countOffset)
{
    if (to < from) return 0;
    BYTE* d = m_Data.get();
    int n = ReadI32(d + countOffset);
    if (n <= 0) return 0;
    const size_t base = static_cast<size_t>(m_Size) - keySize * static_cast<size_t>(n);
    // Starts with the header, whose old key count is corrected once the number removed is known.
    std::vector<BYTE> kept(d, d + base);
    int removed = 0;
    for (int i = 0; i < n; ++i) {
        const BYTE* k = d + base + keySize * i;
        DWORD t;
        std::memcpy(&t, k, 4);
        bool gone = from == to ? t == from : (t >= from && t < to);
        if (gone)
            ++removed;
        else
            kept.insert(kept.end(), k, k + keySize);
    }
    // Nothing matched, so the block stays and pointers into it remain good.
    if (!removed) return 0;
    std::unique_ptr<BYTE[]> block = NewData(kept.size());
    std::memcpy(block.get(), kept.data(), kept.size());
    WriteI32(block.get() + countOffset, n - removed);
    m_Data = std::move(block);
    m_Size = static_cast<int32_t>(kept.size());
    CheckLayout();
    return removed;
}

int xSceneElement::DeleteAnimKeys(DWORD from, DWORD to)
{
    if (!GetAnimData()) return 0;
    return DeleteKeys(from, to, sizeof(xSceneAnimKey), kAnimKeyCountAt);
}

int xSceneElement::DeleteClipKeys(DWORD from, DWORD to)
{
    if (!GetClipData()) return 0;
    return DeleteKeys(from, to, sizeof(xSceneClipKey), kClipKeyCountAt);
}

namespace {

// The time field of key i of an element's keys (packed records, reached through their bytes).
DWORD KeyTime(BYTE* keys, size_t keySize, int i)
{
    DWORD t;
    std::memcpy(&t, keys + keySize * i, 4);
    return t;
}

void SetKeyTime(BYTE* keys, size_t keySize, int i, DWORD t) { std::memcpy(keys + keySize * i, &t, 4); }

}  // namespace

// Runs `shift` over the keys in order with each key's time and the local time of t, and stores the
// result in place. A false from `shift` stops the run, and keys already handled keep their new
// times. No CheckLayout is needed, as neither block nor count changes.
template <class Shift>
int xSceneElement::ShiftKeys(DWORD t, Shift shift)
{
    if (t < m_Start) return 0;
    const DWORD l = t - m_Start;
    const int n = m_AnimKeys ? GetAnimKeyCount() : GetClipKeyCount();
    if (n <= 0) return 0;
    BYTE* keys = m_AnimKeys ? reinterpret_cast<BYTE*>(m_AnimKeys) : reinterpret_cast<BYTE*>(m_ClipKeys);
    const size_t size = m_AnimKeys ? sizeof(xSceneAnimKey) : sizeof(xSceneClipKey);
    for (int i = 0; i < n; ++i) {
        const DWORD time = KeyTime(keys, size, i);
        DWORD shifted = time;
        if (!shift(time, l, shifted)) return 0;
        SetKeyTime(keys, size, i, shifted);
    }
    return 1;
}

// Opens a gap at t; a key exactly there moves too. With t at local time 20 and by = 5, keys 10,
// 20, 30 become 10, 25, 35.
int xSceneElement::ShiftKeysLater(DWORD t, DWORD by)
{
    return ShiftKeys(t, [by](DWORD time, DWORD l, DWORD& shifted) {
        if (time >= l) shifted = time + by;
        return true;
    });
}

int xSceneElement::ShiftKeysEarlier(DWORD t, DWORD by)
{
    return ShiftKeys(t, [by](DWORD time, DWORD l, DWORD& shifted) {
        if (time < l) return true;
        // A key may not be pulled back past t. With l = 20 and a key at 30, by = 5 gives 25, but
        // by = 15 is refused. With keys in ascending order the first one at or after l is the
        // tightest case, so a refusal comes before any time has changed.
        if (time - l < by) return false;
        shifted = time - by;
        return true;
    });
}

// ---- xScene

xSceneElement* xScene::GetElement(int index) const
{
    return index >= 0 && index < static_cast<int>(m_Elements.size()) ? m_Elements[index].get() : nullptr;
}

// Sync has to come before the return, because the new index is taken from m_Count.
int xScene::AddElement()
{
    m_Elements.push_back(std::make_unique<xSceneElement>());
    Sync();
    return m_Count - 1;
}

int xScene::AddElementCopy(const xSceneElement& element)
{
    m_Elements.push_back(CloneElement(element));
    Sync();
    return m_Count - 1;
}

int xScene::DeleteElement(int index)
{
    int r = OwnedDelete(m_Elements, index) ? 1 : 0;
    Sync();
    return r;
}

// Moving alters the order but not the number of elements, so there is no Sync here.
int xScene::MoveElement(int from, int to) { return OwnedMove(m_Elements, from, to) ? 1 : 0; }
int xScene::MoveElements(int n, const int* list, int dest) { return OwnedMoveMany(m_Elements, n, list, dest); }

int xScene::CopyElements(int n, const int* list, int dest)
{
    int r = OwnedCopyMany(m_Elements, n, list, dest, CloneElement);
    Sync();
    return r;
}

// Walks from the back so that `clip` is the nearest clip window after the current element. In the
// order anim, clip, anim, clip, attached elements 0 and 2 get 1 and 3; one behind the last clip
// window gets -1. Links are list positions, so they hold only until the order changes.
void xScene::LinkClipWindows()
{
    int clip = -1;
    for (int i = static_cast<int>(m_Elements.size()) - 1; i >= 0; --i) {
        xSceneElement& e = *m_Elements[i];
        e.m_ClipIndex = -1;
        if (e.m_Type == kSceneClip) {
            clip = i;
        } else if (const xSceneAnimData* d = e.GetAnimData()) {
            if (d->clipAttach == 1) e.m_ClipIndex = clip;
        }
    }
}

// ---- xSceneData

void xSceneData::Clear()
{
    m_Scenes.clear();
    m_Version = 0;
    std::memset(m_Name, 0, sizeof m_Name);
    Sync();
}

xScene* xSceneData::GetScene(int index) const
{
    return index >= 0 && index < static_cast<int>(m_Scenes.size()) ? m_Scenes[index].get() : nullptr;
}

xSceneElement* xSceneData::GetElement(int scene, int element) const
{
    xScene* s = GetScene(scene);
    return s ? s->GetElement(element) : nullptr;
}

int xSceneData::AddScene(const char* name)
{
    auto s = std::make_unique<xScene>();
    sprio::CopyName(s->m_Name, sizeof s->m_Name, name);
    m_Scenes.push_back(std::move(s));
    Sync();
    return m_Count - 1;
}

void xSceneData::DeleteScene(int index)
{
    if (index < 0 || index >= m_Count) return;
    // Removing the only scene also resets the set's version and name.
    if (m_Count == 1) {
        Clear();
        return;
    }
    OwnedDelete(m_Scenes, index);
    Sync();
}

int xSceneData::MoveScene(int from, int to) { return OwnedMove(m_Scenes, from, to) ? 1 : 0; }

// Gives the first match in list order, ignoring case. `index` is written only on a match.
xScene* xSceneData::FindScene(const char* name, int* index) const
{
    if (!name) return nullptr;
    for (size_t i = 0; i < m_Scenes.size(); ++i) {
        if (sprio::NamesEqualNoCase(m_Scenes[i]->m_Name, name)) {
            if (index) *index = static_cast<int>(i);
            return m_Scenes[i].get();
        }
    }
    return nullptr;
}

// Keeps stored indices in step with a list that has lost one entry. After deleting 3, a reference
// to 3 becomes -1, 5 becomes 4, and 1 stays.
void xSceneData::OnAnimationDeleted(int animation)
{
    for (auto& s : m_Scenes) {
        for (auto& e : s->m_Elements) {
            xSceneAnimData* d = e->GetAnimData();
            if (!d) continue;
            if (d->animation == animation)
                d->animation = -1;
            else if (d->animation > animation)
                d->animation = d->animation - 1;
        }
    }
}

void xSceneData::OnAnimationMoved(int from, int to)
{
    if (from == to) return;
    for (auto& s : m_Scenes) {
        for (auto& e : s->m_Elements) {
            if (xSceneAnimData* d = e->GetAnimData()) d->animation = ReindexForMove(d->animation, from, to);
        }
    }
}

int xSceneData::Read(FILE* file)
{
    Clear();
    if (!file) return 0;
    sprio::Input in(file);
    if (!in.Has(9)) return 0;
    // Remembered so that a file with another tag is left at the position where it was found.
    long at = std::ftell(file);
    char tag[8];
    if (!in.Read(tag, 8)) return 0;
    if (std::memcmp(tag, kSceneTag, 8) != 0) {
        std::fseek(file, at, SEEK_SET);
        return 0;
    }
    FileSetHead head;
    // The set is still empty here, so a refused header needs no Clear. Unlike a wrong tag, it does
    // not move the file back.
    if (!in.Get(head) || (head.version != 100 && head.version != 101) || head.count < 0) return 0;
    const bool old = head.version == 100;
    for (int32_t s = 0; s < head.count; ++s) {
        FileScene fs;
        if (!in.Get(fs) || fs.count < 0) {
            Clear();
            return 0;
        }
        fs.name[31] = 0;
        // Scenes are held by pointer, so this one stays put while the list grows.
        xScene* scene = m_Scenes[AddScene(fs.name)].get();
        for (int32_t i = 0; i < fs.count; ++i) {
            xSceneElement* e = scene->m_Elements[scene->AddElement()].get();
            // One bad element discards the whole set, including the scenes already read.
            if (!e->Read(in)) {
                Clear();
                return 0;
            }
            if (old) {
                // Version 100 predates level, scale, rotation and duration.
                if (xSceneAnimData* d = e->GetAnimData()) {
                    // Both versions share one block layout, so these fields exist in old data too
                    // and are overwritten, not added.
                    d->level = 31;
                    d->scaleX = 100;
                    d->scaleY = 100;
                    d->rotation = 0;
                    d->duration = 0;
                    // The keys need the same values as the header, or GetAnimState would step
                    // towards whatever the file held there.
                    for (int k = 0; k < e->GetAnimKeyCount(); ++k) {
                        e->m_AnimKeys[k].level = 31;
                        e->m_AnimKeys[k].scaleX = 100;
                        e->m_AnimKeys[k].scaleY = 100;
                        e->m_AnimKeys[k].rotation = 0;
                    }
                }
            }
        }
        // Linked once its elements are all there: a link reaches forward to the nearest clip window.
        scene->LinkClipWindows();
    }
    // Set only after everything has been read, so a failed read leaves version 0 and an empty
    // name.
    m_Version = head.version;
    std::memcpy(m_Name, head.name, sizeof m_Name);
    m_Name[sizeof m_Name - 1] = 0;
    return 1;
}

// An empty set writes nothing, not even the tag, and counts as success. A failure part way leaves
// what was already written in the file.
int xSceneData::Write(FILE* file)
{
    if (m_Scenes.empty()) return 1;
    if (!file) return 0;
    // Old sets were brought up to the newer fields when read, so the current version is written
    // whatever was loaded.
    m_Version = 101;
    FileSetHead head = {m_Version, m_Count, {}};
    std::memcpy(head.name, m_Name, sizeof head.name);
    if (!sprio::WriteBytes(file, kSceneTag, 8) || !sprio::Put(file, head)) return 0;
    for (auto& s : m_Scenes) {
        if (!s) return 0;
        FileScene fs = {};
        std::memcpy(fs.name, s->m_Name, sizeof fs.name);
        fs.count = s->m_Count;
        if (!sprio::Put(file, fs)) return 0;
        for (auto& e : s->m_Elements) {
            if (!e || !e->Write(file)) return 0;
        }
    }
    return 1;
}
