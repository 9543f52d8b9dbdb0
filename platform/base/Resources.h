// The program's resources: dialog templates, the string table and the ids of bitmaps and cursors.
// They are defined in resources/ and looked up here by id.
#pragma once

#include <vector>

#include "platform/base/Types.h"

namespace platform {

struct DialogItemTemplate {
    const char* className;  // "Button", "Static", "Edit", "RICHEDIT", ... or a registered class
    const char* text;
    int id;
    short x, y, cx, cy;  // dialog units
    DWORD style;
    DWORD exStyle = 0;
};

struct DialogTemplate {
    UINT id;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;  // dialog units
    const char* caption;
    const char* fontFace;
    int fontPoints;
    std::vector<DialogItemTemplate> items;
};

// A menu resource: a bar of pop-ups, each with its items (an id of 0 is a separator).
struct MenuItemTemplate {
    const char* text;
    UINT id;
};
struct PopupTemplate {
    const char* text;
    std::vector<MenuItemTemplate> items;
};
struct MenuTemplate {
    UINT id;
    std::vector<PopupTemplate> popups;
};

// Defined by resources/: null when the id has none.
const DialogTemplate* FindDialogTemplate(UINT id);
const MenuTemplate* FindMenuTemplate(UINT id);
const char* LoadResourceString(UINT id);
// The file (relative to the run folder) that stands for a bitmap resource; null when none.
const char* FindBitmapResource(UINT id);
// The same for an icon resource: a picture whose magenta pixels are transparent.
const char* FindIconResource(UINT id);

}  // namespace platform
