/*
 * Reads files through one buffer per handle and walks RIFF chunks on top of it. The buffer is a
 * window on the file; reads, seeks and chunk moves shift a logical position, while Fill alone
 * brings in data. mmioDescend reads chunk headers until one matches, and mmioAscend jumps past a
 * chunk from the offsets stored in its MMCKINFO. For direct access a caller takes pointers with
 * mmioGetInfo, consumes bytes, and hands pchNext back through mmioAdvance or mmioSetInfo.
 */
#include "platform/sound/Mmio.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "platform/system/Files.h"

// Keeps next <= end <= buffer.size(). The buffer gets its size in mmioOpen and is not resized
// later, so pointers given out by mmioGetInfo hold until mmioClose.
struct MmioFile {
    std::FILE* file = nullptr;
    std::vector<char> buffer;
    int64_t bufferOffset = 0;  // file offset of buffer[0]
    size_t next = 0;           // index of the next byte in the buffer
    size_t end = 0;            // count of valid bytes in the buffer
    int64_t Position() const { return bufferOffset + static_cast<int64_t>(next); }
};

namespace {

constexpr int64_t kMaxOffset = std::numeric_limits<LONG>::max();

// Keeps the buffer when pos lies in it or right at its end; otherwise empties it at pos for the
// next read to fill. The file is not touched, so a position past its end shows only as a read of 0
// bytes.
void Reposition(MmioFile& f, int64_t pos)
{
    if (pos >= f.bufferOffset && pos <= f.bufferOffset + static_cast<int64_t>(f.end)) {
        f.next = static_cast<size_t>(pos - f.bufferOffset);
    } else {
        f.bufferOffset = pos;
        f.next = f.end = 0;
    }
}

// Fills the buffer from the current position; returns the bytes now available, -1 on error.
long Fill(MmioFile& f)
{
    int64_t pos = f.Position();
    // The stream may stand elsewhere: Reposition does not move it, and mmioSeek takes it to the
    // end to measure the file.
    if (std::fseek(f.file, static_cast<long>(pos), SEEK_SET) != 0) return -1;
    size_t got = std::fread(f.buffer.data(), 1, f.buffer.size(), f.file);
    // A short read is normal at the end of the file; only ferror tells a failure. The flag is
    // cleared so that a later short read is not taken for one.
    if (got < f.buffer.size() && std::ferror(f.file)) {
        std::clearerr(f.file);
        return -1;
    }
    f.bufferOffset = pos;
    f.next = 0;
    f.end = got;
    return static_cast<long>(got);
}

bool ReadExact(MmioFile& f, void* out, LONG n) { return mmioRead(&f, static_cast<HPSTR>(out), n) == n; }

uint32_t Le32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Reads a chunk header at the current position into ck.
MMRESULT ReadHeader(MmioFile& f, MMCKINFO& ck)
{
    unsigned char h[8];
    if (!ReadExact(f, h, 8)) return MMIOERR_CHUNKNOTFOUND;
    ck.ckid = Le32(h);
    ck.cksize = Le32(h + 4);
    ck.fccType = 0;
    ck.dwFlags = 0;
    // Taken before the form type is read: for a RIFF at offset 0 the data offset is 8 while the
    // position ends at 12, and cksize counts the 4 type bytes.
    int64_t data = f.Position();
    if (data > kMaxOffset) return MMIOERR_CHUNKNOTFOUND;
    ck.dwDataOffset = static_cast<DWORD>(data);
    if (ck.ckid == FOURCC_RIFF || ck.ckid == FOURCC_LIST) {
        unsigned char t[4];
        if (!ReadExact(f, t, 4)) return MMIOERR_CHUNKNOTFOUND;
        ck.fccType = Le32(t);
    }
    return MMSYSERR_NOERROR;
}

// The offset just past a chunk, with the pad byte of an odd-sized one.
int64_t ChunkEnd(const MMCKINFO& ck)
{
    // Chunks start on even offsets: data at 20 with size 5 ends at 20 + 5 + 1 = 26.
    return static_cast<int64_t>(ck.dwDataOffset) + ck.cksize + (ck.cksize & 1);
}

}  // namespace

HMMIO mmioOpen(LPSTR file, LPMMIOINFO info, DWORD flags)
{
    auto fail = [info](UINT err) -> HMMIO {
        if (info) info->wErrorRet = err;
        return nullptr;
    };
    if (!file) return fail(MMIOERR_CANNOTOPEN);
    if (flags & (MMIO_WRITE | MMIO_READWRITE | MMIO_CREATE)) return fail(MMIOERR_CANNOTOPEN);
    std::string path = platform::ResolvePath(file);
    std::FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp) return fail(MMIOERR_CANNOTOPEN);
    auto* h = new (std::nothrow) MmioFile();
    if (!h) {
        std::fclose(fp);
        return fail(MMIOERR_OUTOFMEMORY);
    }
    h->file = fp;
    // A size of zero or less takes the default; with an empty buffer every read would look like
    // the end of the file.
    LONG size = info && info->cchBuffer > 0 ? info->cchBuffer : MMIO_DEFAULTBUFFER;
    try {
        h->buffer.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        std::fclose(fp);
        delete h;
        return fail(MMIOERR_OUTOFMEMORY);
    }
    if (info) info->wErrorRet = 0;
    return h;
}

