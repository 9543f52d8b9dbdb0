// What a window last showed of its page. A window that draws its page on a timer asks for a paint
// only where the page came out different from what it shows, so an idle screen costs no paints and
// a small animation costs a paint of its own size.
#pragma once

#include <cstdint>
#include <vector>

#include "media/Page.h"
#include "platform/Platform.h"

class CShownPage {
public:
    // Where the page's pixels differ from the ones the window shows, as bands of rows with the
    // columns that differ in them: the whole page before the first paint that this object asked for,
    // or after a change of the page's size or depth; nothing when nothing differs.
    // With `within`, only there: the caller knows the page has not changed elsewhere since the last
    // comparison.
    std::vector<RECT> Changed(const xPage& page, const xDrawnRows* within = nullptr) const;
    // The page as drawn now: the parts of the window where it differs from what the window shows are
    // invalidated (true), and nothing when it does not differ.
    bool InvalidateIfChanged(CWnd& wnd, const xPage& page, const xDrawnRows* within = nullptr);
    // Called by the paint once it has copied the page: the parts that this object asked for are now
    // shown as the page has them. Other paints are left to the next comparison.
    void Painted(const xPage& page);

private:
    bool Known(const xPage& page) const;

    std::vector<unsigned char> m_Pixels;
    int m_Width = 0, m_Height = 0, m_Bpp = 0;
    bool m_Known = false;
    std::vector<RECT> m_Asked;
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
