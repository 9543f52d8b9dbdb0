/*
 * Exercises the DirectSound interfaces against a recording output instead of a sound card. The
 * fixture opens a device at normal cooperative level and supplies helpers that build PCM formats,
 * create buffers and read or write their bytes through Lock and Unlock. Tests that need a device
 * without that level, or a failing one, create their own from the plain sound fixture. Playback
 * moves only when a test advances the platform clock, so cursor positions, ends of sounds and
 * captured samples can be computed exactly from rate and elapsed milliseconds.
 */
#include <cstring>

#include "platform/Platform.h"
#include "platform/sound/DirectSound.h"
#include "tests/sound/SoundFixtures.h"

using namespace soundtest;
using platform::sound::FailPoint;
using platform::sound::OutputMode;
using platform::sound::SoundEvent;

namespace {

class DirectSoundDevice : public SoundTest {
protected:
    // The base set-up must come first, since it prepares the sound state the device is created in.
    // If an assertion here fails, the test body is skipped but TearDown still runs, which is why
    // it checks the pointer.
    void SetUp() override
    {
        SoundTest::SetUp();
        ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
        ASSERT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DS_OK);
    }
    void TearDown() override
    {
        if (ds) ds->Release();
        SoundTest::TearDown();
    }
    // Derives block align and byte rate from the other fields so that the format is consistent:
    // 22050 Hz, mono, 16 bits gives 2 bytes a frame and 44100 bytes a second. Tests of bad formats
    // start from this and spoil one field.
    static WAVEFORMATEX Pcm(DWORD rate, WORD channels, WORD bits)
    {
        WAVEFORMATEX f{};
        f.wFormatTag = WAVE_FORMAT_PCM;
        f.nChannels = channels;
        f.nSamplesPerSec = rate;
        f.wBitsPerSample = bits;
        f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
        f.nAvgBytesPerSec = rate * f.nBlockAlign;
        return f;
    }
    // The default flags enable volume, pan and frequency control; pass 0 to get a buffer that
    // refuses all three. The caller owns the returned buffer and must release it, before TearDown
    // or after, but it may be null if creation failed.
    IDirectSoundBuffer* Make(WAVEFORMATEX f, DWORD bytes,
                             DWORD flags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY)
    {
        DSBUFFERDESC d{};
        d.dwSize = sizeof(d);
        d.dwFlags = flags;
        d.dwBufferBytes = bytes;
        d.lpwfxFormat = &f;
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
        return b;
    }
    static void Fill(IDirectSoundBuffer* b, BYTE value)
    {
        void* p = nullptr;
        DWORD n = 0;
        // A failed assertion leaves just this helper, not the calling test, so the test goes on
        // with unfilled samples.
        ASSERT_EQ(b->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
        std::memset(p, value, n);
        ASSERT_EQ(b->Unlock(p, n, nullptr, 0), DS_OK);
    }
    static BYTE ByteAt(IDirectSoundBuffer* b, DWORD offset)
    {
        void* p = nullptr;
        DWORD n = 0;
        // EXPECT is used because the ASSERT macros need a function returning void.
        EXPECT_EQ(b->Lock(offset, 1, &p, &n, nullptr, nullptr, 0), DS_OK);
        BYTE v = p ? *static_cast<BYTE*>(p) : 0;
        // Zero bytes are reported as written, because the region was only read.
        b->Unlock(p, 0, nullptr, 0);
        return v;
    }

    IDirectSound* ds = nullptr;
};

}  // namespace

TEST_F(SoundTest, DeviceCreationFollowsTheOutputMode)
{
    IDirectSound* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    ds->Release();

    // With no output available, creation must also clear the pointer, which still holds the
    // address of the device released above.
    platform::sound::SetOutputMode(OutputMode::Unavailable);
    EXPECT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(ds, nullptr);

    platform::sound::SetOutputMode(OutputMode::Recording);
    platform::sound::SetFailure(FailPoint::CreateDevice, DSERR_ALLOCATED);
    EXPECT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DSERR_ALLOCATED);
}

