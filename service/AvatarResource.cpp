/*
 * Holds one handle of the avatar module and passes calls on to it, keeping beside it the animation
 * step that the module should be at. SetAvatar and two other setters make the handle on demand,
 * while the remaining setters and the draws do nothing without one. DrawAvatarToMemory records
 * which step each place was drawn with, so that a repaint of the whole screen can show the same
 * step again.
 */
#include "service/AvatarResource.h"

#include <algorithm>
#include <cstring>

#include "platform/windows/WholeRepaint.h"
#include "service/FigureViewBridge.h"

CAvatarResource::~CAvatarResource() { Destroy(); }

int CAvatarResource::Create(int width, int height, const void* descriptor)
{
    if (!IsFigureViewInitialised()) return 0;
    if (!m_Handle) m_Handle = figureview::CreateAvatarResource();
    if (!m_Handle) return 0;
    if (descriptor) figureview::SetAvatar(m_Handle, descriptor);
    if (width > 0 && height > 0) figureview::SetAvatarSize(m_Handle, width, height);
    return 1;
}

void CAvatarResource::Destroy()
{
    // The handle is given back only when there is one and zeroed after, so a second Destroy, or
    // the destructor after it, releases nothing twice.
    if (m_Handle) figureview::DestroyAvatarResource(m_Handle);
    m_Handle = 0;
    m_Sent = 0;
    m_SentIndex = 0;
    std::memset(m_Descriptors, 0, sizeof m_Descriptors);
    m_Step = 0;
    std::fill(std::begin(m_Drawn), std::end(m_Drawn), Drawn{});
    m_NextDrawn = 0;
}

// Zero sizes and a null descriptor make Create skip both settings and only obtain the handle.
bool CAvatarResource::Ensure() { return m_Handle || Create(0, 0, nullptr); }

void CAvatarResource::SetAvatar(const void* descriptor)
{
    if (!Ensure()) return;
    // With m_Sent cleared, SendStored returns early at the next draw, so the descriptor given here
    // is not replaced by a stored one.
    m_Sent = 0;
    m_SentIndex = 0;
    figureview::SetAvatar(m_Handle, descriptor);
}

void CAvatarResource::SetForceAvatar(int a, int b)
{
    if (Ensure()) figureview::SetForceAvatar(m_Handle, a, b);
}

void CAvatarResource::SetSmallAvatar(int value)
{
    if (Ensure()) figureview::SetSmallAvatar(m_Handle, value);
}

// Makes no resource, so a size set before there is one is lost.
void CAvatarResource::SetAvatarSize(int width, int height)
{
    if (m_Handle) figureview::SetAvatarSize(m_Handle, width, height);
}

void CAvatarResource::SetAvatarOffset(int x, int y)
{
    if (m_Handle) figureview::SetAvatarOffset(m_Handle, x, y);
}

void CAvatarResource::SetAvatarAnimationTime(int time)
{
    if (!m_Handle) return;
    figureview::SetAvatarAnimationTime(m_Handle, time);
    m_Step = static_cast<uint32_t>(time);
}

void CAvatarResource::SetBackgroundVisible(int value)
{
    if (m_Handle) figureview::SetBackgroundVisible(m_Handle, value);
}

void CAvatarResource::ResetAnimation()
{
    if (!m_Handle) return;
    figureview::ResetAvatarAnimation(m_Handle);
    m_Step = 0;
}

void CAvatarResource::SetAvatarBackBitmap(int a, int b, int c)
{
    if (m_Handle) figureview::SetAvatarBackBitmap(m_Handle, a, b, c);
}

int CAvatarResource::IsDownloading() { return m_Handle ? figureview::IsAvatarDownloading(m_Handle) : 0; }

void CAvatarResource::SendStored(int index)
{
    // Only the two stored descriptors exist; any other index sends nothing.
    if (!m_Sent || index == m_SentIndex || index < 0 || index > 1) return;
    figureview::SetAvatar(m_Handle, m_Descriptors[index]);
    m_SentIndex = index;
}

int CAvatarResource::DrawAvatarToMemory(int x, int y, int width, int height, void* pixels, int pitch, int index,
                                        int format)
{
    if (!m_Handle) return 0;
    SendStored(index);
    // The module moves the animation a step at each drawing (a holder may draw several avatars a
    // drawing, one after the other). The screen painted whole draws at each place the step drawn
    // there last, and moves nothing.
    const Place place{pixels, x, y};
    auto last = std::find_if(std::begin(m_Drawn), std::end(m_Drawn), [&](const Drawn& d) { return d.place == place; });
    if (platform::PaintingScreenWhole()) {
        // A place with no record is drawn at the module's current step.
        if (last != std::end(m_Drawn)) figureview::SetAvatarAnimationTime(m_Handle, static_cast<int>(last->step));
        const int drawn = figureview::DrawAvatarToMemory(x, y, m_Handle, width, height, pixels, pitch, index, format);
        // Puts the module back where ordinary drawing left it: with step 5 recorded here and
        // m_Step at 8, it is set to 5, draws, and returns to 8.
        figureview::SetAvatarAnimationTime(m_Handle, static_cast<int>(m_Step));
        return drawn;
    }
    const int drawn = figureview::DrawAvatarToMemory(x, y, m_Handle, width, height, pixels, pitch, index, format);
    // A failed draw neither counts a step nor touches the records.
    if (!drawn) return 0;
    // A known place reuses its slot. A new one takes the next of four in turn, so a fifth place
    // overwrites the first. The slot keeps the step just drawn, and m_Step then moves on.
    if (last == std::end(m_Drawn)) {
        last = std::begin(m_Drawn) + m_NextDrawn;
        m_NextDrawn = (m_NextDrawn + 1) % std::size(m_Drawn);
    }
    *last = Drawn{place, m_Step++};
    return drawn;
}

int CAvatarResource::DrawAvatarToDC(int a, int b, int c, int d)
{
    if (!m_Handle) return 0;
    SendStored(0);
    return figureview::DrawAvatarToDC(a, b, m_Handle, c, d);
}

int CAvatarResource::DrawAvatarToDC_SmoothZoom(int a, int b, int c, int d, int e, int f, int g)
{
    if (!m_Handle) return 0;
    SendStored(0);
    return figureview::DrawAvatarToDC_SmoothZoom(a, b, m_Handle, c, d, e, f, g);
}

const char* CAvatarResource::GetStatusString() { return figureview::GetAvatarStatusString(); }
