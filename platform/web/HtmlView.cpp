/*
 * Ties a framework view object to a web view window. Create makes the window and installs
 * callbacks that pass its page events to the virtual handlers; the other calls hand m_hWnd on to
 * the functions of WebView.h, so Create has to succeed before they have a window to work on. The
 * handlers here do nothing, which lets a subclass override just those it needs.
 */
#include "platform/web/HtmlView.h"

#include "platform/web/WebView.h"

BOOL CHtmlView::Create(LPCSTR, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, LPVOID)
{
    platform::web::RegisterWebViewClass();
    if (!CWnd::Create(platform::web::kWebViewClass, windowName, style, rect, parent, id)) return FALSE;
    platform::web::WebViewCallbacks cb;
    // The handle, not the object: an event that comes after the object is gone finds no window.
    HWND self = m_hWnd;
    // The lookup runs anew at each event; a null result, also when the window's object is no
    // CHtmlView, drops the event.
    auto object = [self]() { return dynamic_cast<CHtmlView*>(CWnd::FromHandlePermanent(self)); };
    cb.beforeNavigate = [object](const std::string& url) {
        BOOL cancel = FALSE;
        if (CHtmlView* v = object()) v->OnBeforeNavigate2(url.c_str(), 0, nullptr, nullptr, nullptr, &cancel);
    };
    cb.navigateComplete = [object](const std::string& url) {
        if (CHtmlView* v = object()) v->OnNavigateComplete2(url.c_str());
    };
    cb.documentComplete = [object](const std::string& url) {
        if (CHtmlView* v = object()) v->OnDocumentComplete(url.c_str());
    };
    cb.quit = [object]() {
        if (CHtmlView* v = object()) v->OnQuit();
    };
    platform::web::SetCallbacks(m_hWnd, std::move(cb));
    return TRUE;
}

void CHtmlView::Navigate2(LPCSTR url, DWORD, LPCSTR, LPCSTR, LPVOID, DWORD) { platform::web::Navigate(m_hWnd, url); }

CString CHtmlView::GetLocationURL() const { return CString(platform::web::LocationUrl(m_hWnd).c_str()); }

void CHtmlView::ExecScript(LPCSTR script) { platform::web::RunScript(m_hWnd, script); }

void CHtmlView::OnBeforeNavigate2(LPCSTR, DWORD, LPCSTR, const void*, LPCSTR, BOOL*) {}
void CHtmlView::OnNavigateComplete2(LPCSTR) {}
void CHtmlView::OnDocumentComplete(LPCSTR) {}
void CHtmlView::OnQuit() {}
void CHtmlView::OnDraw(CDC*) {}
