// Input scripts: what they accept, and that each step waits for the screen and then acts as a user.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/present/InputScript.h"
#include "tests/platform/WindowTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace {

// Three good scripts are read into the same vector, and the exact sizes asserted after each (9, 8,
// then 6) hold only if a parse replaces the steps of the one before instead of adding to them.
TEST(InputScriptParse, ReadsEveryStepAndNamesTheLineItCannotRead)
{
    std::vector<platform::InputStep> steps;
    std::string error;
    // Script files are UTF-8.
    const char* script = reinterpret_cast<const char*>(u8"# the road\n"
                                                       u8"wait-caption 켈베인 루모 Ver1.66 - [\n"
                                                       u8"  click 733 13  \r\n"
                                                       u8"\n"
                                                       u8"key ESCAPE\n"
                                                       u8"key 65\n"
                                                       u8"text 안녕\n"
                                                       u8"sleep 250\n"
                                                       u8"snapshot out/lobby.png\n"
                                                       u8"wait-pixel 40 50 E8E8E0\n"
                                                       u8"wait-pixel 1 2 303030 60\n");
    ASSERT_TRUE(platform::ParseInputScript(script, steps, error))
        << error;
    // Eleven lines give nine steps, because the # line and the blank one make none. The click line
    // also has leading blanks, trailing blanks and a carriage return, which must not reach its
    // numbers.
    ASSERT_EQ(steps.size(), 9u);
    EXPECT_EQ(steps[0].kind, platform::InputStep::WaitCaption);
    EXPECT_EQ(steps[0].text, "켈베인 루모 Ver1.66 - [");  // code page 949, as captions are
    // Counted in bytes: five Hangul syllables at two bytes each plus 13 ASCII characters make 23.
    // Text left in UTF-8 would take three bytes a syllable and give 28.
    EXPECT_EQ(steps[0].text.size(), 23u);
    EXPECT_EQ(steps[1].kind, platform::InputStep::Click);
    EXPECT_EQ(steps[1].x, 733);
    EXPECT_EQ(steps[1].y, 13);
    // A step has no field of its own for a key: x carries the key code, whether the script gives a
    // name or a decimal number, and in a sleep step it carries the duration.
    EXPECT_EQ(steps[2].x, static_cast<int>(VK_ESCAPE));
    EXPECT_EQ(steps[3].x, 65);
    EXPECT_EQ(steps[4].text, "안녕");
    EXPECT_EQ(steps[5].x, 250);
    EXPECT_EQ(steps[6].text, "out/lobby.png");
    EXPECT_EQ(steps[7].kind, platform::InputStep::WaitPixel);
    EXPECT_EQ(steps[7].x, 40);
    EXPECT_EQ(steps[7].y, 50);
    // The script writes red, green, blue, while a COLORREF keeps red in its lowest byte, so E8E8E0
    // has to become 0x00E0E8E8. The differing last pair is what would show a swapped order.
    EXPECT_EQ(steps[7].colour, RGB(0xE8, 0xE8, 0xE0));
    // With no fourth argument the tolerance falls back to 32; the next step gives its own.
    EXPECT_EQ(steps[7].tolerance, 32);
    EXPECT_EQ(steps[8].tolerance, 60);

    ASSERT_TRUE(platform::ParseInputScript(reinterpret_cast<const char*>(u8"wait-text 귓말\n"
                                                                           u8"dblclick 5 6\nrclick 7 8\nmove 9 10\n"
                                                                           u8"drag 1 2 3 4\nwheel 11 12 -120\nsounds\n"
                                                                           u8"snapshots 4 150 out/the five\n"),
                                           steps, error))
        << error;
    ASSERT_EQ(steps.size(), 8u);
    EXPECT_EQ(steps[0].kind, platform::InputStep::WaitText);
    EXPECT_EQ(steps[0].text, "귓말");
    EXPECT_EQ(steps[1].kind, platform::InputStep::DoubleClick);
    EXPECT_EQ(steps[2].kind, platform::InputStep::RightClick);
    EXPECT_EQ(steps[2].y, 8);
    EXPECT_EQ(steps[3].kind, platform::InputStep::Move);
    EXPECT_EQ(steps[4].kind, platform::InputStep::Drag);
    EXPECT_EQ(steps[4].x2, 3);
    EXPECT_EQ(steps[4].y2, 4);
    EXPECT_EQ(steps[5].kind, platform::InputStep::Wheel);
    // x and y are taken by the point (11, 12), so the signed wheel amount goes into x2, just as
    // the snapshot series below keeps its interval there and its count in x.
    EXPECT_EQ(steps[5].x2, -120);
    EXPECT_EQ(steps[6].kind, platform::InputStep::Sounds);
    EXPECT_EQ(steps[7].kind, platform::InputStep::Snapshots);
    EXPECT_EQ(steps[7].x, 4);
    EXPECT_EQ(steps[7].x2, 150);
    // The path is the rest of the line, so the blank inside it survives.
    EXPECT_EQ(steps[7].text, "out/the five");

    // The input method's steps, and keys held with Control or Shift.
    ASSERT_TRUE(platform::ParseInputScript(reinterpret_cast<const char*>(u8"compose 하\ncompose\ncommit 한\nkey CTRL+V\n"
                                                                           u8"key SHIFT+INSERT\nkey CTRL+SHIFT+HOME\n"),
                                           steps, error))
        << error;
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[0].kind, platform::InputStep::Compose);
    EXPECT_EQ(steps[0].text, "하");
    EXPECT_EQ(steps[1].kind, platform::InputStep::Compose);
    // A bare compose is accepted and carries empty text, whereas a bare commit is among the
    // refused lines below.
    EXPECT_EQ(steps[1].text, "");
    EXPECT_EQ(steps[2].kind, platform::InputStep::Commit);
    EXPECT_EQ(steps[2].text, "한");
    EXPECT_EQ(steps[3].x, 'V');
    // For a key step y is a set of modifier bits, which is why CTRL+SHIFT+HOME is checked as the
    // two flags joined with |.
    EXPECT_EQ(steps[3].y, platform::InputStep::kCtrl);
    EXPECT_EQ(steps[4].x, static_cast<int>(VK_INSERT));
    EXPECT_EQ(steps[4].y, platform::InputStep::kShift);
    EXPECT_EQ(steps[5].x, static_cast<int>(VK_HOME));
    EXPECT_EQ(steps[5].y, platform::InputStep::kCtrl | platform::InputStep::kShift);

    // Refused are missing and surplus arguments, unknown words, keys and modifiers, numbers that
    // do not parse and values out of range, such as a series of 0 pictures or a tolerance of 300.
    for (const char* bad : {"commit\n", "key CTRL+\n", "key ALT+V\n", "key VV\n", "click 10\n", "click 1 2 3\n", "drag 1 2 3\n", "wheel 1 2\n", "dblclick x 2\n", "key NOPE\n", "key 300\n", "sleep -5\n", "wait-caption\n",
                            "jump 1 2\n", "wait-pixel 1 2\n", "wait-pixel 1 2 GG0000\n", "wait-pixel 1 2 FFFFFF 300\n", "sounds 3\n",
                            "snapshots 0 10 x\n", "snapshots 2 -1 x\n", "snapshots 2 10\n"}) {
        std::string script = std::string("key RETURN\n") + bad;
        EXPECT_FALSE(platform::ParseInputScript(script, steps, error)) << bad;
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the message begins with the line number.
        EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
    }
}

