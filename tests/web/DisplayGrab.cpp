/*
 * Copies the pixels of the largest viewable top-level window on the default display, along with
 * its position and size. It walks the root window's direct children, keeps the best candidate,
 * then reads that window's image. The output is written only once an image was obtained, so on
 * false it is unchanged.
 */
#include "tests/web/DisplayGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace webtest {

bool GrabShownWindow(ShownWindow* out)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    ::Window root = DefaultRootWindow(d), parent = 0, *children = nullptr, found = 0;
    unsigned int count = 0;
    XWindowAttributes best{};
    if (XQueryTree(d, root, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a{};
            if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
            // Compares areas, so 800x600 (480000) beats 300x200 (60000); on a tie the earlier
            // child stays.
            if (!found || static_cast<long>(a.width) * a.height > static_cast<long>(best.width) * best.height) {
                found = children[i];
                best = a;
            }
        }
        if (children) XFree(children);
    }
    bool grabbed = false;
    if (found) {
        if (XImage* image = XGetImage(d, found, 0, 0, static_cast<unsigned>(best.width), static_cast<unsigned>(best.height), AllPlanes,
                                      ZPixmap)) {
            out->x = best.x;
            out->y = best.y;
            out->w = best.width;
            out->h = best.height;
            // Rows are stored top to bottom without padding: pixel (x, y) is at y * width + x,
            // with the bits above the low 24 cleared.
            out->pixels.resize(static_cast<size_t>(best.width) * static_cast<size_t>(best.height));
            for (int y = 0; y < best.height; ++y)
                for (int x = 0; x < best.width; ++x)
                    out->pixels[static_cast<size_t>(y) * static_cast<size_t>(best.width) + static_cast<size_t>(x)] =
                        static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
            XDestroyImage(image);
            grabbed = true;
        }
    }
    XCloseDisplay(d);
    return grabbed;
}

}  // namespace webtest
