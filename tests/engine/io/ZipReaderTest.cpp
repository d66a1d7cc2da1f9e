// ZIP archives made by Info-ZIP zip and by Python's zipfile, read back through
// the archive reader over the archive's bytes in memory.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ArchiveTestSupport.h"
#include "IoTestSupport.h"
#include "io/CZipReader.h"
#include "io/IReadFile.h"

using namespace engine;
using namespace engine::io;
using iotest::put32;
using iotest::readMember;

namespace
{

// Source files of the test archives: path inside the archive -> content.
const std::map<std::string, std::string>& sourceFiles()
{
	static const std::map<std::string, std::string> files = {
	    {"Textures/Sky.PNG", iotest::noiseBytes(3000, 1)},
	    {"Textures/Deep/Nested/Terrain.Bin", iotest::noiseBytes(70000, 2)},
	    {"Scripts/Mission_01.XML", iotest::textBytes(400)},
	    {"readme.TXT", "Short text.\n"},
	    {"Empty.dat", ""},
	    {"Stored/Raw.DATA", iotest::noiseBytes(5000, 3)},
	    {"Stored/Notes.txt", iotest::textBytes(30)},
	};
	return files;
}

std::string baseName(const std::string& path)
{
	const size_t slash = path.rfind('/');
	return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string lower(std::string s)
{
	for (char& c : s)
		if (c >= 'A' && c <= 'Z')
			c = static_cast<char>(c + 32);
	return s;
}

std::string upper(std::string s)
{
	for (char& c : s)
		if (c >= 'a' && c <= 'z')
			c = static_cast<char>(c - 32);
	return s;
}

CZipReader* readerOver(const std::string& bytes, bool foldCase = true, bool flattenPaths = true,
                       const char* name = "test.zip")
{
	return iotest::readerOver<CZipReader>(bytes, name, foldCase, flattenPaths);
}

class ZipArchives : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		Dir = iotest::freshDir("zip");
		const std::string src = Dir + "/src";
		for (const auto& f : sourceFiles()) {
			const std::string path = src + "/" + f.first;
			iotest::run("mkdir -p \"$(dirname '" + path + "')\"");
			iotest::writeHostFile(path, f.second);
		}
		const std::string cd = "cd '" + src + "' && ";
		// Deflated members with their folders as directory entries, then the
		// Stored folder appended without compression.
		Ok = iotest::run(cd + "zip -q -r ../infozip.zip Textures Scripts readme.TXT Empty.dat") &&
		     iotest::run(cd + "zip -q -0 -r ../infozip.zip Stored") &&
		     // The same with data descriptors after every member, in one run
		     // (a later run would rewrite the headers of the members it copies);
		     // the .DATA member is stored.
		     iotest::run(cd +
		                 "zip -q -fd -n .DATA -r ../descriptors.zip Textures Scripts readme.TXT Empty.dat Stored") &&
		     // Python: seekable (sizes in the local headers), and to a pipe, which
		     // it cannot seek, so every member gets a data descriptor.
		     iotest::run(cd + "/usr/bin/python3 -c \"" + pythonWriter("open('../python.zip','wb')") + "\"") &&
		     iotest::run(cd + "/usr/bin/python3 -c \"" + pythonWriter("sys.stdout.buffer") +
		                 "\" | cat > ../python_stream.zip");
	}

	static void TearDownTestSuite() { iotest::removeDir(Dir); }

	static std::string pythonWriter(const std::string& target)
	{
		return "import sys, os, zipfile\n"
		       "z = zipfile.ZipFile(" +
		       target +
		       ", 'w')\n"
		       "for root, dirs, files in sorted(os.walk('.')):\n"
		       "    for d in sorted(dirs):\n"
		       "        z.write(os.path.join(root, d)[2:])\n"
		       "    for f in sorted(files):\n"
		       "        p = os.path.join(root, f)[2:]\n"
		       "        z.write(p, compress_type=zipfile.ZIP_STORED if p.startswith('Stored') else "
		       "zipfile.ZIP_DEFLATED)\n"
		       "z.close()\n";
	}

