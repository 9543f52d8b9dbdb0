// The running process's own image, read so that a handler of a fatal signal may use it: the memory
// map (/proc/self/maps) into fixed tables, the modules (the files mapped into the process, each from
// where its first byte lies to the end of its last mapping) and, from the modules' ELF files, their
// build ids, load bias, sections and symbols. Nothing allocates or locks; the tables are the one
// process-wide snapshot, which the crash handling alone uses (not from two threads at a time).
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

constexpr uint32_t kMapRead = 1, kMapWrite = 2, kMapExecute = 4;

struct MappedRegion {
    uint64_t start, end, offset, inode;
    uint32_t access;   // kMapRead | kMapWrite | kMapExecute
    const char* path;  // "" for anonymous memory; points into the snapshot's text
};

struct MappedModule {
    uint64_t base, end;  // base: where the file's first byte is mapped
    uint64_t inode;
    const char* path;
};

// Takes a new snapshot; false when the map cannot be read (or did not fit, then it is cut).
bool SnapshotProcessImage();
size_t RegionCount();
const MappedRegion& RegionAt(size_t i);
const MappedRegion* RegionHolding(uint64_t address);
size_t ModuleCount();
const MappedModule& ModuleAt(size_t i);
const MappedModule* ModuleHolding(uint64_t address);
// The map's text as the system gave it.
const char* ProcessMapText(size_t* length);
// Whether [address, address + size) lies in readable memory of the snapshot.
bool IsReadable(uint64_t address, size_t size);

// The module's GNU build id, read from its notes in memory; the byte count (0 without one).
size_t ModuleBuildId(const MappedModule& module, uint8_t* out, size_t size);
// What the module's addresses add to its file's virtual addresses (0 for a fixed-address program).
bool ModuleLoadBias(const MappedModule& module, uint64_t* bias);
// The section of an ELF file that covers a virtual address (its index, counted from 1 as the
// section table counts, and the offset in it); false when none does or the file cannot be read.
bool ElfSectionOf(const char* path, uint64_t address, uint32_t* index, uint64_t* offset);
// The function symbol of an ELF file that holds a virtual address: its name (as the file spells it),
// start and size; false when no symbol holds it (an address past the end of the nearest function
// below is not that function's). The full symbol table is preferred to the dynamic one.
bool ElfSymbolOf(const char* path, uint64_t address, char* name, size_t nameSize, uint64_t* start, uint64_t* size);

// The source line of a virtual address from an ELF file's line table (.debug_line, DWARF 2 to 5):
// the file's path, the line and the address where that line's code starts; false without one.
bool ElfLineOf(const char* path, uint64_t address, char* file, size_t fileSize, uint32_t* line,
               uint64_t* lineAddress);

}  // namespace platform
