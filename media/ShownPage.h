// What a window shows of its page. A window that draws its page on a timer asks for a paint only
// where the page came out different from what it shows, so an idle screen costs no paints and a small
// animation costs a paint of its own size.
#pragma once

#include <cstdint>
#include <vector>

#include "media/Page.h"
#include "platform/Platform.h"

class CShownPage {
public:
    // Where the page's pixels differ from the ones the window shows, as bands of rows with the
    // columns that differ in them: the whole page while what the window shows is not known (before a
    // paint of the whole page, after a change of the page's size or depth, once the window showed
    // something else), nothing when nothing differs.
    // With `within`, only there: the caller knows the page has not changed elsewhere since the last
    // comparison.
    std::vector<RECT> Changed(const xPage& page, const xDrawnRows* within = nullptr) const;
    // The page as drawn now: the parts of the window where it differs from what the window shows are
    // invalidated (true), and nothing when it does not differ.
    bool InvalidateIfChanged(CWnd& wnd, const xPage& page, const xDrawnRows* within = nullptr);
    // Called by every paint of the window once it has copied the page to it, whoever asked for the
    // paint: where the paint drew, the window shows the page now. What the window shows stays known
    // only while nothing else may change it (platform::ShownCount: a paint this object was not told
    // of, the window hidden, shown or moved, ...); once it may have, only a paint of the whole page
    // makes it known again.
    void Painted(CWnd& wnd, const xPage& page);

private:
    bool Known(const xPage& page) const;

    std::vector<unsigned char> m_Pixels;
    int m_Width = 0, m_Height = 0, m_Bpp = 0;
    bool m_Known = false;
    uint32_t m_Count = 0;  // the window's shown count at the last paint
};

// Whether the page a tick drew is still what the window's next paint should copy: so it is while
// nothing has happened since (the count of changes has not moved), and the paint then copies it
// rather than drawing again (drawings that advance something, an avatar's blink or a gauge, advance
// once a tick as they did when the paint drew). A paint for anything else draws.
class CFreshPage {
public:
    void Drawn();
    // Whether the next paint may copy the page as it is; a paint takes the answer once.
    bool TakeFresh();

private:
    bool m_Drawn = false;
    uint64_t m_At = 0;
};
