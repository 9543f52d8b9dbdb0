/*
 * Runs the effect and music table against a sound layer that logs what it is asked to do, so
 * expectations read recorded events rather than listen. The fixture lays out wave files in a
 * temporary folder and makes it the current directory before a CSound exists, because Init loads
 * the table from relative names. A typical test calls Init, clears the event log, acts, and then
 * examines the events, the buffers or the return value. Return values alone say little here, since
 * Play answers 1 for a muted or empty slot as well as for a sounding one.
 */
#include <cstring>
#include <memory>

#include "media/Music.h"
#include "media/Sound.h"
#include "platform/Platform.h"
#include "platform/sound/Mci.h"
#include "platform/sound/PlaySound.h"
#include "tests/platform/WindowTestSupport.h"
#include "tests/sound/SoundFixtures.h"

using namespace soundtest;
using platform::sound::FailPoint;
using platform::sound::SoundEvent;

namespace {

// The position in this array is the slot index the tests pass to Play, so entries must not be
// reordered. The null at 12 is a slot with no file, and every loop over the names has to skip it.
const char* const kSoundNames[] = {"start", "roomin", "win", "lose", "lumostone_sound2", "samsam",
                                   "timer1", "lobyexit", "timer2", "lumostone_sound1", "lobycheck", "char",
                                   nullptr, "player1", "player2", "invite", "click", "whisper", "pcbang_in"};

// Kept at namespace scope because FakeCommonFolder is handed over as a plain function pointer and
// has no other way to reach the fixture's folder. SetUp assigns it anew for each test.
std::string g_CommonFolder;

// Answers 0 when no folder is set, which is how a test makes the shared folder unavailable. It
// reads the variable at call time, so a change made after SetUp but before Init still counts.
int FakeCommonFolder(char* buffer, int size)
{
    if (g_CommonFolder.empty() || size <= 9) return 0;
    std::memset(buffer, 0, static_cast<size_t>(size));
    std::strncpy(buffer, g_CommonFolder.c_str(), static_cast<size_t>(size));
    return 1;
}

class SoundTable : public SoundTest {
protected:
    // The order matters: files first, then the folder source and the current directory, then the
    // CSound. Init is left to the tests so that they can first damage files, clear the folder or
    // make the device fail.
    void SetUp() override
    {
        SoundTest::SetUp();
        ASSERT_TRUE(ownerWnd.CreateTop(0, 0, 800, 600, WS_POPUP));
        owner = ownerWnd.m_hWnd;
        // Each effect its own pitch and length, so plays can be told apart by their samples.
        for (int i = 0; i < 19; ++i)
            if (kSoundNames[i])
                dir.Write(std::string("Sound/") + kSoundNames[i] + ".wav",
                          PcmWave(22050, 1, 16, 4410 + 100 * static_cast<size_t>(i), 200.0 + 50 * i));
        // These three fill slots 19 to 21, which are found through the common folder and not
        // through the relative Sound folder.
        for (const char* n : {"PCRoom_Basic", "PCRoom_Plus", "PCRoom"})
            dir.Write(std::string("Common/Resource/image/") + n + ".wav", PcmWave(22050, 1, 16, 2205));
        g_CommonFolder = dir.Path() + "/Common";
        SetSoundCommonFolderSource(&FakeCommonFolder);
        // The table registers names such as ".\Sound\start.wav", which resolve only while the
        // temporary folder is the current directory.
        cwd = std::make_unique<ScopedCurrentDir>(dir.Path());
        sound = std::make_unique<CSound>();
    }
    // Undoes SetUp from the inside out: the CSound goes first, while its window and files still
    // exist, and the window layer is reset after its last user is gone.
    void TearDown() override
    {
        sound.reset();
        cwd.reset();
        SetSoundCommonFolderSource(nullptr);
        platform::ResetWindowsForTests();
        SoundTest::TearDown();
    }
    // Identifies the sample data behind copy 0 of a slot. It dereferences m_Buffers, so the slot
    // must be loaded: call it after a successful Init and not for index 12.
    uint32_t SampleOf(int index) const { return platform::sound::SampleId(sound->m_Slots[index].m_Buffers[0]); }

