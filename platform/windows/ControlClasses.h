// The framework's control classes: thin objects over the standard controls' messages, which the
// program's own controls derive from and dialogs bind to template controls (DDX_Control).
#pragma once

#include "platform/base/String.h"
#include "platform/windows/ComboBox.h"
#include "platform/windows/CommCtrl.h"
#include "platform/windows/Controls.h"
#include "platform/windows/Edit.h"
#include "platform/windows/RichEdit.h"
#include "platform/windows/Wnd.h"

// Turns typed calls into window messages: a method packs its arguments into WPARAM and LPARAM,
// sends them to the window behind the object with the inherited SendMessage, and casts the result
// back. The control classes add no data members, so the state lives in the Windows control and the
// calls have an effect only once a window exists behind the object. Their Create overloads supply
// the window class name and leave the rest to CWnd, while the using-declarations keep the base
// overloads from being hidden. The image list is the exception: it owns a handle, frees it itself
// and lends it to list views through SetImageList.
class CButton : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::Create("Button", caption, style, rect, parent, id);
    }
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    // Setting the check by message does not raise a click notification, so code that reacts to
    // clicks must be called separately.
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
    UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
    void SetState(BOOL highlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(highlight)); }
    // The button's own style bits sit in the low 16 bits of the window style; the mask drops the
    // general WS_ bits above them.
    UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
    // Returns the bitmap shown before. The button does not take ownership, so the caller still has
    // to delete both the old and the new one when done.
    HBITMAP SetBitmap(HBITMAP bitmap)
    {
        return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, 0 /* IMAGE_BITMAP */, reinterpret_cast<LPARAM>(bitmap)));
    }
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(BM_GETIMAGE, 0, 0)); }
};

class CStatic : public CWnd {
public:
    using CWnd::Create;
    // Labels created with the default id share it, so pass a distinct id when the control must
    // later be looked up by id.
    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF)
    {
        return CWnd::Create("Static", text, style, rect, parent, id);
    }
    // As with the button, the previous bitmap comes back and stays the caller's to delete. The
    // control needs the bitmap style to display it.
    HBITMAP SetBitmap(HBITMAP bitmap)
    {
        return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, 0 /* IMAGE_BITMAP */, reinterpret_cast<LPARAM>(bitmap)));
    }
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, 0, 0)); }
};

