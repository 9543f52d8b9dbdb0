/*
 * Loads a banner's picture and paints it over a white ground, asking for a repaint when the window
 * already exists.
 */
#include "service/BannerWnd.h"

CBannerWnd::~CBannerWnd() { FreeBrowserCtrl(); }

int CBannerWnd::LoadBannerBitmap(UINT id)
{
    const int ok = m_Bitmap.LoadFromResource(id);
    if (m_hWnd) Invalidate(FALSE);
    return ok;
}

int CBannerWnd::LoadBannerFile(const char* path)
{
    const int ok = m_Bitmap.LoadFromFile(path);
    if (m_hWnd) Invalidate(FALSE);
    return ok;
}

void CBannerWnd::OnPaint()
{
    // Made before the picture check, so a paint without a picture still validates the window.
    CPaintDC dc(this);
    if (!m_Bitmap.IsLoaded()) return;
    CRect client;
    GetClientRect(&client);
    // The white shows where the picture is smaller than the strip.
    dc.FillSolidRect(&client, RGB(255, 255, 255));
    m_Bitmap.Draw(&dc);
}

void CBannerWnd::OnDestroy()
{
    FreeBrowserCtrl();
    CStatic::OnDestroy();
}
