/*
 * Builds, edits, reads and writes the animation tree. Each node owns its children through a list
 * of unique pointers, so dropping a node frees its whole branch, and the same few templates serve
 * every level. A 16-bit count stands beside each list and must match its size: the adding and
 * deleting helpers refresh it, and the Free methods zero it. Read builds the tree through the Add
 * methods, Write walks the lists in the same field order, and the two OnCut methods renumber parts
 * after a change to the sprite's cuts.
 */
#include "media/AniTable.h"

#include <cstring>

#include "media/SpriteIo.h"

namespace {

// Turns an index outside the list, negative ones included, into null; the lookups by index at
// every level, and so the player's selections, count on that.
template <class T>
T* At(const OwnedList<T>& v, int index)
{
    return index >= 0 && index < static_cast<int>(v.size()) ? v[index].get() : nullptr;
}

// Must follow each change of size. The cast loses nothing because Append stops at 32767 entries.
template <class T>
void SyncCount(const OwnedList<T>& v, int16_t& count)
{
    count = static_cast<int16_t>(v.size());
}

// Adds a child unless the 16-bit count is full.
template <class T>
T* Append(OwnedList<T>& v, int16_t& count, std::unique_ptr<T> child)
{
    // At 32767 entries the child is destroyed on return and the caller gets null; one more would
    // turn the 16-bit count negative.
    if (v.size() >= INT16_MAX) return nullptr;
    T* p = child.get();
    v.push_back(std::move(child));
    SyncCount(v, count);
    return p;
}

template <class T>
int Remove(OwnedList<T>& v, int16_t& count, int index)
{
    int r = OwnedDelete(v, index) ? 1 : 0;
    SyncCount(v, count);
    return r;
}

void SetName14(char* dst, const char* name)
{
    // A bounded copy: the bytes after a terminator are zero, and a long name fills the field.
    std::memset(dst, 0, kAniNameSize);
    if (name) std::memcpy(dst, name, strnlen(name, kAniNameSize));
}

// The field may have no terminator, hence the bounded length. A 15-character name never matches,
// not even the entry it was given to: SetName14 stored 14 characters, and 15 is not 14.
bool NameIs(const char* field, const char* name)
{
    size_t len = strnlen(field, kAniNameSize);
    return std::strlen(name) == len && std::memcmp(field, name, len) == 0;
}

// The first match wins among equal names. On a miss the index is left as it was, which the
// player's selections by name rely on.
template <class T>
T* FindNamed(const OwnedList<T>& v, const char* name, int* index)
{
    if (!name) return nullptr;
    for (size_t i = 0; i < v.size(); ++i) {
        if (NameIs(v[i]->m_Name, name)) {
            if (index) *index = static_cast<int>(i);
            return v[i].get();
        }
    }
    return nullptr;
}

template <class T>
std::unique_ptr<T> Named(const char* name)
{
    auto n = std::make_unique<T>();
    SetName14(n->m_Name, name);
    return n;
}

// Reads the table's fields with the rule of the format's own reader: once the file ends, every value
// reads as 0, so a cut-off table still becomes a tree (with zero counts from there on).
class ZeroReader {
public:
    explicit ZeroReader(FILE* f) : m_In(f) {}

    int16_t I16()
    {
        int16_t v = 0;
        if (!m_In.Get(v)) v = 0;
        return v;
    }
    void Name(char* out)
    {
        std::memset(out, 0, kAniNameSize);
        // A name cut short by the end of the file becomes all zeros rather than half a name.
        if (!m_In.Read(out, kAniNameSize)) std::memset(out, 0, kAniNameSize);
    }

private:
    sprio::Input m_In;
};

}  // namespace

// ---- frame

xAniTablePart* xAniTableFrame::AddPart(int cut, int x, int y, int extra)
{
    auto p = std::make_unique<xAniTablePart>();
    p->Set(cut, x, y, extra);
    return Append(m_Parts, m_Count, std::move(p));
}
int xAniTableFrame::DeletePart(int index) { return Remove(m_Parts, m_Count, index); }
// A move keeps the number of parts, so the count needs no refresh.
int xAniTableFrame::MovePart(int from, int to) { return OwnedMove(m_Parts, from, to) ? 1 : 0; }
xAniTablePart* xAniTableFrame::GetPart(int index) const { return At(m_Parts, index); }
void xAniTableFrame::Free()
{
    m_Parts.clear();
    m_Count = 0;
}

// ---- sequence