// Single-line and multi-line edit box. Positions are zero-based character offsets from the start
// of the text, and a selection runs from start up to but not including end.
class CEdit : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return CWnd::Create("Edit", "", style, rect, parent, id); }
    // A max of 0 asks the control for its own largest limit, not for an empty field. The limit
    // holds for what the user enters; text set by the program may exceed it.
    void LimitText(int max = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(max)); }
    void SetLimitText(UINT max) { SendMessage(EM_SETLIMITTEXT, max); }
    UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
    // Packs start into the low word and end into the high word, so it only serves positions up to
    // 65535; use the two-reference overload for longer texts.
    DWORD GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL)); }
    void GetSel(int& start, int& end) const
    {
        DWORD a = 0, b = 0;
        // The control writes both positions as full 32-bit values through these pointers, which
        // avoids the 16-bit halves of the packed result.
        SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        start = static_cast<int>(a);
        end = static_cast<int>(b);
    }
    void SetSel(int start, int end, BOOL noScroll = FALSE)
    {
        // SetSel(0, -1) selects the whole text, and a start of -1 removes the selection.
        SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
        // EM_SETSEL moves the caret without bringing it into view, so the scroll has to be a
        // second message, sent after the selection is in place.
        if (!noScroll) SendMessage(EM_SCROLLCARET);
    }
    // Accepts the packed form that GetSel() returns: 0x00050002 gives start 2 and end 5, selecting
    // characters 2, 3 and 4. The halves are unsigned, so -1 cannot be passed this way as a special
    // value; use the two-int overload for that.
    void SetSel(DWORD selection, BOOL noScroll = FALSE) { SetSel(LOWORD(selection), HIWORD(selection), noScroll); }
    // Replaces the selection, or inserts at the caret when nothing is selected. Unless canUndo is
    // set, the user cannot undo the change.
    void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE) { SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text)); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
    int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
    // Gives the offset of a line's first character; -1 means the line holding the caret. The
    // result is -1 when the line does not exist.
    int LineIndex(int line = -1) const { return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(line))); }
    int LineLength(int pos = -1) const { return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(pos))); }
    int LineFromChar(int pos = -1) const { return static_cast<int>(SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(pos))); }
    // The message wants the horizontal amount in WPARAM and the vertical one in LPARAM, the
    // reverse of this method's parameter order. Both are relative, and negative values scroll
    // back.
    void LineScroll(int lines, int chars = 0) { SendMessage(EM_LINESCROLL, static_cast<WPARAM>(chars), lines); }
    int GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
    BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
    void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, modified); }
    void SetPasswordChar(char ch) { SendMessage(EM_SETPASSWORDCHAR, static_cast<BYTE>(ch)); }
    char GetPasswordChar() const { return static_cast<char>(SendMessage(EM_GETPASSWORDCHAR)); }
    BOOL CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Paste() { SendMessage(WM_PASTE); }
    void Clear() { SendMessage(WM_CLEAR); }
    CPoint PosFromChar(UINT pos) const
    {
        LRESULT r = SendMessage(EM_POSFROMCHAR, pos);
        // The casts to short restore the sign: a character scrolled out above or to the left has
        // negative coordinates, so a word of 0xFFF0 must become -16 and not 65520.
        return CPoint(static_cast<short>(LOWORD(r)), static_cast<short>(HIWORD(r)));
    }
    // The result is packed by the edit control: the low word is the character index and the high
    // word the line, so callers need LOWORD before using it as a position.
    int CharFromPos(CPoint p) const
    {
        return static_cast<int>(SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(static_cast<DWORD>(p.x), static_cast<DWORD>(p.y))));
    }
};

// Drop-down list with text and one pointer-sized value per item. Items are addressed by zero-based
// index, which shifts when items are inserted or deleted before them.
class CComboBox : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return CWnd::Create("ComboBox", "", style, rect, parent, id); }
    // With the sorting style the item may land anywhere, so use the returned index, not the count,
    // when calling SetItemData afterwards. Negative results mean failure.
    int AddString(LPCSTR text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
    // An index of -1 appends. Unlike AddString, this does not sort, even in a sorting combo box.
    int InsertString(int index, LPCSTR text)
    {
        return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
    }
    int DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    // An index of -1 clears the selection. The parent gets no selection-change notification for a
    // change made here, so dependent controls must be updated by the caller.
    int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
    int GetLBTextLen(int index) const { return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index))); }
    void GetLBText(int index, CString& out) const
    {
        // Cleared first so that a bad index leaves an empty string and not the caller's old text.
        out.Empty();
        const int n = GetLBTextLen(index);
        // The length message answers with a negative error code for an invalid index; going on
        // would size the buffer from it.
        if (n < 0) return;
        // The length excludes the terminator that the control also writes, so a text of 5
        // characters needs 6 bytes.
        char* buf = out.GetBuffer(n + 1);
        SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buf));
        out.ReleaseBuffer(n);
    }
    // An invalid index gives the error value -1 converted to DWORD_PTR, which looks the same as a
    // stored value with all bits set.
    DWORD_PTR GetItemData(int index) const { return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index))); }
    int SetItemData(int index, DWORD_PTR data)
    {
        return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
    }
    // The search begins after the given index and wraps round, so -1 covers the list from its
    // first item. It compares whole strings without regard to case and gives a negative value when
    // nothing matches.
    int FindStringExact(int after, LPCSTR text) const
    {
        return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(text)));
    }
    void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, show); }
    BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
};

