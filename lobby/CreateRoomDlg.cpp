/*
 * Gathers the settings of a new room into the dialog's members. OnInitDialog resets most of them,
 * places the picture buttons and fills in a random preset title. OnCommand then tracks the lock
 * and the level, while the title, the password and the super-room box are read by UpdateData
 * through DoDataExchange. A tick in the super-room box is checked against the user's items, term
 * and premium mark. OnOK ends the dialog with IDOK only when the title, and the password of a
 * locked room, pass its checks.
 */
#include "lobby/CreateRoomDlg.h"

#include <cstdlib>
#include <cstring>

#include "core/ClientDlgHost.h"
#include "core/Globals.h"
#include "game/Player.h"
#include "lobby/LobyDlg.h"
#include "media/Sound.h"
#include "service/GameItem.h"

namespace {

constexpr int kClickSound = 16;
constexpr const char* kNoTitle = "제목을 입력하세요";
constexpr const char* kNoPassword = "비밀번호를 입력하세요";
constexpr const char* kLongPassword = "비밀번호가 너무 깁니다";
constexpr int kItemTabFunctional = 1;
constexpr int kItemTabMine = 2;
constexpr int8_t kTermWithoutSuperRoom = 7;
// The level radios show, for levels 0 to 3, these pictures (the free level has the fourth).
const char* const kLevelPictures[] = {".\\Image\\CreateRoom\\lv4.bmp", ".\\Image\\CreateRoom\\lv1.bmp",
                                      ".\\Image\\CreateRoom\\lv2.bmp", ".\\Image\\CreateRoom\\lv3.bmp"};

// A picture-drawn button takes its picture's size.
void FitToPicture(CBitmapStateButton& b)
{
    // The size comes from picture 1 of the button, so this has to run after the picture is loaded;
    // without a window or a loaded picture the button keeps its size.
    const CMyBitmap& picture = b.m_Bitmaps[1];
    if (b.m_hWnd && picture.IsLoaded())
        ::SetWindowPos(b.m_hWnd, nullptr, 0, 0, picture.GetWidth(), picture.GetHeight(),
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

const char* const CCreateRoomDlg::kTitlePresets[kPresets] = {
    "아무나 들어오세요", "멋진 한판 승부!", "빨리빨리828282",  "켈베인루모 사랑♡", "멋진승부 캬캬",
    "스피드 게임합시다.", "대기실에서 놀지말구 한겜해요", "페어 플레이합시다", "아무나 와요", "루모 한판어때?!",
};

CCreateRoomDlg::CCreateRoomDlg(CWnd* parent)
    : CSkinnedDialog(IDD, parent, ".\\image\\croom_back.bmp", Shape::FromTopLeft, g_pLobyDlg)
{
}

void CCreateRoomDlg::DoDataExchange(CDataExchange* dx)
{
    CSkinnedDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_TITLE, m_TitleEdit);
    DDX_Control(dx, IDC_PASSWORD, m_PasswordEdit);
    // The level radios have consecutive ids: level 2 is 1061 + 2 = 1063.
    for (int i = 0; i < 4; ++i) DDX_Control(dx, IDC_LEVEL0 + i, m_LevelRadio[i]);
    DDX_Control(dx, IDC_UNLOCK, m_UnlockRadio);
    DDX_Control(dx, IDC_LOCK, m_LockRadio);
    DDX_Control(dx, IDC_SUPER_ROOM, m_SuperRoomBox);
    DDX_Control(dx, IDCANCEL, m_CancelBtn);
    DDX_Control(dx, IDOK, m_OkBtn);
    DDX_Text(dx, IDC_TITLE, m_Title);
    DDV_MaxChars(dx, m_Title, kTitleMax);
    DDX_Text(dx, IDC_PASSWORD, m_Password);
    DDV_MaxChars(dx, m_Password, kPasswordMax);
    // The box is only read here, never set: whoever changes m_SuperRoom has to call SetCheck too.
    if (dx->m_bSaveAndValidate && m_SuperRoomBox.m_hWnd) m_SuperRoom = m_SuperRoomBox.GetCheck();
}

BOOL CCreateRoomDlg::OnInitDialog()
{
    CSkinnedDialog::OnInitDialog();
    m_OkBtn.SetStripBitmapAt(78, 177, ".\\Image\\CRoom_OK.bmp", 4, nullptr);
    m_CancelBtn.SetStripBitmapAt(179, 177, ".\\Image\\CRoom_Cancel.bmp", 4, nullptr);

    m_Locked = 0;
    m_Password.Empty();
    m_PasswordEdit.MoveWindow(254, 82, 66, 14, FALSE);
    m_MaxPlayers = 2;
    m_Reserved = 0;
    m_Level = 0;

    m_UnlockRadio.Init(86, 82, ".\\Image\\CreateRoom\\unlock.bmp", nullptr, this);
    m_LockRadio.Init(130, 82, ".\\Image\\CreateRoom\\lock.bmp", nullptr, this);
    m_UnlockRadio.AddToGroup(&m_LockRadio);
    for (int i = 0; i < 4; ++i) {
        // The radios stand 55 pixels apart, so level 3 is at x 108 + 165 = 273. Each is linked to
        // the one before it, which chains all four.
        m_LevelRadio[i].Init(108 + 55 * i, 116, kLevelPictures[i], nullptr, this);
        if (i > 0) m_LevelRadio[i - 1].AddToGroup(&m_LevelRadio[i]);
    }
    m_SuperRoomBox.Init(27, 149, ".\\Image\\CreateRoom\\Super.bmp", nullptr, this, 0);
    for (CBitmapStateButton* b : {static_cast<CBitmapStateButton*>(&m_UnlockRadio), static_cast<CBitmapStateButton*>(&m_LockRadio),
                                  static_cast<CBitmapStateButton*>(&m_SuperRoomBox)})
        FitToPicture(*b);
    for (CBmpRadioBtn& r : m_LevelRadio) FitToPicture(r);

    // The remainder is 0 to 9, an index within the ten presets.
    const char* preset = kTitlePresets[std::rand() % kPresets];
    m_TitleEdit.SetWindowText(preset);
    // The whole preset is selected, so the first key typed replaces it.
    m_TitleEdit.SendMessage(EM_SETSEL, 0, static_cast<LPARAM>(std::strlen(preset)));
    m_TitleEdit.SendMessage(EM_SCROLLCARET, 0, 0);
    m_TitleEdit.SetFocus();
    m_TitleEdit.MoveWindow(85, 52, 235, 14, FALSE);

    if (HasActiveItemAt(g_ItemList, ITEM_SUPER_MASTER, nullptr, GetServicePresentTime())) {
        m_SuperRoom = 1;
        m_SuperRoomBox.SetCheck(1);
    }

    (m_Locked ? m_LockRadio : m_UnlockRadio).OnClicked();
    m_LevelRadio[m_Level].OnClicked();
    // FALSE because the focus was set to the title above; TRUE would let the system give it to the
    // default control.
    return FALSE;
}

BOOL CCreateRoomDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (id == IDC_UNLOCK || id == IDC_LOCK) {
        m_Locked = id == IDC_LOCK ? 1 : 0;
        // The password box takes input only while the lock is on.
        m_PasswordEdit.EnableWindow(m_Locked);
        return TRUE;
    }
    if (id >= IDC_LEVEL0 && id < IDC_LEVEL0 + 4) {
        m_Level = id - IDC_LEVEL0;
        return TRUE;
    }
    if (id == IDC_SUPER_ROOM) {
        OnSuperRoomClicked();
        return TRUE;
    }
    return CSkinnedDialog::OnCommand(wParam, lParam);
}

void CCreateRoomDlg::OnSuperRoomClicked()
{
    // The member is only as new as the last exchange, so the click is fetched first. A box just
    // unticked needs no right and ends here.
    UpdateData(TRUE);
    if (!m_SuperRoom) return;
    const std::time_t now = GetServicePresentTime();
    const UserInfo& own = g_Players[0].m_Info;
    int32_t notStarted = 0;
    if (HasActiveItemAt(g_ItemList, ITEM_SUPER_MASTER, &notStarted, now)) return;
    // A term of kind 7 gives no super rooms.
    if (IsTermActiveAt(&own, now) && own.termCount != kTermWithoutSuperRoom) return;
    if (own.premium) return;
    // Both are cleared: UpdateData copies the box into the member, so a tick left in the box would
    // come back at OK.
    m_SuperRoom = 0;
    m_SuperRoomBox.SetCheck(0);
    ClientDlgHost().CloseItemDialog();
    // An item bought and not started yet is among the user's own; else the shop offers one.
    ClientDlgHost().OpenItemDialogModal(notStarted ? kItemTabMine : kItemTabFunctional, 0, ITEM_SUPER_MASTER);
}

void CCreateRoomDlg::OnOK()
{
    g_Sound.Play(kClickSound, 0, 100);
    UpdateData(TRUE);
    if (m_Title.IsEmpty()) {
        AfxMessageBox(kNoTitle);
        return;
    }
    // An unlocked room skips these checks, so m_Password may still hold text typed before the lock
    // was taken off.
    if (m_Locked) {
        if (m_Password.IsEmpty()) {
            AfxMessageBox(kNoPassword);
            return;
        }
        if (m_Password.GetLength() > kPasswordMax) {
            AfxMessageBox(kLongPassword);
            return;
        }
    }
    EndDialog(IDOK);
}

void CCreateRoomDlg::OnCancel()
{
    g_Sound.Play(kClickSound, 0, 100);
    EndDialog(IDCANCEL);
}

void CCreateRoomDlg::OnDestroy()
{
    CSkinnedDialog::OnDestroy();
    m_Background.DeleteObject();
}
