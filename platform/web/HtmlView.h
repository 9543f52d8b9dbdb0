// The framework's HTML view: a window that shows web pages (a web view of WebView.h bound to this
// object), with the framework's navigation and its events as virtual handlers.
#pragma once

#include "platform/base/String.h"
#include "platform/windows/Wnd.h"

class CHtmlView : public CWnd {
public:
    CHtmlView() = default;
    ~CHtmlView() override = default;

    // The view as a child window (the class is the web view's; a class name given is ignored).
    BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                LPVOID context = nullptr) override;
    // Loads an address (refused ones load nothing and are still reported to OnBeforeNavigate2).
    void Navigate2(LPCSTR url, DWORD flags = 0, LPCSTR targetFrame = nullptr, LPCSTR headers = nullptr,
                   LPVOID postData = nullptr, DWORD postDataLength = 0);
    CString GetLocationURL() const;
    // Runs a script in the page.
    void ExecScript(LPCSTR script);

    // The page's events.
    virtual void OnBeforeNavigate2(LPCSTR url, DWORD flags, LPCSTR targetFrame, const void* postData,
                                   LPCSTR headers, BOOL* cancel);
    virtual void OnNavigateComplete2(LPCSTR url);
    virtual void OnDocumentComplete(LPCSTR url);
    virtual void OnQuit();
    // The view's own drawing (the page is the engine's; nothing by default).
    virtual void OnDraw(CDC* dc);
};