	static std::string archive(const char* name) { return iotest::readHostFile(Dir + "/" + name); }

	static std::string Dir;
	static bool Ok;
};

std::string ZipArchives::Dir;
bool ZipArchives::Ok = false;

} // namespace

TEST_F(ZipArchives, EveryMemberIsFoundByItsBareNameInAnyCaseAndReadsBackIdentical)
{
	ASSERT_TRUE(Ok) << "making the test archives failed";
	for (const char* archiveName : {"infozip.zip", "descriptors.zip", "python.zip", "python_stream.zip"}) {
		SCOPED_TRACE(archiveName);
		iotest::ScopedLogCapture log;
		CZipReader* reader = readerOver(archive(archiveName));
		bool sawStored = false;
		bool sawDeflated = false;
		for (const auto& f : sourceFiles()) {
			const std::string bare = baseName(f.first);
			for (const std::string& query : {bare, lower(bare), upper(bare), "some/other/" + bare, "x\\" + upper(bare)})
			{
				SCOPED_TRACE(query);
				bool opened = false;
				const std::string content = readMember(reader, query.c_str(), &opened);
				ASSERT_TRUE(opened);
				EXPECT_TRUE(content == f.second) << "content differs";
			}
			const int index = reader->findFile(bare.c_str());
			ASSERT_GE(index, 0);
			const SZipFileEntry* e = reader->getEntry(static_cast<unsigned int>(index));
			if (!f.second.empty()) {
				sawStored |= e->localHeader.CompressionMethod == 0;
				sawDeflated |= e->localHeader.CompressionMethod == 8;
			}
		}
		EXPECT_TRUE(sawStored);
		EXPECT_TRUE(sawDeflated);
		EXPECT_EQ(reader->findFile("missing.txt"), -1);
		EXPECT_EQ(reader->openFile("missing.txt"), nullptr);
		EXPECT_TRUE(log.warnings().empty()) << log.warnings().front();
		reader->drop();
	}
}

TEST_F(ZipArchives, DataDescriptorArchivesReallyCarryDescriptors)
{
	ASSERT_TRUE(Ok);
	// Guards the test above: the descriptor archives must exercise that path,
	// with local headers that do not hold the compressed size.
	for (const char* archiveName : {"descriptors.zip", "python_stream.zip"}) {
		SCOPED_TRACE(archiveName);
		const std::string bytes = archive(archiveName);
		ASSERT_GT(bytes.size(), 30u);
		const unsigned char* raw = reinterpret_cast<const unsigned char*>(bytes.data());
		int flagged = 0;
		size_t pos = bytes.find(std::string("PK\3\4", 4));
		while (pos != std::string::npos && pos + 30 <= bytes.size()) {
			const unsigned flags = raw[pos + 6] | (raw[pos + 7] << 8);
			const unsigned packed = raw[pos + 18] | (raw[pos + 19] << 8) | (raw[pos + 20] << 16) |
			                        (static_cast<unsigned>(raw[pos + 21]) << 24);
			if ((flags & 8) && packed == 0)
				++flagged;
			pos = bytes.find(std::string("PK\3\4", 4), pos + 4);
		}
		EXPECT_GE(flagged, 3);
	}
}

