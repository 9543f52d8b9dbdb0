// The web banner strip of a dialog: a static control that paints a banner bitmap over itself. Its
// browser control, which would show the service's page over the picture, comes with the web windows;
// until then the strip shows its bitmap.
#pragma once

#include "controls/MyBitmap.h"
#include "platform/Platform.h"

class CBannerWnd : public CStatic {
public:
    CBannerWnd() = default;
    ~CBannerWnd() override;

    // Loads a bitmap resource, or a .bmp file, as the banner's picture: the load's result.
    int LoadBannerBitmap(UINT id);
    int LoadBannerFile(const char* path);
    // Releases the browser control over the banner; nothing when there is none.
    void FreeBrowserCtrl() {}

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnDestroy() override;

    CMyBitmap m_Bitmap;
};
