// Makes sprite files: the header, cuts of every kind (raw, run-length, with an alpha plane, JPEG coded,
// dithered) and the blocks behind them. The asset generator and the test fixtures use it; a fixture
// can also add a record and data exactly as given, to make a damaged file.
#pragma once

#include <climits>
#include <cstddef>
#include <string>
#include <vector>

#include "media/Cut.h"
#include "platform/base/Types.h"

class xAniTable;
class xAniData;
class xSceneData;

struct SprCutOptions {
    int hotX = 0;
    int hotY = 0;
    int pivotX = INT_MIN;  // INT_MIN: width / 2
    int pivotY = INT_MIN;  // INT_MIN: height / 2
    std::vector<xCutRect> rectsA;
    std::vector<xCutRect> rectsB;
    BYTE extra = 0;
};

class SpriteFileWriter {
public:
    // Where each cut landed in the last Build, for fixtures that damage a file on purpose.
    struct CutLayout {
        size_t record;  // offset of the 32-byte record
        size_t data;    // offset of the pixel data
        size_t size;    // bytes of pixel data
    };

    explicit SpriteFileWriter(int version = 31, int pixelFormat = 555);

    // Each returns the cut's index, or -1 when the pixels cannot be coded.
    int AddRawCut(const WORD* pixels, int width, int height, WORD key, const BYTE* alpha = nullptr,
                  const SprCutOptions& options = {});
    int AddRleCut(const WORD* pixels, int width, int height, WORD key, const BYTE* alpha = nullptr,
                  const SprCutOptions& options = {});
    // Codes 24-bit RGB (grey when colour is 0) as a JPEG cut; rle asks the reader to compress it.
    int AddJpegCut(const BYTE* rgb, int width, int height, int quality, bool dither, bool rle, WORD key = 0,
                   int colour = 1, const SprCutOptions& options = {});
    int AddJpegStreamCut(const BYTE* stream, size_t size, int width, int height, bool dither, bool rle, WORD key = 0,
                         const SprCutOptions& options = {});
    int AddCutRecord(const xCutRecord& record, const std::vector<xCutRect>& rectsA, const std::vector<xCutRect>& rectsB,
                     const std::vector<BYTE>& data);

    // The blocks behind the cuts: the version-30 table, or the ANI_DATA and MULTISCN blocks of version 31.
    void SetAniTable(xAniTable* table) { m_Table = table; }
    void SetAniData(xAniData* data) { m_AniData = data; }
    void SetSceneData(xSceneData* scenes) { m_Scenes = scenes; }
    // The header's animation count; by default the number of groups or animations written.
    void SetAniCount(int count) { m_AniCount = count; m_AniCountSet = true; }
    void SetBytesPerPixel(int bytesPerPixel) { m_BytesPerPixel = bytesPerPixel; }
    // Bytes appended after the blocks.
    void SetTrailer(std::vector<BYTE> bytes) { m_Trailer = std::move(bytes); }

    int CutCount() const { return static_cast<int>(m_Cuts.size()); }
    // The whole file, or nothing when a block cannot be written.
    std::vector<BYTE> Build();
    bool Save(const std::string& path);
    const std::vector<CutLayout>& Layout() const { return m_Layout; }
    size_t BlocksOffset() const { return m_BlocksAt; }

private:
    struct Entry {
        xCutRecord record;
        std::vector<xCutRect> rectsA, rectsB;
        std::vector<BYTE> data;
    };
    static xCutRecord MakeRecord(int width, int height, WORD key, const SprCutOptions& options);
    int Push(xCutRecord record, const SprCutOptions& options, std::vector<BYTE> data);

    int m_Version;
    int m_PixelFormat;
    int m_BytesPerPixel = 2;
    int m_AniCount = 0;
    bool m_AniCountSet = false;
    xAniTable* m_Table = nullptr;
    xAniData* m_AniData = nullptr;
    xSceneData* m_Scenes = nullptr;
    std::vector<Entry> m_Cuts;
    std::vector<BYTE> m_Trailer;
    std::vector<CutLayout> m_Layout;
    size_t m_BlocksAt = 0;
};