TEST_F(ZipArchives, NamesAndFileNamesFollowTheFoldingFlags)
{
	ASSERT_TRUE(Ok);
	const std::string bytes = archive("infozip.zip");

	CZipReader* folded = readerOver(bytes, true, true);
	// A stored member is a window named by its simple name; a deflated one is
	// inflated as it is read and named by its full, lower-cased name.
	IReadFile* stored = folded->openFile("RAW.data");
	ASSERT_NE(stored, nullptr);
	EXPECT_STREQ(stored->getFileName(), "raw.data");
	EXPECT_FALSE(stored->isAllInMemory());
	stored->drop();
	IReadFile* deflated = folded->openFile("mission_01.xml");
	ASSERT_NE(deflated, nullptr);
	EXPECT_STREQ(deflated->getFileName(), "scripts/mission_01.xml");
	EXPECT_FALSE(deflated->isAllInMemory());
	deflated->drop();
	folded->drop();

	// Paths kept: only the full stored name (folded to lower case) finds it.
	CZipReader* paths = readerOver(bytes, true, false);
	EXPECT_GE(paths->findFile("Textures/Sky.PNG"), 0);
	EXPECT_GE(paths->findFile("textures/sky.png"), 0);
	EXPECT_EQ(paths->findFile("sky.png"), -1);
	EXPECT_EQ(paths->findFile("x/textures/sky.png"), -1);
	paths->drop();

	// Case kept: only the stored case finds it.
	CZipReader* exact = readerOver(bytes, false, true);
	EXPECT_GE(exact->findFile("Sky.PNG"), 0);
	EXPECT_EQ(exact->findFile("sky.png"), -1);
	exact->drop();
}

TEST_F(ZipArchives, MembersOpenAtOnceEachReadTheirOwnBytes)
{
	ASSERT_TRUE(Ok);
	const std::vector<std::pair<std::string, std::string>> members(sourceFiles().begin(), sourceFiles().end());
	for (const char* archiveName : {"infozip.zip", "descriptors.zip"}) {
		SCOPED_TRACE(archiveName);
		CZipReader* reader = readerOver(archive(archiveName));
		iotest::expectInterleavedReads([reader](const char* name) { return reader->openFile(name); }, members);
		reader->drop();
	}
}

TEST_F(ZipArchives, DeflatedMembersSeekBothWays)
{
	ASSERT_TRUE(Ok);
	CZipReader* reader = readerOver(archive("infozip.zip"));
	const std::string& text = sourceFiles().at("Scripts/Mission_01.XML");
	IReadFile* f = reader->openFile("mission_01.xml");
	ASSERT_NE(f, nullptr);
	EXPECT_EQ(static_cast<long>(text.size()), f->getSize());
	const auto readAt = [f](size_t n) {
		std::string out(n, '\0');
		const int got = f->read(&out[0], static_cast<unsigned int>(n));
		out.resize(got > 0 ? static_cast<size_t>(got) : 0);
		return out;
	};
	const long middle = static_cast<long>(text.size() / 2);
	struct Step
	{
		long position;
		bool relative;
		bool accepted;
		long after;
	};
	const Step steps[] = {
	    {middle, false, true, middle},
	    {10, false, true, 10}, // back: inflated again from the start
	    {100, true, true, 110},
	    {-50, true, true, 60},
	    {-61, true, false, 60}, // before the start
	    {static_cast<long>(text.size()) + 1, false, false, 60},
	    {static_cast<long>(text.size()), false, true, static_cast<long>(text.size())},
	};
	for (const Step& step : steps) {
		SCOPED_TRACE(step.position);
		EXPECT_EQ(step.accepted, f->seek(step.position, step.relative));
		EXPECT_EQ(step.after, f->getPos());
		EXPECT_EQ(text.substr(static_cast<size_t>(step.after), 20), readAt(20));
		f->seek(step.after);
	}
	f->drop();
	reader->drop();
}

TEST(ZipReader, NonArchivesGiveEmptyReadersWithAWarning)
{
	const std::vector<std::string> inputs = {
	    std::string(), std::string("PK"), std::string("not a zip archive at all"),
	    std::string("PK\3\4", 4), // a signature and nothing more
	};
	for (const std::string& input : inputs) {
		iotest::ScopedLogCapture log;
		CZipReader* reader = readerOver(input);
		EXPECT_EQ(reader->getFileCount(), 0u);
		EXPECT_EQ(reader->openFile("anything"), nullptr);
		EXPECT_FALSE(log.warnings().empty());
		reader->drop();
	}
	// A reader without a file finds nothing.
	CZipReader* none = new CZipReader(nullptr, true, true);
	EXPECT_EQ(none->findFile("a"), -1);
	EXPECT_EQ(none->openFile(0), nullptr);
	none->drop();
}