xAniTableFrame* xAniSequence::AddFrame(int delay)
{
    auto f = std::make_unique<xAniTableFrame>();
    f->SetDelay(delay);
    return Append(m_Frames, m_Count, std::move(f));
}
int xAniSequence::DeleteFrame(int index) { return Remove(m_Frames, m_Count, index); }
int xAniSequence::MoveFrame(int from, int to) { return OwnedMove(m_Frames, from, to) ? 1 : 0; }
xAniTableFrame* xAniSequence::GetFrame(int index) const { return At(m_Frames, index); }
void xAniSequence::SetName(const char* name) { SetName14(m_Name, name); }
void xAniSequence::Free()
{
    m_Frames.clear();
    m_Count = 0;
    // The name goes too, but the node itself stays in its subgroup's list.
    std::memset(m_Name, 0, sizeof m_Name);
}

// ---- subgroup

xAniSequence* xAniSubgroup::AddSequence(const char* name) { return Append(m_Sequences, m_Count, Named<xAniSequence>(name)); }
int xAniSubgroup::DeleteSequence(int index) { return Remove(m_Sequences, m_Count, index); }
int xAniSubgroup::MoveSequence(int from, int to) { return OwnedMove(m_Sequences, from, to) ? 1 : 0; }
xAniSequence* xAniSubgroup::FindSequence(const char* name, int* index) const { return FindNamed(m_Sequences, name, index); }
xAniSequence* xAniSubgroup::GetSequence(int index) const { return At(m_Sequences, index); }
void xAniSubgroup::SetName(const char* name) { SetName14(m_Name, name); }
void xAniSubgroup::Free()
{
    m_Sequences.clear();
    m_Count = 0;
    std::memset(m_Name, 0, sizeof m_Name);
}

// ---- group

xAniSubgroup* xAniGroup::AddSubgroup(const char* name) { return Append(m_Subgroups, m_Count, Named<xAniSubgroup>(name)); }
int xAniGroup::DeleteSubgroup(int index) { return Remove(m_Subgroups, m_Count, index); }
int xAniGroup::MoveSubgroup(int from, int to) { return OwnedMove(m_Subgroups, from, to) ? 1 : 0; }
xAniSubgroup* xAniGroup::FindSubgroup(const char* name, int* index) const { return FindNamed(m_Subgroups, name, index); }
xAniSubgroup* xAniGroup::GetSubgroup(int index) const { return At(m_Subgroups, index); }
void xAniGroup::SetName(const char* name) { SetName14(m_Name, name); }
void xAniGroup::Free()
{
    m_Subgroups.clear();
    m_Count = 0;
    std::memset(m_Name, 0, sizeof m_Name);
}

// ---- table

xAniGroup* xAniTable::AddGroup(const char* name) { return Append(m_Groups, m_Count, Named<xAniGroup>(name)); }
int xAniTable::DeleteGroup(int index) { return Remove(m_Groups, m_Count, index); }
int xAniTable::MoveGroup(int from, int to) { return OwnedMove(m_Groups, from, to) ? 1 : 0; }
xAniGroup* xAniTable::FindGroup(const char* name, int* index) const { return FindNamed(m_Groups, name, index); }
xAniGroup* xAniTable::GetGroup(int index) const { return At(m_Groups, index); }
void xAniTable::Free()
{
    m_Groups.clear();
    m_Count = 0;
}

// Start of a chain in which each accessor asks the one before it; a missing node anywhere on the
// path comes out as null at the end.
xAniGroup* xAniTable::GetGroupAt(int i) const { return At(m_Groups, i); }

xAniSubgroup* xAniTable::GetSubgroupAt(int i, int j) const
{
    xAniGroup* g = GetGroupAt(i);
    return g ? g->GetSubgroup(j) : nullptr;
}

xAniSequence* xAniTable::GetSequenceAt(int i, int j, int k) const
{
    xAniSubgroup* s = GetSubgroupAt(i, j);
    return s ? s->GetSequence(k) : nullptr;
}

xAniTableFrame* xAniTable::GetFrameAt(int i, int j, int k, int l) const
{
    xAniSequence* s = GetSequenceAt(i, j, k);
    return s ? s->GetFrame(l) : nullptr;
}

int xAniTable::GetPartAt(int i, int j, int k, int l, int m, int* cut, int* x, int* y, int* extra) const
{
    xAniTableFrame* f = GetFrameAt(i, j, k, l);
    xAniTablePart* p = f ? f->GetPart(m) : nullptr;
    // For a missing part the out values stay unwritten.
    if (!p) return 0;
    p->Get(cut, x, y, extra);
    return 1;
}

