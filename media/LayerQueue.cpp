/*
 * Sorts cuts by depth before they reach a page. Each add call works out a key, mostly from the
 * vertical position, and Append links a new node to the end of the bucket with that number. Draw
 * then walks the buckets from 0 upwards and each list from its head, so a higher key is drawn
 * later and equal keys keep the order they were added in. Create must succeed first: without
 * buckets, adding and drawing do nothing.
 */
#include "media/LayerQueue.h"

#include <new>

#include "media/Cut.h"
#include "media/DrawCommon.h"
#include "media/Page.h"
#include "media/Sprite.h"

namespace {

const xCut* CutOf(const xSprite* sprite, int index)
{
    if (!sprite || !sprite->m_Cuts || index < 0 || index >= sprite->m_Header.cutCount) return nullptr;
    return &sprite->m_Cuts[index];
}

}  // namespace

void CLayerSprObj::Draw(xPage* page)
{
    if (page) page->DrawCut(m_X, m_Y, m_Cut, static_cast<DWORD>(m_Flags), m_Level, m_Colour);
}

int xLayerQueue::Create(xPage* page, int count, int keyOffset)
{
    // Released before the count is checked, so a failed call leaves an empty queue, not the
    // previous one.
    Free();
    if (count <= 0) return 0;
    m_Buckets = new (std::nothrow) xLayerBucket[static_cast<size_t>(count)];
    if (!m_Buckets) return 0;
    m_Page = page;
    m_BucketCount = count;
    m_KeyOffset = keyOffset;
    return 1;
}

void xLayerQueue::Append(long long key, int x, int y, const xCut* cut, int flags, int level, WORD colour)
{
    // A key outside 0 to m_BucketCount - 1 drops the cut; it isn't moved to the nearest bucket.
    if (!m_Buckets || !cut || key < 0 || key >= m_BucketCount) return;
    auto* node = new (std::nothrow) CLayerSprObj(x, y, cut, flags, level, colour);
    if (!node) return;
    xLayerBucket& b = m_Buckets[key];
    // An emptied bucket keeps a stale last node; the first-node test starts it afresh.
    if (!b.m_First)
        b.m_First = node;
    else
        b.m_Last->m_Next = node;
    b.m_Last = node;
    ++b.m_Added;
}

void xLayerQueue::AddAt(int bucket, int x, int y, const xCut* cut, int flags, int level, WORD colour)
{
    Append(bucket, x, y, cut, flags, level, colour);
}

void xLayerQueue::AddCut(int x, int y, const xCut* cut, int flags, int level, WORD colour)
{
    if (!cut) return;
    // With y 100, m_PivotY 20 and m_KeyOffset 10 the key is 130. The sum is 64-bit, so extreme
    // positions fall out of range instead of wrapping into a valid bucket.
    long long key = static_cast<long long>(y) + cut->m_PivotY + m_KeyOffset;
    if (flags & BLIT_HOTSPOT) key += cut->m_HotY;
    Append(key, x, y, cut, flags, level, colour);
}

void xLayerQueue::AddSpriteCut(int x, int y, const xSprite* sprite, int index, int flags, int level, WORD colour)
{
    AddCut(x, y, CutOf(sprite, index), flags, level, colour);
}

void xLayerQueue::AddCutOffset(int x, int y, int dx, int dy, const xCut* cut, int flags, int level, WORD colour)
{
    if (!cut) return;
    // Uses the unsaturated sum, whereas the position stored for drawing goes through Sat.
    const long long key = static_cast<long long>(y) + dy + cut->m_PivotY + m_KeyOffset;
    Append(key, draw::Sat(static_cast<long long>(x) + dx), draw::Sat(static_cast<long long>(y) + dy), cut, flags,
           level, colour);
}

void xLayerQueue::AddSpriteCutOffset(int x, int y, int dx, int dy, const xSprite* sprite, int index, int flags,
                                     int level, WORD colour)
{
    AddCutOffset(x, y, dx, dy, CutOf(sprite, index), flags, level, colour);
}

void xLayerQueue::Draw(int clear)
{
    if (!m_Buckets) return;
    for (int i = 0; i < m_BucketCount; ++i)
        for (CLayerObj* n = m_Buckets[i].m_First; n; n = n->m_Next) n->Draw(m_Page);
    if (clear) Clear();
}

void xLayerQueue::Clear()
{
    if (!m_Buckets) return;
    for (int i = 0; i < m_BucketCount; ++i) {
        for (CLayerObj* n = m_Buckets[i].m_First; n;) {
            // Read before the delete, since the link lives in the node.
            CLayerObj* next = n->m_Next;
            delete n;
            n = next;
        }
        m_Buckets[i].m_First = nullptr;
    }
}

void xLayerQueue::Free()
{
    // The nodes go first, while the buckets that lead to them still exist.
    Clear();
    delete[] m_Buckets;
    m_Buckets = nullptr;
    m_Page = nullptr;
    m_BucketCount = 0;
    m_KeyOffset = 0;
}