    TempDir dir;
    std::unique_ptr<ScopedCurrentDir> cwd;
    std::unique_ptr<CSound> sound;
    RecordingWnd ownerWnd;  // the main window the table is started with
    HWND owner = nullptr;
};

// The zeroed buffer makes a failed query come back as an empty string, so the comparison in the
// test fails instead of reading garbage.
std::string ClassOf(HWND w)
{
    char name[64] = {};
    ::GetClassName(w, name, sizeof name);
    return name;
}

std::string TitleOf(HWND w)
{
    char title[64] = {};
    ::GetWindowText(w, title, sizeof title);
    return title;
}

}  // namespace

TEST_F(SoundTable, InitRegistersTheTableLoadsItAndMakesTheNotificationWindow)
{
    ASSERT_EQ(sound->Init(owner), 1);
    EXPECT_EQ(sound->m_DeviceReady, 1);
    EXPECT_EQ(sound->m_Files[0], ".\\Sound\\start.wav");
    EXPECT_EQ(sound->m_Files[9], ".\\Sound\\lumostone_sound1.wav");
    EXPECT_EQ(sound->m_Files[16], ".\\Sound\\click.wav");
    EXPECT_EQ(sound->m_Files[18], ".\\Sound\\pcbang_in.wav");
    EXPECT_EQ(sound->m_Files[12], "");
    EXPECT_EQ(sound->m_Files[19], g_CommonFolder + "\\Resource\\image\\PCRoom_Basic.wav");
    EXPECT_EQ(sound->m_Files[20], g_CommonFolder + "\\Resource\\image\\PCRoom_Plus.wav");
    EXPECT_EQ(sound->m_Files[21], g_CommonFolder + "\\Resource\\image\\PCRoom.wav");
    for (int i = 0; i < kSoundSlots; ++i) {
        // Slots 0 to 21 have files except 12, which gives 21 loaded slots; the rest of the table
        // must stay null.
        bool registered = i <= 21 && i != 12;
        EXPECT_EQ(sound->m_Slots[i].m_Buffers != nullptr, registered) << i;
        if (registered) {
            EXPECT_EQ(sound->m_Copies[i], kSoundEffectCopies);
        }
    }

    // The hidden music-notification window, of its own class, owned by the main window.
    const HWND wnd = sound->m_NotifyWnd;
    ASSERT_TRUE(::IsWindow(wnd));
    EXPECT_EQ(ClassOf(wnd), "SockWindow");
    EXPECT_EQ(TitleOf(wnd), "Socket Window");
    WNDCLASS wc{};
    ASSERT_TRUE(::GetClassInfo(nullptr, "SockWindow", &wc));
    EXPECT_EQ(wc.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(wc.lpfnWndProc, &SoundNotifyWndProc);
    EXPECT_EQ(static_cast<DWORD>(::GetWindowLongPtr(wnd, GWL_EXSTYLE)), WS_EX_CLIENTEDGE);
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtr(wnd, GWL_STYLE));
    EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    // WS_OVERLAPPED is zero and cannot be tested for directly, so a top-level overlapped window is
    // recognised by the absence of the child and popup bits.
    EXPECT_EQ(style & (WS_CHILD | WS_POPUP | WS_VISIBLE), 0u);
    EXPECT_FALSE(::IsWindowVisible(wnd));
    EXPECT_EQ(::GetWindow(wnd, GW_OWNER), owner);
    CRect r;
    ::GetWindowRect(wnd, &r);
    EXPECT_TRUE(r.IsRectEmpty());
    // The window carries a pointer to its CSound, which gives the free function SoundNotifyWndProc
    // a way from a bare window handle to the player.
    EXPECT_EQ(::GetWindowLongPtr(wnd, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(sound.get()));
    // A second request succeeds without creating anything, so callers may ask again without
    // leaking the first window.
    EXPECT_EQ(sound->CreateNotifyWindow(owner), 1);
    EXPECT_EQ(sound->m_NotifyWnd, wnd);  // only one
}

TEST_F(SoundTable, AnEffectPlaysByItsIndexAtFullVolumeInTheCentre)
{
    ASSERT_EQ(sound->Init(owner), 1);
    for (int index : {9, 16, 1, 21}) {
        // Clearing inside the loop makes the count of one below refer to this index alone.
        platform::sound::ClearRecordedEvents();
        EXPECT_EQ(sound->Play(index, 0, 100), 1);
        auto plays = Events(SoundEvent::Kind::Play);
        ASSERT_EQ(plays.size(), 1u) << index;
        EXPECT_EQ(plays[0].sample, SampleOf(index)) << index;
        // DirectSound expresses volume as attenuation in hundredths of a decibel, so 100 percent
        // arrives as 0 and not as a large number.
        EXPECT_EQ(plays[0].volume, 0);
        EXPECT_EQ(plays[0].pan, 0);
        EXPECT_EQ(plays[0].flags, 0u);
    }
    platform::sound::ClearRecordedEvents();
    // The second argument asks for looping; it shows up as the looping flag on the buffer's play
    // call.
    sound->Play(6, 1, 100);
    EXPECT_EQ(Events(SoundEvent::Kind::Play).at(0).flags, DSBPLAY_LOOPING);
}

// Every effect has one copy: the click played twice in quick succession starts over rather than
// sounding twice.
TEST_F(SoundTable, PlayingAnEffectAgainWhileItSoundsRestartsIt)
{
    ASSERT_EQ(sound->Init(owner), 1);
    xSoundBuffer& slot = sound->m_Slots[16];
    ASSERT_EQ(slot.m_Copies, 1);
    ASSERT_EQ(sound->Play(16, 0, 100), 1);
    // Slot 16 holds 4410 + 1600 = 6010 frames, about 272 ms at 22050 Hz. After 30 ms it is
    // therefore still sounding, with its play position past zero.
    platform::AdvanceClockRaw(30);
    DWORD play = 0, write = 0;
    ASSERT_EQ(slot.m_Buffers[0]->GetCurrentPosition(&play, &write), DS_OK);
    EXPECT_GT(play, 0u);
    ASSERT_EQ(sound->Play(16, 0, 100), 1);
    EXPECT_TRUE(IsPlaying(slot.m_Buffers[0]));
    ASSERT_EQ(slot.m_Buffers[0]->GetCurrentPosition(&play, &write), DS_OK);
    EXPECT_EQ(play, 0u);
    auto plays = Events(SoundEvent::Kind::Play);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].buffer, plays[1].buffer);
    EXPECT_EQ(plays[1].position, 0u);
    // One stop for two plays: the first finds the buffer idle, while the second has to stop it
    // before rewinding.
    EXPECT_EQ(Events(SoundEvent::Kind::Stop).size(), 1u);
}

