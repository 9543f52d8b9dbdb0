// The avatar module's published interface: plain C functions, found by name. An avatar resource is
// a small positive number the module hands out; 0 is none.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The pixel format DrawAvatarToMemory writes: 16 bits, 5-5-5 RGB.
#define FIGUREVIEW_FORMAT_555 0x22B

// Reads the avatar parts from the shared folder's FigureView folder: non-zero when every part sheet
// was read, 0 otherwise (the module then draws nothing).
typedef int (*InitFigureViewDLL_t)(const char* commonFolder);
typedef int (*CreateAvatarResource_t)(void);
typedef void (*DestroyAvatarResource_t)(int handle);
// The avatar to draw: a 52-byte avatar block (FigureParts.h gives its layout); none is the default
// figure. 1, or 0 for an unknown handle.
typedef int (*SetAvatar_t)(int handle, const void* descriptor);
// The box the avatar is drawn into; 0 x 0 (the start) is the figure's own size.
typedef void (*SetAvatarSize_t)(int handle, int width, int height);
// The point of the figure shown at the box's top-left corner. 1, or 0 for an unknown handle.
typedef int (*SetAvatarOffset_t)(int handle, int x, int y);
// Where the avatar's animation stands; every draw moves it on by one step.
typedef void (*SetAvatarAnimationTime_t)(int handle, int time);
// Draws the avatar's box at (x, y) into the pixels (a width x height picture, pitch bytes per row),
// clipped to the picture. 1 when drawn, 0 for an unknown handle, no pixels, a descriptor index other
// than 0 or 1, or a format other than FIGUREVIEW_FORMAT_555.
typedef int (*DrawAvatarToMemory_t)(int x, int y, int handle, int width, int height, void* pixels, int pitch,
                                    int descriptorIndex, int format);
typedef int (*ResetAvatarAnimation_t)(int handle);
typedef int (*IsAvatarDownloading_t)(int handle);
typedef const char* (*GetAvatarStatusString_t)(void);

#ifdef __cplusplus
}
#endif