namespace
{

// Offsets of the local headers of an archive.
std::vector<size_t> localHeaders(const std::string& bytes)
{
	std::vector<size_t> at;
	size_t pos = 0;
	while ((pos = bytes.find(std::string("PK\3\4", 4), pos)) != std::string::npos)
		at.push_back(pos++);
	return at;
}

size_t centralStart(const std::string& bytes) { return bytes.find(std::string("PK\1\2", 4)); }

void put16(std::string& bytes, size_t at, uint16_t v)
{
	bytes[at] = static_cast<char>(v & 0xFF);
	bytes[at + 1] = static_cast<char>(v >> 8);
}

uint32_t get32(const std::string& bytes, size_t at)
{
	uint32_t v = 0;
	for (int i = 3; i >= 0; --i)
		v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
	return v;
}

// An archive made by zip of one deflated text member and one stored member.
std::string smallArchive(const std::string& dir, bool descriptors)
{
	iotest::writeHostFile(dir + "/text.txt", iotest::textBytes(200));
	iotest::writeHostFile(dir + "/raw.bin", iotest::noiseBytes(600, 9));
	const std::string flags = descriptors ? "-fd " : "";
	iotest::run("cd '" + dir + "' && rm -f a.zip && zip -q -n .bin " + flags + "a.zip text.txt raw.bin");
	return iotest::readHostFile(dir + "/a.zip");
}

} // namespace

TEST(ZipReader, DamagedDeflatedMembersFailInsteadOfReadingGarbage)
{
	const iotest::ScratchDir scratch("zip_damage");
	const std::string dir = scratch.path();
	const std::string good = smallArchive(dir, false);
	const std::vector<size_t> headers = localHeaders(good);
	ASSERT_EQ(headers.size(), 2u);
	const size_t text = headers[0];
	const uint32_t packed = get32(good, text + 18);
	const uint32_t unpacked = get32(good, text + 22);
	const size_t data =
	    text + 30 + (static_cast<unsigned char>(good[text + 26]) | (static_cast<unsigned char>(good[text + 27]) << 8)) +
	    (static_cast<unsigned char>(good[text + 28]) | (static_cast<unsigned char>(good[text + 29]) << 8));

	struct Case
	{
		const char* what;
		std::string bytes;
		bool opens; // damage in the stream shows only when it is read
	};
	std::vector<Case> cases;
	{
		std::string b = good;
		put32(b, text + 22, unpacked + 1); // one byte more than the stream holds
		cases.push_back({"size too large", b, true});
	}
	{
		std::string b = good;
		put32(b, text + 22, unpacked - 1); // the stream runs past the stated size
		cases.push_back({"size too small", b, true});
	}
	{
		std::string b = good;
		put32(b, text + 22, 0xFFFFFFF0u); // absurd: no allocation of 4 GB
		cases.push_back({"absurd size", b, false});
	}
	{
		std::string b = good;
		b[data + packed / 2] = static_cast<char>(b[data + packed / 2] ^ 0x55);
		cases.push_back({"corrupt stream", b, true});
	}
	{
		std::string b = good;
		put32(b, text + 14, get32(b, text + 14) ^ 1u);
		cases.push_back({"wrong CRC", b, true});
	}
	{
		std::string b = good;
		put16(b, text + 8, 12); // a method this reader does not know
		cases.push_back({"unknown method", b, false});
	}

	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		iotest::ScopedLogCapture log;
		CZipReader* reader = readerOver(c.bytes);
		ASSERT_EQ(reader->getFileCount(), 2u);
		// A reader that asks for the whole member in one read gets nothing
		// rather than bytes that fail the member's checks.
		IReadFile* f = reader->openFile("text.txt");
		EXPECT_EQ(c.opens, f != nullptr);
		if (f) {
			std::string whole(static_cast<size_t>(f->getSize()), '\0');
			EXPECT_EQ(0, f->read(&whole[0], static_cast<unsigned int>(whole.size())));
			EXPECT_EQ(0, f->read(&whole[0], 1)); // and nothing after that
			f->drop();
		}
		EXPECT_EQ(1u, log.warnings().size());
		// The other member is untouched.
		EXPECT_EQ(readMember(reader, "raw.bin"), iotest::noiseBytes(600, 9));
		reader->drop();
	}
}

