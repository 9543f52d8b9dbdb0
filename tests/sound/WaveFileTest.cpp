/*
 * Tests wave reading at two levels: first the mmio functions that walk RIFF chunks and buffers,
 * then xWaveFile, which uses such files to deliver a format and its samples. Inputs are built byte
 * by byte with the fixture helpers, so sizes and offsets can be worked out by hand and single
 * fields can be falsified. For xWaveFile the path is Open, then Read until nothing remains, with
 * SeekToData to begin again. Failures are judged by the stored error code as well as by the return
 * value.
 */
#include <algorithm>
#include <cstring>

#include "media/WaveFile.h"
#include "platform/sound/Mmio.h"
#include "tests/sound/SoundFixtures.h"

using namespace soundtest;

TEST(Mmio, FindsChunksInsideTheirParentAndSkipsOddPads)
{
    TempDir dir;
    // Three bytes on purpose: RIFF pads chunks to an even length. The first chunk starts at 12, so
    // its data ends at 12 + 8 + 3 = 23 and the next header sits at 24. Without the skip the search
    // would read a shifted id.
    Bytes odd = {1, 2, 3};
    std::string path = dir.Write("a.wav", Riff("WAVE", {Chunk("junk", odd), Chunk("fmt ", PcmFmt(8000, 1, 8)),
                                                        Chunk("data", {9, 8, 7, 6})}));
    HMMIO h = mmioOpen(path.data(), nullptr, MMIO_READ | MMIO_ALLOCBUF);
    ASSERT_NE(h, nullptr);
    MMCKINFO riff{};
    ASSERT_EQ(mmioDescend(h, &riff, nullptr, 0), 0u);
    EXPECT_EQ(riff.ckid, FOURCC_RIFF);
    EXPECT_EQ(riff.fccType, mmioFOURCC('W', 'A', 'V', 'E'));
    EXPECT_EQ(riff.dwDataOffset, 8u);

    MMCKINFO data{};
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    // Passing the RIFF chunk as parent limits the search to its extent; the two chunks in front
    // are passed over by their sizes.
    ASSERT_EQ(mmioDescend(h, &data, &riff, MMIO_FINDCHUNK), 0u);
    EXPECT_EQ(data.cksize, 4u);
    char b[4];
    ASSERT_EQ(mmioRead(h, b, 4), 4);
    EXPECT_EQ(b[0], 9);

    // Past the data chunk there is nothing more inside the RIFF chunk.
    ASSERT_EQ(mmioAscend(h, &data, 0), 0u);
    MMCKINFO missing{};
    missing.ckid = mmioFOURCC('c', 'u', 'e', ' ');
    EXPECT_EQ(mmioDescend(h, &missing, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
    // A chunk's size leaves out its own id and size field, hence the 8 bytes added to reach the
    // file's length.
    EXPECT_EQ(mmioSeek(h, 0, SEEK_END), static_cast<LONG>(riff.cksize + 8));
    EXPECT_EQ(mmioRead(h, b, 4), 0);
    EXPECT_EQ(mmioClose(h, 0), 0u);

    MMIOINFO info{};
    std::string nowhere = dir.Path() + "/none.wav";
    EXPECT_EQ(mmioOpen(nowhere.data(), &info, MMIO_READ), nullptr);
    // The returned handle is null for every kind of failure; the reason is found in the info
    // structure, which the caller has to supply.
    EXPECT_EQ(info.wErrorRet, MMIOERR_CANNOTOPEN);
}

TEST(Mmio, DirectBufferAccessAdvancesAcrossSmallBuffers)
{
    TempDir dir;
    Bytes bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
    std::string path = dir.Write("raw.bin", bytes);
    MMIOINFO open{};
    // A 16-byte buffer is far smaller than the 100-byte file, so the loop has to cross several
    // refills, the last of them only partly filled.
    open.cchBuffer = 16;
    HMMIO h = mmioOpen(path.data(), &open, MMIO_READ | MMIO_ALLOCBUF);
    ASSERT_NE(h, nullptr);
    MMIOINFO info;
    ASSERT_EQ(mmioGetInfo(h, &info, 0), 0u);
    std::vector<uint8_t> seen;
    for (;;) {
        // Equal pointers mean that the buffer is used up. If they are still equal after an
        // advance, the file has ended, since the advance itself reports no error there.
        if (info.pchNext == info.pchEndRead) {
            ASSERT_EQ(mmioAdvance(h, &info, MMIO_READ), 0u);
            if (info.pchNext == info.pchEndRead) break;  // the end of the file
        }
        seen.push_back(static_cast<uint8_t>(*info.pchNext++));
    }
    // The loop moved pchNext in its own copy of the info. Handing it back tells mmio how far
    // reading got, and the position of 100 below depends on it.
    ASSERT_EQ(mmioSetInfo(h, &info, 0), 0u);
    EXPECT_EQ(seen, bytes);
    EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 100);
    EXPECT_EQ(mmioSeek(h, 10, SEEK_SET), 10);
    char c;
    ASSERT_EQ(mmioRead(h, &c, 1), 1);
    EXPECT_EQ(c, 10);
    mmioClose(h, 0);
}

TEST(WaveFile, OpensPcmAndReadsItsDataInPieces)
{
    TempDir dir;
    std::string path = dir.Write("Sound/Tone.wav", PcmWave(22050, 1, 16, 30000));
    xWaveFile w;
    // The client's spelling: backslashes and another case.
    std::string asWritten = dir.Path() + "\\sound\\TONE.WAV";
    ASSERT_EQ(w.Open(asWritten.c_str()), 1);
    EXPECT_EQ(w.m_Format->wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(w.m_Format->cbSize, 0);
    EXPECT_EQ(w.GetDataSize(), 60000u);
    EXPECT_EQ(w.GetBytesPerSecond(), 44100u);
    // 60000 bytes at 44100 bytes per second last 1360.54 ms, and the fraction is dropped.
    EXPECT_EQ(w.GetDuration(), 1360u);
    EXPECT_EQ(w.m_BlockAlign, 2);
    EXPECT_EQ(w.GetSilenceByte(), 0);
    EXPECT_TRUE(w.HoldsWholeData());

    std::vector<BYTE> all(60000);
    EXPECT_EQ(w.Read(all.data(), 25000), 25000u);
    EXPECT_EQ(w.GetRemaining(), 35000u);
    // 50000 bytes are asked for but 35000 are left, so the read is shortened. This is not an
    // error, and the next read gives 0.
    EXPECT_EQ(w.Read(all.data() + 25000, 50000), 35000u);  // no more than the chunk holds
    EXPECT_EQ(w.Read(all.data(), 10), 0u);
    Bytes expected = Tone(22050, 1, 16, 30000);
    EXPECT_EQ(0, std::memcmp(all.data(), expected.data(), all.size()));

    // Rewinding also restores the remaining count; otherwise the read after it would still return
    // 0.
    ASSERT_EQ(w.SeekToData(), 1);
    BYTE first[2];
    EXPECT_EQ(w.Read(first, 2), 2u);
    EXPECT_EQ(first[0], expected[0]);
}

TEST(WaveFile, KeepsTheExtraBytesOfOtherFormats)
{
    TempDir dir;
    Bytes fmt = Fmt(2, 1, 22050, 11100, 512, 4);
    // Appends the size field with the value 4, followed by the four extra bytes it announces.
    Put16(fmt, 4);
    fmt.insert(fmt.end(), {0xF4, 0x07, 0x07, 0x00});
    std::string path = dir.Write("adpcm.wav", Riff("WAVE", {Chunk("fmt ", fmt), Chunk("data", Bytes(512, 0x11))}));
    xWaveFile w;
    ASSERT_EQ(w.Open(path.c_str()), 1);
    EXPECT_EQ(w.m_Format->wFormatTag, 2);
    ASSERT_EQ(w.m_Format->cbSize, 4);
    // The extra bytes lie directly behind the structure, so adding one to the typed pointer
    // reaches them. The assertion on cbSize above guards these reads.
    const BYTE* extra = reinterpret_cast<const BYTE*>(w.m_Format + 1);
    EXPECT_EQ(extra[0], 0xF4);
    EXPECT_EQ(extra[3], 0x00);
    EXPECT_EQ(w.GetDataSize(), 512u);
}

TEST(WaveFile, EightBitSilenceIsTheMiddleValueAndAMissingDataChunkIsEmpty)
{
    TempDir dir;
    // No data chunk at all: Open still succeeds, and size and duration are both 0.
    std::string path = dir.Write("nodata.wav", Riff("WAVE", {Chunk("fmt ", PcmFmt(11025, 1, 8))}));
    xWaveFile w;
    ASSERT_EQ(w.Open(path.c_str()), 1);
    EXPECT_EQ(w.GetSilenceByte(), 0x80);
    EXPECT_EQ(w.GetDataSize(), 0u);
    EXPECT_EQ(w.GetDuration(), 0u);
}

TEST(WaveFile, RefusesBadFilesWithTheirError)
{
    Bytes good = PcmWave(22050, 1, 16, 100);
    Bytes notRiff = good;
    std::memcpy(notRiff.data(), "RIFX", 4);
    Bytes shortFmt = PcmFmt(22050, 1, 16);
    // Twelve bytes end before the fields that every format needs, so reading the format comes up
    // short.
    shortFmt.resize(12);
    Bytes noExtraSize = Fmt(2, 1, 22050, 11100, 512, 4);  // another format without its size field
    Bytes cutExtra = Fmt(2, 1, 22050, 11100, 512, 4);
    // Announces 32 extra bytes although two follow.
    Put16(cutExtra, 32);
    cutExtra.insert(cutExtra.end(), {1, 2});
    Bytes zeroRate = Fmt(1, 1, 0, 0, 2, 16);
    // A RIFF chunk that promises a whole format, and a file that ends in it.
    Bytes cutInFmt = Riff("WAVE", {Chunk("fmt ", PcmFmt(22050, 1, 16))});
    // Keeps the 12-byte RIFF header, the 8-byte chunk header and 6 bytes of the format. The sizes
    // in the headers still look right, so only the read can detect the cut.
    cutInFmt.resize(12 + 8 + 6);

    struct Case {
        const char* what;
        Bytes bytes;
        int error;
    } cases[] = {
        {"empty file", {}, MMIOERR_CHUNKNOTFOUND},
        {"not RIFF", notRiff, MMIOERR_INVALIDFILE},
        {"another form", Riff("AVI ", {Chunk("fmt ", PcmFmt(22050, 1, 16))}), MMIOERR_INVALIDFILE},
        {"no format", Riff("WAVE", {Chunk("data", Bytes(10))}), MMIOERR_CHUNKNOTFOUND},
        {"short format", Riff("WAVE", {Chunk("fmt ", shortFmt), Chunk("data", Bytes(10))}), MMIOERR_CANNOTREAD},
        {"no extra size", Riff("WAVE", {Chunk("fmt ", noExtraSize), Chunk("data", Bytes(10))}), MMIOERR_CANNOTREAD},
        {"cut extra bytes", Riff("WAVE", {Chunk("fmt ", cutExtra), Chunk("data", Bytes(10))}), MMIOERR_CANNOTREAD},
        {"zero rate", Riff("WAVE", {Chunk("fmt ", zeroRate), Chunk("data", Bytes(10))}), MMIOERR_INVALIDFILE},
        {"cut in the format", cutInFmt, MMIOERR_CANNOTREAD},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // The same name is overwritten for every case, which relies on a failed Open having closed
        // its file.
        std::string path = dir.Write("bad.wav", c.bytes);
        xWaveFile w;
        EXPECT_EQ(w.Open(path.c_str()), 0) << c.what;
        EXPECT_EQ(w.m_Error, c.error) << c.what;
        EXPECT_EQ(w.m_Format, nullptr) << c.what;
        // A refused file must leave neither a format nor an open handle behind.
        EXPECT_EQ(w.m_File, nullptr) << c.what;
    }
    xWaveFile w;
    std::string missing = dir.Path() + "/missing.wav";
    EXPECT_EQ(w.Open(missing.c_str()), 0);
    EXPECT_EQ(w.m_Error, static_cast<int>(MMIOERR_CANNOTOPEN));
}

TEST(WaveFile, ADataChunkLongerThanTheFileIsReportedAndReadsFail)
{
    TempDir dir;
    Bytes cut = PcmWave(22050, 1, 16, 1000);
    cut.resize(cut.size() - 500);
    std::string path = dir.Write("cut.wav", cut);
    xWaveFile w;
    ASSERT_EQ(w.Open(path.c_str()), 1);
    // The size comes from the chunk header, 1000 frames of 2 bytes, and not from the 1500 bytes
    // present. HoldsWholeData is the way to learn of the difference.
    EXPECT_EQ(w.GetDataSize(), 2000u);
    EXPECT_FALSE(w.HoldsWholeData());
    std::vector<BYTE> buf(2000);
    // A read that the file cannot satisfy gives nothing rather than the part that exists, unlike a
    // request beyond the chunk's size, which is shortened.
    EXPECT_EQ(w.Read(buf.data(), 2000), 0u);
    EXPECT_EQ(w.m_Error, static_cast<int>(MMIOERR_CANNOTREAD));
    // The failed read took nothing: the 1,500 bytes the file holds still read from the data's start.
    EXPECT_EQ(w.m_Data.cksize, 2000u);
    EXPECT_EQ(w.GetRemaining(), 2000u);
    ASSERT_EQ(w.Read(buf.data(), 1500), 1500u);
    EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 1500, cut.end() - 1500));
    EXPECT_EQ(w.GetRemaining(), 500u);

    // A size near the top of the range: the duration is computed without overflowing.
    Bytes huge = Riff("WAVE", {Chunk("fmt ", PcmFmt(44100, 1, 16)), Chunk("data", Bytes(8), 4000000000LL)});
    path = dir.Write("huge.wav", huge);
    xWaveFile h;
    ASSERT_EQ(h.Open(path.c_str()), 1);
    // 4000000000 bytes at 88200 per second are 45351.473 seconds. Multiplying by 1000 first gives
    // 4 * 10^12, which needs more than 32 bits.
    EXPECT_EQ(h.GetDuration(), 45351473u);
    EXPECT_FALSE(h.HoldsWholeData());
}
