// The lobby's room list under a busy channel's stream of changes: applying 1,000 incremental changes
// (rooms filling, starting and emptying, rooms opened and closed) and drawing the list once, beside
// drawing it alone and a plain copy of its 541 x 336 page, in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "lobby/LobbyListWnd.h"
#include "media/Sprite.h"
#include "platform/Platform.h"

namespace {

RoomEntry Room(int32_t n)
{
    RoomEntry r{};
    r.roomNo = n;
    CopyTextTrunc(r.title, "빠른 대국 원해요 " + std::to_string(n));
    CopyTextTrunc(r.ownerId, "user" + std::to_string(n));
    CopyTextTrunc(r.ownerNick, "바둑왕" + std::to_string(n));
    r.players = static_cast<int16_t>(1 + n % 2);
    r.maxPlayers = 2;
    r.level = static_cast<int8_t>(n % 4);
    r.locked = static_cast<int8_t>(n % 7 == 0);
    return r;
}

// The list as the lobby makes it: a window of its own with the lobby's skins and 200 rooms.
class Lobby {
public:
    Lobby()
    {
        platform::InitForTests();
        m_Main.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
        const std::string data = std::string(LUMO_RUN_DIR) + "/data/";
        m_Back.Load555((data + "LobyListBack.spr").c_str());
        m_Buttons.Load555((data + "LobyListBackBtn.spr").c_str());
        m_Icons.Load555((data + "LobyRoomImg.spr").c_str());
        m_Tabs.Load555((data + "Loby_Roomtap.spr").c_str());
        m_List.Create(&m_Main, CRect(10, 92, 551, 428), 2002, 0);
        m_List.SetSprites(&m_Back, &m_Buttons, &m_Icons, &m_Tabs);
        for (int32_t n = 1; n <= 200; ++n) m_List.AddRoom(Room(n));
        // One step down, so the rows drawn are not the first ones.
        m_List.WindowProc(WM_COMMAND, CLobbyListWnd::IDC_DOWN, 0);
    }
    bool Ready() const { return m_Back.m_Header.cutCount > 0 && m_List.m_Page.m_Bits; }

    CWnd m_Main;
    xSprite m_Back, m_Buttons, m_Icons, m_Tabs;
    CLobbyListWnd m_List;
};

Lobby& TheLobby()
{
    static Lobby lobby;
    return lobby;
}

// 1,000 changes of a busy minute: most rooms change their players or start and end games, some are
// closed and opened again.
void ApplyChanges(CLobbyListWnd& list, int round)
{
    for (int i = 0; i < 1000; ++i) {
        const int32_t n = 1 + (i * 37 + round) % 200;
        if (i % 10 == 9) {
            list.RemoveRoom(n);
            list.AddRoom(Room(n));
            continue;
        }
        RoomChange c{};
        c.roomNo = n;
        CopyTextTrunc(c.ownerId, "user" + std::to_string(n));
        CopyTextTrunc(c.ownerNick, "바둑왕" + std::to_string(n));
        c.players = static_cast<int16_t>(1 + (i + round) % 2);
        c.maxPlayers = 2;
        c.playing = static_cast<int8_t>((i / 3 + round) % 2);
        list.UpdateRoom(c);
    }
}

void BM_RoomChangesThenRedraw(benchmark::State& state)
{
    Lobby& lobby = TheLobby();
    if (!lobby.Ready()) {
        state.SkipWithError("the lobby's skins are not in the run folder");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        ApplyChanges(lobby.m_List, ++round);
        lobby.m_List.DrawList();
        benchmark::DoNotOptimize(lobby.m_List.m_Page.m_Bits);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000);
}
BENCHMARK(BM_RoomChangesThenRedraw)->Unit(benchmark::kMicrosecond);

void BM_RedrawRoomList(benchmark::State& state)
{
    Lobby& lobby = TheLobby();
    if (!lobby.Ready()) {
        state.SkipWithError("the lobby's skins are not in the run folder");
        return;
    }
    for (auto _ : state) {
        lobby.m_List.DrawList();
        benchmark::DoNotOptimize(lobby.m_List.m_Page.m_Bits);
    }
}
BENCHMARK(BM_RedrawRoomList)->Unit(benchmark::kMicrosecond);

// The yardstick: one plain copy of a page of the list's size.
void BM_CopyRoomListPage(benchmark::State& state)
{
    const size_t bytes = 541 * 336 * 2;
    std::vector<unsigned char> from(bytes, 0x5A), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_CopyRoomListPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
