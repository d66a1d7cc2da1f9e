/*
 * Checks CImage and CColorConverter by writing known pixels, running one operation and comparing
 * the result bit for bit. A small holder owns each image through one reference, and helpers read
 * or write raw pixel words through lock() and the pitch, so that an error in getPixel or setPixel
 * cannot hide one in the blits. Multi-byte constants are laid out as a little-endian host stores
 * them. Many checks also rely on a new image starting as zeros: a pixel that is still zero shows
 * that an operation left it alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../os/CapturingLogger.h"
#include "engineMemory.h"
#include "os/Printer.h"
#include "video/CColorConverter.h"
#include "video/CImage.h"

using namespace engine;
using namespace engine::video;

namespace
{

// An image that drops itself at the end of a test.
struct Image
{
	// The holder takes over the reference that new gives and drops it once. Pass get() to helpers
	// instead of copying the holder, since a copy would share P and drop it again.
	Image(ECOLOR_FORMAT format, int w, int h) : P(new CImage(format, core::dimension2d<int>(w, h))) {}
	~Image() { P->drop(); }
	CImage* operator->() const { return P; }
	CImage* get() const { return P; }
	CImage* P;
};

// The offset is in bytes: y whole rows of getPitch() plus 4 per pixel, so the image must have
// 32-bit pixels. Nothing checks x and y here. memcpy reads the word without an alignment or
// aliasing assumption, and the const_cast is there because lock() is not const.
uint32_t word32(const CImage* image, int x, int y)
{
	uint32_t v;
	std::memcpy(&v, static_cast<const uint8_t*>(const_cast<CImage*>(image)->lock()) + y * image->getPitch() + 4 * x, 4);
	return v;
}

// As word32, but for formats of two bytes a pixel.
uint16_t word16(const CImage* image, int x, int y)
{
	uint16_t v;
	std::memcpy(&v, static_cast<const uint8_t*>(const_cast<CImage*>(image)->lock()) + y * image->getPitch() + 2 * x, 2);
	return v;
}

void setWord32(CImage* image, int x, int y, uint32_t v)
{
	std::memcpy(static_cast<uint8_t*>(image->lock()) + y * image->getPitch() + 4 * x, &v, 4);
}

void setWord16(CImage* image, int x, int y, uint16_t v)
{
	std::memcpy(static_cast<uint8_t*>(image->lock()) + y * image->getPitch() + 2 * x, &v, 2);
}

// Image of w x h A8R8G8B8 pixels whose value names their place.
void numberPixels(CImage* image)
{
	const core::dimension2d<int> size = image->getDimension();
	// Pixel (2, 1) becomes 0xFF000102. Both coordinates must stay below 256, or x would run into
	// the byte of y and y into red.
	for (int y = 0; y < size.Height; ++y)
		for (int x = 0; x < size.Width; ++x)
			setWord32(image, x, y, 0xFF000000u | (y << 8) | x);
}

} // namespace

TEST(Image, FormatTableAndEmptyImages)
{
	struct Row
	{
		ECOLOR_FORMAT format;
		unsigned bits, red, green, blue, alpha;
	};
	const Row rows[] = {
	    {ECF_A1R5G5B5, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
	    {ECF_R5G6B5, 16, 0xF800, 0x7E0, 0x1F, 0},
	    {ECF_R8G8B8, 24, 0xFF0000, 0xFF00, 0xFF, 0},
	    {ECF_A8R8G8B8, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u},
	    {ECF_R8G8B8A8, 32, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF},
	    {ECF_A8, 8, 0, 0, 0, 0xFF},
	    {ECF_UNKNOWN, 0, 0, 0, 0, 0},
	};
	for (const Row& r : rows) {
		// Rows carry no padding: at 24 bits, 5 pixels give a pitch of 15 bytes and 3 rows give 45.
		Image image(r.format, 5, 3);
		EXPECT_EQ(r.bits, image->getBitsPerPixel()) << r.format;
		EXPECT_EQ(r.bits / 8 * 5, image->getPitch()) << r.format;
		EXPECT_EQ(r.bits / 8 * 15, image->getImageDataSizeInBytes()) << r.format;
		EXPECT_EQ(r.red, image->getRedMask()) << r.format;
		EXPECT_EQ(r.green, image->getGreenMask()) << r.format;
		EXPECT_EQ(r.blue, image->getBlueMask()) << r.format;
		EXPECT_EQ(r.alpha, image->getAlphaMask()) << r.format;
	}

	// A zero width leaves no pixel memory, so reading and filling have to cope with a null block.
	Image empty(ECF_A8R8G8B8, 0, 7);
	EXPECT_EQ(nullptr, empty->lock());
	EXPECT_EQ(SColor(0u), empty->getPixel(0, 0));
	empty->fill(SColor(255, 1, 2, 3));
}

TEST(Image, OversizedOrNegativeImagesAreRefusedWithOneWarning)
{
	enginetest::CapturingLogger* logger = new enginetest::CapturingLogger();
	// Installed before the images are made, so that a warning raised while constructing them is
	// caught.
	os::Printer::setLogger(logger);
	{
		Image big(ECF_A8R8G8B8, 4097, 4096); // one column over 64 MiB
		EXPECT_EQ(nullptr, big->lock());
		EXPECT_EQ(core::dimension2d<int>(0, 0), big->getDimension());
		EXPECT_EQ(0u, big->getPitch());
		Image negative(ECF_A8, -1, 10);
		EXPECT_EQ(core::dimension2d<int>(0, 0), negative->getDimension());
		// 4096 * 4096 * 4 bytes is exactly 64 MiB, so the limit itself is still allowed.
		Image limit(ECF_A8R8G8B8, 4096, 4096);
		EXPECT_NE(nullptr, limit->lock());
	}
	// One line for the oversized image and one for the negative one; the image at the limit adds
	// none.
	EXPECT_EQ(2u, logger->Lines.size());
	for (const auto& line : logger->Lines)
		EXPECT_EQ(ELL_WARNING, line.second);
	// The printer lets go of the logger before the test drops its own reference, so nothing is
	// logged to it afterwards.
	os::Printer::setLogger(nullptr);
	logger->drop();
}

TEST(Image, PixelAccessPerFormat)
{
	Image a1(ECF_A1R5G5B5, 2, 1);
	setWord16(a1.get(), 0, 0, 0xFFFF);
	setWord16(a1.get(), 1, 0, 0x7C00);
	// Five bits widen to the full range here, 31 to 255, and the single alpha bit reads as 255 or
	// 0.
	EXPECT_EQ(SColor(255, 255, 255, 255), a1->getPixel(0, 0));
	EXPECT_EQ(SColor(0, 255, 0, 0), a1->getPixel(1, 0));
	a1->setPixel(0, 0, SColor(0x7F, 0x12, 0x34, 0x56));
	EXPECT_EQ(A1R5G5B5(0x7F, 0x12, 0x34, 0x56), word16(a1.get(), 0, 0));

	Image r5(ECF_R5G6B5, 1, 1);
	r5->setPixel(0, 0, SColor(9, 0xFF, 0x87, 0x0F));
	// This format widens by shifting only: green 0x87 >> 2 is 33, and 33 << 2 is 0x84. It has no
	// alpha, so the 9 is lost and 255 comes back.
	EXPECT_EQ(SColor(255, 0xF8, 0x84, 0x08), r5->getPixel(0, 0));

	Image rgb(ECF_R8G8B8, 1, 1);
	rgb->setPixel(0, 0, SColor(0, 1, 2, 3));
	EXPECT_EQ(SColor(255, 1, 2, 3), rgb->getPixel(0, 0));
	// Red is the first byte in memory for the 24-bit format.
	EXPECT_EQ(1, static_cast<uint8_t*>(rgb->lock())[0]);

	Image argb(ECF_A8R8G8B8, 1, 1);
	argb->setPixel(0, 0, SColor(0x80402010u));
	EXPECT_EQ(0x80402010u, word32(argb.get(), 0, 0));
	EXPECT_EQ(SColor(0x80402010u), argb->getPixel(0, 0));

	Image rgba(ECF_R8G8B8A8, 1, 1);
	rgba->setPixel(0, 0, SColor(0xFFFFFFFFu));
	// White leaves the word at zero: setPixel stores nothing in this format.
	EXPECT_EQ(0u, word32(rgba.get(), 0, 0));
	EXPECT_EQ(SColor(0u), rgba->getPixel(0, 0));

	Image a8(ECF_A8, 1, 1);
	a8->setPixel(0, 0, SColor(0x7F102030u));
	EXPECT_EQ(SColor(0x7F, 0, 0, 0), a8->getPixel(0, 0));

	// Outside the image: zero colour, no write.
	argb->setPixel(1, 0, SColor(0xFFFFFFFFu));
	argb->setPixel(0, 1, SColor(0xFFFFFFFFu));
	// -1 wraps to the largest unsigned value and so lies beyond the width.
	argb->setPixel(unsigned(-1), 0, SColor(0xFFFFFFFFu));
	EXPECT_EQ(SColor(0u), argb->getPixel(1, 0));
	EXPECT_EQ(SColor(0u), argb->getPixel(0, 1));
}

TEST(Image, FillWritesEveryPixelOfTheFormatsItKnows)
{
	Image odd(ECF_A1R5G5B5, 3, 1); // six bytes: one word and a half
	odd->fill(SColor(255, 255, 0, 0));
	// 0xFC00 is the alpha bit 0x8000 plus red 31 << 10. The pixel at x = 2 is the odd half word,
	// which a fill going by 32-bit words alone would miss or overrun.
	for (int x = 0; x < 3; ++x)
		EXPECT_EQ(0xFC00, word16(odd.get(), x, 0)) << x;

	Image r5(ECF_R5G6B5, 2, 2);
	r5->fill(SColor(0, 0, 255, 0));
	EXPECT_EQ(0x07E0, word16(r5.get(), 1, 1));

	Image argb(ECF_A8R8G8B8, 2, 1);
	argb->fill(SColor(0x11223344u));
	EXPECT_EQ(0x11223344u, word32(argb.get(), 1, 0));

	Image rgb(ECF_R8G8B8, 2, 1);
	// fill does not handle 24-bit images, so the pixel keeps its zeros and reads as black with
	// alpha 255.
	rgb->fill(SColor(255, 9, 9, 9));
	EXPECT_EQ(SColor(255, 0, 0, 0), rgb->getPixel(1, 0));
}

TEST(Image, CopyBlitClipsAtTheTargetAndTheSource)
{
	Image source(ECF_A8R8G8B8, 4, 4);
	numberPixels(source.get());
	Image target(ECF_A8R8G8B8, 3, 3);

	// The negative position cuts two columns and one row off the source. Only source columns 2 and
	// 3 remain, which is why target column 2 stays zero.
	source->copyTo(target.get(), core::position2d<int>(-2, -1));
	EXPECT_EQ(0xFF000102u, word32(target.get(), 0, 0)); // source (2, 1)
	EXPECT_EQ(0xFF000103u, word32(target.get(), 1, 0));
	EXPECT_EQ(0u, word32(target.get(), 2, 0)); // nothing lands there
	EXPECT_EQ(0xFF000303u, word32(target.get(), 1, 2));

	// A clip rectangle wider than the target and a source rectangle beyond the
	// source touch nothing outside either image.
	Image small(ECF_A8R8G8B8, 3, 3);
	const core::rect<int> wideClip(-50, -50, 50, 50);
	// The source rectangle is cut to (2, 2)-(4, 4), so just 2 x 2 pixels land at (1, 1).
	source->copyTo(small.get(), core::position2d<int>(1, 1), core::rect<int>(2, 2, 9, 9), &wideClip);
	EXPECT_EQ(0xFF000202u, word32(small.get(), 1, 1));
	EXPECT_EQ(0xFF000303u, word32(small.get(), 2, 2));
	EXPECT_EQ(0u, word32(small.get(), 0, 0));

	// Right and lower edges are exclusive: 0 to 1 leaves column 0 alone.
	const core::rect<int> clip(0, 0, 1, 3);
	Image clipped(ECF_A8R8G8B8, 3, 3);
	source->copyTo(clipped.get(), core::position2d<int>(0, 0), core::rect<int>(1, 1, 4, 4), &clip);
	EXPECT_EQ(0xFF000101u, word32(clipped.get(), 0, 0));
	EXPECT_EQ(0u, word32(clipped.get(), 1, 0));
}

TEST(Image, CopyBlitConvertsTheFormatsOfItsTable)
{
	struct Case
	{
		const char* name;
		ECOLOR_FORMAT target, source;
		uint32_t in, out;
	};
	// In the premultiplied row, red 255 at alpha 0x80 comes out as 16 of 31 and green 128 as 8.
	// The alpha bit is set from 0x80 upwards, so 0x7F clears it and white drops to 15. Pairs
	// outside the table leave the target at zero.
	const Case cases[] = {
	    {"A1R5G5B5 <- A8R8G8B8 premultiplied", ECF_A1R5G5B5, ECF_A8R8G8B8, 0x80FF8000u,
	     0x8000u | (16u << 10) | (8u << 5)},
	    {"A1R5G5B5 <- A8R8G8B8 low alpha", ECF_A1R5G5B5, ECF_A8R8G8B8, 0x7FFFFFFFu, (15u << 10) | (15u << 5) | 15u},
	    {"A1R5G5B5 <- R8G8B8", ECF_A1R5G5B5, ECF_R8G8B8, 0x0008F0FFu, 0x8000u | (31u << 10) | (30u << 5) | 1u},
	    {"A8R8G8B8 <- A1R5G5B5", ECF_A8R8G8B8, ECF_A1R5G5B5, 0x7C1Fu, 0x00FF00FFu},
	    {"A8R8G8B8 <- R8G8B8", ECF_A8R8G8B8, ECF_R8G8B8, 0x00332211u, 0xFF112233u},
	    {"R8G8B8A8 <- A1R5G5B5", ECF_R8G8B8A8, ECF_A1R5G5B5, 0xFC00u, 0xFF0000FFu},
	    {"R8G8B8A8 <- A8R8G8B8", ECF_R8G8B8A8, ECF_A8R8G8B8, 0x80102030u, 0x10203080u},
	    {"same format", ECF_R5G6B5, ECF_R5G6B5, 0x1234u, 0x1234u},
	    {"not in the table", ECF_R8G8B8, ECF_A8R8G8B8, 0xFFFFFFFFu, 0u},
	    {"not in the table either", ECF_R5G6B5, ECF_A1R5G5B5, 0xFFFFu, 0u},
	};
	for (const Case& c : cases) {
		Image source(c.source, 1, 1), target(c.target, 1, 1);
		// Only the low bytes of in are copied. For 24 bits, 0x0008F0FF is stored as FF F0 08, that
		// is red 255, green 240, blue 8.
		std::memcpy(source->lock(), &c.in, source->getBytesPerPixel());
		source->copyTo(target.get());
		// Cleared first, because a narrow target fills only the low bytes.
		uint32_t out = 0;
		std::memcpy(&out, target->lock(), target->getBytesPerPixel());
		EXPECT_EQ(c.out, out) << c.name;
	}

	// The converting constructor is a copy blit.
	Image rgb(ECF_R8G8B8, 2, 1);
	rgb->setPixel(1, 0, SColor(0, 10, 20, 30));
	CImage* converted = new CImage(ECF_A8R8G8B8, rgb.get());
	EXPECT_EQ(SColor(255, 10, 20, 30), converted->getPixel(1, 0));
	converted->drop();
	// The cast gives the null its IImage type, which selects the converting constructor; a null
	// source makes an empty image.
	CImage* none = new CImage(ECF_A8R8G8B8, static_cast<IImage*>(nullptr));
	EXPECT_EQ(core::dimension2d<int>(0, 0), none->getDimension());
	none->drop();
}

TEST(Image, AlphaBlits)
{
	const uint32_t background = 0xFF204080u;
	struct Case
	{
		uint32_t source;
		SColor colour;
		uint32_t expected;
	};
	// Blend by hand: t + (s - t) * w / 256 with w = a + (a >> 7), alpha byte 0.
	auto mix = [](uint32_t s, uint32_t t, uint32_t a) {
		// The extra bit turns alpha 255 into weight 256, so an opaque source replaces the target
		// exactly; 0x80 gives 129 and 0x7F stays 127.
		const uint32_t w = a + (a >> 7);
		uint32_t out = 0;
		for (int shift = 0; shift < 24; shift += 8) {
			const int sc = (s >> shift) & 0xFF, tc = (t >> shift) & 0xFF;
			// The difference may be negative and the shift then rounds down: blue 0 over 0x80 at
			// weight 129 is -16512 >> 8 = -65, giving 63.
			out |= uint32_t(tc + ((sc - tc) * int(w) >> 8)) << shift;
		}
		return out;
	};
	// Alpha 0 and 255 keep a whole word, alpha byte included; only a real blend clears that byte.
	// A white colour skips the multiply, since 0x10 * 255 >> 8 would turn red 0x10 into 0x0F. In
	// the last row alpha 255 * 128 >> 8 gives the weight 0x7F.
	const Case cases[] = {
	    {0x00FFFFFFu, SColor(255, 255, 255, 255), background},
	    {0xFF102030u, SColor(255, 255, 255, 255), 0xFF102030u},
	    {0x80F0F000u, SColor(255, 255, 255, 255), mix(0x80F0F000u, background, 0x80)},
	    {0xFF804020u, SColor(128, 255, 128, 0), mix(0x7F7F2000u, background, 0x7F)}, // channels * colour >> 8 first
	};
	for (const Case& c : cases) {
		Image source(ECF_A8R8G8B8, 1, 1), target(ECF_A8R8G8B8, 1, 1);
		setWord32(source.get(), 0, 0, c.source);
		setWord32(target.get(), 0, 0, background);
		source->copyToWithAlpha(target.get(), core::position2d<int>(0, 0), core::rect<int>(0, 0, 1, 1), c.colour);
		EXPECT_EQ(c.expected, word32(target.get(), 0, 0)) << std::hex << c.source;
	}

	Image s16(ECF_A1R5G5B5, 2, 1), t16(ECF_A1R5G5B5, 2, 1);
	setWord16(s16.get(), 0, 0, 0x8000 | (31 << 10));
	// Alpha bit clear, blue 1: this pixel takes the or'ing path, and the target's own alpha bit is
	// gone from the result.
	setWord16(s16.get(), 1, 0, 1);
	setWord16(t16.get(), 0, 0, 0x801F);
	setWord16(t16.get(), 1, 0, 0x8000 | (1 << 5));
	s16->copyToWithAlpha(t16.get(), core::position2d<int>(0, 0), core::rect<int>(0, 0, 2, 1), SColor(0xFFFFFFFFu));
	EXPECT_EQ(0x8000 | (31 << 10), word16(t16.get(), 0, 0)); // opaque source wins
	EXPECT_EQ((1 << 5) | 1, word16(t16.get(), 1, 0));        // target colour bits or'ed in

	// Colour blend on 16 bits: each channel s * c >> 5, alpha bit s & c.
	setWord16(t16.get(), 0, 0, 0);
	s16->copyToWithAlpha(t16.get(), core::position2d<int>(0, 0), core::rect<int>(0, 0, 1, 1),
	                     SColor(255, 128, 255, 255));
	// Colour red 128 is 16 in five bits, and 31 * 16 >> 5 = 15. The target was zeroed first so
	// that the earlier blit cannot supply the value.
	EXPECT_EQ(0x8000 | (15 << 10), word16(t16.get(), 0, 0));

	// Formats that differ blend nothing.
	Image argb(ECF_A8R8G8B8, 1, 1);
	s16->copyToWithAlpha(argb.get(), core::position2d<int>(0, 0), core::rect<int>(0, 0, 1, 1), SColor(0xFFFFFFFFu));
	EXPECT_EQ(0u, word32(argb.get(), 0, 0));
}

TEST(Image, ScalingTakesTheNearestPixelAndConverts)
{
	Image source(ECF_A8R8G8B8, 4, 4);
	numberPixels(source.get());
	Image half(ECF_A8R8G8B8, 2, 2);
	// Each target step covers two source pixels, so target (1, 1) takes source (2, 2) with no
	// averaging.
	source->copyToScaling(half.get());
	EXPECT_EQ(0xFF000000u, word32(half.get(), 0, 0));
	EXPECT_EQ(0xFF000002u, word32(half.get(), 1, 0));
	EXPECT_EQ(0xFF000200u, word32(half.get(), 0, 1));
	EXPECT_EQ(0xFF000202u, word32(half.get(), 1, 1));

	Image three(ECF_A8R8G8B8, 3, 1); // upscaling never reads past the source
	Image one(ECF_A8R8G8B8, 1, 1);
	setWord32(one.get(), 0, 0, 0x01020304u);
	one->copyToScaling(three.get());
	EXPECT_EQ(0x01020304u, word32(three.get(), 2, 0));

	// Filled with a pattern because both expected values are zero: green 2 and blue 2 are too
	// small to survive in six and five bits. A zero therefore proves a write.
	std::vector<uint16_t> block(2 * 2, 0xAAAA);
	source->copyToScaling(block.data(), 2, 2, ECF_R5G6B5);
	EXPECT_EQ((2 >> 3) | ((2 >> 2) << 5), block[3]); // pixel (2, 2) as R5G6B5
	EXPECT_EQ(0, block[0]);

	// Same size and format into wider rows: each row copied, the rest zeroed.
	std::vector<uint32_t> wide(4 * 6, 0xDEADBEEFu);
	// The last argument is the pitch in bytes: 24, of which 16 are pixels and 8 are zeroed. The
	// buffer must hold the full pitch for the last row too, as its tail is also written.
	source->copyToScaling(wide.data(), 4, 4, ECF_A8R8G8B8, 6 * 4);
	EXPECT_EQ(0xFF000103u, wide[1 * 6 + 3]);
	EXPECT_EQ(0u, wide[1 * 6 + 4]);
	EXPECT_EQ(0u, wide[3 * 6 + 5]);
	// ... and into narrower rows: only what fits.
	std::vector<uint32_t> narrow(2 * 4, 0);
	source->copyToScaling(narrow.data(), 4, 4, ECF_A8R8G8B8, 2 * 4);
	// With two pixels a row, index 7 is row 3, column 1.
	EXPECT_EQ(0xFF000301u, narrow[7]);
}

TEST(Image, ConvertViaFormatTable)
{
	struct Case
	{
		const char* name;
		ECOLOR_FORMAT from, to;
		uint32_t in, out;
	};
	// These conversions differ from the blits above: 0x80FF0000 keeps red at 31, with no
	// premultiplying. Widening depends on the pair, as 31 becomes 0xF8 in 888 but 0xFF from 1555
	// to 8888. Green 31 becomes 62 in 565, hence 0xFFDF.
	const Case cases[] = {
	    {"1555 to 565", ECF_A1R5G5B5, ECF_R5G6B5, 0xFFFFu, 0xFFDFu},
	    {"1555 to 888", ECF_A1R5G5B5, ECF_R8G8B8, 0x7C1Fu, 0xF800F8u},
	    {"1555 to 8888", ECF_A1R5G5B5, ECF_A8R8G8B8, 0x83E0u, 0xFF00FF00u},
	    {"565 to 1555", ECF_R5G6B5, ECF_A1R5G5B5, 0xFFFFu, 0xFFFFu},
	    {"565 to 888", ECF_R5G6B5, ECF_R8G8B8, 0x07E0u, 0x00FC00u},
	    {"565 to 8888", ECF_R5G6B5, ECF_A8R8G8B8, 0xF81Fu, 0xFFF800F8u},
	    {"888 to 1555", ECF_R8G8B8, ECF_A1R5G5B5, 0x0000FFu, 0xFC00u},
	    {"888 to 565", ECF_R8G8B8, ECF_R5G6B5, 0xFF0000u, 0x001Fu},
	    {"888 to 8888", ECF_R8G8B8, ECF_A8R8G8B8, 0x030201u, 0xFF010203u},
	    {"8888 to 1555", ECF_A8R8G8B8, ECF_A1R5G5B5, 0x80FF0000u, 0xFC00u},
	    {"8888 to 565", ECF_A8R8G8B8, ECF_R5G6B5, 0x0000FF00u, 0x07E0u},
	    {"8888 to 888", ECF_A8R8G8B8, ECF_R8G8B8, 0x00010203u, 0x030201u},
	    {"8888 to 8888 rgba", ECF_A8R8G8B8, ECF_R8G8B8A8, 0x11223344u, 0x22334411u},
	    {"a8 copied", ECF_A8, ECF_A8, 0x7Fu, 0x7Fu},
	    {"not in the table", ECF_A8, ECF_A8R8G8B8, 0x7Fu, 0x55555555u},
	};
	for (const Case& c : cases) {
		// The pair outside the table must leave its target as it was.
		uint32_t out = c.out == 0x55555555u ? 0x55555555u : 0u;
		// A result of 16 or 24 bits fills only the low bytes of out, and the rest must still hold
		// the starting zeros.
		CColorConverter::convert_viaFormat(&c.in, c.from, 1, &out, c.to);
		EXPECT_EQ(c.out, out) << c.name;
	}
}

TEST(Image, ForeignMemoryIsUsedOrCopied)
{
	uint8_t* block = static_cast<uint8_t*>(engineAlloc(4, EMH_DEFAULT));
	std::memset(block, 7, 4);
	// With both flags true the image works in the block itself and frees it on the last drop, so
	// the block comes from engineAlloc and is not freed here.
	CImage* owning = new CImage(ECF_A8R8G8B8, core::dimension2d<int>(1, 1), block, true, true);
	EXPECT_EQ(block, owning->lock());
	owning->drop(); // frees the block

	uint32_t local = 0x01020304u;
	// With both flags false the pixels are copied, so memory on the stack will do as the source.
	CImage* copying = new CImage(ECF_A8R8G8B8, core::dimension2d<int>(1, 1), &local, false, false);
	EXPECT_NE(static_cast<void*>(&local), copying->lock());
	EXPECT_EQ(SColor(0x01020304u), copying->getPixel(0, 0));
	copying->drop(); // frees its own copy (the leak checker would see it otherwise)

	Image source(ECF_A8R8G8B8, 4, 4);
	numberPixels(source.get());
	// Takes the 2 x 2 area at (1, 2): its pixel (1, 1) is source (2, 3), numbered 0xFF000302.
	CImage* part = new CImage(source.get(), core::position2d<int>(1, 2), core::dimension2d<int>(2, 2));
	EXPECT_EQ(SColor(0xFF000201u), part->getPixel(0, 0));
	EXPECT_EQ(SColor(0xFF000302u), part->getPixel(1, 1));
	part->drop();
}
