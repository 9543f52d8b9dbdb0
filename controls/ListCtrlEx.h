// The owner-drawn report list: rows in colours of its own (per row, or alternating), sorting by a
// clicked column, a skinned header, and a title tip over a cell whose text is clipped. It keeps the
// colours it is given and passes them on to the control.
#pragma once

#include <vector>

#include "controls/HeaderCtrlEx.h"
#include "controls/TitleTip.h"
#include "platform/Platform.h"

class CListCtrlEx : public CListCtrl {
public:
    // The notification the list sends its parent after a key or a click (WM_NOTIFY).
    static constexpr UINT kNotifyInput = 4096;

    CListCtrlEx();
    ~CListCtrlEx() override;

    // Only with a window: the header skin, sorting, the colour mode (0 and 1 the rows' own colours,
    // 0 also setting the background to colour 1 and the text to colour 2; 2 the two as row colours;
    // 3 by picture; 4 alternating) and its two colours. Empties both row-colour lists.
    void Setup(BOOL headerSkin, BOOL sortable, int colourMode, COLORREF colour1, COLORREF colour2, COLORREF* colour);
    void SetFullRowSel(BOOL on);
    BOOL SetRowTextColor(int row, COLORREF c);
    BOOL SetRowBkColor(int row, COLORREF c);
    void SetGridLines(BOOL on);
    void SetFlatScrollBars(BOOL on);
    void SetHighlightColors(COLORREF text, COLORREF back);
    void SetFocusFrame(BOOL on) { m_bFocusRect = on; }

    // The row wrappers keep the colour lists in step with the rows.
    using CListCtrl::InsertItem;
    int InsertItem(const LVITEM* item) override;
    BOOL DeleteItem(int i);
    BOOL DeleteAllItems();

    // Sorts by a column: the first by picture, the others by their texts byte by byte.
    void SortByColumn(int column, bool ascending);

    void PreSubclassWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnPaint() override;
    void OnSetFocus(CWnd* oldWnd) override;
    void OnKillFocus(CWnd* newWnd) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
    void OnDestroy() override;

    BOOL m_bHeaderSkin = FALSE;
    BOOL m_bSortable = FALSE;
    int m_nColorMode = 0;
    COLORREF m_clr1 = 0;
    COLORREF m_clr2 = 0;
    BOOL m_bFocusRect = TRUE;
    CHeaderCtrlEx m_Header;
    BYTE m_bSortAscending = 1;
    std::vector<COLORREF> m_TextColors;
    std::vector<COLORREF> m_BkColors;
    BOOL m_bFullRowSel = FALSE;
    BOOL m_bClientWidthSel = TRUE;
    COLORREF m_clrText;
    COLORREF m_clrTextBk;
    COLORREF m_clrBkgnd;
    COLORREF m_clrRowA;
    COLORREF m_clrRowB;
    COLORREF m_clrHighlightText;
    COLORREF m_clrHighlight;
    CTitleTip m_TitleTip;
    // The title tip's background: the list's colour when it was attached.
    CBrush m_TipBrush;

private:
    // The title tip for the cell under the point (client coordinates).
    void ShowTitleTip(CPoint point);
    void NotifyParent();
    // The rows that change their look with the focus, repainted.
    void RepaintSelection();
    bool ReportWithFullRow() const;
    void RowColours(int row, const LVITEM& item, bool highlight, COLORREF& back, COLORREF& text) const;
};
