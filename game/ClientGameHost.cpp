#include "game/ClientGameHost.h"

#include "core/Globals.h"
#include "core/RoomPackets.h"
#include "core/SockMan.h"
#include "media/Sound.h"
#include "platform/windows/Wnd.h"

namespace game {

BYTE CClientGameHost::RoomPlaying() const { return static_cast<BYTE>(g_CurRoom.playing); }

void CClientGameHost::SetRoomPlaying(BYTE playing) { g_CurRoom.playing = static_cast<int8_t>(playing); }

int32_t CClientGameHost::RoomNumber() const { return g_CurRoom.roomNo; }

void CClientGameHost::ClearRequestPending() { g_RequestPending = 0; }

void CClientGameHost::SendTimeout(const TimeoutRequest& request)
{
    CTimeoutPacket packet;
    packet.Build(FieldText(request.userId));
    g_SockMan.Send(g_GameSock, packet.m_Buffer, packet.GetSize());
}

void CClientGameHost::SendExitReserve(const ExitReservation& request)
{
    CExitReservePacket packet;
    packet.Build(request.roomNo, request.serial, FieldText(request.userId), request.flag);
    g_SockMan.Send(g_GameSock, packet.m_Buffer, packet.GetSize());
}

void CClientGameHost::PlaySound(int index) { g_Sound.Play(index, 0, 100); }

void CClientGameHost::StopAllSounds() { g_Sound.StopAll(); }

void CClientGameHost::PlayMusic(int index) { g_Sound.PlayMusic(index); }

void CClientGameHost::ShowMessage(const char* text) { AfxMessageBox(text, MB_OK); }

}  // namespace game
