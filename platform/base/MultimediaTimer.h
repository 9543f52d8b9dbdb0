// The multimedia timer: a periodic (or one-shot) callback on a timer thread of its own. On the
// virtual clock the callbacks run on that thread at the clock times they are due as the clock is
// advanced through them; the advance waits for them, so a test sees their work done.
//
// timeKillEvent returns only when the callback of that timer is not running (unless it is called
// from the callback itself), so an object the callback uses may go right after it.
#pragma once

#include "platform/base/Types.h"

using MMRESULT = UINT;
using LPTIMECALLBACK = void (*)(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR reserved1, DWORD_PTR reserved2);

constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;
constexpr UINT TIME_CALLBACK_FUNCTION = 0x0000;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

// The timer's id, or 0 when it cannot be made (no callback, a delay of 0).
MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT event);
MMRESULT timeKillEvent(UINT timerId);
