/*
 * Feeds byte buffers to the BMP, TGA and PNG loaders and checks the pixels, colour format, warning
 * count and engine memory that come back. The bytes are picture files with a raw ".rgba" reference
 * beside them, pictures put together in memory, or the PngSuite files with their text dumps. A
 * test passes a buffer through loadBytes, compares the image if there is one, and drops it. A
 * WarningCount must exist before the load it watches. The two allocation recorders keep their
 * figures in statics and must be installed around the load, with the image dropped before
 * HeldBytes goes.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "ImageTestSupport.h"
#include "engineMemory.h"
#include "video/CImage.h"
#include "video/CImageLoaderBMP.h"
#include "video/CImageLoaderPng.h"
#include "video/CImageLoaderTGA.h"

using namespace engine;
using namespace engine::video;
using namespace videotest;

namespace
{

// One loader of each kind serves all the tests, reached only through const methods.
const CImageLoaderBMP bmpLoader;
const CImageLoaderTGA tgaLoader;
const CImageLoaderPng pngLoader;

// Chooses by the last four characters, case-sensitively, and hands whatever is neither ".bmp" nor
// ".tga" to the PNG loader. A name must have at least four characters: with three, size() - 4
// wraps round to npos, the same value rfind gives for "not found".
const IImageLoader& loaderFor(const std::string& name)
{
	if (name.rfind(".bmp") == name.size() - 4)
		return bmpLoader;
	if (name.rfind(".tga") == name.size() - 4)
		return tgaLoader;
	return pngLoader;
}

// Overwrites two bytes, low byte first, as BMP and TGA headers store numbers: 0x1234 becomes 34
// 12. Higher bits are dropped, and the vector must already reach at + 1.
void put16(std::vector<unsigned char>& b, size_t at, unsigned v)
{
	b[at] = static_cast<unsigned char>(v);
	b[at + 1] = static_cast<unsigned char>(v >> 8);
}

// The four-byte form of put16. Signed values arrive cast to unsigned and keep their bit pattern,
// so a height of -2000 is stored as 0xFFFFF830.
void put32(std::vector<unsigned char>& b, size_t at, uint32_t v)
{
	for (int i = 0; i < 4; ++i)
		b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// A BMP put together byte by byte, for the cases no tool writes.
std::vector<unsigned char> makeBmp(int width, int height, unsigned bits, unsigned compression,
                                   const std::vector<uint32_t>& palette, const std::vector<unsigned char>& pixels)
{
	// 14 bytes of file header and 40 of info header, then four bytes a palette entry. What is not
	// set below stays zero, including the colour count at offset 46, whatever the palette's size.
	std::vector<unsigned char> b(54 + palette.size() * 4);
	b[0] = 'B';
	b[1] = 'M';
	// The pixel offset has to be taken now, while the vector ends where the pixels will start: 54
	// + 16 * 4 = 118 with sixteen colours.
	put32(b, 10, static_cast<uint32_t>(b.size()));
	put32(b, 14, 40);
	put32(b, 18, static_cast<uint32_t>(width));
	put32(b, 22, static_cast<uint32_t>(height));
	put16(b, 26, 1);
	put16(b, 28, bits);
	put32(b, 30, compression);
	put32(b, 34, static_cast<uint32_t>(pixels.size()));
	// An entry written as 0xRRGGBB lands low byte first, which is the blue, green, red, zero order
	// of a BMP palette: 0xFF0000 becomes 00 00 FF 00, pure red.
	for (size_t i = 0; i < palette.size(); ++i)
		put32(b, 54 + 4 * i, palette[i]);
	b.insert(b.end(), pixels.begin(), pixels.end());
	// The total size is known only once the pixels are in, so this field is filled last.
	put32(b, 2, static_cast<uint32_t>(b.size()));
	return b;
}

// Builds a TGA of an 18-byte header and the given pixels, with no footer. Type 2 is uncoded true
// colour and type 10 its run-length form; the low four bits of the descriptor count the alpha
// bits. Fields left zero mean no id text and no colour map, which some tests then patch by offset.
std::vector<unsigned char> makeTga(int width, int height, unsigned type, unsigned depth, unsigned descriptor,
                                   const std::vector<unsigned char>& pixels)
{
	std::vector<unsigned char> b(18, 0);
	b[2] = static_cast<unsigned char>(type);
	put16(b, 12, width);
	put16(b, 14, height);
	b[16] = static_cast<unsigned char>(depth);
	b[17] = static_cast<unsigned char>(descriptor);
	b.insert(b.end(), pixels.begin(), pixels.end());
	return b;
}

// Outcome of one load: the image's presence and the warning lines it cost.
struct Outcome
{
	bool loaded;
	int warnings;
	// Kept as text because the counter that collected it is gone by the time a caller prints it.
	std::string log;
};

// For tests that need only the verdict, not the pixels. The image is dropped before returning, so
// an allocation recorder in the caller sees its memory come and go.
Outcome loadCounting(const IImageLoader& loader, std::vector<unsigned char>& bytes, const std::string& name)
{
	// Has to stand before the load, or the warnings of that load would be missed.
	WarningCount warnings;
	IImage* image = loadBytes(loader, bytes, name);
	Outcome o{image != nullptr, warnings.count(), warnings.lines()};
	if (image)
		image->drop();
	return o;
}

} // namespace

TEST(ImageLoaders, ImageMagickFilesDecodeToThePixelsItReads)
{
	struct Case
	{
		const char* file;
		int width, height;
		ECOLOR_FORMAT format;
		int tolerance; // 16-bit channels: cut to the high byte here, rounded there
	};
	// A width of 17 gives BMP rows padding at each depth used here: 3, 9, 17, 34 and 51 bytes of
	// pixels at 1, 4, 8, 16 and 24 bits are filled up to 4, 12, 20, 36 and 52. A loader that
	// forgot the padding would slant the picture.
	const Case cases[] = {
	    {"png_rgba.png", 13, 7, ECF_A8R8G8B8, 0},
	    {"png_rgb.png", 17, 9, ECF_R8G8B8, 0},
	    {"png_palette.png", 17, 9, ECF_R8G8B8, 0},
	    {"png_grey.png", 17, 9, ECF_R8G8B8, 0},
	    {"png_grey_trns.png", 17, 9, ECF_A8R8G8B8, 0},
	    {"png_16bit.png", 13, 7, ECF_A8R8G8B8, 1},
	    {"png_interlaced.png", 13, 7, ECF_A8R8G8B8, 0},
	    {"tga_32.tga", 13, 7, ECF_A8R8G8B8, 0},
	    {"tga_32_rle.tga", 13, 7, ECF_A8R8G8B8, 0},
	    {"tga_32_top.tga", 13, 7, ECF_A8R8G8B8, 0},
	    {"tga_24.tga", 17, 9, ECF_R8G8B8, 0},
	    {"tga_24_rle.tga", 17, 9, ECF_R8G8B8, 0},
	    {"tga_24_top_rle.tga", 17, 9, ECF_R8G8B8, 0},
	    {"tga_16.tga", 13, 7, ECF_A1R5G5B5, 0},
	    {"tga_16_rle.tga", 13, 7, ECF_A1R5G5B5, 0},
	    {"tga_16_opaque.tga", 17, 9, ECF_A1R5G5B5, 0}, // no alpha bits: opaque
	    {"bmp_1.bmp", 17, 9, ECF_A1R5G5B5, 0},         // through its palette
	    {"bmp_4.bmp", 17, 9, ECF_A1R5G5B5, 0},
	    {"bmp_8.bmp", 17, 9, ECF_A1R5G5B5, 0},
	    {"bmp_8_rle.bmp", 17, 9, ECF_A1R5G5B5, 0},
	    {"bmp_16.bmp", 17, 9, ECF_A1R5G5B5, 0}, // no alpha channel: opaque
	    {"bmp_24.bmp", 17, 9, ECF_R8G8B8, 0},
	    {"bmp_24_top.bmp", 17, 9, ECF_R8G8B8, 0}, // negative height: top-down rows
	    {"bmp_8_v5.bmp", 17, 9, ECF_A1R5G5B5, 0}, // palette after a 124-byte header
	    {"bmp_8_v5_rle.bmp", 17, 9, ECF_A1R5G5B5, 0},
	    {"bmp_8_rle_rows.bmp", 6, 3, ECF_A1R5G5B5, 0},
	    {"bmp_1_tall.bmp", 1, 16000, ECF_A1R5G5B5, 0}, // one pixel a row: rows mostly padding
	    {"bmp_4_tall.bmp", 1, 16000, ECF_A1R5G5B5, 0},
	    {"bmp_8_tall.bmp", 1, 16000, ECF_A1R5G5B5, 0},
	    {"bmp_8_rle_tall.bmp", 1, 16000, ECF_A1R5G5B5, 0},
	    {"bmp_24_tall.bmp", 1, 16000, ECF_R8G8B8, 0},
	    {"tga_24_rle_rows.tga", 6, 3, ECF_R8G8B8, 0},
	};
	for (const Case& c : cases) {
		const std::string path = imagesDir() + "/" + c.file;
		std::vector<unsigned char> bytes = readHostFile(path);
		// An empty fixture stops the test here with its path, so it can't be mistaken for a
		// decoding error.
		ASSERT_FALSE(bytes.empty()) << path;
		const std::vector<unsigned char> rgba = readHostFile(path + ".rgba");
		WarningCount warnings;
		IImage* image = loadBytes(loaderFor(c.file), bytes, c.file);
		// An ASSERT, because the checks after it dereference the image.
		ASSERT_NE(nullptr, image) << c.file << "\n" << warnings.lines();
		EXPECT_EQ(c.format, image->getColorFormat()) << c.file;
		expectPixels(image, rgba, c.width, c.height, c.file, c.tolerance);
		// Right pixels are not enough: a sound file must also load without a warning.
		EXPECT_EQ(0, warnings.count()) << c.file << "\n" << warnings.lines();
		image->drop();
	}
}

// Checks the two questions a loader answers before loading: does the name fit, and does the
// content fit. Names may be claimed by more than one loader, while each sample file's content is
// claimed by exactly one.
TEST(ImageLoaders, NameAndContentTests)
{
	struct NameCase
	{
		const char* name;
		bool bmp, tga, png;
	};
	const NameCase names[] = {
	    {"sky.bmp", true, false, false},    {"SKY.BMP", true, false, false},
	    {"a.bmp.tga", true, true, false}, // ".bmp" anywhere
	    {"x.tga", false, true, false},      {"x.png", false, false, true},
	    {"x.PNG", false, false, true},      {"x.Png", false, false, false}, // only the exact two spellings
	    {"x.png.old", false, false, false}, {"png", false, false, false},
	};
	for (const NameCase& n : names) {
		EXPECT_EQ(n.bmp, bmpLoader.isALoadableFileExtension(n.name)) << n.name;
		EXPECT_EQ(n.tga, tgaLoader.isALoadableFileExtension(n.name)) << n.name;
		EXPECT_EQ(n.png, pngLoader.isALoadableFileExtension(n.name)) << n.name;
	}
	EXPECT_FALSE(pngLoader.isALoadableFileExtension(nullptr));

	struct ContentCase
	{
		std::string file;
		bool bmp, tga, png;
	};
	// A TGA header has no signature, and makeTga writes no footer that could give the format away.
	std::vector<unsigned char> tgaNoFooter = makeTga(1, 1, 2, 24, 0, {1, 2, 3});
	const ContentCase contents[] = {
	    {"bmp_24.bmp", true, false, false},
	    {"tga_24.tga", false, true, false},
	    {"png_rgb.png", false, false, true},
	};
	for (const ContentCase& c : contents) {
		std::vector<unsigned char> bytes = readHostFile(imagesDir() + "/" + c.file);
		for (int k = 0; k < 3; ++k) {
			// The casts give the conditional a common type: the loader classes are unrelated to
			// each other, but as references to their base they can be chosen between without a
			// copy. The order of k is that of the flags: BMP, TGA, PNG.
			const IImageLoader& loader = k == 0   ? static_cast<const IImageLoader&>(bmpLoader)
			                             : k == 1 ? static_cast<const IImageLoader&>(tgaLoader)
			                                      : pngLoader;
			// A new file for each question, so that a read position moved by one loader can't
			// influence the answer of the next.
			io::IReadFile* file = memoryFile(bytes, c.file);
			EXPECT_EQ(k == 0 ? c.bmp : k == 1 ? c.tga : c.png, loader.isALoadableFileFormat(file)) << c.file << k;
			file->drop();
		}
	}
	io::IReadFile* file = memoryFile(tgaNoFooter, "x.tga");
	EXPECT_FALSE(tgaLoader.isALoadableFileFormat(file)); // only its name says TGA
	file->drop();
	EXPECT_FALSE(bmpLoader.isALoadableFileFormat(nullptr));
}

TEST(ImageLoaders, BmpRunLengthFourBits)
{
	// Width 8, one row: an absolute run of 5 pixels (3 data bytes and 1 pad
	// byte), then a run of 3 pixels of colour byte 0x12 starting on the odd
	// sixth pixel, then the end of the bitmap.
	const std::vector<unsigned char> coded = {0x00, 0x05, 0x12, 0x34, 0x50, 0xEE, 0x03, 0x12, 0x00, 0x01};
	std::vector<uint32_t> palette;
	for (uint32_t i = 0; i < 16; ++i)
		palette.push_back(i * 0x100000u); // red = index * 16
	// Four bits with compression 2 is BMP's RLE4 coding.
	std::vector<unsigned char> bytes = makeBmp(8, 1, 4, 2, palette, coded);
	IImage* image = loadBytes(bmpLoader, bytes, "rle4.bmp");
	ASSERT_NE(nullptr, image);
	// Bytes 12 34 50 give 1 2 3 4 5 and the spare sixth nibble is ignored. The run then starts
	// with the high nibble of 0x12 although it begins at an odd column, giving 1 2 1 and not 2 1
	// 2.
	const unsigned expected[8] = {1, 2, 3, 4, 5, 1, 2, 1};
	// The image holds five bits a channel, so both sides are compared after dropping the low
	// three: index 5 is red 80, and 80 >> 3 is 10.
	for (int x = 0; x < 8; ++x)
		EXPECT_EQ(expected[x] * 16 >> 3, image->getPixel(x, 0).R >> 3u) << x;
	image->drop();
}

TEST(ImageLoaders, BmpRunLengthDeltaAndEndOfLine)
{
	// 4 x 3, eight bits: row 0 (the bottom) "AA AA" then end of line; delta
	// (1, 1) to row 2 column 1; two pixels 0xBB; end of bitmap. Untouched
	// pixels take palette entry 0.
	const std::vector<unsigned char> coded = {0x02, 0xAA, 0x00, 0x00, 0x00, 0x02, 0x01, 0x01, 0x02, 0xBB, 0x00, 0x01};
	// Entry 0 is black, which makes the pixels that the codes skip recognisable.
	std::vector<uint32_t> palette(256, 0);
	palette[0xAA] = 0xFF0000;
	palette[0xBB] = 0x0000FF;
	std::vector<unsigned char> bytes = makeBmp(4, 3, 8, 1, palette, coded);
	IImage* image = loadBytes(bmpLoader, bytes, "rle8.bmp");
	ASSERT_NE(nullptr, image);
	EXPECT_EQ(SColor(255, 255, 0, 0), image->getPixel(1, 2)); // bottom row of the file is the last row
	EXPECT_EQ(SColor(255, 0, 0, 0), image->getPixel(2, 2));
	// The end of line moves to file row 1, column 0, and the delta adds one to both, so the blue
	// run starts at file row 2, column 1. With three rows stored bottom-up that is image row 0.
	EXPECT_EQ(SColor(255, 0, 0, 255), image->getPixel(1, 0));
	EXPECT_EQ(SColor(255, 0, 0, 255), image->getPixel(2, 0));
	EXPECT_EQ(SColor(255, 0, 0, 0), image->getPixel(0, 0));
	image->drop();
}

// Run-length data is decoded until the end code, the end of the image or the end
// of the data, whichever comes first; a run that passes the end of the image is
// cut there. ImageMagick's files with the last run made longer than the image or
// the data cut inside the last row load with the pixels of the file before.
TEST(ImageLoaders, RunsPastTheImageAreCutAndDataEndingEarlyStopsTheDecoding)
{
	const struct
	{
		const char* file;
		const char* reference;
		ECOLOR_FORMAT format;
		// The rows are stored bottom-up, so the top row is the last one decoded and the only one
		// that a cut can leave unfinished.
		int decodedInTopRow; // pixels of the top row that the data reaches
	} cases[] = {
	    {"cut_bmp_rle8_run_past_the_end.bmp", "bmp_8_rle_rows.bmp", ECF_A1R5G5B5, 6},
	    {"cut_tga_rle_packet_past_the_end.tga", "tga_24_rle_rows.tga", ECF_R8G8B8, 6},
	    {"cut_bmp_rle8_data_ends_early.bmp", "bmp_8_rle_rows.bmp", ECF_A1R5G5B5, 3},
	};
	for (const auto& c : cases) {
		std::vector<unsigned char> bytes = readHostFile(imagesDir() + "/" + c.file);
		ASSERT_FALSE(bytes.empty()) << c.file;
		// The expected pixels are those of the undamaged sibling, in a writable copy because part
		// of the top row may be replaced below.
		std::vector<unsigned char> rgba = readHostFile(imagesDir() + "/" + c.reference + ".rgba");
		// Guards the memcpy into this buffer as well as the comparison: 6 x 3 pixels of four
		// bytes.
		ASSERT_EQ(6u * 3u * 4u, rgba.size()) << c.reference;
		WarningCount warnings;
		IImage* image = loadBytes(loaderFor(c.file), bytes, c.file);
		ASSERT_NE(nullptr, image) << c.file << "\n" << warnings.lines();
		EXPECT_EQ(0, warnings.count()) << c.file << "\n" << warnings.lines();
		EXPECT_EQ(c.format, image->getColorFormat()) << c.file;
		// Pixels the data does not reach are not compared: their colour is the
		// loader's own choice.
		for (int x = c.decodedInTopRow; x < 6; ++x) {
			// Copies the loader's pixel into the reference so that it compares equal. Row 0 starts
			// the buffer, so x * 4 is the whole offset. With 6 decoded pixels the loop does
			// nothing; with 3 it replaces columns 3 to 5.
			const SColor p = image->getPixel(x, 0);
			const unsigned char own[4] = {p.R, p.G, p.B, p.A};
			std::memcpy(&rgba[size_t(x) * 4], own, 4);
		}
		expectPixels(image, rgba, 6, 3, c.file);
		image->drop();
	}
}

// The same rules on files put together byte by byte: runs and packets cut at
// the end of the image, data used up inside a run or before a delta's bytes, a
// delta that leaves the image.
TEST(ImageLoaders, RunLengthEdgesDecodeWhatTheDataReaches)
{
	std::vector<uint32_t> palette;
	for (uint32_t i = 0; i < 16; ++i)
		palette.push_back(i * 0x100000u); // red = index * 16
	// Traced for the delta off the image: 02 03 writes two pixels of 3 in the bottom row, the
	// delta then moves five rows up, past the second and last row, and the run 01 01 behind it
	// leaves no mark, hence "0000/3300".
	const struct
	{
		const char* name;
		int width, height;
		unsigned bits;
		std::vector<unsigned char> coded;
		// A slash separates the rows. The file's first row is the bottom one, so it comes last
		// here.
		const char* rows; // palette indices, top row first
	} bmpCases[] = {
	    {"rle8 run past the image", 4, 1, 8, {0x09, 0x01, 0x00, 0x01}, "1111"},
	    {"rle8 run past the image on the last of two rows", 4, 2, 8, {0x04, 0x02, 0x00, 0x00, 0x06, 0x03}, "3333/2222"},
	    {"rle8 absolute run past the data", 4, 1, 8, {0x00, 0x04, 0x05}, "5000"},
	    {"rle8 absolute run past the image", 4, 1, 8, {0x02, 0x01, 0x00, 0x04, 7, 8, 9, 10, 0x02, 0x03}, "1178"},
	    {"rle8 delta off the image",
	     4,
	     2,
	     8,
	     {0x02, 0x03, 0x00, 0x02, 0x00, 0x05, 0x01, 0x01, 0x00, 0x01},
	     "0000/3300"},
	    {"rle8 delta cut short", 4, 2, 8, {0x01, 0x06, 0x00, 0x02, 0x01}, "0000/6000"},
	    {"rle8 data ends early", 4, 2, 8, {0x02, 0x01}, "0000/1100"},
	    {"rle4 run past the image", 4, 1, 4, {0x09, 0x12, 0x00, 0x01}, "1212"}, // 8 nibbles a row with padding
	    {"rle4 absolute run past the data", 4, 1, 4, {0x00, 0x04, 0x34}, "3400"},
	};
	for (const auto& c : bmpCases) {
		// Compression 1 goes with eight bits and 2 with four. Both use the same sixteen colours,
		// so the eight-bit data keeps its indices below 16.
		std::vector<unsigned char> bytes = makeBmp(c.width, c.height, c.bits, c.bits == 8 ? 1 : 2, palette, c.coded);
		WarningCount warnings;
		IImage* image = loadBytes(bmpLoader, bytes, "rle.bmp");
		ASSERT_NE(nullptr, image) << c.name << "\n" << warnings.lines();
		EXPECT_EQ(0, warnings.count()) << c.name << "\n" << warnings.lines();
		std::string rows;
		for (int y = 0; y < c.height; ++y) {
			if (y)
				rows += '/';
			// Turns colours back into indices. Red is index * 16 and the five bits kept include
			// its top four, so R >> 4 restores the index: 7 is stored as 112 and comes back as 7.
			for (int x = 0; x < c.width; ++x)
				rows += "0123456789ABCDEF"[image->getPixel(x, y).R >> 4];
		}
		EXPECT_EQ(c.rows, rows) << c.name;
		image->drop();
	}

	// The high bit of a packet's first byte marks a run and the low seven bits hold the count less
	// one: 0x82 is a run of three and 0x02 three raw pixels, both too many for this two-pixel
	// image. Pixel bytes are blue, green, red, so 1, 2, 3 is SColor(255, 3, 2, 1). A pixel that
	// the data does not complete is opaque black, even when two of its three bytes are there.
	const struct
	{
		const char* name;
		std::vector<unsigned char> coded;
		std::vector<SColor> pixels;
	} tgaCases[] = {
	    {"run packet past the image", {0x82, 1, 2, 3}, {SColor(255, 3, 2, 1), SColor(255, 3, 2, 1)}},
	    {"raw packet past the image", {0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {SColor(255, 3, 2, 1), SColor(255, 6, 5, 4)}},
	    {"raw packet past the data", {0x01, 1, 2, 3}, {SColor(255, 3, 2, 1), SColor(255, 0, 0, 0)}},
	    {"run packet without its pixel", {0x80, 1, 2, 3, 0x80, 4, 5}, {SColor(255, 3, 2, 1), SColor(255, 0, 0, 0)}},
	};
	for (const auto& c : tgaCases) {
		std::vector<unsigned char> bytes = makeTga(2, 1, 10, 24, 0, c.coded);
		WarningCount warnings;
		IImage* image = loadBytes(tgaLoader, bytes, "rle.tga");
		ASSERT_NE(nullptr, image) << c.name << "\n" << warnings.lines();
		EXPECT_EQ(0, warnings.count()) << c.name << "\n" << warnings.lines();
		EXPECT_EQ(c.pixels[0], image->getPixel(0, 0)) << c.name;
		EXPECT_EQ(c.pixels[1], image->getPixel(1, 0)) << c.name;
		image->drop();
	}
}

TEST(ImageLoaders, BmpWidthThreeHasThreePadBytesAndPlain32BitIsOpaque)
{
	// 24 bits, width 3: 9 bytes of pixels and 3 of padding per row.
	std::vector<unsigned char> rows = {1,  2,  3,  4,  5,  6,  7,  8,  9,  0xEE, 0xEE, 0xEE,
	                                   10, 11, 12, 13, 14, 15, 16, 17, 18, 0xEE, 0xEE, 0xEE};
	std::vector<unsigned char> bytes = makeBmp(3, 2, 24, 0, {}, rows);
	IImage* image = loadBytes(bmpLoader, bytes, "w3.bmp");
	ASSERT_NE(nullptr, image);
	// The first bytes of the data are the bottom left pixel. The 0xEE filler would show up in the
	// other row's colours if padding were taken for pixels.
	EXPECT_EQ(SColor(255, 3, 2, 1), image->getPixel(0, 1));
	EXPECT_EQ(SColor(255, 18, 17, 16), image->getPixel(2, 0));
	image->drop();

	// The fourth byte of a 32-bit pixel counts as alpha only if some pixel has it non-zero. Here
	// both are zero and the picture is opaque.
	std::vector<unsigned char> zeroAlpha = {1, 2, 3, 0, 4, 5, 6, 0};
	bytes = makeBmp(2, 1, 32, 0, {}, zeroAlpha);
	image = loadBytes(bmpLoader, bytes, "x.bmp");
	ASSERT_NE(nullptr, image);
	EXPECT_EQ(SColor(255, 6, 5, 4), image->getPixel(1, 0));
	image->drop();
	// One non-zero alpha makes the whole channel count, so the first pixel keeps its 0 and is
	// fully transparent.
	std::vector<unsigned char> someAlpha = {1, 2, 3, 0, 4, 5, 6, 0x80};
	bytes = makeBmp(2, 1, 32, 0, {}, someAlpha);
	image = loadBytes(bmpLoader, bytes, "x.bmp");
	ASSERT_NE(nullptr, image);
	EXPECT_EQ(SColor(0, 3, 2, 1), image->getPixel(0, 0));
	EXPECT_EQ(SColor(0x80, 6, 5, 4), image->getPixel(1, 0));
	image->drop();
}

TEST(ImageLoaders, LyingHeadersGiveNullAndOneWarning)
{
	const std::vector<uint32_t> grey = {0, 0xFFFFFF};
	// The starting point of most BMP cases: 8 x 2 pixels, each row one byte filled up to four, 70
	// bytes in total with the headers and two colours.
	std::vector<unsigned char> oneBit = makeBmp(8, 2, 1, 0, grey, {0xF0, 0, 0, 0, 0x0F, 0, 0, 0});
	// If this picture did not load, the refusals of its altered copies would prove nothing about
	// the field they alter.
	ASSERT_TRUE(loadCounting(bmpLoader, oneBit, "ok.bmp").loaded);

	struct Case
	{
		const char* name;
		// Builds the damaged bytes when its case runs. The lambdas that capture do so by
		// reference, which holds because oneBit outlives the table, and each alters its own copy.
		std::function<std::vector<unsigned char>()> make;
	};
	const Case cases[] = {
	    {"bmp huge",
	     [&] {
		     auto b = oneBit;
		     // Offsets 18 and 22 are width and height. Their product, 10,000,000,000, does not fit
		     // in 32 bits.
		     put32(b, 18, 100000);
		     put32(b, 22, 100000);
		     return b;
	     }},
	    {"bmp zero width",
	     [&] {
		     auto b = oneBit;
		     put32(b, 18, 0);
		     return b;
	     }},
	    {"bmp negative width",
	     [&] {
		     auto b = oneBit;
		     // Read as a signed number this is -16. Only the height may be negative in a BMP.
		     put32(b, 18, 0xFFFFFFF0u);
		     return b;
	     }},
	    {"bmp most negative height",
	     [&] {
		     auto b = oneBit;
		     // A negative height means top-down rows and has to be negated, but the smallest
		     // 32-bit integer has no positive counterpart of the same width.
		     put32(b, 22, 0x80000000u);
		     return b;
	     }},
	    {"bmp rows beyond the file",
	     [&] {
		     auto b = oneBit;
		     // Three rows need 12 bytes of pixels and the file holds 8.
		     put32(b, 22, 3);
		     return b;
	     }},
	    {"bmp offset beyond the file",
	     [&] {
		     auto b = oneBit;
		     put32(b, 10, 5000);
		     return b;
	     }},
	    {"bmp offset inside the header",
	     [&] {
		     auto b = oneBit;
		     put32(b, 10, 20);
		     return b;
	     }},
	    {"bmp huge header",
	     [&] {
		     auto b = oneBit;
		     // Adding the 14 bytes of file header and the 8 of palette to this size passes the
		     // largest signed 32-bit number.
		     put32(b, 14, 0x7FFFFFF0u);
		     return b;
	     }},
	    {"bmp core header",
	     [&] {
		     auto b = oneBit;
		     // 12 is the size of the older core header, whose width and height are 16-bit fields
		     // at other places.
		     put32(b, 14, 12);
		     return b;
	     }},
	    {"bmp bit depth 7",
	     [&] {
		     auto b = oneBit;
		     put16(b, 28, 7);
		     return b;
	     }},
	    {"bmp compression 3",
	     [&] {
		     auto b = oneBit;
		     put32(b, 30, 3);
		     return b;
	     }},
	    {"bmp rle8 on 24 bits",
	     [&] {
		     // Run-length code of eight-bit indices makes no sense for 24-bit pixels, so the two
		     // fields contradict each other.
		     return makeBmp(2, 1, 24, 1, {}, {0x02, 0x00, 0x00, 0x01});
	     }},
	    {"tga huge", [] { return makeTga(65535, 65535, 2, 32, 8, {}); }},
	    {"tga zero height", [] { return makeTga(4, 0, 2, 32, 8, {}); }},
	    {"tga pixels beyond the file", [] { return makeTga(4, 4, 2, 24, 0, std::vector<unsigned char>(47)); }},
	    {"tga palette type", [] { return makeTga(1, 1, 1, 8, 0, {0}); }},
	    {"tga depth 8", [] { return makeTga(1, 1, 2, 8, 0, {0}); }},
	    {"tga colour map beyond the file",
	     [] {
		     auto b = makeTga(1, 1, 2, 24, 0, {1, 2, 3});
		     // Declares a colour map of 1000 entries of 24 bits, which puts the pixels 3000 bytes
		     // further on in a file with 3 bytes after its header.
		     b[1] = 1;
		     put16(b, 5, 1000);
		     b[7] = 24;
		     return b;
	     }},
	    {"tga id beyond the file",
	     [] {
		     auto b = makeTga(1, 1, 2, 24, 0, {1, 2, 3});
		     b[0] = 200;
		     return b;
	     }},
	    {"tga rle far too short for its size",
	     [] {
		     // The 64 MiB picture is within the size limit, so it is the data that must give it
		     // away: a packet covers at most 128 pixels, so 16,777,216 pixels need 131,072
		     // packets, and the file holds one.
		     return makeTga(4096, 4096, 10, 32, 8, {0xFF, 1, 2, 3, 4});
	     }},
	};
	for (const Case& c : cases) {
		std::vector<unsigned char> bytes = c.make();
		// The first three letters of the case's title choose the extension, and with it the
		// loader.
		const std::string name = std::string(c.name).substr(0, 3) == "bmp" ? "bad.bmp" : "bad.tga";
		const Outcome o = loadCounting(loaderFor(name), bytes, name);
		EXPECT_FALSE(o.loaded) << c.name;
		EXPECT_EQ(1, o.warnings) << c.name << "\n" << o.log;
	}
}

namespace
{

// Remembers the largest block the engine asks for while installed.
struct LargestRequest
{
	// Static because the engine takes plain function pointers, which carry no object. It stays
	// readable after the recorder is gone, and only one recorder can be in use at a time.
	static inline size_t largest = 0;
	static void* alloc(size_t size, MemHint)
	{
		largest = size > largest ? size : largest;
		return std::malloc(size);
	}
	// Starts again from zero, so the figure belongs to this recorder's lifetime alone.
	LargestRequest()
	{
		largest = 0;
		setAllocationFunctions(alloc, std::free);
	}
	~LargestRequest() { setAllocationFunctions(nullptr, nullptr); }
};

} // namespace

TEST(ImageLoaders, UncodedPixelsMissingFromTheFileAreRefusedBeforeTheirMemory)
{
	// Headers of 48 MB pictures (within the 64 MiB limit) with a few bytes of
	// pixels: what the file does not hold is never allocated.
	struct Case
	{
		const char* name;
		std::vector<unsigned char> bytes;
	};
	// The 32-bit picture needs 64,000,000 bytes, still below the limit of 67,108,864, so none of
	// the three can be refused for its size alone. The negative height covers the top-down path
	// too.
	const Case cases[] = {
	    {"bad.bmp", makeBmp(8000, 2000, 24, 0, {}, std::vector<unsigned char>(64))},
	    {"bad.bmp", makeBmp(8000, -2000, 32, 0, {}, std::vector<unsigned char>(64))},
	    {"bad.tga", makeTga(4000, 4000, 2, 24, 0, std::vector<unsigned char>(64))},
	};
	for (const Case& c : cases) {
		std::vector<unsigned char> bytes = c.bytes;
		LargestRequest heap;
		const Outcome o = loadCounting(loaderFor(c.name), bytes, c.name);
		EXPECT_FALSE(o.loaded) << c.name;
		EXPECT_EQ(1, o.warnings) << c.name << "\n" << o.log;
		// One MiB leaves ample room for small helper blocks and is far below the 48,000,000 bytes
		// of the smallest picture here.
		EXPECT_LT(LargestRequest::largest, size_t(1) << 20) << c.name;
	}
}

namespace
{

// The most bytes of engine blocks held at once while installed.
struct HeldBytes
{
	static inline size_t held = 0;
	static inline size_t peak = 0;
	// Each block starts with its size, kept as malloc aligns.
	static constexpr size_t kHead = alignof(std::max_align_t);
	// Asks malloc for kHead bytes more, notes the size there and returns the address behind it.
	// Only the requested size is counted: a request for 100 bytes adds 100 to held, whatever the
	// head takes.
	static void* alloc(size_t size, MemHint)
	{
		unsigned char* block = static_cast<unsigned char*>(std::malloc(size + kHead));
		// A failed request is passed on and leaves the counts as they were.
		if (!block)
			return nullptr;
		std::memcpy(block, &size, sizeof size);
		held += size;
		peak = held > peak ? held : peak;
		return block + kHead;
	}
	// Steps back to the real start of the block to find its size. It must therefore get only
	// pointers that alloc returned: a block from before the installation would have no size in
	// front of it.
	static void release(void* p)
	{
		if (!p)
			return;
		unsigned char* block = static_cast<unsigned char*>(p) - kHead;
		size_t size;
		std::memcpy(&size, block, sizeof size);
		held -= size;
		std::free(block);
	}
	HeldBytes()
	{
		held = peak = 0;
		setAllocationFunctions(alloc, release);
	}
	// Blocks taken from alloc have to be back by now, since their address is not the one malloc
	// gave and another release function could not free them.
	~HeldBytes() { setAllocationFunctions(nullptr, nullptr); }
};

} // namespace

// Whatever its header claims, a BMP costs its loader no more than its image, its
// run-length data as the file holds it, and a row: a run-length file of one pixel a
// row and 2^25 rows (56 bytes) once asked for 128 MB of padded rows before its 64 MiB
// image, twice the image's own limit.
TEST(ImageLoaders, ABmpCostsAtMostItsImageItsCodedBytesAndARow)
{
	struct Case
	{
		std::string name;
		std::vector<unsigned char> bytes;
		bool loads;
	};
	std::vector<Case> cases;
	// The tall files are one pixel wide, so their stored rows are mostly padding and a loader that
	// held them all would stand out.
	for (const char* file : {"bmp_1_tall.bmp", "bmp_4_tall.bmp", "bmp_8_tall.bmp", "bmp_8_rle_tall.bmp",
	                         "bmp_24_tall.bmp", "bmp_8_rle.bmp"})
		cases.push_back({file, readHostFile(imagesDir() + "/" + file), true});
	// Hand-made headers over the end-of-bitmap code: every pixel keeps index 0.
	const std::vector<unsigned char> end = {0x00, 0x01};
	// 2^25 pixels of two bytes are exactly 64 MiB, the largest image allowed. The next three reach
	// the same size through top-down rows, four-bit code and a wider shape.
	cases.push_back({"rle8 1 x 2^25", makeBmp(1, 1 << 25, 8, 1, {}, end), true});
	cases.push_back({"rle8 1 x 2^25 top-down", makeBmp(1, -(1 << 25), 8, 1, {}, end), true});
	cases.push_back({"rle4 1 x 2^25", makeBmp(1, 1 << 25, 4, 2, {}, end), true});
	cases.push_back({"rle8 4096 x 8192", makeBmp(4096, 8192, 8, 1, {}, end), true});
	// Without run-length coding the two bytes would have to be 2^25 rows of four bytes each, so
	// the file is refused.
	cases.push_back({"uncoded 1 x 2^25", makeBmp(1, 1 << 25, 8, 0, {}, end), false});
	cases.push_back({"rle8 2 x 2^25, past the limit", makeBmp(2, 1 << 25, 8, 1, {}, end), false});
	// No coded byte at all (54 bytes): no row of its 32 MiB width is held either.
	cases.push_back({"rle8 33554432 wide, no coded byte", makeBmp(1 << 25, 1, 8, 1, {}, {}), true});
	for (Case& c : cases) {
		// Byte 30 is read next, so a fixture that could not be read has to stop the test first.
		ASSERT_GE(c.bytes.size(), 54u) << c.name;
		// The low byte of the compression field. Only run-length files are allowed the extra room
		// for their coded bytes.
		const bool coded = c.bytes[30] != 0;
		Outcome o{};
		size_t imageBytes = 0;
		{
			// Lives in a block of its own so that the image is dropped while release is still
			// installed. The results are copied to the variables outside, and the checks run after
			// the recorder is gone.
			HeldBytes heap;
			WarningCount warnings;
			IImage* image = loadBytes(bmpLoader, c.bytes, "x.bmp");
			o = {image != nullptr, warnings.count(), warnings.lines()};
			if (image) {
				// Has to be read before the drop. It stays zero for a refused file, which then
				// must have been turned down before its image was allocated.
				imageBytes = image->getImageDataSizeInBytes();
				// Looks at the far end of the tall images: index 0 shows as opaque black even
				// though these files carry no palette.
				if (c.name.find("2^25") != std::string::npos) {
					EXPECT_EQ(1 << 25, image->getDimension().Height) << c.name;
					EXPECT_EQ(SColor(255, 0, 0, 0), image->getPixel(0, (1 << 25) - 1)) << c.name;
				}
				image->drop();
			}
		}
		EXPECT_EQ(c.loads, o.loaded) << c.name << "\n" << o.log;
		EXPECT_EQ(c.loads ? 0 : 1, o.warnings) << c.name << "\n" << o.log;
		EXPECT_LE(imageBytes, size_t(CImage::MaxDataBytes)) << c.name;
		// The memory file, the image object and one stored row fit in 4 KiB here.
		const size_t allowed = imageBytes + (coded ? c.bytes.size() : 0) + 4096;
		EXPECT_LE(HeldBytes::peak, allowed)
		    << c.name << ": " << HeldBytes::peak - imageBytes << " bytes besides " << imageBytes << " of image";
	}
}

TEST(ImageLoaders, EveryTruncationIsRefusedOrDecodedWithoutHarm)
{
	const char* files[] = {"bmp_8_rle.bmp", "bmp_4.bmp",       "bmp_8_v5.bmp",      "tga_32_rle.tga",
	                       "tga_16.tga",    "png_palette.png", "png_interlaced.png"};
	for (const char* name : files) {
		const std::vector<unsigned char> whole = readHostFile(imagesDir() + "/" + name);
		const bool png = std::string(name).find(".png") != std::string::npos;
		// Tries each length from an empty file to one byte short of the whole. Coded pictures may
		// still load when the cut falls in their pixels, so the test fixes no verdict, only that a
		// load is silent and a refusal gives its one line.
		for (size_t length = 0; length < whole.size(); ++length) {
			std::vector<unsigned char> part(whole.begin(), whole.begin() + length);
			const Outcome o = loadCounting(loaderFor(name), part, name);
			// A PNG too short for its signature is not a PNG: the loader stays
			// quiet and lets the others try (the driver reports it).
			const int expectedWarnings = o.loaded ? 0 : (png && length < 8 ? 0 : 1);
			EXPECT_EQ(expectedWarnings, o.warnings) << name << " cut at " << length << "\n" << o.log;
		}
	}
}

namespace
{

// A PngSuite reference dump (".sng"): the image as its own bit depth and
// colour type, palette and transparency give it, as 8-bit RGBA.
struct SngImage
{
	int width = 0, height = 0, depth = 0;
	bool palette = false, colour = false, alpha = false;
	std::vector<std::vector<int>> plte;
	// Alpha by palette index. It may be shorter than the palette; the colours beyond it are
	// opaque.
	std::vector<int> paletteAlpha;
	std::vector<int> transparent; // grey or red, green, blue at the dump's depth
	std::vector<unsigned char> rgba;
};

// Collects the runs of digits and ignores everything between them, so "width: 32; height: 8;"
// gives 32 and 8. Signs are ignored too.
std::vector<int> numbersIn(const std::string& text)
{
	std::vector<int> out;
	std::string digits;
	// The added space ends a number that stands last in the text; without it that number would be
	// lost.
	for (char ch : text + " ") {
		if (ch >= '0' && ch <= '9')
			digits += ch;
		else if (!digits.empty()) {
			out.push_back(std::stoi(digits));
			digits.clear();
		}
	}
	return out;
}

// Reads the dump line by line, remembering the section it is in, then turns the collected rows
// into RGBA. It appends to img, so it needs a fresh one. It returns false if the rows don't match
// the height or no width was found, which is also how a missing dump ends.
bool parseSng(const std::string& path, SngImage& img)
{
	std::ifstream in(path);
	std::string line, section;
	std::vector<std::string> rows;
	while (std::getline(in, line)) {
		const size_t hash = line.find('#');
		const std::string text = hash == std::string::npos ? line : line.substr(0, hash);
		if (section.empty()) {
			const size_t brace = text.find('{');
			if (brace == std::string::npos)
				continue;
			// The section's name is what stands before the first space or brace. An empty name
			// means that the reader is between sections.
			section = text.substr(0, text.find_first_of(" {"));
			const std::string rest = text.substr(brace + 1);
			if (section == "tRNS" || section == "bKGD" || section == "gAMA") {
				if (section == "tRNS")
					img.transparent = numbersIn(rest); // one-line form
				if (rest.find('}') != std::string::npos)
					section.clear();
			}
			continue;
		}
		// A closing brace ends the section, but tRNS is left to its own branch because its last
		// line may still carry numbers.
		if (text.find('}') != std::string::npos && section != "tRNS") {
			section.clear();
			continue;
		}
		if (section == "IHDR") {
			const std::vector<int> n = numbersIn(text);
			if (text.find("width") != std::string::npos && n.size() >= 3) {
				img.width = n[0];
				img.height = n[1];
				img.depth = n[2];
			}
			// The flags are gathered with |= so that a later line of the section can't clear what
			// an earlier one set.
			img.palette |= text.find("palette") != std::string::npos;
			img.colour |= text.find("using color") != std::string::npos;
			img.alpha |= text.find("alpha") != std::string::npos;
		} else if (section == "PLTE") {
			const std::vector<int> n = numbersIn(text);
			if (n.size() >= 3)
				img.plte.push_back({n[0], n[1], n[2]});
		} else if (section == "tRNS") {
			const std::vector<int> n = numbersIn(text);
			img.transparent.insert(img.transparent.end(), n.begin(), n.end());
			if (text.find('}') != std::string::npos)
				section.clear();
		} else if (section == "IMAGE") {
			// This line announces the data and must be skipped: the "e" in its words would pass
			// for a hex digit.
			if (text.find("pixels") != std::string::npos)
				continue;
			std::string hex;
			for (char ch : text)
				if (std::isxdigit(static_cast<unsigned char>(ch)))
					hex += ch;
			if (!hex.empty())
				rows.push_back(hex);
		}
	}
	// The same chunk has two meanings: alpha by index for a palette image, and otherwise the
	// single colour that is transparent.
	if (img.palette)
		img.paletteAlpha = img.transparent;
	if (int(rows.size()) != img.height || img.width == 0)
		return false;

	// Samples per pixel: 1 for an index or grey, 2 for grey with alpha, 3 for colour and 4 for
	// colour with alpha. Palette comes first because such images may be marked as colour as well.
	const int channels = img.palette ? 1 : (img.colour ? 3 : 1) + (img.alpha ? 1 : 0);
	const int hexPerSample = img.depth == 16 ? 4 : 2;
	for (const std::string& row : rows) {
		for (int x = 0; x < img.width; ++x) {
			int sample[4] = {0, 0, 0, 255};
			int raw[4] = {0, 0, 0, 0};
			if (img.palette) {
				// Indices are packed from the high bits down. With 2 bits and x = 5 the bit
				// position is 10: byte 1, shifted right by 8 - 2 - 2 = 4 and masked with 3.
				const int bitPos = x * img.depth;
				const int byte = std::stoi(row.substr(bitPos / 8 * 2, 2), nullptr, 16);
				const int index = (byte >> (8 - img.depth - bitPos % 8)) & ((1 << img.depth) - 1);
				for (int k = 0; k < 3; ++k)
					sample[k] = index < int(img.plte.size()) ? img.plte[index][k] : 0;
				sample[3] = index < int(img.paletteAlpha.size()) ? img.paletteAlpha[index] : 255;
			} else {
				for (int k = 0; k < channels; ++k)
					raw[k] = std::stoi(row.substr((x * channels + k) * hexPerSample, hexPerSample), nullptr, 16);
				const int shift = img.depth == 16 ? 8 : 0; // the high byte
				const int colourChannels = img.colour ? 3 : 1;
				// Grey repeats its single sample in red, green and blue.
				for (int k = 0; k < 3; ++k)
					sample[k] = raw[img.colour ? k : 0] >> shift;
				if (img.alpha)
					sample[3] = raw[colourChannels] >> shift;
				else if (!img.transparent.empty()) {
					bool same = true;
					// Compared at full depth, before the cut to eight bits, so that two 16-bit
					// colours that share their high bytes are not both made transparent.
					for (int k = 0; k < colourChannels; ++k)
						same &= raw[k] == img.transparent[k];
					sample[3] = same ? 0 : 255;
				}
			}
			for (int k = 0; k < 4; ++k)
				img.rgba.push_back(static_cast<unsigned char>(sample[k]));
		}
	}
	return true;
}

// Lists the directory through the shell. If that fails or finds nothing the list is empty, and the
// test's minimum count reports it.
std::vector<std::string> pngSuiteNames()
{
	std::vector<std::string> names;
	std::string listing;
	// PNGSUITE_DIR is a string literal joined to the command at compile time and goes to the shell
	// unquoted, so the path can't contain spaces.
	FILE* pipe = popen("ls " PNGSUITE_DIR " 2>/dev/null", "r");
	if (!pipe)
		return names;
	char buffer[256];
	while (std::fgets(buffer, sizeof(buffer), pipe)) {
		std::string name(buffer);
		// Removes the newline that fgets keeps. For a line of nothing else the search gives npos,
		// npos + 1 is 0, and the whole name is erased.
		name.erase(name.find_last_not_of("\n") + 1);
		if (name.size() > 4 && name.substr(name.size() - 4) == ".png")
			names.push_back(name);
	}
	pclose(pipe);
	return names;
}

} // namespace

TEST(ImageLoaders, PngSuiteDecodesToItsReferenceDumps)
{
	const std::vector<std::string> names = pngSuiteNames();
	ASSERT_GE(names.size(), 30u) << "PngSuite missing: install golang-1.19-src (scripts/setup.sh)";
	for (const std::string& name : names) {
		std::vector<unsigned char> bytes = readHostFile(std::string(PNGSUITE_DIR) + "/" + name);
		// PngSuite gives its deliberately broken files names that start with "x". They have to
		// fail, so no dump is looked up for them.
		const bool corrupt = name[0] == 'x';
		SngImage reference;
		const bool haveReference =
		    !corrupt && parseSng(std::string(PNGSUITE_DIR) + "/" + name.substr(0, name.size() - 4) + ".sng", reference);
		WarningCount warnings;
		IImage* image = loadBytes(pngLoader, bytes, name);
		if (corrupt) {
			EXPECT_EQ(nullptr, image) << name;
			EXPECT_EQ(1, warnings.count()) << name;
		} else {
			// Without its dump a good file could not be checked, so a missing or unreadable one
			// fails the test.
			ASSERT_TRUE(haveReference) << name;
			expectPixels(image, reference.rgba, reference.width, reference.height, name);
		}
		if (image)
			image->drop();
	}
}

TEST(ImageLoaders, DamagedPngsAreRefusedWithOneLine)
{
	std::vector<unsigned char> whole = readHostFile(imagesDir() + "/png_rgb.png");
	ASSERT_GT(whole.size(), 100u);
	const uint32_t idat = 0x49444154; // "IDAT"
	size_t idatAt = 0;
	// Starts behind the 8-byte signature. The bound also keeps the two data bytes damaged below,
	// at idatAt + 6 and + 7, inside the file.
	for (size_t i = 8; i + 8 < whole.size(); ++i)
		if ((uint32_t(whole[i]) << 24 | uint32_t(whole[i + 1]) << 16 | uint32_t(whole[i + 2]) << 8 | whole[i + 3]) ==
		    idat) {
			idatAt = i;
			break;
		}
	ASSERT_NE(0u, idatAt);

	// A huge IHDR with a correct checksum: refused before any pixel memory.
	std::vector<unsigned char> huge = whole;
	const unsigned char size[8] = {0, 0, 0x27, 0x10, 0, 0, 0x27, 0x10}; // 10000 x 10000
	// The width follows the signature, the chunk's length and its type: 8 + 4 + 4 = 16.
	std::memcpy(&huge[16], size, 8);
	// A PNG checksum covers the chunk's type and data but not its length: 4 + 13 = 17 bytes from
	// offset 12. It is stored at offset 29, high byte first, so the size is the only thing wrong.
	const uLong crc = crc32(0, &huge[12], 17);
	for (int i = 0; i < 4; ++i)
		huge[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));

	std::vector<unsigned char> badCrc = whole;
	// One wrong byte in the header's checksum, with the header itself intact.
	badCrc[29] ^= 0xFF;
	std::vector<unsigned char> badData = whole;
	// The data starts four bytes after the type and opens with a two-byte zlib header, so these
	// bytes hit the compressed stream behind it.
	badData[idatAt + 6] ^= 0x55;
	badData[idatAt + 7] ^= 0xAA;

	// A side chunk before the pixels claiming a gibibyte: read over, not allocated
	// (the file ends long before it does).
	std::vector<unsigned char> longText = whole;
	// The length comes first, high byte first: 0x3C000025 is 1,006,632,997 bytes, of which only
	// the keyword and its closing zero are real.
	const unsigned char text[] = {0x3C, 0, 0, 0x25, 't', 'E', 'X', 't', 'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
	// The type found above has its chunk's length in the four bytes before it, so the new chunk
	// must go in ahead of those.
	longText.insert(longText.begin() + static_cast<long>(idatAt) - 4, text, text + sizeof text);

	for (auto* bytes : {&huge, &badCrc, &badData, &longText}) {
		LargestRequest heap;
		WarningCount warnings;
		IImage* image = loadBytes(pngLoader, *bytes, "bad.png");
		EXPECT_EQ(nullptr, image);
		EXPECT_EQ(1, warnings.count()) << warnings.lines();
		// Checked for all four: neither the claimed picture size nor the claimed chunk length may
		// turn into one large request.
		EXPECT_LT(LargestRequest::largest, size_t(1) << 20);
		if (image)
			image->drop();
	}
}
