// The launcher's parameters: reading them through the run-parameter module into the process-wide
// values, and the small key=value list of SpareParam ("group=3|site=orvo").
#pragma once

// The callers' buffer for a SpareParam value.
constexpr int kSpareValueSize = 1024;

// Looks the key up in a SpareParam text: an item "key=value" (the key compared without regard to
// ASCII case) at the start of the text or right after a '|'. Copies the value, up to the next '|',
// into the buffer, cut to size - 1 bytes without splitting a double-byte character, and returns 1;
// 0 when the key is not there.
int GetParamValue(const char* text, const char* key, char* value, int size);
// The `group` value as a number (0 for one that is not a number); -1 when absent.
int GetLaunchGroup(const char* text);
// Sets the site code from the `site` key: 2 for "orvo", else 0. 1 when the key was found.
int SetSiteCode(const char* text);
int GetSiteCode();

// Reads the launcher's parameters into g_ServIP, g_ServPort, the three cookies, g_SpareParam and
// g_LaunchGroup: 0, the module's result code, or 2010 when a required parameter is missing (then
// nothing is stored).
int LoadRunParams();
