#include "platform/crash/ProcessImage.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

namespace platform {
namespace {

constexpr size_t kMapTextSize = 1 << 20;
constexpr size_t kMaxRegions = 8192;
constexpr size_t kMaxModules = 1024;

char g_text[kMapTextSize];       // the map as read
char g_paths[kMapTextSize];      // the same text, cut into zero-terminated paths
size_t g_textLength = 0;
MappedRegion g_regions[kMaxRegions];
size_t g_regionCount = 0;
MappedModule g_modules[kMaxModules];
size_t g_moduleCount = 0;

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
    return r.end > r.start;
}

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
    ElfFile(const ElfFile&) = delete;
    ElfFile& operator=(const ElfFile&) = delete;

    bool Ok() const { return m_fd >= 0; }
    unsigned SectionCount() const { return m_header.e_shnum; }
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
    if (!IsReadable(m.base, sizeof(Elf64_Ehdr))) return nullptr;
    const auto* e = reinterpret_cast<const Elf64_Ehdr*>(m.base);
    if (std::memcmp(e->e_ident, ELFMAG, SELFMAG) != 0 || e->e_ident[EI_CLASS] != ELFCLASS64 ||
        e->e_phentsize != sizeof(Elf64_Phdr))
        return nullptr;
    if (!IsReadable(m.base + e->e_phoff, e->e_phnum * sizeof(Elf64_Phdr))) return nullptr;
    *header = e;
    return reinterpret_cast<const Elf64_Phdr*>(m.base + e->e_phoff);
}

char g_symbols[64 * 1024];

}  // namespace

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
        if (r.path[0] != '/' || r.offset != 0 || r.inode == 0) continue;
        bool known = false;
        for (size_t k = 0; k < g_moduleCount && !known; ++k)
            known = g_modules[k].inode == r.inode && std::strcmp(g_modules[k].path, r.path) == 0;
        if (known) continue;
        // Only program files are modules (fonts and caches are mapped files too).
        if (!(r.access & kMapRead) || r.end - r.start < SELFMAG ||
            std::memcmp(reinterpret_cast<const void*>(r.start), ELFMAG, SELFMAG) != 0)
            continue;
        MappedModule m{r.start, r.end, r.inode, r.path};
        for (size_t j = i + 1; j < g_regionCount; ++j) {
            if (g_regions[j].inode == r.inode && std::strcmp(g_regions[j].path, r.path) == 0) m.end = g_regions[j].end;
        }
        g_modules[g_moduleCount++] = m;
    }
    return complete;
}

size_t RegionCount() { return g_regionCount; }
const MappedRegion& RegionAt(size_t i) { return g_regions[i]; }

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

const char* ProcessMapText(size_t* length)
{
    if (length) *length = g_textLength;
    return g_text;
}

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

size_t ModuleBuildId(const MappedModule& module, uint8_t* out, size_t size)
{
    const Elf64_Ehdr* e = nullptr;
    const Elf64_Phdr* ph = ProgramHeaders(module, &e);
    uint64_t bias = 0;
    if (!ph || !ModuleLoadBias(module, &bias)) return 0;
    for (unsigned i = 0; i < e->e_phnum; ++i) {
        if (ph[i].p_type != PT_NOTE) continue;
        uint64_t at = bias + ph[i].p_vaddr;
        const uint64_t end = at + ph[i].p_memsz;
        if (!IsReadable(at, ph[i].p_memsz)) continue;
        while (at + sizeof(Elf64_Nhdr) <= end) {
            const auto* n = reinterpret_cast<const Elf64_Nhdr*>(at);
            const uint64_t name = at + sizeof *n;
            const uint64_t desc = name + ((n->n_namesz + 3) & ~3u);
            const uint64_t next = desc + ((n->n_descsz + 3) & ~3u);
            if (next > end) break;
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
    for (unsigned i = 1; i < f.SectionCount(); ++i) {
        Elf64_Shdr s;
        if (!f.Section(i, s)) return false;
        if (!(s.sh_flags & SHF_ALLOC) || s.sh_addr == 0) continue;
        if (address >= s.sh_addr && address <= s.sh_addr + s.sh_size) {
            *index = i;
            *offset = address - s.sh_addr;
            return true;
        }
    }
    return false;
}

bool ElfSymbolOf(const char* path, uint64_t address, char* name, size_t nameSize, uint64_t* start, uint64_t* size)
{
    ElfFile f(path);
    if (!f.Ok() || nameSize == 0) return false;
    for (uint32_t wanted : {uint32_t{SHT_SYMTAB}, uint32_t{SHT_DYNSYM}}) {
        for (unsigned i = 1; i < f.SectionCount(); ++i) {
            Elf64_Shdr table, strings;
            if (!f.Section(i, table) || table.sh_type != wanted || table.sh_entsize != sizeof(Elf64_Sym)) continue;
            if (!f.Section(table.sh_link, strings)) continue;
            bool found = false, inside = false;
            Elf64_Sym best{};
            const uint64_t count = table.sh_size / sizeof(Elf64_Sym);
            const uint64_t perChunk = sizeof g_symbols / sizeof(Elf64_Sym);
            for (uint64_t first = 0; first < count && !inside; first += perChunk) {
                const uint64_t n = count - first < perChunk ? count - first : perChunk;
                if (!f.Read(table.sh_offset + first * sizeof(Elf64_Sym), g_symbols, n * sizeof(Elf64_Sym))) break;
                const auto* syms = reinterpret_cast<const Elf64_Sym*>(g_symbols);
                for (uint64_t k = 0; k < n; ++k) {
                    const Elf64_Sym& s = syms[k];
                    if (ELF64_ST_TYPE(s.st_info) != STT_FUNC || s.st_shndx == SHN_UNDEF || s.st_value > address)
                        continue;
                    if (address < s.st_value + s.st_size) {
                        best = s;
                        found = inside = true;
                        break;
                    }
                    if (!found || s.st_value > best.st_value) {
                        best = s;
                        found = true;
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