TEST_F(SoundTable, IndicesOutsideTheTableAndEmptySlots)
{
    // The same answers are expected with and without a device, so the index checks cannot depend
    // on which playing path is taken.
    for (bool device : {true, false}) {
        if (!device) platform::sound::SetFailure(FailPoint::CreateDevice, DSERR_ALLOCATED);
        CSound s;
        EXPECT_EQ(s.Init(owner), device ? 1 : 0);
        platform::sound::ClearRecordedEvents();
        EXPECT_EQ(s.Play(99, 0, 100), 0);
        EXPECT_EQ(s.Play(-1, 0, 100), 0);
        // 50 is the first index past the end, whereas 12 and 30 lie inside the table but are
        // empty. Outside gives 0, empty gives 1, and neither starts a buffer.
        EXPECT_EQ(s.Play(50, 0, 100), 0);
        EXPECT_EQ(s.Play(12, 0, 100), 1);
        EXPECT_EQ(s.Play(30, 0, 100), 1);
        EXPECT_TRUE(Events(SoundEvent::Kind::Play).empty());
        s.SetEffects(0);
        EXPECT_EQ(s.Play(99, 0, 100), 1);  // muted: not even the index is looked at
        s.Release();
        // The device belongs to xSound and not to the single CSound, so it is released here to
        // make the next pass create it again and meet the injected failure.
        xSound::ReleaseDevice();
        platform::sound::ClearFailures();
    }
}

