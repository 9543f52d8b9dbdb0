// What the main window needs of the service modules: the avatar display, the shared folder, the
// bad-word filter, single sign-on, the web banner, the machine's identity, the event notices, the item
// catalogue and shop, the web-profile address and the game room's banner. The main window reaches
// them only through this seam; the program's own host serves unless another is installed, and tests
// install a recording one.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "net/PacketRecords.h"
#include "platform/base/Types.h"

class CWnd;

class IClientDlgHost {
public:
    virtual ~IClientDlgHost() = default;

    // The avatar module, loaded once from the shared folder (it shows its own messages): 1 or 0.
    virtual int LoadFigureView() = 0;
    // The service's shared folder into the buffer, zero-filled and cut to size: 1, or 0 with the
    // buffer untouched.
    virtual int GetCommonFolder(char* buffer, int size) = 0;
    // The bad-word filter started from the shared folder: 0, or a non-zero code when it cannot start.
    virtual int InitWordSieve(const char* folder) = 0;
    // The single-sign-on module started with the main window and the three cookies: non-zero when
    // started. Uninit shuts it down.
    virtual int InitPassgate(HWND mainWnd, const char* authCookie, const char* dataCookie, const char* cpCookie,
                             int flag) = 0;
    virtual void UninitPassgate() = 0;
    // The web-banner module set up with the window, the game code and the site type (0 or a code);
    // Show opens its exit banner (1001 to 1003 for the module's answers, 2002, 2007 when not loaded,
    // 2008, 2009); Free unloads it.
    virtual int InitWebBanner(HWND mainWnd, const char* gameCode, int siteType) = 0;
    virtual int ShowWebBanner(int option) = 0;
    virtual void FreeWebBanner() = 0;
    // The MAC address text of the adapter that holds the local address ("" when unknown).
    virtual std::string GetMacAddress() = 0;
    // The event notice (mode 1: end of the visit) and the web notice, each shown unless the user asked
    // not to see it today and force is 0; the dialog's result, 2 (IDCANCEL) when closed or not shown.
    virtual int ShowEventNotice(CWnd* parent, int mode, int force) = 0;
    virtual int ShowWebNotice(CWnd* parent, int flag, int force) = 0;
    // An item's status at a time of the service: 0 invalid, 1 not started, 2 active (with the seconds
    // left), 3 expired or used up; and its label.
    virtual int GetItemStatus(const ItemRecord& item, std::time_t at, int64_t* secondsLeft) = 0;
    virtual std::string GetItemLabel(const ItemRecord& item) = 0;
    // The item shop opened modeless without a parent on a tab, when it has no window (0 when it had).
    virtual int OpenItemShop(int tab) = 0;
    // The item dialog of the main window: told that the user's items changed, closed, or run modally on
    // a tab with an argument and an item code; the dialog's end code, 2 (IDCANCEL) when closed or when
    // it could not be shown. The first two do nothing while it has no window.
    virtual void OnMyItemsChanged() = 0;
    virtual void CloseItemDialog() = 0;
    virtual int OpenItemDialogModal(int tab, int argument, int itemCode) = 0;
    // Chat text through the bad-word filter: the text with the listed words masked by `mask`, at most
    // size - 1 bytes of it.
    virtual std::string ReplaceBadWords(const std::string& text, int size, char mask) = 0;
    // The web-profile address prefix the profile windows use.
    virtual void SetWebProfileUrl(const char* url) = 0;
    // The game room's banner: its bitmap resource loaded, and its browser control freed.
    virtual void LoadRoomBannerBitmap(UINT bitmapId) = 0;
    virtual void FreeRoomBannerBrowser() = 0;
};

// The installed host, or the program's own when none is.
IClientDlgHost& ClientDlgHost();
void SetClientDlgHost(IClientDlgHost* host);
