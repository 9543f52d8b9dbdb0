/*
 * Answers questions about the running process from a snapshot of /proc/self/maps, and about
 * program files by reading their ELF headers, symbol tables and DWARF line programs.
 * SnapshotProcessImage fills the static tables of regions and modules; the address and module
 * queries work on those tables, so it has to run before them, and a later run overwrites what
 * earlier pointers refer to. ElfSectionOf, ElfSymbolOf and ElfLineOf open the file at the given
 * path for each call and compare with the addresses written in that file, so a caller with a
 * run-time address subtracts the bias from ModuleLoadBias first. Working memory is mostly fixed
 * static buffers with no lock, so calls must not overlap.
 */
#include "platform/crash/ProcessImage.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

#include "platform/crash/SignalSafe.h"

namespace platform {
namespace {

constexpr size_t kMapTextSize = 1 << 20;
constexpr size_t kMaxRegions = 8192;
constexpr size_t kMaxModules = 1024;

char g_text[kMapTextSize];       // the map as read
char g_paths[kMapTextSize];      // the same text, cut into zero-terminated paths
size_t g_textLength = 0;
// Each region's path points into g_paths, as does the path of a module made from it; both stay
// valid until the next snapshot rewrites that buffer.
MappedRegion g_regions[kMaxRegions];
size_t g_regionCount = 0;
MappedModule g_modules[kMaxModules];
size_t g_moduleCount = 0;

// Reads hex digits up to the first character that is not one and leaves p there, so the caller can
// test the separator. Only lowercase letters count, which is how the kernel prints the map. No
// digits at all gives 0.
uint64_t ParseHex(const char*& p)
{
    uint64_t v = 0;
    for (;; ++p) {
        const char c = *p;
        int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
        if (d < 0) return v;
        v = v * 16 + static_cast<uint64_t>(d);
    }
}

uint64_t ParseDec(const char*& p)
{
    uint64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) v = v * 10 + static_cast<uint64_t>(*p - '0');
    return v;
}

void SkipSpaces(const char*& p)
{
    while (*p == ' ' || *p == '\t') ++p;
}

void SkipField(const char*& p)
{
    while (*p && *p != ' ' && *p != '\t') ++p;
}

// One line "start-end perms offset dev inode path" of the copy; the path is cut at its line end.
bool ParseLine(char* line, MappedRegion& r)
{
    // For "1000-3000 r-xp 00001000 08:01 42 /lib/a" this gives start 0x1000, end 0x3000, read and
    // execute access, offset 0x1000, inode 42 and the path "/lib/a". An anonymous mapping ends
    // after its inode, so its path is the empty text and not null.
    const char* p = line;
    r.start = ParseHex(p);
    if (*p++ != '-') return false;
    r.end = ParseHex(p);
    SkipSpaces(p);
    r.access = (p[0] == 'r' ? kMapRead : 0) | (p[1] == 'w' ? kMapWrite : 0) | (p[2] == 'x' ? kMapExecute : 0);
    SkipField(p);
    SkipSpaces(p);
    r.offset = ParseHex(p);
    SkipSpaces(p);
    SkipField(p);  // device
    SkipSpaces(p);
    r.inode = ParseDec(p);
    SkipSpaces(p);
    r.path = p;
    // An empty or reversed range is refused, so every stored region holds at least one byte;
    // IsReadable relies on that to move forward with each step.
    return r.end > r.start;
}

// Reads exactly size bytes or fails. pread may return less than asked, so the loop goes on from
// where it stopped; an end of file before the last byte counts as failure, and the output may then
// be partly filled.
bool ReadAt(int fd, uint64_t offset, void* out, size_t size)
{
    char* dst = static_cast<char*>(out);
    while (size > 0) {
        const ssize_t n = ::pread(fd, dst, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        dst += n;
        offset += static_cast<uint64_t>(n);
        size -= static_cast<size_t>(n);
    }
    return true;
}

// An open ELF file with its header; closed when it goes.
class ElfFile {
public:
    // Anything but an absolute path is refused, which also covers null and bracketed map names
    // such as "[heap]". A file that opens but is not 64-bit ELF with section headers of the
    // expected size is closed again, so Ok() alone tells whether the other methods can be used.
    explicit ElfFile(const char* path)
    {
        if (!path || path[0] != '/') return;
        do {
            m_fd = ::open(path, O_RDONLY | O_CLOEXEC);
        } while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0) return;
        if (!ReadAt(m_fd, 0, &m_header, sizeof m_header) || std::memcmp(m_header.e_ident, ELFMAG, SELFMAG) != 0 ||
            m_header.e_ident[EI_CLASS] != ELFCLASS64 || m_header.e_shentsize != sizeof(Elf64_Shdr)) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~ElfFile()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    // The object owns its descriptor; a copy would close the same number twice, perhaps after it
    // was given to another file.
    ElfFile(const ElfFile&) = delete;
    ElfFile& operator=(const ElfFile&) = delete;

    bool Ok() const { return m_fd >= 0; }
    unsigned SectionCount() const { return m_header.e_shnum; }
    // Reads one section header straight from the file, with nothing cached. An index past the
    // table fails, so a bad sh_link or e_shstrndx taken from the file is caught here.
    bool Section(unsigned i, Elf64_Shdr& s) const
    {
        return i < m_header.e_shnum && ReadAt(m_fd, m_header.e_shoff + uint64_t{i} * sizeof s, &s, sizeof s);
    }
    bool Read(uint64_t offset, void* out, size_t size) const { return ReadAt(m_fd, offset, out, size); }

private:
    int m_fd = -1;
    Elf64_Ehdr m_header{};
};

// The program headers of a module, from its first page in memory.
const Elf64_Phdr* ProgramHeaders(const MappedModule& m, const Elf64_Ehdr** header)
{
    // The header is read through a plain pointer, so the snapshot is asked first whether the bytes
    // are mapped readable; the program headers get the same check below.
    if (!IsReadable(m.base, sizeof(Elf64_Ehdr))) return nullptr;
    const auto* e = reinterpret_cast<const Elf64_Ehdr*>(m.base);
    if (std::memcmp(e->e_ident, ELFMAG, SELFMAG) != 0 || e->e_ident[EI_CLASS] != ELFCLASS64 ||
        e->e_phentsize != sizeof(Elf64_Phdr))
        return nullptr;
    // e_phoff is an offset in the file, but it can be added to the base because a module begins
    // with the mapping of file offset 0.
    if (!IsReadable(m.base + e->e_phoff, e->e_phnum * sizeof(Elf64_Phdr))) return nullptr;
    *header = e;
    return reinterpret_cast<const Elf64_Phdr*>(m.base + e->e_phoff);
}

// One chunk of a symbol table at a time, shared by all calls of ElfSymbolOf.
char g_symbols[64 * 1024];

}  // namespace

// Reads the whole map first and parses it afterwards, then picks the modules out of the regions.
// False means the map could not be opened or did not fit the buffer; in the second case the whole
// lines that were read still fill the tables.
bool SnapshotProcessImage()
{
    g_textLength = 0;
    g_regionCount = 0;
    g_moduleCount = 0;
    int fd;
    do {
        fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    bool complete = true;
    for (;;) {
        // One byte stays free for the closing zero. A full buffer must be caught here, because a
        // read of zero bytes would look like the end of the file.
        if (g_textLength + 1 >= kMapTextSize) {
            complete = false;
            break;
        }
        const ssize_t n = ::read(fd, g_text + g_textLength, kMapTextSize - 1 - g_textLength);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        g_textLength += static_cast<size_t>(n);
    }
    ::close(fd);
    // A cut last line is no line.
    while (g_textLength > 0 && g_text[g_textLength - 1] != '\n') --g_textLength;
    g_text[g_textLength] = '\0';
    // The parser cuts the lines of the copy with zeros, while g_text stays whole for
    // ProcessMapText. The closing zero is copied too, as it ends the loop below.
    std::memcpy(g_paths, g_text, g_textLength + 1);

    for (char* line = g_paths; *line && g_regionCount < kMaxRegions;) {
        char* nl = std::strchr(line, '\n');
        if (nl) *nl = '\0';
        MappedRegion r{};
        if (ParseLine(line, r)) g_regions[g_regionCount++] = r;
        if (!nl) break;
        line = nl + 1;
    }

    // A module is a file whose first byte is mapped, with the mappings of that file that follow.
    for (size_t i = 0; i < g_regionCount && g_moduleCount < kMaxModules; ++i) {
        const MappedRegion& r = g_regions[i];
        // Bracketed names, anonymous memory and mappings from the middle of a file drop out here.
        // Offset 0 matters because the ELF header is expected at the module's base.
        if (r.path[0] != '/' || r.offset != 0 || r.inode == 0) continue;
        bool known = false;
        // A file can have its first bytes mapped more than once; the first such mapping stands for
        // the module and later ones are passed over. Inode and path must both match, since inode
        // numbers repeat across file systems.
        for (size_t k = 0; k < g_moduleCount && !known; ++k)
            known = g_modules[k].inode == r.inode && std::strcmp(g_modules[k].path, r.path) == 0;
        if (known) continue;
        // Only program files are modules (fonts and caches are mapped files too).
        if (!(r.access & kMapRead) || r.end - r.start < SELFMAG ||
            std::memcmp(reinterpret_cast<const void*>(r.start), ELFMAG, SELFMAG) != 0)
            continue;
        MappedModule m{r.start, r.end, r.inode, r.path};
        for (size_t j = i + 1; j < g_regionCount; ++j) {
            // The map is sorted by address, so the last match gives the end: mappings of one file
            // at 0x400000-0x401000 and 0x401000-0x405000 make a module from 0x400000 to 0x405000.
            // A gap between its mappings counts as part of the module.
            if (g_regions[j].inode == r.inode && std::strcmp(g_regions[j].path, r.path) == 0) m.end = g_regions[j].end;
        }
        g_modules[g_moduleCount++] = m;
    }
    return complete;
}

size_t RegionCount() { return g_regionCount; }
const MappedRegion& RegionAt(size_t i) { return g_regions[i]; }

// A linear search; the end address is exclusive. The result points into the snapshot's table, and
// null means the address was not mapped when the snapshot was taken.
const MappedRegion* RegionHolding(uint64_t address)
{
    for (size_t i = 0; i < g_regionCount; ++i)
        if (address >= g_regions[i].start && address < g_regions[i].end) return &g_regions[i];
    return nullptr;
}

size_t ModuleCount() { return g_moduleCount; }
const MappedModule& ModuleAt(size_t i) { return g_modules[i]; }

const MappedModule* ModuleHolding(uint64_t address)
{
    for (size_t i = 0; i < g_moduleCount; ++i)
        if (address >= g_modules[i].base && address < g_modules[i].end) return &g_modules[i];
    return nullptr;
}

// The text as the kernel gave it, whole lines only. It belongs to this code and changes with the
// next snapshot.
const char* ProcessMapText(size_t* length)
{
    if (length) *length = g_textLength;
    return g_text;
}

// The range may cross mappings as long as they touch and each is readable. With mappings
// 0x1000-0x2000 and 0x2000-0x3000, 0x20 bytes at 0x1ff0 are checked at 0x1ff0 and again at 0x2000.
// A range that wraps past the top of the address space fails; an empty one passes. The answer is
// as old as the snapshot.
bool IsReadable(uint64_t address, size_t size)
{
    uint64_t at = address;
    const uint64_t end = address + size;
    if (end < address) return false;
    while (at < end) {
        const MappedRegion* r = RegionHolding(at);
        if (!r || !(r->access & kMapRead)) return false;
        at = r->end;
    }
    return true;
}

// Walks the note segments in memory, not in the file, and copies the GNU build id cut to size.
// Returns the bytes written, or 0 when there is no such note or the headers cannot be read.
size_t ModuleBuildId(const MappedModule& module, uint8_t* out, size_t size)
{
    const Elf64_Ehdr* e = nullptr;
    const Elf64_Phdr* ph = ProgramHeaders(module, &e);
    uint64_t bias = 0;
    if (!ph || !ModuleLoadBias(module, &bias)) return 0;
    for (unsigned i = 0; i < e->e_phnum; ++i) {
        if (ph[i].p_type != PT_NOTE) continue;
        // p_vaddr is the address the file was linked for; the bias turns it into the place where
        // the note lies now.
        uint64_t at = bias + ph[i].p_vaddr;
        const uint64_t end = at + ph[i].p_memsz;
        if (!IsReadable(at, ph[i].p_memsz)) continue;
        while (at + sizeof(Elf64_Nhdr) <= end) {
            const auto* n = reinterpret_cast<const Elf64_Nhdr*>(at);
            const uint64_t name = at + sizeof *n;
            // Name and description are each padded to 4 bytes, so a 5-byte description takes 8 and
            // the next note starts after that.
            const uint64_t desc = name + ((n->n_namesz + 3) & ~3u);
            const uint64_t next = desc + ((n->n_descsz + 3) & ~3u);
            // A note whose sizes reach past the segment ends the walk before its name or
            // description is touched.
            if (next > end) break;
            // The name is four bytes long because its closing zero is counted, and the comparison
            // includes that zero.
            if (n->n_type == NT_GNU_BUILD_ID && n->n_namesz == 4 &&
                std::memcmp(reinterpret_cast<const char*>(name), "GNU", 4) == 0) {
                const size_t count = n->n_descsz < size ? n->n_descsz : size;
                std::memcpy(out, reinterpret_cast<const void*>(desc), count);
                return count;
            }
            at = next;
        }
    }
    return 0;
}

// The bias is what must be added to an address in the file to get the address in this process. For
// a program of fixed address (ET_EXEC) it is 0; otherwise it comes from the first loadable
// segment, the one that lies at the module's base.
bool ModuleLoadBias(const MappedModule& module, uint64_t* bias)
{
    const Elf64_Ehdr* e = nullptr;
    const Elf64_Phdr* ph = ProgramHeaders(module, &e);
    if (!ph) return false;
    if (e->e_type == ET_EXEC) {
        *bias = 0;
        return true;
    }
    for (unsigned i = 0; i < e->e_phnum; ++i) {
        if (ph[i].p_type != PT_LOAD) continue;
        // An alignment of 0 means none; taken as 1 it keeps the whole p_vaddr, where 0 would give
        // a mask that clears it. For a base of 0x7f0000200000, p_vaddr 0x1234 and alignment
        // 0x1000, the bias is 0x7f0000200000 - 0x1000 = 0x7f00001ff000.
        const uint64_t align = ph[i].p_align ? ph[i].p_align : 1;
        *bias = module.base - (ph[i].p_vaddr & ~(align - 1));
        return true;
    }
    return false;
}

bool ElfSectionOf(const char* path, uint64_t address, uint32_t* index, uint64_t* offset)
{
    ElfFile f(path);
    if (!f.Ok()) return false;
    // Section 0 is the reserved empty entry of every ELF section table, so the search starts at 1.
    for (unsigned i = 1; i < f.SectionCount(); ++i) {
        Elf64_Shdr s;
        if (!f.Section(i, s)) return false;
        // Sections that are not loaded, such as debug information, have no place in memory, and
        // their address 0 could be mistaken for a match.
        if (!(s.sh_flags & SHF_ALLOC) || s.sh_addr == 0) continue;
        if (address >= s.sh_addr && address <= s.sh_addr + s.sh_size) {
            *index = i;
            *offset = address - s.sh_addr;
            return true;
        }
    }
    return false;
}

// Finds the function holding the address and gives its name, start and size as the file states
// them. The name is cut to nameSize - 1 bytes and zero-terminated; when nothing is found, the
// outputs are left as they were.
bool ElfSymbolOf(const char* path, uint64_t address, char* name, size_t nameSize, uint64_t* start, uint64_t* size)
{
    ElfFile f(path);
    if (!f.Ok() || nameSize == 0) return false;
    // The full table is tried first, as it also lists local functions; a stripped file usually has
    // just the dynamic one left.
    for (uint32_t wanted : {uint32_t{SHT_SYMTAB}, uint32_t{SHT_DYNSYM}}) {
        for (unsigned i = 1; i < f.SectionCount(); ++i) {
            Elf64_Shdr table, strings;
            if (!f.Section(i, table) || table.sh_type != wanted || table.sh_entsize != sizeof(Elf64_Sym)) continue;
            // For a symbol table, sh_link is the index of the string section that holds its names.
            if (!f.Section(table.sh_link, strings)) continue;
            // Only a function that holds the address names it (one of no size, only its first byte):
            // the nearest one below may end long before, where a function the table does not list
            // begins.
            bool found = false;
            Elf64_Sym best{};
            const uint64_t count = table.sh_size / sizeof(Elf64_Sym);
            const uint64_t perChunk = sizeof g_symbols / sizeof(Elf64_Sym);
            // Symbols are 24 bytes each, so 2730 of them fit in the 64 KB buffer and a larger
            // table is read in several rounds. The match is copied to best because the buffer is
            // reused.
            for (uint64_t first = 0; first < count && !found; first += perChunk) {
                const uint64_t n = count - first < perChunk ? count - first : perChunk;
                if (!f.Read(table.sh_offset + first * sizeof(Elf64_Sym), g_symbols, n * sizeof(Elf64_Sym))) break;
                const auto* syms = reinterpret_cast<const Elf64_Sym*>(g_symbols);
                for (uint64_t k = 0; k < n; ++k) {
                    const Elf64_Sym& s = syms[k];
                    if (ELF64_ST_TYPE(s.st_info) != STT_FUNC || s.st_shndx == SHN_UNDEF || s.st_value > address)
                        continue;
                    if (address < s.st_value + s.st_size || (s.st_size == 0 && address == s.st_value)) {
                        best = s;
                        found = true;
                        break;
                    }
                }
            }
            if (!found) continue;
            name[0] = '\0';
            const size_t want = nameSize - 1;
            size_t got = 0;
            // The name runs to its zero; read it in pieces.
            while (got < want) {
                char piece[256];
                const size_t n = want - got < sizeof piece ? want - got : sizeof piece;
                const uint64_t at = strings.sh_offset + best.st_name + got;
                // The name's offset comes from the file, so it is held against the size of the
                // string section before the subtraction below, which would otherwise wrap.
                if (best.st_name + got >= strings.sh_size) break;
                const uint64_t left = strings.sh_size - best.st_name - got;
                const size_t take = n < left ? n : static_cast<size_t>(left);
                if (!f.Read(at, piece, take)) break;
                size_t k = 0;
                while (k < take && piece[k]) name[got++] = piece[k++];
                if (k < take) break;
            }
            name[got] = '\0';
            *start = best.st_value;
            *size = best.st_size;
            return true;
        }
    }
    return false;
}

}  // namespace platform

// The line table. A reader streams a section of the file through a fixed buffer.
namespace platform {
namespace {

// The window of the line table now in memory. A SectionReader keeps the window's position in its
// own fields, so two readers in use at once would spoil each other's bytes.
char g_lineBuffer[64 * 1024];

// Positions are counted from the section's start, while the buffer's place is kept as a file
// offset. Errors stick: after a read past the end or a failed file read, Ok() stays false and
// callers may check it once after several reads.
class SectionReader {
public:
    SectionReader(const ElfFile& f, uint64_t start, uint64_t size) : m_f(f), m_start(start), m_end(start + size) {}
    uint64_t Pos() const { return m_pos; }
    bool Ok() const { return m_ok; }
    // Not checked here; a position past the end shows up at the next U8.
    void Seek(uint64_t pos) { m_pos = pos; }
    bool AtEnd() const { return m_pos >= m_end - m_start; }
    uint8_t U8()
    {
        const uint64_t at = m_start + m_pos;
        if (at >= m_end) {
            m_ok = false;
            return 0;
        }
        // Refills when the wanted byte lies outside the window, with the new window starting at
        // that byte. A seek back within the window costs no read; the empty window at the start
        // forces the first one.
        if (at < m_bufAt || at >= m_bufAt + m_bufLen) {
            const uint64_t left = m_end - at;
            m_bufLen = static_cast<size_t>(left < sizeof g_lineBuffer ? left : sizeof g_lineBuffer);
            m_bufAt = at;
            if (!m_f.Read(at, g_lineBuffer, m_bufLen)) {
                m_ok = false;
                m_bufLen = 0;
                return 0;
            }
        }
        ++m_pos;
        return static_cast<uint8_t>(g_lineBuffer[at - m_bufAt]);
    }
    // Little-endian: the bytes 34 12 give 0x1234.
    uint64_t Fixed(unsigned bytes)
    {
        uint64_t v = 0;
        for (unsigned i = 0; i < bytes; ++i) v |= uint64_t{U8()} << (8 * i);
        return v;
    }
    // Seven bits per byte, lowest group first, with the high bit saying that more follow: 90 03
    // gives 0x10 + (3 << 7) = 400. Bits beyond the 64th are dropped, but their bytes are still
    // consumed so the reader stays in step.
    uint64_t Uleb()
    {
        uint64_t v = 0;
        for (unsigned shift = 0; m_ok; shift += 7) {
            const uint8_t b = U8();
            if (shift < 64) v |= uint64_t{b & 0x7Fu} << shift;
            if (!(b & 0x80)) break;
        }
        return v;
    }
    int64_t Sleb()
    {
        int64_t v = 0;
        unsigned shift = 0;
        uint8_t b = 0;
        do {
            b = U8();
            if (shift < 64) v |= static_cast<int64_t>(uint64_t{b & 0x7Fu} << shift);
            shift += 7;
        } while ((b & 0x80) && m_ok);
        // Bit 6 of the last byte is the sign and is spread over all higher bits: the single byte
        // 7F gives 0x7F with every bit from 7 up set, which is -1.
        if (shift < 64 && (b & 0x40)) v |= -(int64_t{1} << shift);
        return v;
    }
    // A zero-terminated text, kept as far as it fits.
    void Text(char* out, size_t size)
    {
        size_t n = 0;
        // A text too long for the buffer is still read to its zero, so the next read starts at the
        // following field.
        for (uint8_t c; m_ok && (c = U8()) != 0;)
            if (n + 1 < size) out[n++] = static_cast<char>(c);
        if (size) out[n] = '\0';
    }
    // Unlike Seek it notes an overrun at once, since a skipped block may be the last thing read.
    void Skip(uint64_t n)
    {
        m_pos += n;
        if (m_start + m_pos > m_end) m_ok = false;
    }

private:
    const ElfFile& m_f;
    uint64_t m_start, m_end;
    uint64_t m_pos = 0;
    uint64_t m_bufAt = 0;
    size_t m_bufLen = 0;
    bool m_ok = true;
};

struct Sections {
    Elf64_Shdr line{}, lineStr{}, str{};
    bool haveLine = false, haveLineStr = false, haveStr = false;
};

// Finds the line table and its two string sections by name. Only the line table is required;
// without a string section, the texts that refer to it stay empty.
bool FindDebugSections(const ElfFile& f, Sections& s)
{
    Elf64_Shdr names;
    // The section names' own section.
    Elf64_Ehdr e;
    if (!f.Read(0, &e, sizeof e) || !f.Section(e.e_shstrndx, names)) return false;
    for (unsigned i = 1; i < f.SectionCount(); ++i) {
        Elf64_Shdr h;
        char name[20] = {};
        if (!f.Section(i, h) || h.sh_name >= names.sh_size) continue;
        // The 19 bytes read are enough for the longest name sought, ".debug_line_str", with its
        // zero; the last byte of the array stays zero and ends a longer name.
        f.Read(names.sh_offset + h.sh_name, name, sizeof name - 1);
        if (std::strcmp(name, ".debug_line") == 0) s.line = h, s.haveLine = true;
        if (std::strcmp(name, ".debug_line_str") == 0) s.lineStr = h, s.haveLineStr = true;
        if (std::strcmp(name, ".debug_str") == 0) s.str = h, s.haveStr = true;
    }
    return s.haveLine;
}

// A text of a string section, read on its own (the line table's reader keeps its buffer).
void StringAt(const ElfFile& f, const Elf64_Shdr& section, uint64_t offset, char* out, size_t size)
{
    if (!size) return;
    size_t n = 0;
    char piece[128];
    while (offset < section.sh_size && n + 1 < size) {
        const uint64_t left = section.sh_size - offset;
        const size_t take = left < sizeof piece ? static_cast<size_t>(left) : sizeof piece;
        if (!f.Read(section.sh_offset + offset, piece, take)) break;
        size_t k = 0;
        while (k < take && piece[k] && n + 1 < size) out[n++] = piece[k++];
        if (k < take) break;
        offset += take;
    }
    out[n] = '\0';
}

constexpr uint64_t DW_FORM_block = 0x09, DW_FORM_data1 = 0x0b, DW_FORM_data2 = 0x05, DW_FORM_data4 = 0x06,
                   DW_FORM_data8 = 0x07, DW_FORM_data16 = 0x1e, DW_FORM_string = 0x08, DW_FORM_strp = 0x0e,
                   DW_FORM_line_strp = 0x1f, DW_FORM_udata = 0x0f, DW_FORM_sdata = 0x0d;
constexpr uint64_t DW_LNCT_path = 1, DW_LNCT_directory_index = 2;

// One attribute of a file or directory entry: a text into `text` (when it is one), a number into
// `number`.
bool ReadForm(SectionReader& r, const ElfFile& f, const Sections& s, uint64_t form, bool dwarf64, char* text,
              size_t textSize, uint64_t* number)
{
    switch (form) {
    case DW_FORM_string: r.Text(text, textSize); return true;
    case DW_FORM_line_strp:
    case DW_FORM_strp: {
        // The offset is read even when the text is not wanted, since the reader has to move past
        // it; its width follows the unit's DWARF format.
        const uint64_t offset = r.Fixed(dwarf64 ? 8 : 4);
        if (text) {
            if (form == DW_FORM_line_strp && s.haveLineStr) StringAt(f, s.lineStr, offset, text, textSize);
            if (form == DW_FORM_strp && s.haveStr) StringAt(f, s.str, offset, text, textSize);
        }
        return true;
    }
    case DW_FORM_udata: *number = r.Uleb(); return true;
    case DW_FORM_sdata: *number = static_cast<uint64_t>(r.Sleb()); return true;
    case DW_FORM_data1: *number = r.Fixed(1); return true;
    case DW_FORM_data2: *number = r.Fixed(2); return true;
    case DW_FORM_data4: *number = r.Fixed(4); return true;
    case DW_FORM_data8: *number = r.Fixed(8); return true;
    case DW_FORM_data16: r.Skip(16); return true;
    case DW_FORM_block: r.Skip(r.Uleb()); return true;
    // The size of an unknown form is not known, so nothing after it could be read correctly and
    // the table is given up.
    default: return false;
    }
}

struct UnitHeader {
    uint64_t end;          // where the unit ends
    uint64_t program;      // where its line program starts
    unsigned version;
    unsigned addressSize;
    // Set for the 64-bit DWARF format, where lengths and section offsets take 8 bytes instead of
    // 4; it says nothing about the size of addresses.
    bool dwarf64;
    uint8_t minInstruction, lineRange, opcodeBase;
    int8_t lineBase;
    // Number of operands of each standard opcode, indexed by the opcode; entry 0 is not used.
    uint8_t opcodeLengths[256];
    uint64_t tables;       // where the directory and file tables start
};

// Leaves the reader at the directory and file tables. False for a version outside 2 to 5, for data
// that ran out, or for a line range of 0, which ElfLineOf divides by.
bool ReadUnitHeader(SectionReader& r, UnitHeader& u)
{
    uint64_t length = r.Fixed(4);
    // A first length of all ones is the mark of the 64-bit format; the true length follows in 8
    // bytes.
    u.dwarf64 = length == 0xFFFFFFFFu;
    if (u.dwarf64) length = r.Fixed(8);
    u.end = r.Pos() + length;
    u.version = static_cast<unsigned>(r.Fixed(2));
    if (u.version < 2 || u.version > 5) return false;
    // Headers before version 5 do not state an address size; 8 fits, because ElfFile accepts
    // 64-bit files only.
    u.addressSize = 8;
    if (u.version >= 5) {
        u.addressSize = r.U8();
        r.U8();  // segment selector size
    }
    const uint64_t headerLength = r.Fixed(u.dwarf64 ? 8 : 4);
    u.program = r.Pos() + headerLength;
    u.minInstruction = r.U8();
    if (u.version >= 4) r.U8();  // operations per instruction
    r.U8();                      // default is_stmt
    u.lineBase = static_cast<int8_t>(r.U8());
    u.lineRange = r.U8();
    u.opcodeBase = r.U8();
    for (unsigned i = 1; i < u.opcodeBase; ++i) u.opcodeLengths[i] = r.U8();
    u.tables = r.Pos();
    return r.Ok() && u.lineRange != 0;
}

// A DWARF 5 table of directories or files: its entry formats, then its entries. The path of entry
// `want` (and its directory index) is kept; the reader is left after the table.
bool ReadEntryTable(SectionReader& r, const ElfFile& f, const Sections& s, const UnitHeader& u, uint64_t want,
                    char* path, size_t size, uint64_t* dirIndex)
{
    uint64_t formats[16][2];
    const unsigned count = r.U8();
    // The count is a byte from the file and may be up to 255, while the array holds 16 pairs of
    // content type and form.
    if (count > 16) return false;
    for (unsigned i = 0; i < count; ++i) {
        formats[i][0] = r.Uleb();
        formats[i][1] = r.Uleb();
    }
    const uint64_t entries = r.Uleb();
    for (uint64_t k = 0; k < entries && r.Ok(); ++k) {
        for (unsigned i = 0; i < count; ++i) {
            uint64_t n = 0;
            char* text = k == want && formats[i][0] == DW_LNCT_path ? path : nullptr;
            if (!ReadForm(r, f, s, formats[i][1], u.dwarf64, text, size, &n)) return false;
            if (k == want && formats[i][0] == DW_LNCT_directory_index && dirIndex) *dirIndex = n;
        }
    }
    // True says that the table was read through, not that entry want exists; a missing entry
    // leaves path as it was, which FileOfUnit sees as an empty name.
    return r.Ok();
}

// The path of a file of the unit's table ("dir/name"; the name alone when it is absolute).
bool FileOfUnit(const ElfFile& f, const Sections& s, SectionReader& r, const UnitHeader& u, uint64_t index, char* out,
                size_t size)
{
    char dir[512] = {}, name[512] = {};
    r.Seek(u.tables);
    if (u.version >= 5) {
        uint64_t dirIndex = 0;
        // The file table begins where the directory table ends, so the directories are read
        // through first with an index that matches no entry.
        if (!ReadEntryTable(r, f, s, u, ~uint64_t{0}, nullptr, 0, nullptr) ||
            !ReadEntryTable(r, f, s, u, index, name, sizeof name, &dirIndex))
            return false;
        // The directory's index is known only after the file entry was read, so the tables are
        // gone through a second time for its path.
        r.Seek(u.tables);
        ReadEntryTable(r, f, s, u, dirIndex, dir, sizeof dir, nullptr);
        // A relative directory lies in the compilation's own, directory 0.
        if (dirIndex != 0 && dir[0] && dir[0] != '/') {
            char base[512] = {};
            r.Seek(u.tables);
            ReadEntryTable(r, f, s, u, 0, base, sizeof base, nullptr);
            if (base[0]) {
                char joined[512];
                SafeFormat(joined, sizeof joined, "%s/%s", base, dir);
                SafeCopy(dir, sizeof dir, joined);
            }
        }
    } else {
        // Directories, then files, counted from 1; each list ends with an empty text.
        char entry[512];
        uint64_t dirIndex = 0;
        do r.Text(entry, sizeof entry);
        while (entry[0] && r.Ok());
        for (uint64_t k = 1;; ++k) {
            r.Text(entry, sizeof entry);
            if (!entry[0] || !r.Ok()) break;
            // After each name come three numbers: the directory index, the modification time and
            // the length. All are read to reach the next name, and only the first is kept.
            const uint64_t dirOfFile = r.Uleb();
            r.Uleb();
            r.Uleb();
            if (k == index) {
                SafeCopy(name, sizeof name, entry);
                dirIndex = dirOfFile;
            }
        }
        r.Seek(u.tables);
        // Index 0 stands for the compilation's directory, which these versions do not list here;
        // the loop then does not run, dir stays empty and the name is given alone.
        for (uint64_t d = 1; d <= dirIndex; ++d) {
            r.Text(entry, sizeof entry);
            if (!entry[0]) break;
            if (d == dirIndex) SafeCopy(dir, sizeof dir, entry);
        }
    }
    if (!name[0]) return false;
    if (name[0] == '/' || !dir[0])
        SafeCopy(out, size, name);
    else
        SafeFormat(out, size, "%s/%s", dir, name);
    return true;
}

}  // namespace

// Goes through the units of the line table one by one, runs each line program and stops at the
// first row that covers the address. lineAddress receives the address at which that row begins.
// False also when the table is missing or a unit's header cannot be read.
bool ElfLineOf(const char* path, uint64_t address, char* file, size_t fileSize, uint32_t* line, uint64_t* lineAddress)
{
    ElfFile f(path);
    Sections s;
    if (!f.Ok() || !FindDebugSections(f, s)) return false;
    SectionReader r(f, s.line.sh_offset, s.line.sh_size);
    while (!r.AtEnd() && r.Ok()) {
        const uint64_t unitStart = r.Pos();
        UnitHeader u{};
        if (!ReadUnitHeader(r, u)) return false;
        // The tables between header and program are passed over; FileOfUnit returns to them
        // through u.tables once a row has matched.
        r.Seek(u.program);
        // The state machine; a row answers when the address lies between it and the next row.
        uint64_t addr = 0, fileIndex = 1;
        int64_t lineNo = 1;
        bool havePrev = false;
        uint64_t prevAddr = 0, prevFile = 0;
        int64_t prevLine = 0;
        bool hit = false;
        auto row = [&](bool endOfSequence) {
            if (havePrev && prevAddr <= address && address < addr) hit = true;
            if (hit) return;
            havePrev = !endOfSequence;
            prevAddr = addr;
            prevFile = fileIndex;
            prevLine = lineNo;
        };
        while (r.Pos() < u.end && r.Ok() && !hit) {
            const uint8_t op = r.U8();
            // This test comes first because a unit may define fewer standard opcodes than the
            // switch knows; numbers from opcodeBase up are then special ones.
            if (op >= u.opcodeBase) {
                // A special opcode moves address and line together and emits a row. With
                // opcodeBase 13, lineBase -5, lineRange 14 and minInstruction 1, opcode 75 gives
                // 62: the address grows by 62 / 14 = 4 and the line by -5 + 62 % 14 = 1.
                const unsigned adjusted = op - u.opcodeBase;
                addr += uint64_t{adjusted / u.lineRange} * u.minInstruction;
                lineNo += u.lineBase + static_cast<int>(adjusted % u.lineRange);
                row(false);
            } else if (op == 0) {
                const uint64_t length = r.Uleb();
                // The stated length fixes where the next opcode starts, so extended opcodes not
                // handled here are skipped whole.
                const uint64_t next = r.Pos() + length;
                const uint8_t sub = length ? r.U8() : 0;
                if (sub == 1) {
                    // The end of a sequence closes its last row, so the address can still match
                    // it. The registers then start afresh, and no row spans the gap to the next
                    // sequence.
                    row(true);
                    addr = 0;
                    fileIndex = 1;
                    lineNo = 1;
                    havePrev = false;
                } else if (sub == 2) {
                    addr = r.Fixed(u.addressSize);
                }
                r.Seek(next);
            } else {
                switch (op) {
                case 1: row(false); break;
                case 2: addr += r.Uleb() * u.minInstruction; break;
                case 3: lineNo += r.Sleb(); break;
                case 4: fileIndex = r.Uleb(); break;
                // Advances the address as special opcode 255 would, but leaves the line alone and
                // emits no row.
                case 8: addr += uint64_t{(255u - u.opcodeBase) / u.lineRange} * u.minInstruction; break;
                // The one standard opcode with a fixed 2-byte operand, which is added without
                // scaling by minInstruction.
                case 9: addr += r.Fixed(2); break;
                default:
                    // The other opcodes change nothing used here, such as the column; the header's
                    // operand count lets them be skipped, even ones this code does not know.
                    for (unsigned i = 0; i < u.opcodeLengths[op]; ++i) r.Uleb();
                    break;
                }
            }
        }
        if (hit) {
            *line = static_cast<uint32_t>(prevLine);
            *lineAddress = prevAddr;
            // DWARF 5 counts files from 0, the older versions from 1.
            return FileOfUnit(f, s, r, u, prevFile, file, fileSize);
        }
        r.Seek(u.end);
        // A damaged length can wrap u.end around to this unit's start or before it, and the walk
        // would then repeat without end.
        if (u.end <= unitStart) return false;
    }
    return false;
}

}  // namespace platform