TEST_F(SoundTable, TheEffectsSwitchSilencesNewEffectsOnly)
{
    ASSERT_EQ(sound->Init(owner), 1);
    sound->Play(2, 0, 100);  // the win fanfare, still sounding
    // Values other than 0 and 1 leave the switch as it was. The stored flag is inverted: 1 in
    // m_EffectsOff means silent.
    sound->SetEffects(2);
    EXPECT_EQ(sound->m_EffectsOff, 0);
    sound->SetEffects(0);
    EXPECT_EQ(sound->m_EffectsOff, 1);
    platform::sound::ClearRecordedEvents();
    EXPECT_EQ(sound->Play(16, 0, 100), 1);
    EXPECT_TRUE(Events(SoundEvent::Kind::Play).empty());
    // Muting blocks later plays but does not stop a buffer that is already running.
    EXPECT_TRUE(IsPlaying(sound->m_Slots[2].m_Buffers[0]));
    sound->SetEffects(1);
    EXPECT_EQ(sound->m_EffectsOff, 0);
    sound->Play(16, 0, 100);
    EXPECT_EQ(Events(SoundEvent::Kind::Play).size(), 1u);
}

TEST_F(SoundTable, TheMusicSwitchStopsEverythingThatSounds)
{
    ASSERT_EQ(sound->Init(owner), 1);
    sound->Play(2, 0, 100);
    sound->Play(6, 1, 100);
    // An unknown value must neither change the flag nor stop anything, which is why the sounding
    // effect is checked again.
    sound->SetMusic(-1);
    EXPECT_EQ(sound->m_MusicOff, 0);
    EXPECT_TRUE(IsPlaying(sound->m_Slots[2].m_Buffers[0]));
    platform::sound::ClearRecordedEvents();
    sound->SetMusic(0);
    EXPECT_EQ(sound->m_MusicOff, 1);
    // Turning music off goes through StopAll, so effects stop too, both the single play in slot 2
    // and the loop in slot 6.
    EXPECT_FALSE(IsPlaying(sound->m_Slots[2].m_Buffers[0]));
    EXPECT_FALSE(IsPlaying(sound->m_Slots[6].m_Buffers[0]));
    auto mci = Events(SoundEvent::Kind::Mci);
    ASSERT_EQ(mci.size(), 1u);
    EXPECT_EQ(mci[0].text, "close all");
    // Music stays off: no MCI command at all.
    platform::sound::ClearRecordedEvents();
    // Muted music still reports success, so a caller cannot tell from the result whether a piece
    // plays.
    EXPECT_EQ(sound->PlayMusic(1), 1);
    EXPECT_TRUE(Events(SoundEvent::Kind::Mci).empty());
    // Effects still play.
    sound->Play(16, 0, 100);
    EXPECT_EQ(Events(SoundEvent::Kind::Play).size(), 1u);
    sound->SetMusic(1);
    EXPECT_EQ(sound->m_MusicOff, 0);
}

