// The real window's presenter on SDL's display-less driver, fed the events SDL gives for the keyboard
// and the desktop's input method: what reaches the focused edit box, and in which order.
#include <SDL.h>
#include <stdlib.h>

#include "tests/platform/controls/ControlTestSupport.h"

using namespace controls_test;

namespace {

constexpr int kEdit = 100, kOther = 101;

// A dialog that records the edit's text when Enter presses its default button.
struct EnterDialog : TestDialog {
    std::string atEnter;
    void OnOK() override
    {
        atEnter = Text(Item(kEdit));
        TestDialog::OnOK();
    }
};

class SdlInput : public PlatformTest {
protected:
    void SetUp() override
    {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string error;
        std::unique_ptr<platform::Presenter> presenter = platform::MakeSdlPresenter(&error);
        ASSERT_TRUE(presenter) << error;
        m_Presenter = presenter.get();
        platform::SetActivePresenter(std::move(presenter));
        ASSERT_TRUE(m_Dialog.Open({{"Edit", "", kEdit, 10, 10, 120, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL},
                                   {"Button", "OK", IDOK, 10, 40, 50, 14, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON},
                                   {"Edit", "", kOther, 10, 60, 120, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL}}));
        m_Edit = m_Dialog.Item(kEdit);
        m_Other = m_Dialog.Item(kOther);
        SetFocus(m_Edit);
        platform::RunUntilIdle();
    }
    void TearDown() override
    {
        PlatformTest::TearDown();
        platform::SetActivePresenter(platform::MakeHeadlessPresenter());
        ::unsetenv("SDL_VIDEODRIVER");
    }

    // The events as SDL gives them in one look at its queue, then everything they cause.
    void Batch(std::initializer_list<SDL_Event> events)
    {
        for (SDL_Event e : events) SDL_PushEvent(&e);
        m_Presenter->Pump();
        platform::RunUntilIdle();
    }
    static SDL_Event Editing(const char8_t* utf8)
    {
        SDL_Event e{};
        e.edit.type = SDL_TEXTEDITING;
        std::strncpy(e.edit.text, reinterpret_cast<const char*>(utf8), sizeof e.edit.text - 1);
        return e;
    }
    static SDL_Event Committed(const char8_t* utf8)
    {
        SDL_Event e{};
        e.text.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, reinterpret_cast<const char*>(utf8), sizeof e.text.text - 1);
        return e;
    }
    static SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE)
    {
        SDL_Event e{};
        e.key.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        return e;
    }

    platform::Presenter* m_Presenter = nullptr;
    EnterDialog m_Dialog;
    HWND m_Edit = nullptr, m_Other = nullptr;
};

// SDL gives the composition as text-editing events and the committed text as text input; an input
// method that hands Enter on before its commit (fcitx does) still has the syllable typed first, so
// one Enter takes the whole line, while a key with nothing composed goes on at once.
TEST_F(SdlInput, AKeyWhileTheInputMethodComposesGoesOnAfterWhatItCommits)
{
    Batch({Key(SDL_KEYDOWN, SDLK_a), Committed(u8"a"), Key(SDL_KEYUP, SDLK_a), Editing(u8"ㅎ")});
    Batch({Editing(u8"한")});
    EXPECT_EQ(Text(m_Edit), "a");
    Batch({Committed(u8"한"), Editing(u8"ㄱ")});
    Batch({Editing(u8"글")});
    EXPECT_EQ(Text(m_Edit), "a한");
    Batch({Key(SDL_KEYDOWN, SDLK_RETURN), Committed(u8"글"), Editing(u8"")});
    Batch({Key(SDL_KEYUP, SDLK_RETURN)});
    EXPECT_EQ(m_Dialog.oks, 1);
    EXPECT_EQ(m_Dialog.atEnter, "a한글");
}

// The focus leaves the box while the input method composes: the syllable is typed there, and the
// commit that the input method then makes of it (IBus, reset as SDL starts its text input anew) is not
// typed again where the focus went, while what it commits after that is. An input method that drops
// what it composed rather than commit it leaves nothing out of its next commit.
TEST_F(SdlInput, ASyllableTheFocusTookIntoItsBoxIsNotTypedAgainByTheInputMethodsCommit)
{
    Batch({Committed(u8"안"), Editing(u8"녕")});
    SetFocus(m_Other);
    platform::RunUntilIdle();
    EXPECT_EQ(Text(m_Edit), "안녕");
    Batch({Editing(u8""), Committed(u8"녕"), Editing(u8"")});
    EXPECT_EQ(Text(m_Other), "");
    Batch({Editing(u8"녕")});
    Batch({Committed(u8"녕"), Editing(u8"")});
    EXPECT_EQ(Text(m_Other), "녕");

    Batch({Editing(u8"하")});
    SetFocus(m_Edit);
    platform::RunUntilIdle();
    EXPECT_EQ(Text(m_Other), "녕하");
    Batch({Editing(u8"")});
    Batch({Key(SDL_KEYDOWN, SDLK_x), Committed(u8"x"), Key(SDL_KEYUP, SDLK_x)});
    EXPECT_EQ(Text(m_Edit), "안녕x");
}

// Control with a letter types its control character, as the system translates it: Ctrl+V pastes
// what SDL's clipboard holds, Ctrl+A and Ctrl+C copy the whole text back to it.
TEST_F(SdlInput, ControlWithALetterReachesTheEditAsItsCharacterAndTheClipboardIsSdls)
{
    m_Presenter->SetClipboardText(reinterpret_cast<const char*>(u8"붙여 넣기"));
    Batch({Key(SDL_KEYDOWN, SDLK_LCTRL, KMOD_LCTRL), Key(SDL_KEYDOWN, SDLK_v, KMOD_LCTRL), Key(SDL_KEYUP, SDLK_v, KMOD_LCTRL),
           Key(SDL_KEYUP, SDLK_LCTRL)});
    EXPECT_EQ(Text(m_Edit), "붙여 넣기");
    Batch({Key(SDL_KEYDOWN, SDLK_x), Committed(u8"x"), Key(SDL_KEYUP, SDLK_x)});
    Batch({Key(SDL_KEYDOWN, SDLK_LCTRL, KMOD_LCTRL), Key(SDL_KEYDOWN, SDLK_a, KMOD_LCTRL), Key(SDL_KEYUP, SDLK_a, KMOD_LCTRL),
           Key(SDL_KEYDOWN, SDLK_c, KMOD_LCTRL), Key(SDL_KEYUP, SDLK_c, KMOD_LCTRL), Key(SDL_KEYUP, SDLK_LCTRL)});
    char* copied = SDL_GetClipboardText();
    EXPECT_STREQ(copied, reinterpret_cast<const char*>(u8"붙여 넣기x"));
    SDL_free(copied);
}

}  // namespace
