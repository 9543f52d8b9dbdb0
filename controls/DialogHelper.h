// The sprite skin of a window: cut 0 of a background sprite gives the window its size, outline and
// picture on a 16-bit page, sprite buttons are drawn on the same page, a 100 ms timer repaints it
// (for animated content), and a hook called first by the window procedure routes the mouse to the
// buttons and drags the window by any other press.
#pragma once

#include <map>

#include "controls/GraphButton.h"
#include "controls/WindowShape.h"
#include "media/Page.h"
#include "media/Sprite.h"
#include "platform/Platform.h"

// The next repaint timer id: 12345 for the first skin of the run, one more for each after it.
extern int g_DialogHelperTimerId;

class CDialogHelper {
public:
    CDialogHelper() = default;
    virtual ~CDialogHelper();
    CDialogHelper(const CDialogHelper&) = delete;
    CDialogHelper& operator=(const CDialogHelper&) = delete;

    // Skins wnd with the background sprite file: size, centre, page, shape and repaint timer. A
    // background that cannot be read is reported and leaves the window as it was.
    void Attach(CWnd* wnd, const char* backgroundSpr);
    // A button of 4 frames per state from sprFile's cut spriteIndex x 4, at (x, y) of the page.
    CGraphButton* AddButton(const char* sprFile, int x, int y, int spriteIndex, int id);
    CGraphButton* GetButton(int id) const { return m_Buttons.GetButton(id); }
    // The sprite of a button file, loaded once per path (an empty one, reported, when it cannot be).
    xSprite* GetSprite(const char* path);
    // Draws the background and the buttons on the page and selects the page into dc.
    void Paint(CDC* dc);
    // 1 when the message was handled and the window stops there.
    int WindowProcHook(UINT msg, WPARAM wParam, LPARAM lParam);
    void Clear();

    xPage& Page() { return m_Page; }
    xSprite& Background() { return m_Background; }
    UINT_PTR TimerId() const { return static_cast<UINT_PTR>(m_TimerId); }
    size_t CachedSprites() const { return m_Sprites.size(); }

private:
    int m_TimerId = 0;
    xPage m_Page;
    int m_BackgroundLoaded = 0;
    CWindowShape m_Shape;
    xSprite m_Background;
    int m_Animated = 0;
    CWnd* m_Owner = nullptr;
    CGraphButtonList m_Buttons;
    std::map<CString, xSprite> m_Sprites;  // nodes stay put, so the buttons keep their pointers
};
