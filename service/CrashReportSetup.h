// The registration with the crash reporter, before anything else can fail: the C library's handler
// for failed allocations, the service's install folder from the registry, the shared folder and the
// report sender's path under it, the version and the module kind that reports carry, and where
// DbgHelp is loaded from. It runs twice: during static initialisation with empty names and kind 0,
// and at the start of the application's start-up with the program's key as both names and kind 1.
//
// The registry: HKEY_LOCAL_MACHINE SOFTWARE\Kelvane holds the install folder ("DefaultPath", or
// for a partner site "OrvoGamePath" / "TellicaGamePath"); SOFTWARE\Kelvane\<product> holds
// "Version". Only text values count.
//
// The version file beside the executable (its name with the extension replaced by "ver"): a
// little-endian record of a signed 16-bit version, a signed 16-bit kind and a 128-byte game name.
#pragma once

#include <cstddef>

void SetupCrashReport(const char* programKey, const char* productKey, int kind);
// SetupCrashReport with empty names and kind 0 (the program's static initialisation runs it).
void SetupCrashReportEarly();

// Carried for the service's other programs: the partner site code (at most 80 characters) that
// picks the install folder's value; the shared folder ("<install folder>\Common") into a buffer (1
// when found, else 0); 16-bit text into code page 949 (size -1 or enough: the whole text; a smaller
// positive size: as much as fits; 0 or less: only the size needed is returned).
void SetCrashReportSiteCode(const char* code);
int GetCrashReportCommonFolder(char* buffer, size_t size);
int Utf16ToCp949(const char16_t* text, char* out, int size);

// What a version file holds, read into the fields it reaches; false when it cannot be opened (or the
// executable's name has no extension).
struct CrashVersionFile {
    int version;
    int kind;
    char gameName[128];
};
bool ReadCrashVersionFile(CrashVersionFile& file);