TEST_F(DirectSoundDevice, SecondaryBuffersTakeOnlyPlayablePcm)
{
    struct Case {
        const char* what;
        WAVEFORMATEX format;
        bool withFormat;
        DWORD bytes;
        DWORD size;
        DWORD flags;
        HRESULT expected;
    };
    auto pcm = Pcm(22050, 1, 16);
    auto tagged = pcm;
    tagged.wFormatTag = 2;
    auto three = Pcm(22050, 3, 16);
    auto twelve = Pcm(22050, 1, 12);
    // Mono 16-bit needs a block align of 2, so 4 contradicts the other fields. The byte rate of 1
    // below is refused for the same reason.
    auto misaligned = pcm;
    misaligned.nBlockAlign = 4;
    auto zeroRate = Pcm(0, 1, 16);
    auto fastRate = Pcm(400000, 1, 16);
    auto wrongAvg = pcm;
    wrongAvg.nAvgBytesPerSec = 1;
    const DWORD ok = sizeof(DSBUFFERDESC);
    // Errors fall in two groups: DSERR_INVALIDPARAM for a bad description or size, DSERR_BADFORMAT
    // for a format that cannot be played. The "too small" case holds 2 bytes, a whole 16-bit
    // frame, and is still refused.
    const Case cases[] = {
        {"pcm", pcm, true, 1000, ok, DSBCAPS_CTRLVOLUME, DS_OK},
        {"stereo 8-bit", Pcm(11025, 2, 8), true, 1000, ok, 0, DS_OK},
        {"wrong description size", pcm, true, 1000, 20, 0, DSERR_INVALIDPARAM},
        {"no format", pcm, false, 1000, ok, 0, DSERR_INVALIDPARAM},
        {"not pcm", tagged, true, 1000, ok, 0, DSERR_BADFORMAT},
        {"three channels", three, true, 1200, ok, 0, DSERR_BADFORMAT},
        {"twelve bits", twelve, true, 1000, ok, 0, DSERR_BADFORMAT},
        {"block align", misaligned, true, 1000, ok, 0, DSERR_BADFORMAT},
        {"zero rate", zeroRate, true, 1000, ok, 0, DSERR_BADFORMAT},
        {"rate too high", fastRate, true, 1000, ok, 0, DSERR_BADFORMAT},
        {"byte rate", wrongAvg, true, 1000, ok, 0, DSERR_BADFORMAT},
        {"empty", pcm, true, 0, ok, 0, DSERR_INVALIDPARAM},
        {"too small", pcm, true, 2, ok, 0, DSERR_INVALIDPARAM},
        {"too big", pcm, true, DSBSIZE_MAX + 1, ok, 0, DSERR_INVALIDPARAM},
    };
    for (const Case& c : cases) {
        WAVEFORMATEX f = c.format;
        DSBUFFERDESC d{};
        d.dwSize = c.size;
        d.dwFlags = c.flags;
        d.dwBufferBytes = c.bytes;
        d.lpwfxFormat = c.withFormat ? &f : nullptr;
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), c.expected) << c.what;
        // A refused creation must leave the pointer null, which also keeps the release below from
        // touching a buffer that was never made.
        EXPECT_EQ(b != nullptr, c.expected == DS_OK) << c.what;
        if (b) b->Release();
    }
}

TEST_F(SoundTest, BuffersNeedACooperativeLevelAndNoAggregation)
{
    IDirectSound* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    WAVEFORMATEX f{1, 1, 22050, 44100, 2, 16, 0};
    DSBUFFERDESC d{sizeof(DSBUFFERDESC), 0, 100, 0, &f};
    IDirectSoundBuffer* b = nullptr;
    // The description is valid, so the missing cooperative level is the sole reason for refusal.
    // The invalid level 9 that follows does not count as setting one.
    EXPECT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DSERR_PRIOLEVELNEEDED);
    EXPECT_EQ(ds->SetCooperativeLevel(nullptr, 9), DSERR_INVALIDPARAM);
    ASSERT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DS_OK);
    int outer = 0;
    EXPECT_EQ(ds->CreateSoundBuffer(&d, &b, &outer), DSERR_NOAGGREGATION);
    EXPECT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    // The device may go before its buffers: they stay safe to use and to release.
    ds->Release();
    EXPECT_EQ(b->Play(0, 0, 0), DS_OK);
    b->Release();
}

