/*
 * Holds a block of pixels in one of several colour formats and copies, converts, blends, scales
 * and edits them. Constructors go through initData, which sets the format fields, checks the size
 * and allocates zeroed memory; the constructors that take an image and the copyTo family then meet
 * in executeBlit. That function clips the rectangles, has chooseRoutine pick a row routine for the
 * format pair and runs it once per row between lock and unlock. Scaling to another size goes
 * through CColorConverter instead, pixel by pixel. A refused image has null Data and zero Size,
 * which the pixel methods test before touching memory.
 */
#include "video/CImage.h"

#include "engineMemory.h"
#include "os/Printer.h"
#include "pixelWords.h"
#include "video/CColorConverter.h"

#include <cstdint>
#include <cstring>

namespace engine
{
namespace video
{

using namespace pixel;

namespace
{

enum EBlitKind
{
	BLIT_COPY,
	BLIT_TEXTURE_BLEND,
	BLIT_COLOR_BLEND
};

// What one blit hands to its row routine. src and dst point at the first pixel left after
// clipping, pitches count bytes from row to row, and argb is read by the colour blends alone.
struct SBlitJob
{
	const uint8_t* src;
	uint8_t* dst;
	unsigned srcPitch;
	unsigned dstPitch;
	int width;
	int height;
	unsigned srcBytesPerPixel;
	unsigned dstBytesPerPixel;
	uint32_t argb;
};

// Handles one row of job.width pixels. The row's own pointers come as src and dst; job.src and
// job.dst stay at the first row throughout.
typedef void (*BlitRow)(const SBlitJob& job, const uint8_t* src, uint8_t* dst);

void copySame(const SBlitJob& job, const uint8_t* src, uint8_t* dst)
{
	std::memcpy(dst, src, static_cast<size_t>(job.width) * job.srcBytesPerPixel);
}

// One alpha bit cannot hold partial coverage, so the colour is scaled by alpha first and darkens
// as alpha falls. For s = 0x80FF0000, a is 128, w is 129 and red becomes 255 * 129 >> 8 = 128.
void copy32To16(const SBlitJob& job, const uint8_t* src, uint8_t* dst)
{
	for (int x = 0; x < job.width; ++x) {
		const uint32_t s = load32(src + 4 * x);
		const uint32_t a = s >> 24;
		// Stretches 0..255 to 0..256 to suit the shift by 8: alpha 255 gives 256 and leaves a
		// channel exactly as it was.
		const uint32_t w = a + (a >> 7);
		const uint32_t r = (((s >> 16) & 0xFF) * w) >> 8;
		const uint32_t g = (((s >> 8) & 0xFF) * w) >> 8;
		const uint32_t b = ((s & 0xFF) * w) >> 8;
		store16(dst + 2 * x, A8R8G8B8toA1R5G5B5((a << 24) | (r << 16) | (g << 8) | b));
	}
}

void copy24To16(const SBlitJob& job, const uint8_t* src, uint8_t* dst)
{
	for (int x = 0; x < job.width; ++x) {
		const uint8_t* p = src + 3 * x;
		// The source bytes lie red first. Each channel keeps its top five bits and 0x8000 marks
		// the pixel opaque: bytes 255, 128, 0 become 0x8000 | 0x7C00 | 0x0200 = 0xFE00.
		store16(dst + 2 * x, static_cast<uint16_t>(0x8000 | ((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3)));
	}
}

void copy16To32(const SBlitJob& job, const uint8_t* src, uint8_t* dst)
{
	for (int x = 0; x < job.width; ++x)
		store32(dst + 4 * x, A1R5G5B5toA8R8G8B8(load16(src + 2 * x)));
}

void copy24To32(const SBlitJob& job, const uint8_t* src, uint8_t* dst)
{
	for (int x = 0; x < job.width; ++x) {
		const uint8_t* p = src + 3 * x;
		store32(dst + 4 * x, 0xFF000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]);
	}
}

// Widens to an ARGB word, then rotates it by one byte so that red lands highest and alpha lowest,
// as the masks in initData lay out ECF_R8G8B8A8.
void copy16ToRGBA(const SBlitJob& job, const uint8_t* src, uint8_t* dst)
{
	for (int x = 0; x < job.width; ++x)
		store32(dst + 4 * x, rotateLeft8(A1R5G5B5toA8R8G8B8(load16(src + 2 * x))));
}

void copy32ToRGBA(const SBlitJob& job, const uint8_t* src, uint8_t* dst)
{
	for (int x = 0; x < job.width; ++x)
		store32(dst + 4 * x, rotateLeft8(load32(src + 4 * x)));
}

// Source over target by the source alpha; the result's alpha byte is 0.
uint32_t blend32(uint32_t s, uint32_t t)
{
	const uint32_t a = s >> 24;
	// Both ends return a whole pixel with its own alpha byte; just the mixed pixels lose theirs to
	// the masks below.
	if (a == 0)
		return t;
	if (a == 255)
		return s;
	const uint32_t w = a + (a >> 7);
	const uint32_t srb = s & 0x00FF00FF, trb = t & 0x00FF00FF;
	const uint32_t sg = s & 0x0000FF00, tg = t & 0x0000FF00;
	// Red and blue are mixed in one word, with a spare byte between them that the mask clears. The
	// difference may wrap when t is brighter, but the sum is right modulo 2^32. For s = 0x80FF0000
	// over t = 0x000000FF, w is 129, red is 128 and blue is 255 - 129 = 126, giving 0x0080007E.
	const uint32_t rb = (trb + (((srb - trb) * w) >> 8)) & 0x00FF00FF;
	const uint32_t g = (tg + (((sg - tg) * w) >> 8)) & 0x0000FF00;
	return rb | g;
}

uint16_t blend16(uint16_t s, uint16_t t) { return (s & 0x8000) ? s : static_cast<uint16_t>((t & 0x7FFF) | s); }

void textureBlend32(const SBlitJob& job, const uint8_t* src, uint8_t* dst)
{
	for (int x = 0; x < job.width; ++x)
		store32(dst + 4 * x, blend32(load32(src + 4 * x), load32(dst + 4 * x)));
}

void textureBlend16(const SBlitJob& job, const uint8_t* src, uint8_t* dst)
{
	for (int x = 0; x < job.width; ++x)
		store16(dst + 2 * x, blend16(load16(src + 2 * x), load16(dst + 2 * x)));
}

// Multiplies channel by channel, alpha included, and divides by 256: 255 * 255 >> 8 is 254, so
// even a white c can dim a pixel by one step. copyToWithAlpha therefore has to keep white away
// from this path.
uint32_t modulate32(uint32_t s, uint32_t c)
{
	uint32_t out = 0;
	for (int shift = 0; shift < 32; shift += 8)
		out |= ((((s >> shift) & 0xFF) * ((c >> shift) & 0xFF)) >> 8) << shift;
	return out;
}

// The alpha bit survives when both words have it. Colour channels are divided by 32, so full times
// full is 31 * 31 >> 5 = 30.
uint16_t modulate16(uint16_t s, uint16_t c)
{
	uint16_t out = static_cast<uint16_t>(s & c & 0x8000);
	for (int shift = 0; shift < 15; shift += 5)
		out = static_cast<uint16_t>(out | (((((s >> shift) & 0x1F) * ((c >> shift) & 0x1F)) >> 5) << shift));
	return out;
}

void colorBlend32(const SBlitJob& job, const uint8_t* src, uint8_t* dst)
{
	for (int x = 0; x < job.width; ++x)
		store32(dst + 4 * x, blend32(modulate32(load32(src + 4 * x), job.argb), load32(dst + 4 * x)));
}

void colorBlend16(const SBlitJob& job, const uint8_t* src, uint8_t* dst)
{
	const uint16_t c = A8R8G8B8toA1R5G5B5(job.argb);
	for (int x = 0; x < job.width; ++x)
		store16(dst + 2 * x, blend16(modulate16(load16(src + 2 * x), c), load16(dst + 2 * x)));
}

// Equal formats copy bytewise whatever they are; other copies need a conversion listed here, and
// blends need equal formats of 32 or 1-5-5-5 bits. A null result makes executeBlit return false
// before it locks anything, so a new pair needs both a row routine and an entry here.
BlitRow chooseRoutine(EBlitKind kind, ECOLOR_FORMAT target, ECOLOR_FORMAT source)
{
	switch (kind) {
	case BLIT_COPY:
		if (target == source)
			return copySame;
		if (target == ECF_A1R5G5B5 && source == ECF_A8R8G8B8)
			return copy32To16;
		if (target == ECF_A1R5G5B5 && source == ECF_R8G8B8)
			return copy24To16;
		if (target == ECF_A8R8G8B8 && source == ECF_A1R5G5B5)
			return copy16To32;
		if (target == ECF_A8R8G8B8 && source == ECF_R8G8B8)
			return copy24To32;
		if (target == ECF_R8G8B8A8 && source == ECF_A1R5G5B5)
			return copy16ToRGBA;
		if (target == ECF_R8G8B8A8 && source == ECF_A8R8G8B8)
			return copy32ToRGBA;
		return nullptr;
	case BLIT_TEXTURE_BLEND:
	case BLIT_COLOR_BLEND:
		if (target != source)
			return nullptr;
		if (target == ECF_A8R8G8B8)
			return kind == BLIT_TEXTURE_BLEND ? textureBlend32 : colorBlend32;
		if (target == ECF_A1R5G5B5)
			return kind == BLIT_TEXTURE_BLEND ? textureBlend16 : colorBlend16;
		return nullptr;
	}
	return nullptr;
}

// Intersects r with [0, size) in both axes, moving the other rectangle's
// corners by the same amounts.
void cutToBounds(core::rect<int>& r, core::rect<int>& other, const core::dimension2d<int>& size)
{
	// An r wholly outside the bounds ends with crossed corners, which shows later as a width or
	// height of zero or less.
	if (r.TopLeft.X < 0) {
		other.TopLeft.X -= r.TopLeft.X;
		r.TopLeft.X = 0;
	}
	if (r.TopLeft.Y < 0) {
		other.TopLeft.Y -= r.TopLeft.Y;
		r.TopLeft.Y = 0;
	}
	if (r.BottomRight.X > size.Width) {
		other.BottomRight.X -= r.BottomRight.X - size.Width;
		r.BottomRight.X = size.Width;
	}
	if (r.BottomRight.Y > size.Height) {
		other.BottomRight.Y -= r.BottomRight.Y - size.Height;
		r.BottomRight.Y = size.Height;
	}
}

// The one blit routine; answers whether it drew.
bool executeBlit(EBlitKind kind, IImage* target, const core::position2d<int>& pos, const core::rect<int>* sourceRect,
                 const core::rect<int>* clipRect, IImage* source, uint32_t argb)
{
	if (!target || !source)
		return false;
	const BlitRow routine = chooseRoutine(kind, target->getColorFormat(), source->getColorFormat());
	if (!routine)
		return false;

	const core::dimension2d<int> sourceSize = source->getDimension();
	const core::dimension2d<int> targetSize = target->getDimension();
	core::rect<int> src = sourceRect ? *sourceRect : core::rect<int>(0, 0, sourceSize.Width, sourceSize.Height);
	// From here on, each cut moves the same side of src and dst by the same amount. The two stay
	// equal in size, so one width and height serve both.
	core::rect<int> dst(pos.X, pos.Y, pos.X + src.getWidth(), pos.Y + src.getHeight());

	// The clip rectangle (the whole target when none), never beyond the target.
	core::rect<int> clip = clipRect ? *clipRect : core::rect<int>(0, 0, targetSize.Width, targetSize.Height);
	core::rect<int> unused;
	// Nothing has to follow the clip rectangle, so the corners moved in unused are thrown away.
	cutToBounds(clip, unused, targetSize);
	// A 32 pixel wide source drawn at X = -10 spans -10..22. With the clip starting at 0, src
	// starts at column 10, dst at 0, and 22 columns remain.
	if (clip.TopLeft.X > dst.TopLeft.X) {
		src.TopLeft.X += clip.TopLeft.X - dst.TopLeft.X;
		dst.TopLeft.X = clip.TopLeft.X;
	}
	if (clip.TopLeft.Y > dst.TopLeft.Y) {
		src.TopLeft.Y += clip.TopLeft.Y - dst.TopLeft.Y;
		dst.TopLeft.Y = clip.TopLeft.Y;
	}
	if (clip.BottomRight.X < dst.BottomRight.X) {
		src.BottomRight.X -= dst.BottomRight.X - clip.BottomRight.X;
		dst.BottomRight.X = clip.BottomRight.X;
	}
	if (clip.BottomRight.Y < dst.BottomRight.Y) {
		src.BottomRight.Y -= dst.BottomRight.Y - clip.BottomRight.Y;
		dst.BottomRight.Y = clip.BottomRight.Y;
	}
	// Nothing is read from outside the source either.
	cutToBounds(src, dst, sourceSize);

	const int width = dst.getWidth(), height = dst.getHeight();
	// Rectangles that do not overlap end up here. The test also keeps negative corners out of the
	// size_t offsets below.
	if (width <= 0 || height <= 0)
		return false;

	const uint8_t* srcPixels = static_cast<const uint8_t*>(source->lock());
	uint8_t* dstPixels = static_cast<uint8_t*>(target->lock());
	// Both locks were requested, so both are released even when one of them did give pixels.
	if (!srcPixels || !dstPixels) {
		source->unlock();
		target->unlock();
		return false;
	}

	SBlitJob job;
	job.srcPitch = source->getPitch();
	job.dstPitch = target->getPitch();
	job.srcBytesPerPixel = source->getBytesPerPixel();
	job.dstBytesPerPixel = target->getBytesPerPixel();
	job.width = width;
	job.height = height;
	job.argb = argb;
	job.src = srcPixels + static_cast<size_t>(src.TopLeft.Y) * job.srcPitch +
	          static_cast<size_t>(src.TopLeft.X) * job.srcBytesPerPixel;
	job.dst = dstPixels + static_cast<size_t>(dst.TopLeft.Y) * job.dstPitch +
	          static_cast<size_t>(dst.TopLeft.X) * job.dstBytesPerPixel;
	for (int y = 0; y < height; ++y)
		routine(job, job.src + static_cast<size_t>(y) * job.srcPitch, job.dst + static_cast<size_t>(y) * job.dstPitch);

	source->unlock();
	target->unlock();
	return true;
}

// Any format but ECF_A1R5G5B5 is packed as 5-6-5 without alpha, so callers must pass 16-bit
// formats alone. Red 255, green 128, blue 0 gives 0xF800 | 0x0400 = 0xFC00 there.
uint16_t pack16(ECOLOR_FORMAT format, const SColor& c)
{
	if (format == ECF_A1R5G5B5)
		return A1R5G5B5(c.A, c.R, c.G, c.B);
	return static_cast<uint16_t>(((c.R >> 3) << 11) | ((c.G >> 2) << 5) | (c.B >> 3));
}

} // namespace

// An unknown format counts 0 bits. Its images then need 0 bytes, get no Data, and copyToScaling
// refuses it as a target.
unsigned CImage::getBitsPerPixelFromFormat(ECOLOR_FORMAT format)
{
	switch (format) {
	case ECF_A1R5G5B5:
	case ECF_R5G6B5: return 16;
	case ECF_R8G8B8: return 24;
	case ECF_A8R8G8B8:
	case ECF_R8G8B8A8: return 32;
	case ECF_A8: return 8;
	default: return 0;
	}
}

bool CImage::fitsLimit(ECOLOR_FORMAT format, const core::dimension2d<int>& size)
{
	if (size.Width < 0 || size.Height < 0)
		return false;
	// The product is taken in 64 bits because 50000 x 50000 pixels of 4 bytes, 10,000,000,000
	// bytes, would wrap in 32. Two sides of 2^31 - 1 at 4 bytes still stay below 2^64.
	const uint64_t bytes = uint64_t(size.Width) * uint64_t(size.Height) * (getBitsPerPixelFromFormat(format) / 8);
	return bytes <= MaxDataBytes;
}

// Sets every format field before it can fail, so a refused image still knows its format and masks.
// It overwrites Data without freeing it and must therefore run on an object that holds no block
// yet.
bool CImage::initData(ECOLOR_FORMAT format, const core::dimension2d<int>& size)
{
	Data = nullptr;
	Format = format;
	DeleteMemory = true;
	BitsPerPixel = getBitsPerPixelFromFormat(format);
	BytesPerPixel = BitsPerPixel / 8;
	switch (format) {
	case ECF_A1R5G5B5: RedMask = 0x7C00, GreenMask = 0x3E0, BlueMask = 0x1F, AlphaMask = 0x8000; break;
	case ECF_R5G6B5: RedMask = 0xF800, GreenMask = 0x7E0, BlueMask = 0x1F, AlphaMask = 0; break;
	case ECF_R8G8B8: RedMask = 0xFF0000, GreenMask = 0xFF00, BlueMask = 0xFF, AlphaMask = 0; break;
	case ECF_A8R8G8B8: RedMask = 0xFF0000, GreenMask = 0xFF00, BlueMask = 0xFF, AlphaMask = 0xFF000000u; break;
	case ECF_R8G8B8A8: RedMask = 0xFF000000u, GreenMask = 0xFF0000, BlueMask = 0xFF00, AlphaMask = 0xFF; break;
	case ECF_A8: RedMask = GreenMask = BlueMask = 0, AlphaMask = 0xFF; break;
	default: RedMask = GreenMask = BlueMask = AlphaMask = 0; break;
	}

	// Size and Pitch stay zero until the memory exists, so a failure below leaves an empty image
	// and not one that claims pixels.
	Size = core::dimension2d<int>(0, 0);
	Pitch = 0;
	if (!fitsLimit(format, size)) {
		os::Printer::log("Image refused: a side is negative or the pixels would exceed 64 MiB", ELL_WARNING);
		return false;
	}
	const size_t bytes = static_cast<size_t>(size.Width) * size.Height * BytesPerPixel;
	// An image of zero bytes is a success with null Data. Otherwise the block is zeroed, which
	// matters to the constructors whose blit may cover just part of it.
	if (bytes) {
		Data = static_cast<unsigned char*>(engineAlloc(bytes, EMH_DEFAULT));
		if (!Data) {
			os::Printer::log("Image refused: out of memory for its pixels", ELL_WARNING);
			return false;
		}
		std::memset(Data, 0, bytes);
	}
	Size = size;
	// Rows are packed without padding: 5 pixels of ECF_R8G8B8 take 15 bytes. Code that needs
	// aligned rows must pass its own pitch to copyToScaling.
	Pitch = static_cast<unsigned>(size.Width) * BytesPerPixel;
	return true;
}

CImage::CImage(ECOLOR_FORMAT format, const core::dimension2d<int>& size) { initData(format, size); }

// With ownForeignMemory the block is used in place and must hold width * height pixels in packed
// rows; otherwise its content is copied and the caller keeps it. Null data gives an empty image in
// the first case and a zeroed one in the second.
CImage::CImage(ECOLOR_FORMAT format, const core::dimension2d<int>& size, void* data, bool ownForeignMemory,
               bool deleteMemory)
{
	if (ownForeignMemory) {
		// Take the caller's block as it is; the format fields come from a
		// zero-sized set-up so that nothing is allocated.
		initData(format, core::dimension2d<int>(0, 0));
		if (!fitsLimit(format, size)) {
			os::Printer::log("Image refused: a side is negative or the pixels would exceed 64 MiB", ELL_WARNING);
			// Ownership passed with the call, so a refused block is freed here. It goes to
			// engineFree, so with deleteMemory set it must come from the matching allocator.
			if (deleteMemory)
				engineFree(data);
			return;
		}
		Data = static_cast<unsigned char*>(data);
		// When this is false, the caller's block must outlive the image, and the destructor leaves
		// it alone.
		DeleteMemory = deleteMemory;
		if (Data) {
			Size = size;
			Pitch = static_cast<unsigned>(size.Width) * BytesPerPixel;
		}
		return;
	}
	// A copy is the image's own block, whatever deleteMemory says.
	if (initData(format, size) && data && Data)
		std::memcpy(Data, data, getImageDataSizeInBytes());
}

// Converts the whole image to format. The blit's answer is ignored: for a format pair
// chooseRoutine does not know, the new image keeps its size and stays zeroed.
CImage::CImage(ECOLOR_FORMAT format, IImage* image)
{
	if (!initData(format, image ? image->getDimension() : core::dimension2d<int>(0, 0)) || !image)
		return;
	executeBlit(BLIT_COPY, this, core::position2d<int>(0, 0), nullptr, nullptr, image, 0);
}

// Copies a region in the source's own format. Parts outside the source stay zero: for a 64 pixel
// wide source, pos.X = 48 and a width of 32, columns 48..63 fill the left half.
CImage::CImage(IImage* image, const core::position2d<int>& pos, const core::dimension2d<int>& size)
{
	if (!initData(image ? image->getColorFormat() : ECF_A8R8G8B8, image ? size : core::dimension2d<int>(0, 0)) ||
	    !image)
		return;
	const core::rect<int> sourceRect(pos, size);
	executeBlit(BLIT_COPY, this, core::position2d<int>(0, 0), &sourceRect, nullptr, image, 0);
}

CImage::~CImage()
{
	if (DeleteMemory)
		engineFree(Data);
}

SColor CImage::getPixel(unsigned x, unsigned y) const
{
	// A negative coordinate turned unsigned is huge, so this one test catches both ends of each
	// axis.
	if (!Data || x >= static_cast<unsigned>(Size.Width) || y >= static_cast<unsigned>(Size.Height))
		return SColor(0, 0, 0, 0);
	const uint8_t* p = Data + static_cast<size_t>(y) * Pitch + static_cast<size_t>(x) * BytesPerPixel;
	switch (Format) {
	case ECF_A1R5G5B5: return SColor(A1R5G5B5toA8R8G8B8(load16(p)));
	case ECF_R5G6B5: {
		const uint16_t c = load16(p);
		// The channels are shifted up without filling the low bits, so a full red of 31 reads as
		// 248, not 255.
		return SColor(255, ((c >> 11) & 0x1F) << 3, ((c >> 5) & 0x3F) << 2, (c & 0x1F) << 3);
	}
	case ECF_R8G8B8: return SColor(255, p[0], p[1], p[2]);
	case ECF_A8R8G8B8: return SColor(load32(p));
	case ECF_A8: return SColor(p[0], 0, 0, 0);
	default: return SColor(0, 0, 0, 0);
	}
}

// Writes the same byte order getPixel reads. Coordinates outside the image and formats without a
// case, such as ECF_R8G8B8A8, are ignored silently.
void CImage::setPixel(unsigned x, unsigned y, const SColor& color)
{
	if (!Data || x >= static_cast<unsigned>(Size.Width) || y >= static_cast<unsigned>(Size.Height))
		return;
	uint8_t* p = Data + static_cast<size_t>(y) * Pitch + static_cast<size_t>(x) * BytesPerPixel;
	switch (Format) {
	case ECF_A1R5G5B5:
	case ECF_R5G6B5: store16(p, pack16(Format, color)); break;
	case ECF_R8G8B8:
		p[0] = color.R;
		p[1] = color.G;
		p[2] = color.B;
		break;
	case ECF_A8R8G8B8: store32(p, color.toARGB8()); break;
	case ECF_A8: p[0] = color.A; break;
	default: break;
	}
}

// Works on 16-bit formats and ECF_A8R8G8B8; others are left as they are. Packed rows let the whole
// block be written as one run of words.
void CImage::fill(const SColor& color)
{
	uint32_t word;
	switch (Format) {
	case ECF_A1R5G5B5:
	case ECF_R5G6B5: {
		const uint32_t c = pack16(Format, color);
		// Two equal pixels fill one word, so 0xFC00 becomes 0xFC00FC00 and either half can serve
		// as the last odd pixel.
		word = c | (c << 16);
		break;
	}
	case ECF_A8R8G8B8: word = color.toARGB8(); break;
	default: return;
	}
	if (!Data)
		return;
	const size_t bytes = getImageDataSizeInBytes();
	size_t i = 0;
	for (; i + 4 <= bytes; i += 4)
		store32(Data + i, word);
	// A 16-bit image with an odd number of pixels ends in half a word.
	if (i < bytes)
		store16(Data + i, static_cast<uint16_t>(word));
}

// Picks the nearest source pixel at or before each position, without filtering. A pitch of 0 means
// packed rows; the target must hold height rows of pitch bytes.
void CImage::copyToScaling(void* target, int width, int height, ECOLOR_FORMAT format, unsigned pitch)
{
	if (!target || width <= 0 || height <= 0 || !Data)
		return;
	const unsigned targetBytesPerPixel = getBitsPerPixelFromFormat(format) / 8;
	if (!targetBytesPerPixel)
		return;
	if (pitch == 0)
		pitch = static_cast<unsigned>(width) * targetBytesPerPixel;
	uint8_t* out = static_cast<uint8_t*>(target);

	if (format == Format && width == Size.Width && height == Size.Height) {
		if (pitch == Pitch) {
			std::memcpy(out, Data, static_cast<size_t>(Pitch) * height);
			return;
		}
		// A shorter target pitch cuts the row, and a longer one has its remainder zeroed.
		const unsigned copied = pitch < Pitch ? pitch : Pitch;
		for (int y = 0; y < height; ++y) {
			uint8_t* row = out + static_cast<size_t>(y) * pitch;
			std::memcpy(row, Data + static_cast<size_t>(y) * Pitch, copied);
			std::memset(row + copied, 0, pitch - copied);
		}
		return;
	}

	// Source pixels per target pixel: 4 columns stretched to 8 give a step of 0.5 and read columns
	// 0, 0, 1, 1, 2, 2, 3, 3.
	const float stepX = static_cast<float>(Size.Width) / static_cast<float>(width);
	const float stepY = static_cast<float>(Size.Height) / static_cast<float>(height);
	float sy = 0.0f;
	for (int y = 0; y < height; ++y, sy += stepY) {
		int row = static_cast<int>(sy);
		// Repeated adding gathers rounding error, which could carry sy to the row past the end.
		if (row >= Size.Height)
			row = Size.Height - 1;
		float sx = 0.0f;
		for (int x = 0; x < width; ++x, sx += stepX) {
			int column = static_cast<int>(sx);
			if (column >= Size.Width)
				column = Size.Width - 1;
			CColorConverter::convert_viaFormat(
			    Data + static_cast<size_t>(row) * Pitch + static_cast<size_t>(column) * BytesPerPixel, Format, 1,
			    out + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * targetBytesPerPixel, format);
		}
	}
}

void CImage::copyToScaling(IImage* target)
{
	if (!target)
		return;
	const core::dimension2d<int>& size = target->getDimension();
	if (size == Size) {
		copyTo(target);
		return;
	}
	// A null from lock is caught by the other overload's first test, so unlock is still reached.
	void* pixels = target->lock();
	copyToScaling(pixels, size.Width, size.Height, target->getColorFormat(), target->getPitch());
	target->unlock();
}

// Draws the whole image at pos, clipped to the target. A refused blit is not reported to the
// caller.
void CImage::copyTo(IImage* target, const core::position2d<int>& pos)
{
	executeBlit(BLIT_COPY, target, pos, nullptr, nullptr, this, 0);
}

void CImage::copyTo(IImage* target, const core::position2d<int>& pos, const core::rect<int>& sourceRect,
                    const core::rect<int>* clipRect)
{
	executeBlit(BLIT_COPY, target, pos, &sourceRect, clipRect, this, 0);
}

void CImage::copyToWithAlpha(IImage* target, const core::position2d<int>& pos, const core::rect<int>& sourceRect,
                             const SColor& color, const core::rect<int>* clipRect)
{
	// White means no tint. Sent through the colour blend, an opaque 32-bit pixel would drop to
	// alpha 254 and be mixed with the target instead of replacing it.
	const bool white = color == SColor(255, 255, 255, 255);
	executeBlit(white ? BLIT_TEXTURE_BLEND : BLIT_COLOR_BLEND, target, pos, &sourceRect, clipRect, this,
	            color.toARGB8());
}

} // namespace video
} // namespace engine