TEST(ZipReader, TruncatedAndInconsistentArchivesKeepOnlyTheSoundMembers)
{
	const iotest::ScratchDir scratch("zip_truncate");
	const std::string dir = scratch.path();
	for (bool descriptors : {false, true}) {
		SCOPED_TRACE(descriptors ? "with data descriptors" : "plain");
		const std::string good = smallArchive(dir, descriptors);
		const std::vector<size_t> headers = localHeaders(good);
		ASSERT_EQ(headers.size(), 2u);
		const std::string text = iotest::textBytes(200);
		const std::string raw = iotest::noiseBytes(600, 9);

		// Every cut of the archive: no member may read other than its own bytes.
		for (size_t cut = 0; cut < good.size(); cut += 7) {
			CZipReader* reader = readerOver(good.substr(0, cut));
			bool opened = false;
			const std::string t = readMember(reader, "text.txt", &opened);
			if (opened) {
				EXPECT_EQ(t, text) << "cut at " << cut;
			}
			const std::string r = readMember(reader, "raw.bin", &opened);
			if (opened) {
				EXPECT_EQ(r, raw) << "cut at " << cut;
			}
			reader->drop();
		}

		// Cut inside the second member's data: the first still reads (unless
		// its sizes were only in the lost central directory), the second is
		// dropped, with a warning.
		{
			iotest::ScopedLogCapture log;
			CZipReader* reader = readerOver(good.substr(0, headers[1] + 100));
			if (descriptors) {
				EXPECT_EQ(reader->getFileCount(), 0u);
			} else {
				EXPECT_EQ(readMember(reader, "text.txt"), text);
			}
			EXPECT_EQ(reader->findFile("raw.bin"), -1);
			EXPECT_FALSE(log.warnings().empty());
			reader->drop();
		}
	}

	// A stored member whose two sizes disagree would read into its neighbour.
	{
		std::string b = smallArchive(dir, false);
		const size_t raw = localHeaders(b)[1];
		put32(b, raw + 22, get32(b, raw + 22) + 40);
		iotest::ScopedLogCapture log;
		CZipReader* reader = readerOver(b);
		bool opened = true;
		readMember(reader, "raw.bin", &opened);
		EXPECT_FALSE(opened);
		EXPECT_FALSE(log.warnings().empty());
		reader->drop();
	}

	// A compressed size that runs past the end of the archive.
	{
		std::string b = smallArchive(dir, false);
		put32(b, localHeaders(b)[1] + 18, 0x7FFFFFF0u);
		iotest::ScopedLogCapture log;
		CZipReader* reader = readerOver(b);
		EXPECT_GE(reader->findFile("text.txt"), 0);
		EXPECT_EQ(reader->findFile("raw.bin"), -1);
		EXPECT_FALSE(log.warnings().empty());
		reader->drop();
	}

	// Data descriptors but no central directory to take the sizes from.
	{
		std::string b = smallArchive(dir, true);
		b = b.substr(0, centralStart(b));
		iotest::ScopedLogCapture log;
		CZipReader* reader = readerOver(b);
		EXPECT_EQ(reader->getFileCount(), 0u);
		EXPECT_FALSE(log.warnings().empty());
		reader->drop();
	}
}