// Formatted text control. It shares several messages with the plain edit box but uses the extended
// EM_EX forms for selection, limit and line lookup, which carry 32-bit positions.
class CRichEditCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return CWnd::Create("RICHEDIT", "", style, rect, parent, id); }
    // SetSel(0, -1) selects everything. The CHARRANGE can be a local, since the control reads it
    // while the message is being handled.
    void SetSel(long start, long end)
    {
        CHARRANGE cr{static_cast<LONG>(start), static_cast<LONG>(end)};
        SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
    }
    void SetSel(CHARRANGE& cr) { SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }
    void GetSel(long& start, long& end) const
    {
        CHARRANGE cr{0, 0};
        SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr));
        start = cr.cpMin;
        end = cr.cpMax;
    }
    void GetSel(CHARRANGE& cr) const { SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }
    void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE) { SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text)); }
    // The caller fills dwMask to say which attributes count; fields not named there are left as
    // they are in the text. Only the structure size is set here.
    BOOL SetSelectionCharFormat(CHARFORMAT& cf)
    {
        // The control tells versions of the structure apart by cbSize, so it must be set before
        // the send, whatever the caller left in it.
        cf.cbSize = sizeof(CHARFORMAT);
        return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
    }
    BOOL SetDefaultCharFormat(CHARFORMAT& cf)
    {
        cf.cbSize = sizeof(CHARFORMAT);
        return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf)));
    }
    DWORD GetDefaultCharFormat(CHARFORMAT& cf) const
    {
        cf.cbSize = sizeof(CHARFORMAT);
        return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf)));
    }
    // Where the selection mixes formats, the returned mask names the attributes that are the same
    // throughout; check it before trusting a field of cf.
    DWORD GetSelectionCharFormat(CHARFORMAT& cf) const
    {
        cf.cbSize = sizeof(CHARFORMAT);
        return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
    }
    void HideSelection(BOOL hide, BOOL permanent) { SendMessage(EM_HIDESELECTION, hide, permanent); }
    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Paste() { SendMessage(WM_PASTE); }
    // When useSystem is nonzero the control takes the system window colour and ignores color. The
    // former colour is returned.
    COLORREF SetBackgroundColor(BOOL useSystem, COLORREF color)
    {
        return static_cast<COLORREF>(SendMessage(EM_SETBKGNDCOLOR, useSystem, static_cast<LPARAM>(color)));
    }
    // Replaces the whole mask and returns the old one. A rich edit control starts out sending none
    // of the maskable notifications, such as EN_CHANGE, until this is called; to add one, combine
    // it with GetEventMask().
    DWORD SetEventMask(DWORD mask) { return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, static_cast<LPARAM>(mask))); }
    DWORD GetEventMask() const { return static_cast<DWORD>(SendMessage(EM_GETEVENTMASK)); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
    void LimitText(long max = 0) { SendMessage(EM_EXLIMITTEXT, 0, static_cast<LPARAM>(max)); }
    int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
    int LineIndex(int line = -1) const { return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(line))); }
    int LineLength(int pos = -1) const { return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(pos))); }
    long LineFromChar(long pos) const { return static_cast<long>(SendMessage(EM_EXLINEFROMCHAR, 0, pos)); }
    void LineScroll(int lines, int chars = 0) { SendMessage(EM_LINESCROLL, static_cast<WPARAM>(chars), lines); }
    int GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
    long GetTextLength() const { return static_cast<long>(SendMessage(WM_GETTEXTLENGTH)); }
    // Lets the caller choose how the length is counted and for which code page, 949 unless given.
    // The structure travels in WPARAM here, not in LPARAM as with the other messages.
    long GetTextLengthEx(DWORD flags = GTL_DEFAULT, UINT codepage = 949) const
    {
        GETTEXTLENGTHEX g{flags, codepage};
        return static_cast<long>(SendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&g)));
    }
    CString GetSelText() const
    {
        long a = 0, b = 0;
        GetSel(a, b);
        CString s;
        // An empty selection, such as a bare caret with a equal to b, returns an empty string
        // without asking the control for text.
        if (b <= a) return s;
        // EM_GETSELTEXT takes no buffer size, so the buffer must be large enough beforehand: a
        // selection from 4 to 10 reserves 6 + 2 characters, which covers the terminator.
        char* buf = s.GetBuffer(static_cast<int>(b - a) + 2);
        long n = static_cast<long>(SendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buf)));
        // The string is cut to the count the control reports, not to the width of the selection.
        s.ReleaseBuffer(static_cast<int>(n));
        return s;
    }
    BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
    void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, modified); }
};

