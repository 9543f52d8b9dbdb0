// The skinned modal message box behind every application message box of OK, OK/Cancel and Yes/No.
#pragma once

#include "controls/MyBitmap.h"
#include "controls/MyButton.h"
#include "controls/WindowShape.h"
#include "platform/Platform.h"

constexpr UINT IDD_KVMSGDLG = 314;

class CKVMsgDlg : public CDialog {
public:
    // style: 0 OK, 1 OK/Cancel, 4 Yes/No (any other shows no button). A caption equal to the
    // application's name shows as none.
    CKVMsgDlg(const char* text, const char* caption, int style, CWnd* parent);
    ~CKVMsgDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnDestroy() override;

    // The answer Enter gives the box (OK, or Yes), with its click, for a box answered without being
    // shown.
    int AnswerUnshown();

    const char* Text() const { return m_Text; }
    const char* Caption() const { return m_Caption; }

    int m_Style = 0;

private:
    // Yes or No: the click, then the end of the box with that answer.
    void Answer(int result);
    void FreeTexts();

    char* m_Text = nullptr;
    char* m_Caption = nullptr;
    CMyBitmap m_Background;
    CWindowShape m_Shape;
    CMyButton m_No;
    CMyButton m_Yes;
    CMyButton m_Ok;
    CMyButton m_Cancel;
};