TEST_F(DirectSoundDevice, PrimaryBufferIsSharedAndHasAListenerOnlyWith3DControl)
{
    DSBUFFERDESC d{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, 0, nullptr};
    IDirectSoundBuffer *p1 = nullptr, *p2 = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&d, &p1, nullptr), DS_OK);
    ASSERT_EQ(ds->CreateSoundBuffer(&d, &p2, nullptr), DS_OK);
    // Both requests return the same object, but each holds a reference of its own, so each needs
    // its own Release.
    EXPECT_EQ(p1, p2);
    IDirectSound3DListener* l = nullptr;
    EXPECT_EQ(p1->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&l)), DS_OK);
    ASSERT_NE(l, nullptr);
    void* other = nullptr;
    EXPECT_EQ(p1->QueryInterface(IID_IDirectSound3DBuffer, &other), DSERR_NOINTERFACE);
    WAVEFORMATEX f = Pcm(22050, 1, 16);
    // A primary buffer's description may not carry a format, so adding one to the otherwise
    // accepted description makes it invalid.
    d.lpwfxFormat = &f;
    IDirectSoundBuffer* bad = nullptr;
    EXPECT_EQ(ds->CreateSoundBuffer(&d, &bad, nullptr), DSERR_INVALIDPARAM);
    // Released in the order the sound table's device release uses, and in another.
    l->Release();
    p1->Release();
    p2->Release();

    IDirectSoundBuffer* plain = Make(Pcm(22050, 1, 16), 100);
    EXPECT_EQ(plain->QueryInterface(IID_IDirectSound3DBuffer, &other), DSERR_NOINTERFACE);
    plain->Release();
}