// Progress bar. Positions are kept within the range, so set the range before the first position.
class CProgressCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::Create(PROGRESS_CLASS, "", style, rect, parent, id);
    }
    void SetRange(short low, short high)
    {
        // Both limits share one LPARAM, hence the 16-bit parameters. The step through WORD keeps a
        // negative limit from spreading its sign bits; use SetRange32 for larger ranges.
        SendMessage(PBM_SETRANGE, 0, MAKELPARAM(static_cast<DWORD>(static_cast<WORD>(low)), static_cast<DWORD>(static_cast<WORD>(high))));
    }
    void SetRange32(int low, int high) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(low), high); }
    void GetRange(int& low, int& high) const
    {
        PBRANGE r{0, 0};
        // TRUE only selects which limit the message returns, and that result is ignored; both
        // limits arrive through the structure.
        SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
        low = r.iLow;
        high = r.iHigh;
    }
    int SetPos(int pos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos))); }
    int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
    int OffsetPos(int delta) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta))); }
    int SetStep(int step) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step))); }
    // Advances by the amount given to SetStep and starts again from the low end once the range is
    // exceeded, so a caller wanting a bar that stops should use SetPos. Returns the previous
    // position.
    int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
    COLORREF SetBarColor(COLORREF c) { return static_cast<COLORREF>(SendMessage(PBM_SETBARCOLOR, 0, static_cast<LPARAM>(c))); }
    COLORREF SetBkColor(COLORREF c) { return static_cast<COLORREF>(SendMessage(PBM_SETBKCOLOR, 0, static_cast<LPARAM>(c))); }
};

// Pictures of one size for the list views (their small images, their state images).
class CImageList {
public:
    CImageList() = default;
    // The handle is freed with the object, so a CImageList must outlive its use by a list view it
    // was handed to.
    ~CImageList() { DeleteImageList(); }
    // A copy would hold the same handle and both destructors would destroy it, so copying is ruled
    // out.
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    BOOL Create(int cx, int cy, UINT flags, int initial, int grow)
    {
        // Frees the former list first, so the object can be created again without a leak. If
        // creation then fails, the old pictures are gone and the handle is null.
        DeleteImageList();
        m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
        return m_hImageList != nullptr;
    }
    // From a bitmap resource cut into pictures `cx` wide, `mask` left out.
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask)
    {
        DeleteImageList();
        m_hImageList = ImageList_LoadImage(nullptr, MAKEINTRESOURCE(bitmapId), cx, grow, mask, IMAGE_BITMAP, 0);
        return m_hImageList != nullptr;
    }
    // Pixels of the mask colour become transparent. The pictures are copied into the list, so the
    // bitmap stays the caller's. Returns the index of the first new picture, or -1 on failure or a
    // null bitmap.
    int Add(CBitmap* bitmap, COLORREF mask)
    {
        return bitmap ? ImageList_AddMasked(m_hImageList, static_cast<HBITMAP>(*bitmap), mask) : -1;
    }
    int Add(CBitmap* bitmap, CBitmap* mask)
    {
        // A null mask is allowed and passed on as no mask; only the picture bitmap is required.
        return bitmap ? ImageList_Add(m_hImageList, static_cast<HBITMAP>(*bitmap), mask ? static_cast<HBITMAP>(*mask) : nullptr) : -1;
    }
    BOOL Draw(CDC* dc, int image, POINT p, UINT style)
    {
        return dc ? ImageList_Draw(m_hImageList, image, dc->m_hDC, p.x, p.y, style) : FALSE;
    }
    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    // Can be called repeatedly: the handle is nulled after destruction, so a second call, or the
    // destructor, finds nothing to do and returns FALSE.
    BOOL DeleteImageList()
    {
        if (!m_hImageList) return FALSE;
        ImageList_Destroy(m_hImageList);
        m_hImageList = nullptr;
        return TRUE;
    }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    operator HIMAGELIST() const { return m_hImageList; }

    HIMAGELIST m_hImageList = nullptr;
};

