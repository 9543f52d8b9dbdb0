/*
 * Turns mouse coordinates into button states and picks the sprite cut that shows each state. Init
 * binds a button to its owner, page and sprite; the move, down and up handlers then change the
 * hover and pressed flags, which Draw reads through PictureNumber. A click is a press and a
 * release that both fall inside the rectangle, and it reaches the owner as a synchronous
 * WM_COMMAND. The list walks its buttons in ascending id order, and a press or release stops at
 * the first one that takes it.
 */
#include "controls/GraphButton.h"

#include "media/Page.h"
#include "media/Sound.h"
#include "media/Sprite.h"

void CGraphButton::SizeFromCut(int cut)
{
    // A cut the sprite does not have gives no size (and draws nothing), rather than being read.
    if (m_Sprite && m_Sprite->m_Cuts && cut >= 0 && cut < m_Sprite->m_Header.cutCount) {
        m_Width = m_Sprite->m_Cuts[cut].m_Width;
        m_Height = m_Sprite->m_Cuts[cut].m_Height;
    } else {
        m_Width = 0;
        m_Height = 0;
    }
}

void CGraphButton::Init(CWnd* owner, xPage* page, int x, int y, xSprite* sprite, int spriteIndex, int id,
                        int framesPerState, int hoverSound)
{
    m_Owner = owner;
    m_Page = page;
    m_Sprite = sprite;
    m_Id = id;
    m_Index = spriteIndex;
    m_FramesPerState = framesPerState;
    m_HoverSoundOn = static_cast<BYTE>(hoverSound);
    m_Visible = 1;
    m_Enabled = 1;
    m_Pressed = 0;
    m_Hover = 0;
    m_X = x;
    m_Y = y;
    // The index counts buttons, not cuts: index 2 with 4 frames per state takes its size from cut
    // 8.
    SizeFromCut(spriteIndex * framesPerState);
    m_Animated = sprite && sprite->m_AniData.GetAnimation(0) && sprite->m_AniData.m_Count >= 2 ? 1 : 0;
    OnInit();
}

void CGraphButton::SetSprite(xSprite* sprite, int cutIndex)
{
    m_Index = cutIndex;
    m_Sprite = sprite;
    SizeFromCut(cutIndex);
}

void CGraphButton::Enable(int on)
{
    // Clearing both flags means a button disabled in mid-press comes back in its normal state and
    // needs a new press to click.
    if (!on) {
        m_Pressed = 0;
        m_Hover = 0;
    }
    m_Enabled = on;
}

void CGraphButton::Show(int on)
{
    // Visibility and enabling move together, so showing a button also enables one that was
    // disabled before.
    Enable(on);
    m_Visible = on;
}

bool CGraphButton::Contains(int x, int y) const
{
    return x >= m_X && x <= m_X + m_Width && y >= m_Y && y <= m_Y + m_Height;
}

int CGraphButton::OnMouseMove(int x, int y)
{
    if (!m_Visible || !m_Enabled) return 0;
    if (!Contains(x, y)) {
        // Leaving the rectangle rearms the sound, so it plays once per entry and not on every move
        // inside.
        m_HoverSoundPlayed = 0;
        m_Hover = 0;
        return 0;
    }
    m_Hover = 1;
    if (m_HoverSoundOn && !m_HoverSoundPlayed) {
        m_HoverSoundPlayed = 1;
        g_Sound.Play(m_HoverSound, 0, m_HoverVolume);
    }
    return 1;
}

int CGraphButton::OnLButtonDown(int x, int y)
{
    if (!m_Visible || !m_Enabled) return 0;
    // A press outside also clears an old press, so a later release over the button does not count
    // as a click.
    m_Pressed = Contains(x, y) ? 1 : 0;
    return m_Pressed;
}

int CGraphButton::OnLButtonUp(int x, int y)
{
    if (!m_Visible || !m_Enabled) return 0;
    if (m_Pressed && Contains(x, y)) {
        m_Pressed = 0;
        // The owner's handler runs inside this call and may delete this button: nothing of it is
        // touched afterwards.
        HWND owner = m_Owner ? m_Owner->m_hWnd : nullptr;
        const int id = m_Id;
        if (owner) ::SendMessage(owner, WM_COMMAND, static_cast<WPARAM>(id), 0);
        return 1;
    }
    // Releasing outside the rectangle cancels the click.
    m_Pressed = 0;
    return 0;
}

