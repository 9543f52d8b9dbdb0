/*
 * Tests xSoundBuffer, a slot that loads one wave file into several device buffers so that it can
 * overlap itself, and the start and release of the device in xSound. A slot needs a started
 * device: Load fills copy 0 and duplicates it, and Play picks a free copy or, when its last
 * argument is 1, takes back a busy one. Results are read from the buffers themselves and from the
 * event log. The device globals and the master volume are shared by all slots, so the base fixture
 * resets them around each test.
 */
#include "media/SoundBuffer.h"
#include "platform/Platform.h"
#include "tests/sound/SoundFixtures.h"

using namespace soundtest;
using platform::sound::FailPoint;
using platform::sound::SoundEvent;

namespace {

class SoundBufferTest : public SoundTest {
protected:
    void SetUp() override
    {
        // The base fixture releases the device, so it has to run before InitDevice.
        SoundTest::SetUp();
        ASSERT_EQ(xSound::InitDevice(nullptr), DS_OK);
        // 22050 frames at 22050 Hz: one second.
        tone = dir.Write("tone.wav", PcmWave(22050, 1, 16, 22050));
    }
    static LONG VolumeOf(IDirectSoundBuffer* b)
    {
        // Attenuation is never above zero, so the starting value of 1 would reveal a call that
        // wrote nothing.
        LONG v = 1;
        EXPECT_EQ(b->GetVolume(&v), DS_OK);
        return v;
    }
    static LONG PanOf(IDirectSoundBuffer* b)
    {
        LONG p = 1;
        EXPECT_EQ(b->GetPan(&p), DS_OK);
        return p;
    }
    static DWORD PositionOf(IDirectSoundBuffer* b)
    {
        // DirectSound counts positions in bytes, not frames: in the 16-bit mono tone, frame 100 is
        // at 200.
        DWORD play = 0, write = 0;
        EXPECT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
        return play;
    }

    TempDir dir;
    std::string tone;
};

}  // namespace

TEST_F(SoundBufferTest, LoadMakesTheCopiesAsked)
{
    struct Case {
        int asked, made;
    } cases[] = {{0, 1}, {-1, 1}, {1, 1}, {3, 3}};
    for (const Case& c : cases) {
        xSoundBuffer s;
        ASSERT_EQ(s.Load(tone.c_str(), c.asked), DS_OK) << c.asked;
        ASSERT_EQ(s.m_Copies, c.made);
        ASSERT_NE(s.m_Buffers, nullptr);
        for (int i = 0; i < c.made; ++i) {
            ASSERT_NE(s.m_Buffers[i], nullptr);
            // Equal sample ids show that the duplicates share the memory of copy 0 instead of
            // holding the wave again.
            EXPECT_EQ(platform::sound::SampleId(s.m_Buffers[i]), platform::sound::SampleId(s.m_Buffers[0]));
        }
        EXPECT_NE(s.m_Wave, nullptr);  // the reader stays open with the slot
    }
}

TEST_F(SoundBufferTest, BadFilesLeaveTheSlotEmpty)
{
    Bytes cut = PcmWave(22050, 1, 16, 1000);
    cut.resize(cut.size() - 100);
    Bytes zeroRate = Riff("WAVE", {Chunk("fmt ", Fmt(1, 1, 0, 0, 2, 16)), Chunk("data", Bytes(100))});
    // The byte rate is filled in here and only the sample rate is zero. This gets past the check
    // that stops the previous file with -1 and fails later as a bad format.
    Bytes rateOnlyZero = Riff("WAVE", {Chunk("fmt ", Fmt(1, 1, 0, 44100, 2, 16)), Chunk("data", Bytes(100))});
    Bytes adpcmFmt = Fmt(2, 1, 22050, 11100, 512, 4);
    Put16(adpcmFmt, 0);
    // Callers meet two kinds of failure: -1 from the slot's own checks, and DirectSound error
    // codes for the rest. Either way the slot ends up without buffers or reader, and Play answers
    // -1.
    struct Case {
        const char* what;
        bool exists;
        Bytes bytes;
        int expected;
    } cases[] = {
        {"missing", false, {}, -1},
        {"truncated", true, cut, -1},
        {"malformed", true, Riff("AVI ", {Chunk("data", Bytes(100))}), -1},
        {"zero byte rate", true, zeroRate, -1},
        {"zero sample rate", true, rateOnlyZero, DSERR_BADFORMAT},
        {"not pcm", true, Riff("WAVE", {Chunk("fmt ", adpcmFmt), Chunk("data", Bytes(512))}), DSERR_BADFORMAT},
        {"no data", true, Riff("WAVE", {Chunk("fmt ", PcmFmt(22050, 1, 16))}), DSERR_INVALIDPARAM},
    };
    for (const Case& c : cases) {
        std::string path = dir.Path() + "/bad.wav";
        // The rows share one path, so the row for a missing file has to remove whatever is there.
        if (c.exists) dir.Write("bad.wav", c.bytes);
        else std::filesystem::remove(path);
        xSoundBuffer s;
        EXPECT_EQ(s.Load(path.c_str(), 2), c.expected) << c.what;
        EXPECT_EQ(s.m_Buffers, nullptr) << c.what;
        EXPECT_EQ(s.m_Wave, nullptr) << c.what;
        EXPECT_EQ(s.Play(0, 100, 0, 1), -1) << c.what;
    }
    EXPECT_TRUE(Events(SoundEvent::Kind::Play).empty());
}

