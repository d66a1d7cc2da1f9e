// The file system over the platform's files: "/Home/" is a scratch folder of
// the build tree for the duration of each test.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ArchiveTestSupport.h"
#include "IoTestSupport.h"
#include "PakTestWriter.h"
#include "io/CFileSystem.h"
#include "io/IAttributes.h"
#include "io/IXMLReader.h"
#include "io/IReadFile.h"
#include "io/IWriteFile.h"
#include "osp/HostControl.h"

using namespace engine;
using namespace engine::io;

namespace
{

// Gives each test a scratch folder, a headless host that serves it as "/Home/", and a file system
// made after the host. A test may replace Fs, as long as it leaves a live one for TearDown to
// drop.
class FileSystemTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The folder is named after the running test, so tests do not see each other's files.
		Home = iotest::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
		Run = new osp::control::HeadlessRun(Home);
		Fs = new CFileSystem();
	}

	// Goes in the reverse order of SetUp: the file system is dropped while its host still exists,
	// and the folder is removed last.
	void TearDown() override
	{
		Fs->drop();
		delete Run;
		iotest::removeDir(Home);
	}

	// Writes straight to the scratch folder, not through the file system under test, and makes
	// missing parent folders first. The path stands in single quotes in the shell command, so it
	// must not hold a single quote itself.
	void hostFile(const std::string& relative, const std::string& content)
	{
		const std::string path = Home + "/" + relative;
		iotest::run("mkdir -p \"$(dirname '" + path + "')\"");
		iotest::writeHostFile(path, content);
	}

	// Answers a marker for a file that does not open, so that a missing file can be told from an
	// empty one, which reads as "".
	std::string readAll(const char* name)
	{
		IReadFile* f = Fs->createAndOpenFile(name);
		if (!f)
			return "<not opened>";
		std::string out = iotest::readRest(f);
		f->drop();
		return out;
	}

	std::string Home;
	osp::control::HeadlessRun* Run = nullptr;
	CFileSystem* Fs = nullptr;
};

} // namespace

