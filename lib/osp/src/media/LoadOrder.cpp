// Shared libraries in the order they can be loaded one at a time.
#include "LoadOrder.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>

namespace osp {
namespace detail {

namespace {

using Ehdr = ElfW(Ehdr);
using Phdr = ElfW(Phdr);
using Dyn = ElfW(Dyn);

#if __SIZEOF_POINTER__ == 8
// The structures above have the sizes of this process's pointers and its byte order, so
// readNeeded() turns away files of another class or order before it interprets them further.
constexpr unsigned char kClass = ELFCLASS64;
#else
constexpr unsigned char kClass = ELFCLASS32;
#endif
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kData = ELFDATA2LSB;
#else
constexpr unsigned char kData = ELFDATA2MSB;
#endif

// Bounds of what one file's dynamic section may make us read.
constexpr std::uint64_t kMaxDynamicEntries = 1 << 16;
// 16 MiB, checked before the table is allocated, since the size comes from the file itself.
constexpr std::uint64_t kMaxStringTable = 16u << 20;

// Reads exactly the bytes asked for or returns false. The range is checked against the file size
// by subtraction, which cannot wrap: with size 100 and offset 90, a request for 20 exceeds the 10
// left and fails.
bool readAt(int fd, std::uint64_t size, std::uint64_t offset, void* out, std::uint64_t bytes)
{
    if (offset > size || bytes > size - offset) return false;
    auto* p = static_cast<char*>(out);
    while (bytes > 0) {
        const ssize_t got = pread(fd, p, bytes, static_cast<off_t>(offset));
        // pread may return less than asked, so the loop goes on from there; 0 means the file ended
        // early, for instance because it shrank after fstat.
        if (got <= 0) return false;
        p += got;
        offset += static_cast<std::uint64_t>(got);
        bytes -= static_cast<std::uint64_t>(got);
    }
    return true;
}

// "/usr/lib/a.so" gives "/usr/lib", "/a.so" gives "/" and a bare "a.so" gives ".".
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Splits a colon-separated list and appends its folders to out, keeping their order. With origin
// "/a", "$ORIGIN/../lib::/opt/x" adds "/a/../lib" and "/opt/x"; the empty piece is dropped.
void splitInto(const std::string& list, const std::string& origin, std::vector<std::string>& out)
{
    std::size_t start = 0;
    // Less or equal, so an empty list or a trailing colon still yields a last, empty piece; start
    // then becomes size + 1 and the loop ends.
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string dir = list.substr(start, end - start);
        for (const char* token : {"${ORIGIN}", "$ORIGIN"}) {
            const std::size_t at = dir.find(token);
            if (at != std::string::npos) dir.replace(at, std::strlen(token), origin);
        }
        if (!dir.empty()) out.push_back(dir);
        start = end + 1;
    }
}

bool isFile(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Callback of dl_iterate_phdr. The main program is reported with an empty name and is skipped.
// Only base names are kept, since objects are reported by path but needed by bare name. Returning
// 0 continues the iteration.
int addLoaded(dl_phdr_info* info, std::size_t, void* data)
{
    if (info->dlpi_name && info->dlpi_name[0])
        static_cast<std::set<std::string>*>(data)->insert(baseName(info->dlpi_name));
    return 0;
}

// A depth-first walk over the needed names that appends each library after its own needs.
struct Walk {
    std::set<std::string> loaded;
    std::set<std::string> visited;
    std::vector<std::string> systemDirs;
    std::vector<std::string> order;

    // A name with a slash is taken as a path and not searched for, as the loader does. Otherwise
    // the first match wins, run paths before system folders. Empty when nothing is found.
    std::string find(const std::string& name, const std::vector<std::string>& runPaths) const
    {
        if (name.find('/') != std::string::npos) return isFile(name) ? name : std::string();
        for (const std::vector<std::string>* dirs : {&runPaths, &systemDirs})
            for (const std::string& dir : *dirs)
                if (isFile(dir + "/" + name)) return dir + "/" + name;
        return std::string();
    }

    void visit(const std::string& name, const std::vector<std::string>& runPaths, int depth)
    {
        // The name is marked visited before its needs are walked, which ends cycles: if A needs B
        // and B needs A, visiting A lists B, then A. The depth limit bounds the recursion on long
        // chains.
        if (depth > 64 || loaded.count(baseName(name.c_str())) || !visited.insert(name).second) return;
        const std::string path = find(name, runPaths);
        std::vector<std::string> needed, ownRunPaths;
        // A library's run paths serve only its own direct needs; they are not handed further down.
        if (!path.empty() && readNeeded(path, needed, ownRunPaths))
            for (const std::string& n : needed) visit(n, ownRunPaths, depth + 1);
        order.push_back(name);
    }
};

}  // namespace

// Goes from the ELF header to the program headers, the dynamic section and then its string table,
// checking each range against the file size. On false the two lists may be partly filled, so use
// them only on true.
bool readNeeded(const std::string& path, std::vector<std::string>& needed, std::vector<std::string>& runPaths)
{
    needed.clear();
    runPaths.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Closes the descriptor on each of the returns below.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    Ehdr header{};
    if (!readAt(fd, size, 0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != kClass || header.e_ident[EI_DATA] != kData || header.e_phentsize != sizeof(Phdr))
        return false;
    std::vector<Phdr> segments(header.e_phnum);
    if (!readAt(fd, size, header.e_phoff, segments.data(), std::uint64_t(segments.size()) * sizeof(Phdr))) return false;
    const Phdr* dynamic = nullptr;
    for (const Phdr& s : segments)
        if (s.p_type == PT_DYNAMIC) dynamic = &s;
    if (!dynamic || dynamic->p_filesz / sizeof(Dyn) > kMaxDynamicEntries) return false;
    std::vector<Dyn> entries(dynamic->p_filesz / sizeof(Dyn));
    if (!readAt(fd, size, dynamic->p_offset, entries.data(), std::uint64_t(entries.size()) * sizeof(Dyn))) return false;
    std::uint64_t tableAddress = 0, tableSize = 0;
    bool hasTable = false;
    // A first pass finds the string table, because entries that refer to it may come before the
    // one that gives its address.
    for (const Dyn& d : entries) {
        if (d.d_tag == DT_NULL) break;
        if (d.d_tag == DT_STRTAB) {
            tableAddress = d.d_un.d_ptr;
            hasTable = true;
        } else if (d.d_tag == DT_STRSZ) {
            tableSize = d.d_un.d_val;
        }
    }
    if (!hasTable || tableSize == 0 || tableSize > kMaxStringTable) return false;
    // The table's address lies in a loaded segment, which says where it is in the file.
    std::uint64_t tableOffset = 0;
    bool mapped = false;
    // The whole table must lie in the part of the segment backed by the file. For a segment at
    // address 0x2000 and file offset 0x1000, a table at 0x2340 is read from 0x1340.
    for (const Phdr& s : segments)
        if (s.p_type == PT_LOAD && tableAddress >= s.p_vaddr && tableAddress - s.p_vaddr < s.p_filesz &&
            tableSize <= s.p_filesz - (tableAddress - s.p_vaddr)) {
            tableOffset = s.p_offset + (tableAddress - s.p_vaddr);
            mapped = true;
            break;
        }
    std::string table(tableSize, '\0');
    if (!mapped || !readAt(fd, size, tableOffset, &table[0], tableSize)) return false;
    const std::string origin = folderOf(path);
    for (const Dyn& d : entries) {
        if (d.d_tag == DT_NULL) break;
        if (d.d_tag != DT_NEEDED && d.d_tag != DT_RUNPATH && d.d_tag != DT_RPATH) continue;
        const std::uint64_t at = d.d_un.d_val;
        // The offset must fall inside the table and its text must end there with a zero byte;
        // otherwise the file counts as unreadable.
        const std::size_t end = at < tableSize ? table.find('\0', at) : std::string::npos;
        if (end == std::string::npos) return false;
        const std::string text = table.substr(at, end - at);
        if (d.d_tag == DT_NEEDED)
            needed.push_back(text);
        else
            splitInto(text, origin, runPaths);
    }
    return true;
}

std::vector<std::string> libraryLoadOrder(const std::vector<std::string>& names)
{
    Walk walk;
    // Taken before the walk, so libraries already in the process, and what only they need, stay
    // out of the order.
    dl_iterate_phdr(addLoaded, &walk.loaded);
    // Where the loader looks after a library's run paths: the environment's folders,
    // the C library's own folder (the system's, multiarch or not) and the usual ones.
    if (const char* env = std::getenv("LD_LIBRARY_PATH")) splitInto(env, ".", walk.systemDirs);
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&std::abort), &info) && info.dli_fname) {
        const std::string libc = folderOf(info.dli_fname);
        walk.systemDirs.push_back(libc);
        // Adds the same folder with or without the /usr prefix: "/usr/lib/x" also gives "/lib/x",
        // and "/lib/x" also gives "/usr/lib/x".
        if (libc.rfind("/usr/", 0) == 0)
            walk.systemDirs.push_back(libc.substr(4));
        else
            walk.systemDirs.push_back("/usr" + libc);
    }
    for (const char* dir : {"/lib", "/usr/lib"}) walk.systemDirs.push_back(dir);
    // All names share one walk, so a library needed by several of them is listed once, before the
    // first that needs it.
    for (const std::string& name : names) walk.visit(name, {}, 0);
    return walk.order;
}

}  // namespace detail
}  // namespace osp
