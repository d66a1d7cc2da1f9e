// The order in which shared libraries load one at a time: each file's needed names
// and run paths read from its dynamic section (as readelf, from binutils, prints
// them), every library listed after the ones it needs and those the process has
// loaded left out; files that are no library of the process's class read as
// nothing.
#include "media/LoadOrder.h"

#include <gtest/gtest.h>

#include <elf.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using osp::detail::libraryLoadOrder;
using osp::detail::readNeeded;

namespace {

// What readelf prints of a file's dynamic section: its needed names in order, and
// its run paths as written.
void ReadelfNeeded(const std::string& path, std::vector<std::string>& needed, std::vector<std::string>& runPaths)
{
    const std::string command = "readelf -d --wide '" + path + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        const std::string text = line;
        const size_t open = text.find('['), close = text.rfind(']');
        if (open == std::string::npos || close == std::string::npos) continue;
        const std::string value = text.substr(open + 1, close - open - 1);
        if (text.find("(NEEDED)") != std::string::npos) needed.push_back(value);
        if (text.find("(RUNPATH)") != std::string::npos || text.find("(RPATH)") != std::string::npos)
            runPaths.push_back(value);
    }
    pclose(pipe);
}

int AddPath(dl_phdr_info* info, size_t, void* data)
{
    if (info->dlpi_name && info->dlpi_name[0] == '/')
        static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
    return 0;
}

// A shared object of the process's class, as small as its dynamic section allows:
// one loaded segment (its addresses 0x10000 above its file offsets) holding the
// header, the dynamic entries and the string table.
struct Elf {
    std::vector<std::string> needed;
    std::string runPath;
    // Damage: the string table's address outside the segment, a name past the table.
    bool tableOutside = false;
    bool namePastTable = false;

    std::string Bytes() const
    {
        std::string table(1, '\0');
        std::vector<ElfW(Dyn)> entries;
        auto add = [&](const std::string& text) {
            const size_t at = table.size();
            table += text;
            table += '\0';
            return at;
        };
        for (const std::string& n : needed) entries.push_back({DT_NEEDED, {add(n)}});
        if (!runPath.empty()) entries.push_back({DT_RUNPATH, {add(runPath)}});
        if (namePastTable) entries.push_back({DT_NEEDED, {table.size() + 10}});
        const size_t dynamicAt = sizeof(ElfW(Ehdr)) + 2 * sizeof(ElfW(Phdr));
        const size_t tableAt = dynamicAt + (entries.size() + 3) * sizeof(ElfW(Dyn));
        const ElfW(Addr) base = 0x10000;
        entries.push_back({DT_STRTAB, {(tableOutside ? 0x900000 : base) + tableAt}});
        entries.push_back({DT_STRSZ, {table.size()}});
        entries.push_back({DT_NULL, {0}});
        const size_t size = tableAt + table.size();

        ElfW(Ehdr) header{};
        std::memcpy(header.e_ident, ELFMAG, SELFMAG);
        header.e_ident[EI_CLASS] = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
        header.e_ident[EI_DATA] = ELFDATA2LSB;
        header.e_ident[EI_VERSION] = EV_CURRENT;
        header.e_type = ET_DYN;
        header.e_version = EV_CURRENT;
        header.e_phoff = sizeof(ElfW(Ehdr));
        header.e_ehsize = sizeof(ElfW(Ehdr));
        header.e_phentsize = sizeof(ElfW(Phdr));
        header.e_phnum = 2;
        ElfW(Phdr) segments[2] = {};
        segments[0].p_type = PT_LOAD;
        segments[0].p_vaddr = base;
        segments[0].p_filesz = segments[0].p_memsz = size;
        segments[1].p_type = PT_DYNAMIC;
        segments[1].p_offset = dynamicAt;
        segments[1].p_vaddr = base + dynamicAt;
        segments[1].p_filesz = segments[1].p_memsz = entries.size() * sizeof(ElfW(Dyn));

        std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
        bytes.append(reinterpret_cast<const char*>(segments), sizeof segments);
        bytes.append(reinterpret_cast<const char*>(entries.data()), entries.size() * sizeof(ElfW(Dyn)));
        bytes += table;
        return bytes;
    }
};

class LoadOrder : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/osp-load-order-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    fs::path folder;
};