// Column header strip. The caller's HDITEM must have its mask set before the item calls, since the
// mask decides which fields are read or filled.
class CHeaderCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return CWnd::Create(WC_HEADER, "", style, rect, parent, id); }
    int GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
    BOOL GetItem(int i, HDITEM* item) const { return static_cast<BOOL>(SendMessage(HDM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item))); }
    BOOL SetItem(int i, HDITEM* item) { return static_cast<BOOL>(SendMessage(HDM_SETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item))); }
    int InsertItem(int i, HDITEM* item) { return static_cast<int>(SendMessage(HDM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item))); }
    BOOL DeleteItem(int i) { return static_cast<BOOL>(SendMessage(HDM_DELETEITEM, static_cast<WPARAM>(i))); }
    BOOL GetItemRect(int i, RECT* r) const { return static_cast<BOOL>(SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(r))); }
    // The caller supplies the two pointers inside the structure: the rectangle available to the
    // header and the WINDOWPOS that receives its place within it.
    BOOL Layout(HDLAYOUT* layout) { return static_cast<BOOL>(SendMessage(HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(layout))); }
};

// List view with rows, columns and per-row data. Rows and columns are zero-based; subitem 0 is the
// row's own label and higher numbers are the further columns. Row indices change with insertion,
// deletion and sorting, so lasting identity belongs in the item data.
class CListCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) { return CWnd::Create(WC_LISTVIEW, "", style, rect, parent, id); }

    COLORREF GetBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETBKCOLOR)); }
    BOOL SetBkColor(COLORREF c) { return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(c))); }
    COLORREF GetTextColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTCOLOR)); }
    BOOL SetTextColor(COLORREF c) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(c))); }
    COLORREF GetTextBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTBKCOLOR)); }
    BOOL SetTextBkColor(COLORREF c) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(c))); }
    // The list before; the lists stay the caller's.
    HIMAGELIST SetImageList(CImageList* list, int kind)
    {
        return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(kind),
                                                        reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr)));
    }
    HIMAGELIST GetImageList(int kind) const { return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(kind))); }
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    // The zero WPARAM means no mask, so the whole set of extended styles is replaced. To add a
    // style, pass GetExtendedStyle() combined with it.
    DWORD SetExtendedStyle(DWORD style) { return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style))); }
    // The header child, as a framework object.
    CWnd* GetHeaderCtrl() const { return FromHandle(reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER))); }

    int InsertColumn(int col, const LVCOLUMN* column)
    {
        return static_cast<int>(SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(column)));
    }
    int InsertColumn(int col, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1)
    {
        LVCOLUMN c{};
        c.mask = LVCF_TEXT | LVCF_FMT;
        c.fmt = format;
        c.pszText = const_cast<LPSTR>(heading);
        // The mask names only the fields that were given. With the default -1 the width is left
        // out, while 0 is a real width and is sent; InsertColumn(0, "Name", LVCFMT_LEFT, 120)
        // sends text, format and width but no subitem.
        if (width >= 0) {
            c.mask |= LVCF_WIDTH;
            c.cx = width;
        }
        if (subItem >= 0) {
            c.mask |= LVCF_SUBITEM;
            c.iSubItem = subItem;
        }
        return InsertColumn(col, &c);
    }
    BOOL DeleteColumn(int col) { return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(col))); }
    BOOL GetColumn(int col, LVCOLUMN* column) const
    {
        return static_cast<BOOL>(SendMessage(LVM_GETCOLUMN, static_cast<WPARAM>(col), reinterpret_cast<LPARAM>(column)));
    }
    int GetColumnWidth(int col) const { return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(col))); }
    BOOL SetColumnWidth(int col, int cx)
    {
        // Only the low word carries the width, so the special value -1 for automatic sizing
        // travels as 0xFFFF.
        return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(col), MAKELPARAM(static_cast<DWORD>(cx), 0)));
    }

    int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
    // Every insertion comes here, so a list of the program's own can keep something beside its rows.
    virtual int InsertItem(const LVITEM* item) { return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(item))); }
    // Builds the item and calls the virtual overload, so a derived override also sees this form. A
    // derived class that declares its own InsertItem hides these overloads unless it adds a
    // using-declaration. In a sorted list the row may not land at i, so use the returned index.
    int InsertItem(int i, LPCSTR text)
    {
        LVITEM it{};
        it.mask = LVIF_TEXT;
        it.iItem = i;
        it.pszText = const_cast<LPSTR>(text);
        return InsertItem(&it);
    }
    int InsertItem(int i, LPCSTR text, int image)
    {
        LVITEM it{};
        it.mask = LVIF_TEXT | LVIF_IMAGE;
        it.iItem = i;
        it.pszText = const_cast<LPSTR>(text);
        it.iImage = image;
        return InsertItem(&it);
    }
    BOOL GetItem(LVITEM* item) const { return static_cast<BOOL>(SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(item))); }
    BOOL SetItem(const LVITEM* item) { return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(item))); }
    BOOL SetItemText(int i, int sub, LPCSTR text)
    {
        LVITEM it{};
        // For this message the row goes in WPARAM and only the subitem and text are read from the
        // structure, so iItem and mask can stay zero.
        it.iSubItem = sub;
        it.pszText = const_cast<LPSTR>(text);
        return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it)));
    }
    int GetItemText(int i, int sub, LPSTR out, int size) const
    {
        LVITEM it{};
        it.iSubItem = sub;
        it.pszText = out;
        // The size includes the terminator; longer text is cut to fit.
        it.cchTextMax = size;
        return static_cast<int>(SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it)));
    }
    CString GetItemText(int i, int sub) const
    {
        char buf[1024];
        // If the control writes nothing, for instance for a missing row, the result is an empty
        // string and not leftover stack bytes. Text beyond 1023 characters is cut.
        buf[0] = '\0';
        GetItemText(i, sub, buf, sizeof buf);
        return CString(buf);
    }
    BOOL SetItemData(int i, DWORD_PTR data)
    {
        LVITEM it{};
        // Naming only the parameter field leaves the row's text, picture and state untouched.
        it.mask = LVIF_PARAM;
        it.iItem = i;
        it.lParam = static_cast<LPARAM>(data);
        return SetItem(&it);
    }
    DWORD_PTR GetItemData(int i) const
    {
        LVITEM it{};
        it.mask = LVIF_PARAM;
        it.iItem = i;
        // Zero stands both for a failed lookup and for a stored zero, so callers that need to tell
        // them apart should store nonzero values.
        return GetItem(&it) ? static_cast<DWORD_PTR>(it.lParam) : 0;
    }
    // Only bits in mask change: state 0 with mask LVIS_SELECTED deselects the row, while its focus
    // stays. A row of -1 applies the change to the whole list.
    BOOL SetItemState(int i, UINT state, UINT mask)
    {
        LVITEM it{};
        it.state = state;
        it.stateMask = mask;
        return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it)));
    }
    UINT GetItemState(int i, UINT mask) const { return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(i), static_cast<LPARAM>(mask))); }
    // The search excludes row i itself, so start at -1 and feed each result back in to walk, for
    // example, the selected rows; -1 ends the walk.
    int GetNextItem(int i, int flags) const
    {
        return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(i), MAKELPARAM(static_cast<DWORD>(flags), 0)));
    }
    UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
    BOOL DeleteItem(int i) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(i))); }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
    BOOL GetItemRect(int i, RECT* r, UINT code) const
    {
        if (!r) return FALSE;
        // The rectangle is also input: its left field tells the control which part of the row to
        // measure, and the answer then overwrites it.
        r->left = static_cast<LONG>(code);
        return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(r)));
    }
    BOOL GetSubItemRect(int i, int sub, int code, CRect& r) const
    {
        // Here top carries the subitem number and left the part wanted; both are replaced by the
        // answer, so they must be set again before another call.
        r.top = sub;
        r.left = code;
        return static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(static_cast<RECT*>(&r))));
    }
    int HitTest(LVHITTESTINFO* hit) const { return static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(hit))); }
    int HitTest(CPoint p, UINT* flags = nullptr) const
    {
        // iItem starts at -1, meaning no row. The point is in the list's client coordinates, not
        // screen coordinates.
        LVHITTESTINFO hit{p, 0, -1, 0};
        const int i = HitTest(&hit);
        if (flags) *flags = hit.flags;
        return i;
    }
    // Also fills in the subitem, so it can tell which column was hit; HitTest reports the row
    // only.
    int SubItemHitTest(LVHITTESTINFO* hit) { return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(hit))); }
    int GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
    int GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
    BOOL EnsureVisible(int i, BOOL partialOk) { return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(i), partialOk)); }
    BOOL RedrawItems(int first, int last)
    {
        return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(first), static_cast<LPARAM>(last)));
    }
    CEdit* EditLabel(int i) { return reinterpret_cast<CEdit*>(SendMessage(LVM_EDITLABEL, static_cast<WPARAM>(i))); }
    // The comparison function receives the two rows' item data, not their indices, so give the
    // rows meaningful data with SetItemData before sorting. The data argument is handed to it
    // unchanged as its third parameter.
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data)
    {
        return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(data), reinterpret_cast<LPARAM>(compare)));
    }
};

