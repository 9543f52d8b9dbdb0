// The web banner strip of a dialog: a static control that paints a banner bitmap over itself and can
// carry one browser control of the single-sign-on module over the picture, showing a page. The game
// room's banner strip is one (it shows its bitmap: nothing in the client gives it a page).
#pragma once

#include <string>

#include "controls/MyBitmap.h"
#include "platform/Platform.h"

class CPassgateWebCtrl;

class CBannerWnd : public CStatic {
public:
    static constexpr int kBrowserId = 61321;

    CBannerWnd() = default;
    ~CBannerWnd() override;

    // Loads a bitmap resource, or a .bmp file, as the banner's picture: the load's result.
    int LoadBannerBitmap(UINT id);
    int LoadBannerFile(const char* path);
    // Stores the page; creates the browser control when there is none (which loads it): 1 on
    // success. With a control: 0 for an empty address (the page stays), else the page is loaded.
    int SetUrl(const char* url);
    // 0 without a window, 1 when the control exists or was made (and sent to the stored page).
    int CreateBrowserCtrl();
    // Releases the browser control over the banner; nothing when there is none.
    void FreeBrowserCtrl();

    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnDestroy() override;

    CMyBitmap m_Bitmap;
    CPassgateWebCtrl* m_pBrowser = nullptr;
    std::string m_Url;
};
