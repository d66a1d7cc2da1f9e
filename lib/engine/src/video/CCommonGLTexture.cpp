/*
 * Holds a GL texture made from an image, a native PVR file or an empty render target, and moves
 * pixels between it and a CPU-side image. An image is scaled if the driver needs power-of-two
 * sides, then uploaded with mip levels made here, and the CPU copy is dropped. A later lock makes
 * a new CPU image that stays with the object, and a writing unlock uploads it again. Filter and
 * wrap changes are only flagged, and reach GL in updateParameters. Methods that bind the texture
 * for their own work hold a CCommonGLTextureStateBackup meanwhile.
 */
#include "video/CCommonGLTexture.h"

#include "engineMemory.h"
#include "io/IReadFile.h"
#include "os/Printer.h"
#include "pixelWords.h"
#include "video/CCommonGLDriver.h"
#include "video/CCommonGLTextureStateBackup.h"
#include "video/CImage.h"
#include "video/SPVRTextureLayout.h"

#include <cstdio>

namespace engine
{
namespace video
{

namespace
{

// Indexed by the engine's filter value, so the order must match that enumeration. Only the first
// two entries are valid magnification filters in GL.
const GLint kFilterMap[6] = {GL_NEAREST,
                             GL_LINEAR,
                             GL_NEAREST_MIPMAP_NEAREST,
                             GL_LINEAR_MIPMAP_NEAREST,
                             GL_NEAREST_MIPMAP_LINEAR,
                             GL_LINEAR_MIPMAP_LINEAR};
// Indexed by the engine's wrap value; three different clamp kinds all end up as clamp to edge.
const GLint kWrapMap[5] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT_OES};

// The bound test keeps an unknown value from reading past the table; it becomes plain linear,
// which needs no mip levels.
GLint filter(unsigned char value) { return value < 6 ? kFilterMap[value] : GL_LINEAR; }

GLint wrap(unsigned char value) { return value < 5 ? kWrapMap[value] : GL_REPEAT; }

// Uploads read tightly packed rows: the images' rows have no padding.
class CTightUnpack
{
public:
	// With an alignment of 4, GL would take a 3-pixel row of 24-bit colour (9 bytes) to be 12
	// bytes long and skew the picture. The starting value 4 is the GL default, and stands if the
	// query writes nothing.
	CTightUnpack() : Old(4)
	{
		glGetIntegerv_1(GL_UNPACK_ALIGNMENT, &Old);
		if (Old != 1)
			glPixelStorei_1(GL_UNPACK_ALIGNMENT, 1);
	}
	// Restores the caller's alignment at the end of the scope, with no GL call if it was 1 all
	// along.
	~CTightUnpack()
	{
		if (Old != 1)
			glPixelStorei_1(GL_UNPACK_ALIGNMENT, Old);
	}
	// A copy would restore the alignment a second time, at the end of its own life.
	CTightUnpack(const CTightUnpack&) = delete;
	CTightUnpack& operator=(const CTightUnpack&) = delete;

private:
	GLint Old;
};

// Gives the smallest power of two not below the side: 100 becomes 128, 64 stays 64. The side must
// be positive, which getImageData checks first; a negative one would turn into a huge unsigned
// number.
unsigned nextPowerOfTwo(int side)
{
	unsigned p = 1;
	while (p < unsigned(side))
		p <<= 1;
	return p;
}

// The next mip level of an image: each pixel the mean of a 2 x 2 block (a side of
// 1 stays 1), in the image's own format. Picking one pixel of each block, as
// scaling does, would keep the pattern's aliasing in every level.
IImage* halveImage(const IImage* source)
{
	const core::dimension2d<int> from = source->getDimension();
	// Odd sides round down: 5 gives 2, whose blocks cover pixels 0 to 3, and the last column or
	// row is not sampled.
	const core::dimension2d<int> to(from.Width > 1 ? from.Width / 2 : 1, from.Height > 1 ? from.Height / 2 : 1);
	IImage* out = new (EMH_DEFAULT) CImage(source->getColorFormat(), to);
	for (int y = 0; y < to.Height; ++y) {
		// For a side of 1 both indices are 0, so the same pixel counts twice and the mean stays
		// right without reading outside the image.
		const unsigned y0 = unsigned(from.Height > 1 ? 2 * y : 0);
		const unsigned y1 = unsigned(from.Height > 1 ? 2 * y + 1 : 0);
		for (int x = 0; x < to.Width; ++x) {
			const unsigned x0 = unsigned(from.Width > 1 ? 2 * x : 0);
			const unsigned x1 = unsigned(from.Width > 1 ? 2 * x + 1 : 0);
			const SColor c[4] = {source->getPixel(x0, y0), source->getPixel(x1, y0), source->getPixel(x0, y1),
			                     source->getPixel(x1, y1)};
			// Starting at 2 makes the division by 4 round to nearest: 10, 11, 12 and 12 give 47 /
			// 4 = 11. Four times 255 gives 1022 / 4 = 255, so a channel cannot overflow.
			unsigned a = 2, r = 2, g = 2, b = 2;
			for (const SColor& p : c) {
				a += p.getAlpha();
				r += p.getRed();
				g += p.getGreen();
				b += p.getBlue();
			}
			out->setPixel(unsigned(x), unsigned(y), SColor(a / 4, r / 4, g / 4, b / 4));
		}
	}
	// The caller owns the reference and has to drop it.
	return out;
}

// Turns an image upside down in place.
void flipRows(IImage* image)
{
	pixel::flipRows(static_cast<uint8_t*>(image->lock()), image->getPitch(), image->getDimension().Height);
	image->unlock();
}

} // namespace

// Uploads the image once and keeps no CPU copy. If getImageData refuses the image, Image stays
// null and no GL name is made, so TextureName remains 0.
CCommonGLTexture::CCommonGLTexture(IImage* image, const char* name, CCommonGLDriver* driver)
    : ITexture(name),
      OriginalSize(0, 0),
      Driver(driver),
      Image(nullptr),
      TextureName(0),
      DepthTextureName(0),
      InternalFormat(GL_RGBA),
      PixelFormat(GL_BGRA_EXT),
      PixelType(GL_UNSIGNED_BYTE),
      ColorFrameBuffer(0),
      DepthRenderBuffer(0),
      StencilRenderBuffer(0),
      MipmapRegenerationBlocked(false),
      DepthRequested(false),
      ReadOnlyLock(false)
{
	CCommonGLTextureStateBackup backup(Driver);
	getImageData(image);
	// Has to be set before copyTexture, which reads the flag both to choose the minifying filter
	// and to decide whether to build levels.
	if (Driver->getOption(EVDO_TEXTURE_MIPMAPS))
		Flags |= ETF_HAS_MIPMAPS;
	if (Image) {
		glGenTextures_1(1, &TextureName);
		copyTexture(true);
		// Gives back the reference from getImageData, be it the caller's image or the scaled copy.
		// GL has its own copy of the pixels by now.
		Image->drop();
		Image = nullptr;
	}
}

// Checks the head, then lets loadPVRTexture read the rest. On any refusal TextureName stays 0 and
// the object still exists, so whoever made it has to check the result.
CCommonGLTexture::CCommonGLTexture(io::IReadFile* file, const char* name, CCommonGLDriver* driver)
    : ITexture(name),
      OriginalSize(0, 0),
      Driver(driver),
      Image(nullptr),
      TextureName(0),
      DepthTextureName(0),
      InternalFormat(GL_RGBA),
      PixelFormat(GL_BGRA_EXT),
      PixelType(GL_UNSIGNED_BYTE),
      ColorFrameBuffer(0),
      DepthRenderBuffer(0),
      StencilRenderBuffer(0),
      MipmapRegenerationBlocked(false),
      DepthRequested(false),
      ReadOnlyLock(false)
{
	CCommonGLTextureStateBackup backup(Driver);
	setMinFilter(ETFT_NEAREST);
	setMagFilter(ETFT_NEAREST);
	setWrap(ETC_REPEAT);
	if (Driver->getOption(EVDO_TEXTURE_MIPMAPS))
		Flags |= ETF_HAS_MIPMAPS;
	unsigned char head[NATIVE_TEXTURE_HEAD_SIZE];
	// The read moves the file position past the head, which is where loadPVRTexture takes up.
	if (!file || file->read(head, NATIVE_TEXTURE_HEAD_SIZE) != int(NATIVE_TEXTURE_HEAD_SIZE) ||
	    !isNativeTextureHead(head, NATIVE_TEXTURE_HEAD_SIZE))
	{
		os::Printer::log("Native texture refused: no BTEX pvr head", file ? file->getFileName() : "", ELL_WARNING);
		return;
	}
	unsigned levels = 0;
	TextureName = loadPVRTexture(file, OriginalSize, InternalFormat, PixelFormat, PixelType, levels, Driver,
	                             NATIVE_TEXTURE_HEAD_SIZE);
	// Mip levels come from the file here and are not generated, so with one level or none the flag
	// is cleared; a mipmap filter on a single level would leave the texture incomplete.
	if (levels <= 1)
		Flags &= ~uint32_t(ETF_HAS_MIPMAPS);
	if (TextureName) {
		setMagFilter(ETFT_LINEAR);
		setMinFilter((Flags & ETF_HAS_MIPMAPS) ? ETFT_LINEAR_MIPMAP_NEAREST : ETFT_LINEAR);
	}
}

// Makes an empty RGBA texture whose picture arrives later through copies from the frame buffer. GL
// stores such copies bottom row first, hence the upside-down flag.
CCommonGLTexture::CCommonGLTexture(const core::dimension2d<int>& size, const char* name, CCommonGLDriver* driver,
                                   bool useDepth)
    : ITexture(name),
      OriginalSize(size),
      Driver(driver),
      Image(nullptr),
      TextureName(0),
      DepthTextureName(0),
      InternalFormat(GL_RGBA),
      PixelFormat(GL_RGBA),
      PixelType(GL_UNSIGNED_BYTE),
      ColorFrameBuffer(0),
      DepthRenderBuffer(0),
      StencilRenderBuffer(0),
      MipmapRegenerationBlocked(false),
      DepthRequested(useDepth),
      ReadOnlyLock(false)
{
	CCommonGLTextureStateBackup backup(Driver);
	Flags |= ETF_UPSIDE_DOWN;
	setWrap(ETC_CLAMP);
	glGenTextures_1(1, &TextureName);
	glBindTexture_1(GL_TEXTURE_2D, TextureName);
	glTexImage2D_1(GL_TEXTURE_2D, 0, GL_RGBA, size.Width, size.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
	setMinFilter(ETFT_LINEAR);
	// GL's own default minifying filter needs mip levels, and this texture has only level 0, so it
	// is set at once and does not wait for updateParameters.
	glTexParameteri_1(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
	// No frame-buffer object is made: the texture is filled by copying.
	os::Printer::log("FBO error", ELL_ERROR);
	std::printf("FBO=%u, Color=%u, Depth=%u, Stencil=%u\n", ColorFrameBuffer, TextureName, DepthRenderBuffer,
	            StencilRenderBuffer);
}

// Image is null unless a lock made one, since the image constructor has already dropped its own.
CCommonGLTexture::~CCommonGLTexture()
{
	if (TextureName)
		glDeleteTextures_1(1, &TextureName);
	if (DepthTextureName)
		glDeleteTextures_1(1, &DepthTextureName);
	if (Image)
		Image->drop();
}

// Leaves in Image one reference that the texture must drop, or null when the image is missing or
// has an empty side. OriginalSize keeps the size before scaling.
void CCommonGLTexture::getImageData(IImage* image)
{
	if (!image) {
		os::Printer::log("No image for OpenGL texture.", ELL_ERROR);
		return;
	}
	OriginalSize = image->getDimension();
	if (OriginalSize.Width <= 0 || OriginalSize.Height <= 0) {
		os::Printer::log("Invalid size of image for OpenGL Texture.", ELL_ERROR);
		return;
	}
	// Without support for other sizes both sides are rounded up, so 100 x 60 is stretched to 128 x
	// 64.
	core::dimension2d<int> target = OriginalSize;
	if (!Driver->queryFeature(EVDF_TEXTURE_NPOT))
		target =
		    core::dimension2d<int>(int(nextPowerOfTwo(OriginalSize.Width)), int(nextPowerOfTwo(OriginalSize.Height)));
	if (target != OriginalSize) {
		Image = new (EMH_DEFAULT) CImage(image->getColorFormat(), target);
		if (Image)
			image->copyToScaling(Image);
	} else {
		// The size already fits, so the caller's image is shared, not copied; the grab balances
		// the later drop.
		image->grab();
		Image = image;
	}
}

// Chooses the GL upload formats for an engine colour format. The outputs are the texture's own
// members, so whatever a case does not write keeps its earlier value.
void CCommonGLTexture::processColorFormat(ECOLOR_FORMAT format, GLint& internalFormat, GLenum& pixelFormat,
                                          GLenum& pixelType, bool& compressed) const
{
	compressed = false;
	switch (format) {
	case ECF_A1R5G5B5:
		internalFormat = GL_RGBA;
		pixelFormat = GL_BGRA_EXT;
		pixelType = GL_UNSIGNED_SHORT_5_5_5_1;
		break;
	case ECF_R5G6B5:
		internalFormat = GL_RGB;
		pixelFormat = GL_RGB;
		pixelType = GL_UNSIGNED_SHORT_5_6_5;
		break;
	case ECF_R8G8B8:
		internalFormat = GL_RGB;
		pixelFormat = GL_RGB;
		pixelType = GL_UNSIGNED_BYTE;
		break;
	case ECF_A8R8G8B8:
		// In OpenGL ES the BGRA extension wants the internal format to equal the pixel format.
		internalFormat = GL_BGRA_EXT;
		pixelFormat = GL_BGRA_EXT;
		pixelType = GL_UNSIGNED_BYTE;
		break;
	// Leaves the pixel type alone; a texture made from an image still has the GL_UNSIGNED_BYTE it
	// was initialised with.
	case ECF_A8:
		internalFormat = GL_ALPHA;
		pixelFormat = GL_ALPHA;
		break;
	default: os::Printer::log("Unsupported texture format", ELL_ERROR); break;
	}
}

// Uploads Image as level 0 and, if flagged, the levels below it. The texture is left bound, so the
// callers hold a state backup. Filters are set only for a new texture; a re-upload after unlock
// keeps those chosen since.
void CCommonGLTexture::copyTexture(bool newTexture)
{
	glBindTexture_1(GL_TEXTURE_2D, TextureName);
	if (!Image)
		return;
	bool compressed = false;
	processColorFormat(Image->getColorFormat(), InternalFormat, PixelFormat, PixelType, compressed);
	if (newTexture) {
		// Asked for with the mipmap option: the levels are made here, as a native
		// file brings them; a texture seen from afar then samples its mean
		// colours instead of the few texels a pixel happens to hit.
		if (!(Flags & ETF_HAS_MIPMAPS))
			os::Printer::log("Did not create OpenGL texture mip maps.", ELL_INFORMATION);
		setMinFilter((Flags & ETF_HAS_MIPMAPS) ? ETFT_LINEAR_MIPMAP_NEAREST : ETFT_LINEAR);
		setMagFilter(ETFT_LINEAR);
	}
	const core::dimension2d<int>& size = Image->getDimension();
	void* pixels = Image->lock();
	{
		CTightUnpack tight;
		glTexImage2D_1(GL_TEXTURE_2D, 0, InternalFormat, size.Width, size.Height, 0, PixelFormat, PixelType, pixels);
	}
	Image->unlock();
	// Level 0 has just changed, so the smaller levels have to be rebuilt or they would still show
	// the old picture.
	if (Flags & ETF_HAS_MIPMAPS)
		uploadMipLevels();
}

void CCommonGLTexture::uploadMipLevels()
{
	// Every level down to 1 x 1, each from the one above; the texture is bound.
	CTightUnpack tight;
	IImage* level = Image;
	// The extra reference lets the loop drop each level alike: the first drop takes back this grab
	// and not the texture's own reference. For a 1 x 1 image the loop is skipped and the last drop
	// balances it.
	level->grab();
	GLint number = 0;
	while (level->getDimension().Width > 1 || level->getDimension().Height > 1) {
		IImage* next = halveImage(level);
		level->drop();
		level = next;
		// Counted up before the upload, since level 0 is already there. A 4 x 2 image gives level
		// 1 as 2 x 1 and level 2 as 1 x 1, the full chain GL needs for mipmap filtering.
		++number;
		const core::dimension2d<int>& size = level->getDimension();
		glTexImage2D_1(GL_TEXTURE_2D, number, InternalFormat, size.Width, size.Height, 0, PixelFormat, PixelType,
		               level->lock());
		level->unlock();
	}
	level->drop();
}

// Reads the rest of the file into memory, has its layout checked and uploads each level. Returns a
// name that the caller must delete, or 0 with a size of 0 x 0 and no levels; the format outputs
// are written only on success. The new texture is left bound.
GLuint loadPVRTexture(io::IReadFile* file, core::dimension2d<int>& size, GLint& internalFormat, GLenum& pixelFormat,
                      GLenum& pixelType, unsigned& levelCount, CCommonGLDriver* driver, unsigned offset)
{
	size = core::dimension2d<int>(0, 0);
	levelCount = 0;
	// The rest of the file, after the head (offset bytes) already read.
	(void)offset;
	// The position already lies behind the head, so the difference is the PVR data alone. A
	// missing file counts as 0 bytes and takes the same refusal.
	const long bytes = file ? file->getSize() - file->getPos() : 0;
	if (bytes <= 0) {
		os::Printer::log("Native texture refused: no PVR data", file ? file->getFileName() : "", ELL_WARNING);
		return 0;
	}
	unsigned char* data = static_cast<unsigned char*>(engineAlloc(size_t(bytes), EMH_DEFAULT));
	if (!data) {
		os::Printer::log("Native texture refused: out of memory", file->getFileName(), ELL_WARNING);
		return 0;
	}
	SPVRTextureLayout layout;
	GLuint name = 0;
	// The GL name is made only after a complete read and an accepted layout, so a refused file
	// leaves no texture behind.
	if (file->read(data, unsigned(bytes)) != int(bytes))
		os::Printer::log("Native texture refused: short read", file->getFileName(), ELL_WARNING);
	else if (readPVRTextureLayout(data, size_t(bytes), layout, file->getFileName()))
		glGenTextures_1(1, &name);
	if (name) {
		internalFormat = layout.InternalFormat;
		pixelFormat = layout.PixelFormat;
		pixelType = layout.PixelType;
		levelCount = layout.LevelCount;
		glBindTexture_1(GL_TEXTURE_2D, name);
		CTightUnpack tight;
		for (unsigned level = 0; level < layout.LevelCount; ++level) {
			const SPVRTextureLevel& l = layout.Levels[level];
			if (layout.Compressed)
				driver->compressedTexImage2D(GL_TEXTURE_2D, GLint(level), GLenum(internalFormat), l.Width, l.Height, 0,
				                             GLsizei(l.Bytes), data + l.Offset);
			else
				glTexImage2D_1(GL_TEXTURE_2D, GLint(level), internalFormat, l.Width, l.Height, 0, pixelFormat,
				               pixelType, data + l.Offset);
		}
		size = core::dimension2d<int>(layout.Width, layout.Height);
	}
	// GL has copied the pixels during the upload calls, so the buffer can go; refused data passes
	// through here as well.
	engineFree(data);
	return name;
}

// Gives access to a CPU image, made on the first lock and kept until the texture is destroyed. The
// pixels are not read back from GL. Returns null if no image can be made.
void* CCommonGLTexture::lock(bool readOnly)
{
	// Once a read-only lock is taken it stays so until unlock; a writing lock in between does not
	// bring the upload back.
	ReadOnlyLock = ReadOnlyLock || readOnly;
	// Alpha-only textures get an 8-bit alpha image and all others 32-bit colour, whatever format
	// was first uploaded. The next writing unlock takes its GL formats from this image.
	if (!Image)
		Image = new (EMH_DEFAULT) CImage(PixelFormat == GL_ALPHA ? ECF_A8 : ECF_A8R8G8B8, OriginalSize);
	if (!Image)
		return nullptr;
	// A render target's picture is stored upside down.
	if ((Flags & ETF_UPSIDE_DOWN) && Image->lock())
		flipRows(Image);
	return Image->lock();
}

void CCommonGLTexture::unlock()
{
	if (!Image)
		return;
	Image->unlock();
	// Only a writing lock costs an upload. It replaces level 0 and any mip levels, and leaves the
	// filters as they are.
	if (!ReadOnlyLock) {
		CCommonGLTextureStateBackup backup(Driver);
		copyTexture(false);
	}
	ReadOnlyLock = false;
}

const core::dimension2d<int>& CCommonGLTexture::getOriginalSize() const { return OriginalSize; }

// Follows the CPU image if there is one; otherwise this is the size before any power-of-two
// scaling.
const core::dimension2d<int>& CCommonGLTexture::getSize() const { return Image ? Image->getDimension() : OriginalSize; }

E_DRIVER_TYPE CCommonGLTexture::getDriverType() const { return EDT_COMMON_GL; }

// Zero until a lock has made the CPU image, so ask for the pitch after locking.
unsigned CCommonGLTexture::getPitch() const { return Image ? Image->getPitch() : 0; }

// Rebuilds the smaller levels from the CPU image, so it does nothing unless a lock has made one.
void CCommonGLTexture::regenerateMipMapLevels()
{
	if (MipmapRegenerationBlocked || !(Flags & ETF_HAS_MIPMAPS) || !Image)
		return;
	const core::dimension2d<int> size = Image->getDimension();
	// A 1 x 1 image has no smaller level.
	if (size.Width <= 1 && size.Height <= 1)
		return;
	// The levels go to this texture, whatever is bound.
	CCommonGLTextureStateBackup backup(Driver);
	glBindTexture_1(GL_TEXTURE_2D, TextureName);
	uploadMipLevels();
}

// Redefines level 0 with the given part of the current frame buffer. The rectangle is passed to GL
// as it is, so its origin counts from the lower left corner.
void CCommonGLTexture::copyPixelsFromColorBuffer(const core::rect<int>& rect)
{
	CCommonGLTextureStateBackup backup(Driver);
	glBindTexture_1(GL_TEXTURE_2D, TextureName);
	glCopyTexImage2D_1(GL_TEXTURE_2D, 0, GLenum(InternalFormat), rect.TopLeft.X, rect.TopLeft.Y, rect.getWidth(),
	                   rect.getHeight(), 0);
}

// Only the viewport changes; drawing still goes to the current frame buffer, and unbindRTT fetches
// the result.
void CCommonGLTexture::bindRTT() { glViewport_1(0, 0, getSize().Width, getSize().Height); }

void CCommonGLTexture::unbindRTT()
{
	// A frame-buffer object would already have drawn into the texture, leaving nothing to copy.
	if (isFrameBufferObject())
		return;
	CCommonGLTextureStateBackup backup(Driver);
	glBindTexture_1(GL_TEXTURE_2D, TextureName);
	// Copies the same lower left area that bindRTT set as the viewport, so it has to run before
	// anything else draws there. The copy is stored as RGB, without alpha.
	glCopyTexImage2D_1(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, getSize().Width, getSize().Height, 0);
}

// Changes only how later locks treat the row order; no pixels are moved and no GL call is made.
void CCommonGLTexture::setIsRenderTarget(bool on)
{
	if (on)
		Flags |= ETF_UPSIDE_DOWN;
	else
		Flags &= ~uint32_t(ETF_UPSIDE_DOWN);
}

// Acts on whatever texture is bound to the active unit, so this one must be bound first. Only
// parameters flagged as changed are sent.
void CCommonGLTexture::updateParameters() const
{
	if (Flags & ETF_MIN_FILTER_DIRTY)
		glTexParameteri_1(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter(MinFilter));
	if (Flags & ETF_MAG_FILTER_DIRTY)
		glTexParameteri_1(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter(MagFilter));
	if (Flags & ETF_WRAP_S_DIRTY)
		glTexParameteri_1(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap(WrapS));
	if (Flags & ETF_WRAP_T_DIRTY)
		glTexParameteri_1(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap(WrapT));
	// The flags are cleared so that the next call sends nothing new; the cast is needed because
	// the method is const.
	const_cast<CCommonGLTexture*>(this)->Flags &= ~uint32_t(ETF_PARAMETERS_DIRTY);
}

} // namespace video
} // namespace engine
