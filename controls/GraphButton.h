// Windowless sprite buttons: a few cuts of a sprite drawn on a page by the window that owns them,
// with a hit rectangle, hover and press states, and a WM_COMMAND (id, 0) sent to the owner on a
// click. The owner forwards its mouse messages and draws the buttons when it paints.
#pragma once

#include <map>

#include "platform/Platform.h"

class xPage;
class xSprite;

class CGraphButton {
public:
    CGraphButton() = default;
    virtual ~CGraphButton() = default;
    CGraphButton(const CGraphButton&) = delete;
    CGraphButton& operator=(const CGraphButton&) = delete;

    // framesPerState cuts per button (normal, hover, pressed and, with 4, disabled); the button's size
    // is that of its first cut, none when the sprite has no such cut.
    void Init(CWnd* owner, xPage* page, int x, int y, xSprite* sprite, int spriteIndex, int id, int framesPerState,
              int hoverSound);
    // Another sprite and cut; the size becomes that cut's own.
    void SetSprite(xSprite* sprite, int cutIndex);
    void Enable(int on);
    void Show(int on);

    virtual void OnInit() {}
    // Each returns 1 when the button took the event.
    virtual int OnMouseMove(int x, int y);
    virtual int OnLButtonDown(int x, int y);
    virtual int OnLButtonUp(int x, int y);
    virtual void Draw(CDC* dc, DWORD flags, int level);
    // -1 hidden, 1 hovered, 2 pressed, 0 otherwise.
    virtual int GetState();
    virtual void SetState(int state);

    // The hit area includes the pixel just past the picture on the right and at the bottom.
    bool Contains(int x, int y) const;
    // The cut the button draws now, or -1 when it draws none.
    int PictureNumber() const;

    CWnd* m_Owner = nullptr;
    xPage* m_Page = nullptr;
    xSprite* m_Sprite = nullptr;
    int m_Visible = 0;
    int m_Enabled = 1;
    int m_Index = 0;
    int m_X = 0;
    int m_Y = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_Pressed = 0;
    int m_Hover = 0;
    int m_Id = 0;
    int m_Animated = 0;
    BYTE m_HoverSoundOn = 0;
    BYTE m_HoverSoundPlayed = 0;
    int m_HoverVolume = 0;
    int m_HoverSound = 0;
    int m_FramesPerState = 0;

private:
    void SizeFromCut(int cut);
};

// The buttons of a sprite-skinned window, by id: routes the mouse and draws them all. It owns them.
class CGraphButtonList {
public:
    CGraphButtonList() = default;
    virtual ~CGraphButtonList();
    CGraphButtonList(const CGraphButtonList&) = delete;
    CGraphButtonList& operator=(const CGraphButtonList&) = delete;

    void CreateButton(CGraphButton* button, CWnd* owner, xPage* page, int x, int y, xSprite* sprite, int index, int id,
                      int frames, int hoverSound);
    // Stores the button under its id, deleting one stored there before (not the same one twice).
    void Add(CGraphButton* button);
    CGraphButton* GetButton(int id) const;
    int OnLButtonDown(int x, int y);
    int OnLButtonUp(int x, int y);
    void OnMouseMove(int x, int y);
    void DrawAll(CDC* dc);
    void InvalidateButtons();
    // Deletes every button.
    void Clear();
    size_t Count() const { return m_Buttons.size(); }

private:
    std::map<int, CGraphButton*> m_Buttons;
};