TEST_F(SoundTable, PlayMusicWithTheEmptyTablePlaysNothing)
{
    ASSERT_EQ(sound->Init(owner), 1);
    platform::sound::ClearRecordedEvents();
    // No music name has been set, so the open command fails, yet PlayMusic answers 1. Its result
    // reflects the index and not the outcome of the MCI commands.
    EXPECT_EQ(sound->PlayMusic(1), 1);
    auto mci = Events(SoundEvent::Kind::Mci);
    ASSERT_EQ(mci.size(), 2u);
    EXPECT_EQ(mci[0].text, "close all");
    EXPECT_EQ(mci[0].result, 0);
    EXPECT_NE(mci[1].text.find("open"), std::string::npos);
    EXPECT_NE(mci[1].result, 0);  // no file: nothing to open, nothing plays
    // The music table has ten entries, 0 to 9, so 10 and -1 are the nearest indices outside it.
    EXPECT_EQ(sound->PlayMusic(10), 0);
    EXPECT_EQ(sound->PlayMusic(-1), 0);
}

TEST_F(SoundTable, EveryBadFileLeavesOnlyItsEffectSilent)
{
    // 4000 frames of 16-bit mono make 8000 bytes of samples; the header still promises them after
    // the last 1000 are cut away.
    Bytes cut = PcmWave(22050, 1, 16, 4000);
    cut.resize(cut.size() - 1000);
    Bytes zeroRate = Riff("WAVE", {Chunk("fmt ", Fmt(1, 1, 0, 0, 2, 16)), Chunk("data", Bytes(100))});
    // One way of being unusable per entry: removed, cut short, another RIFF form, a zero sample
    // rate, empty, and a header that ends inside its size field.
    struct Bad {
        int index;
        Bytes bytes;
        bool remove;
    } bad[] = {{16, {}, true},
               {9, cut, false},
               {4, Riff("AVI ", {Chunk("fmt ", PcmFmt(22050, 1, 16))}), false},
               {6, zeroRate, false},
               {1, {}, false},
               {17, Bytes{'R', 'I', 'F', 'F', 0xFF, 0xFF}, false}};
    // The damage has to be done before Init, which reads the files once and keeps the samples in
    // buffers.
    for (const Bad& b : bad) {
        std::string rel = std::string("Sound/") + kSoundNames[b.index] + ".wav";
        if (b.remove) std::filesystem::remove(dir.Path() + "/" + rel);
        else dir.Write(rel, b.bytes);
    }
    // Bad files do not make Init fail; each leaves a null buffer in its own slot.
    ASSERT_EQ(sound->Init(owner), 1);
    for (const Bad& b : bad) {
        EXPECT_EQ(sound->m_Slots[b.index].m_Buffers, nullptr) << b.index;
        platform::sound::ClearRecordedEvents();
        EXPECT_EQ(sound->Play(b.index, 0, 100), 1);
        EXPECT_TRUE(Events(SoundEvent::Kind::Play).empty()) << b.index;
    }
    // These are the remaining slots up to 11. They lie between and around the damaged ones, which
    // shows that loading went on after each failure.
    for (int good : {0, 2, 3, 5, 7, 8, 10, 11}) {
        platform::sound::ClearRecordedEvents();
        sound->Play(good, 0, 100);
        EXPECT_EQ(Events(SoundEvent::Kind::Play).size(), 1u) << good;
    }
}

