/*
 * Answers a few questions about the machine in the form a Windows program expects.
 * GetVolumeInformationA takes its serial from VolumeSerial and treats 0 as failure, while the
 * folder and CPUID calls stand alone. The code keeps no state between calls.
 */
#include "platform/system/SystemInfo.h"

#include <sys/statvfs.h>

#include <cstdio>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "platform/system/Errors.h"

namespace platform {
namespace {

constexpr const char* kSystemFolder = "C:\\WINDOWS";

DWORD VolumeSerial()
{
    if (FILE* f = std::fopen("/etc/machine-id", "rbe")) {
        char id[128];
        const size_t n = std::fread(id, 1, sizeof id, f);
        std::fclose(f);
        uint32_t h = 2166136261u;
        for (size_t i = 0; i < n; ++i) {
            // The line break is left out of the hash, so the serial is the same with or without
            // it.
            if (id[i] == '\n') break;
            h = (h ^ static_cast<uint8_t>(id[i])) * 16777619u;
        }
        // An empty file falls through to the file-system id instead of returning the bare starting
        // value.
        if (n > 0) return h;
    }
    struct statvfs st;
    if (::statvfs("/", &st) != 0) return 0;
    const uint64_t fsid = st.f_fsid;
    // The upper half is mixed into the lower before the cut to 32 bits: 0x0000000100000003 gives 3
    // ^ 1 = 2.
    return static_cast<DWORD>(fsid ^ (fsid >> 32));
}

// Cuts text that is too long and still terminates it; a null buffer or zero size is skipped.
void CopyOut(LPSTR buffer, DWORD size, const char* text)
{
    if (!buffer || size == 0) return;
    std::snprintf(buffer, size, "%s", text);
}

}  // namespace

bool Cpuid(uint32_t leaf, uint32_t regs[4])
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned a, b, c, d;
    // Fails for a leaf above the processor's highest, and regs then keeps its old contents.
    if (!__get_cpuid(leaf, &a, &b, &c, &d)) return false;
    regs[0] = a;
    regs[1] = b;
    regs[2] = c;
    regs[3] = d;
    return true;
#else
    (void)leaf;
    (void)regs;
    return false;
#endif
}

}  // namespace platform

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size)
{
    const UINT n = static_cast<UINT>(std::strlen(platform::kSystemFolder));
    // The folder has 10 characters: a size of 10 returns 11 and copies nothing, a size of 11
    // copies and returns 10.
    if (!buffer || size <= n) return n + 1;
    std::memcpy(buffer, platform::kSystemFolder, n + 1);
    return n;
}

BOOL GetVolumeInformationA(LPCSTR root, LPSTR volumeName, DWORD volumeNameSize, DWORD* serialNumber,
                           DWORD* maxComponentLength, DWORD* fileSystemFlags, LPSTR fileSystemName,
                           DWORD fileSystemNameSize)
{
    // The tests run left to right and stop at the first mismatch, so a short string is not read
    // past its zero. "C:" and "C:\WINDOWS" both fail.
    const bool driveC = root && (root[0] == 'C' || root[0] == 'c') && root[1] == ':' &&
                        (root[2] == '\\' || root[2] == '/') && root[3] == '\0';
    const DWORD serial = driveC ? platform::VolumeSerial() : 0;
    if (!serial) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (serialNumber) *serialNumber = serial;
    if (maxComponentLength) *maxComponentLength = 255;
    if (fileSystemFlags) *fileSystemFlags = 0;
    platform::CopyOut(volumeName, volumeNameSize, "");
    platform::CopyOut(fileSystemName, fileSystemNameSize, "");
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
