/*
 * Follows a piece of music from SetMusicFile, which chooses the file, through PlayMusicFile, which
 * opens and starts it, to OnMusicNotify, which decides whether it starts again. Two traces are
 * checked: the MCI command strings in the sound layer's event log, and the notices that reach a
 * hidden window. Notices are posted, so the message queue has to run before they can be seen. Both
 * traces grow until cleared, which is why the tests empty them between steps.
 */
#include "media/Music.h"
#include "platform/sound/Mci.h"
#include "tests/platform/WindowTestSupport.h"
#include "tests/sound/SoundFixtures.h"

using namespace soundtest;
using platform::sound::SoundEvent;

namespace {

class MusicTest : public SoundTest {
protected:
    // The notification window: a hidden window that records the notices delivered to it.
    void SetUp() override
    {
        SoundTest::SetUp();
        notified.onMessage = [this](UINT msg, WPARAM code, LPARAM) -> LRESULT {
            if (msg != MM_MCINOTIFY) return -12345;
            notices.emplace_back(code, notified.m_hWnd);
            return 0;
        };
        ASSERT_TRUE(notified.CreateTop(0, 0, 0, 0, WS_POPUP));
        window = notified.m_hWnd;
        // The chosen file is kept outside the fixture, so a path left by an earlier test has to be
        // cleared here.
        SetMusicFile(nullptr, nullptr);
    }
    void TearDown() override
    {
        platform::ResetWindowsForTests();
        SoundTest::TearDown();
    }
    // The notices posted so far, once the queue has delivered them.
    const std::vector<std::pair<WPARAM, HWND>>& Notices()
    {
        // Delivery fills the member vector that is returned, so after one call a test can index
        // notices directly.
        platform::RunUntilIdle();
        return notices;
    }
    static std::vector<std::string> Commands()
    {
        std::vector<std::string> out;
        for (const auto& e : Events(SoundEvent::Kind::Mci)) out.push_back(e.text);
        return out;
    }

    TempDir dir;
    RecordingWnd notified;
    HWND window = nullptr;
    std::vector<std::pair<WPARAM, HWND>> notices;
};

}  // namespace

TEST_F(MusicTest, NothingPlaysWithoutAFile)
{
    EXPECT_EQ(SetMusicFile(window, nullptr), 0);
    EXPECT_EQ(PlayMusicFile(1), 0);
    EXPECT_EQ(ReplayMusic(), 0);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(MusicTest, PlaysAFileWithBlanksInItsPathAndLoopsOnlyOnSuccess)
{
    std::string path = dir.Write("my music/the theme.mid", Bytes(32, 0));
    ASSERT_EQ(SetMusicFile(window, path.c_str()), 1);
    ASSERT_EQ(PlayMusicFile(1), 1);
    // The order matters: "close all" frees the alias, since opening MUSIC twice is refused as a
    // duplicate, and "notify" asks for the end notice that looping depends on. The quotes keep the
    // blanks in the path from splitting the file name.
    EXPECT_EQ(Commands(), (std::vector<std::string>{"close all", "open \"" + path + "\" type sequencer alias MUSIC",
                                                    "play MUSIC from 0 notify"}));
    EXPECT_TRUE(platform::sound::IsMciPlaying("MUSIC"));

    // None of these codes means that the piece reached its end. Restarting on an abort would make
    // looping music impossible to stop.
    for (WPARAM code : {MCI_NOTIFY_ABORTED, MCI_NOTIFY_SUPERSEDED, MCI_NOTIFY_FAILURE}) {
        platform::sound::ClearRecordedEvents();
        OnMusicNotify(code, 1);
        EXPECT_TRUE(Commands().empty()) << code;
    }
    platform::sound::ClearRecordedEvents();
    ASSERT_TRUE(platform::sound::CompleteMciPlay("MUSIC"));
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(notices[0].first, MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(notices[0].second, window);
    // The window merely records, so the test passes the code on itself. The device is still open,
    // and one play command is enough to loop.
    OnMusicNotify(notices[0].first, 1);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"play MUSIC from 0 notify"}));

    // "close all" ends the piece that was waiting for its end.
    notices.clear();
    EXPECT_EQ(CloseAllMci(), 1);
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(notices[0].first, MCI_NOTIFY_ABORTED);
    EXPECT_FALSE(platform::sound::IsMciPlaying("MUSIC"));

    // Without looping an end is only an end.
    ASSERT_EQ(PlayMusicFile(0), 1);
    // Closing left the chosen file in place, so this play needed no new SetMusicFile. Its own
    // commands are cleared away so that a restart would stand out.
    platform::sound::ClearRecordedEvents();
    OnMusicNotify(MCI_NOTIFY_SUCCESSFUL, 1);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(MusicTest, PathsThatCannotBeSentWholeAreRefused)
{
    // A quote of its own would end the file name early and let the rest be read as command words.
    std::string quoted = dir.Path() + "/a\" alias X.mid";
    // Setting the path succeeds; the refusal comes at play time, after "close all" has gone out. A
    // refused file therefore still ends whatever was playing before it.
    ASSERT_EQ(SetMusicFile(window, quoted.c_str()), 1);
    EXPECT_EQ(PlayMusicFile(1), 0);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"close all"}));

    // Too long for the command: refused rather than cut to another name.
    platform::sound::ClearRecordedEvents();
    std::string longPath = dir.Path() + "/" + std::string(240, 'm') + ".mid";
    ASSERT_EQ(SetMusicFile(window, longPath.c_str()), 1);
    EXPECT_EQ(PlayMusicFile(1), 0);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"close all"}));

    // At 1024 characters the path is already refused when it is set, unlike the shorter one above.
    EXPECT_EQ(SetMusicFile(window, std::string(1024, 'x').c_str()), 0);
    EXPECT_EQ(PlayMusicFile(1), 0);
}