TEST_F(SoundTable, WithoutTheDeviceEffectsFallBackToTheSystemPlayer)
{
    // Must precede Init, because that is where the device is created.
    platform::sound::SetFailure(FailPoint::CreateDevice, DSERR_ALLOCATED);
    ASSERT_EQ(sound->Init(owner), 0);
    EXPECT_EQ(sound->m_DeviceReady, 0);
    EXPECT_EQ(sound->m_NotifyWnd, nullptr);
    EXPECT_EQ(sound->m_Files[16], ".\\Sound\\click.wav");  // registered for the fall-back
    EXPECT_EQ(sound->m_Slots[16].m_Buffers, nullptr);       // but nothing loaded

    EXPECT_EQ(sound->Play(16, 1, 30), 1);
    auto ps = Events(SoundEvent::Kind::PlaySound);
    ASSERT_EQ(ps.size(), 1u);
    EXPECT_EQ(ps[0].text, ".\\Sound\\click.wav");
    // The request for looping and for volume 30 leaves no trace: the system player gets the file
    // name and these flags, without SND_LOOP.
    EXPECT_EQ(ps[0].flags, SND_ASYNC | SND_NODEFAULT | SND_FILENAME);
    EXPECT_EQ(ps[0].result, TRUE);
    EXPECT_TRUE(platform::sound::IsAnyPlaying());

    // Without the device StopAll does nothing at all, not even the MCI close; nor does muting the
    // music, which calls it.
    platform::sound::ClearRecordedEvents();
    sound->StopAll();
    sound->SetMusic(0);
    EXPECT_TRUE(platform::sound::IsAnyPlaying());
    EXPECT_TRUE(Events(SoundEvent::Kind::StopSound).empty());
    EXPECT_TRUE(Events(SoundEvent::Kind::Mci).empty());
    EXPECT_EQ(sound->m_MusicOff, 1);

    platform::sound::ClearRecordedEvents();
    EXPECT_EQ(sound->Play(12, 0, 100), 1);  // an empty slot: nothing, and no default sound
    ps = Events(SoundEvent::Kind::PlaySound);
    ASSERT_EQ(ps.size(), 1u);
    EXPECT_EQ(ps[0].result, FALSE);
    // The click was still sounding at the check above, so the request for the empty slot has ended
    // it even though it failed to start anything.
    EXPECT_FALSE(platform::sound::IsAnyPlaying());
}

TEST_F(SoundTable, WithoutTheSharedFolderItsThreeEffectsStayUnregistered)
{
    // SetUp has already set the folder, and Init has not yet asked for it, so clearing it here is
    // early enough.
    g_CommonFolder.clear();
    ASSERT_EQ(sound->Init(owner), 1);
    for (int i : {19, 20, 21}) {
        EXPECT_EQ(sound->m_Files[i], "") << i;
        EXPECT_EQ(sound->m_Slots[i].m_Buffers, nullptr) << i;
    }
    // Slot 18 is the last one from the ordinary Sound folder; it shows that the failed lookup
    // costs nothing but the three shared effects.
    EXPECT_NE(sound->m_Slots[18].m_Buffers, nullptr);
    platform::sound::ClearRecordedEvents();
    EXPECT_EQ(sound->Play(19, 0, 100), 1);
    EXPECT_TRUE(Events(SoundEvent::Kind::Play).empty());
}

TEST_F(SoundTable, SetEffectFileRefusesIndicesOutsideTheTable)
{
    // Registration works without Init and answers with the index it stored, or -1 when the index
    // is outside 0 to 49.
    EXPECT_EQ(sound->SetEffectFile(3, "a.wav", 4), 3);
    EXPECT_EQ(sound->m_Files[3], "a.wav");
    EXPECT_EQ(sound->m_Copies[3], 4);
    EXPECT_EQ(sound->SetEffectFile(50, "b.wav", 1), -1);
    EXPECT_EQ(sound->SetEffectFile(-1, "b.wav", 1), -1);
    // Index 10 is one past the end of the music names and is ignored; 9 is the last valid entry.
    sound->SetMusicName(10, "x.mid");
    sound->SetMusicName(9, "y.mid");
    EXPECT_EQ(sound->m_MusicFiles[9], "y.mid");
}

