// The service's setting of the web hosts whose pages the client shows: the text value "WebHosts" of
// HKEY_LOCAL_MACHINE\SOFTWARE\Kelvane, host names or dotted addresses separated by blanks, commas
// or semicolons (the run folder's registry file says "127.0.0.1"). The start-up reads it into the
// web layer (platform/web/WebHosts.h); without the value the layer keeps its own, 127.0.0.1.
#pragma once

// True when the value was there (and is now the web layer's setting).
bool LoadWebHostsSetting();
