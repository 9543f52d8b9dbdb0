// Pop-up menus: menus made item by item or loaded from the program's menu resources, their items'
// states, and TrackPopupMenu, which shows a pop-up at a point and runs its own loop until the user
// picks an item (the owner then gets WM_COMMAND with the item's id) or leaves the menu. Every
// top-level window has a window menu too, which Alt+Space opens at its top-left corner.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/Types.h"
#include "platform/windows/Window.h"

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// A menu resource of the program: a bar whose items are its pop-ups (GetSubMenu); null when the
// program has none of that id.
HMENU LoadMenu(HINSTANCE inst, LPCSTR name);
// Destroys the menu and the pop-ups it holds.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// A text item (MF_STRING, with the states above), a separator, or (MF_POPUP) a pop-up whose handle is
// the id; the pop-up then belongs to this menu.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
int GetMenuItemCount(HMENU menu);
// The id of the item at a position; -1 (as UINT) for a pop-up, a separator's 0.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
// The item's MF_ state bits; -1 (as UINT) when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuString(HMENU menu, UINT item, LPSTR out, int count, UINT flags);
// Sets MF_ENABLED, MF_GRAYED or MF_DISABLED; the item's previous state, or -1 (as UINT) for no item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
// Shows the pop-up with its corner at the screen point (x, y) and runs until an item is chosen or
// the menu is left (a press outside it, Escape). The chosen item's WM_COMMAND is posted to the owner;
// with TPM_RETURNCMD its id is returned instead (0 for none). Nothing nests: a second call while a
// menu is up returns 0.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
// Ends the menu that is up, as a press outside it would.
BOOL EndMenu();
// The window menu of a top-level window, made with its standard items the first time it is asked for;
// its items' commands come to the window as WM_SYSCOMMAND. With `revert` the standard menu is put
// back and null returned. Null for a child window.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

namespace platform {
// Tests: the pop-up shown now (null when none) and the screen rectangle of one of its items.
HWND ShownPopupMenu();
BOOL GetShownMenuItemRect(int position, RECT* out);
}  // namespace platform

// The framework's menu object.
class CMenu {
public:
    HMENU m_hMenu = nullptr;

    CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
    virtual ~CMenu() { DestroyMenu(); }

    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }

    BOOL LoadMenu(UINT id);
    BOOL CreatePopupMenu();
    BOOL DestroyMenu();
    BOOL Attach(HMENU menu);
    HMENU Detach();
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr) { return ::AppendMenu(m_hMenu, flags, id, text); }
    // The pop-up at a position, as an object that lives as long as this one.
    CMenu* GetSubMenu(int position);
    UINT GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
    UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
    UINT GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
    UINT EnableMenuItem(UINT item, UINT enable) { return ::EnableMenuItem(m_hMenu, item, enable); }
    UINT CheckMenuItem(UINT item, UINT check) { return ::CheckMenuItem(m_hMenu, item, check); }
    BOOL TrackPopupMenu(UINT flags, int x, int y, class CWnd* owner, const RECT* rect = nullptr);

private:
    void DropSubMenus();
    std::vector<std::unique_ptr<CMenu>> m_Sub;
};
