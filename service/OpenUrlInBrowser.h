// Opens a web page in a new window of the system's web browser (the desktop's opener, xdg-open): the
// address is handed over as one argument, never through a shell, and only an http or https page of
// a host the client shows (platform/web/WebHosts.h) is handed over at all. Returns at once: 1 when
// the opener was started, 0 otherwise.
#pragma once

int OpenUrlInBrowser(const char* url);