TEST_F(SoundBufferTest, DeviceFailuresDuringLoadAreReturned)
{
    // One slot goes through all the failures in turn, so each failed Load must leave it fit for
    // another. An injected failure stays active until ClearFailures.
    xSoundBuffer s;
    platform::sound::SetFailure(FailPoint::SecondaryBuffer, DSERR_OUTOFMEMORY);
    EXPECT_EQ(s.Load(tone.c_str(), 1), DSERR_OUTOFMEMORY);
    EXPECT_EQ(s.m_Buffers, nullptr);
    platform::sound::ClearFailures();

    platform::sound::SetFailure(FailPoint::Lock, DSERR_BUFFERLOST);
    EXPECT_EQ(s.Load(tone.c_str(), 1), DSERR_BUFFERLOST);
    EXPECT_EQ(s.m_Buffers, nullptr);
    platform::sound::ClearFailures();

    // A lock that answers success without memory is still a failure, not a loaded slot.
    platform::sound::SetFailure(FailPoint::LockWithoutMemory, 1);
    EXPECT_EQ(s.Load(tone.c_str(), 1), -1);
    EXPECT_EQ(s.m_Buffers, nullptr);
    platform::sound::ClearFailures();

    // A copy that cannot be made stays null; the result says so, and copy 0 still plays.
    platform::sound::SetFailure(FailPoint::Duplicate, DSERR_OUTOFMEMORY);
    // This is the one error here that leaves the slot usable: copy 0 was filled before duplication
    // failed. A caller cannot take a nonzero result to mean that nothing was loaded.
    EXPECT_EQ(s.Load(tone.c_str(), 3), DSERR_OUTOFMEMORY);
    platform::sound::ClearFailures();
    ASSERT_NE(s.m_Buffers, nullptr);
    EXPECT_NE(s.m_Buffers[0], nullptr);
    EXPECT_EQ(s.m_Buffers[1], nullptr);
    EXPECT_EQ(s.Play(0, 100, 0, 1), DS_OK);
    EXPECT_EQ(s.Play(0, 100, 0, 0), 0);  // the walk stops at the missing copy

    xSound::ReleaseDevice();
    EXPECT_EQ(s.Load(tone.c_str(), 1), -1);  // no device
}

TEST_F(SoundBufferTest, ABusyCopyIsStolenOnlyWhenAsked)
{
    xSoundBuffer s;
    ASSERT_EQ(s.Load(tone.c_str(), 1), DS_OK);
    IDirectSoundBuffer* b = s.m_Buffers[0];
    ASSERT_EQ(s.Play(0, 100, 0, 1), DS_OK);
    platform::AdvanceClockRaw(300);
    DWORD before = PositionOf(b);
    EXPECT_GT(before, 0u);

    // Without permission to steal, 0 means that nothing was started. The clock has not moved since
    // the last reading, so an equal position shows that the running sound was left alone.
    EXPECT_EQ(s.Play(0, 100, 0, 0), 0);
    EXPECT_TRUE(IsPlaying(b));
    EXPECT_EQ(PositionOf(b), before);

    ASSERT_EQ(s.Play(0, 100, 0, 1), DS_OK);
    EXPECT_TRUE(IsPlaying(b));
    EXPECT_EQ(PositionOf(b), 0u);  // started again from the beginning
    // Two plays and one stop are logged: the refused request left no trace, and stealing stopped
    // the copy before starting it again.
    auto plays = Events(SoundEvent::Kind::Play);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].position, 0u);
    EXPECT_EQ(Events(SoundEvent::Kind::Stop).size(), 1u);
}