TEST_F(DirectSoundDevice, DuplicatesShareSamplesButKeepTheirOwnCursorAndState)
{
    IDirectSoundBuffer* a = Make(Pcm(22050, 1, 16), 2000);
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(ds->DuplicateSoundBuffer(a, &b), DS_OK);
    // The sample id names the shared memory and the buffer id the single player of it, so
    // duplicates agree on the first and differ in the second.
    EXPECT_EQ(platform::sound::SampleId(a), platform::sound::SampleId(b));
    EXPECT_NE(platform::sound::BufferId(a), platform::sound::BufferId(b));

    Fill(a, 0x5A);
    EXPECT_EQ(ByteAt(b, 1234), 0x5A);

    ASSERT_EQ(a->SetVolume(-600), DS_OK);
    ASSERT_EQ(a->Play(0, 0, 0), DS_OK);
    EXPECT_TRUE(IsPlaying(a));
    EXPECT_FALSE(IsPlaying(b));
    LONG vol = 0;
    ASSERT_EQ(b->GetVolume(&vol), DS_OK);
    // The volume set on the first buffer after duplication does not reach the copy, which still
    // has full volume, 0.
    EXPECT_EQ(vol, 0);

    // The copy outlives the buffer it was made from.
    a->Release();
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_TRUE(IsPlaying(b));
    b->Release();
    IDirectSoundBuffer* none = nullptr;
    EXPECT_EQ(ds->DuplicateSoundBuffer(nullptr, &none), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundDevice, LockHandsOutTwoRegionsWhenTheRangeWraps)
{
    IDirectSoundBuffer* b = Make(Pcm(22050, 1, 8), 100);
    Fill(b, 0x80);
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // The range of 8 bytes from offset 96 passes the end of the 100-byte buffer: bytes 96 to 99
    // come as the first region and bytes 0 to 3 as the second.
    ASSERT_EQ(b->Lock(96, 8, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 4u);
    EXPECT_EQ(n2, 4u);
    void* again = nullptr;
    DWORD m = 0;
    // A second lock is refused while the first is outstanding, even though the first four bytes
    // would fit the buffer.
    EXPECT_EQ(b->Lock(0, 4, &again, &m, nullptr, nullptr, 0), DSERR_INVALIDCALL);
    std::memset(p1, 1, n1);
    std::memset(p2, 2, n2);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    EXPECT_EQ(ByteAt(b, 99), 1);
    EXPECT_EQ(ByteAt(b, 3), 2);
    EXPECT_EQ(ByteAt(b, 4), 0x80);

    EXPECT_EQ(b->Lock(96, 8, &p1, &n1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);  // wraps, one region taken
    EXPECT_EQ(b->Lock(0, 101, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Lock(100, 1, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Unlock(p1, 1, nullptr, 0), DSERR_INVALIDPARAM);  // nothing is locked
    b->Release();
}

TEST_F(DirectSoundDevice, ControlsNeedTheirCapabilityAndStayInRange)
{
    IDirectSoundBuffer* bare = Make(Pcm(22050, 1, 16), 100, 0);
    EXPECT_EQ(bare->SetVolume(0), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(bare->SetPan(0), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(bare->SetFrequency(8000), DSERR_CONTROLUNAVAIL);
    bare->Release();

    IDirectSoundBuffer* b = Make(Pcm(22050, 1, 16), 100);
    EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetPan(10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetFrequency(50), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetFrequency(44100), DS_OK);
    // DSBFREQUENCY_ORIGINAL is a request to return to the format's own rate, so the getter reports
    // 22050 and not the constant.
    EXPECT_EQ(b->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
    DWORD freq = 0;
    ASSERT_EQ(b->GetFrequency(&freq), DS_OK);
    EXPECT_EQ(freq, 22050u);
    // Valid positions run from 0 to 99 in this 100-byte buffer; the size itself is already
    // outside.
    EXPECT_EQ(b->SetCurrentPosition(100), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Play(1, 0, 0), DSERR_INVALIDPARAM);
    b->Release();
}

TEST_F(DirectSoundDevice, TheRecordingDevicePlaysAlongTheClock)
{
    // 1000 frames at 22050 Hz: about 45 ms.
    IDirectSoundBuffer* b = Make(Pcm(22050, 1, 16), 2000);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    platform::AdvanceClockRaw(40);
    DWORD play = 0, write = 0;
    ASSERT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
    // 40 ms at 22050 Hz is 882 frames, and the cursor counts bytes, 2 a frame. Another 10 ms makes
    // 1102 frames, past the 1000 in the buffer, so the one-shot has ended.
    EXPECT_EQ(play, 882u * 2);
    EXPECT_TRUE(IsPlaying(b));
    platform::AdvanceClockRaw(10);
    EXPECT_FALSE(IsPlaying(b));
    ASSERT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
    EXPECT_EQ(play, 0u);  // a one-shot that ended starts from the beginning next time

    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    platform::AdvanceClockRaw(100);
    DWORD status = 0;
    ASSERT_EQ(b->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    ASSERT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
    // 100 ms is 2205 frames, or two full loops of 1000 and 205 frames more, so the cursor stands
    // at byte 410.
    EXPECT_EQ(play, (2205u % 1000u) * 2);
    ASSERT_EQ(b->Stop(), DS_OK);
    platform::AdvanceClockRaw(100);
    ASSERT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
    EXPECT_EQ(play, 205u * 2);  // a stop keeps the position
    b->Release();
}

TEST_F(DirectSoundDevice, PlaysAndStopsAreRecordedAndTheOutputCanBeCaptured)
{
    IDirectSoundBuffer* b = Make(Pcm(44100, 1, 16), 44100 * 2);
    Fill(b, 0x40);  // a constant level of 0x4040
    ASSERT_EQ(b->SetVolume(-600), DS_OK);
    ASSERT_EQ(b->SetPan(-10000), DS_OK);
    // Capturing must start before Play for the first sample taken to be the first one played.
    platform::sound::StartCapture(441 * 3);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    platform::AdvanceClockRaw(10);
    ASSERT_EQ(b->Stop(), DS_OK);
    platform::AdvanceClockRaw(10);
    auto pcm = platform::sound::TakeCapture();
    // Two steps of 10 ms at 44100 Hz give 441 frames each, with a left and a right sample per
    // frame.
    ASSERT_EQ(pcm.size(), 441u * 2 * 2);
    // Volume is in hundredths of a decibel: -600 is -6 dB, a factor of about 0.501, so 16448 comes
    // out near 8240. The tolerance allows for rounding in the mixer.
    EXPECT_NEAR(pcm[0], 0x4040 * 0.501, 40);
    EXPECT_EQ(pcm[1], 0);           // panned fully left
    // Index 2 * 441 is the left sample of the first frame after the stop. The left channel is the
    // one to check, as the right is silent throughout.
    EXPECT_EQ(pcm[2 * 441 + 0], 0);  // stopped

    auto plays = Events(SoundEvent::Kind::Play);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].buffer, platform::sound::BufferId(b));
    EXPECT_EQ(plays[0].sample, platform::sound::SampleId(b));
    EXPECT_EQ(plays[0].volume, -600);
    EXPECT_EQ(plays[0].pan, -10000);
    EXPECT_EQ(plays[0].position, 0u);
    auto stops = Events(SoundEvent::Kind::Stop);
    ASSERT_EQ(stops.size(), 1u);
    // The stop event carries the byte position reached, 441 frames of 2 bytes, and not the start
    // position.
    EXPECT_EQ(stops[0].position, 441u * 2);
    b->Release();
}
