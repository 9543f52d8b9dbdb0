// A draw queue for one page that replays cut draws by the row of each cut's foot (its pivot), top
// row first, so that what stands lower on the page covers what stands higher. Draws whose row falls
// outside the queue's buckets are dropped. User-interface thread only.
#pragma once

#include "platform/base/Types.h"

class xPage;
class xSprite;
struct xCut;

class CLayerObj {
public:
    virtual ~CLayerObj() = default;
    virtual void Draw(xPage* page) = 0;

    CLayerObj* m_Next = nullptr;  // the next node of its bucket
};

// One cut draw, replayed through xPage::DrawCut.
class CLayerSprObj : public CLayerObj {
public:
    CLayerSprObj(int x, int y, const xCut* cut, int flags, int level, WORD colour)
        : m_X(x), m_Y(y), m_Cut(cut), m_Flags(flags), m_Level(level), m_Colour(colour)
    {
    }
    void Draw(xPage* page) override;

    int m_X, m_Y;
    const xCut* m_Cut;
    int m_Flags;
    int m_Level;
    WORD m_Colour;
};

struct xLayerBucket {
    int m_Added = 0;  // nodes added (counted only)
    CLayerObj* m_First = nullptr;
    CLayerObj* m_Last = nullptr;
};

class xLayerQueue {
public:
    xLayerQueue() = default;
    ~xLayerQueue() { Free(); }
    xLayerQueue(const xLayerQueue&) = delete;
    xLayerQueue& operator=(const xLayerQueue&) = delete;

    // Empties the queue and makes `count` buckets for the page, each key moved by keyOffset; 0 when
    // the count is not positive or the buckets cannot be had (the queue then stays without buckets).
    int Create(xPage* page, int count, int keyOffset);
    void AddAt(int bucket, int x, int y, const xCut* cut, int flags, int level, WORD colour);
    // Key: y + the cut's pivot y (+ its hotspot y with BLIT_HOTSPOT) + the key offset.
    void AddCut(int x, int y, const xCut* cut, int flags, int level, WORD colour);
    void AddSpriteCut(int x, int y, const xSprite* sprite, int index, int flags, int level, WORD colour);
    // Drawn at (x + dx, y + dy); key: y + dy + the cut's pivot y + the key offset (no hotspot term).
    void AddCutOffset(int x, int y, int dx, int dy, const xCut* cut, int flags, int level, WORD colour);
    void AddSpriteCutOffset(int x, int y, int dx, int dy, const xSprite* sprite, int index, int flags, int level,
                            WORD colour);
    // Draws every node, bucket 0 first, each bucket in the order added; then empties the queue when
    // clear is non-zero.
    void Draw(int clear);
    void Clear();
    void Free();

    xPage* m_Page = nullptr;
    xLayerBucket* m_Buckets = nullptr;
    int m_BucketCount = 0;
    int m_KeyOffset = 0;

private:
    void Append(long long key, int x, int y, const xCut* cut, int flags, int level, WORD colour);
};
