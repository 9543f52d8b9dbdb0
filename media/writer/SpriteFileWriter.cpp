/*
 * Gathers 16-bit colour cuts and JPEG streams as records with their data, then lays them out as
 * one sprite file. The Add methods build a record with MakeRecord, set the coding flags and pass
 * it through Push to AddCutRecord, which stores copies in m_Cuts. Build writes the header, the
 * cuts, the blocks that the version calls for and the trailer, and notes the offsets that Layout
 * and BlocksOffset report. The table, animation and scene objects are held by pointer and read
 * only in Build, so they must live until then.
 */
#include "media/writer/SpriteFileWriter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "media/AniData.h"
#include "media/AniTable.h"
#include "media/Jpeg.h"
#include "media/SceneData.h"
#include "media/Sprite.h"
#include "media/SpriteCodec.h"

namespace {

template <class T>
void Append(std::vector<BYTE>& out, const T& v)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(&v);
    out.insert(out.end(), p, p + sizeof v);
}

// Runs a block writer into memory.
template <class Fn>
bool WriteBlock(std::vector<BYTE>& out, Fn write)
{
    // The block writers need a FILE*, so they write to a memory stream whose buffer is copied to
    // out only on success.
    char* buf = nullptr;
    size_t len = 0;
    FILE* f = open_memstream(&buf, &len);
    if (!f) return false;
    bool ok = write(f) != 0;
    // The close must come before buf and len are read, since it flushes the stream and brings both
    // up to date; the buffer outlives it and is freed below.
    if (std::fclose(f) != 0) ok = false;
    if (ok && buf) out.insert(out.end(), buf, buf + len);
    std::free(buf);
    return ok;
}

}  // namespace

SpriteFileWriter::SpriteFileWriter(int version, int pixelFormat) : m_Version(version), m_PixelFormat(pixelFormat) {}

// Fills what all coded cuts share. The format starts as plain 555 and the callers change it for
// alpha; the counts and dataSize stay 0 until Push.
xCutRecord SpriteFileWriter::MakeRecord(int width, int height, WORD key, const SprCutOptions& o)
{
    xCutRecord r = {};
    r.key = key;
    r.hotX = static_cast<int16_t>(o.hotX);
    r.hotY = static_cast<int16_t>(o.hotY);
    r.width = static_cast<int16_t>(width);
    r.height = static_cast<int16_t>(height);
    r.pivotX = static_cast<int16_t>(o.pivotX == INT_MIN ? width / 2 : o.pivotX);
    r.pivotY = static_cast<int16_t>(o.pivotY == INT_MIN ? height / 2 : o.pivotY);
    r.format = kFormat555;
    r.extra = o.extra;
    return r;
}

// Takes the counts and the size from the vectors themselves, so the record agrees with the bytes
// Build writes after it.
int SpriteFileWriter::Push(xCutRecord record, const SprCutOptions& options, std::vector<BYTE> data)
{
    record.countA = static_cast<int16_t>(options.rectsA.size());
    record.countB = static_cast<int16_t>(options.rectsB.size());
    record.dataSize = static_cast<int32_t>(data.size());
    return AddCutRecord(record, options.rectsA, options.rectsB, data);
}

int SpriteFileWriter::AddCutRecord(const xCutRecord& record, const std::vector<xCutRect>& rectsA,
                                   const std::vector<xCutRect>& rectsB, const std::vector<BYTE>& data)
{
    m_Cuts.push_back(Entry{record, rectsA, rectsB, data});
    return static_cast<int>(m_Cuts.size()) - 1;
}

int SpriteFileWriter::AddRawCut(const WORD* pixels, int width, int height, WORD key, const BYTE* alpha,
                                const SprCutOptions& options)
{
    // The record keeps both sides as int16_t, so a larger side could not be stored.
    if (!pixels || width <= 0 || height <= 0 || width > INT16_MAX || height > INT16_MAX) return -1;
    size_t n = static_cast<size_t>(width) * height;
    std::vector<BYTE> data(reinterpret_cast<const BYTE*>(pixels), reinterpret_cast<const BYTE*>(pixels + n));
    xCutRecord r = MakeRecord(width, height, key, options);
    if (alpha) {
        // The alpha plane follows the colours at one byte a pixel: a 4 x 3 cut has 24 bytes of
        // colour and 12 of alpha, so dataSize is 36.
        data.insert(data.end(), alpha, alpha + n);
        r.format = kCutFormatAlpha;
    }
    return Push(r, options, std::move(data));
}

