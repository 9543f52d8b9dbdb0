// How a copy of the program started beside a running one brings the running one's main window to the
// front. Each process has its own window tree, so the windows of another copy cannot be looked up;
// instead the running copy answers, under the program's name, requests to show its main window, and
// a later copy asks for that. The requests travel through a local socket in the user's own
// named-object folder (platform/system/NamedMutex.h), so only the user's own programs can ask.
#pragma once

namespace platform {

// From now on, until StopAnsweringFrontRequests, a request under the name brings the application's
// main window (AfxGetMainWnd) to the front: restored when it is minimised, raised, and made the active
// window unless a box of its own holds the input. The requests are answered by the message loop.
// False when the name cannot be answered for (no private folder, a name too long for its socket).
bool AnswerFrontRequests(const char* name);
void StopAnsweringFrontRequests();

// Asks the process that answers under the name to bring its main window to the front, waiting at
// most timeoutMs for its answer; true when it did. False at once when nobody answers.
bool AskToComeToFront(const char* name, int timeoutMs);

}  // namespace platform
