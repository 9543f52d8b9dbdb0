// A window's holder of one avatar that the avatar module draws into the window's 16-bit page: the
// player panels and the lobby's user list own one each. The module's resource is made on first use
// and given back by Destroy (and the destructor). Without the avatar module nothing is drawn and
// nothing fails.
#pragma once

#include <cstddef>
#include <cstdint>

class CAvatarResource {
public:
    static constexpr int kDescriptorSize = 52;

    CAvatarResource() = default;
    CAvatarResource(const CAvatarResource&) = delete;
    CAvatarResource& operator=(const CAvatarResource&) = delete;
    virtual ~CAvatarResource();

    // 0 while the module is not initialised; else makes the module's resource when there is none
    // (0 when it cannot), gives it the descriptor when one is given and the size when both sides are
    // positive: 1.
    int Create(int width, int height, const void* descriptor);
    void Destroy();
    // The avatar block (52 bytes, the user record's from offset 88) to draw from now on.
    void SetAvatar(const void* descriptor);
    void SetForceAvatar(int a, int b);
    void SetSmallAvatar(int value);
    void SetAvatarSize(int width, int height);
    void SetAvatarOffset(int x, int y);
    void SetAvatarAnimationTime(int time);
    void SetBackgroundVisible(int value);
    void ResetAnimation();
    void SetAvatarBackBitmap(int a, int b, int c);
    int IsDownloading();
    // Draws at (x, y) into a width x height picture of 16-bit pixels (pitch bytes per row), descriptor
    // `index` (0; only 0 and 1 exist), in the pixel format (FIGUREVIEW_FORMAT_555): the module's
    // result, 0 without a resource.
    int DrawAvatarToMemory(int x, int y, int width, int height, void* pixels, int pitch, int index, int format);
    int DrawAvatarToDC(int a, int b, int c, int d);
    int DrawAvatarToDC_SmoothZoom(int a, int b, int c, int d, int e, int f, int g);
    const char* GetStatusString();

    int m_Handle = 0;
    int m_Sent = 0;
    int m_SentIndex = 0;
    uint8_t m_Descriptors[2][kDescriptorSize] = {};

private:
    // A resource for the calls that make one on demand; false when there is none.
    bool Ensure();
    // Before a draw: the stored descriptor of the index, when another one was sent last.
    void SendStored(int index);

    // The module's step of the animation, which each drawing moves on: as set, and counted since; and
    // the step each of the last few places drawn at was drawn with.
    struct Place {
        const void* pixels = nullptr;
        int x = 0, y = 0;
        bool operator==(const Place&) const = default;
    };
    struct Drawn {
        Place place;
        uint32_t step = 0;
    };
    uint32_t m_Step = 0;
    Drawn m_Drawn[4];
    size_t m_NextDrawn = 0;
};