class InputScriptPlay : public PlatformTest {
protected:
    // The active presenter outlives the test body, so a script that a failed test left half played
    // is replaced here before the next test starts.
    void TearDown() override
    {
        platform::SetActivePresenter(platform::MakeHeadlessPresenter());
        PlatformTest::TearDown();
    }
    // Turns of the message loop: what is ready runs, then the presenter gets its turn.
    void Turns(int n)
    {
        for (int i = 0; i < n; ++i) {
            platform::RunUntilIdle();
            platform::ActivePresenter()->Pump();
        }
        // The last Pump may have queued input that no further turn would deliver; this run hands
        // it out before the caller counts messages.
        platform::RunUntilIdle();
    }
};

TEST_F(InputScriptPlay, WaitsForTheCaptionThenClicksAndTypesWhereTheUserWould)
{
    ScratchFolder dir;
    const std::string shot = dir / "shot.png";
    std::vector<platform::InputStep> steps;
    std::string error;
    ASSERT_TRUE(platform::ParseInputScript("wait-caption lobby\nclick 30 40\nkey ESCAPE\ndblclick 50 60\nsnapshot " + shot + "\n", steps,
                                           error));
    platform::SetActivePresenter(platform::MakeScriptedPresenter(std::move(steps)));
    // Polling is asked for while steps remain and is no longer needed once the script has ended,
    // as the last check of this test shows.
    EXPECT_TRUE(platform::ActivePresenter()->NeedsPolling());

    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTop(0, 0, 200, 100));
    wnd.SetWindowText("loading");
    wnd.SetFocus();
    Turns(5);
    EXPECT_EQ(wnd.Count(WM_LBUTTONDOWN), 0u) << "clicked before the caption came";

    POINT at{};
    wnd.onMessage = [&](UINT m, WPARAM, LPARAM l) -> LRESULT {
        // Each press overwrites the point, so what remains is the double click's (50, 60), not the
        // single click's (30, 40). The window lies at the screen's origin, so client and script
        // coordinates agree.
        if (m == WM_LBUTTONDOWN) at = POINT{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
        return -12345;
    };
    // The caption only has to contain the script's words: "the lobby" satisfies "lobby".
    wnd.SetWindowText("the lobby");
    Turns(8);
    // One press from the click and one from the double click, whose second press arrives as
    // WM_LBUTTONDBLCLK instead. All three presses have a release, hence three button-ups below.
    EXPECT_EQ(wnd.Count(WM_LBUTTONDOWN), 2u);
    EXPECT_EQ(at.x, 50);
    EXPECT_EQ(at.y, 60);
    EXPECT_EQ(wnd.Count(WM_KEYDOWN), 1u);
    EXPECT_EQ(wnd.Count(WM_CHAR), 1u) << "Escape types its character, as from the keyboard";
    // The two clicks of a double click come at once, whatever the loop does between steps.
    EXPECT_EQ(wnd.Count(WM_LBUTTONDBLCLK), 1u);
    EXPECT_EQ(wnd.Count(WM_LBUTTONUP), 3u);
    struct stat st{};
    EXPECT_EQ(stat(shot.c_str(), &st), 0) << "no snapshot written";
    EXPECT_FALSE(platform::ActivePresenter()->NeedsPolling()) << "the script is over";
}