TEST_F(SoundBufferTest, QuickPlaysOverlapOnTheDuplicates)
{
    xSoundBuffer s;
    ASSERT_EQ(s.Load(tone.c_str(), 2), DS_OK);
    ASSERT_EQ(s.Play(0, 100, 0, 1), DS_OK);
    platform::AdvanceClockRaw(100);
    ASSERT_EQ(s.Play(0, 100, 0, 1), DS_OK);
    EXPECT_TRUE(IsPlaying(s.m_Buffers[0]));
    EXPECT_TRUE(IsPlaying(s.m_Buffers[1]));
    EXPECT_GT(PositionOf(s.m_Buffers[0]), 0u);
    auto plays = Events(SoundEvent::Kind::Play);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].buffer, platform::sound::BufferId(s.m_Buffers[0]));
    EXPECT_EQ(plays[1].buffer, platform::sound::BufferId(s.m_Buffers[1]));
    // A third while both sound takes copy 0 back from its start.
    ASSERT_EQ(s.Play(0, 100, 0, 1), DS_OK);
    EXPECT_EQ(PositionOf(s.m_Buffers[0]), 0u);
    // Once the first has ended it is free again.
    platform::AdvanceClockRaw(1100);
    // Both copies have ended by now, and the search returns the lowest free one.
    EXPECT_EQ(s.GetFreeCopy(), s.m_Buffers[0]);
}

TEST_F(SoundBufferTest, VolumeAndPanAreClampedAndTurnedIntoAttenuation)
{
    xSoundBuffer s;
    ASSERT_EQ(s.Load(tone.c_str(), 2), DS_OK);
    IDirectSoundBuffer* b = s.m_Buffers[0];
    // Volume is held to 0..100 and becomes (volume - 100) * 100, so 50 gives -5000 and 1 gives
    // -9900. This is linear in hundredths of a decibel, not in loudness.
    struct Case {
        int volume;
        LONG attenuation;
    } volumes[] = {{100, 0}, {150, 0}, {50, -5000}, {0, -10000}, {-5, -10000}, {1, -9900}};
    for (const Case& c : volumes) {
        EXPECT_EQ(s.SetCopyVolume(0, c.volume), 1);
        EXPECT_EQ(VolumeOf(b), c.attenuation) << c.volume;
    }
    // Pan is held to -100..100 and multiplied by 100: -25 gives -2500 and 300 gives 10000.
    struct PanCase {
        int pan;
        LONG value;
    } pans[] = {{0, 0}, {300, 10000}, {-300, -10000}, {-25, -2500}};
    for (const PanCase& c : pans) {
        EXPECT_EQ(s.SetCopyPan(1, c.pan), 1);
        EXPECT_EQ(PanOf(s.m_Buffers[1]), c.value) << c.pan;
    }
    EXPECT_EQ(s.SetCopyVolume(2, 100), 0);  // the copy index equal to the count
    EXPECT_EQ(s.SetCopyPan(-1, 0), 0);
    EXPECT_EQ(xSoundBuffer::SetBufferVolume(nullptr, 100), 0);

    EXPECT_EQ(xSound::SetMasterVolume(50), 50);
    EXPECT_EQ(xSound::SetMasterVolume(130), 100);
    // The master volume scales the volume of a play before it is converted: 100 at a master of 50
    // counts as 50, hence -5000 below.
    xSound::SetMasterVolume(50);
    ASSERT_EQ(s.Play(0, 100, 0, 1), DS_OK);
    EXPECT_EQ(Events(SoundEvent::Kind::Play).back().volume, -5000);
}

TEST_F(SoundBufferTest, StopAllStopsAndRewindsEveryCopy)
{
    xSoundBuffer s;
    EXPECT_EQ(s.StopAll(), -1);  // nothing loaded
    ASSERT_EQ(s.Load(tone.c_str(), 2), DS_OK);
    s.Play(1, 100, 0, 1);
    s.Play(0, 100, 0, 1);
    // Moves both play positions away from zero, so that the rewind can be seen.
    platform::AdvanceClockRaw(200);
    EXPECT_EQ(s.StopAll(), 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(IsPlaying(s.m_Buffers[i]));
        EXPECT_EQ(PositionOf(s.m_Buffers[i]), 0u);
    }
    // The slot still exists after the device is released, but its calls must turn back with -1
    // instead of using the buffers.
    xSound::ReleaseDevice();
    EXPECT_EQ(s.StopAll(), -1);
    EXPECT_EQ(s.Play(0, 100, 0, 1), -1);
}

