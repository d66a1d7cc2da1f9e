// GL ES textures through the recording table: native "BTEX" files made by the
// btex_writer tool (every level uploaded as stored, lying files refused with
// one warning), textures from images, locking, and render targets.
#include "GLDriverTestSupport.h"

#include "video/CImage.h"
#include "video/COpenGLESTexture.h"

#include <functional>

namespace
{

using namespace engine;
using video::SColor;

// Fixture for the texture tests. The driver, the in-memory files and rec, the recording of GL
// calls, come from the base. A test clears rec, acts on a texture, then reads the recorded calls
// back.
class GLTexture : public videotest::GLDriverTest
{
protected:
	static std::vector<unsigned char> native(const std::string& type, int w, int h, int levels, bool alpha = false)
	{
		return videotest::nativeFile(type, w, h, levels, alpha);
	}
	// Stores the bytes under /Home/ but asks for the bare name, so the driver has to find the file
	// by its own lookup. Use a new name for each file, since the driver keeps its textures by
	// name.
	video::ITexture* load(const std::string& name, const std::vector<unsigned char>& bytes)
	{
		Files->add("/Home/" + name, bytes);
		return driver->getTexture(name.c_str());
	}

	// Gathers plain and compressed uploads in call order, so index n is level n when a single
	// texture was made since the last clearCalls(). The pointers lead into the recording: use them
	// before it is cleared or grows.
	std::vector<const osp::gl::RecordedCall*> uploads() const
	{
		std::vector<const osp::gl::RecordedCall*> out;
		for (const osp::gl::RecordedCall& c : rec.calls())
			if (c.name == "glTexImage2D" || c.name == "glCompressedTexImage2D")
				out.push_back(&c);
		return out;
	}
};

TEST_F(GLTexture, NativeFilesUploadEveryLevelAsStored)
{
	start(Recorded);
	const struct
	{
		const char* Type;
		// Levels counts the full-size level too: 256 x 128 takes 9 to come down to 1 x 1.
		int W, H, Levels;
		bool Alpha;
		GLenum Internal, Format, PixelType;
		bool Compressed;
		video::ECOLOR_FORMAT ColourFormat;
		// A PVRTC level takes at least four blocks of 8 bytes, so sizes stop falling at 32. At 4
		// bits a pixel, 64 x 64 is 64 * 64 / 2 = 2048 bytes, then 512, 128, and 32 from 8 x 8
		// down. At 2 bits, 32 x 16 is 32 * 16 / 4 = 128.
		std::vector<int64_t> LevelBytes; // compressed levels only
	} cases[] = {
	    {"rgba8888", 256, 128, 9, false, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, false, video::ECF_A8R8G8B8, {}},
	    {"rgb565", 16, 16, 5, false, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false, video::ECF_R5G6B5, {}},
	    {"argb1555", 8, 8, 1, false, GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_SHORT_5_5_5_1, false, video::ECF_A1R5G5B5, {}},
	    {"rgba4444", 4, 8, 4, false, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, false, video::ECF_UNKNOWN, {}},
	    {"rgb888", 4, 4, 3, false, GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, false, video::ECF_R8G8B8, {}},
	    {"l8", 4, 4, 1, false, GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, false, video::ECF_UNKNOWN, {}},
	    {"la88",
	     4,
	     4,
	     1,
	     false,
	     GL_LUMINANCE_ALPHA,
	     GL_LUMINANCE_ALPHA,
	     GL_UNSIGNED_BYTE,
	     false,
	     video::ECF_UNKNOWN,
	     {}},
	    {"pvrtc4",
	     64,
	     64,
	     7,
	     false,
	     GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG,
	     0,
	     0,
	     true,
	     video::ECF_UNKNOWN,
	     {2048, 512, 128, 32, 32, 32, 32}},
	    {"pvrtc4", 256, 256, 1, true, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, true, video::ECF_UNKNOWN, {32768}},
	    {"pvrtc2",
	     8,
	     8,
	     4,
	     false,
	     GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG,
	     0,
	     0,
	     true,
	     video::ECF_UNKNOWN,
	     {32, 32, 32, 32}},
	    {"pvrtc2", 32, 16, 2, true, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, true, video::ECF_UNKNOWN, {128, 32}},
	};
	int made = 0;
	for (const auto& c : cases) {
		const std::string label = std::string(c.Type) + (c.Alpha ? " alpha" : "");
		const std::vector<unsigned char> bytes = native(c.Type, c.W, c.H, c.Levels, c.Alpha);
		rec.clearCalls();
		// The number gives every case a name of its own, so no earlier texture can be returned.
		// The extension is in capitals here and in small letters further down; both must load.
		video::ITexture* texture = load("n" + std::to_string(made++) + ".BTEX", bytes);
		ASSERT_NE(nullptr, texture) << label;
		EXPECT_EQ(core::dimension2d<int>(c.W, c.H), texture->getOriginalSize());
		EXPECT_EQ(c.ColourFormat, texture->getColorFormat()) << label;
		const std::vector<const osp::gl::RecordedCall*> levels = uploads();
		// A wrong count has to end the test here, because the loop below indexes this list.
		ASSERT_EQ(size_t(c.Levels), levels.size()) << label;
		int w = c.W, h = c.H;
		for (int level = 0; level < c.Levels; ++level) {
			// The indexes are GL's argument positions. Both calls have the level at 1, the
			// internal format at 2 and the size at 3 and 4, but 6 is the byte count of a
			// compressed upload and the pixel format of a plain one.
			const osp::gl::RecordedCall* u = levels[size_t(level)];
			EXPECT_EQ(c.Compressed ? "glCompressedTexImage2D" : "glTexImage2D", u->name) << label;
			EXPECT_EQ(level, u->i(1)) << label;
			EXPECT_EQ(int64_t(c.Internal), u->i(2)) << label;
			EXPECT_EQ(w, u->i(3)) << label << " level " << level;
			EXPECT_EQ(h, u->i(4)) << label << " level " << level;
			if (c.Compressed) {
				EXPECT_EQ(c.LevelBytes[size_t(level)], u->i(6)) << label << " level " << level;
			} else {
				EXPECT_EQ(int64_t(c.Format), u->i(6)) << label;
				EXPECT_EQ(int64_t(c.PixelType), u->i(7)) << label;
			}
			// A side that has reached 1 stays there while the other goes on: 4 x 8, 2 x 4, 1 x 2,
			// 1 x 1.
			w = w > 1 ? w / 2 : 1;
			h = h > 1 ? h / 2 : 1;
		}
		// Several levels are sampled when mipmaps are on (the default).
		EXPECT_EQ(c.Levels > 1 ? video::ETFT_LINEAR_MIPMAP_NEAREST : video::ETFT_LINEAR, texture->getMinFilter())
		    << label;
		EXPECT_EQ(c.Levels > 1, (texture->getFlags() & video::ETF_HAS_MIPMAPS) != 0) << label;
	}
	// With mipmaps off, a file of several levels samples only the first.
	driver->setOption(video::EVDO_TEXTURE_MIPMAPS, false);
	video::ITexture* flat = load("flat.btex", native("rgb565", 16, 16, 5));
	ASSERT_NE(nullptr, flat);
	EXPECT_EQ(video::ETFT_LINEAR, flat->getMinFilter());
	EXPECT_EQ(0u, flat->getFlags() & video::ETF_HAS_MIPMAPS);
}

TEST_F(GLTexture, LyingNativeFilesGiveNoTextureAndOneWarning)
{
	start(Recorded);
	const std::vector<unsigned char> good = native("rgb565", 8, 8, 4);
	// An 8-byte head and a 52-byte header make the 60; then come 8 x 8, 4 x 4, 2 x 2 and 1 x 1
	// pixels of 2 bytes. The offsets used by the lies depend on this layout.
	ASSERT_EQ(size_t(60 + 128 + 32 + 8 + 2), good.size());
	// Writes v lowest byte first. Offsets count from the start of the file, head included: height
	// at 12, width at 16, levels below the first at 20, data length at 28.
	const auto setWord = [](std::vector<unsigned char>& b, size_t at, uint32_t v) {
		for (int i = 0; i < 4; ++i)
			b[at + size_t(i)] = static_cast<unsigned char>(v >> (8 * i));
	};
	const struct
	{
		const char* Name;
		// Spoils one property of a good file, so a refusal points to one check. A level count of 4
		// claims five levels where 8 x 8 has four. Some values aim at 32-bit sums: 8 pixels *
		// 0x10000000 rows * 2 bytes is 2^32, which wraps to 0, and so does 0xFFFFFFFF plus the
		// first level.
		std::function<void(std::vector<unsigned char>&)> Lie;
	} lies[] = {
	    {"only the head", [](std::vector<unsigned char>& b) { b.resize(8); }},
	    {"not a pvr kind", [](std::vector<unsigned char>& b) { b[6] = 'x'; }},
	    {"header cut short", [](std::vector<unsigned char>& b) { b.resize(40); }},
	    {"header length 51", [&](std::vector<unsigned char>& b) { setWord(b, 8, 51); }},
	    {"tag not PVR!", [](std::vector<unsigned char>& b) { b[55] = 'X'; }},
	    {"data length one less", [&](std::vector<unsigned char>& b) { setWord(b, 28, uint32_t(b.size() - 61)); }},
	    {"data length one more", [&](std::vector<unsigned char>& b) { setWord(b, 28, uint32_t(b.size() - 59)); }},
	    {"unknown pixel type", [&](std::vector<unsigned char>& b) { setWord(b, 24, 0x14); }},
	    {"bits per pixel below the type's", [&](std::vector<unsigned char>& b) { setWord(b, 32, 8); }},
	    {"more levels than the size has", [&](std::vector<unsigned char>& b) { setWord(b, 20, 4); }},
	    {"huge mipmap count", [&](std::vector<unsigned char>& b) { setWord(b, 20, 0xFFFFFFFFu); }},
	    {"zero width", [&](std::vector<unsigned char>& b) { setWord(b, 16, 0); }},
	    {"huge height", [&](std::vector<unsigned char>& b) { setWord(b, 12, 0x10000000u); }},
	    {"wider than its data", [&](std::vector<unsigned char>& b) { setWord(b, 16, 16); }},
	    {"last level one byte short",
	     [&](std::vector<unsigned char>& b) {
		     b.pop_back();
		     // The length is corrected to 169 so that header and file agree. The lie then shows
		     // only when the levels are added up: 128 + 32 + 8 + 2 = 170.
		     setWord(b, 28, uint32_t(b.size() - 60));
	     }},
	};
	int made = 0;
	for (const auto& lie : lies) {
		std::vector<unsigned char> bytes = good;
		lie.Lie(bytes);
		videotest::WarningCount log;
		rec.clearCalls();
		const unsigned before = driver->getTextureCount();
		EXPECT_EQ(nullptr, load("lie" + std::to_string(made++) + ".btex", bytes)) << lie.Name;
		EXPECT_EQ(1, log.count()) << lie.Name << "\n" << log.lines();
		// Even a file whose first levels are sound may upload nothing, so all levels have to be
		// checked before the first one goes to GL.
		EXPECT_EQ(0u, calls("glTexImage2D")) << lie.Name;
		// A refused file must not leave an entry in the driver's list.
		EXPECT_EQ(before, driver->getTextureCount());
	}

	// PVRTC sides must be powers of two; a compressed level must lie within the data.
	std::vector<unsigned char> pvrtc = native("pvrtc4", 16, 16, 1);
	std::vector<unsigned char> npot = pvrtc;
	// 12 x 16 at 4 bits needs 96 bytes and 128 are there, so the width itself has to be the reason
	// for the refusal.
	setWord(npot, 16, 12);
	std::vector<unsigned char> shortBlocks = pvrtc;
	// Leaves 120 of the 128 bytes that 16 x 16 needs; the length is then set to match, as for the
	// short last level above.
	shortBlocks.resize(shortBlocks.size() - 8);
	setWord(shortBlocks, 28, uint32_t(shortBlocks.size() - 60));
	for (std::vector<unsigned char>* bytes : {&npot, &shortBlocks}) {
		videotest::WarningCount log;
		rec.clearCalls();
		EXPECT_EQ(nullptr, load("lie" + std::to_string(made++) + ".btex", *bytes));
		EXPECT_EQ(1, log.count()) << log.lines();
		EXPECT_EQ(0u, calls("glCompressedTexImage2D"));
	}
}

TEST_F(GLTexture, ImageTexturesAreScaledOnlyWhereTheDeviceNeedsIt)
{
	// Must come before start(), so that the driver starts on a device without the extension for
	// sides that are not powers of two.
	rec.setString(GL_EXTENSIONS, "GL_OES_point_sprite ");
	start(Recorded);
	ASSERT_FALSE(driver->queryFeature(video::EVDF_TEXTURE_NPOT));
	driver->setOption(video::EVDO_TEXTURE_MIPMAPS, false);
	videotest::WarningCount log;
	log.reset();
	const struct
	{
		// W and H are the image's size, GLW and GLH the uploaded one. Each side goes up to the
		// next power of two by itself: 100 x 60 becomes 128 x 64, while 16 and 1 stay.
		int W, H, GLW, GLH;
		video::ECOLOR_FORMAT Format;
		GLenum Internal;
		// The format the texture reports, which need not be the image's: A8R8G8B8 goes up as
		// GL_BGRA_EXT and is answered with ECF_UNKNOWN.
		video::ECOLOR_FORMAT Answer;
	} cases[] = {
	    {100, 60, 128, 64, video::ECF_A8R8G8B8, GL_BGRA_EXT, video::ECF_UNKNOWN},
	    {1, 1, 1, 1, video::ECF_R5G6B5, GL_RGB, video::ECF_R5G6B5},
	    {3, 5, 4, 8, video::ECF_R8G8B8, GL_RGB, video::ECF_R8G8B8},
	    {16, 16, 16, 16, video::ECF_A1R5G5B5, GL_RGBA, video::ECF_A1R5G5B5},
	    {8, 2, 8, 2, video::ECF_A8, GL_ALPHA, video::ECF_A8},
	};
	for (const auto& c : cases) {
		video::IImage* image = driver->createImage(c.Format, core::dimension2d<int>(c.W, c.H));
		rec.clearCalls();
		// The name is built from the width alone, so a new case needs a width not yet in the
		// table.
		video::ITexture* texture = driver->addTexture(("image" + std::to_string(c.W)).c_str(), image);
		image->drop();
		ASSERT_NE(nullptr, texture);
		const osp::gl::RecordedCall* upload = rec.last("glTexImage2D");
		ASSERT_NE(nullptr, upload);
		EXPECT_EQ(c.GLW, upload->i(3));
		EXPECT_EQ(c.GLH, upload->i(4));
		EXPECT_EQ(int64_t(c.Internal), upload->i(2));
		EXPECT_EQ(core::dimension2d<int>(c.W, c.H), texture->getOriginalSize());
		// Both sizes stay those of the image, even where GL holds a larger picture.
		EXPECT_EQ(core::dimension2d<int>(c.W, c.H), texture->getSize());
		EXPECT_EQ(c.Answer, texture->getColorFormat());
		// One level and linear filters without the mipmap option.
		EXPECT_EQ(0u, texture->getFlags() & video::ETF_HAS_MIPMAPS);
		EXPECT_EQ(video::ETFT_LINEAR, texture->getMinFilter());
		EXPECT_EQ(video::ETFT_LINEAR, texture->getMagFilter());
		// Packed rows: the upload reads them with an alignment of 1.
		ASSERT_GE(rec.named("glPixelStorei").size(), 1u);
		EXPECT_EQ(1, rec.named("glPixelStorei")[0]->i(1));
		// The last call puts back 4, GL's default, so code that relies on it is not upset by the
		// upload.
		EXPECT_EQ(4, rec.last("glPixelStorei")->i(1));
	}
	EXPECT_TRUE(log.contains("Did not create OpenGL texture mip maps.", ELL_INFORMATION));
}

TEST_F(GLTexture, ImageTexturesMadeWithTheMipmapOptionUploadEveryLevel)
{
	start(Recorded);
	driver->setOption(video::EVDO_TEXTURE_MIPMAPS, true);
	video::IImage* image = driver->createImage(video::ECF_R8G8B8, core::dimension2d<int>(16, 4));
	rec.clearCalls();
	video::ITexture* texture = driver->addTexture("levels", image);
	image->drop();
	ASSERT_NE(nullptr, texture);
	// Each level halves both sides (a side of 1 stays 1) down to 1 x 1.
	const int expected[][3] = {{0, 16, 4}, {1, 8, 2}, {2, 4, 1}, {3, 2, 1}, {4, 1, 1}};
	// 16 halves four times before it is 1, which makes five levels; the height of 4 is already 1
	// at level 2.
	const std::vector<const osp::gl::RecordedCall*> up = uploads();
	ASSERT_EQ(5u, up.size());
	for (size_t i = 0; i < up.size(); ++i) {
		EXPECT_EQ(expected[i][0], up[i]->i(1)) << i;
		EXPECT_EQ(expected[i][1], up[i]->i(3)) << i;
		EXPECT_EQ(expected[i][2], up[i]->i(4)) << i;
	}
	EXPECT_NE(0u, texture->getFlags() & video::ETF_HAS_MIPMAPS);
	EXPECT_EQ(video::ETFT_LINEAR_MIPMAP_NEAREST, texture->getMinFilter());
	EXPECT_EQ(video::ETFT_LINEAR, texture->getMagFilter());
	// A write through the lock refreshes the levels with level 0.
	rec.clearCalls();
	// No pixel is changed here: a lock for writing is enough to make unlock() upload.
	texture->lock(false);
	texture->unlock();
	// Gathered afresh, since the pointers in up belong to the recording that was just cleared.
	EXPECT_EQ(5u, uploads().size());
}

TEST_F(GLTexture, UnlockUploadsUnlessTheLockWasReadOnly)
{
	start(Recorded);
	driver->setOption(video::EVDO_TEXTURE_MIPMAPS, false);
	video::ITexture* texture = driver->addTexture(core::dimension2d<int>(8, 8), "locked", video::ECF_A8R8G8B8);
	const struct
	{
		// A write lock taken on top of a read-only one uploads nothing. One unlock() ends all the
		// locks before it: the last case uploads again right after the read-only one.
		std::vector<bool> Locks; // readOnly of each lock before the unlock
		size_t Uploads;
	} cases[] = {{{true}, 0}, {{false}, 1}, {{true, false}, 0}, {{false, false}, 1}};
	for (const auto& c : cases) {
		for (bool readOnly : c.Locks)
			ASSERT_NE(nullptr, texture->lock(readOnly));
		// Cleared after the locks, so the count below is the work of unlock() alone.
		rec.clearCalls();
		texture->unlock();
		EXPECT_EQ(c.Uploads, calls("glTexImage2D"));
		if (c.Uploads) {
			EXPECT_EQ(0, rec.last("glTexImage2D")->i(1));
			EXPECT_EQ(GL_BGRA_EXT, rec.last("glTexImage2D")->i(6));
		}
	}
	// The upload binds the texture for itself; the unit's own texture is bound again after it.
	video::ITexture* other = driver->addTexture(core::dimension2d<int>(8, 8), "bound", video::ECF_A8R8G8B8);
	ASSERT_TRUE(driver->setTexture(0, other));
	texture->lock(false);
	texture->unlock();
	// If unlock() left its own texture bound, the next draw with unit 0 would sample the wrong
	// picture.
	EXPECT_EQ(static_cast<video::CCommonGLTexture*>(other)->getOpenGLTextureName(), rec.boundTexture(0));
	driver->setTexture(0, nullptr);
}

TEST_F(GLTexture, RenderTargetsTakeThePictureDrawnIntoThem)
{
	// Made as a texture of the list, or (with frame-buffer objects) as a
	// render target of its own that says it made no frame-buffer object.
	const struct
	{
		const char* Extensions;
		video::ECOLOR_FORMAT Format;
		bool FboMessage;
	} kinds[] = {{"GL_OES_point_sprite ", video::ECF_UNKNOWN, false},
	             {"GL_OES_framebuffer_object ", video::ECF_A8R8G8B8, true}};
	for (const auto& kind : kinds) {
		// The extensions are set before each start(), because every round begins with a new
		// driver.
		rec.setString(GL_EXTENSIONS, kind.Extensions);
		start(Recorded);
		videotest::WarningCount log;
		// Kept to prove that making a render target, which gets no say in the option, leaves it as
		// it was.
		const bool mipmaps = driver->getOption(video::EVDO_TEXTURE_MIPMAPS);
		video::ITexture* target = driver->addRenderTargetTexture(core::dimension2d<int>(64, 32));
		ASSERT_NE(nullptr, target);
		EXPECT_STREQ("rt", target->getName().c_str());
		EXPECT_EQ(mipmaps, driver->getOption(video::EVDO_TEXTURE_MIPMAPS));
		EXPECT_EQ(target, driver->findTexture("rt"));
		EXPECT_NE(0u, target->getFlags() & video::ETF_UPSIDE_DOWN);
		EXPECT_EQ(kind.Format, target->getColorFormat());
		EXPECT_EQ(kind.FboMessage, log.contains("FBO error", ELL_ERROR));

		EXPECT_TRUE(driver->setRenderTarget(target, 0));
		EXPECT_EQ((std::vector<float>{0, 0, 64, 32}), rec.value(GL_VIEWPORT));
		EXPECT_EQ(core::dimension2d<int>(64, 32), driver->getCurrentRenderTargetSize());
		rec.clearCalls();
		// Going back to the window is the step that takes the picture: the driver copies 64 x 32
		// pixels into the texture, then restores the viewport to 800 x 480.
		EXPECT_TRUE(driver->setRenderTarget(nullptr, 0));
		const osp::gl::RecordedCall* copy = rec.last("glCopyTexImage2D");
		ASSERT_NE(nullptr, copy);
		EXPECT_EQ(GL_RGB, copy->i(2));
		EXPECT_EQ(64, copy->i(5));
		EXPECT_EQ(32, copy->i(6));
		EXPECT_EQ((std::vector<float>{0, 0, 800, 480}), rec.value(GL_VIEWPORT));
		EXPECT_EQ(core::dimension2d<int>(800, 480), driver->getCurrentRenderTargetSize());

		// Each lock turns the rows over.
		uint32_t* pixels = static_cast<uint32_t*>(target->lock(true));
		ASSERT_NE(nullptr, pixels);
		pixels[0] = 0x11111111u;
		pixels[31 * 64] = 0x22222222u;
		target->unlock();
		pixels = static_cast<uint32_t*>(target->lock(true));
		EXPECT_EQ(0x22222222u, pixels[0]);
		EXPECT_EQ(0x11111111u, pixels[31 * 64]);
		target->unlock();

		// A render target the driver did not make is refused.
		videotest::ImageTexture foreign(driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<int>(2, 2)), "x");
		foreign.Image->drop();
		EXPECT_FALSE(driver->setRenderTarget(&foreign));
		EXPECT_TRUE(log.contains("Fatal Error: Tried to set a texture not owned by this driver.", ELL_ERROR));
		// Called by hand to end this round's driver before the next start(). The test framework
		// calls it once more after the body, so it has to bear a second call.
		TearDown();
	}
}

} // namespace
