// The application's sound table: the effects every screen plays by a small index, the two mute
// switches, and the (empty) music table.
#pragma once

#include <string>

#include "media/SoundBuffer.h"
#include "platform/base/Types.h"

constexpr int kSoundSlots = 50;
constexpr int kMusicSlots = 10;
// Copies of each effect: one, so that an effect played again while it still sounds starts over.
constexpr int kSoundEffectCopies = 1;

class CSound {
public:
    CSound();
    virtual ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // 1 when the sound device is in use, 0 when effects go through the system's player instead.
    int Init(HWND owner);
    void Release();
    int Play(int index, int loop, int volume);
    int PlayMusic(int index);
    void SetEffects(int on);
    void SetMusic(int on);
    void StopAll();
    // The index, or -1 for an index outside the table.
    int SetEffectFile(int index, const char* file, int copies);
    void SetMusicName(int index, const char* file);
    void SetVolumeAll(int volume);
    void SetPanAll(int pan);
    int CreateNotifyWindow(HWND owner);
    int DestroyNotifyWindow();

    int m_DeviceReady;
    HWND m_NotifyWnd;
    int m_EffectsOff;
    int m_MusicOff;
    xSoundBuffer m_Slots[kSoundSlots];
    std::string m_Files[kSoundSlots];
    int m_Copies[kSoundSlots];
    std::string m_MusicFiles[kMusicSlots];
};

extern CSound g_Sound;

// The window procedure of the music-notification window.
LRESULT SoundNotifyWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

// Where the sound table finds the service's shared folder: the service modules' GetCommonFolder
// (buffer, size; 1 when found, with the install path from the registry plus "\\Common" in the buffer).
// Those modules set it when they come; until then (and with null) the folder is unknown, and the three
// effects kept there stay unregistered.
using SoundCommonFolderSource = int (*)(char* buffer, int size);
void SetSoundCommonFolderSource(SoundCommonFolderSource source);
