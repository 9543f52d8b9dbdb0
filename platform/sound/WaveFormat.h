// The multimedia system's wave format record and four-character codes, as the wave reader, the
// sound device and the fall-back player share them.
#pragma once

#include "platform/base/Types.h"

using FOURCC = DWORD;

constexpr FOURCC mmioFOURCC(char a, char b, char c, char d)
{
    return static_cast<FOURCC>(static_cast<BYTE>(a)) | (static_cast<FOURCC>(static_cast<BYTE>(b)) << 8) |
           (static_cast<FOURCC>(static_cast<BYTE>(c)) << 16) | (static_cast<FOURCC>(static_cast<BYTE>(d)) << 24);
}

constexpr WORD WAVE_FORMAT_PCM = 1;

// Packed as on the original platform: 18 bytes, followed in memory by cbSize extra bytes for
// formats other than PCM.
#pragma pack(push, 1)
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);
using LPWAVEFORMATEX = WAVEFORMATEX*;
// The part of the record that every "fmt " chunk carries (everything but cbSize).
constexpr DWORD kPcmWaveFormatSize = 16;
