// Feeds arbitrary bytes to the sprite loader, then uses what it accepted the way the drawing code does:
// without checks. Anything the loader lets through that the drawing code could not take shows up here
// as an out-of-bounds access.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "media/Sprite.h"
#include "media/SpriteCodec.h"

namespace {

// Volatile, so the final sum must really be stored and the reads that feed it cannot be optimised
// away.
volatile unsigned g_Sink;

// The run-length blitters' walk: row r starts at row table entry r, runs cover at most the row.
void WalkRuns(const xCut& c, std::vector<WORD>& target)
{
    // Row table entries count 16-bit units from the start of m_Pixels, not bytes: an entry of 10
    // means byte 20.
    const WORD* units = reinterpret_cast<const WORD*>(c.m_Pixels);
    uint32_t start;
    for (int r = 0; r < c.m_Height; ++r) {
        std::memcpy(&start, c.m_Pixels + static_cast<size_t>(r) * 4, 4);
        const WORD* p = units + start;
        // A row is a run count, then for each run a skip, a length and that many pixels. With 2 |
        // 3, 2, a, b | 1, 1, c the pixels land in columns 3, 4 and 6; skipped columns stay zero.
        unsigned runs = *p++;
        WORD* row = target.data() + static_cast<size_t>(r) * c.m_Width;
        for (unsigned i = 0; i < runs; ++i) {
            row += p[0];
            unsigned n = p[1];
            p += 2;
            std::memcpy(row, p, n * 2);
            row += n;
            p += n;
        }
    }
}

void Use(xSprite& s)
{
    unsigned sum = 0;
    for (int i = 0; i < s.m_Header.cutCount; ++i) {
        const xCut& c = s.m_Cuts[i];
        size_t area = static_cast<size_t>(c.m_Width) * c.m_Height;
        std::vector<WORD> target(area);
        if (c.m_Rle) {
            WalkRuns(c, target);
        } else {
            std::memcpy(target.data(), c.m_Pixels, area * 2);
        }
        if (c.m_Alpha) {
            for (size_t k = 0; k < area; ++k) {
                // A level above 31 would not by itself cause a bad access here, so it is checked
                // explicitly.
                if (c.m_Alpha[k] > 31) std::abort();
                sum += c.m_Alpha[k];
            }
        }
        for (int k = 0; k < c.m_RectCountA; ++k) sum += c.m_RectsA[k].x1;
        for (int k = 0; k < c.m_RectCountB; ++k) sum += c.m_RectsB[k].y2;
        // A cut with no area has an empty target, which has no middle pixel to read.
        sum += target.empty() ? 0 : target[area / 2];
    }
    for (int a = 0; a < s.m_AniData.m_Count; ++a) {
        const xAnimation* anim = s.GetAnimation(a);
        // Covers both ends of the DWORD range; odd times pass 1 as FindFrame's second argument,
        // even ones 0.
        for (DWORD t : {0u, 1u, 99u, 1000u, 123457u, 0xFFFFFFFFu}) {
            int f = anim->FindFrame(t, t & 1);
            float fr = anim->GetFrameFraction(f, t, 1);
            const xAniFrame* frame = anim->GetFrame(f);
            for (int p = 0; frame && p < frame->m_Count; ++p) {
                xAniTweenState st;
                anim->GetTweenedPart(f, p, fr, &st);
                sum += static_cast<unsigned>(st.level);
            }
        }
    }
    for (int sc = 0; sc < s.m_SceneData.m_Count; ++sc) {
        xScene* scene = s.m_SceneData.GetScene(sc);
        scene->LinkClipWindows();
        for (int e = 0; e < scene->m_Count; ++e) {
            const xSceneElement* el = scene->GetElement(e);
            DWORD b, en;
            s.GetElementTimes(sc, e, &b, &en);
            // Each bound is halved before adding, so the midpoint cannot overflow: 0xFFFFFFF0 and
            // 0xFFFFFFFE give 0xFFFFFFF7. The time b + 1 may wrap to 0.
            for (DWORD t : {b, b + 1, (b >> 1) + (en >> 1), en}) {
                xSceneAnimState st;
                xSceneClipState cl;
                if (el->GetAnimState(t, &st)) sum += st.x;
                if (el->GetClipState(t, &cl)) sum += cl.x2;
            }
            sum += static_cast<unsigned char>(el->m_Text[0]);
        }
    }
    xSceneCursor cur;
    // The cursor carries the position from call to call; the cap of 64 ends the walk even if
    // events keep coming.
    for (int n = 0; n < 64 && s.NextEvent(&cur); ++n) sum += cur.value;
    xSceneCursor txt;
    for (int n = 0; n < 64 && s.NextText(&txt); ++n) sum += static_cast<unsigned>(std::strlen(txt.text));
    int g, sg, q, fr;
    for (g = 0; g < s.m_AniTable.m_Count && g < 4; ++g)
        for (sg = 0; s.m_AniTable.GetSubgroupAt(g, sg) && sg < 4; ++sg)
            for (q = 0; s.m_AniTable.GetSequenceAt(g, sg, q) && q < 4; ++q)
                for (fr = 0; s.m_AniTable.GetFrameAt(g, sg, q, fr) && fr < 4; ++fr) sum += s.m_AniTable.GetFrameAt(g, sg, q, fr)->m_Count;

    // The cut operations work on what the loader accepted.
    s.ConvertFormat(565);
    // Runs after all the reading above because it changes the cuts: each of the first eight
    // switches between run-length and plain storage, and Trim then works on the result.
    for (int i = 0; i < s.m_Header.cutCount && i < 8; ++i) {
        if (s.m_Cuts[i].m_Rle) s.Expand(i); else s.Compress(i);
        s.Trim(i, 1);
    }
    g_Sink = g_Sink + sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 20)) return 0;
    // fmemopen wants a writable buffer while the input is const; the copy also has to outlive the
    // stream.
    std::vector<uint8_t> copy(data, data + size);
    FILE* f = fmemopen(copy.data(), copy.size(), "rb");
    if (!f) return 0;
    xSprite s;
    // The stream stays this function's to close, whether or not the load succeeds.
    if (s.LoadStream(f, "fuzz", 555)) Use(s);
    std::fclose(f);
    return 0;
}
