// The user panel's place column on the lobby's screen: a waiting user's "대기실" and a room of one
// digit sit in the column where it always was; a room of three or four digits shows whole, beside
// the grade and short of the scroll track.
#include "tests/lobby/LobbyFixture.h"

#include "tests/controls/ControlsTestSupport.h"

namespace lobbytest {
namespace {

using Step = std::function<bool()>;

constexpr int kPanelLeft = 561, kPanelTop = 122;
// In the panel: the rows start at x 9, y 35, 27 apart; the place column is 37 wide at x 145 of a row,
// after the grade column (38 wide at x 104); the scroll track starts at x 201.
constexpr int kColumnLeft = 9 + 145, kColumnRight = 9 + 145 + 37;
constexpr int kGradeEnd = 9 + 104 + 38, kTrackLeft = 201;

struct Span {
    int left = -1, right = -1;  // the first and the last column with ink, in the panel; -1 when none
    int Width() const { return left < 0 ? 0 : right - left + 1; }
};

// Where the row's place text has ink (the list's text colour, anti-aliased), looked for from past the
// grade's text to the panel's right edge.
Span PlaceInk(int row)
{
    const GdiBitmap& screen = platform::ComposeScreen();
    const int top = kPanelTop + 35 + 27 * row + 7;
    Span s;
    for (int x = kGradeEnd - 4; x < 221; ++x)
        for (int y = top; y < top + 14; ++y) {
            const uint32_t c = screen.GetXrgb(kPanelLeft + x, y);
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            if (std::abs(r - 72) > 40 || std::abs(g - 72) > 40 || std::abs(b - 72) > 40) continue;
            if (s.left < 0) s.left = x;
            s.right = x;
        }
    return s;
}

TEST_F(LobbyTest, ThePlaceColumnShowsEveryRoomNumberWhole)
{
    // After the own user (row 0): rows 1 to 4.
    std::vector<Step> steps = RoadWithLists({}, {User(21, "기다림", 1), User(22, "한자리", 3, 5),
                                                 User(23, "세자리", 3, 105), User(24, "네자리", 3, 1234)});
    steps.push_back(Settle(20));
    steps.push_back(Do([&] {
        snapshot_ = WriteSnapshot("lobby_user_places", RECT{kPanelLeft - 4, kPanelTop - 4, kPanelLeft + 227, kPanelTop + 180});
        const Span waiting = PlaceInk(1), one = PlaceInk(2), three = PlaceInk(3), four = PlaceInk(4);
        for (const Span& s : {waiting, one}) {
            EXPECT_GE(s.left, kColumnLeft) << "a short place stays in its column";
            EXPECT_LT(s.right, kColumnRight);
        }
        // Each further digit shows: no number is cut to the column's width.
        EXPECT_GT(three.Width(), one.Width() + 8) << three.left << ".." << three.right;
        EXPECT_GT(four.Width(), three.Width() + 4) << four.left << ".." << four.right;
        for (const Span& s : {three, four}) {
            EXPECT_GE(s.left, kGradeEnd) << "over the grade";
            EXPECT_LT(s.right, kTrackLeft) << "under the scroll track";
        }
    }));
    Run(std::move(steps));
    EXPECT_FALSE(snapshot_.empty());
}

}  // namespace
}  // namespace lobbytest
