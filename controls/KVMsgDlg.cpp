/*
 * Runs a modal message box drawn from bitmaps, holding its own copies of the text and caption.
 * OnInitDialog shapes the window and shows the buttons of the chosen style, OnPaint draws the
 * picture and the two texts, and the answer leaves through OnOK, OnCancel or OnCommand.
 * AnswerUnshown gives a result without any window. OnDestroy frees the copies, so Text and Caption
 * return null once the window is gone.
 */
#include "controls/KVMsgDlg.h"

#include <cstring>

#include "core/ClientApp.h"
#include "media/Sound.h"
#include "service/FontSubstManager.h"

namespace {

constexpr int kWidth = 350;
constexpr int kHeight = 163;
constexpr int kClickSound = 16;
constexpr UINT kTextFormat = DT_WORDBREAK | DT_EXTERNALLEADING | DT_EDITCONTROL;
// What shows where the background is missing.
constexpr COLORREF kBlank = RGB(236, 233, 226);

char* CopyText(const char* s)
{
    // Null stays null, and OnPaint skips such a text. The copy includes the terminator and has to
    // be released with delete[].
    if (!s) return nullptr;
    size_t n = std::strlen(s);
    char* out = new char[n + 1];
    std::memcpy(out, s, n + 1);
    return out;
}

}  // namespace

CKVMsgDlg::CKVMsgDlg(const char* text, const char* caption, int style, CWnd* parent)
    : CDialog(IDD_KVMSGDLG, parent), m_Style(style)
{
    m_Text = CopyText(text);
    if (caption) m_Caption = g_App.AppName() == caption ? CopyText("") : CopyText(caption);
}

CKVMsgDlg::~CKVMsgDlg() { FreeTexts(); }

void CKVMsgDlg::FreeTexts()
{
    delete[] m_Text;
    delete[] m_Caption;
    // This runs from both OnDestroy and the destructor; the nulls make the second run harmless.
    m_Text = nullptr;
    m_Caption = nullptr;
}

void CKVMsgDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDNO, m_No);
    DDX_Control(dx, IDYES, m_Yes);
    DDX_Control(dx, IDOK, m_Ok);
    DDX_Control(dx, IDCANCEL, m_Cancel);
}

BOOL CKVMsgDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_Background.LoadFromFile(".\\Image\\Alert_Back.bmp");
    m_Background.KeepIfFaceOf(SIZE{kWidth, kHeight});
    m_Shape.SetFromBitmap(m_hWnd, static_cast<HBITMAP>(m_Background.m_hObject), RGB(255, 0, 255), RGB(16, 16, 16));
    // The client picture and the button places assume this fixed size; the position arguments are
    // ignored because of SWP_NOMOVE.
    SetWindowPos(nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    // Hiding all four first means each style only names what it shows, and an unknown style is
    // left with none.
    for (CMyButton* b : {&m_Ok, &m_Cancel, &m_Yes, &m_No}) b->ShowWindow(SW_HIDE);
    // The values match MB_OK, MB_OKCANCEL and MB_YESNO.
    switch (m_Style) {
    case 0:
        m_Ok.ShowWindow(SW_SHOW);
        m_Ok.SetStripBitmapAt(130, 109, ".\\Image\\Alert_OK.BMP", 4, nullptr);
        break;
    case 1:
        m_Ok.ShowWindow(SW_SHOW);
        m_Cancel.ShowWindow(SW_SHOW);
        m_Ok.SetStripBitmapAt(85, 107, ".\\Image\\Alert_OK.BMP", 4, nullptr);
        m_Cancel.SetStripBitmapAt(176, 107, ".\\Image\\Alert_Cancel.bmp", 4, nullptr);
        break;
    case 4:
        m_Yes.ShowWindow(SW_SHOW);
        m_No.ShowWindow(SW_SHOW);
        m_Yes.SetStripBitmapAt(85, 107, ".\\Image\\Alert_Yes.bmp", 4, nullptr);
        m_No.SetStripBitmapAt(176, 107, ".\\Image\\Alert_No.bmp", 4, nullptr);
        break;
    default: break;
    }
    // FALSE keeps the dialog manager from setting the default focus itself.
    return FALSE;
}

void CKVMsgDlg::Answer(int result)
{
    g_Sound.Play(kClickSound, 0, 100);
    EndDialog(result);
}

int CKVMsgDlg::AnswerUnshown()
{
    g_Sound.Play(kClickSound, 0, 100);
    // This has to agree with OnOK: style 4 gives IDYES, the others IDOK.
    return m_Style == 4 ? IDYES : IDOK;
}

void CKVMsgDlg::OnOK()
{
    g_Sound.Play(kClickSound, 0, 100);
    // Enter arrives as IDOK even in a Yes/No box, where no OK button shows, so it is turned into
    // Yes.
    if (m_Style == 4)
        Answer(IDYES);
    else
        CDialog::OnOK();
}

void CKVMsgDlg::OnCancel()
{
    g_Sound.Play(kClickSound, 0, 100);
    // Escape arrives as IDCANCEL and likewise counts as No in a Yes/No box.
    if (m_Style == 4)
        Answer(IDNO);
    else
        CDialog::OnCancel();
}

BOOL CKVMsgDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // CDialog ends the box itself only for OK and Cancel, so Yes and No are answered here.
    switch (LOWORD(wParam)) {
    case IDYES: Answer(IDYES); return TRUE;
    case IDNO: Answer(IDNO); return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Reporting the background as erased avoids flicker, and it obliges OnPaint to cover the whole
// client area, with or without a picture.
BOOL CKVMsgDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CKVMsgDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (m_Background.IsLoaded()) {
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        CGdiObject* old = mem.SelectObject(&m_Background);
        dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
        mem.SelectObject(old);
    } else {
        dc.FillSolidRect(&client, kBlank);
    }

    CFont font;
    font.CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, FF_SWISS, "굴림");
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    CRect captionRect(20, 4, 332, 20), textRect(16, 44, 332, 106);
    if (m_Caption) FontSubDrawText(dc, m_Caption, &captionRect, kTextFormat);
    if (m_Text) FontSubDrawText(dc, m_Text, &textRect, kTextFormat);
    // The local font must be deselected before it is destroyed at the end of this method.
    dc.SelectObject(oldFont);
}

void CKVMsgDlg::OnLButtonDown(UINT flags, CPoint point)
{
    // Posing as a press on the title bar lets the user drag the window by its face. The message is
    // posted, so it is handled after this press has been dealt with.
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(static_cast<DWORD>(point.x), static_cast<DWORD>(point.y)));
    CDialog::OnLButtonDown(flags, point);
}

void CKVMsgDlg::OnDestroy()
{
    FreeTexts();
    m_Background.DeleteObject();
    CDialog::OnDestroy();
}