// Tooltip window that serves several tools. A tool is identified by its window together with an
// id, and DelTool must build the same pair that AddTool registered.
class CToolTipCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(CWnd* parent, DWORD style = 0)
    {
        // Created as a popup with no position or size, because the control places and sizes itself
        // when it shows a tip.
        return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | style, 0, 0, 0, 0,
                        parent ? parent->m_hWnd : nullptr, nullptr);
    }
    BOOL AddTool(CWnd* wnd, LPCSTR text, const RECT* rect = nullptr, UINT_PTR id = 0)
    {
        if (!wnd) return FALSE;
        TOOLINFO ti{};
        ti.cbSize = sizeof ti;
        ti.hwnd = wnd->m_hWnd;
        // Without a rectangle the tool is the whole window and its id is the window handle, which
        // TTF_IDISHWND announces. With one, the tool is an area in client coordinates under the
        // caller's id. TTF_SUBCLASS is set in both cases, so the tooltip watches the mouse
        // messages itself and RelayEvent is not needed for these tools.
        ti.uFlags = rect ? 0U : (TTF_IDISHWND | TTF_SUBCLASS);
        if (rect) {
            ti.rect = *rect;
            ti.uFlags |= TTF_SUBCLASS;
        }
        ti.uId = rect ? id : reinterpret_cast<UINT_PTR>(wnd->m_hWnd);
        ti.lpszText = const_cast<LPSTR>(text);
        return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
    }
    void DelTool(CWnd* wnd, UINT_PTR id = 0)
    {
        if (!wnd) return;
        TOOLINFO ti{};
        ti.cbSize = sizeof ti;
        ti.hwnd = wnd->m_hWnd;
        // An id of 0 selects the whole-window tool, so rectangle tools meant to be removed here
        // need a nonzero id in AddTool.
        ti.uId = id ? id : reinterpret_cast<UINT_PTR>(wnd->m_hWnd);
        SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    }
    int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
    void Activate(BOOL on) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(on)); }
    // Sets the three delays together in fixed proportion: 500 gives 500 ms before the tip appears,
    // 5000 ms on display and 100 ms when moving to another tool.
    void SetDelayTime(UINT ms) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(ms, 0)); }
    void SetDelayTime(DWORD which, int ms) { SendMessage(TTM_SETDELAYTIME, which, MAKELPARAM(static_cast<DWORD>(ms), 0)); }
    int GetDelayTime(DWORD which) const { return static_cast<int>(SendMessage(TTM_GETDELAYTIME, which)); }
    void RelayEvent(MSG* msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
    void Pop() { SendMessage(TTM_POP); }
};

// The framework's start-up call for the rich-edit control: its class is always there.
inline BOOL AfxInitRichEdit()
{
    InitCommonControls();
    return TRUE;
}