TEST_F(MusicTest, TheSequencerStandInAnswersAsTheSystemDoes)
{
    // The rows run in order and build on each other: "play MUSIC" fails until the alias is opened,
    // "music" then collides with it because case is ignored, and the second "close MUSIC" finds
    // nothing left to close.
    std::string song = dir.Write("song.mid", Bytes(16, 0));
    struct Case {
        std::string command;
        MCIERROR expected;
    } cases[] = {
        {"", MCIERR_MISSING_COMMAND_STRING},
        {"dance MUSIC", MCIERR_UNRECOGNIZED_COMMAND},
        {"play MUSIC", MCIERR_INVALID_DEVICE_NAME},
        {"open \"\" type sequencer alias MUSIC", MCIERR_FILE_NOT_FOUND},
        {"open " + dir.Path() + "/none.mid type sequencer alias MUSIC", MCIERR_FILE_NOT_FOUND},
        {"open cdaudio", MCIERR_HARDWARE},
        {"open \"" + song + "\" type waveaudio alias W", MCIERR_INVALID_DEVICE_NAME},
        {"open \"" + song + "\" type sequencer alias MUSIC loudly", MCIERR_UNRECOGNIZED_KEYWORD},
        {"open \"" + song, MCIERR_MISSING_PARAMETER},
        {"open \"" + song + "\" type sequencer alias MUSIC", 0},
        {"open \"" + song + "\" type sequencer alias music", MCIERR_DUPLICATE_ALIAS},
        {"play MUSIC from", MCIERR_MISSING_PARAMETER},
        {"play MUSIC from x", MCIERR_BAD_INTEGER},
        {"play MUSIC from 0", 0},
        {"stop MUSIC", 0},
        {"close MUSIC", 0},
        {"close MUSIC", MCIERR_INVALID_DEVICE_NAME},
        {"close all", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mciSendString(c.command.c_str(), nullptr, 0, nullptr), c.expected) << c.command;

    // A new play supersedes the one that waits; a stop aborts it.
    ASSERT_EQ(mciSendString(("open \"" + song + "\" type sequencer alias MUSIC").c_str(), nullptr, 0, nullptr), 0u);
    // Each play with "notify" is answered by one notice: the second play supersedes the first, and
    // the stop aborts the second. Nothing is left waiting, so CompleteMciPlay returns false at the
    // end.
    ASSERT_EQ(mciSendString("play MUSIC from 0 notify", nullptr, 0, window), 0u);
    ASSERT_EQ(mciSendString("play MUSIC from 0 notify", nullptr, 0, window), 0u);
    ASSERT_EQ(mciSendString("stop MUSIC", nullptr, 0, nullptr), 0u);
    ASSERT_EQ(Notices().size(), 2u);
    EXPECT_EQ(notices[0].first, MCI_NOTIFY_SUPERSEDED);
    EXPECT_EQ(notices[1].first, MCI_NOTIFY_ABORTED);
    EXPECT_FALSE(platform::sound::CompleteMciPlay("MUSIC"));
}
