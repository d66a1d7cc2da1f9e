#include "video/CImageLoaderPng.h"

#include "imageFileRead.h"
#include "video/CImage.h"

#include <png.h>

#include <climits>
#include <cstring>

namespace engine
{
namespace video
{

namespace
{

const unsigned kSignatureBytes = 8;
const png_alloc_size_t kChunkBytes = 1 << 20;
const png_byte kSideChunks[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0tIME\0pCAL\0sCAL\0";
const int kSideChunkCount = 9;

void pngError(png_structp png, png_const_charp message)
{
	os::Printer::log("PNG FATAL ERROR", message, ELL_ERROR);
	png_longjmp(png, 1);
}

void pngWarning(png_structp png, png_const_charp message)
{
	(void)png;
	os::Printer::log("PNG warning", message, ELL_INFORMATION);
}

// libpng's own blocks come from the engine's heap, as every other loader's do.
png_voidp pngAlloc(png_structp, png_alloc_size_t size) { return engineAlloc(size, EMH_DEFAULT); }

void pngFree(png_structp, png_voidp block) { engineFree(block); }

void pngRead(png_structp png, png_bytep data, png_size_t length)
{
	io::IReadFile* file = static_cast<io::IReadFile*>(png_get_io_ptr(png));
	if (!imagefile::readExact(file, data, length))
		png_error(png, "Read Error");
}

// Everything between setjmp and a libpng error lives in plain variables (no
// destructors are skipped by the jump); what changes after setjmp is volatile.
IImage* decode(io::IReadFile* file)
{
	png_structp png =
	    png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning, nullptr, pngAlloc, pngFree);
	if (!png) {
		imagefile::refuse("PNG FATAL ERROR: no read structure", file, ELL_ERROR);
		return nullptr;
	}
	png_infop info = png_create_info_struct(png);
	if (!info) {
		png_destroy_read_struct(&png, nullptr, nullptr);
		imagefile::refuse("PNG FATAL ERROR: no info structure", file, ELL_ERROR);
		return nullptr;
	}

	CImage* volatile image = nullptr;
	png_bytep* volatile rows = nullptr;
	if (setjmp(png_jmpbuf(png))) {
		png_destroy_read_struct(&png, &info, nullptr);
		engineFree(rows);
		if (image)
			image->drop();
		return nullptr;
	}

	png_set_read_fn(png, file, pngRead);
	png_set_sig_bytes(png, kSignatureBytes);
	// Only the pixels are used: text, profiles and other side chunks are read over
	// without being kept, and no chunk may ask for more than kChunkBytes, so a
	// small file cannot make libpng allocate the length a chunk header claims.
	png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSideChunks, kSideChunkCount);
	png_set_chunk_malloc_max(png, kChunkBytes);
	png_read_info(png, info);

	png_uint_32 width = 0, height = 0;
	int bitDepth = 0, colorType = 0;
	png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
	const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;

	if (colorType == PNG_COLOR_TYPE_PALETTE)
		png_set_palette_to_rgb(png);
	if (bitDepth < 8) {
		if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
			png_set_expand_gray_1_2_4_to_8(png);
		else
			png_set_packing(png);
	}
	if (hasTransparency)
		png_set_tRNS_to_alpha(png);
	if (bitDepth == 16)
		png_set_strip_16(png);
	if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
		png_set_gray_to_rgb(png);
	png_set_interlace_handling(png);
	// With alpha every pixel becomes an A8R8G8B8 word in memory: blue first.
	const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) || hasTransparency;
	if (alpha)
		png_set_bgr(png);
	png_read_update_info(png, info);

	const ECOLOR_FORMAT format = alpha ? ECF_A8R8G8B8 : ECF_R8G8B8;
	const unsigned pixelBytes = alpha ? 4 : 3;
	if (width > INT_MAX || height > INT_MAX ||
	    !CImage::fitsLimit(format, core::dimension2d<int>(static_cast<int>(width), static_cast<int>(height))))
		png_error(png, "image is too large");
	if (png_get_rowbytes(png, info) != size_t(width) * pixelBytes || png_get_bit_depth(png, info) != 8)
		png_error(png, "unexpected row layout");

	image = new (EMH_DEFAULT) CImage(format, core::dimension2d<int>(static_cast<int>(width), static_cast<int>(height)));
	uint8_t* pixels = image ? static_cast<uint8_t*>(image->lock()) : nullptr;
	rows = static_cast<png_bytep*>(engineAlloc(sizeof(png_bytep) * height, EMH_DEFAULT));
	if (!pixels || !rows)
		png_error(png, "out of memory");
	for (png_uint_32 i = 0; i < height; ++i)
		rows[i] = pixels + size_t(i) * image->getPitch();
	png_read_image(png, rows);

	png_destroy_read_struct(&png, &info, nullptr);
	engineFree(rows);
	image->unlock();
	return image;
}

} // namespace

bool CImageLoaderPng::isALoadableFileExtension(const char* fileName) const
{
	if (!fileName)
		return false;
	const char* dot = std::strrchr(fileName, '.');
	return dot && (std::strcmp(dot, ".png") == 0 || std::strcmp(dot, ".PNG") == 0);
}

bool CImageLoaderPng::isALoadableFileFormat(io::IReadFile* file) const
{
	png_byte signature[kSignatureBytes];
	return file && imagefile::readExact(file, signature, kSignatureBytes) &&
	       png_sig_cmp(signature, 0, kSignatureBytes) == 0;
}

IImage* CImageLoaderPng::loadImage(io::IReadFile* file) const
{
	if (!file)
		return nullptr;
	png_byte signature[kSignatureBytes];
	if (!imagefile::readExact(file, signature, kSignatureBytes) || png_sig_cmp(signature, 0, kSignatureBytes) != 0) {
		// Not a fault of the file: another loader may take it.
		imagefile::refuse("Not a PNG file", file, ELL_INFORMATION);
		return nullptr;
	}
	return decode(file);
}

IImageLoader* createImageLoaderPNG() { return new (EMH_DEFAULT) CImageLoaderPng(); }

} // namespace video
} // namespace engine
