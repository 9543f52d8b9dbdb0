// The executable's folder and the per-user options file config\config.ini beside it: one section
// per user id, every value decimal text.
#pragma once

namespace ConfigKey {
constexpr const char* ScreenMode = "ScreenMode";  // 1 full screen (default), 0 window
constexpr const char* OffSndFX = "OffSndFX";
constexpr const char* OffMusic = "OffMusic";
constexpr const char* NoInvit = "NoInvit";
constexpr const char* NoWhisper = "NoWhisper";
constexpr const char* FailToFullScreen = "FailToFullScreen";
constexpr const char* WindowScale = "WindowScale";  // "auto" or a whole number from 1; missing: no choice
constexpr const char* DoNotShowWhatsNewThisDay = "DoNotShowWhatsNewThisDay";
constexpr const char* DoNotShowWhatsWebNoticeNewThisDay = "DoNotShowWhatsWebNoticeNewThisDay";
}  // namespace ConfigKey

// The running program's folder (no trailing separator) into the buffer; false, with the buffer
// empty, when it cannot be found or does not fit.
bool GetExeFolder(char* buffer, int size);
// The options file's path, "<folder>\config\config.ini"; false when the folder is unknown.
bool GetConfigFilePath(char* buffer, int size);

// A value, or the default when the folder is unknown, the key is missing or the value is empty; a
// value that is not a number reads as its leading digits (0 without any).
int ReadConfigInt(const char* section, const char* key, int defaultValue);
// Writes the value; the config folder is made when it is missing. False when that or the write
// fails, and for the whole run when the start found the options file too large to be one.
bool WriteConfigInt(const char* section, const char* key, int value);
float ReadConfigFloat(const char* section, const char* key, float defaultValue);
bool WriteConfigFloat(const char* section, const char* key, float value);
// The value in one shared buffer (valid until the next call), or the default for an empty one.
const char* ReadConfigString(const char* section, const char* key, const char* defaultValue);
bool WriteConfigString(const char* section, const char* key, const char* text);

// Removes the temporary files that saves of the options file left behind when they were killed;
// for the start of the program, before it writes the file. How many went.
int RemoveStaleConfigTemps();
// Decides once, at the start of the program, whether the options can be saved this run: an options
// file too large to be one is left alone until the run ends, and the user is told so now rather
// than by whichever save comes first (the display switch's, say). False then.
bool CheckConfigFileAtStart();

// Decimal text to int as the C library's atoi reads it (blanks, a sign, digits), a value beyond
// the int range held at its limit; null reads as 0.
int AtoiText(const char* text);
