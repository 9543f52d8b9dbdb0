// Small windows for the platform's tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/windows/WindowManager.h"

class PlatformTest : public ::testing::Test {
protected:
    void TearDown() override { platform::ResetWindowsForTests(); }
};

// A window that records the messages it gets and lets a test act inside a handler.
class RecordingWnd : public CWnd {
public:
    std::vector<UINT> messages;
    std::vector<UINT_PTR> timers;
    std::function<LRESULT(UINT, WPARAM, LPARAM)> onMessage;
    int paints = 0;
    COLORREF fill = RGB(10, 20, 30);

    BOOL CreateTop(int x, int y, int w, int h, DWORD style = WS_POPUP | WS_VISIBLE)
    {
        return CreateEx(0, nullptr, "test", style, x, y, w, h, nullptr, nullptr);
    }
    BOOL CreateChild(CWnd* parent, int x, int y, int w, int h, int id, DWORD style = WS_CHILD | WS_VISIBLE)
    {
        return CreateEx(0, nullptr, "child", style, x, y, w, h, parent->m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<intptr_t>(id)));
    }

    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override
    {
        messages.push_back(msg);
        if (onMessage) {
            LRESULT r = onMessage(msg, w, l);
            if (r != -12345) return r;
        }
        return CWnd::WindowProc(msg, w, l);
    }
    void OnTimer(UINT_PTR id) override { timers.push_back(id); }
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(&r, fill);
        ++paints;
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    size_t Count(UINT msg) const
    {
        size_t n = 0;
        for (UINT m : messages) n += m == msg;
        return n;
    }
};

inline COLORREF ScreenPixel(int x, int y)
{
    const GdiBitmap& s = platform::ComposeScreen();
    return platform::gdi::XrgbToColorref(s.GetXrgb(x, y));
}

// A presenter that records what the window system asks of the desktop, in place of the headless one
// while it lives.
class RecordedDesktop {
public:
    struct Record : platform::Presenter {
        std::vector<std::string> taken;  // compositions the window system completed itself
        int attention = 0;               // requests for the user's attention
        bool Present() override
        {
            platform::win::TakeScreenDirty();
            return false;
        }
        void CompositionTaken(const std::string& cp949) override { taken.push_back(cp949); }
        void RequestAttention() override { ++attention; }
    };
    RecordedDesktop()
    {
        auto record = std::make_unique<Record>();
        m_Record = record.get();
        platform::SetActivePresenter(std::move(record));
    }
    ~RecordedDesktop() { platform::SetActivePresenter(platform::MakeHeadlessPresenter()); }
    RecordedDesktop(const RecordedDesktop&) = delete;
    RecordedDesktop& operator=(const RecordedDesktop&) = delete;
    Record& operator*() const { return *m_Record; }
    Record* operator->() const { return m_Record; }

private:
    Record* m_Record;
};