TEST_F(SoundTable, VolumeAndPanForAllSetCopyZeroOfEveryLoadedSlot)
{
    ASSERT_EQ(sound->Init(owner), 1);
    // Percentages become hundredths: 50 gives 50 * 100 - 10000 = -5000, and a pan of -40 gives -40
    // * 100 = -4000.
    sound->SetVolumeAll(50);
    sound->SetPanAll(-40);
    for (int i : {0, 16, 21}) {
        LONG v = 0, p = 0;
        sound->m_Slots[i].m_Buffers[0]->GetVolume(&v);
        sound->m_Slots[i].m_Buffers[0]->GetPan(&p);
        EXPECT_EQ(v, -5000);
        EXPECT_EQ(p, -4000);
    }
}

TEST_F(SoundTable, ReleaseFreesTheSlotsClosesMusicAndTheWindowButKeepsTheNames)
{
    ASSERT_EQ(sound->Init(owner), 1);
    sound->Play(2, 0, 100);
    // The handle is copied first because Release clears the member, and the test still has to ask
    // whether the old window is gone.
    const HWND wnd = sound->m_NotifyWnd;
    ASSERT_TRUE(::IsWindow(wnd));
    platform::sound::ClearRecordedEvents();
    sound->Release();
    for (const xSoundBuffer& s : sound->m_Slots) EXPECT_EQ(s.m_Buffers, nullptr);
    EXPECT_FALSE(::IsWindow(wnd));
    EXPECT_EQ(sound->m_NotifyWnd, nullptr);
    EXPECT_EQ(Events(SoundEvent::Kind::Mci).size(), 1u);
    EXPECT_EQ(sound->m_Files[2], ".\\Sound\\win.wav");
    EXPECT_FALSE(platform::sound::IsAnyPlaying());
    // With no window left there is nothing to destroy, which is reported as 0 and is not an error
    // for Release.
    EXPECT_EQ(sound->DestroyNotifyWindow(), 0);
    sound->Release();  // again, as the destructor does
}

TEST_F(SoundTable, TheNotificationWindowHandsMusicEndsToThePlayer)
{
    ASSERT_EQ(sound->Init(owner), 1);
    // The 64 bytes are not a real MIDI piece; the recording MCI layer accepts them, and the file
    // has to exist for the open to succeed.
    dir.Write("Music/theme.mid", Bytes(64, 1));
    sound->SetMusicName(1, ".\\Music\\theme.mid");
    ASSERT_EQ(sound->PlayMusic(1), 1);
    EXPECT_TRUE(platform::sound::IsMciPlaying("MUSIC"));

    // The end of the piece is posted to the window, and its delivery starts the piece again.
    platform::sound::ClearRecordedEvents();
    ASSERT_TRUE(platform::sound::CompleteMciPlay("MUSIC"));
    EXPECT_TRUE(Events(SoundEvent::Kind::Mci).empty()) << "not before the message is delivered";
    // Completion merely posts the notification. Pumping the queue delivers it to
    // SoundNotifyWndProc, which issues the replay.
    platform::RunUntilIdle();
    auto mci = Events(SoundEvent::Kind::Mci);
    ASSERT_EQ(mci.size(), 1u);
    EXPECT_EQ(mci[0].text, "play MUSIC from 0 notify");
    // Every message goes on to the default procedure, which answers for the window's title.
    EXPECT_EQ(::SendMessage(sound->m_NotifyWnd, WM_GETTEXTLENGTH, 0, 0), 13);

    // Other ends (aborted, superseded, failed) never replay.
    for (WPARAM code : {MCI_NOTIFY_ABORTED, MCI_NOTIFY_SUPERSEDED, MCI_NOTIFY_FAILURE}) {
        platform::sound::ClearRecordedEvents();
        // The procedure is called directly, so its reaction to the code can be checked without a
        // real abort or failure.
        SoundNotifyWndProc(sound->m_NotifyWnd, MM_MCINOTIFY, code, 1);
        EXPECT_TRUE(Events(SoundEvent::Kind::Mci).empty()) << code;
    }
    sound->SetMusic(0);
    EXPECT_FALSE(platform::sound::IsMciPlaying("MUSIC"));
}
