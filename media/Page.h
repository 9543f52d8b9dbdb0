// The drawing page: an off-screen DIB section (top row first) that the rasteriser draws sprites,
// rectangles and lines into, and that is then copied into a window's device context at an integer
// zoom. Every window that draws sprites owns one, at 16 bits per pixel (5-5-5); 8-bit pages hold
// palette indices with a colour table and a palette, and draw 8-bit sprites. The DIB section (m_Dib)
// is also an ordinary bitmap that can be selected into a memory DC for text and BitBlt.
//
// All drawing goes through the process-wide rasteriser state: whatever page was drawn last is the
// rasteriser's target. User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/Types.h"
#include "platform/gdi/Gdi.h"

class xSprite;
struct xCut;
class xSprite8;
struct xCut8;

// Scale (per cent) and turn about a centre, and a fade, applied to every animation part while it is
// switched on.
struct xPageTransform {
    int32_t centreX;
    int32_t centreY;
    int32_t scaleX;
    int32_t scaleY;
    float rotation;  // degrees
    int32_t level;   // 0..31
};
static_assert(sizeof(xPageTransform) == 24);

// Where and how one part of an animation frame is drawn.
struct xAniPlacement {
    int32_t x, y;
    int32_t cut;
    int32_t width, height;
    float rotation;
    DWORD flags;
    int32_t level;
    WORD colour;
};

// The blit flag word of the cut draws: placement, at most one effect, a flip.
enum : DWORD {
    BLIT_FLIP_LR = 0x0001,
    BLIT_FLIP_UD = 0x0002,  // ignored when BLIT_FLIP_LR is set too
    BLIT_HALF = 0x0004,
    BLIT_ALPHA = 0x0008,
    BLIT_TINT = 0x0010,
    BLIT_GRAY = 0x0020,
    BLIT_SILHOUETTE = 0x0040,
    BLIT_SOFT_ENDS = 0x0080,
    BLIT_SCREEN = 0x0100,
    BLIT_MULTIPLY = 0x0200,
    BLIT_HOTSPOT = 0x0400,
    BLIT_CENTRE = 0x0800,
    BLIT_PERCENT = 0x1000,
    BLIT_MIRROR = 0x2000,
    BLIT_CLIP = 0x4000,
    BLIT_ALPHA_PLANE = 0x8000,
};

// Where drawing has touched a page: the columns [left, right) of each row (none where left >= right),
// or the whole page where something drew whose extent is not known.
struct xDrawnRows {
    std::vector<int32_t> left, right;
    bool all = false;

    // Nothing drawn on a page of `height` rows.
    void Clear(int height);
    // [x1, x2) x [y1, y2); the part outside the rows kept is left out.
    void Add(int x1, int y1, int x2, int y2);
    void Add(const xDrawnRows& other);
    bool Any() const;
    int Rows() const { return static_cast<int>(left.size()); }
};

class xPage {
public:
    xPage();
    ~xPage();
    xPage(const xPage&) = delete;
    xPage& operator=(const xPage&) = delete;

    // Life and buffer: pages of 4, 8, 16 and 24 bits per pixel. A page with palette entries (16 for 4
    // bits, 256 for 8) takes its palette from the file when one is named, else from the data (entries
    // of blue, green, red, reserved), else the 3-3-2 ramp. Only 8- and 16-bit pages are drawn on; a 4-
    // or 24-bit page holds what its owner writes into its pixels and is presented as the others are.
    int Create(int width, int height, int bpp, const BYTE* paletteData = nullptr, const char* paletteFile = nullptr);
    int RecreateDib();
    void Release();
    int Attach(int width, int height, void* bits, int pitchBytes);
    int Detach();

    // Palette (pages with palette entries only).
    int SetPalette(const BYTE* colourData);
    int LoadPaletteFile(const char* path);
    int SetLogPalette(const LOGPALETTE* palette);
    int SetPaletteHandle(HPALETTE palette);

