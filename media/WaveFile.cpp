/*
 * Reads a RIFF/WAVE file in two stages: Open copies the format chunk into a heap block and finds
 * the sample data, then Read hands the samples out in pieces, straight from mmio's own buffer.
 * Both rest on the single file position behind m_File and on m_Data.cksize, which holds the bytes
 * still unread. SeekToData resets the two together, so it also serves to start the samples over.
 */
#include "media/WaveFile.h"

#include <cstdlib>
#include <cstring>

xWaveFile::xWaveFile()
    : m_Format(nullptr), m_File(nullptr), m_Error(0), m_Riff{}, m_Fmt{}, m_Data{}, m_Duration(0), m_BlockAlign(0),
      m_BytesPerSecond(0), m_DataSize(0), m_BytesRead(0)
{
}

xWaveFile::~xWaveFile() { Close(); }

void xWaveFile::Close()
{
    // Both pointers go back to null, so a second Close does nothing. m_Error is left alone, which
    // lets a failing Open keep its code after closing.
    std::free(m_Format);
    m_Format = nullptr;
    if (m_File) {
        mmioClose(m_File, 0);
        m_File = nullptr;
    }
}

int xWaveFile::Open(const char* file)
{
    Close();
    m_Error = 0;
    m_Riff = m_Fmt = m_Data = MMCKINFO{};
    m_Duration = m_DataSize = m_BytesRead = m_BytesPerSecond = 0;
    m_BlockAlign = 0;

    auto fail = [this](int error) {
        m_Error = error;
        Close();
        return 0;
    };

    m_File = mmioOpen(const_cast<LPSTR>(file), nullptr, MMIO_ALLOCBUF | MMIO_READ);
    if (!m_File) return fail(MMIOERR_CANNOTOPEN);

    if (MMRESULT r = mmioDescend(m_File, &m_Riff, nullptr, 0); r != 0) return fail(static_cast<int>(r));
    if (m_Riff.ckid != FOURCC_RIFF || m_Riff.fccType != mmioFOURCC('W', 'A', 'V', 'E'))
        return fail(MMIOERR_INVALIDFILE);

    m_Fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
    // The search stays inside the RIFF chunk and passes over other chunks that precede the format.
    if (MMRESULT r = mmioDescend(m_File, &m_Fmt, &m_Riff, MMIO_FINDCHUNK); r != 0) return fail(static_cast<int>(r));

    // The fields are read from the chunk only: a chunk too short for them is a read failure rather
    // than a format taken from the bytes of the next chunk.
    WAVEFORMATEX head{};
    if (m_Fmt.cksize < kPcmWaveFormatSize ||
        mmioRead(m_File, reinterpret_cast<HPSTR>(&head), kPcmWaveFormatSize) != static_cast<LONG>(kPcmWaveFormatSize))
        return fail(MMIOERR_CANNOTREAD);
    WORD extra = 0;
    // PCM keeps extra at 0 and leaves any tail of its chunk unread; other formats store a two-byte
    // count of the bytes that follow.
    if (head.wFormatTag != WAVE_FORMAT_PCM) {
        if (m_Fmt.cksize < kPcmWaveFormatSize + 2 ||
            mmioRead(m_File, reinterpret_cast<HPSTR>(&extra), sizeof(extra)) != static_cast<LONG>(sizeof(extra)))
            return fail(MMIOERR_CANNOTREAD);
    }
    // Fixed part and extra bytes share one block: with extra = 2 it takes 20 bytes, and the extra
    // ones begin at offset 18, which is m_Format + 1.
    m_Format = static_cast<WAVEFORMATEX*>(std::malloc(sizeof(WAVEFORMATEX) + extra));
    if (!m_Format) return fail(MMIOERR_OUTOFMEMORY);
    std::memcpy(m_Format, &head, kPcmWaveFormatSize);
    // cbSize lies past the copied part and malloc does not clear memory, so it is set even when 0.
    m_Format->cbSize = extra;
    if (extra > 0) {
        if (m_Fmt.cksize < kPcmWaveFormatSize + 2 + extra ||
            mmioRead(m_File, reinterpret_cast<HPSTR>(m_Format + 1), extra) != static_cast<LONG>(extra))
            return fail(MMIOERR_CANNOTREAD);
    }
    // A format that plays no bytes in a second has no duration and cannot be played.
    if (m_Format->nAvgBytesPerSec == 0) return fail(MMIOERR_INVALIDFILE);
    m_BlockAlign = m_Format->nBlockAlign;
    m_BytesPerSecond = m_Format->nAvgBytesPerSec;
    if (MMRESULT r = mmioAscend(m_File, &m_Fmt, 0); r != 0) return fail(static_cast<int>(r));

    SeekToData();  // without a data chunk the data size stays 0
    m_DataSize = m_Data.cksize;
    // The product needs 64 bits: 10,000,000 bytes x 1000 overflows a DWORD. At 176,400 bytes a
    // second they last 56,689 ms.
    m_Duration = static_cast<DWORD>(static_cast<uint64_t>(m_DataSize) * 1000 / m_BytesPerSecond);
    return 1;
}