// A series of pictures is one step: its pictures come the interval apart, and the next step only after
// the last of them.
TEST_F(InputScriptPlay, ASnapshotSeriesTakesItsPicturesTheIntervalApart)
{
    ScratchFolder dir;
    const std::string series = dir / "blink";
    std::vector<platform::InputStep> steps;
    std::string error;
    ASSERT_TRUE(platform::ParseInputScript("snapshots 3 40 " + series + "\nclick 30 40\n", steps, error)) << error;
    platform::SetActivePresenter(platform::MakeScriptedPresenter(std::move(steps)));
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTop(0, 0, 200, 100));
    std::vector<int64_t> taken;
    struct stat st{};
    // The loop ends with the first press, or after 2000 turns if the script stalls. At most one
    // picture is noted per turn, looked for under the next number, counting from _1.
    for (int turn = 0; turn < 2000 && wnd.Count(WM_LBUTTONDOWN) == 0; ++turn) {
        Turns(1);
        if (taken.size() < 3 && stat((series + "_" + std::to_string(taken.size() + 1) + ".png").c_str(), &st) == 0)
            taken.push_back(platform::NowMs());
        // Time passes on whichever clock the test runs.
        if (platform::IsVirtualClock())
            platform::AdvanceClockRaw(2);
        else
            usleep(2000);
    }
    // Since the press ended the loop, finding three pictures here shows that the click did not
    // overtake the series.
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_GE(taken[1] - taken[0], 40);
    EXPECT_GE(taken[2] - taken[1], 40);
    EXPECT_EQ(wnd.Count(WM_LBUTTONDOWN), 1u) << "the step after the series";
    EXPECT_NE(stat((series + "_4.png").c_str(), &st), 0);
}

