// Audio CD playback through the media control interface: the track list of the disc and the play of
// one track. The one instance is g_CdAudio.
#pragma once

#include <cstdint>

#include "platform/sound/Mci.h"

constexpr int kCdMaxTracks = 50;

class xCdAudio {
public:
    // The disc's track count (at most 50) with every track's length; 0 without a drive or a disc.
    int ReadTracks();
    // Seconds of track 1..count; 0 outside.
    int GetTrackLength(int track) const;
    // Stores the length of track 1..count; the track number.
    int SetTrackLength(int track, int seconds);
    // The sum of every track's length, in 16 bits.
    uint16_t GetTotalLength() const;
    // Plays from the track (its low byte); the MCI error, 0 when it plays.
    MCIERROR PlayTrack(int track);
    void Close();

    MCIDEVICEID m_DeviceId = 0;
    MCI_OPEN_PARMS m_Open{};
    MCI_STATUS_PARMS m_Status{};
    uint16_t m_TrackCount = 0;
    uint16_t m_TrackLengths[kCdMaxTracks] = {};

private:
    MCIERROR OpenDevice();
};

extern xCdAudio g_CdAudio;