    // Clip, mirror, position, transform.
    void SetClip(int x1, int y1, int x2, int y2);
    void EnableClip(int on) { m_ClipOn = on; }
    void SetMirrorAxis(int x) { m_MirrorX = x; }
    void SetScreenPos(int x, int y, int zoom);
    void WindowToPage(int x, int y, int* outX, int* outY) const;
    void SetTransform(const xPageTransform* transform);
    void SetSceneRange(int first, int last);
    // While `rows` is set, every draw on the page adds what it may have changed to it (a little more
    // than it did, never less); null stops it.
    void TrackDrawn(xDrawnRows* rows) { m_Drawn = rows; }

    // Presentation.
    int Present(HDC hdc);
    int PresentAt(HDC hdc, int x, int y, int zoom);
    int PresentToWindow(HWND hwnd);
    int PresentToWindowAt(HWND hwnd, int x, int y, int zoom);
    // Window and page rectangles as two inclusive corners; null: the whole client area, the whole page.
    int PresentRect(HWND hwnd, const RECT* windowRect, const RECT* pageRect);

    // Primitives: clipped to the page, never to the page clip rectangle. Colours are 5-5-5 pixels.
    void DrawHLine(int x, int y, int length, WORD colour, int mode);
    void DrawVLine(int x, int y, int length, WORD colour, int mode);
    void DrawLine(int x1, int y1, int x2, int y2, WORD colour);
    void DrawLineInverted(int x1, int y1, int x2, int y2);
    void DrawLineBlended(int x1, int y1, int x2, int y2, WORD colour, int level);
    void DrawFrame(int x1, int y1, int x2, int y2, WORD colour, int mode);
    void FillRect(int x1, int y1, int x2, int y2, WORD colour);
    void BlendRect(int x1, int y1, int x2, int y2, WORD colour, int level);
    void DrawCornerMarks(int x1, int y1, int x2, int y2, WORD colour, int inverted);
    // The outline and both diagonals of the rectangle turned about its first corner.
    void DrawRotatedFrame(int x1, int y1, int x2, int y2, float angle, WORD colour);

    // Copies between pages and to files.
    int BlitPage(int x, int y, const xPage* source, int level);
    int BlitPageKeyed(int x, int y, const xPage* source, WORD key, int level);
    int SaveBmp(const char* path) const;
    int SaveJpeg(const char* path, int quality) const;
    // GDI FloodFill on the DC (the page is not touched).
    int FloodFillDC(HDC hdc, int x, int y, COLORREF colour);

    // Cut draws (level 0..31, colour a 5-5-5 pixel for tint and silhouette).
    int DrawSpriteCut(int x, int y, const xSprite* sprite, int index, DWORD flags, int level, DWORD colour);
    int DrawCut(int x, int y, const xCut* cut, DWORD flags, int level, DWORD colour);
    int DrawSpriteCutScaled(int x, int y, const xSprite* sprite, int index, int width, int height, DWORD flags,
                            int level, DWORD colour);
    int DrawCutScaled(int x, int y, const xCut* cut, int width, int height, DWORD flags, int level, DWORD colour);
    int DrawSpriteCutRotated(int x, int y, const xSprite* sprite, int index, int width, int height, float angle,
                             DWORD flags, int level, DWORD colour);
    int DrawCutRotated(int x, int y, const xCut* cut, int width, int height, float angle, DWORD flags, int level,
                       DWORD colour);
    int DrawSpriteCutOpaque(int x, int y, const xSprite* sprite, int index, DWORD flags, int level, DWORD colour);
    int DrawCutOpaque(int x, int y, const xCut* cut, DWORD flags, int level, DWORD colour);

    // Cuts of 8-bit sprites on 8-bit pages: level 0..6 of the palette blend table, colour a palette
    // index; the page clip only with BLIT_CLIP.
    int DrawSprite8Cut(int x, int y, const xSprite8* sprite, int index, DWORD flags, int level, DWORD colour);
    int DrawCut8(int x, int y, const xCut8* cut, DWORD flags, int level, DWORD colour);
    int DrawSprite8CutScaled(int x, int y, const xSprite8* sprite, int index, int width, int height, DWORD flags,
                             int level, DWORD colour);
    int DrawCut8Scaled(int x, int y, const xCut8* cut, int width, int height, DWORD flags, int level, DWORD colour);

