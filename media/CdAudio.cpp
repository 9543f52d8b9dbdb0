/*
 * Talks to the CD drive through MCI commands, opening the device for one job and closing it again
 * afterwards. ReadTracks fills the table of track lengths, and the length methods then work on
 * that table without touching the drive.
 */
#include "media/CdAudio.h"

MCIERROR xCdAudio::OpenDevice()
{
    m_Open = MCI_OPEN_PARMS{};
    // With MCI_OPEN_TYPE_ID this pointer field carries a device type number, not a string.
    m_Open.lpstrDeviceType = reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(MCI_DEVTYPE_CD_AUDIO));
    const MCIERROR err =
        mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_TYPE_ID, reinterpret_cast<DWORD_PTR>(&m_Open));
    m_DeviceId = err ? 0 : m_Open.wDeviceID;
    return err;
}

void xCdAudio::Close()
{
    // An id of 0 means nothing is open, so a second Close does nothing; -1 would address every
    // open MCI device.
    if (m_DeviceId != 0 && m_DeviceId != static_cast<MCIDEVICEID>(-1)) mciSendCommand(m_DeviceId, MCI_CLOSE, 0, 0);
    m_DeviceId = 0;
}

int xCdAudio::ReadTracks()
{
    m_TrackCount = 0;
    if (OpenDevice() != 0) return 0;
    m_Status = MCI_STATUS_PARMS{};
    m_Status.dwItem = MCI_STATUS_NUMBER_OF_TRACKS;
    if (mciSendCommand(m_DeviceId, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&m_Status))) {
        Close();
        return 0;
    }
    const DWORD_PTR count = m_Status.dwReturn;
    // The cap is the size of m_TrackLengths: a disc with 72 tracks counts as 50.
    m_TrackCount = static_cast<uint16_t>(count > kCdMaxTracks ? kCdMaxTracks : count);
    for (int t = 1; t <= m_TrackCount; ++t) {
        m_Status.dwItem = MCI_STATUS_LENGTH;
        m_Status.dwTrack = static_cast<DWORD>(t);
        m_Status.dwReturn = 0;
        // A track whose length cannot be had counts as none long.
        if (mciSendCommand(m_DeviceId, MCI_STATUS, MCI_STATUS_ITEM | MCI_TRACK | MCI_WAIT,
                           reinterpret_cast<DWORD_PTR>(&m_Status)))
            m_Status.dwReturn = 0;
        const DWORD msf = static_cast<DWORD>(m_Status.dwReturn);
        // The length is read as minutes, seconds and frames, and the frames are dropped: 4 minutes
        // 5 seconds gives 4 * 60 + 5 = 245.
        m_TrackLengths[t - 1] = static_cast<uint16_t>(MCI_MSF_MINUTE(msf) * 60 + MCI_MSF_SECOND(msf));
    }
    Close();
    return m_TrackCount;
}

int xCdAudio::GetTrackLength(int track) const
{
    return track >= 1 && track <= m_TrackCount ? m_TrackLengths[track - 1] : 0;
}

int xCdAudio::SetTrackLength(int track, int seconds)
{
    if (track >= 1 && track <= m_TrackCount) m_TrackLengths[track - 1] = static_cast<uint16_t>(seconds);
    return track;
}

uint16_t xCdAudio::GetTotalLength() const
{
    uint16_t total = 0;
    // Sums above 65535 wrap: 40000 + 30000 gives 4464.
    for (int t = 0; t < m_TrackCount; ++t) total = static_cast<uint16_t>(total + m_TrackLengths[t]);
    return total;
}

MCIERROR xCdAudio::PlayTrack(int track)
{
    if (const MCIERROR err = OpenDevice()) return err;
    MCI_SET_PARMS set{};
    // In this format dwFrom can name a track; without MCI_TO the play runs on past that track to
    // the end of the disc.
    set.dwTimeFormat = MCI_FORMAT_TMSF;
    if (mciSendCommand(m_DeviceId, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<DWORD_PTR>(&set)) == 0) {
        MCI_PLAY_PARMS play{};
        play.dwFrom = MCI_MAKE_TMSF(static_cast<BYTE>(track), 0, 0, 0);
        if (const MCIERROR err = mciSendCommand(m_DeviceId, MCI_PLAY, MCI_FROM, reinterpret_cast<DWORD_PTR>(&play))) {
            // A play that did not start leaves no device open behind it.
            Close();
            return err;
        }
    }
    // The disc plays on in its drive once the device is closed.
    const MCIERROR err = mciSendCommand(m_DeviceId, MCI_CLOSE, 0, 0);
    m_DeviceId = 0;
    return err;
}
