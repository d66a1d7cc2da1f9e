/*
 * Runs the null driver's texture cache over files held in memory and checks how textures are
 * named, found, ordered, renamed and released. A test puts bytes into a fresh World, asks the
 * driver for textures, then reads names, reference counts and call counters, which tell a cache
 * hit from a new load. The returned pointers are borrowed from the cache, so a test drops only
 * what it grabbed or created itself. The last test needs no driver and looks at a bare texture's
 * parameters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageTestSupport.h"
#include "VideoTestSupport.h"
#include "io/CAttributes.h"
#include "io/CTextureAttribute.h"
#include "video/CTextureManager.h"
#include "video/SDummyTexture.h"

using namespace engine;
using namespace engine::video;
using namespace videotest;

namespace
{

// A driver over files in memory; the PNG is the loader tests' RGB picture.
struct World
{
	World() : Fs(new MemoryFileSystem()), Driver(nullptr)
	{
		Png = readHostFile(imagesDir() + "/png_rgb.png");
		Driver = new TextureDriver(Fs);
	}
	~World()
	{
		// The driver goes first, so the file system it was built on is still alive while it shuts
		// down.
		Driver->drop();
		Fs->drop();
	}
	MemoryFileSystem* Fs;
	TextureDriver* Driver;
	std::vector<unsigned char> Png;
};

std::vector<std::string> namesInOrder(IVideoDriver* driver)
{
	std::vector<std::string> names;
	for (unsigned i = 0; i < driver->getTextureCount(); ++i)
		names.push_back(driver->getTextureByIndex(i)->getName().c_str());
	return names;
}

} // namespace

TEST(TextureManager, NamesDifferingInCaseAreOneTextureReadOnce)
{
	World w;
	w.Fs->add("/Home/Sky.PNG", w.Png);
	// The name gets the working directory in front and ends up lower-cased: "Sky.PNG" becomes
	// "/Home/Sky.PNG" and is kept as "/home/sky.png", so the other spellings below meet the same
	// key.
	ITexture* sky = w.Driver->getTexture("Sky.PNG");
	ASSERT_NE(nullptr, sky);
	EXPECT_STREQ("/home/sky.png", sky->getName().c_str());
	EXPECT_EQ(sky, w.Driver->getTexture("sky.png"));
	EXPECT_EQ(sky, w.Driver->getTexture(core::stringc("SKY.png")));
	EXPECT_EQ(sky, w.Driver->findTexture("/HOME/sky.PNG"));
	// Read before the lookups of missing names below, because the file system counts failed opens
	// too.
	EXPECT_EQ(1, w.Fs->Opens);
	EXPECT_EQ(1, w.Driver->DeviceTextures);
	EXPECT_EQ(1u, w.Driver->getTextureCount());
	EXPECT_EQ(1, sky->getReferenceCount()); // the manager's
	EXPECT_EQ(core::dimension2d<int>(17, 9), sky->getSize());

	// A name that opens nothing answers null without a word.
	WarningCount warnings;
	EXPECT_EQ(nullptr, w.Driver->getTexture("missing.png"));
	EXPECT_EQ(nullptr, w.Driver->getTexture(static_cast<const char*>(nullptr)));
	EXPECT_EQ(0, warnings.count());
}

TEST(TextureManager, NativeFilesGoToTheNativeLoaderWhateverTheirName)
{
	World w;
	std::vector<unsigned char> native = {'B', 'T', 'E', 'X', 'p', 'v', 'r', 0};
	// Content decides, not the extension: these leading bytes send fake.png to the native loader,
	// while real.png below takes the image path and leaves NativeTextures at 1.
	native.resize(64, 0);
	w.Fs->add("/Home/fake.png", native);
	w.Fs->add("/Home/real.png", w.Png);
	EXPECT_EQ(nullptr, w.Driver->getTexture("fake.png")); // the null driver makes no native textures
	EXPECT_EQ(1, w.Driver->NativeTextures);
	EXPECT_EQ(0, w.Driver->DeviceTextures);
	EXPECT_NE(nullptr, w.Driver->getTexture("real.png"));
	EXPECT_EQ(1, w.Driver->NativeTextures);
}

TEST(TextureManager, SortedByNameWithPrefixesFirst)
{
	World w;
	for (const char* name : {"/Home/sky2.png", "/Home/sky.png", "/Home/Ground.png", "/Home/sky10.png"})
		w.Fs->add(name, w.Png);
	for (const char* name : {"sky2.png", "sky.png", "Ground.png", "sky10.png"})
		ASSERT_NE(nullptr, w.Driver->getTexture(name)) << name;
	// Plain character order, not numeric: '.' (46) is below '1' (49), so sky.png comes before
	// sky10.png, and '1' is below '2', so sky10.png comes before sky2.png.
	const std::vector<std::string> expected = {"/home/ground.png", "/home/sky.png", "/home/sky10.png",
	                                           "/home/sky2.png"};
	EXPECT_EQ(expected, namesInOrder(w.Driver));
	EXPECT_EQ(nullptr, w.Driver->getTextureByIndex(4));

	// Removing one keeps the rest in order and releases its reference.
	ITexture* sky10 = w.Driver->getTexture("sky10.png");
	// This extra reference keeps the texture alive after the manager lets go, when the count falls
	// from 2 to 1. Were the second removal to drop it again, the count would reach 0 and the check
	// after it would read a deleted object.
	sky10->grab();
	w.Driver->removeTexture(sky10);
	EXPECT_EQ(1, sky10->getReferenceCount());
	w.Driver->removeTexture(sky10); // no longer held: ignored
	EXPECT_EQ(1, sky10->getReferenceCount());
	sky10->drop();
	EXPECT_EQ((std::vector<std::string>{"/home/ground.png", "/home/sky.png", "/home/sky2.png"}),
	          namesInOrder(w.Driver));
	w.Driver->removeAllTextures();
	EXPECT_EQ(0u, w.Driver->getTextureCount());
}

TEST(TextureManager, ADriveLetterSwitchesFullPathsOffForGood)
{
	World w;
	w.Fs->add("d:/x.png", w.Png);
	// Both spellings of y.png exist, so the request succeeds with or without expansion and only
	// the resulting name tells which happened. The drive-letter request has to come first, since
	// it is what changes the handling of y.png.
	w.Fs->add("y.png", w.Png);
	w.Fs->add("/Home/y.png", w.Png);
	ASSERT_NE(nullptr, w.Driver->getTexture("d:/x.png"));
	ITexture* y = w.Driver->getTexture("y.png");
	ASSERT_NE(nullptr, y);
	EXPECT_STREQ("y.png", y->getName().c_str()); // not expanded to /home/y.png
}

TEST(TextureManager, RenamedTexturesKeepTheirNameAsGiven)
{
	World w;
	w.Fs->add("/Home/a.png", w.Png);
	w.Fs->add("/Home/b.png", w.Png);
	ITexture* a = w.Driver->getTexture("a.png");
	ASSERT_NE(nullptr, w.Driver->getTexture("b.png"));
	w.Driver->renameTexture(a, "/home/C.png");
	EXPECT_STREQ("/home/C.png", a->getName().c_str());
	EXPECT_EQ(nullptr, w.Driver->findTexture("/home/C.png")); // the key is lower-cased, the name is not
	w.Driver->renameTexture(a, "/home/c.png");
	EXPECT_EQ(a, w.Driver->findTexture("/home/C.png"));
	// The list follows the new name: a.png stood before b.png, and as c.png it stands after it.
	EXPECT_EQ((std::vector<std::string>{"/home/b.png", "/home/c.png"}), namesInOrder(w.Driver));
}

TEST(TextureManager, TexturesFromFilesImagesAndSizes)
{
	World w;
	std::vector<unsigned char> garbage = {1, 2, 3, 4, 5};
	io::IReadFile* bad = memoryFile(garbage, "garbage.png");
	{
		// A name that opens nothing stays silent, but a file that is there and cannot be decoded
		// is reported by name.
		WarningCount warnings;
		EXPECT_EQ(nullptr, w.Driver->getTexture(bad, false));
		EXPECT_TRUE(warnings.contains("Could not load texture: garbage.png", ELL_WARNING)) << warnings.lines();
	}
	bad->drop();

	io::IReadFile* good = memoryFile(w.Png, "Picture.png");
	ITexture* fromFile = w.Driver->getTexture(good, false);
	ASSERT_NE(nullptr, fromFile);
	EXPECT_STREQ("picture.png", fromFile->getName().c_str());
	EXPECT_EQ(fromFile, w.Driver->getTexture(good, false)); // found by the file's name
	good->drop();

	IImage* image = w.Driver->createImage(ECF_A8R8G8B8, core::dimension2d<int>(4, 2));
	EXPECT_EQ(nullptr, w.Driver->addTexture(nullptr, image));
	ITexture* fromImage = w.Driver->addTexture("Made", image);
	ASSERT_NE(nullptr, fromImage);
	EXPECT_EQ(1, fromImage->getReferenceCount());
	image->drop();

	EXPECT_EQ(nullptr, w.Driver->addTexture(core::dimension2d<int>(2, 2), nullptr, ECF_A1R5G5B5));
	ITexture* empty = w.Driver->addTexture(core::dimension2d<int>(2, 2), "empty", ECF_A1R5G5B5);
	ASSERT_NE(nullptr, empty);
	EXPECT_EQ(ECF_A1R5G5B5, empty->getColorFormat());
	// These are picture.png, Made and empty; the three refused requests left nothing behind.
	EXPECT_EQ(3u, w.Driver->getTextureCount());
}

TEST(TextureManager, TextureAttributesFindTheirTexturesByName)
{
	World w;
	w.Fs->add("/Home/Sky.PNG", w.Png);
	io::CAttributes* list = new io::CAttributes(w.Driver);
	// Adding it first with no texture gives the attribute its type, so the text set next is taken
	// as a texture name.
	list->addTexture("t", nullptr);
	list->setAttribute("t", "sky.png"); // the attribute's text form loads through the driver
	ITexture* sky = list->getAttributeAsTexture("t");
	ASSERT_NE(nullptr, sky);
	EXPECT_EQ(sky, w.Driver->getTexture("Sky.PNG"));
	EXPECT_EQ(2, sky->getReferenceCount()); // the manager's and the attribute's
	EXPECT_STREQ("/home/sky.png", list->getAttributeAsString("t").c_str());
	list->setAttribute("t", "missing.png");
	EXPECT_EQ(nullptr, list->getAttributeAsTexture("t"));
	// A name that cannot be loaded empties the attribute and releases its reference, leaving the
	// manager's alone.
	EXPECT_EQ(1, sky->getReferenceCount());
	list->drop();
}

TEST(TextureManager, TextureBaseParameters)
{
	SDummyTexture t("Mixed.Case", core::dimension2d<int>(3, 4));
	EXPECT_STREQ("mixed.case", t.getName().c_str());
	EXPECT_EQ(0xFFu, t.getFlags());
	EXPECT_EQ(ETFT_LINEAR, t.getMinFilter());
	EXPECT_EQ(ETC_REPEAT, t.getWrapS());
	EXPECT_EQ(EDT_NULL, t.getDriverType());
	EXPECT_EQ(ECF_A1R5G5B5, t.getColorFormat());
	EXPECT_EQ(0u, t.getPitch());
	EXPECT_EQ(nullptr, t.lock());
	EXPECT_EQ(core::dimension2d<int>(3, 4), t.getOriginalSize());

	// The GL texture uploads parameters at its next bind and clears the low
	// eight bits; here a subclass stands in for it.
	struct Cleared : SDummyTexture
	{
		Cleared() : SDummyTexture("c") { Flags = 0; }
	} c;
	// Setting a value the texture already has leaves the flags at 0, which spares a needless
	// upload.
	c.setWrap(ETC_REPEAT);
	c.setMinFilter(ETFT_LINEAR);
	EXPECT_EQ(0u, c.getFlags());
	c.setWrap(ETC_CLAMP_TO_EDGE);
	EXPECT_EQ(unsigned(ETF_WRAP_S_DIRTY | ETF_WRAP_T_DIRTY), c.getFlags());
	c.setMagFilter(ETFT_NEAREST);
	c.setMinFilter(ETFT_LINEAR_MIPMAP_LINEAR);
	// 15 is the four low bits together: the two wrap flags stay set while the filter changes add
	// theirs.
	EXPECT_EQ(15u, c.getFlags());
	EXPECT_EQ(ETFT_LINEAR_MIPMAP_LINEAR, c.getMinFilter());
	EXPECT_EQ(ETC_CLAMP_TO_EDGE, c.getWrapT());
}
