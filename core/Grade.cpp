#include "core/Grade.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kGradeStep[kGradeCount] = {0,     330,   660,   1320,  2310,  3630,  5280, 7620,
                                         9570, 12210, 15180, 18480, 22110, 26070, 30360};

constexpr int RunningSum(int i) { return i < 0 ? 0 : kGradeStep[i] + RunningSum(i - 1); }

}  // namespace

const int kGradeThreshold[kGradeCount] = {RunningSum(0),  RunningSum(1),  RunningSum(2),  RunningSum(3),
                                          RunningSum(4),  RunningSum(5),  RunningSum(6),  RunningSum(7),
                                          RunningSum(8),  RunningSum(9),  RunningSum(10), RunningSum(11),
                                          RunningSum(12), RunningSum(13), RunningSum(14)};
static_assert(RunningSum(14) == 155130);

double CalcWinRate(int wins, int losses, int draws)
{
    // 64-bit sums: a hostile record must not overflow.
    const int64_t games = int64_t{wins} + losses + draws;
    if (games == 0) return 0.0;
    return static_cast<double>(wins) / static_cast<double>(games) * 100.0;
}

int CalcGrade(int points, int wins, int losses, int draws)
{
    const int64_t games = int64_t{wins} + losses + draws / 2;
    // The rate is kept as a 32-bit float, and that rounding shows: 1 win in 7 games gives
    // 14.2857141 rather than 14.2857142857, so 2317 points score 330 (grade 0), not 331. The
    // product and the division that follow are not rounded again.
    const float rate = games == 0 ? 0.0f : static_cast<float>(static_cast<double>(wins) / static_cast<double>(games) * 100.0);
    // Compared as a double: no conversion of an out-of-range value to an integer.
    double score = std::trunc(static_cast<double>(points) * static_cast<double>(rate) / 100.0);
    if (!(score > 0.0)) score = 0.0;

    int grade = 0;
    for (int i = 0; i < kGradeCount; ++i) {
        if (score <= kGradeThreshold[i]) break;
        grade = i;
    }
    return grade;
}

int ClampToZero(int n) { return n < 0 ? 0 : n; }

bool GradePairRule(int first, int second) { return second <= 1 || first > 8 || (first > 2 && second < 3); }

int HundredStep(int n)
{
    const int64_t v = int64_t{n} * 100 + 100;
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}
