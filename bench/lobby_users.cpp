// The lobby's user list under a flood of arrivals: a channel's worth of users announced one by one
// into an emptied list (each looked up by its serial before it is taken), and a flood that goes on
// past the list's bound, where every further arrival is dropped.
#include <benchmark/benchmark.h>

#include <string>

#include "lobby/UserListView.h"
#include "platform/Platform.h"

namespace {

UserEntry User(int32_t serial)
{
    UserEntry u{};
    u.serial = serial;
    CopyTextTrunc(u.userId, "user" + std::to_string(serial));
    CopyTextTrunc(u.nickname, "바둑왕" + std::to_string(serial));
    u.place = static_cast<int16_t>(serial % 3 == 0 ? 3 : 1);
    u.points = serial * 7;
    return u;
}

void BM_UsersArriveOneByOne(benchmark::State& state)
{
    platform::InitForTests();
    CUserListView list;
    list.SetSprites(nullptr, nullptr, nullptr, nullptr, nullptr);
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        list.Clear();
        for (int i = 1; i <= count; ++i) list.AddUser(User(i));
        benchmark::DoNotOptimize(list.GetUserCount());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UsersArriveOneByOne)->Arg(300)->Arg(CUserListView::kMaxUsers)->Unit(benchmark::kMicrosecond);

// 10,000 arrivals into a list that holds its bound already.
void BM_AFloodPastTheBound(benchmark::State& state)
{
    platform::InitForTests();
    CUserListView list;
    list.SetSprites(nullptr, nullptr, nullptr, nullptr, nullptr);
    for (int i = 1; i <= CUserListView::kMaxUsers; ++i) list.AddUser(User(i));
    int32_t next = CUserListView::kMaxUsers + 1;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) list.AddUser(User(next++));
        benchmark::DoNotOptimize(list.GetUserCount());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_AFloodPastTheBound)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
