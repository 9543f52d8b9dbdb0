// A static effect buffer: a whole wave file in device memory, with duplicates that share it so the
// effect can sound several times at once.
#pragma once

#include "media/SoundDevice.h"
#include "media/WaveFile.h"

class xSoundBuffer : public xSound {
public:
    xSoundBuffer();
    ~xSoundBuffer();

    // 0 on success; -1 without a device, memory or a readable file; else the failing device result.
    virtual int Load(const char* file, int copies);
    // The same with 3D control, keeping the 3D interface of copy 0.
    int Load3D(const char* file, int copies);
    // The result of the device's play call (0 on success); -1 without a device or buffers; 0 when
    // every copy is busy and steal is off.
    int Play(int loop, int volume, int pan, int steal);
    // Stops and rewinds every copy: 1, -1 without a device or buffers, else the first failure.
    int StopAll();
    void Free();
    IDirectSoundBuffer* GetFreeCopy();

    int SetCopyVolume(int copy, int volume);
    int SetCopyPan(int copy, int pan);
    static int SetBufferVolume(IDirectSoundBuffer* buffer, int volume);
    static int SetBufferPan(IDirectSoundBuffer* buffer, int pan);

    int m_Copies;                    // at least 1
    xWaveFile* m_Wave;               // open until Free
    IDirectSoundBuffer** m_Buffers;  // m_Copies entries; [0] holds the samples, null entries allowed
    IDirectSound3DBuffer* m_3DBuffer;

private:
    int LoadWith(const char* file, int copies, DWORD flags, bool want3D);
};

// The device attenuation for a volume of 0..100 at the current master volume.
LONG SoundVolumeToAttenuation(int volume);
