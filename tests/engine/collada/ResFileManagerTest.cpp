// The resource-file cache: one file per absolute name, the unload answers,
// auto-unload when the last database goes, and names relative to a file.
#include "ColladaTestSupport.h"

#include "collada/CColladaDatabase.h"
#include "collada/CResFile.h"
#include "collada/SAutoUnloadOff.h"
#include "io/IFileSystem.h"
#include "io/IReadFile.h"

namespace
{

using namespace engine;
using collada::CColladaDatabase;
using collada::CResFile;

// Checks who keeps a loaded file alive, through the manager's file count, the file's reference
// count and the answers of unload. The cache holds one reference and each database handle another;
// when the last handle goes, the file leaves the cache unless an SAutoUnloadOff is in scope. The
// order of declarations therefore matters: a guard declared before a database is destroyed after
// it and still covers its end.
class ResFileManagerTest : public colladatest::ColladaTest
{
};

TEST_F(ResFileManagerTest, OneNameGivesOneFileReadOnce)
{
	CResFile* first = Manager->get("/Home/box.bdae", true);
	ASSERT_NE(nullptr, first);
	// The file is gone from disk: a second read would fail.
	iotest::removeDir(Home + "/box.bdae");
	EXPECT_EQ(first, Manager->get("/Home/box.bdae", true));
	// A bare name in the working directory is the same absolute name.
	Fs->changeWorkingDirectoryTo("/Home/");
	EXPECT_EQ(first, Manager->get("box.bdae", false));
	EXPECT_EQ(1u, Manager->getFileCount());
	EXPECT_STREQ("/Home/box.bdae", first->getName());
	// With false as the second argument get only looks in the cache, so a file not loaded yet
	// gives null and is not added.
	EXPECT_EQ(nullptr, Manager->get("/Home/box_plain.bdae", false));
	EXPECT_EQ(nullptr, Manager->load("/Home/box_plain.bdae", true)) << "no asynchronous loading";
	EXPECT_EQ(1u, Manager->getFileCount());
}

TEST_F(ResFileManagerTest, UnloadAnswersByHolders)
{
	{
		collada::SAutoUnloadOff keep;
		CColladaDatabase db("/Home/box.bdae");
		ASSERT_TRUE(db.isValid());
		// One reference is the cache's and one is db's.
		EXPECT_EQ(2, db.getResFile()->getReferenceCount());
		// Without force a file that a database still holds stays cached and the answer is 2; with
		// force the cache lets it go and the answer is 1.
		EXPECT_EQ(2, Manager->unload("/Home/box.bdae", false));
		EXPECT_EQ(1u, Manager->getFileCount());
		EXPECT_EQ(1, Manager->unload("/Home/box.bdae", true));
		EXPECT_EQ(0u, Manager->getFileCount());
		// The handle keeps its file alive after the cache let it go.
		EXPECT_STREQ("0,0,0,324", db.getVersion());
	}
	// Nothing is cached under this name any more, which has an answer of its own, 3.
	EXPECT_EQ(3, Manager->unload("/Home/box.bdae", false));
	ASSERT_NE(nullptr, Manager->get("/Home/box.bdae", true));
	// The file can also be named by its data pointer. Only the cache holds it now, so it goes
	// without force and the answer is 0.
	EXPECT_EQ(0, Manager->unload(Manager->get("/Home/box.bdae", false)->getDataPtr(), false));
	EXPECT_EQ(0u, Manager->getFileCount());
}

TEST_F(ResFileManagerTest, LastDatabaseUnloadsUnlessGuarded)
{
	{
		CColladaDatabase db("/Home/box.bdae");
		CColladaDatabase copy(db);
		// The copy shares the file and adds a reference: the cache, db and copy make 3.
		EXPECT_EQ(3, db.getResFile()->getReferenceCount());
	}
	EXPECT_EQ(0u, Manager->getFileCount());
	{
		collada::SAutoUnloadOff keep;
		{
			CColladaDatabase db("/Home/box.bdae");
		}
		EXPECT_EQ(1u, Manager->getFileCount());
	}
	// The guard's end has switched auto-unload back on, but that does not sweep out the file
	// already cached; it stays until unloadAll.
	EXPECT_TRUE(Manager->getAutoUnload());
	EXPECT_EQ(1, Manager->unloadAll());
	EXPECT_EQ(0u, Manager->getFileCount());
}

TEST_F(ResFileManagerTest, RelativeNamesResolveBesideTheReferencingFile)
{
	Fs->changeWorkingDirectoryTo("/Elsewhere/");
	collada::SAutoUnloadOff keep;
	CColladaDatabase db("/Home/box.bdae");
	// The working directory is elsewhere, so the bare name can only be found through the directory
	// of db's file.
	CColladaDatabase other(db, "box_plain.bdae");
	ASSERT_TRUE(other.isValid());
	EXPECT_STREQ("/Home/box_plain.bdae", other.getAbsoluteFilename());
	EXPECT_STREQ("/Elsewhere/", Fs->getWorkingDirectory());
}

TEST_F(ResFileManagerTest, InPlaceLoadUsesTheFileBuffer)
{
	const std::string bytes = colladatest::readFile(colladatest::filesDir() + "/box.bdae");
	std::string copy = bytes;
	io::IReadFile* file = Fs->createMemoryReadFile(&copy[0], int(copy.size()), "/Home/memory.bdae", false);
	{
		CColladaDatabase db(file, nullptr, true);
		ASSERT_TRUE(db.isValid());
		EXPECT_TRUE(db.getResFile()->isInPlace());
		// The image is the caller's own memory, not a copy, so that string must outlive the
		// database; the inner scope ends the database before the file is dropped.
		EXPECT_EQ(static_cast<const void*>(copy.data()), db.getResFile()->getImage().getImage());
		EXPECT_NE(nullptr, db.getGeometry("Box"));
	}
	EXPECT_EQ(0u, Manager->getFileCount());
	file->drop();
}

TEST_F(ResFileManagerTest, WrongVersionWarnsAndLoadsUnlessRefused)
{
	std::string bytes = colladatest::readFile(colladatest::filesDir() + "/box_plain.bdae");
	const size_t at = bytes.find("0,0,0,324");
	ASSERT_NE(std::string::npos, at);
	// Offset 8 is the last digit, so 324 becomes 325; the length is unchanged and no offset in the
	// file moves.
	bytes[at + 8] = '5';
	iotest::writeHostFile(Home + "/old.bdae", bytes);

	ASSERT_NE(nullptr, Manager->get("/Home/old.bdae", true));
	std::vector<std::string> expected = {"- Error - Collada binary version check failed -----",
	                                     "- Expected versions : 0,0,0,324",
	                                     "/Home/old.bdae",
	                                     "0,0,0,325",
	                                     "- The file will be loaded\t\t\t\t\t\t\t -",
	                                     "- see CColladaDatabase::setVersionCheckBehavior(...) -",
	                                     "------------------------------------------------------"};
	EXPECT_EQ(expected, warnings());
	// Without this the next get would find the cached file and never reach the version check.
	Manager->unloadAll();
	Log->Lines.clear();

	CColladaDatabase::setVersionCheckBehavior(1);
	EXPECT_EQ(nullptr, Manager->get("/Home/old.bdae", true));
	// The behaviour is static and would carry over into later tests, so it is put back as soon as
	// the refused load is done.
	CColladaDatabase::setVersionCheckBehavior(0);
	// Refusing changes only this line of the report; the other six stay the same.
	expected[4] = "- The file won't be loaded\t\t\t\t\t\t\t -";
	EXPECT_EQ(expected, warnings());
	EXPECT_EQ(engine::ELL_ERROR, Log->Lines.back().second);
	EXPECT_EQ(0u, Manager->getFileCount());

	Log->Lines.clear();
	ASSERT_NE(nullptr, Manager->get("/Home/box.bdae", true));
	EXPECT_TRUE(warnings().empty());
}

} // namespace
