/*
 * Loads a dialog's picture, sizes and shapes the window by it, then paints and drags that window.
 * OnInitDialog has to run first, because it fills m_Background, which OnPaint copies from and the
 * outline is cut from. DrawSkinContents runs last in each paint, so a derived screen draws on top.
 */
#include "controls/SkinnedDialog.h"

#include "controls/DialogCtrlReposition.h"

void CreateSkinFont(CFont& font, int weight)
{
    // Repeated calls are fine: the first weight stays, and a later call with another weight
    // changes nothing.
    if (font.GetSafeHandle()) return;
    font.CreateFont(-12, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "굴림");
}

CSkinnedDialog::CSkinnedDialog(UINT templateId, CWnd* parent, const char* background, Shape shape, CWnd* centreOn)
    : CDialog(templateId, parent), m_BackgroundFile(background), m_ShapeKind(shape), m_CentreOn(centreOn)
{
}

BOOL CSkinnedDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    {
        CDialogCtrlReposition layout;
        layout.Reposition(m_hWnd, 1);
    }
    // A background that cannot be the dialog's face (missing, damaged, far smaller than the template)
    // leaves the dialog its template's size and shape, shown plain.
    CRect designed;
    // Measured before FitWindow resizes the window, because KeepIfFaceOf compares the picture with
    // the template's own size.
    GetClientRect(&designed);
    m_Background.LoadFromFile(m_BackgroundFile);
    m_Background.KeepIfFaceOf(designed.Size());
    m_Background.FitWindow(this, 0, 0, TRUE, m_CentreOn);
    HBITMAP picture = static_cast<HBITMAP>(m_Background.m_hObject);
    switch (m_ShapeKind) {
    case Shape::FromTopLeft: m_Shape.SetFromBitmap(m_hWnd, picture, RGB(255, 0, 255), RGB(16, 16, 16)); break;
    case Shape::ExactMagenta: m_ExactShape.SetWindowRegion(picture, this, RGB(255, 0, 255), &m_Background); break;
    case Shape::None: break;
    }
    return TRUE;
}

// Reports the background as erased, since OnPaint fills the client area itself and erasing first
// would flicker.
BOOL CSkinnedDialog::OnEraseBkgnd(CDC*) { return TRUE; }

void CSkinnedDialog::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    if (m_Background.IsLoaded()) {
        CGdiObject* old = mem.SelectObject(&m_Background);
        dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
        // The old bitmap goes back so that m_Background is free of the DC before the DC is
        // destroyed.
        mem.SelectObject(old);
    } else {
        dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    }
    dc.SetBkMode(TRANSPARENT);
    DrawSkinContents(dc);
}

void CSkinnedDialog::OnLButtonDown(UINT flags, CPoint point)
{
    // The system takes a press on HTCAPTION for one on a title bar and starts moving the window.
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(static_cast<DWORD>(point.x), static_cast<DWORD>(point.y)));
    CDialog::OnLButtonDown(flags, point);
}