TEST(ZipReader, OverlongNamesAreSkippedWithoutOverrunningTheNameBuffer)
{
	const iotest::ScratchDir scratch("zip_longname");
	const std::string dir = scratch.path();
	iotest::writeHostFile(dir + "/after.txt", "after");
	// Python writes the long name into the archive directly.
	ASSERT_TRUE(iotest::run("cd '" + dir +
	                        "' && /usr/bin/python3 -c \"import zipfile\n"
	                        "z = zipfile.ZipFile('long.zip', 'w')\n"
	                        "z.writestr('d/' + 'n' * 1500, b'long')\n"
	                        "z.writestr('" +
	                        std::string(1020, 'm') +
	                        "', b'fits')\n"
	                        "z.write('after.txt')\n"
	                        "z.close()\""));
	iotest::ScopedLogCapture log;
	CZipReader* reader = readerOver(iotest::readHostFile(dir + "/long.zip"));
	EXPECT_EQ(reader->getFileCount(), 2u);
	EXPECT_EQ(readMember(reader, std::string(1020, 'M').c_str()), "fits");
	EXPECT_EQ(readMember(reader, "AFTER.TXT"), "after");
	EXPECT_FALSE(log.warnings().empty());
	reader->drop();
}

TEST(ZipReader, UnsafeMemberNamesAreSkippedAtMountAndEmptyNamesOpenNothing)
{
	const iotest::ScratchDir scratch("zip_unsafe");
	const std::string dir = scratch.path();
	// Python writes the names as given; "nulXname" gets its X turned into a
	// NUL afterwards, in the local and the central header alike.
	ASSERT_TRUE(iotest::run("cd '" + dir +
	                        "' && /usr/bin/python3 -c \"import zipfile\n"
	                        "z = zipfile.ZipFile('unsafe.zip', 'w')\n"
	                        "for n in ['/etc/abs.txt', '\\\\\\\\server.txt', 'C:/win.txt', '../up.txt', "
	                        "'a/../../deep.txt', 'a/..', 'nulXname.txt', '', 'dir/', 'ok.txt', 'sub/..ok.txt']:\n"
	                        "    z.writestr(zipfile.ZipInfo(n), 'bytes of ' + n)\n"
	                        "z.close()\n"
	                        "b = open('unsafe.zip', 'rb').read().replace(b'nulXname', b'nul\\\\0name')\n"
	                        "open('unsafe.zip', 'wb').write(b)\""));
	for (bool flatten : {true, false}) {
		SCOPED_TRACE(flatten ? "paths flattened" : "paths kept");
		iotest::ScopedLogCapture log;
		CZipReader* reader = readerOver(iotest::readHostFile(dir + "/unsafe.zip"), true, flatten);
		// Only the directory entry and the two sound members stay.
		EXPECT_EQ(reader->getFileCount(), 3u);
		ASSERT_EQ(log.warnings().size(), 8u);
		EXPECT_NE(log.warnings()[0].find("/etc/abs.txt"), std::string::npos) << log.warnings()[0];
		EXPECT_NE(log.warnings()[6].find("NUL"), std::string::npos) << log.warnings()[6];
		for (const char* name :
		     {"/etc/abs.txt", "abs.txt", "C:/win.txt", "win.txt", "../up.txt", "up.txt", "deep.txt", "nul", "", "a/.."})
		{
			EXPECT_EQ(reader->openFile(name), nullptr) << name;
			EXPECT_EQ(reader->findFile(name), -1) << name;
		}
		// A folder's name, flattened, is empty: it opens nothing either.
		if (flatten) {
			EXPECT_EQ(reader->openFile("dir/"), nullptr);
		}
		EXPECT_EQ(readMember(reader, "ok.txt"), "bytes of ok.txt");
		EXPECT_EQ(readMember(reader, flatten ? "..ok.txt" : "sub/..ok.txt"), "bytes of sub/..ok.txt");
		reader->drop();
	}
}

TEST(ZipReader, DeletePathFromFilenameCutsAtEitherSeparator)
{
	const struct
	{
		const char* in;
		const char* out;
	} cases[] = {
	    {"a/b/c.txt", "c.txt"},
	    {"a\\b\\c.txt", "c.txt"},
	    {"a/b\\c.txt", "c.txt"},
	    {"c.txt", "c.txt"},
	    {"dir/", ""},
	    {"", ""},
	};
	for (const auto& c : cases) {
		core::stringc s(c.in);
		CZipReader::deletePathFromFilename(s);
		EXPECT_STREQ(s.c_str(), c.out) << c.in;
	}
}
