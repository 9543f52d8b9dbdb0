/*
 * Walks an animation tree with one current node for each level, from group down to part, and turns
 * the current frame into part records for the draws. A selection looks its node up and, with
 * cascade, rewinds the levels below to their first entries. GetFrameParts is also the clock: both
 * draws go through it, and it selects the next frame once the countdown has run out. The nodes are
 * borrowed from the table, which must keep them alive while they are selected.
 */
#include "media/AniPlayer.h"

#include <algorithm>

#include "media/DrawCommon.h"
#include "media/LayerQueue.h"
#include "media/Page.h"
#include "media/Sprite.h"

void xAniPlayer::Reset()
{
    // The sprite is saved because the assignment puts every member back to its default, table
    // included: after it the player loops, runs forwards and is not held.
    const xSprite* sprite = m_Sprite;
    *this = xAniPlayer();
    m_Sprite = sprite;
}

int xAniPlayer::InitSprite(const xSprite* sprite)
{
    if (!sprite) return 0;
    // Drops the loop, direction and hold settings along with the old position; a null sprite has
    // already returned and left them alone. The result is 1 even when the table has no groups.
    Reset();
    m_Sprite = sprite;
    m_Table = &sprite->m_AniTable;
    SelectGroup(0, 1);
    return 1;
}

int xAniPlayer::InitTable(const xAniTable* table)
{
    if (!table) return 0;
    m_Table = table;
    // A rewind, so that a table without groups keeps nothing of the table before it.
    m_GroupIndex = 0;
    ResetGroup(1);
    return 1;
}

// ---- Selection

int xAniPlayer::SelectGroup(int index, int cascade)
{
    if (!m_Table) return 0;
    // A miss leaves m_Group null but keeps the old index and count, since both are written after
    // the test. With cascade 0 the lower levels still point at the nodes chosen before.
    m_Group = m_Table->GetGroup(index);
    if (!m_Group) return 0;
    m_GroupIndex = index;
    m_SubgroupCount = m_Group->m_Count;
    if (cascade) ResetSubgroup(1);
    return 1;
}

int xAniPlayer::SelectGroupByName(const char* name, int cascade)
{
    if (!m_Table) return 0;
    // Starts from the current index because FindGroup writes it only on a match; a null name
    // counts as a miss.
    int index = m_GroupIndex;
    m_Group = name ? m_Table->FindGroup(name, &index) : nullptr;
    if (!m_Group) return 0;
    m_GroupIndex = index;
    m_SubgroupCount = m_Group->m_Count;
    if (cascade) ResetSubgroup(1);
    return 1;
}

int xAniPlayer::SelectSubgroup(int index, int cascade)
{
    if (!m_Group) return 0;
    m_Subgroup = m_Group->GetSubgroup(index);
    if (!m_Subgroup) return 0;
    m_SubgroupIndex = index;
    m_SequenceCount = m_Subgroup->m_Count;
    if (cascade) ResetSequence(1);
    return 1;
}

int xAniPlayer::SelectSubgroupByName(const char* name, int cascade)
{
    if (!m_Group) return 0;
    int index = m_SubgroupIndex;
    m_Subgroup = name ? m_Group->FindSubgroup(name, &index) : nullptr;
    if (!m_Subgroup) return 0;
    m_SubgroupIndex = index;
    m_SequenceCount = m_Subgroup->m_Count;
    if (cascade) ResetSequence(1);
    return 1;
}

int xAniPlayer::SelectSequence(int index, int cascade)
{
    if (!m_Subgroup) return 0;
    m_Sequence = m_Subgroup->GetSequence(index);
    if (!m_Sequence) return 0;
    m_SequenceIndex = index;
    m_FrameCount = m_Sequence->m_Count;
    if (cascade) ResetFrame(1);
    return 1;
}

