// How the program chooses and watches its audio output. Tests run on the recording device (silent,
// advanced by the clock, with a log of what played); a program that wants sound asks for the real
// device before the sound table starts:
//
//     platform::sound::SetOutputMode(platform::sound::OutputMode::Real);
//     g_Sound.Init(hwnd);              // falls back to PlaySound when no device opens
//     g_Sound.Play(16, 0, 100);
//     platform::sound::WaitForSilence(2000);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Types.h"

class IDirectSoundBuffer;

namespace platform::sound {

enum class OutputMode {
    Recording,    // silent device that records what played; the default
    Real,         // the machine's audio device through SDL; no device means DirectSoundCreate fails
    Unavailable,  // no audio device at all (as on a machine without sound)
};

void SetOutputMode(OutputMode mode);
OutputMode GetOutputMode();

// True while some sound (an effect buffer or the fall-back player) is playing.
bool IsAnyPlaying();
// Waits until nothing plays, at most maxMs of the clock; true when everything has finished.
bool WaitForSilence(int maxMs);
// True when a real audio device is open right now.
bool IsRealOutputOpen();

struct SoundEvent {
    enum class Kind { Play, Stop, PlaySound, StopSound, Mci };
    Kind kind = Kind::Play;
    uint32_t buffer = 0;   // Play/Stop: the buffer's id
    uint32_t sample = 0;   // Play/Stop: the id of its sample memory (shared by duplicates)
    DWORD flags = 0;       // Play: the play flags; PlaySound: its flags
    LONG volume = 0;       // Play: hundredths of a decibel
    LONG pan = 0;          // Play: hundredths of a decibel
    DWORD position = 0;    // Play: the byte position it started from
    LONG result = 0;       // PlaySound: TRUE/FALSE; Mci: the error code
    std::string text;      // PlaySound: the file; Mci: the command string
    int64_t timeMs = 0;    // the clock when it happened
};

// The log of what played (bounded: the oldest entries go first).
std::vector<SoundEvent> RecordedEvents();
void ClearRecordedEvents();

// Keeps the mixed output of the most recently opened recording device (16-bit stereo at
// CaptureRate()) from now on, up to maxFrames; or of the next one to open when none is open.
void StartCapture(size_t maxFrames);
std::vector<int16_t> TakeCapture();
int CaptureRate();

// Fault injection for tests: the next calls at that point fail with the given result until cleared.
enum class FailPoint {
    CreateDevice,
    CooperativeLevel,
    PrimaryBuffer,
    Listener,
    SecondaryBuffer,
    Duplicate,
    Lock,
    LockWithoutMemory,  // the lock answers success but yields no memory
    Restore,
    Count
};
void SetFailure(FailPoint point, LONG result);
void ClearFailures();

// Test views of a buffer: its id, the id of its sample memory, and a simulated loss of its memory.
uint32_t BufferId(const IDirectSoundBuffer* buffer);
uint32_t SampleId(const IDirectSoundBuffer* buffer);
void SimulateBufferLoss(IDirectSoundBuffer* buffer, bool restoreFails);

// Back to the defaults between tests: recording device, no failures, empty log, no capture, the
// fall-back player stopped and every MCI device closed.
void ResetForTests();

}  // namespace platform::sound
