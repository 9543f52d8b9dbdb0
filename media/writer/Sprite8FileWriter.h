// Makes 8-bit sprite files: the header and raw or run-length cuts of palette indices with their
// offsets and rectangle lists. For tools and test fixtures; a fixture can add a record and data
// exactly as given, to make a damaged file.
#pragma once

#include <string>
#include <vector>

#include "media/Sprite8.h"
#include "media/writer/SpriteFileWriter.h"

class Sprite8FileWriter {
public:
    // Each returns the cut's index, or -1 when the pixels cannot be coded.
    int AddRawCut(const BYTE* pixels, int width, int height, const SprCutOptions& options = {}, BYTE key = 0);
    int AddRleCut(const BYTE* pixels, int width, int height, const SprCutOptions& options = {}, BYTE key = 0);
    int AddCutRecord(const Sprite8CutRecord& record, const std::vector<xCutRect>& rectsA,
                     const std::vector<xCutRect>& rectsB, const std::vector<BYTE>& data);
    // The header's cut count; by default the number of cuts added.
    void SetCutCount(int count) { m_CutCount = count; }

    int CutCount() const { return static_cast<int>(m_Cuts.size()); }
    std::vector<BYTE> Build() const;
    bool Save(const std::string& path) const;

private:
    struct Entry {
        Sprite8CutRecord record;
        std::vector<xCutRect> rectsA, rectsB;
        std::vector<BYTE> data;
    };
    int Push(bool rle, int width, int height, const SprCutOptions& options, BYTE key, std::vector<BYTE> data);

    std::vector<Entry> m_Cuts;
    int m_CutCount = -1;
};
