// The bridge to the service's avatar module, FigureView.dll in the service's shared folder (the
// Common folder), and the rule that finds that folder. The main window's start-up loads and
// initialises the module once with LoadFigureView; windows hold their avatars in a CAvatarResource
// (AvatarResource.h), which calls the module through the wrappers below. Without the module every
// wrapper does nothing, so the client then simply shows no avatars.
#pragma once

#include "modules/FigureView/FigureView.h"

// Where the last load or initialisation of the module stands.
enum FigureViewCode : int {
    FIGUREVIEW_OK = 0,
    FIGUREVIEW_NO_COMMON_FOLDER = 1,  // the registry has no install folder
    FIGUREVIEW_NOT_LOADED = 2,        // the module could not be loaded
    FIGUREVIEW_NO_INIT = 3,           // the module lacks "InitFigureViewDLL"
    FIGUREVIEW_INIT_REFUSED = 4,      // "InitFigureViewDLL" refused
};

// Finds the Common folder and initialises the module from it: 1 or 0 (with its boxes shown).
int LoadFigureView();
// Loads the module from the path when none is loaded and initialises it with the folder: 1 once
// initialised (now or before), else 0 with its box; a module that refused stays loaded for a retry.
int InitFigureViewModule(const char* folder, const char* path);
// The module let go: unloaded and no longer initialised (done at exit, and by tests).
void FreeFigureView();
int IsFigureViewInitialised();
// The latest FigureViewCode of LoadFigureView or InitFigureViewModule.
int GetFigureViewLastError();

// The service's Common folder into the buffer: the registry's install folder
// (HKEY_LOCAL_MACHINE\SOFTWARE\Kelvane, value DefaultPath) with "\Common" after it, or the forced
// folder when one is set; the buffer zero-filled first. 1, or 0 (the buffer untouched) for a buffer
// of 9 bytes or less, a missing key or value, or a folder that does not fit with its terminator.
int GetCommonFolder(char* buffer, int length);
// The forced Common folder (none goes back to the registry) and the partner site's name (which
// picks the registry value); nothing in the client sets either.
void SetForcedCommonFolder(const char* folder);
void SetFigureViewSiteName(const char* site);

// The module's exports, each looked up by name at every call; without the module, or without the
// export, nothing happens and the result is 0 (or none).
namespace figureview {
int CreateAvatarResource();
void DestroyAvatarResource(int handle);
int SetAvatar(int handle, const void* descriptor);
void SetAvatarSize(int handle, int width, int height);
int SetAvatarOffset(int handle, int x, int y);
void SetAvatarAnimationTime(int handle, int time);
int DrawAvatarToMemory(int x, int y, int handle, int width, int height, void* pixels, int pitch, int index,
                       int format);
int SetForceAvatar(int handle, int a, int b);
int SetSmallAvatar(int handle, int value);
int SetBackgroundVisible(int handle, int value);
int ResetAvatarAnimation(int handle);
int SetAvatarBackBitmap(int handle, int a, int b, int c);
int IsAvatarDownloading(int handle);
int DrawAvatarToDC(int a, int b, int handle, int c, int d);
int DrawAvatarToDC_SmoothZoom(int a, int b, int handle, int c, int d, int e, int f, int g);
const char* GetAvatarStatusString();
}  // namespace figureview
