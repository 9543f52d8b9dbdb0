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