int xAniPlayer::SelectSequenceByName(const char* name, int cascade)
{
    if (!m_Subgroup) return 0;
    int index = m_SequenceIndex;
    m_Sequence = name ? m_Subgroup->FindSequence(name, &index) : nullptr;
    if (!m_Sequence) return 0;
    m_SequenceIndex = index;
    m_FrameCount = m_Sequence->m_Count;
    if (cascade) ResetFrame(1);
    return 1;
}

int xAniPlayer::SelectFrame(int index, int cascade)
{
    if (!m_Sequence) return 0;
    m_Frame = m_Sequence->GetFrame(index);
    if (!m_Frame) return 0;
    m_FrameIndex = index;
    m_PartCount = m_Frame->m_Count;
    // A negative delay would never count down to the next frame: it stands for none.
    m_Countdown = std::max<int>(m_Frame->m_Delay, 0);
    if (cascade) ResetPart();
    return 1;
}

int xAniPlayer::SelectPart(int index)
{
    if (!m_Frame) return 0;
    m_Part = m_Frame->GetPart(index);
    if (!m_Part) return 0;
    m_PartIndex = index;
    return 1;
}

// ---- Rewinds

// A rewind that finds no first entry leaves no current node at its level or below, so that a group
// without subgroups (say) shows nothing rather than the frames of the group before it.
void xAniPlayer::ClearFrom(int level)
{
    // Higher levels take the lower ones with them: level 1 clears from the subgroup down, level 3
    // from the frame down. The commas keep all the assignments of a line under its if.
    if (level <= 1) m_Subgroup = nullptr, m_SequenceCount = 0;
    if (level <= 2) m_Sequence = nullptr, m_FrameCount = 0;
    if (level <= 3) m_Frame = nullptr, m_PartCount = 0, m_Countdown = 0;
    m_Part = nullptr;
}

void xAniPlayer::ResetGroup(int cascade)
{
    if (!SelectGroup(0, 0)) m_Group = nullptr, m_SubgroupCount = 0, ClearFrom(1);
    m_SubgroupIndex = 0;
    if (cascade) ResetSubgroup(1);
}

void xAniPlayer::ResetSubgroup(int cascade)
{
    // SelectSubgroup changes nothing when m_Group is null, so the clearing has to be done here or
    // the old subgroup would stay current.
    if (!SelectSubgroup(0, 0)) ClearFrom(1);
    m_SequenceIndex = 0;
    if (cascade) ResetSequence(1);
}

void xAniPlayer::ResetSequence(int cascade)
{
    if (!SelectSequence(0, 0)) ClearFrom(2);
    m_FrameIndex = 0;
    m_Countdown = 0;
    if (cascade) ResetFrame(1);
}

void xAniPlayer::ResetFrame(int cascade)
{
    if (!SelectFrame(0, 0)) ClearFrom(3);
    m_PartIndex = 0;
    if (cascade) ResetPart();
}

void xAniPlayer::ResetPart()
{
    if (!SelectPart(0)) m_Part = nullptr;
}

// ---- Output

int xAniPlayer::GetFrameParts(xAniPartRecord* records, int* count)
{
    if (!m_Group || !m_Sequence || !m_Frame || !m_Part) return 0;
    // The parts are read through SelectPart, so m_Part ends on the last one handed out, until a
    // change of frame takes it back to the first.
    const int n = std::min<int>(m_Frame->m_Count, kAniPlayerMaxParts);
    int written = 0;
    for (int i = 0; i < n; ++i) {
        if (!SelectPart(i)) break;
        if (records) records[written] = {m_Part->cut, m_Part->x, m_Part->y, m_Part->extra};
        ++written;
    }
    if (count) *count = written;
    if (m_Hold == 1) return 1;
    // A frame with delay 2 is handed out three times: the countdown goes from 2 to 1, then to 0,
    // and the third call finds 0 and selects the next frame.
    if (m_Countdown > 0) {
        --m_Countdown;
        return 1;
    }
    int next;
    if (m_Forward) {
        next = m_FrameIndex + 1;
        // With 5 frames, going on from index 4 gives 5, which becomes 0 when looping and 4 when
        // not; holding the end selects it again and reloads its delay.
        if (next >= m_FrameCount) next = m_Loop ? 0 : m_FrameCount - 1;
    } else {
        next = m_FrameIndex - 1;
        if (next < 0) next = m_Loop ? m_FrameCount - 1 : 0;
    }
    SelectFrame(next, 1);
    return 1;
}

