// Reader of RIFF/WAVE files through the platform's buffered mmio: the format, then the samples of
// the "data" chunk in pieces.
#pragma once

#include "platform/sound/Mmio.h"
#include "platform/sound/WaveFormat.h"

class xWaveFile {
public:
    xWaveFile();
    ~xWaveFile();
    xWaveFile(const xWaveFile&) = delete;
    xWaveFile& operator=(const xWaveFile&) = delete;

    // 1 when the file is a RIFF/WAVE file with a readable format; 0 with m_Error set otherwise.
    int Open(const char* file);
    // Back to the first byte of the data chunk; 1 or 0.
    int SeekToData();
    // Reads up to `length` data bytes; the count read, 0 on error (which reads nothing: the data left
    // and the position in the file stay as they were).
    DWORD Read(BYTE* buffer, DWORD length);
    // Whether the file holds every byte that its data chunk claims (a cut-off file does not).
    bool HoldsWholeData();
    BYTE GetSilenceByte() const;
    DWORD GetBytesPerSecond() const { return m_BytesPerSecond; }
    DWORD GetDataSize() const { return m_DataSize; }
    DWORD GetDuration() const { return m_Duration; }
    DWORD GetRemaining() const { return m_DataSize - m_BytesRead; }
    void Close();

    WAVEFORMATEX* m_Format;  // 18 bytes plus cbSize extra bytes
    HMMIO m_File;
    int m_Error;             // 0, or the mmio error of the last failure
    MMCKINFO m_Riff;
    MMCKINFO m_Fmt;
    MMCKINFO m_Data;         // its size counts down as the data is read
    DWORD m_Duration;        // milliseconds
    int m_BlockAlign;
    DWORD m_BytesPerSecond;
    DWORD m_DataSize;
    DWORD m_BytesRead;
};