int xAniTable::Read(FILE* file)
{
    // The old tree goes first, so a null file gives an empty table, which counts as success.
    Free();
    if (!file) return 1;
    ZeroReader r(file);
    // One byte longer than the field and zeroed: the last byte is never read into, so a name of 14
    // characters still ends.
    char name[kAniNameSize + 1] = {};
    int groups = r.I16();
    for (int gi = 0; gi < groups; ++gi) {
        r.Name(name);
        // The count only bounds the loop; m_Count grows as children are added. A zero or negative
        // count gives no children.
        int subgroups = r.I16();
        xAniGroup* g = AddGroup(name);
        for (int si = 0; si < subgroups; ++si) {
            r.Name(name);
            int sequences = r.I16();
            // With no parent the values are still read and dropped, so that the next record starts
            // at the right place in the file.
            xAniSubgroup* s = g ? g->AddSubgroup(name) : nullptr;
            for (int qi = 0; qi < sequences; ++qi) {
                r.Name(name);
                int frames = r.I16();
                xAniSequence* q = s ? s->AddSequence(name) : nullptr;
                for (int fi = 0; fi < frames; ++fi) {
                    // The part count comes before the delay, and the order of these calls is the
                    // file layout: a frame with 2 parts takes 2 + 2 + 2 * 8 = 20 bytes.
                    int parts = r.I16();
                    int delay = r.I16();
                    xAniTableFrame* f = q ? q->AddFrame(delay) : nullptr;
                    for (int pi = 0; pi < parts; ++pi) {
                        int cut = r.I16(), x = r.I16(), y = r.I16(), extra = r.I16();
                        if (f) f->AddPart(cut, x, y, extra);
                    }
                }
            }
        }
    }
    return 1;
}

int xAniTable::Write(FILE* file) const
{
    // An empty table puts out nothing, not even a count of 0, and succeeds without a file.
    if (m_Groups.empty()) return 1;
    if (!file) return 0;
    using sprio::Put;
    using sprio::WriteBytes;
    if (!Put<int16_t>(file, m_Count)) return 0;
    for (const auto& g : m_Groups) {
        if (!g || !WriteBytes(file, g->m_Name, kAniNameSize) || !Put<int16_t>(file, g->m_Count)) return 0;
        for (const auto& s : g->m_Subgroups) {
            if (!s || !WriteBytes(file, s->m_Name, kAniNameSize) || !Put<int16_t>(file, s->m_Count)) return 0;
            for (const auto& q : s->m_Sequences) {
                if (!q || !WriteBytes(file, q->m_Name, kAniNameSize) || !Put<int16_t>(file, q->m_Count)) return 0;
                for (const auto& f : q->m_Frames) {
                    if (!f || !Put<int16_t>(file, f->m_Count) || !Put<int16_t>(file, f->m_Delay)) return 0;
                    for (const auto& p : f->m_Parts) {
                        // Put takes its width from the field's type, so changing a type in
                        // xAniTablePart changes the file format.
                        if (!p || !Put(file, p->cut) || !Put(file, p->x) || !Put(file, p->y) || !Put(file, p->extra))
                            return 0;
                    }
                }
            }
        }
    }
    return 1;
}

void xAniTable::OnCutDeleted(int cut)
{
    for (auto& g : m_Groups)
        for (auto& s : g->m_Subgroups)
            for (auto& q : s->m_Sequences)
                for (auto& f : q->m_Frames) {
                    // Deleting cut 3 from parts 2, 3, 3, 5: the first 3 goes and the next slides
                    // into index 1, so i must not advance; the second 3 goes too, 5 becomes 4, and
                    // 2, 4 remain. DeletePart shrinks m_Count, which ends the loop. An emptied
                    // frame keeps its place in the sequence.
                    for (int i = 0; i < f->m_Count;) {
                        xAniTablePart& p = *f->m_Parts[i];
                        if (p.cut == cut) {
                            f->DeletePart(i);
                            continue;
                        }
                        if (p.cut > cut) --p.cut;
                        ++i;
                    }
                }
}

void xAniTable::OnCutMoved(int from, int to)
{
    // Unlike a deletion, a move only renumbers: no part is removed.
    if (from == to) return;
    for (auto& g : m_Groups)
        for (auto& s : g->m_Subgroups)
            for (auto& q : s->m_Sequences)
                for (auto& f : q->m_Frames)
                    for (auto& p : f->m_Parts) p->cut = static_cast<int16_t>(ReindexForMove(p->cut, from, to));
}
