#include "service/BannerWnd.h"

#include "service/PassgateLoader.h"
#include "service/PassgateWebCtrl.h"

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

int CBannerWnd::SetUrl(const char* url)
{
    m_Url = url ? url : "";
    if (!m_pBrowser) return CreateBrowserCtrl();
    if (m_Url.empty()) return 0;
    NavigatePassgateCtrl(m_pBrowser, m_Url.c_str());
    return 1;
}

int CBannerWnd::CreateBrowserCtrl()
{
    if (!m_hWnd) return 0;
    if (m_pBrowser) return 1;
    m_pBrowser = new CPassgateWebCtrl;
    CRect client;
    GetClientRect(&client);
    if (!CreatePassgateCtrl(m_pBrowser, WS_CHILD | WS_VISIBLE, &client, m_hWnd, kBrowserId, nullptr)) {
        delete m_pBrowser;
        m_pBrowser = nullptr;
        return 0;
    }
    if (!m_Url.empty()) NavigatePassgateCtrl(m_pBrowser, m_Url.c_str());
    return 1;
}

void CBannerWnd::FreeBrowserCtrl()
{
    delete m_pBrowser;
    m_pBrowser = nullptr;
}

int CBannerWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CStatic::OnCreate(cs) == -1) return -1;
    if (!m_Url.empty()) SetUrl(m_Url.c_str());
    return 0;
}

void CBannerWnd::OnPaint()
{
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
