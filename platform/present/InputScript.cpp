/*
 * Reads a text script of input steps and plays it to the program in place of a user.
 * ParseInputScript turns lines into InputStep records and stops at the first one it cannot read.
 * ScriptedPresenter then works through them from Pump, at most one per call: a step still waiting
 * returns and is looked at again on the next call, a finished one is logged to stderr and m_Next
 * moves on. Input steps go through platform::input, and the others look at windows, the composed
 * screen or the recorded sounds.
 */
#include "platform/present/InputScript.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <sstream>

#include "platform/base/Changes.h"
#include "platform/base/Clock.h"
#include "platform/base/Encoding.h"
#include "platform/base/Messages.h"
#include "platform/crash/Exceptions.h"
#include "platform/gdi/Gdi.h"
#include "platform/present/Input.h"
#include "platform/present/RepaintCheck.h"
#include "platform/present/Screen.h"
#include "platform/sound/SoundSystem.h"
#include "platform/system/TerminalText.h"
#include "platform/windows/WindowManager.h"

namespace platform {
namespace {

bool ParseInt(const std::string& s, int& out)
{
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    // Trailing characters make the text invalid, as in "12x". A number too long for strtol comes
    // back as the largest or smallest long and fails the range check. out keeps its value on
    // failure.
    if (*end != '\0' || v < -100000 || v > 100000) return false;
    out = static_cast<int>(v);
    return true;
}

// Exactly as many integers as there are outputs, separated by blanks.
bool ParseInts(const std::string& text, std::initializer_list<int*> outs)
{
    std::istringstream in(text);
    for (int* out : outs) {
        std::string word;
        // Outputs before the failing word have been written by then, so callers must drop the step
        // when this returns false.
        if (!(in >> word) || !ParseInt(word, *out)) return false;
    }
    std::string extra;
    return !(in >> extra);
}

// A key's name, after the modifiers held around it (CTRL+, SHIFT+).
bool KeyCode(std::string name, int& vk, int& modifiers)
{
    modifiers = 0;
    for (;;) {
        // Prefixes are taken off one at a time, so they may come in either order: SHIFT+CTRL+V and
        // CTRL+SHIFT+V mean the same.
        if (name.rfind("CTRL+", 0) == 0) {
            modifiers |= InputStep::kCtrl;
            name.erase(0, 5);
        } else if (name.rfind("SHIFT+", 0) == 0) {
            modifiers |= InputStep::kShift;
            name.erase(0, 6);
        } else {
            break;
        }
    }
    static const struct {
        const char* name;
        UINT vk;
    } names[] = {{"RETURN", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"SPACE", 0x20}, {"TAB", 0x09},   {"BACK", VK_BACK},
                 {"INSERT", VK_INSERT}, {"DELETE", VK_DELETE}, {"HOME", VK_HOME}, {"END", VK_END}, {"LEFT", VK_LEFT},
                 {"RIGHT", VK_RIGHT},   {"UP", VK_UP},         {"DOWN", VK_DOWN}};
    for (const auto& n : names)
        if (name == n.name) {
            vk = static_cast<int>(n.vk);
            return true;
        }
    // Letters and digits have their ASCII code as virtual key. This comes before the numeric form,
    // so "5" is the key 5 (code 53), while "13" is code 13, Enter.
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) {
        vk = name[0];
        return true;
    }
    return ParseInt(name, vk) && vk > 0 && vk < 256;
}

std::string Trim(const std::string& s)
{
    // The carriage return is in the set because getline leaves it on lines that end in CR LF.
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// In code page 949, as every text of the program; the terminal gets it in its own encoding.
std::string Describe(const InputStep& s)
{
    // Gives the step back in the syntax of the script, for the log.
    switch (s.kind) {
    case InputStep::WaitCaption: return "wait-caption " + s.text;
    case InputStep::WaitText: return "wait-text " + s.text;
    case InputStep::WaitPixel: {
        // Six hex digits and the terminator need 7 bytes.
        char colour[8];
        std::snprintf(colour, sizeof colour, "%02X%02X%02X", GetRValue(s.colour), GetGValue(s.colour), GetBValue(s.colour));
        return "wait-pixel " + std::to_string(s.x) + " " + std::to_string(s.y) + " " + colour;
    }
    case InputStep::Click: return "click " + std::to_string(s.x) + " " + std::to_string(s.y);
    case InputStep::DoubleClick: return "dblclick " + std::to_string(s.x) + " " + std::to_string(s.y);
    case InputStep::RightClick: return "rclick " + std::to_string(s.x) + " " + std::to_string(s.y);
    case InputStep::Move: return "move " + std::to_string(s.x) + " " + std::to_string(s.y);
    case InputStep::Drag:
        return "drag " + std::to_string(s.x) + " " + std::to_string(s.y) + " " + std::to_string(s.x2) + " " +
               std::to_string(s.y2);
    case InputStep::Wheel:
        return "wheel " + std::to_string(s.x) + " " + std::to_string(s.y) + " " + std::to_string(s.x2);
    // The key shows as its code, not its name: CTRL+V is logged as "key CTRL+86". For this kind of
    // step y holds the modifier bits.
    case InputStep::Key:
        return std::string("key ") + (s.y & InputStep::kCtrl ? "CTRL+" : "") + (s.y & InputStep::kShift ? "SHIFT+" : "") +
               std::to_string(s.x);
    case InputStep::Text: return "text " + s.text;
    case InputStep::Sleep: return "sleep " + std::to_string(s.x);
    case InputStep::Snapshot: return "snapshot " + s.text;
    case InputStep::Snapshots: return "snapshots " + std::to_string(s.x) + " " + std::to_string(s.x2) + " " + s.text;
    case InputStep::Sounds: return "sounds " + s.text;
    case InputStep::RepaintCheck: return "repaint-check " + s.text;
    case InputStep::Crash: return "crash " + s.text;
    case InputStep::Compose: return "compose " + s.text;
    case InputStep::Commit: return "commit " + s.text;
    }
    return {};
}

bool CaptionShown(const std::string& part)
{
    for (HWND h : win::TopLevels()) {
        win::Window* w = win::Get(h);
        if (w && (w->style & WS_VISIBLE) && w->text.find(part) != std::string::npos) return true;
    }
    return false;
}

// The text of a window as WM_GETTEXT gives it (rich edits and edits keep theirs in their control).
std::string WindowText(HWND h)
{
    const int n = static_cast<int>(SendMessage(h, WM_GETTEXTLENGTH, 0, 0));
    if (n <= 0) return {};
    // WM_GETTEXT counts the terminator in its buffer size but not in its result, hence the extra
    // byte here and the cut to the returned length below.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    const int got = static_cast<int>(SendMessage(h, WM_GETTEXT, static_cast<WPARAM>(n + 1), reinterpret_cast<LPARAM>(text.data())));
    text.resize(static_cast<size_t>(std::max(0, got)));
    return text;
}

bool TextShownUnder(HWND h, const std::string& part)
{
    win::Window* w = win::Get(h);
    // A hidden window ends the search of its branch, since its children are not on the screen
    // either.
    if (!w || !(w->style & WS_VISIBLE)) return false;
    if (WindowText(h).find(part) != std::string::npos) return true;
    // Works on a copy, because WM_GETTEXT runs window procedures during the walk and the list of
    // children could change under it.
    for (HWND c : std::vector<HWND>(w->children))
        if (TextShownUnder(c, part)) return true;
    return false;
}

bool TextShown(const std::string& part)
{
    for (HWND h : std::vector<HWND>(win::TopLevels()))
        if (TextShownUnder(h, part)) return true;
    return false;
}

// A drag goes through a few points on its way, as a hand moves.
void Drag(const InputStep& s)
{
    input::MouseMove(s.x, s.y);
    input::MouseDown(s.x, s.y);
    constexpr int kSteps = 8;
    // Multiplying before dividing keeps the points spread and makes the last one exact: from 0 to
    // 20 they are 2, 5, 7, 10, 12, 15, 17 and 20.
    for (int i = 1; i <= kSteps; ++i)
        input::MouseMove(s.x + (s.x2 - s.x) * i / kSteps, s.y + (s.y2 - s.y) * i / kSteps);
    input::MouseUp(s.x2, s.y2);
}

bool PixelShown(const InputStep& s)
{
    const GdiBitmap& screen = ComposeScreen();
    if (!screen.Contains(s.x, s.y)) return false;
    const COLORREF c = gdi::XrgbToColorref(screen.GetXrgb(s.x, s.y));
    // The tolerance applies to each channel by itself. With 32, a wanted 0x80 accepts 0x60 to
    // 0xA0.
    const auto near = [&](int a, int b) { return std::abs(a - b) <= s.tolerance; };
    return near(GetRValue(c), GetRValue(s.colour)) && near(GetGValue(c), GetGValue(s.colour)) &&
           near(GetBValue(c), GetBValue(s.colour));
}

bool ParseColour(const std::string& text, COLORREF& out)
{
    // The digits are checked first because strtoul alone would also take a sign or a 0x prefix, as
    // in "0x12AB".
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    const unsigned long v = std::strtoul(text.c_str(), nullptr, 16);
    // The text has red first, while a COLORREF keeps red in the low byte: FF8000 becomes 0x0080FF.
    out = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    return true;
}

size_t CountStartedSounds()
{
    size_t n = 0;
    for (const platform::sound::SoundEvent& e : platform::sound::RecordedEvents())
        n += e.kind == platform::sound::SoundEvent::Kind::Play || e.kind == platform::sound::SoundEvent::Kind::PlaySound;
    return n;
}

// Stands in for a display and drives the script. Its fields carry the progress of the current step
// from one Pump to the next, so a step that waits over several calls must reset them when it
// finishes, or the next such step would start with old deadlines.
class ScriptedPresenter : public Presenter {
public:
    explicit ScriptedPresenter(std::vector<InputStep> steps) : m_Steps(std::move(steps)) {}

    void Pump() override
    {
        // One step per turn of the loop, and only once everything the last one caused is painted.
        if (m_Next >= m_Steps.size() || win::FindWindowToPaint()) return;
        // The vector keeps its size while the script runs, so this reference stays valid, and it
        // sees the text that a sounds step writes below.
        const InputStep& s = m_Steps[m_Next];
        switch (s.kind) {
        case InputStep::WaitCaption:
            // Returning without moving m_Next repeats the test on the next call. These waits have
            // no time limit of their own.
            if (!CaptionShown(s.text)) return;
            break;
        case InputStep::WaitText:
            if (!TextShown(s.text)) return;
            break;
        case InputStep::WaitPixel:
            if (!PixelShown(s)) return;
            break;
        case InputStep::Click: input::Click(s.x, s.y); break;
        case InputStep::DoubleClick:
            // Both clicks are queued in one call, with no turn of the loop between them.
            input::Click(s.x, s.y);
            input::Click(s.x, s.y);
            break;
        case InputStep::RightClick: input::Click(s.x, s.y, 1); break;
        case InputStep::Move: input::MouseMove(s.x, s.y); break;
        case InputStep::Drag: Drag(s); break;
        case InputStep::Wheel:
            input::MouseMove(s.x, s.y);
            input::Wheel(s.x, s.y, s.x2);
            break;
        case InputStep::Key:
            // Any modifier bit leads to Chord, which presses the modifiers around the key. A bare
            // key goes through Key.
            if (s.y)
                input::Chord(static_cast<UINT>(s.x), (s.y & InputStep::kCtrl) != 0, (s.y & InputStep::kShift) != 0);
            else
                input::Key(static_cast<UINT>(s.x));
            break;
        case InputStep::Text: input::Text(s.text); break;
        case InputStep::Compose: input::Compose(s.text); break;
        case InputStep::Commit: input::Commit(s.text); break;
        case InputStep::Sleep:
            // The deadline is set on the first visit and kept on later ones; -1 means that none is
            // set. A sleep of 0 ends on its first visit.
            if (m_SleepUntil < 0) m_SleepUntil = NowMs() + s.x;
            if (NowMs() < m_SleepUntil) return;
            m_SleepUntil = -1;
            break;
        case InputStep::Snapshot:
            // A picture that cannot be written is reported, and the script goes on.
            if (!SaveScreenPng(s.text)) WriteTerminalLine(stderr, ("input: snapshot failed: " + s.text).c_str());
            break;
        case InputStep::Snapshots: {
            // No deadline is set on the first visit, so the first picture is taken at once.
            // "snapshots 3 200 shot" writes shot_1.png, then shot_2.png and shot_3.png at least
            // 200 ms apart, and the step ends after the third without a further wait.
            if (m_SleepUntil >= 0 && NowMs() < m_SleepUntil) return;
            const std::string path = s.text + "_" + std::to_string(++m_SeriesTaken) + ".png";
            if (!SaveScreenPng(path)) WriteTerminalLine(stderr, ("input: snapshot failed: " + path).c_str());
            if (m_SeriesTaken < s.x) {
                m_SleepUntil = NowMs() + s.x2;
                return;
            }
            // Sleep uses the same deadline and would take a leftover value for its own.
            m_SleepUntil = -1;
            m_SeriesTaken = 0;
            break;
        }
        case InputStep::Sounds:
            // Effects and the fall-back player; music and the stops are not a sound being heard.
            m_Steps[m_Next].text = std::to_string(CountStartedSounds());
            // Clearing after the count makes the next sounds step report just what has started
            // since this one. The count went into the step's text, so the log line reads for
            // example "sounds 3".
            platform::sound::ClearRecordedEvents();
            break;
        case InputStep::RepaintCheck: {
            // The lists draw what changed on their next tick (which moves nothing): the screen stands
            // still once nothing else has happened for a few of their ticks, or, where something
            // always happens, a while after the step came.
            const int64_t now = NowMs();
            if (m_StepFrom < 0) m_StepFrom = now;
            // Any change of the count starts the quiet period again.
            if (m_QuietFrom < 0 || m_QuietAt != ChangeCount()) {
                m_QuietFrom = now;
                m_QuietAt = ChangeCount();
            }
            // If changes stop 400 ms after the step began, the check runs at about 550 ms; if they
            // never stop, at about 2000 ms. Posted messages and queued input hold it back even
            // beyond that limit.
            if ((now - m_QuietFrom < kSettleMs && now - m_StepFrom < kSettleAtMostMs) || win::HasPostedMessages() ||
                win::HasInput())
                return;
            // Both times are cleared, so that a later check measures its own waiting.
            m_StepFrom = m_QuietFrom = -1;
            const RepaintCheckResult result = CheckScreenAgainstWholeRepaint(s.text);
            WriteTerminalLine(stderr, ("input: " + DescribeRepaintCheck(result)).c_str());
            // The result has been logged in place of the usual line, so the step moves on by
            // itself and skips the end of the function.
            ++m_Next;
            return;
        }
        case InputStep::Crash:
            // Logged before the crash, as the line after the switch would come too late.
            WriteTerminalLine(stderr, ("input: " + Describe(s)).c_str());
            CrashOnPurpose(s.text.c_str());
        }
        WriteTerminalLine(stderr, ("input: " + Describe(s)).c_str());
        ++m_Next;
    }

    bool Present() override
    {
        // There is no display to update, so the dirty state is taken and its value dropped.
        win::TakeScreenDirty();
        return false;
    }

    // While steps remain the loop must come back to them, even with nothing scheduled.
    bool NeedsPolling() const override { return m_Next < m_Steps.size(); }

private:
    // Three ticks of the lists and of the board; and the longest a check waits for them.
    static constexpr int64_t kSettleMs = 150;
    static constexpr int64_t kSettleAtMostMs = 2000;

    // Not const, because a sounds step stores its count in its own text.
    std::vector<InputStep> m_Steps;
    size_t m_Next = 0;
    // Deadline of a sleep or of the next picture in a series, -1 when none is set.
    int64_t m_SleepUntil = -1;
    int m_SeriesTaken = 0;  // the pictures of a snapshot series written so far
    // When the current repaint check began and when the last change was noticed; -1 outside a
    // check.
    int64_t m_StepFrom = -1, m_QuietFrom = -1;
    uint64_t m_QuietAt = 0;  // the count of changes since m_QuietFrom
};

}  // namespace

bool ParseInputScript(const std::string& utf8, std::vector<InputStep>& steps, std::string& error)
{
    // On failure steps keeps what was read before the bad line, so the caller has to go by the
    // return value.
    steps.clear();
    std::istringstream in(utf8);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank lines and comments count too, so the number in an error matches the line in the
        // script.
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        // Only a space ends the verb. With a tab after "click" the verb would include the tab and
        // match nothing.
        size_t space = line.find(' ');
        std::string verb = line.substr(0, space);
        std::string rest = space == std::string::npos ? std::string() : Trim(line.substr(space + 1));
        InputStep s{InputStep::Sleep, {}, 0, 0};
        bool ok = true;
        // A verb that lacks its text matches no branch and ends in the final else as an error.
        if ((verb == "wait-caption" || verb == "wait-text") && !rest.empty()) {
            s.kind = verb == "wait-caption" ? InputStep::WaitCaption : InputStep::WaitText;
            // Window texts are in code page 949, so the text is converted once here and compared
            // byte by byte later. Snapshot paths stay as written.
            s.text = Utf8ToCp949(rest);
        } else if (verb == "wait-pixel") {
            s.kind = InputStep::WaitPixel;
            std::istringstream args(rest);
            std::string xs, ys, colour, tolerance, extra;
            // Words that are missing stay empty: an empty coordinate fails in ParseInt, an empty
            // tolerance leaves the default of 32.
            args >> xs >> ys >> colour >> tolerance >> extra;
            s.tolerance = 32;
            ok = ParseInt(xs, s.x) && ParseInt(ys, s.y) && ParseColour(colour, s.colour) && extra.empty() &&
                 (tolerance.empty() || (ParseInt(tolerance, s.tolerance) && s.tolerance >= 0 && s.tolerance <= 255));
        } else if (verb == "click" || verb == "dblclick" || verb == "rclick" || verb == "move") {
            s.kind = verb == "click" ? InputStep::Click : verb == "dblclick" ? InputStep::DoubleClick
                   : verb == "rclick" ? InputStep::RightClick : InputStep::Move;
            ok = ParseInts(rest, {&s.x, &s.y});
        } else if (verb == "drag") {
            s.kind = InputStep::Drag;
            ok = ParseInts(rest, {&s.x, &s.y, &s.x2, &s.y2});
        } else if (verb == "wheel") {
            s.kind = InputStep::Wheel;
            ok = ParseInts(rest, {&s.x, &s.y, &s.x2});
        } else if (verb == "key") {
            s.kind = InputStep::Key;
            // For "key CTRL+V" x becomes 86 and y becomes kCtrl.
            ok = KeyCode(rest, s.x, s.y);
        } else if (verb == "text" && !rest.empty()) {
            s.kind = InputStep::Text;
            s.text = Utf8ToCp949(rest);
        } else if (verb == "compose" || (verb == "commit" && !rest.empty())) {
            // compose may come without text, which ends the composition; a commit needs some.
            s.kind = verb == "compose" ? InputStep::Compose : InputStep::Commit;
            s.text = Utf8ToCp949(rest);
        } else if (verb == "sleep") {
            s.kind = InputStep::Sleep;
            ok = ParseInt(rest, s.x) && s.x >= 0;
        } else if (verb == "snapshots") {
            s.kind = InputStep::Snapshots;
            std::istringstream args(rest);
            std::string count, ms;
            args >> count >> ms;
            // The rest of the line is the path stem, so it may contain blanks.
            std::getline(args, s.text);
            s.text = Trim(s.text);
            ok = ParseInt(count, s.x) && s.x >= 1 && s.x <= 100 && ParseInt(ms, s.x2) && s.x2 >= 0 && !s.text.empty();
        } else if (verb == "snapshot" && !rest.empty()) {
            s.kind = InputStep::Snapshot;
            s.text = rest;
        } else if (verb == "sounds" && rest.empty()) {
            s.kind = InputStep::Sounds;
        } else if (verb == "repaint-check") {
            s.kind = InputStep::RepaintCheck;
            s.text = rest;
        } else if (verb == "crash") {
            s.kind = InputStep::Crash;
            s.text = rest;
            // The kind is checked while parsing, so a misspelt one is reported before any step has
            // run.
            ok = rest == "segv" || rest == "fpe" || rest == "ill" || rest == "abort" || rest == "stack" || rest == "cpp";
        } else {
            ok = false;
        }
        if (!ok) {
            error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
        steps.push_back(std::move(s));
    }
    return true;
}

std::unique_ptr<Presenter> MakeScriptedPresenter(std::vector<InputStep> steps)
{
    return std::make_unique<ScriptedPresenter>(std::move(steps));
}

}  // namespace platform