int CGraphButton::PictureNumber() const
{
    // With index 2 and 4 frames the cuts are 8 normal, 9 hovered, 10 pressed and 11 disabled. With
    // 3 frames the button starts at cut 6, and disabled shares cut 8 with pressed.
    int n = m_Index * m_FramesPerState;
    if (!m_Enabled) return n + (m_FramesPerState > 3 ? 3 : 2);
    if (m_Hover && !m_Pressed) return n + 1;
    if (m_Pressed == 1) return n + 2;
    if (m_Pressed != 0) return -1;
    return n;
}

void CGraphButton::Draw(CDC*, DWORD flags, int level)
{
    if (!m_Page || !m_Sprite || !m_Visible) return;
    const int number = PictureNumber();
    if (number < 0) return;
    // The animation is drawn from the page origin, so m_X and m_Y do not move its picture; they
    // still place the hit rectangle.
    if (m_Animated)
        m_Page->DrawAni(0, 0, m_Sprite, number, GetTickCount(), 1, 0, 31, 0);
    else
        m_Page->DrawSpriteCut(m_X, m_Y, m_Sprite, number, flags, level, 0);
}

int CGraphButton::GetState()
{
    // Being disabled has no value of its own here: a visible disabled button reports 0, since
    // Enable cleared its flags.
    if (!m_Visible) return -1;
    if (m_Hover && !m_Pressed) return 1;
    if (m_Pressed) return 2;
    return 0;
}

void CGraphButton::SetState(int state)
{
    // Hover and pressed are set so that they exclude each other; a state outside 0 to 2 changes
    // nothing.
    if (state == 0 || state == 1) {
        m_Hover = state == 1 ? 1 : 0;
        m_Pressed = 0;
    } else if (state == 2) {
        m_Hover = 0;
        m_Pressed = 1;
    }
}

// -------------------------------------------------------------------------------------------------

CGraphButtonList::~CGraphButtonList() { Clear(); }

void CGraphButtonList::Clear()
{
    // The map is emptied before the first delete, so code run by a button's destructor finds an
    // empty list and no dangling pointers.
    std::map<int, CGraphButton*> buttons;
    buttons.swap(m_Buttons);
    for (auto& [id, b] : buttons) delete b;
}

void CGraphButtonList::CreateButton(CGraphButton* button, CWnd* owner, xPage* page, int x, int y, xSprite* sprite,
                                    int index, int id, int frames, int hoverSound)
{
    if (!button) {
        AfxMessageBox("버튼에 널포인트");
        return;
    }
    button->Init(owner, page, x, y, sprite, index, id, frames, hoverSound & 0xFF);
    Add(button);
}

void CGraphButtonList::Add(CGraphButton* button)
{
    if (!button) return;
    // Position (0, 0) means "not placed": the button then takes the offset of the sprite's first
    // animation part, if there is one, so that its hit rectangle lies over the picture.
    if (button->m_Sprite && button->m_X == 0 && button->m_Y == 0) {
        if (xAniPart* part = button->m_Sprite->m_AniData.GetPart(0, 0, 0)) {
            button->m_X = part->dx;
            button->m_Y = part->dy;
        }
    }
    auto it = m_Buttons.find(button->m_Id);
    if (it != m_Buttons.end()) {
        // Without this test the delete below would free the button that is being stored.
        if (it->second == button) return;  // already stored
        delete it->second;
        it->second = button;
        return;
    }
    m_Buttons.emplace(button->m_Id, button);
}

CGraphButton* CGraphButtonList::GetButton(int id) const
{
    auto it = m_Buttons.find(id);
    return it == m_Buttons.end() ? nullptr : it->second;
}

int CGraphButtonList::OnLButtonDown(int x, int y)
{
    for (auto& [id, b] : m_Buttons)
        if (b->OnLButtonDown(x, y)) return 1;
    return 0;
}

int CGraphButtonList::OnLButtonUp(int x, int y)
{
    // A button's click may change the list; the walk ends with it.
    for (auto& [id, b] : m_Buttons)
        if (b->OnLButtonUp(x, y)) return 1;
    return 0;
}

void CGraphButtonList::OnMouseMove(int x, int y)
{
    // Every button sees the move, without an early stop, because the one the mouse has just left
    // must drop its hover.
    for (auto& [id, b] : m_Buttons) b->OnMouseMove(x, y);
}

void CGraphButtonList::DrawAll(CDC* dc)
{
    for (auto& [id, b] : m_Buttons) b->Draw(dc, 0, 0);
}

void CGraphButtonList::InvalidateButtons()
{
    for (auto& [id, b] : m_Buttons) {
        if (!b->m_Owner || !b->m_Owner->m_hWnd) continue;
        CRect r(b->m_X, b->m_Y, b->m_X + b->m_Width, b->m_Y + b->m_Height);
        // FALSE skips the background erase.
        b->m_Owner->InvalidateRect(&r, FALSE);
    }
}
