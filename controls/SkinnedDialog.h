// The recipe every bitmap-skinned dialog follows, in one place: on initialisation the template keeps
// its designed pixel layout, the background bitmap is loaded, the window takes its size (centred on
// its owner screen) and its outline; while open the background is painted in one copy, the screen
// draws its own content over it, and a press on the background drags the borderless window.
#pragma once

#include "controls/HTransRegion.h"
#include "controls/MyBitmap.h"
#include "controls/WindowShape.h"
#include "platform/Platform.h"

// The skins' text face, 굴림 of 12 pixels in the weight given; made only when the font has none yet.
void CreateSkinFont(CFont& font, int weight);

class CSkinnedDialog : public CDialog {
public:
    enum class Shape {
        None,
        FromTopLeft,  // the tolerant shape: the key is the picture's own top-left pixel
        ExactMagenta  // every pixel that is not exactly magenta
    };

    // background: a .bmp under .\image\ as the screen names it; centreOn: the screen that opens the
    // dialog (null: the framework's default).
    CSkinnedDialog(UINT templateId, CWnd* parent, const char* background, Shape shape, CWnd* centreOn = nullptr);

    BOOL OnInitDialog() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;

protected:
    // The screen's own drawing over the background (texts through the text output, icons).
    virtual void DrawSkinContents(CDC& dc) {}
    // A background known only when the dialog opens (before its initialisation loads it).
    void SetBackgroundFile(const char* background) { m_BackgroundFile = background; }

    CMyBitmap m_Background;
    CWindowShape m_Shape;
    CHTransRegion m_ExactShape;

private:
    CString m_BackgroundFile;
    Shape m_ShapeKind;
    CWnd* m_CentreOn;
};