TEST_F(SoundBufferTest, ALostCopyIsRestoredBeforeItIsChosen)
{
    xSoundBuffer s;
    ASSERT_EQ(s.Load(tone.c_str(), 1), DS_OK);
    platform::sound::SimulateBufferLoss(s.m_Buffers[0], false);
    EXPECT_EQ(s.GetFreeCopy(), s.m_Buffers[0]);
    DWORD status = 0;
    s.m_Buffers[0]->GetStatus(&status);
    EXPECT_EQ(status & DSBSTATUS_BUFFERLOST, 0u);

    // This time restoring fails as well. The copy is not offered, and Play passes on the loss
    // instead of reporting that no copy was free.
    platform::sound::SimulateBufferLoss(s.m_Buffers[0], true);
    EXPECT_EQ(s.GetFreeCopy(), nullptr);
    EXPECT_EQ(s.Play(0, 100, 0, 1), DSERR_BUFFERLOST);
}

TEST_F(SoundBufferTest, ABufferMadeOrDestroyedAfterTheStartLeavesTheDeviceAlone)
{
    xSoundBuffer kept;
    ASSERT_EQ(kept.Load(tone.c_str(), 1), DS_OK);
    {
        // Creating and destroying a slot while the device runs must not touch the shared globals;
        // otherwise the end of this block would silence the slot that is kept.
        xSoundBuffer late;
        EXPECT_EQ(g_DSReady, 1);
        EXPECT_EQ(late.Load(tone.c_str(), 1), DS_OK);
    }
    EXPECT_EQ(g_DSReady, 1);
    EXPECT_NE(xSound::GetDevice(), nullptr);
    EXPECT_EQ(kept.Play(0, 100, 0, 1), DS_OK);
}

// Uses the plain fixture because SoundBufferTest has already started the device in SetUp, and here
// the start itself is under test.
TEST_F(SoundTest, DeviceStartStopsAtTheFirstFailingStep)
{
    // The flags tell which globals are set when a step fails, and so give the order: device,
    // cooperative level, primary buffer, listener. A failed start keeps what it had made, which is
    // why ReleaseDevice follows in each round.
    struct Case {
        FailPoint point;
        bool device, primary;
    } cases[] = {{FailPoint::CreateDevice, false, false},
                 {FailPoint::CooperativeLevel, true, false},
                 {FailPoint::PrimaryBuffer, true, false},
                 {FailPoint::Listener, true, true}};
    for (const Case& c : cases) {
        platform::sound::SetFailure(c.point, DSERR_GENERIC);
        EXPECT_EQ(xSound::InitDevice(nullptr), DSERR_GENERIC);
        EXPECT_EQ(g_DSReady, 0);
        EXPECT_EQ(g_DirectSound != nullptr, c.device);
        EXPECT_EQ(g_DSPrimary != nullptr, c.primary);
        EXPECT_EQ(g_DSListener, nullptr);
        platform::sound::ClearFailures();
        xSound::ReleaseDevice();
        EXPECT_EQ(g_DirectSound, nullptr);
    }
    ASSERT_EQ(xSound::InitDevice(nullptr), DS_OK);
    EXPECT_EQ(g_DSReady, 1);
    EXPECT_NE(g_DSListener, nullptr);
    // A second start replaces the first device rather than leaking it.
    ASSERT_EQ(xSound::InitDevice(nullptr), DS_OK);
    EXPECT_EQ(g_DSReady, 1);
}

TEST_F(SoundBufferTest, Load3DNeedsAReadyDeviceAndKeepsThe3DInterface)
{
    xSoundBuffer s;
    ASSERT_EQ(s.Load3D(tone.c_str(), 2), 0);
    EXPECT_NE(s.m_3DBuffer, nullptr);
    EXPECT_EQ(s.m_Copies, 2);
    std::string missing = dir.Path() + "/none.wav";
    // Load answers -1 for a missing file, but Load3D gets as far as the device and returns its
    // error. The copies loaded before are gone by then.
    EXPECT_EQ(s.Load3D(missing.c_str(), 1), DSERR_INVALIDPARAM);  // the device refuses a buffer without format
    EXPECT_EQ(s.m_Buffers, nullptr);
    EXPECT_EQ(s.m_3DBuffer, nullptr);

    ASSERT_EQ(s.Load(tone.c_str(), 1), DS_OK);
    xSound::ReleaseDevice();
    // Readiness is checked before the slot is emptied, so unlike the missing file above, this
    // failure keeps the earlier sound.
    EXPECT_EQ(s.Load3D(tone.c_str(), 1), -1);
    EXPECT_NE(s.m_Buffers, nullptr);  // left as it was
}