    // Animations and scenes at a time t.
    int DrawAni(int x, int y, const xSprite* sprite, int animation, DWORD t, int loop, DWORD flags, int level,
                DWORD colour);
    int DrawAniFrame(int x, int y, const xSprite* sprite, int animation, int frame, float fraction, DWORD flags,
                     int level, DWORD colour);
    int DrawAniPart(int x, int y, const xSprite* sprite, int animation, int frame, int part, float fraction,
                    xAniPlacement* out) const;
    int DrawScene(int x, int y, const xSprite* sprite, int scene, DWORD t, int loop, DWORD flags, int level,
                  DWORD colour);
    int DrawSceneElement(int x, int y, const xSprite* sprite, int scene, int element, int part, DWORD t, int loop,
                         xAniPlacement* out);

    BITMAPINFO* m_Info;
    LOGPALETTE* m_LogPalette;
    HPALETTE m_Palette;
    HBITMAP m_Dib;
    int32_t m_HeaderSize;
    void* m_Bits;
    int32_t m_Pitch;
    int32_t m_PitchPixels;
    int32_t m_Width, m_Height;
    WORD m_Bpp;
    int32_t m_BytesPerPixel;
    WORD m_PaletteCount;
    int32_t m_ClipOn;
    int32_t m_ClipLeft, m_ClipTop, m_ClipRight, m_ClipBottom;
    int32_t m_MirrorX;
    int32_t m_Attached;
    int32_t m_ScreenX, m_ScreenY;
    int32_t m_Zoom;
    int32_t m_TransformOn;
    xPageTransform m_Transform;
    int32_t m_SceneFirst, m_SceneLast;

    xDrawnRows* m_Drawn = nullptr;
    // Which pixel memory the page has: a new number whenever it is made again (a new one may lie at
    // the address of the old, and holds none of its pixels).
    uint64_t m_PixelsMade = 0;

    // The bytes from one row of the pixel memory to the next. m_Pitch for every depth but 4 bits, whose
    // m_Pitch counts a byte per pixel while its DIB section packs two pixels in a byte.
    int32_t RowBytes() const { return m_Bpp == 4 ? ((m_Width * 4 + 31) / 32) * 4 : m_Pitch; }
    WORD* Pixels() const { return static_cast<WORD*>(m_Bits); }
    BYTE* Pixels8() const { return static_cast<BYTE*>(m_Bits); }

private:
    bool Is16() const { return m_Bits && m_Bpp == 16; }
    bool Is8() const { return m_Bits && m_Bpp == 8; }
    // Sets the rasteriser target to this page (which clips to the whole page).
    void Target() const;
    struct RunRoutines;
    void DrawRun(const RunRoutines& run, int x, int y, int length, WORD colour, int mode);
    // The common start of the 16-bit cut draws: checks, target and clip. False when nothing can be drawn.
    bool CutPreamble(const xCut* cut, DWORD& flags);
    // The rasteriser clip of a cut draw: the page clip rectangle (kept on the page), or the whole
    // page. False when nothing of the page is left inside it.
    bool SetCutClip(bool pageClip);
    // What a draw at (x, y) of w x h pixels may change, inside the rasteriser's clip, to the tracked
    // rows; a draw of unknown extent marks the whole page.
    void NoteDrawn(long long x, long long y, long long w, long long h) const;
    void NoteAll() const
    {
        if (m_Drawn) m_Drawn->all = true;
    }
    int DrawCutPlaced(int x, int y, const xCut* cut, DWORD flags, int level, DWORD colour);
    int DrawCutScaledPlaced(int x, int y, const xCut* cut, int width, int height, DWORD flags, int level);
    int DrawCutSized(int x, int y, const xCut* cut, int width, int height, DWORD flags, int level, DWORD colour);
    // The start of the 8-bit cut draws: checks, target and clip. False when nothing can be drawn.
    bool Cut8Preamble(const xCut8* cut, DWORD flags);
    int DrawCut8Placed(int x, int y, const xCut8* cut, DWORD flags, int level, BYTE colour);
    // The colour table of m_Info handed to the DIB section too, so that GDI sees the new colours.
    void SyncDibColours();
    // Selects and realises the page's palette into a DC (pages with a palette only); false when that
    // fails.
    bool SelectPaletteInto(HDC hdc) const;
};
