// Buffered file input in the shape of the multimedia system's mmio functions, with the RIFF chunk
// navigation (descend, ascend) and direct access to the I/O buffer (get info, advance, set info)
// that the wave reader uses. Read-only: the client never writes through mmio.
#pragma once

#include <cstdio>  // SEEK_SET, SEEK_CUR, SEEK_END for mmioSeek

#include "platform/base/Types.h"
#include "platform/sound/WaveFormat.h"

struct MmioFile;
using HMMIO = MmioFile*;
using MMRESULT = UINT;
using HPSTR = char*;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMIOERR_BASE = 256;
constexpr MMRESULT MMIOERR_FILENOTFOUND = MMIOERR_BASE + 1;
constexpr MMRESULT MMIOERR_OUTOFMEMORY = MMIOERR_BASE + 2;
constexpr MMRESULT MMIOERR_CANNOTOPEN = MMIOERR_BASE + 3;
constexpr MMRESULT MMIOERR_CANNOTCLOSE = MMIOERR_BASE + 4;
constexpr MMRESULT MMIOERR_CANNOTREAD = MMIOERR_BASE + 5;
constexpr MMRESULT MMIOERR_CANNOTWRITE = MMIOERR_BASE + 6;
constexpr MMRESULT MMIOERR_CANNOTSEEK = MMIOERR_BASE + 7;
constexpr MMRESULT MMIOERR_CANNOTEXPAND = MMIOERR_BASE + 8;
constexpr MMRESULT MMIOERR_CHUNKNOTFOUND = MMIOERR_BASE + 9;
constexpr MMRESULT MMIOERR_UNBUFFERED = MMIOERR_BASE + 10;
constexpr MMRESULT MMIOERR_INVALIDFILE = MMIOERR_BASE + 16;

// Open flags.
constexpr DWORD MMIO_READ = 0x00000000;
constexpr DWORD MMIO_WRITE = 0x00000001;
constexpr DWORD MMIO_READWRITE = 0x00000002;
constexpr DWORD MMIO_CREATE = 0x00001000;
constexpr DWORD MMIO_ALLOCBUF = 0x00010000;
constexpr LONG MMIO_DEFAULTBUFFER = 8192;
// Descend flags.
constexpr UINT MMIO_FINDCHUNK = 0x0010;
constexpr UINT MMIO_FINDRIFF = 0x0020;
constexpr UINT MMIO_FINDLIST = 0x0040;

constexpr FOURCC FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');

struct MMIOINFO {
    DWORD dwFlags;
    FOURCC fccIOProc;
    void* pIOProc;
    UINT wErrorRet;
    void* htask;
    LONG cchBuffer;   // size of the I/O buffer
    HPSTR pchBuffer;  // start of the I/O buffer
    HPSTR pchNext;    // next byte to read
    HPSTR pchEndRead; // one past the last valid byte
    HPSTR pchEndWrite;
    LONG lBufOffset;
    LONG lDiskOffset; // file offset of pchEndRead
    DWORD adwInfo[3];
    DWORD dwReserved1;
    DWORD dwReserved2;
    HMMIO hmmio;
};
using LPMMIOINFO = MMIOINFO*;

struct MMCKINFO {
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType;       // form type of RIFF and LIST chunks
    DWORD dwDataOffset;   // file offset of the chunk's data (of the form type, for RIFF and LIST)
    DWORD dwFlags;
};
using LPMMCKINFO = MMCKINFO*;

// Opens a file for reading (the path goes through the platform's path resolution). On failure
// returns null and, when info is given, puts the error into info->wErrorRet.
HMMIO mmioOpen(LPSTR file, LPMMIOINFO info, DWORD flags);
MMRESULT mmioClose(HMMIO h, UINT flags);
// Reads up to n bytes; returns the count read (0 at the end of the file), -1 on error.
LONG mmioRead(HMMIO h, HPSTR buffer, LONG n);
// SEEK_SET, SEEK_CUR or SEEK_END; returns the new offset or -1.
LONG mmioSeek(HMMIO h, LONG offset, int origin);
MMRESULT mmioDescend(HMMIO h, LPMMCKINFO ck, const MMCKINFO* parent, UINT flags);
MMRESULT mmioAscend(HMMIO h, LPMMCKINFO ck, UINT flags);
MMRESULT mmioGetInfo(HMMIO h, LPMMIOINFO info, UINT flags);
MMRESULT mmioSetInfo(HMMIO h, const MMIOINFO* info, UINT flags);
// Refills the I/O buffer from the position info->pchNext has reached (MMIO_READ). At the end of the
// file it succeeds with pchNext == pchEndRead.
MMRESULT mmioAdvance(HMMIO h, LPMMIOINFO info, UINT flags);