// The pointer steps reach the window under the point as a hand would give them; wait-text waits for
// a child's text.
TEST_F(InputScriptPlay, PointerStepsAndWaitingForAText)
{
    std::vector<platform::InputStep> steps;
    std::string error;
    ASSERT_TRUE(platform::ParseInputScript("wait-text ready\ndblclick 20 20\nrclick 30 30\ndrag 10 10 90 50\n"
                                           "wheel 40 40 -120\n",
                                           steps, error));
    platform::SetActivePresenter(platform::MakeScriptedPresenter(std::move(steps)));

    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTop(0, 0, 200, 100));
    RecordingWnd label;
    // The label covers x from 150 to 190, clear of every point in the script, so the presses land
    // on the parent.
    ASSERT_TRUE(label.CreateChild(&wnd, 150, 0, 40, 20, 5));
    wnd.SetFocus();
    Turns(5);
    EXPECT_EQ(wnd.Count(WM_LBUTTONDOWN), 0u) << "went on before the text came";
    label.SetWindowText("all ready now");
    Turns(12);
    EXPECT_EQ(wnd.Count(WM_LBUTTONDBLCLK), 1u);
    EXPECT_EQ(wnd.Count(WM_RBUTTONDOWN), 1u);
    EXPECT_EQ(wnd.Count(WM_RBUTTONUP), 1u);
    // The double click's first press and the drag's.
    EXPECT_EQ(wnd.Count(WM_LBUTTONDOWN), 2u);
    // A lower bound, as the script has no move step of its own: the moves come along with the
    // pointer steps, and a drag that jumped straight to its end would give too few.
    EXPECT_GE(wnd.Count(WM_MOUSEMOVE), 8u);
    EXPECT_EQ(wnd.Count(WM_MOUSEWHEEL), 1u);
}

// The step waits until the pixel comes near the colour, then lets the next step run.
TEST_F(InputScriptPlay, WaitsForAPixelOfTheScreen)
{
    std::vector<platform::InputStep> steps;
    std::string error;
    ASSERT_TRUE(platform::ParseInputScript("wait-pixel 20 20 F0F0F0 20\nclick 30 30\n", steps, error)) << error;
    platform::SetActivePresenter(platform::MakeScriptedPresenter(std::move(steps)));
    RecordingWnd wnd;
    wnd.fill = RGB(40, 40, 40);
    ASSERT_TRUE(wnd.CreateTop(0, 0, 100, 100));
    Turns(5);
    EXPECT_EQ(wnd.Count(WM_LBUTTONDOWN), 0u) << "clicked before the pixel came";
    // Against F0F0F0, which is 240 in each channel, this is off by 14, 10 and 4. Each is within 20
    // though their sum, 28, is not, so the channels are not added up. The first fill was off by
    // 200.
    wnd.fill = RGB(226, 250, 236);
    // A new fill changes nothing on the screen until the window paints again, and the step looks
    // at the screen.
    wnd.Invalidate(FALSE);
    Turns(5);
    EXPECT_EQ(wnd.Count(WM_LBUTTONDOWN), 1u);
}

}  // namespace
