// Win rate and grade: what the screens show beside a player's name, from the record the server keeps
// (points, wins, losses, draws).
#pragma once

// wins / (wins + losses + draws) x 100, draws counting as whole games; 0 without games.
double CalcWinRate(int wins, int losses, int draws);

// The grade 0..14 that selects the grade mark; draws count as half games here.
int CalcGrade(int points, int wins, int losses, int draws);

// The running thresholds of the grade table: a score above kGradeThreshold[i] (and up to the next)
// is grade i, except that scores up to kGradeThreshold[1] are grade 0.
constexpr int kGradeCount = 15;
extern const int kGradeThreshold[kGradeCount];

// Offered beside them; nothing calls these.
// n, or 0 for a negative n.
int ClampToZero(int n);
// True when the second value is at most 1, or the first exceeds 8, or the first exceeds 2 while the
// second is below 3.
bool GradePairRule(int first, int second);
// n x 100 + 100, held at the ends of the int range where it would leave it.
int HundredStep(int n);
