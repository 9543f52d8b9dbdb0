// The skin bitmap of the dialogs: a .bmp file loaded as a DIB section, drawn whole, cut into frames or
// drawn with a key colour left out, and able to size a window to itself.
#pragma once

#include "platform/Platform.h"

// A picture of w x h can stand for something designed at `designed`: at least half that size each
// way. A smaller one is taken for a damaged picture (a 1 x 1 one is a dot nobody finds or hits).
inline bool FitsDesign(int w, int h, SIZE designed) { return w > 0 && h > 0 && 2 * w >= designed.cx && 2 * h >= designed.cy; }

class CMyBitmap : public CBitmap {
public:
    CMyBitmap() = default;
    ~CMyBitmap() override;

    // Nonzero on success. A null or empty path changes nothing; any other load first drops the
    // bitmap held, so a failed load leaves none (and a size of 0 x 0).
    int LoadFromFile(const char* path);
    // A bitmap resource of the program (resources/ names its file).
    int LoadFromResource(UINT id);
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    bool IsLoaded() const { return m_hObject != nullptr; }
    // Whether it is loaded and fit to be the face of what was designed at that size (its template).
    bool CanFace(SIZE designed) const { return IsLoaded() && FitsDesign(m_Width, m_Height, designed); }
    // Drops a loaded bitmap that cannot; whether one is left.
    bool KeepIfFaceOf(SIZE designed);

    // Draws the w x h part at (srcX, srcY) to (x, y), leaving out the pixels of keyColour; w or h
    // 0 draws the whole bitmap. 0 when nothing is loaded. Leaves the target's background white and
    // its text colour black.
    int DrawTransparent(HDC hdc, int x, int y, int w, int h, int srcX, int srcY, COLORREF keyColour);
    // Moves wnd to a rectangle of the bitmap's size at (dx, dy), further offset by relativeTo's
    // window corner when given; then centres it on relativeTo (or the framework's default) when asked.
    void FitWindow(CWnd* wnd, int dx, int dy, BOOL centre, CWnd* relativeTo);
    // The whole bitmap at (0, 0).
    void Draw(CDC* dc);

    int m_Width = 0;
    int m_Height = 0;
};
