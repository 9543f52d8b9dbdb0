// Facts about the machine: the processor's identification leaves, the system folder and its
// volume's serial number.
//
// The system folder is "C:\WINDOWS" and drive C: stands for the root file system. Its serial
// number is ours: the 32-bit FNV-1a hash of the machine id that the system made when it was
// installed (/etc/machine-id), so it stays the same for one installation as a volume's serial does;
// without that file, the root file system's id folded to 32 bits.
#pragma once

#include <cstdint>

#include "platform/system/SystemTypes.h"

namespace platform {

// CPUID of the leaf into eax, ebx, ecx, edx; false where the processor has no such leaf (or no
// such instruction).
bool Cpuid(uint32_t leaf, uint32_t regs[4]);

}  // namespace platform

// The system folder's length, copied when it fits (else the size needed with its zero).
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
// The volume of a drive root ("C:\"): its serial number and file-system name; the other outputs
// may be null. FALSE with ERROR_PATH_NOT_FOUND for any other root.
BOOL GetVolumeInformationA(LPCSTR root, LPSTR volumeName, DWORD volumeNameSize, DWORD* serialNumber,
                           DWORD* maxComponentLength, DWORD* fileSystemFlags, LPSTR fileSystemName,
                           DWORD fileSystemNameSize);