int xWaveFile::SeekToData()
{
    if (!m_File) return 0;
    // dwDataOffset points at the form type, and the first chunk starts four bytes later. Searching
    // from there finds the data chunk even if it stands before the format.
    if (mmioSeek(m_File, static_cast<LONG>(m_Riff.dwDataOffset + sizeof(FOURCC)), SEEK_SET) == -1) {
        m_Error = MMIOERR_CANNOTSEEK;
        return 0;
    }
    // The descend fills in the full chunk size again, undoing what Read has counted down.
    m_Data = MMCKINFO{};
    m_Data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (MMRESULT r = mmioDescend(m_File, &m_Data, &m_Riff, MMIO_FINDCHUNK); r != 0) {
        m_Error = static_cast<int>(r);
        m_Data.cksize = 0;
        return 0;
    }
    m_BytesRead = 0;
    return 1;
}

DWORD xWaveFile::Read(BYTE* buffer, DWORD length)
{
    if (!m_File || (!buffer && length > 0)) return 0;
    MMIOINFO info;
    if (MMRESULT r = mmioGetInfo(m_File, &info, 0); r != 0) {
        m_Error = static_cast<int>(r);
        return 0;
    }
    DWORD n = length < m_Data.cksize ? length : m_Data.cksize;
    // A read that fails takes nothing: the data's count and the file's position stay where they were,
    // so that what the file does hold can still be read.
    const LONG start = info.lBufOffset + static_cast<LONG>(info.pchNext - info.pchBuffer);
    auto fail = [&](int error) {
        m_Error = error;
        mmioSeek(m_File, start, SEEK_SET);
        return DWORD{0};
    };
    DWORD done = 0;
    while (done < n) {
        // mmioAdvance refills an empty buffer. If it is still empty afterwards, the file ended
        // before the chunk did, and the whole read fails although part of the caller's buffer may
        // already be written.
        if (info.pchNext == info.pchEndRead) {
            if (MMRESULT r = mmioAdvance(m_File, &info, MMIO_READ); r != 0) return fail(static_cast<int>(r));
            if (info.pchNext == info.pchEndRead) return fail(MMIOERR_CANNOTREAD);
        }
        DWORD avail = static_cast<DWORD>(info.pchEndRead - info.pchNext);
        // With n = 10,000 and 8,192 bytes buffered, the first pass takes 8,192 and the next, after
        // a refill, up to 1,808.
        DWORD take = n - done < avail ? n - done : avail;
        std::memcpy(buffer + done, info.pchNext, take);
        info.pchNext += take;
        done += take;
    }
    // mmio learns of the moved pchNext only here, so the counters change after this succeeds.
    if (MMRESULT r = mmioSetInfo(m_File, &info, 0); r != 0) return fail(static_cast<int>(r));
    m_Data.cksize -= n;
    m_BytesRead += n;
    return n;
}

bool xWaveFile::HoldsWholeData()
{
    if (!m_File) return false;
    // Compares what is left in the file with what is left of the chunk, so the answer also holds
    // between two Reads; the position is put back afterwards.
    LONG here = mmioSeek(m_File, 0, SEEK_CUR);
    LONG end = mmioSeek(m_File, 0, SEEK_END);
    bool whole = here >= 0 && end >= here && static_cast<DWORD>(end - here) >= m_Data.cksize;
    if (here >= 0) mmioSeek(m_File, here, SEEK_SET);
    return whole;
}

BYTE xWaveFile::GetSilenceByte() const
{
    // 8-bit samples are unsigned with their midpoint at 0x80; wider PCM samples are signed and
    // rest at 0.
    return m_Format && m_Format->wBitsPerSample == 8 ? 0x80 : 0;
}