TEST_F(FileSystemTest, DiskPathRuleJoinsBareNamesToTheWorkingDirectory)
{
	// A name without "/" is appended to the working directory as plain text, with no separator
	// added: "/Home/data" and "a.png" give "/Home/dataa.png". A name holding "/" stands by itself.
	// A backslash does not stop the joining but does separate components afterwards, so
	// "..\\a.png" under "/Home/levels/" becomes "/Home/a.png".
	const struct
	{
		const char* workingDirectory; // null: the default
		const char* name;
		const char* path; // null: refused
	} cases[] = {
	    {nullptr, "data.bar", "/Home/data.bar"},
	    {nullptr, "/Home/x/y.png", "/Home/x/y.png"},
	    {nullptr, "x/y.png", "x/y.png"},
	    {"/Home/data", "a.png", "/Home/dataa.png"},
	    {"/Home/data/", "a.png", "/Home/data/a.png"},
	    {"/Home/data/", "/Home/b.png", "/Home/b.png"},
	    // ".." segments are resolved; only a path that would leave the home
	    // folder (or climb above the start of a relative one) is refused.
	    {nullptr, "..", nullptr},
	    {nullptr, "/Home/../etc/passwd", nullptr},
	    {nullptr, "/Home/a/../../b", nullptr},
	    {nullptr, "..\\secret", nullptr},
	    {"/Home/../", "a.png", nullptr},
	    {nullptr, "/Home/../Home/a.png", nullptr},
	    {nullptr, "x/../../y.png", nullptr},
	    {nullptr, "/Home/levels/../textures/sky.png", "/Home/textures/sky.png"},
	    {nullptr, "/Home/a/./b/../c.png", "/Home/a/c.png"},
	    {nullptr, "/Home/a/..", "/Home/"},
	    {"/Home/levels/../", "a.png", "/Home/a.png"},
	    {"/Home/levels/", "..\\a.png", "/Home/a.png"},
	    {nullptr, "x/../y.png", "y.png"},
	    // Dots that are not a whole ".." component are names like any other.
	    {nullptr, "..a", "/Home/..a"},
	    {nullptr, "/Home/a../b..c", "/Home/a../b..c"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		// Each case on a file system of its own, which starts at the default.
		CFileSystem* fs = new CFileSystem();
		if (c.workingDirectory)
			fs->changeWorkingDirectoryTo(c.workingDirectory);
		char path[512];
		// makeDiskPath is static and joins the working directory of the newest file system alive,
		// which here is fs and not the fixture's Fs.
		const bool ok = CFileSystem::makeDiskPath(c.name, path, sizeof(path));
		EXPECT_EQ(ok, c.path != nullptr);
		// The buffer is compared only when a path was both expected and produced; a refused name
		// has no path to look at.
		if (ok && c.path) {
			EXPECT_STREQ(path, c.path);
		}
		fs->drop();
	}

	// A path too long for the path buffer is refused, not cut.
	iotest::ScopedLogCapture log;
	// 600 characters exceed the 512-byte buffer even before "/Home/" is put in front.
	const std::string longName(600, 'a');
	char path[512];
	EXPECT_FALSE(CFileSystem::makeDiskPath(longName.c_str(), path, sizeof(path)));
	EXPECT_EQ(Fs->createAndOpenFile(longName.c_str()), nullptr);
	EXPECT_EQ(Fs->createAndOpenFile("/Home/../escape.txt"), nullptr);
	EXPECT_FALSE(log.warnings().empty());
}

TEST_F(FileSystemTest, DotDotInsideTheHomeFolderOpensTheFileItNames)
{
	hostFile("textures/sky.png", "sky");
	hostFile("levels/mission.scn", "scene");
	EXPECT_EQ(readAll("/Home/levels/../textures/sky.png"), "sky");
	// The working directory may hold ".." itself. The joined path
	// "/Home/levels/../levels/mission.scn" resolves to "/Home/levels/mission.scn".
	Fs->changeWorkingDirectoryTo("/Home/levels/../levels/");
	EXPECT_EQ(readAll("mission.scn"), "scene");
	EXPECT_TRUE(Fs->existFile("/Home/textures/../levels/mission.scn"));
	iotest::ScopedLogCapture log;
	// The first ".." leaves levels and the second would leave "/Home/", so the name is refused
	// even though textures/sky.png exists inside the home folder.
	EXPECT_EQ(readAll("/Home/levels/../../textures/sky.png"), "<not opened>");
	EXPECT_FALSE(log.warnings().empty());
}

// Each file system keeps a working directory, which starts from the application's
// path of its time (one made after another has gone, or after the path changed,
// starts from the new path); but a bare disk name joins the working directory of
// the newest file system alive, whichever file system opens it, and the older
// one's is back when the newest goes.
TEST_F(FileSystemTest, BareNamesJoinTheNewestFileSystemsWorkingDirectory)
{
	hostFile("top.txt", "home");
	hostFile("levels/top.txt", "levels");
	hostFile("other/top.txt", "other");
	Fs->changeWorkingDirectoryTo("/Home/levels/");
	EXPECT_EQ(readAll("top.txt"), "levels");

	CFileSystem* newer = new CFileSystem();
	// The new file system starts from the application's path and does not inherit the
	// "/Home/levels/" set on Fs.
	EXPECT_STREQ(newer->getWorkingDirectory(), "/Home/");
	// readAll still opens through Fs, yet the bare name now follows the newer file system's
	// directory.
	EXPECT_EQ(readAll("top.txt"), "home");
	newer->changeWorkingDirectoryTo("/Home/other/");
	EXPECT_EQ(readAll("top.txt"), "other");
	newer->drop();
	// Dropping the newer one brings back the directory that Fs had kept all along.
	EXPECT_EQ(readAll("top.txt"), "levels");

	// A second start in one process: the application's path made again elsewhere.
	Fs->drop();
	char appPath[] = "/Home/other/";
	char* const previous = m_gAppPath;
	// The path is read when a file system is made, so the global has to change between the drop of
	// the old Fs and the creation of the new one.
	m_gAppPath = appPath;
	Fs = new CFileSystem();
	EXPECT_STREQ(Fs->getWorkingDirectory(), "/Home/other/");
	EXPECT_EQ(readAll("top.txt"), "other");
	Fs->drop();
	// Put back before the local array goes out of scope; otherwise the global would point at dead
	// memory during TearDown and in later tests.
	m_gAppPath = previous;
	Fs = new CFileSystem();
	EXPECT_EQ(readAll("top.txt"), "home");
}

TEST_F(FileSystemTest, WorkingDirectoryAndPathQuestions)
{
	EXPECT_STREQ(Fs->getWorkingDirectory(), "/Home/");
	// The call answers false although the change takes hold, as the next line shows, so its result
	// does not tell whether the directory was changed.
	EXPECT_FALSE(Fs->changeWorkingDirectoryTo("/Home/levels/"));
	EXPECT_STREQ(Fs->getWorkingDirectory(), "/Home/levels/");
	// The absolute path ignores the working directory.
	EXPECT_STREQ(Fs->getAbsolutePath("a.png").c_str(), "/Home/a.png");
	EXPECT_STREQ(Fs->getAbsolutePath("x/a.png").c_str(), "x/a.png");

	// Both "/" and "\\" separate folders. A name without a separator has the folder ".", and one
	// ending in a separator has an empty base name. Only the last extension is cut: "file.tar.gz"
	// without its extension is "file.tar".
	const struct
	{
		const char* name;
		const char* dir;
		const char* base;
		const char* baseNoExt;
	} cases[] = {
	    {"/Home/data/a.png", "/Home/data", "a.png", "a"},
	    {"textures/", ".", "", ""},
	    {"a.png", ".", "a.png", "a"},
	    {"", ".", "", ""},
	    {"dir\\sub\\file.tar.gz", "dir\\sub", "file.tar.gz", "file.tar"},
	    {"/a/file.txt", "/a", "file.txt", "file"},
	    {"readme", ".", "readme", "readme"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_STREQ(Fs->getFileDir(c.name).c_str(), c.dir);
		EXPECT_STREQ(Fs->getFileBasename(c.name, true).c_str(), c.base);
		EXPECT_STREQ(Fs->getFileBasename(c.name, false).c_str(), c.baseNoExt);
	}
}

// Checks one file through writing, appending and reading back, then the names that must not open
// and files made over memory.
TEST_F(FileSystemTest, DiskFilesWriteAndReadBack)
{
	const std::string content = iotest::noiseBytes(1000, 5);
	IWriteFile* w = Fs->createAndWriteFile("save.bin");
	ASSERT_NE(w, nullptr);
	EXPECT_STREQ(w->getFileName(), "save.bin");
	EXPECT_EQ(w->getPos(), 0);
	EXPECT_EQ(w->write(content.data(), static_cast<unsigned int>(content.size())), 1000);
	EXPECT_EQ(w->getPos(), 1000);
	w->drop();
	// The bytes are compared on the host's side as well, so a write and a read that were wrong in
	// the same way could not hide each other.
	EXPECT_EQ(iotest::readHostFile(Home + "/save.bin"), content);

	// Append mode also starts at position 0, and writes go to the end.
	IWriteFile* a = Fs->createAndWriteFile("save.bin", true);
	ASSERT_NE(a, nullptr);
	EXPECT_EQ(a->getPos(), 0);
	EXPECT_EQ(a->write("tail", 4), 4);
	a->drop();

	IReadFile* r = Fs->createAndOpenFile("save.bin");
	ASSERT_NE(r, nullptr);
	EXPECT_STREQ(r->getFileName(), "save.bin");
	// 1000 bytes from the first writer and 4 from the appending one.
	EXPECT_EQ(r->getSize(), 1004);
	EXPECT_FALSE(r->isAllInMemory());
	EXPECT_EQ(iotest::readRest(r), content + "tail");
	EXPECT_TRUE(r->seek(10));
	// A relative seek counts from the current position: 10 - 4 = 6, so the next byte read is
	// content[6].
	EXPECT_TRUE(r->seek(-4, true));
	EXPECT_EQ(r->getPos(), 6);
	char c;
	EXPECT_EQ(r->read(&c, 1), 1);
	EXPECT_EQ(c, content[6]);
	r->drop();

	EXPECT_TRUE(Fs->existFile("save.bin"));
	EXPECT_TRUE(Fs->existFile(core::stringc("/Home/save.bin")));
	EXPECT_FALSE(Fs->existFile("nothing.bin"));
	EXPECT_EQ(Fs->createAndOpenFile("nothing.bin"), nullptr);
	EXPECT_EQ(Fs->createAndOpenFile(""), nullptr);
	// Opening for writing does not create missing folders.
	EXPECT_EQ(Fs->createAndWriteFile("/Home/no/such/folder/x.bin"), nullptr);

	char raw[3] = {'m', 'e', 'm'};
	// The last argument, false, leaves the buffer with the caller. It must be false here, since
	// raw is an array on the stack, and raw must outlive the file.
	IReadFile* m = Fs->createMemoryReadFile(raw, 3, "m", false);
	ASSERT_NE(m, nullptr);
	EXPECT_EQ(iotest::readRest(m), "mem");
	m->drop();
	// A null buffer is refused even when a length is stated.
	EXPECT_EQ(Fs->createMemoryReadFile(nullptr, 3, "m", false), nullptr);
}

// Goes through a first write, a longer content and an empty one, then through targets that must be
// refused.
TEST_F(FileSystemTest, ReplaceFileSwapsTheWholeContentOrLeavesTheOldFile)
{
	// A bare name goes to the working directory, as for every disk file.
	ASSERT_TRUE(replaceFile("profile.bin", "first", 5));
	EXPECT_EQ(iotest::readHostFile(Home + "/profile.bin"), "first");
	const std::string longer = iotest::noiseBytes(5000, 9);
	// 5000 bytes over 5, with the full path: it names the same file as the bare name above.
	ASSERT_TRUE(replaceFile("/Home/profile.bin", longer.data(), static_cast<unsigned int>(longer.size())));
	EXPECT_EQ(iotest::readHostFile(Home + "/profile.bin"), longer);
	// A length of zero is a valid content: the file stays and becomes empty, so nothing of the
	// 5000 bytes may remain.
	ASSERT_TRUE(replaceFile("profile.bin", "", 0));
	EXPECT_EQ(iotest::readHostFile(Home + "/profile.bin"), "");

	// Refused targets: a folder, a path that climbs out, a missing folder;
	// each with one warning, and nothing on the disk changes.
	hostFile("folder/keep.txt", "kept");
	// The log capture is made anew for each name, so the count of one warning holds for each
	// refusal by itself.
	for (const char* name : {"/Home/folder", "../outside.bin", "/Home/no/such/folder/x.bin"}) {
		SCOPED_TRACE(name);
		iotest::ScopedLogCapture log;
		EXPECT_FALSE(replaceFile(name, "x", 1));
		EXPECT_EQ(log.warnings().size(), 1u);
	}
	EXPECT_EQ(iotest::readHostFile(Home + "/folder/keep.txt"), "kept");
	// No temporary is left beside the targets.
	EXPECT_TRUE(iotest::run("test -z \"$(ls -A '" + Home + "' | grep -v -x -e profile.bin -e folder)\""));
}

// The archive and the disk hold different contents under the same bare name, so the text that
// comes back tells which of them answered.
TEST_F(FileSystemTest, ArchiveMembersWinOverTheDiskAndOtherNamesFallThrough)
{
	hostFile("src/Levels/Level1.SCN", "level one from the archive");
	hostFile("src/Sky.png", iotest::noiseBytes(2000, 21));
	ASSERT_TRUE(iotest::run("cd '" + Home + "/src' && zip -q -r ../data.bar Levels Sky.png"));
	// The member is stored as "Levels/Level1.SCN"; this disk file has the name the member answers
	// to once its folder and case are ignored.
	hostFile("level1.scn", "level one from the disk");
	hostFile("disk_only.txt", "only on disk");

	// With both flags on, members are found without their folder and in whatever case:
	// "LEVEL1.scn" reaches "Levels/Level1.SCN".
	EXPECT_TRUE(Fs->addZipFileArchive("data.bar", true, true));
	EXPECT_EQ(readAll("level1.scn"), "level one from the archive");
	EXPECT_EQ(readAll("LEVEL1.scn"), "level one from the archive");
	EXPECT_EQ(readAll("sky.png"), iotest::noiseBytes(2000, 21));
	EXPECT_EQ(readAll("disk_only.txt"), "only on disk");
	EXPECT_TRUE(Fs->existFile("Level1.SCN"));
	EXPECT_TRUE(Fs->existFile("disk_only.txt"));
	EXPECT_FALSE(Fs->existFile("neither.txt"));

	// Removal compares the archive's name exactly.
	EXPECT_FALSE(Fs->removeFileArchive("DATA.BAR"));
	EXPECT_TRUE(Fs->removeFileArchive("data.bar"));
	// The archive was mounted once, so a second removal finds nothing to remove.
	EXPECT_FALSE(Fs->removeFileArchive("data.bar"));
	// The disk file was hidden, not replaced: it answers again as soon as the archive is gone.
	EXPECT_EQ(readAll("level1.scn"), "level one from the disk");

	// A missing archive is not mounted; a file that is no archive is, empty.
	EXPECT_FALSE(Fs->addZipFileArchive("missing.bar"));
	EXPECT_FALSE(Fs->addPakFileArchive("missing.pak"));
	{
		iotest::ScopedLogCapture log;
		EXPECT_TRUE(Fs->addZipFileArchive("disk_only.txt"));
		// The mount succeeds but leaves a warning, so the log is where this case differs from a
		// good archive.
		EXPECT_FALSE(log.warnings().empty());
	}
	EXPECT_EQ(readAll("disk_only.txt"), "only on disk");
}

// "shared.txt" sits in all four archives with a different text in each. Reading it after each
// removal shows the next one in the search order: zip one, zip two, pak, folder.
TEST_F(FileSystemTest, ArchivesAreSearchedZipThenPakThenFolderOldestFirst)
{
	hostFile("z1/shared.txt", "zip one");
	hostFile("z2/shared.txt", "zip two");
	hostFile("z2/second.txt", "only in zip two");
	ASSERT_TRUE(iotest::run("cd '" + Home + "/z1' && zip -q ../one.zip shared.txt"));
	ASSERT_TRUE(iotest::run("cd '" + Home + "/z2' && zip -q ../two.zip shared.txt second.txt"));
	iotest::writeHostFile(
	    Home + "/a.pak",
	    iotest::makePak({{"shared.txt", "pak"}, {"pak_only.txt", "pak only"}, {"Dir/Both.txt", "both from pak"}}));
	hostFile("folder/shared.txt", "folder");
	hostFile("folder/folder_only.txt", "folder only");
	hostFile("folder/both.txt", "both from folder");
	hostFile("folder/deep/file.txt", "deep in folder");
	hostFile("secret.txt", "outside the folder");

	// Folder first, so that order of mounting is not what decides.
	EXPECT_TRUE(Fs->addFolderFileArchive("/Home/folder"));
	EXPECT_TRUE(Fs->addPakFileArchive("a.pak"));
	EXPECT_TRUE(Fs->addZipFileArchive("one.zip"));
	EXPECT_TRUE(Fs->addZipFileArchive("two.zip"));
	EXPECT_TRUE(Fs->addZipFileArchive("one.zip")); // mounted twice

	// one.zip was mounted before two.zip, and the older of two archives of the same kind is asked
	// first.
	EXPECT_EQ(readAll("shared.txt"), "zip one");
	EXPECT_EQ(readAll("second.txt"), "only in zip two");
	// The default flags also ignore case and folders, so "PAK_ONLY.TXT" and the member
	// "Dir/Both.txt", asked for as "both.txt", are found.
	EXPECT_EQ(readAll("PAK_ONLY.TXT"), "pak only");
	// The folder holds a both.txt too, and was mounted first, but paks are searched before
	// folders.
	EXPECT_EQ(readAll("both.txt"), "both from pak");
	EXPECT_EQ(readAll("folder_only.txt"), "folder only");
	// Folder archives use the name as given.
	EXPECT_EQ(readAll("deep/file.txt"), "deep in folder");
	// The pak above answered a name in the wrong case; the folder does not.
	EXPECT_EQ(readAll("FOLDER_ONLY.txt"), "<not opened>");

	IReadFile* f = Fs->createAndOpenFile("folder_only.txt");
	ASSERT_NE(f, nullptr);
	// The file carries the name it was asked for, not the path inside the folder archive.
	EXPECT_STREQ(f->getFileName(), "folder_only.txt");
	f->drop();
	EXPECT_TRUE(Fs->existFile("folder_only.txt"));

	// A folder lookup never climbs out of its folder.
	{
		iotest::ScopedLogCapture log;
		// secret.txt does exist one level above the mounted folder, so only the refusal of ".."
		// keeps it from opening.
		EXPECT_EQ(readAll("../secret.txt"), "<not opened>");
		EXPECT_FALSE(Fs->existFile("../secret.txt"));
		EXPECT_FALSE(log.warnings().empty());
	}

	// The newer copy of one.zip goes first; the older still answers.
	EXPECT_TRUE(Fs->removeFileArchive("one.zip"));
	EXPECT_EQ(readAll("shared.txt"), "zip one");
	EXPECT_TRUE(Fs->removeFileArchive("one.zip"));
	// Both copies of one.zip are gone now, so the search moves on to two.zip.
	EXPECT_EQ(readAll("shared.txt"), "zip two");
	EXPECT_TRUE(Fs->removeFileArchive("two.zip"));
	EXPECT_EQ(readAll("shared.txt"), "pak");
	EXPECT_TRUE(Fs->removeFileArchive("a.pak"));
	EXPECT_EQ(readAll("shared.txt"), "folder");
	// The folder is known by its name with the "/" it was given.
	EXPECT_FALSE(Fs->removeFileArchive("/Home/folder"));
	EXPECT_TRUE(Fs->removeFileArchive("/Home/folder/"));
	// The scratch folder has no shared.txt at its top level, so with every archive removed the
	// name finds nothing on the disk either.
	EXPECT_EQ(readAll("shared.txt"), "<not opened>");
}

// Opens members of all three archive kinds together and reads them in turns. Files that share one
// archive's stream must each keep their own position, or they would return each other's bytes.
TEST_F(FileSystemTest, MembersOfZipPakAndFolderArchivesOpenAtOnceReadTheirOwnBytes)
{
	// Besides large members there are empty ones and one of a single byte, which reach their end
	// while the others are still being read.
	const std::vector<std::pair<std::string, std::string>> zipped = {{"stored_a.bin", iotest::noiseBytes(3000, 31)},
	                                                                 {"stored_empty.bin", ""},
	                                                                 {"stored_b.bin", "b"},
	                                                                 {"deflated_a.txt", iotest::textBytes(300)},
	                                                                 {"deflated_empty.txt", ""},
	                                                                 {"deflated_b.txt", iotest::textBytes(7)}};
	for (const auto& m : zipped)
		hostFile("z/" + m.first, m.second);
	// "-n .bin" makes zip store files with that suffix without compressing them, while the text
	// files may be deflated, so one archive exercises both ways of reading.
	ASSERT_TRUE(iotest::run("cd '" + Home + "/z' && zip -q -n .bin ../data.bar *"));
	const std::vector<std::pair<std::string, std::string>> packed = {
	    {"pak_a.dat", iotest::noiseBytes(1500, 32)}, {"pak_empty.dat", ""}, {"pak_b.dat", "pak b"}};
	iotest::writeHostFile(Home + "/a.pak", iotest::makePak(packed));
	const std::vector<std::pair<std::string, std::string>> loose = {{"loose_a.dat", iotest::noiseBytes(2500, 33)},
	                                                                {"loose_empty.dat", ""}};
	for (const auto& m : loose)
		hostFile("folder/" + m.first, m.second);

	ASSERT_TRUE(Fs->addZipFileArchive("data.bar", true, true));
	ASSERT_TRUE(Fs->addPakFileArchive("a.pak", true, true));
	ASSERT_TRUE(Fs->addFolderFileArchive("/Home/folder", true, true));

	std::vector<std::pair<std::string, std::string>> all = zipped;
	all.insert(all.end(), packed.begin(), packed.end());
	all.insert(all.end(), loose.begin(), loose.end());
	// Each call of the lambda gives a new reference, which the helper drops after its comparison.
	iotest::expectInterleavedReads([this](const char* name) { return Fs->createAndOpenFile(name); }, all);
}

TEST_F(FileSystemTest, AnArchiveInsideAnArchiveMounts)
{
	hostFile("inner/Inner.TXT", "inside the inner archive");
	hostFile("inner/packed.txt", iotest::textBytes(100));
	ASSERT_TRUE(iotest::run("cd '" + Home + "/inner' && zip -q ../inner.zip Inner.TXT packed.txt"));
	// "-0" stores the inner archive as it is and "-9" deflates it, so the inner reader runs once
	// over plain bytes and once over inflated ones. inner.zip is then deleted, so that it can be
	// found only inside an outer archive and not on the disk.
	ASSERT_TRUE(iotest::run(
	    "cd '" + Home +
	    "' && zip -q -0 outer_stored.zip inner.zip && zip -q -9 outer_deflated.zip inner.zip && rm inner.zip"));

	for (const char* outer : {"outer_stored.zip", "outer_deflated.zip"}) {
		SCOPED_TRACE(outer);
		EXPECT_TRUE(Fs->addZipFileArchive(outer));
		// The inner archive is looked up by name like other files, so the outer one has to be
		// mounted first.
		EXPECT_TRUE(Fs->addZipFileArchive("inner.zip"));
		EXPECT_EQ(readAll("inner.txt"), "inside the inner archive");
		EXPECT_EQ(readAll("packed.txt"), iotest::textBytes(100));
		// Both are removed before the next round; otherwise the second inner.zip could still come
		// from the first outer archive.
		EXPECT_TRUE(Fs->removeFileArchive("inner.zip"));
		EXPECT_TRUE(Fs->removeFileArchive(outer));
	}
}

// The document is reachable only as a member of scenes.zip, so readers made by name must go
// through the mounted archives, ignoring case as other lookups do.
TEST_F(FileSystemTest, XmlReadersAndAttributeListsComeFromTheFileSystem)
{
	hostFile("xml/Scene.SCN", "<?xml version=\"1.0\"?>\n<scene name=\"test\"><node id=\"7\"/></scene>\n");
	ASSERT_TRUE(iotest::run("cd '" + Home + "/xml' && zip -q ../scenes.zip Scene.SCN"));
	ASSERT_TRUE(Fs->addZipFileArchive("scenes.zip"));

	IXMLReaderUTF8* narrow = Fs->createXMLReaderUTF8("scene.scn");
	ASSERT_NE(narrow, nullptr);
	std::string elements;
	// Only elements are collected, so the XML declaration and the line breaks do not count. The
	// names come in document order, the outer element first.
	while (narrow->read())
		if (narrow->getNodeType() == XML_NODE_ELEMENT)
			elements += std::string(narrow->getNodeName()) + ";";
	EXPECT_EQ(elements, "scene;node;");
	narrow->drop();

	IXMLReader* wide = Fs->createXMLReader("SCENE.scn");
	ASSERT_NE(wide, nullptr);
	int found = 0;
	// The wide reader takes attribute names as UTF-16 text. Only the node element has an id of 7,
	// so exactly one element matches.
	while (wide->read())
		if (wide->getNodeType() == XML_NODE_ELEMENT && wide->getAttributeValueAsInt(u"id") == 7)
			++found;
	EXPECT_EQ(found, 1);
	wide->drop();

	EXPECT_EQ(Fs->createXMLReader("missing.xml"), nullptr);
	EXPECT_EQ(Fs->createXMLReaderUTF8("missing.xml"), nullptr);
	// The cast picks the overload that takes an open file; a null file gives no reader, just like
	// a missing name.
	EXPECT_EQ(Fs->createXMLReader(static_cast<IReadFile*>(nullptr)), nullptr);
	EXPECT_EQ(Fs->createXMLReaderUTF8(static_cast<IReadFile*>(nullptr)), nullptr);

	IAttributes* attributes = Fs->createEmptyAttributes(nullptr);
	ASSERT_NE(attributes, nullptr);
	EXPECT_EQ(attributes->getAttributeCount(), 0);
	attributes->addInt("n", 3);
	EXPECT_EQ(attributes->getAttributeAsInt("n"), 3);
	attributes->drop();
}
