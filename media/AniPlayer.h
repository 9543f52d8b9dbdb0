// Plays one sequence of a sprite's version-30 animation table: a current position at every level of
// the tree (group, subgroup, sequence, frame, part), chosen by index or by name, and on each draw
// the parts of the current frame, after which the frame moves on by its delay, forwards or
// backwards, looping or holding the end frame. User-interface thread only.
#pragma once

#include "media/AniTable.h"
#include "platform/base/Types.h"

class xPage;
class xSprite;
class xLayerQueue;

// One part of a frame as the player hands it out.
struct xAniPartRecord {
    int cut;
    int x;
    int y;
    int extra;
};

// The most parts of one frame that the player hands out or draws (the rest of a larger frame is left
// out); a caller's record buffer holds this many.
constexpr int kAniPlayerMaxParts = 100;

class xAniPlayer {
public:
    xAniPlayer() = default;

    // Every field but the sprite back to its start.
    void Reset();
    // Takes the sprite and its table and selects group 0 with everything below it; 0 for no sprite.
    int InitSprite(const xSprite* sprite);
    // Takes a table (the sprite stays) and selects its first entries (none for an empty table, of
    // which nothing of an earlier table is left); 0 for no table.
    int InitTable(const xAniTable* table);

    // Each 1 when the entry exists; 0 when it does not (that level's node becomes null) or when the
    // level above has no current node (nothing changes). Cascade rewinds every lower level.
    int SelectGroup(int index, int cascade);
    int SelectGroupByName(const char* name, int cascade);
    int SelectSubgroup(int index, int cascade);
    int SelectSubgroupByName(const char* name, int cascade);
    int SelectSequence(int index, int cascade);
    int SelectSequenceByName(const char* name, int cascade);
    int SelectFrame(int index, int cascade);
    int SelectPart(int index);

    void ResetGroup(int cascade);
    void ResetSubgroup(int cascade);
    void ResetSequence(int cascade);
    void ResetFrame(int cascade);
    void ResetPart();

    void Pause() { m_Hold = 1; }
    void Resume() { m_Hold = 0; }
    void SetLoop(int loop) { m_Loop = loop; }
    void SetForward() { m_Forward = 1; }
    void SetBackward() { m_Forward = 0; }

    // The parts of the current frame (at most kAniPlayerMaxParts into records), then time moves on by
    // one tick unless held; 0 without a current frame or part.
    int GetFrameParts(xAniPartRecord* records, int* count);
    // The same without moving on; 0 with a count of 0 when there is no frame or it has no parts.
    int CopyFrameParts(xAniPartRecord* records, int* count) const;
    // Draws the parts with xPage::DrawSpriteCut at (x, y) plus each part's offset; advance 0 draws the
    // same frame again next time.
    int DrawToPage(xPage* page, int advance, int x, int y, DWORD flags, int level, DWORD colour);
    // Queues the parts (flags 0, level 15, colour 0), moving on unless held.
    int DrawToQueue(xLayerQueue* queue, int x, int y);

    int GetFrameInfo(int* delay, int* partCount) const;
    int GetFrameInfoAt(int index, int* delay, int* partCount) const;
    int GetPart(int* cut, int* x, int* y, int* extra) const;
    int GetPartAt(int index, int* cut, int* x, int* y, int* extra) const;

    const xSprite* m_Sprite = nullptr;
    const xAniTable* m_Table = nullptr;
    const xAniGroup* m_Group = nullptr;
    const xAniSubgroup* m_Subgroup = nullptr;
    const xAniSequence* m_Sequence = nullptr;
    const xAniTableFrame* m_Frame = nullptr;
    const xAniTablePart* m_Part = nullptr;
    int m_GroupIndex = 0, m_SubgroupIndex = 0, m_SequenceIndex = 0, m_FrameIndex = 0, m_PartIndex = 0;
    int m_SubgroupCount = 0, m_SequenceCount = 0, m_FrameCount = 0, m_PartCount = 0;
    int m_Loop = 1;
    int m_Forward = 1;
    int m_Hold = 0;
    int m_Countdown = 0;

private:
    // No current node at this level (1 subgroup, 2 sequence, 3 frame, 4 part) or below.
    void ClearFrom(int level);
};