int xAniPlayer::CopyFrameParts(xAniPartRecord* records, int* count) const
{
    if (count) *count = 0;
    if (!m_Frame || m_Frame->m_Count <= 0) return 0;
    const int n = std::min<int>(m_Frame->m_Count, kAniPlayerMaxParts);
    int written = 0;
    for (int i = 0; i < n; ++i) {
        // Reads through a local pointer, so the current part, the frame and the countdown stay
        // put.
        const xAniTablePart* p = m_Frame->GetPart(i);
        if (!p) break;
        if (records) records[written] = {p->cut, p->x, p->y, p->extra};
        ++written;
    }
    if (count) *count = written;
    return 1;
}

int xAniPlayer::DrawToPage(xPage* page, int advance, int x, int y, DWORD flags, int level, DWORD colour)
{
    if (!page || !m_Sprite) return 0;
    const int hold = m_Hold;
    // Borrows the hold flag to stop GetFrameParts from advancing; it is put back before the result
    // is tested, so a failed call does not leave the player paused.
    if (!advance) m_Hold = 1;
    xAniPartRecord parts[kAniPlayerMaxParts];
    int n = 0;
    // The records are copies, so the old frame is drawn although the player may already stand on
    // the next one.
    const int ok = GetFrameParts(parts, &n);
    m_Hold = hold;
    if (!ok) return 0;
    // The cut number comes from the file: the sprite's own index test keeps it inside its cuts.
    for (int i = 0; i < n; ++i)
        page->DrawSpriteCut(draw::Sat(static_cast<long long>(x) + parts[i].x),
                            draw::Sat(static_cast<long long>(y) + parts[i].y), m_Sprite, parts[i].cut, flags, level,
                            static_cast<WORD>(colour));
    return 1;
}

int xAniPlayer::DrawToQueue(xLayerQueue* queue, int x, int y)
{
    if (!queue || !m_Sprite) return 0;
    xAniPartRecord parts[kAniPlayerMaxParts];
    int n = 0;
    if (!GetFrameParts(parts, &n)) return 0;
    for (int i = 0; i < n; ++i) queue->AddSpriteCutOffset(x, y, parts[i].x, parts[i].y, m_Sprite, parts[i].cut, 0, 15, 0);
    return 1;
}

// ---- Queries

int xAniPlayer::GetFrameInfo(int* delay, int* partCount) const
{
    if (!m_Frame) return 0;
    if (delay) *delay = m_Frame->m_Delay;
    if (partCount) *partCount = m_Frame->m_Count;
    return 1;
}

int xAniPlayer::GetFrameInfoAt(int index, int* delay, int* partCount) const
{
    const xAniTableFrame* f = m_Sequence ? m_Sequence->GetFrame(index) : nullptr;
    if (!f) return 0;
    if (delay) *delay = f->m_Delay;
    if (partCount) *partCount = f->m_Count;
    return 1;
}

int xAniPlayer::GetPart(int* cut, int* x, int* y, int* extra) const
{
    if (!m_Part) return 0;
    m_Part->Get(cut, x, y, extra);
    return 1;
}

int xAniPlayer::GetPartAt(int index, int* cut, int* x, int* y, int* extra) const
{
    const xAniTablePart* p = m_Frame ? m_Frame->GetPart(index) : nullptr;
    if (!p) return 0;
    p->Get(cut, x, y, extra);
    return 1;
}
