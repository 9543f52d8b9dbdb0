// The drop-down list combo box: its items and selection, the list that drops on a press and takes a
// row on release, the keys of the closed and the dropped box, and what the parent hears.
#include "tests/platform/controls/ControlTestSupport.h"

#include <filesystem>

#include "platform/windows/ComboBox.h"

using namespace controls_test;

namespace {

constexpr int kCombo = 1086;

class ComboBoxTest : public PlatformTest {
protected:
    TestDialog dlg;
    CComboBox combo;
    HWND h = nullptr;

    void Open(short dropHeight = 80)
    {
        ASSERT_TRUE(dlg.Open({{"ComboBox", "", kCombo, 10, 10, 100, dropHeight,
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL},
                              {"Button", "확인", IDOK, 10, 120, 40, 14, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON}}));
        h = dlg.Item(kCombo);
        ASSERT_TRUE(h);
        ASSERT_TRUE(combo.SubclassDlgItem(kCombo, &dlg));
        platform::RunUntilIdle();
    }
    void Fill(std::initializer_list<const char*> texts)
    {
        for (const char* t : texts) combo.AddString(t);
    }
    POINT RowCentre(int index)
    {
        RECT r{};
        EXPECT_TRUE(platform::GetDroppedItemRect(h, index, &r)) << index;
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void PressField()
    {
        RECT r;
        GetClientRect(h, &r);
        POINT p = ScreenAt(h, r.right / 2, r.bottom / 2);
        platform::input::MouseDown(p.x, p.y);
        platform::input::MouseUp(p.x, p.y);
        platform::RunUntilIdle();
    }
    std::string Shown() const
    {
        CString s;
        combo.GetWindowText(s);
        return std::string(s);
    }
};

TEST_F(ComboBoxTest, ItemsKeepTheirOrderDataAndTheSelection)
{
    Open();
    Fill({"신고대상ID선택", "둘리", "Alice"});
    EXPECT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(combo.SetItemData(2, 77), TRUE);
    EXPECT_EQ(combo.GetItemData(2), 77u);
    EXPECT_EQ(combo.SetCurSel(1), 1);
    EXPECT_EQ(Shown(), "둘리");
    CString text;
    combo.GetLBText(2, text);
    EXPECT_EQ(std::string(text), "Alice");
    EXPECT_EQ(combo.GetLBTextLen(0), static_cast<int>(std::string("신고대상ID선택").size()));
    EXPECT_EQ(combo.FindStringExact(-1, "Alice"), 2);
    EXPECT_EQ(combo.FindStringExact(-1, "alice"), CB_ERR);
    // Inserting before the selection keeps the same item selected; out of range is refused.
    EXPECT_EQ(combo.InsertString(0, "첫째"), 0);
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(combo.InsertString(9, "x"), CB_ERR);
    EXPECT_EQ(combo.SetCurSel(7), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(Shown(), "");
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_EQ(SendMessage(h, CB_GETLBTEXTLEN, 0, 0), CB_ERR);
}

TEST_F(ComboBoxTest, AReleaseOnARowTakesItAndAPressElsewhereLeavesTheListUnchanged)
{
    Open();
    Fill({"신고대상ID선택", "둘리", "도우너", "또치"});
    combo.SetCurSel(0);
    PressField();
    ASSERT_TRUE(combo.GetDroppedState());
    EXPECT_EQ(dlg.Count(kCombo, CBN_DROPDOWN), 1u);
    EXPECT_EQ(GetFocus(), h);
    // The field's own release leaves the list open; a release on a row takes it.
    POINT p = RowCentre(2);
    platform::input::MouseMove(p.x, p.y);
    platform::input::Click(p.x, p.y);
    platform::RunUntilIdle();
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(Shown(), "도우너");
    EXPECT_EQ(dlg.Count(kCombo, CBN_SELCHANGE), 1u);
    EXPECT_EQ(dlg.Count(kCombo, CBN_CLOSEUP), 1u);

    // Dropped again, then a press outside: closed, nothing chosen.
    PressField();
    ASSERT_TRUE(combo.GetDroppedState());
    p = RowCentre(3);
    platform::input::MouseMove(p.x, p.y);
    platform::RunUntilIdle();
    RECT dr;
    GetWindowRect(dlg.m_hWnd, &dr);
    platform::input::Click(dr.right - 5, dr.bottom - 5);
    platform::RunUntilIdle();
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(dlg.Count(kCombo, CBN_SELCHANGE), 1u);
    EXPECT_EQ(dlg.Count(kCombo, CBN_SELENDCANCEL), 1u);
    // The press that closed the list went nowhere else.
    EXPECT_EQ(dlg.oks, 0);
}

TEST_F(ComboBoxTest, KeysMoveTheSelectionClosedAndTheLitRowDropped)
{
    Open();
    Fill({"apple", "banana", "cherry", "date"});
    combo.SetCurSel(0);
    combo.SetFocus();
    platform::RunUntilIdle();
    struct Step {
        UINT vk;
        int sel;
    } closed[] = {{VK_DOWN, 1}, {VK_DOWN, 2}, {VK_UP, 1}, {VK_END, 3}, {VK_DOWN, 3}, {VK_HOME, 0}, {VK_UP, 0}};
    for (const Step& s : closed) {
        Press(s.vk);
        EXPECT_EQ(combo.GetCurSel(), s.sel) << s.vk;
    }
    EXPECT_EQ(dlg.Count(kCombo, CBN_SELCHANGE), 5u);
    Type("c");
    EXPECT_EQ(combo.GetCurSel(), 2);

    // F4 drops the list; the arrows light rows; Escape closes without taking, Enter takes.
    Press(VK_F4);
    ASSERT_TRUE(combo.GetDroppedState());
    Press(VK_DOWN);
    Press(VK_ESCAPE);
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(dlg.cancels, 0) << "Escape belongs to the dropped list";
    Press(VK_F4);
    Press(VK_UP);
    Press(VK_UP);
    Press(VK_RETURN);
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(combo.GetCurSel(), 0);
    EXPECT_EQ(dlg.oks, 0) << "Enter belongs to the dropped list";
    // Closed again, Enter is the dialog's.
    Press(VK_RETURN);
    EXPECT_EQ(dlg.oks, 1);
}

TEST_F(ComboBoxTest, TheListShowsWhatTheTemplateHeightHoldsAndScrollsTheRest)
{
    Open(60);
    for (int i = 0; i < 20; ++i) combo.AddString(("사용자" + std::to_string(i)).c_str());
    combo.SetCurSel(15);
    RECT field;
    GetWindowRect(h, &field);
    EXPECT_LT(field.bottom - field.top, 30) << "the field takes the font's height";
    PressField();
    HWND list = platform::DroppedComboList(h);
    ASSERT_TRUE(list);
    RECT lr;
    GetWindowRect(list, &lr);
    EXPECT_EQ(lr.top, field.bottom);
    EXPECT_LE(lr.bottom - field.top, platform::DialogUnitsToPixels(0, 0, 100, 60).bottom + 2);
    // The selection is shown; rows far from it are not.
    RECT r;
    EXPECT_TRUE(platform::GetDroppedItemRect(h, 15, &r));
    EXPECT_FALSE(platform::GetDroppedItemRect(h, 0, &r));
    // The wheel scrolls the list, not the selection.
    POINT p = RowCentre(15);
    for (int k = 0; k < 30; ++k) platform::input::Wheel(p.x, p.y, WHEEL_DELTA);
    platform::RunUntilIdle();
    EXPECT_TRUE(platform::GetDroppedItemRect(h, 0, &r));
    EXPECT_EQ(combo.GetCurSel(), 15);
    p = RowCentre(2);
    platform::input::MouseMove(p.x, p.y);
    platform::RunUntilIdle();
    std::filesystem::path dir = std::filesystem::path(LUMO_RUN_DIR).parent_path() / "snapshots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(platform::SaveScreenPng((dir / "platform_combo_dropped.png").string()));
    // Destroying the dialog takes the list with it.
    dlg.DestroyWindow();
    EXPECT_FALSE(IsWindow(list));
}

TEST_F(ComboBoxTest, ABoxThatTakesTheMouseClosesTheList)
{
    Open();
    Fill({"a", "b"});
    PressField();
    ASSERT_TRUE(combo.GetDroppedState());
    RecordingWnd other;
    ASSERT_TRUE(other.CreateTop(500, 500, 40, 40));
    other.SetCapture();
    platform::RunUntilIdle();
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    ReleaseCapture();
}

}  // namespace