MMRESULT mmioClose(HMMIO h, UINT)
{
    if (!h) return MMIOERR_CANNOTCLOSE;
    int rc = std::fclose(h->file);
    delete h;
    return rc == 0 ? MMSYSERR_NOERROR : MMIOERR_CANNOTCLOSE;
}

// Copies from the buffer and refills it whenever it runs dry, so n may exceed the buffer size. An
// error gives -1 even if some bytes were copied before it.
LONG mmioRead(HMMIO h, HPSTR buffer, LONG n)
{
    if (!h || n < 0 || (!buffer && n > 0)) return -1;
    LONG done = 0;
    while (done < n) {
        if (h->next == h->end) {
            long got = Fill(*h);
            if (got < 0) return -1;
            if (got == 0) break;
        }
        size_t take = std::min(static_cast<size_t>(n - done), h->end - h->next);
        std::memcpy(buffer + done, h->buffer.data() + h->next, take);
        h->next += take;
        done += static_cast<LONG>(take);
    }
    return done;
}

LONG mmioSeek(HMMIO h, LONG offset, int origin)
{
    if (!h) return -1;
    int64_t base;
    switch (origin) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = h->Position(); break;
    case SEEK_END:
        if (std::fseek(h->file, 0, SEEK_END) != 0) return -1;
        base = std::ftell(h->file);
        if (base < 0) return -1;
        break;
    default: return -1;
    }
    int64_t pos = base + offset;
    if (pos < 0 || pos > kMaxOffset) return -1;
    Reposition(*h, pos);
    return static_cast<LONG>(pos);
}

// ck holds the wanted id or form type on entry and the found header on success. On failure it is
// left as it was, but the position is not restored. After a match the position is at the chunk's
// data, past the form type for RIFF and LIST. Without a find flag the next chunk matches.
MMRESULT mmioDescend(HMMIO h, LPMMCKINFO ck, const MMCKINFO* parent, UINT flags)
{
    if (!h || !ck) return MMIOERR_CHUNKNOTFOUND;
    const FOURCC wantId = ck->ckid;
    const FOURCC wantType = ck->fccType;
    // A search stops at the end of the parent's data.
    const int64_t limit = parent ? static_cast<int64_t>(parent->dwDataOffset) + parent->cksize : INT64_MAX;
    for (;;) {
        if (h->Position() + 8 > limit) return MMIOERR_CHUNKNOTFOUND;
        MMCKINFO found{};
        if (MMRESULT r = ReadHeader(*h, found); r != MMSYSERR_NOERROR) return r;
        bool match;
        if (flags & MMIO_FINDCHUNK)
            match = found.ckid == wantId;
        else if (flags & MMIO_FINDRIFF)
            match = found.ckid == FOURCC_RIFF && found.fccType == wantType;
        else if (flags & MMIO_FINDLIST)
            match = found.ckid == FOURCC_LIST && found.fccType == wantType;
        else
            match = true;
        if (match) {
            *ck = found;
            return MMSYSERR_NOERROR;
        }
        int64_t next = ChunkEnd(found);
        if (next > kMaxOffset || next > limit) return MMIOERR_CHUNKNOTFOUND;
        Reposition(*h, next);
    }
}

MMRESULT mmioAscend(HMMIO h, LPMMCKINFO ck, UINT)
{
    if (!h || !ck) return MMIOERR_CANNOTSEEK;
    int64_t end = ChunkEnd(*ck);
    if (end > kMaxOffset) return MMIOERR_CANNOTSEEK;
    Reposition(*h, end);
    return MMSYSERR_NOERROR;
}

MMRESULT mmioGetInfo(HMMIO h, LPMMIOINFO info, UINT)
{
    if (!h || !info) return MMIOERR_UNBUFFERED;
    std::memset(info, 0, sizeof(*info));
    info->cchBuffer = static_cast<LONG>(h->buffer.size());
    info->pchBuffer = h->buffer.data();
    info->pchNext = h->buffer.data() + h->next;
    info->pchEndRead = h->buffer.data() + h->end;
    info->pchEndWrite = info->pchEndRead;
    info->lBufOffset = static_cast<LONG>(h->bufferOffset);
    info->lDiskOffset = static_cast<LONG>(h->bufferOffset + static_cast<int64_t>(h->end));
    info->hmmio = h;
    return MMSYSERR_NOERROR;
}

MMRESULT mmioSetInfo(HMMIO h, const MMIOINFO* info, UINT)
{
    if (!h || !info) return MMIOERR_UNBUFFERED;
    const char* base = h->buffer.data();
    // One past the last valid byte is allowed: it means that all was consumed.
    if (info->pchNext < base || info->pchNext > base + h->end) return MMIOERR_UNBUFFERED;
    h->next = static_cast<size_t>(info->pchNext - base);
    return MMSYSERR_NOERROR;
}

MMRESULT mmioAdvance(HMMIO h, LPMMIOINFO info, UINT)
{
    if (!h) return MMIOERR_UNBUFFERED;
    if (info) {
        // The caller's progress goes in first, as Fill starts at the current position: with 8000
        // of 8192 bytes used, the refill begins at 8000 and the other 192 are read again.
        if (MMRESULT r = mmioSetInfo(h, info, 0); r != MMSYSERR_NOERROR) return r;
    }
    if (Fill(*h) < 0) return MMIOERR_CANNOTREAD;
    if (info) return mmioGetInfo(h, info, 0);
    return MMSYSERR_NOERROR;
}
