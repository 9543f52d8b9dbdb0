// Arbitrary bytes as a wave file: through the wave reader, the effect loader and the system's
// player. None of them may read or write out of bounds, hang, or take memory a file cannot back.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "media/SoundBuffer.h"
#include "media/WaveFile.h"
#include "platform/sound/PlaySound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int fd = ::memfd_create("wave", 0);
    static const bool device = xSound::InitDevice(nullptr) == DS_OK;
    if (fd < 0 || !device) return 0;
    if (::ftruncate(fd, 0) != 0) return 0;
    if (size > 0 && ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    {
        xWaveFile w;
        if (w.Open(path.c_str())) {
            std::vector<BYTE> buf(4096);
            while (w.Read(buf.data(), static_cast<DWORD>(buf.size())) > 0) {
            }
            w.SeekToData();
            (void)w.GetDuration();
            (void)w.GetRemaining();
        }
    }
    {
        xSoundBuffer slot;
        if (slot.Load(path.c_str(), 2) == 0) {
            slot.Play(0, 100, 0, 1);
            slot.Play(1, 50, -30, 1);
            slot.StopAll();
        }
    }
    PlaySound(path.c_str(), nullptr, SND_ASYNC | SND_NODEFAULT | SND_FILENAME);
    PlaySound(nullptr, nullptr, 0);
    return 0;
}
