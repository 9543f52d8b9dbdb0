/*
 * Collects 8-bit cuts in memory and serialises them into one file image. The raw and run-length
 * paths meet in Push, which fills the record from the options and hands it to AddCutRecord, the
 * one place where m_Cuts grows. Build walks m_Cuts in the order of adding and Save writes its
 * result to disk; both leave the writer unchanged, so it can take more cuts and build again.
 */
#include "media/writer/Sprite8FileWriter.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// Copies objects as they lie in memory, so T must be trivially copyable, and its layout and byte
// order become the file's.
template <class T>
void AppendBytes(std::vector<BYTE>& out, const T* p, size_t n)
{
    const BYTE* b = reinterpret_cast<const BYTE*>(p);
    out.insert(out.end(), b, b + n * sizeof(T));
}

}  // namespace

int Sprite8FileWriter::Push(bool rle, int width, int height, const SprCutOptions& o, BYTE key, std::vector<BYTE> data)
{
    Sprite8CutRecord r{};
    r.rle = rle ? 1 : 0;
    r.hotX = static_cast<int16_t>(o.hotX);
    r.hotY = static_cast<int16_t>(o.hotY);
    r.width = static_cast<int16_t>(width);
    r.height = static_cast<int16_t>(height);
    // INT_MIN marks an unset pivot, which leaves 0 and negative values usable; a width of 5 then
    // gives 5 / 2 = 2.
    r.pivotX = static_cast<int16_t>(o.pivotX == INT_MIN ? width / 2 : o.pivotX);
    r.pivotY = static_cast<int16_t>(o.pivotY == INT_MIN ? height / 2 : o.pivotY);
    r.countA = static_cast<int16_t>(o.rectsA.size());
    r.countB = static_cast<int16_t>(o.rectsB.size());
    r.dataSize = static_cast<int32_t>(data.size());
    r.key = key;
    return AddCutRecord(r, o.rectsA, o.rectsB, data);
}

int Sprite8FileWriter::AddRawCut(const BYTE* pixels, int width, int height, const SprCutOptions& options, BYTE key)
{
    if (!pixels || width <= 0 || height <= 0 || width > INT16_MAX || height > INT16_MAX) return -1;
    return Push(false, width, height, options, key,
                std::vector<BYTE>(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height)));
}

int Sprite8FileWriter::AddRleCut(const BYTE* pixels, int width, int height, const SprCutOptions& options, BYTE key)
{
    if (width > INT16_MAX || height > INT16_MAX) return -1;
    std::vector<BYTE> data = Spr8RleEncode(pixels, width, height);
    // Nothing is stored before this check, so a failed cut uses up no index.
    if (data.empty()) return -1;
    return Push(true, width, height, options, key, std::move(data));
}

int Sprite8FileWriter::AddCutRecord(const Sprite8CutRecord& record, const std::vector<xCutRect>& rectsA,
                                    const std::vector<xCutRect>& rectsB, const std::vector<BYTE>& data)
{
    m_Cuts.push_back(Entry{record, rectsA, rectsB, data});
    return static_cast<int>(m_Cuts.size()) - 1;
}

std::vector<BYTE> Sprite8FileWriter::Build() const
{
    Sprite8FileHeader h{};
    std::memcpy(h.magic, "71QRW sprite", 12);
    // A negative m_CutCount means not set; SetCutCount(0) with two cuts writes 0 here, yet both
    // cuts still follow.
    h.cutCount = static_cast<int16_t>(m_CutCount >= 0 ? m_CutCount : CutCount());
    std::vector<BYTE> out;
    AppendBytes(out, &h, 1);
    for (const Entry& e : m_Cuts) {
        AppendBytes(out, &e.record, 1);
        AppendBytes(out, e.rectsA.data(), e.rectsA.size());
        AppendBytes(out, e.rectsB.data(), e.rectsB.size());
        out.insert(out.end(), e.data.begin(), e.data.end());
    }
    return out;
}

bool Sprite8FileWriter::Save(const std::string& path) const
{
    const std::vector<BYTE> bytes = Build();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may be written only at the close, so its failure counts too.
    if (std::fclose(f) != 0) ok = false;
    return ok;
}