int SpriteFileWriter::AddRleCut(const WORD* pixels, int width, int height, WORD key, const BYTE* alpha,
                                const SprCutOptions& options)
{
    if (!pixels || width <= 0 || height <= 0 || width > INT16_MAX || height > INT16_MAX) return -1;
    BYTE* runs = nullptr;
    int size = SprRleEncode(pixels, width, height, key, &runs);
    if (!size) return -1;
    std::vector<BYTE> data(runs, runs + size);
    std::free(runs);
    xCutRecord r = MakeRecord(width, height, key, options);
    r.rle = 1;
    if (alpha) {
        // Alpha is not run-length coded even though rle is set; the runs take the first dataSize -
        // width * height bytes.
        data.insert(data.end(), alpha, alpha + static_cast<size_t>(width) * height);
        r.format = kCutFormatAlpha;
    }
    return Push(r, options, std::move(data));
}

int SpriteFileWriter::AddJpegCut(const BYTE* rgb, int width, int height, int quality, bool dither, bool rle, WORD key,
                                 int colour, const SprCutOptions& options)
{
    BYTE* stream = nullptr;
    size_t size = 0;
    if (!JpegEncodeMemory(rgb, width, height, colour, quality, &stream, &size)) return -1;
    int index = AddJpegStreamCut(stream, size, width, height, dither, rle, key, options);
    // AddJpegStreamCut has copied the stream or refused it, so it is freed in both cases.
    std::free(stream);
    return index;
}

int SpriteFileWriter::AddJpegStreamCut(const BYTE* stream, size_t size, int width, int height, bool dither, bool rle,
                                       WORD key, const SprCutOptions& options)
{
    // The upper limit is that of dataSize, an int32_t.
    if (!stream || size == 0 || size > INT32_MAX) return -1;
    xCutRecord r = MakeRecord(width, height, key, options);
    r.jpeg = 1;
    r.dither = dither ? 1 : 0;
    // This only marks the record; the stored data stays the JPEG stream as given.
    r.rle = rle ? 1 : 0;
    return Push(r, options, std::vector<BYTE>(stream, stream + size));
}

std::vector<BYTE> SpriteFileWriter::Build()
{
    std::vector<BYTE> out;
    // Starts afresh so that a second Build does not add its offsets to those of the first.
    m_Layout.clear();
    xSpriteHeader h = {};
    std::memcpy(h.magic, kSpriteMagic, sizeof kSpriteMagic);
    h.version = static_cast<int16_t>(m_Version);
    h.bytesPerPixel = static_cast<int16_t>(m_BytesPerPixel);
    h.pixelFormat = static_cast<int16_t>(m_PixelFormat);
    h.cutCount = static_cast<int16_t>(m_Cuts.size());
    // A count set by the caller wins, even 0; otherwise it comes from the object this version
    // writes, or is 0 without one.
    if (m_AniCountSet)
        h.aniCount = m_AniCount;
    else if (m_Version == 30)
        h.aniCount = m_Table ? m_Table->m_Count : 0;
    else
        h.aniCount = m_AniData ? m_AniData->m_Count : 0;
    Append(out, h);
    for (const Entry& e : m_Cuts) {
        CutLayout at;
        at.record = out.size();
        Append(out, e.record);
        for (const xCutRect& r : e.rectsA) Append(out, r);
        for (const xCutRect& r : e.rectsB) Append(out, r);
        // Lies past the record and both lists: with three rectangles in A and one in B, at.record
        // + 32 + 4 * sizeof(xCutRect).
        at.data = out.size();
        at.size = e.data.size();
        out.insert(out.end(), e.data.begin(), e.data.end());
        m_Layout.push_back(at);
    }
    // Set even when no block follows; it is then where the trailer starts, or the end of the file.
    m_BlocksAt = out.size();
    bool ok = true;
    // Version 30 ignores the animation data and scenes, and other versions ignore the table.
    if (m_Version == 30) {
        if (m_Table) ok = WriteBlock(out, [this](FILE* f) { return m_Table->Write(f); });
    } else {
        if (m_AniData) ok = WriteBlock(out, [this](FILE* f) { return m_AniData->Write(f); });
        if (ok && m_Scenes) ok = WriteBlock(out, [this](FILE* f) { return m_Scenes->Write(f); });
    }
    // The layout and block offset are already set by now, so they do not show that the build
    // succeeded.
    if (!ok) return {};
    out.insert(out.end(), m_Trailer.begin(), m_Trailer.end());
    return out;
}

bool SpriteFileWriter::Save(const std::string& path)
{
    std::vector<BYTE> bytes = Build();
    // A finished build holds at least the header, so empty means failure; testing before fopen
    // keeps "wb" from emptying an existing file.
    if (bytes.empty()) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0) ok = false;
    return ok;
}
