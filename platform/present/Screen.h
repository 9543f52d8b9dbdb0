// The screen: every visible top-level window composed in z-order into one 32-bit picture.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Region.h"

namespace platform {

int ScreenWidth();
int ScreenHeight();
void SetScreenSize(int width, int height);
// Composes the windows into the screen and returns it.
const GdiBitmap& ComposeScreen();
// The same composition into another 32-bit bitmap of the screen's size (a presenter's own memory):
// every pixel of it is written.
void ComposeInto(GdiBitmap& target);
// Only the part of it inside `area` (screen coordinates): the rest of the target is left as it was.
void ComposeInto(GdiBitmap& target, const Region& area);
// The same for a target that holds the screen as last shown: only the pixels that differ are
// written, and the bounds of what changed are added to `changed`.
void ComposeChanges(GdiBitmap& shown, const Region& area, std::vector<RECT>& changed);
// What of the screen the program's windows cover; the rest shows the desktop.
Region WindowsArea();
// Writes a PNG of the composed screen (or of any 32-bit bitmap); false with a message on failure.
bool SaveScreenPng(const std::string& path);
bool SaveBitmapPng(const GdiBitmap& bmp, const std::string& path);

}  // namespace platform
