// An off-screen device context for flicker-free drawing: what is drawn into it reaches the target in
// one copy when it goes out of scope.
#pragma once

#include <memory>

#include "platform/Platform.h"

class CMemDC : public CDC {
public:
    // Drawing uses the target's coordinates; the rectangle is the area that is copied at the end.
    CMemDC(CDC* target, const RECT& rect);
    ~CMemDC() override;
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

private:
    std::unique_ptr<CBitmap> m_Bitmap;
    HGDIOBJ m_OldBitmap = nullptr;
    CDC* m_Target = nullptr;
    CRect m_Rect;
};
