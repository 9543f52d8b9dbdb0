// CD audio through the media control interface: no drive on this machine, and a test disc.
#include <vector>

#include "media/CdAudio.h"
#include "platform/Platform.h"
#include "tests/sound/SoundFixtures.h"

using namespace soundtest;
using platform::sound::SoundEvent;

namespace {

class CdAudioTest : public SoundTest {
protected:
    // Turns the recorded MCI events into text, adding " failed" where the result is nonzero, so
    // that one vector comparison checks which commands were sent, in what order and with what
    // outcome.
    std::vector<std::string> Commands()
    {
        std::vector<std::string> out;
        for (const SoundEvent& e : Events(SoundEvent::Kind::Mci))
            out.push_back(e.text + (e.result ? " failed" : ""));
        return out;
    }
};

TEST_F(CdAudioTest, WithoutADriveThereAreNoTracksAndNothingPlays)
{
    xCdAudio cd;
    EXPECT_EQ(cd.ReadTracks(), 0);
    EXPECT_EQ(cd.PlayTrack(1), MCIERR_HARDWARE);
    EXPECT_EQ(cd.GetTrackLength(1), 0);
    EXPECT_EQ(cd.GetTotalLength(), 0);
    // Four calls produce two open attempts: the length getters answer from the stored track table,
    // not the drive, and a failed open is followed by no further command.
    EXPECT_EQ(Commands(), (std::vector<std::string>{"open cdaudio failed", "open cdaudio failed"}));
    EXPECT_EQ(cd.m_DeviceId, 0u);
}

TEST_F(CdAudioTest, TheTrackListOfADisc)
{
    platform::sound::InsertTestDisc({185, 62, 300});
    xCdAudio cd;
    ASSERT_EQ(cd.ReadTracks(), 3);
    EXPECT_EQ(cd.GetTrackLength(1), 185);
    EXPECT_EQ(cd.GetTrackLength(3), 300);
    for (int outside : {0, 4, -1}) EXPECT_EQ(cd.GetTrackLength(outside), 0) << outside;
    EXPECT_EQ(cd.GetTotalLength(), 547);
    EXPECT_EQ(cd.SetTrackLength(2, 70), 2);
    EXPECT_EQ(cd.GetTrackLength(2), 70);
    // The setter returns the track number it was given even for a track outside the list. The
    // total shows that only the change to track 2 counted: 185 + 70 + 300 = 555.
    EXPECT_EQ(cd.SetTrackLength(9, 70), 9);
    EXPECT_EQ(cd.GetTotalLength(), 555);
    EXPECT_EQ(cd.m_DeviceId, 0u) << "the device is closed again";

    // Sixty tracks exceed the table, so the count stops at kCdMaxTracks. The total of 50 * 3600 =
    // 180000 seconds does not fit 16 bits and wraps to 48928.
    platform::sound::InsertTestDisc(std::vector<int>(60, 3600));
    EXPECT_EQ(cd.ReadTracks(), kCdMaxTracks);
    EXPECT_EQ(cd.GetTrackLength(50), 3600);
    EXPECT_EQ(cd.GetTotalLength(), static_cast<uint16_t>(50 * 3600)) << "a 16-bit sum";
}

TEST_F(CdAudioTest, PlayingATrack)
{
    platform::sound::InsertTestDisc({185, 62, 300});
    xCdAudio cd;
    EXPECT_EQ(cd.PlayTrack(2), 0u);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"open cdaudio", "set cdaudio time format 10",
                                                    "play cdaudio from track 2", "close cdaudio"}));
    // Drops the first play's commands, so the next comparison sees just those of the failing play.
    platform::sound::ClearRecordedEvents();
    // A play that fails leaves no device open behind it.
    EXPECT_NE(cd.PlayTrack(7), 0u);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"open cdaudio", "set cdaudio time format 10",
                                                    "play cdaudio from track 7 failed", "close cdaudio"}));
    EXPECT_EQ(cd.m_DeviceId, 0u);
    cd.Close();
    // Closing with no device open sends no command, so the count stays at the four from the failed
    // play.
    EXPECT_EQ(Commands().size(), 4u) << "nothing left to close";
    EXPECT_EQ(g_CdAudio.m_TrackCount, 0);
}

}  // namespace