TEST_F(LoadOrder, NeededNamesAndRunPathsAreThoseReadelfPrints)
{
    // The process's own libraries (the platform's EGL, GL ES, SDL2, libpng, the C++
    // library and theirs) and a file of ours with a run path.
    std::vector<std::string> paths;
    dl_iterate_phdr(AddPath, &paths);
    ASSERT_GE(paths.size(), 5u);
    Elf ours;
    ours.needed = {"libfirst.so.1", "libsecond.so.2"};
    ours.runPath = "$ORIGIN/lib:/opt/vyre";
    paths.push_back(Write("libours.so", ours.Bytes()));
    int withNeeds = 0;
    for (const std::string& path : paths) {
        std::vector<std::string> expected, expectedRunPaths, needed, runPaths;
        ASSERT_NO_FATAL_FAILURE(ReadelfNeeded(path, expected, expectedRunPaths));
        ASSERT_TRUE(readNeeded(path, needed, runPaths)) << path;
        EXPECT_EQ(needed, expected) << path;
        EXPECT_EQ(runPaths.empty(), expectedRunPaths.empty()) << path;
        withNeeds += !needed.empty();
    }
    EXPECT_GE(withNeeds, 4);
    std::vector<std::string> needed, runPaths;
    ASSERT_TRUE(readNeeded(folder / "libours.so", needed, runPaths));
    // $ORIGIN is the file's own folder.
    EXPECT_EQ(runPaths, (std::vector<std::string>{folder.string() + "/lib", "/opt/vyre"}));
}

TEST_F(LoadOrder, EachLibraryComesAfterTheOnesItNeedsOnceAndLoadedOnesAreLeftOut)
{
    // a needs b, c, the C library (loaded) and a name found nowhere; b and c need d
    // (found by their run path), which needs b again.
    Elf a, b, c, d;
    a.needed = {"libb.so", "libc.so.6", "libc-of-ours.so", "libnowhere.so.9"};
    a.runPath = "$ORIGIN";
    b.needed = {"libd.so"};
    b.runPath = "$ORIGIN/deep";
    c.needed = {"libd.so"};
    c.runPath = "$ORIGIN/deep";
    d.needed = {"libb.so"};
    d.runPath = "$ORIGIN/..";
    const std::string top = Write("liba.so", a.Bytes());
    Write("libb.so", b.Bytes());
    Write("libc-of-ours.so", c.Bytes());
    fs::create_directories(folder / "deep");
    Write("deep/libd.so", d.Bytes());
    EXPECT_EQ(libraryLoadOrder({top}),
              (std::vector<std::string>{"libd.so", "libb.so", "libc-of-ours.so", "libnowhere.so.9", top}));
    EXPECT_EQ(libraryLoadOrder({"libc.so.6"}), std::vector<std::string>{}) << "loaded already";
}

TEST_F(LoadOrder, FilesThatAreNoLibraryReadAsNothing)
{
    std::vector<std::string> paths;
    dl_iterate_phdr(AddPath, &paths);
    ASSERT_FALSE(paths.empty());
    std::ifstream in(paths.back(), std::ios::binary);
    const std::string library((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(library.size(), 4096u);
    Elf outside, pastTable, other;
    outside.needed = {"liba.so"};
    outside.tableOutside = true;
    pastTable.needed = {"liba.so"};
    pastTable.namePastTable = true;
    other.needed = {"liba.so"};
    std::string otherClass = other.Bytes();
    otherClass[EI_CLASS] = sizeof(void*) == 8 ? ELFCLASS32 : ELFCLASS64;
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "not a library at all\n"},
        {"a library's first 64 bytes", library.substr(0, 64)},
        {"a library's first kilobyte", library.substr(0, 1024)},
        {"a table outside the segment", outside.Bytes()},
        {"a name past the table", pastTable.Bytes()},
        {"another class", otherClass},
    };
    for (const Case& c : cases) {
        const std::string path = Write("case.so", c.bytes);
        std::vector<std::string> needed = {"left"}, runPaths = {"left"};
        EXPECT_FALSE(readNeeded(path, needed, runPaths)) << c.what;
        EXPECT_EQ(libraryLoadOrder({path}), std::vector<std::string>{path}) << c.what << ": listed alone";
    }
    std::vector<std::string> needed, runPaths;
    EXPECT_FALSE(readNeeded(folder.string(), needed, runPaths)) << "a folder";
    EXPECT_FALSE(readNeeded((folder / "missing.so").string(), needed, runPaths));
}

}  // namespace
