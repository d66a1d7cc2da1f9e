// The driver that draws nothing (driver type 0) and the base of the GL drivers:
// the state, textures, buffers and images every driver shares. Sections, in order:
//   material flag attributes
//   construction
//   frame and clearing
//   transforms and materials
//   textures                 and render targets
//   colour keys and normal maps
//   hardware buffers
//   drawing                  primitive lists clipped and counted, shadows, mesh
//                            buffers, fog
//   state and counters       lights, frame rate, draw counts
//   images                   loaders, writers, screenshots
//   material renderers       and materials from attributes
//   exposed data             clip planes, ambient light, the largest texture
//   orientation
//   scissor and options      masks, depth range
//   batching                 post-processing and process buffers (nothing to do
//                            without a device)
//   shader materials         none here
// Over 1,200 lines on purpose: one class, the base of every driver, whose shared
// state each section reads; split, its members would be spread across files.
#include "video/CNullDriver.h"

#include "CEngineFactory.h"
#include "io/CAttributes.h"
#include "io/CMemoryWriteFile.h"
#include "io/IFileSystem.h"
#include "io/IReadFile.h"
#include "io/IWriteFile.h"
#include "os/Printer.h"
#include "os/Timer.h"
#include "scene/CMeshManipulator.h"
#include "scene/IMeshBuffer.h"
#include "video/CImage.h"
#include "video/CImageLoaderBMP.h"
#include "video/CImageLoaderPng.h"
#include "video/CImageLoaderTGA.h"
#include "video/CNullMaterialRenderer.h"
#include "video/CTextureManager.h"
#include "video/IImageLoader.h"
#include "video/IImageWriter.h"
#include "video/IMaterialRenderer.h"
#include "video/SMaterial.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace engine
{
namespace video
{

// --- material flag attributes ------------------------------------------------
namespace
{

// Links not drawn for more frames than this are deleted.
const unsigned kHardwareBufferMaxAge = 20000;

// The flag attributes of a material, in the order they are written.
struct SFlagAttribute
{
	// The same string is used to write the flag in createAttributesFromMaterial and to read it
	// back in fillMaterialStructureFromAttributes, so renaming one here means attributes stored
	// under the old name are no longer found.
	const char* Name;
	E_MATERIAL_FLAG Flag;
};
// The flags are split into two tables because the integer attribute ZBufferFunc is written between
// them. Moving an entry from one table to the other changes the order of the written attributes.
const SFlagAttribute kFlagsBeforeDepth[] = {
    {"Wireframe", EMF_WIREFRAME}, {"GouraudShading", EMF_GOURAUD_SHADING},
    {"Lighting", EMF_LIGHTING},   {"ZWriteEnable", EMF_ZWRITE_ENABLE},
    {"ZBuffer", EMF_ZBUFFER},
};
const SFlagAttribute kFlagsAfterDepth[] = {
    {"BackfaceCulling", EMF_BACK_FACE_CULLING},
    {"FrontfaceCulling", EMF_FRONT_FACE_CULLING},
    {"FogEnable", EMF_FOG_ENABLE},
    {"NormalizeNormals", EMF_NORMALIZE_NORMALS},
};
// One name for each texture stage, indexed by the stage number. If MATERIAL_MAX_TEXTURES grows,
// names have to be added here too, since the language fills the missing entries with null
// pointers.
const char* const kTextureAttributes[MATERIAL_MAX_TEXTURES] = {"Texture1", "Texture2", "Texture3", "Texture4"};

// Locks a texture of format A1R5G5B5 or A8R8G8B8 for work on its pixels;
// null after the matching error line for another format or a failed lock.
void* lockPixelTexture(ITexture* texture, const char* work, bool readOnly)
{
	if (!texture)
		return nullptr;
	// snprintf cuts at this size. The longest line built here, the format error for "color key
	// channel", takes 69 characters and its zero.
	char line[96];
	const ECOLOR_FORMAT format = texture->getColorFormat();
	// The format is checked before the lock, so a refused texture is left unlocked and the caller
	// has nothing to undo.
	if (format != ECF_A1R5G5B5 && format != ECF_A8R8G8B8) {
		std::snprintf(line, sizeof(line), "Error: Unsupported texture color format for making %s.", work);
		os::Printer::log(line, ELL_ERROR);
		return nullptr;
	}
	// A non-null result means the texture is now locked, and the caller must unlock it on every
	// way out.
	void* pixels = texture->lock(readOnly);
	if (!pixels) {
		std::snprintf(line, sizeof(line), "Could not lock texture for making %s.", work);
		os::Printer::log(line, ELL_ERROR);
	}
	return pixels;
}

// Pixels equal to the key (with their alpha bits forced on) become 0, all
// others opaque.
template <class Word>
void keyOut(void* pixels, const core::dimension2d<int>& size, unsigned pitch, Word key, Word alphaBits)
{
	for (int y = 0; y < size.Height; ++y) {
		// Rows are found by the pitch in bytes and not by the width, so padding at the end of a
		// row is stepped over and left as it was.
		uint8_t* row = static_cast<uint8_t*>(pixels) + size_t(y) * pitch;
		for (int x = 0; x < size.Width; ++x) {
			Word word;
			// The word is copied out and back with memcpy, which asks nothing of the alignment of
			// the row or of the type the memory was made with.
			std::memcpy(&word, row + sizeof(Word) * x, sizeof(Word));
			// Alpha is forced on before the comparison, so a pixel matches by colour alone and the
			// key must carry the alpha bits itself. With 16-bit words, 0x1234 becomes 0x9234: it
			// turns into 0 if the key is 0x9234 and is stored as 0x9234 otherwise.
			word = static_cast<Word>(word | alphaBits);
			if (word == key)
				word = 0;
			std::memcpy(row + sizeof(Word) * x, &word, sizeof(Word));
		}
	}
}

// Changes a lighting colour of a material read from attributes, marking its group.
void takeColor(SColor& field, SColor value, SMaterial& material, uint32_t changed)
{
	// An equal value returns before the mask is touched, so reading the same attributes twice does
	// not mark a colour group as changed.
	if (field == value)
		return;
	field = value;
	material.ChangedMask |= changed;
}

} // namespace

// The link takes a reference on its mesh buffer, so the pointer that serves as key in HWBufferMap
// stays valid as long as the link lives. Creating a link does not register it;
// addHardwareBufferLink does that.
CNullDriver::SHWBufferLink::SHWBufferLink(const scene::IMeshBuffer* meshBuffer)
    : MeshBuffer(meshBuffer), ChangedID_Vertex(0), ChangedID_Index(0), LastUsed(0), Mapped_Vertex(0), Mapped_Index(0)
{
	if (MeshBuffer)
		MeshBuffer->grab();
}

// Dropping the mesh buffer may destroy it, which is why deleteHardwareBuffer takes the link out of
// the map and the list before deleting it.
CNullDriver::SHWBufferLink::~SHWBufferLink()
{
	if (MeshBuffer)
		MeshBuffer->drop();
}

// --- construction ------------------------------------------------------------
CNullDriver::CNullDriver(io::IFileSystem* io, const core::dimension2d<int>& screenSize)
    : TextureManager(nullptr),
      FileSystem(io),
      MeshManipulator(nullptr),
      ViewPort(0, 0, screenSize.Width, screenSize.Height),
      ScreenSize(screenSize),
      PrimitivesDrawn(0),
      DrawCalls(0),
      DrawCalls2D(0),
      TextureBindings(0),
      DriverOptions(EVDO_TEXTURE_32BIT | EVDO_TEXTURE_MIPMAPS),
      FogStart(50.0f),
      FogEnd(100.0f),
      FogDensity(0.01f),
      FogColor(0, 255, 255, 255),
      LinearFog(true),
      PixelFog(false),
      RangeFog(false),
      ExposedData{nullptr, nullptr, nullptr},
      MaxTextureSize(0, 0),
      AmbientLight(0.0f, 0.0f, 0.0f, 1.0f)
{
	// This reference is held for the driver's whole life and given back in the destructor.
	if (FileSystem)
		FileSystem->grab();
	// The manager receives this driver while it is still being built: MeshManipulator is null and
	// no loader is registered yet, and a virtual call made back at this point would reach
	// CNullDriver's own version, not a derived one.
	TextureManager = CEngineFactory::getInstance()->createTextureManager(this);
	MeshManipulator = new scene::CMeshManipulator();
	// This order is the order in which createImageFromFile asks the loaders. Each create
	// function's reference passes to the array without a grab, and the destructor drops it.
	SurfaceLoader.push_back(createImageLoaderBMP());
	SurfaceLoader.push_back(createImageLoaderTGA());
	SurfaceLoader.push_back(createImageLoaderPNG());
	for (unsigned i = 0; i < EVDF_COUNT; ++i)
		FeatureEnabled[i] = true;
}

CNullDriver::~CNullDriver()
{
	// The destructor gives back what the constructor and the add methods took: one drop for the
	// file system, the mesh manipulator, each loader, each writer and each renderer entry.
	if (FileSystem)
		FileSystem->drop();
	if (MeshManipulator)
		MeshManipulator->drop();
	if (TextureManager) {
		// The textures go before the manager that keeps them.
		TextureManager->deleteAllTextures();
		delete TextureManager;
	}
	for (unsigned i = 0; i < SurfaceLoader.size(); ++i)
		SurfaceLoader[i]->drop();
	for (unsigned i = 0; i < SurfaceWriter.size(); ++i)
		SurfaceWriter[i]->drop();
	// A renderer registered under several types holds a reference for each.
	for (unsigned i = 0; i < MaterialRenderers.size(); ++i)
		MaterialRenderers[i].Renderer->drop();
	// The derived part of the driver is already destroyed here, so the call resolves to this
	// class's deleteHardwareBuffer. A driver that keeps device objects in its links has to release
	// them in its own destructor.
	removeAllHardwareBuffers();
}

// --- frame and clearing ------------------------------------------------------

bool CNullDriver::beginScene()
{
	// These four count the running frame. The public getters read FPSCounter instead, so they do
	// not see the counts of a scene until endScene has handed them over.
	PrimitivesDrawn = 0;
	DrawCalls = 0;
	DrawCalls2D = 0;
	TextureBindings = 0;
	return true;
}

bool CNullDriver::endScene()
{
	// The frame's totals are passed on before anything resets them; the next beginScene sets them
	// to zero.
	FPSCounter.registerFrame(os::Timer::getRealTime(), PrimitivesDrawn, DrawCalls, DrawCalls2D, TextureBindings);
	// Ageing happens here, so the age of a buffer link is counted in endScene calls and not in
	// time.
	updateAllHardwareBuffers();
	return true;
}

bool CNullDriver::swapBuffers(int clearFlags)
{
	(void)clearFlags;
	return true;
}

void CNullDriver::clearBuffers(int flags) { (void)flags; }

void CNullDriver::setClearColor(const SColor& color) { (void)color; }

const SColor& CNullDriver::getClearColor() const
{
	// The result is a reference, so the colour has to outlive the call; a static local does. It
	// stays the same whatever setClearColor was given.
	static const SColor transparentBlack(0, 0, 0, 0);
	return transparentBlack;
}

void CNullDriver::setClearDepth(float depth) { (void)depth; }

float CNullDriver::getClearDepth() const { return 1.0f; }

void CNullDriver::setClearStencil(int stencil) { (void)stencil; }

int CNullDriver::getClearStencil() const { return 0; }

bool CNullDriver::beginScene2D() { return true; }

bool CNullDriver::endScene2D() { return true; }

bool CNullDriver::queryFeature(E_VIDEO_DRIVER_FEATURE feature) const
{
	(void)feature;
	// The answer does not look at FeatureEnabled: with no device, no feature is on offer even
	// where the switch for it is on.
	return false;
}

void CNullDriver::disableFeature(E_VIDEO_DRIVER_FEATURE feature, bool flag)
{
	// The cast makes a negative value a very large one, so a single comparison guards both ends of
	// the array. The stored value is the opposite of the argument: flag true, to disable, stores
	// false.
	if (static_cast<unsigned>(feature) < EVDF_COUNT)
		FeatureEnabled[feature] = !flag;
}

bool CNullDriver::checkDriverReset() { return false; }

// --- transforms and materials ------------------------------------------------

void CNullDriver::setTransform(E_TRANSFORMATION_STATE state, const core::CMatrix4<float>& mat)
{
	(void)state;
	(void)mat;
}

const core::CMatrix4<float>& CNullDriver::getTransform(E_TRANSFORMATION_STATE state) const
{
	(void)state;
	// One matrix answers for every state, and setTransform does not store what it is given, so a
	// value set through it cannot be read back here.
	return TransformationMatrix;
}

void CNullDriver::setMaterial(const SMaterial& material) { (void)material; }

void CNullDriver::set2DMaterial(SMaterial& material) { (void)material; }

void CNullDriver::set2DTexture(const ITexture* texture, bool useAlphaChannel)
{
	(void)texture;
	(void)useAlphaChannel;
}

void CNullDriver::set2DUseVertexAlpha(bool on) { (void)on; }

// --- textures ----------------------------------------------------------------

ITexture* CNullDriver::getTexture(const char* name)
{
	// Like the other texture methods that go through the manager, this one copes with a missing
	// manager: the result is null, a count of 0, or no action.
	return TextureManager ? TextureManager->getTexture(name) : nullptr;
}

ITexture* CNullDriver::getTexture(const core::string<char>& name) { return getTexture(name.c_str()); }

ITexture* CNullDriver::getTexture(io::IReadFile* file, bool flag)
{
	return TextureManager ? TextureManager->getTexture(file, flag) : nullptr;
}

ITexture* CNullDriver::getTextureByIndex(unsigned index)
{
	return TextureManager ? TextureManager->getTextureByIndex(index) : nullptr;
}

unsigned CNullDriver::getTextureCount() const { return TextureManager ? TextureManager->getTextureCount() : 0; }

void CNullDriver::renameTexture(ITexture* texture, const char* newName)
{
	if (TextureManager)
		TextureManager->renameTexture(texture, newName);
}

ITexture* CNullDriver::addTexture(const core::dimension2d<int>& size, const char* name, ECOLOR_FORMAT format)
{
	return TextureManager ? TextureManager->addTexture(size, name, format) : nullptr;
}

ITexture* CNullDriver::addTexture(const char* name, IImage* image)
{
	return TextureManager ? TextureManager->addTexture(name, image) : nullptr;
}

// There is no target to create without a device, so the result is null. A driver that supports
// render targets overrides this one, and createRenderTargetTexture then works through it.
ITexture* CNullDriver::addRenderTargetTexture(const core::dimension2d<int>& size, const char* name,
                                              ECOLOR_FORMAT format)
{
	(void)size;
	(void)name;
	(void)format;
	return nullptr;
}

ITexture* CNullDriver::createRenderTargetTexture(const core::dimension2d<int>& size, const char* name)
{
	os::Printer::log("createRenderTargetTexture is deprecated, use addRenderTargetTexture istead", ELL_INFORMATION);
	ITexture* texture = addRenderTargetTexture(size, name, ECF_A8R8G8B8);
	// This form adds a reference of its own on top of what addRenderTargetTexture gives, so its
	// caller has one to drop. A null result is passed on as it is.
	if (texture)
		texture->grab();
	return texture;
}

void CNullDriver::removeTexture(ITexture* texture)
{
	if (TextureManager)
		TextureManager->removeTexture(texture);
}

void CNullDriver::removeAllTextures()
{
	if (TextureManager)
		TextureManager->removeAllTextures();
}

ITexture* CNullDriver::findTexture(const char* filename)
{
	return TextureManager ? TextureManager->findTexture(filename) : nullptr;
}

void CNullDriver::setTextureFullPathMode(bool on)
{
	if (TextureManager)
		TextureManager->setTextureFullPathMode(on);
}

ITexture* CNullDriver::createDeviceDependentTexture(IImage* image, const char* name)
{
	(void)image;
	(void)name;
	return nullptr;
}

ITexture* CNullDriver::createDeviceDependentNativeTextureFromFile(io::IReadFile* file, const char* name, bool flag)
{
	(void)file;
	(void)name;
	(void)flag;
	return nullptr;
}

ITexture* CNullDriver::createDeviceDependentNativeTexture(const char* name, int width, int height, int format,
                                                          void* data)
{
	(void)name;
	(void)width;
	(void)height;
	(void)format;
	(void)data;
	return nullptr;
}

// False tells the caller that the target was not switched; getCurrentRenderTargetSize accordingly
// keeps giving the screen size.
bool CNullDriver::setRenderTarget(ITexture* texture, int clearFlags)
{
	(void)texture;
	(void)clearFlags;
	return false;
}

void CNullDriver::setViewPort(const core::rect<int>& area) { (void)area; }

// In this class the rectangle changes only through OnResize, because setViewPort ignores its
// argument.
const core::rect<int>& CNullDriver::getViewPort() const { return ViewPort; }

// --- colour keys and normal maps ---------------------------------------------

void CNullDriver::makeColorKeyTexture(ITexture* texture, SColor color) const
{
	void* pixels = lockPixelTexture(texture, "color key channel", false);
	if (!pixels)
		return;
	// The key gets the same forced alpha that keyOut gives each pixel; without it no pixel could
	// match. A colour of 0x00FF00FF therefore looks for 0xFFFF00FF. For 16-bit textures it is
	// converted to the texture's format first, so the comparison is made at five bits a channel.
	const uint32_t key = color.toARGB8() | 0xFF000000u;
	if (texture->getColorFormat() == ECF_A1R5G5B5)
		keyOut<uint16_t>(pixels, texture->getSize(), texture->getPitch(), A8R8G8B8toA1R5G5B5(key), 0x8000);
	else
		keyOut<uint32_t>(pixels, texture->getSize(), texture->getPitch(), key, 0xFF000000u);
	texture->unlock();
}

void CNullDriver::makeColorKeyTexture(ITexture* texture, core::position2d<int> colorKeyPixelPos) const
{
	// A read-only lock is enough, as this method takes just one pixel; the writing is left to the
	// other overload, which makes a lock of its own.
	void* pixels = lockPixelTexture(texture, "color key channel", true);
	if (!pixels)
		return;
	const core::dimension2d<int>& size = texture->getSize();
	// Positions count from 0, so in a texture 64 wide X may be 0 to 63, and 64 is refused. The
	// check must come before the address is formed, and the texture is unlocked before returning.
	if (colorKeyPixelPos.X < 0 || colorKeyPixelPos.Y < 0 || colorKeyPixelPos.X >= size.Width ||
	    colorKeyPixelPos.Y >= size.Height)
	{
		texture->unlock();
		os::Printer::log("Colour key position lies outside the texture.", ELL_ERROR);
		return;
	}
	// The row is found by the pitch in bytes; the pixel is then added at 2 or 4 bytes each,
	// according to the format.
	const uint8_t* at = static_cast<const uint8_t*>(pixels) + size_t(colorKeyPixelPos.Y) * texture->getPitch();
	SColor key;
	if (texture->getColorFormat() == ECF_A1R5G5B5) {
		uint16_t word;
		std::memcpy(&word, at + 2 * colorKeyPixelPos.X, 2);
		key = SColor(A1R5G5B5toA8R8G8B8(word));
	} else {
		uint32_t word;
		std::memcpy(&word, at + 4 * colorKeyPixelPos.X, 4);
		key = SColor(word);
	}
	// Unlocked first, because the overload called next locks the same texture again for writing.
	texture->unlock();
	makeColorKeyTexture(texture, key);
}

// Turns a height picture into normals in place. Each pixel's normal comes from the heights of its
// four direct neighbours, read from a copy of the old pixels, and is packed into the colour
// channels; amplitude scales the heights and so the steepness.
void CNullDriver::makeNormalMapTexture(ITexture* texture, float amplitude) const
{
	void* pixels = lockPixelTexture(texture, "normal map", false);
	if (!pixels)
		return;
	const ECOLOR_FORMAT format = texture->getColorFormat();
	const core::dimension2d<int> size = texture->getSize();
	const bool sixteen = format == ECF_A1R5G5B5;
	const unsigned bytesPerPixel = sixteen ? 2 : 4;
	const unsigned pitch = texture->getPitch();
	// The row length in pixels as stored, including padding: a pitch of 256 bytes at 4 bytes a
	// pixel gives 64. The loop below runs over this length, so padding pixels are rewritten as
	// well.
	const int rowLength = static_cast<int>(pitch / bytesPerPixel);
	const int w = size.Width, h = size.Height;
	// Sizes of zero would make the remainders and the width to height ratios below divide by zero.
	if (rowLength <= 0 || h <= 0 || w <= 0) {
		texture->unlock();
		return;
	}
	const size_t bytes = size_t(pitch) * h;
	// The heights need a copy because the normals overwrite the same pixels: without it, a
	// neighbour handled earlier would be read as a normal and not as a height.
	uint8_t* copy = static_cast<uint8_t*>(engineAlloc(bytes, EMH_DEFAULT));
	if (!copy) {
		texture->unlock();
		return;
	}
	std::memcpy(copy, pixels, bytes);

	// Heights wrap at the edges: x against the row length, y against h.
	auto height = [&](int x, int y) -> float {
		// The remainder is taken twice because % keeps the sign of the left side. With a row
		// length of 64, x = -1 gives -1, then 63, and stays 63; x = 64 gives 0.
		x = ((x % rowLength) + rowLength) % rowLength;
		y = ((y % h) + h) % h;
		const uint8_t* p = copy + size_t(y) * pitch + size_t(x) * bytesPerPixel;
		if (!sixteen)
			return static_cast<float>(p[2]); // red of a little-endian 0xAARRGGBB word
		uint16_t c;
		std::memcpy(&c, p, 2);
		// The 16-bit height is the mean of three 5-bit channels, scaled by 8. White gives 31 + 31
		// + 31 = 93, and 93 * 8 / 3 = 248, the largest value possible, so the mask below does not
		// cut anything.
		const unsigned sum = ((c >> 10) & 0x1F) + ((c >> 5) & 0x1F) + (c & 0x1F);
		return static_cast<float>(((sum * 8) / 3) & 0xFF);
	};
	// A height byte of 255 becomes exactly amplitude, and 0 stays 0.
	const float s = amplitude / 255.0f;
	// The spacing of the points follows the shape of the texture: 128 by 64 gives sx = 2 and sz =
	// 0.5, and a square one gives 1 for both.
	const float sx = static_cast<float>(w) / static_cast<float>(h);
	const float sz = static_cast<float>(h) / static_cast<float>(w);
	auto point = [&](int x, int y, float hv) {
		return core::vector3df(static_cast<float>(x) * sx, hv * s, static_cast<float>(y) * sz);
	};

	for (int x = 0; x < rowLength; ++x)
		for (int y = 0; y < h; ++y) {
			const core::vector3df left = point(x - 1, y, height(x - 1, y));
			const core::vector3df right = point(x + 1, y, height(x + 1, y));
			// 32-bit textures take the two vertical samples the other way round.
			const core::vector3df up = point(x, y - 1, height(x, sixteen ? y - 1 : y + 1));
			const core::vector3df down = point(x, y + 1, height(x, sixteen ? y + 1 : y - 1));
			// The normal is the cross product of the two slopes, in this order so that Y comes out
			// positive. On flat ground the differences are (0, 0, -2 sz) and (-2 sx, 0, 0), their
			// product is (0, 4 sx sz, 0), and normalizing gives (0, 1, 0).
			core::vector3df n = (up - down).crossProduct(left - right);
			n.normalize();
			// Each component goes from the range -1 to 1 to a byte. Y, the upward part, is stored
			// in blue and Z in green, so flat ground becomes red 127, green 127, blue 255.
			const unsigned r = static_cast<unsigned>((n.X * 0.5f + 0.5f) * 255.0f);
			const unsigned g = static_cast<unsigned>((n.Z * 0.5f + 0.5f) * 255.0f);
			const unsigned b = static_cast<unsigned>((n.Y * 0.5f + 0.5f) * 255.0f);
			uint8_t* target = static_cast<uint8_t*>(pixels) + size_t(y) * pitch + size_t(x) * bytesPerPixel;
			if (sixteen) {
				const uint16_t c = A1R5G5B5(0xFF, r, g, b);
				std::memcpy(target, &c, 2);
			} else {
				// The old height is kept in the alpha byte of 32-bit textures. It is read from the
				// copy, since the pixel itself is about to be replaced.
				const uint32_t a = static_cast<uint32_t>(height(x, y));
				const uint32_t c = (a << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
				std::memcpy(target, &c, 4);
			}
		}
	engineFree(copy);
	texture->unlock();
	// The smaller levels were made from the old picture, so they are rebuilt once the new pixels
	// are in and the lock is released.
	texture->regenerateMipMapLevels();
}

// --- hardware buffers --------------------------------------------------------

void CNullDriver::removeHardwareBuffer(const scene::IMeshBuffer* meshBuffer)
{
	if (!meshBuffer)
		return;
	// The mesh buffer's address is the key. A mesh buffer without a link is simply left alone.
	core::map<const scene::IMeshBuffer*, SHWBufferLink*>::Node* node = HWBufferMap.find(meshBuffer);
	if (node)
		deleteHardwareBuffer(node->getValue());
}

void CNullDriver::removeAllHardwareBuffers()
{
	// The loop ends because deleteHardwareBuffer takes the link out of HWBufferLinks on each pass;
	// if it left the entry in place, this would run forever.
	while (HWBufferLinks.size())
		deleteHardwareBuffer(HWBufferLinks[0]);
}

// Finds the link of a mesh buffer or has one made on first use. Null is a normal answer and tells
// drawMeshBuffer to draw from the mesh buffer's own arrays.
CNullDriver::SHWBufferLink* CNullDriver::getBufferLink(const scene::IMeshBuffer* meshBuffer)
{
	// The hints are asked before the map, so a mesh buffer whose two hints have both become
	// EHM_NEVER is no longer drawn through a link it still has.
	if (!meshBuffer || !isHardwareBufferRecommend(meshBuffer))
		return nullptr;
	core::map<const scene::IMeshBuffer*, SHWBufferLink*>::Node* node = HWBufferMap.find(meshBuffer);
	if (node)
		return node->getValue();
	return createHardwareBuffer(meshBuffer);
}

bool CNullDriver::updateHardwareBuffer(SHWBufferLink* link)
{
	(void)link;
	return false;
}

CNullDriver::SHWBufferLink* CNullDriver::createHardwareBuffer(const scene::IMeshBuffer* meshBuffer)
{
	(void)meshBuffer;
	// No link is made without a device, so getBufferLink gives null and drawMeshBuffer takes the
	// plain path. A driver that makes links registers them with addHardwareBufferLink.
	return nullptr;
}

// Puts a link into both the map, for finding it by mesh buffer, and the list, for ageing. After
// true the driver owns the link and deleteHardwareBuffer will delete it; after false it still
// belongs to the caller.
bool CNullDriver::addHardwareBufferLink(SHWBufferLink* link)
{
	// A mesh buffer may have one link at most. A second would take the place of the first in the
	// map while both stood in the list.
	if (!link || !link->MeshBuffer || HWBufferMap.find(link->MeshBuffer))
		return false;
	HWBufferMap.insert(link->MeshBuffer, link);
	HWBufferLinks.push_back(link);
	return true;
}

void CNullDriver::drawHardwareBuffer(SHWBufferLink* link) { (void)link; }

void CNullDriver::updateAllHardwareBuffers()
{
	// Each link ages once a frame, in the order the links were made.
	unsigned i = 0;
	while (i < HWBufferLinks.size()) {
		// The index moves on only if the link stays. When link 1 of three is deleted, the former
		// link 2 takes its place at index 1 and is the next to be looked at.
		SHWBufferLink* link = HWBufferLinks[i];
		// The age is raised before it is compared: a link is kept at 20000 and deleted at 20001.
		// No method of this class sets LastUsed back to 0, so a driver that draws with links has
		// to do that for the age to mean frames without a draw.
		if (++link->LastUsed > kHardwareBufferMaxAge)
			deleteHardwareBuffer(link);
		else
			++i;
	}
}

// The one place that ends a link: out of the map, out of the list, then deleted. After the call
// the pointer is dead, so callers such as updateAllHardwareBuffers must not touch it again.
void CNullDriver::deleteHardwareBuffer(SHWBufferLink* link)
{
	if (!link)
		return;
	core::map<const scene::IMeshBuffer*, SHWBufferLink*>::Node* node = HWBufferMap.find(link->MeshBuffer);
	if (node)
		HWBufferMap.remove(node);
	for (unsigned i = 0; i < HWBufferLinks.size(); ++i)
		if (HWBufferLinks[i] == link) {
			HWBufferLinks.erase(i);
			// addHardwareBufferLink lets a link in once, so the search can stop, and the index is
			// not used after the erase.
			break;
		}
	delete link;
}

bool CNullDriver::isHardwareBufferRecommend(const scene::IMeshBuffer* meshBuffer)
{
	// One hint other than EHM_NEVER is enough, for vertices or for indices; a null mesh buffer
	// gives false.
	return meshBuffer && (meshBuffer->getHardwareMappingHint_Vertex() != scene::EHM_NEVER ||
	                      meshBuffer->getHardwareMappingHint_Index() != scene::EHM_NEVER);
}

// --- drawing -----------------------------------------------------------------

bool CNullDriver::checkPrimitiveCount(unsigned n) const
{
	// The limit itself is still allowed. With the limit of this class, 0xFFFFFFFF, every count
	// passes; the refusal matters for a driver that reports a smaller one.
	const unsigned most = getMaximalPrimitiveCount();
	if (n <= most)
		return true;
	char text[128];
	std::snprintf(text, sizeof(text), "Could not draw triangles, too many primitives(%u), maxium is %u.", n, most);
	os::Printer::log(text, ELL_ERROR);
	return false;
}

void CNullDriver::drawVertexPrimitiveList(const void* vertices, const void* indices, unsigned vertexStart,
                                          unsigned vertexEnd, unsigned primitiveCount, E_VERTEX_TYPE vertexType,
                                          scene::E_PRIMITIVE_TYPE primitiveType, E_INDEX_TYPE indexType,
                                          IDriverBinding** binding)
{
	(void)vertices;
	(void)indices;
	(void)vertexStart;
	(void)vertexEnd;
	(void)vertexType;
	(void)primitiveType;
	(void)indexType;
	(void)binding;
	// Counting is all that happens, so the primitive and draw call figures are kept even though
	// nothing is drawn.
	PrimitivesDrawn += primitiveCount;
	++DrawCalls;
}

// Triangles and boxes are broken down into calls of this method, so a driver that draws lines here
// gets both of those as well.
void CNullDriver::draw3DLine(const core::vector3df& start, const core::vector3df& end, SColor color)
{
	(void)start;
	(void)end;
	(void)color;
}

void CNullDriver::draw3DTriangle(const core::triangle3df& triangle, SColor color)
{
	draw3DLine(triangle.CornerA, triangle.CornerB, color);
	draw3DLine(triangle.CornerB, triangle.CornerC, color);
	draw3DLine(triangle.CornerC, triangle.CornerA, color);
}

void CNullDriver::draw3DBox(const core::aabbox3df& box, SColor color)
{
	core::vector3df edges[8];
	// Fills in the eight corners; the index pairs below depend on the order in which getEdges
	// delivers them.
	box.getEdges(edges);
	// The first four pairs make the closed loop 5-1-3-7, the next four the loop 0-2-6-4, and the
	// last four join the two. Every corner appears in exactly three pairs, as in any box.
	static const int kLines[12][2] = {{5, 1}, {1, 3}, {3, 7}, {7, 5}, {0, 2}, {2, 6},
	                                  {6, 4}, {4, 0}, {1, 0}, {3, 2}, {7, 6}, {5, 4}};
	for (const auto& line : kLines)
		draw3DLine(edges[line[0]], edges[line[1]], color);
}

void CNullDriver::draw2DImage(const ITexture* texture, const core::position2d<int>& destPos)
{
	if (!texture)
		return;
	// The source rectangle is the original size of the texture, taken from the corner at 0, 0. The
	// picture goes out in plain white, without clipping and without its alpha channel.
	const core::dimension2d<int>& size = texture->getOriginalSize();
	draw2DImage(texture, destPos, core::rect<int>(0, 0, size.Width, size.Height), nullptr, SColor(255, 255, 255, 255),
	            false);
}

void CNullDriver::draw2DImage(const ITexture* texture, const core::position2d<int>& destPos,
                              const core::rect<int>& sourceRect, const core::rect<int>* clipRect, SColor color,
                              bool useAlphaChannelOfTexture)
{
	(void)texture;
	(void)destPos;
	(void)sourceRect;
	(void)clipRect;
	(void)color;
	(void)useAlphaChannelOfTexture;
}

void CNullDriver::draw2DImage(const ITexture* texture, const core::position2d<int>& pos,
                              const core::array<core::rect<int>>& sourceRects, const core::array<int>& indices,
                              int kerningWidth, const core::rect<int>* clipRect, SColor color,
                              bool useAlphaChannelOfTexture)
{
	(void)texture;
	(void)pos;
	(void)sourceRects;
	(void)indices;
	(void)kerningWidth;
	(void)clipRect;
	(void)color;
	(void)useAlphaChannelOfTexture;
}

void CNullDriver::draw2DImage(const ITexture* texture, const core::rect<int>& destRect,
                              const core::rect<int>& sourceRect, const core::rect<int>* clipRect, const SColor* colors,
                              bool useAlphaChannelOfTexture)
{
	(void)texture;
	(void)destRect;
	(void)sourceRect;
	(void)clipRect;
	(void)colors;
	(void)useAlphaChannelOfTexture;
}

void CNullDriver::draw2DRectangle(SColor color, const core::rect<int>& pos, const core::rect<int>* clip)
{
	// A single colour is the case of four equal corners, so a driver needs to draw just the
	// four-colour form.
	draw2DRectangle(pos, color, color, color, color, clip);
}

void CNullDriver::draw2DRectangle(const core::rect<int>& pos, SColor colorLeftUp, SColor colorLeftDown,
                                  SColor colorRightUp, SColor colorRightDown, const core::rect<int>* clip)
{
	(void)pos;
	(void)colorLeftUp;
	(void)colorLeftDown;
	(void)colorRightUp;
	(void)colorRightDown;
	(void)clip;
}

void CNullDriver::draw2DLine(const core::position2d<int>& start, const core::position2d<int>& end, SColor color)
{
	(void)start;
	(void)end;
	(void)color;
}

// Draws the outline of a regular polygon as vertexCount lines: each point after the first is
// joined to the one before, and a last line closes the ring. With two vertices the same segment is
// drawn twice.
void CNullDriver::draw2DPolygon(core::position2d<int> center, float radius, SColor color, int vertexCount)
{
	// Fewer than two points make no line; this also keeps zero out of the division below.
	if (vertexCount < 2)
		return;
	const float twoPi = 6.2831855f;
	core::position2d<int> first, previous;
	for (int i = 0; i < vertexCount; ++i) {
		// The angle starts in the direction of growing Y. With four vertices, radius 10 and the
		// centre at 0, 0, the first point is (0, 10) and the second (10, 0).
		const float angle = twoPi * static_cast<float>(i) / static_cast<float>(vertexCount);
		const core::position2d<int> point(center.X + static_cast<int>(std::sin(angle) * radius),
		                                  center.Y + static_cast<int>(std::cos(angle) * radius));
		// The first point has none before it to join to, so it is kept for the closing line.
		if (i == 0)
			first = point;
		else
			draw2DLine(point, previous, color);
		previous = point;
	}
	draw2DLine(previous, first, color);
}

void CNullDriver::draw2DRectangle(const core::rect<int>& destRect, const core::rect<int>& sourceRect,
                                  const SColor* colors, const core::rect<int>* clip)
{
	(void)destRect;
	(void)sourceRect;
	(void)colors;
	(void)clip;
}

// Cuts dst to clipRect and moves the texture coordinates by the same share, so the visible part
// keeps its scale. Both are changed in place; on false neither has been touched and there is
// nothing to draw.
bool CNullDriver::clip(core::rect<int>& dst, core::rect<float>& tc, const core::rect<int>& clipRect,
                       const SColor* colors)
{
	(void)colors;
	// The comparisons are strict, so rectangles that merely touch still count as overlapping. A
	// dst from 0 to 10 against a clip from 10 to 20 comes out as 10 to 10, with no width.
	if (dst.TopLeft.X > clipRect.BottomRight.X || dst.TopLeft.Y > clipRect.BottomRight.Y ||
	    dst.BottomRight.X < clipRect.TopLeft.X || dst.BottomRight.Y < clipRect.TopLeft.Y)
		return false;
	// An empty destination has nothing to cut in proportion.
	const auto cut = [](int from, int to, int width) {
		return width ? static_cast<float>(from - to) / static_cast<float>(width) : 0.0f;
	};
	if (clipRect.BottomRight.X < dst.BottomRight.X) {
		// With dst from 0 to 100, coordinates from 0 to 1 and the clip ending at 75, t is 25 / 100
		// = 0.25: the right coordinate moves to 0.75 and dst ends at 75. The share must be
		// computed before dst is changed.
		const float t = cut(dst.BottomRight.X, clipRect.BottomRight.X, dst.BottomRight.X - dst.TopLeft.X);
		tc.BottomRight.X = core::lerp(tc.BottomRight.X, tc.TopLeft.X, t);
		dst.BottomRight.X = clipRect.BottomRight.X;
	}
	if (clipRect.BottomRight.Y < dst.BottomRight.Y) {
		const float t = cut(dst.BottomRight.Y, clipRect.BottomRight.Y, dst.BottomRight.Y - dst.TopLeft.Y);
		tc.BottomRight.Y = core::lerp(tc.BottomRight.Y, tc.TopLeft.Y, t);
		dst.BottomRight.Y = clipRect.BottomRight.Y;
	}
	if (clipRect.TopLeft.X > dst.TopLeft.X) {
		// The width here is the one left after the right-hand cut, and the coordinate opposite has
		// moved with it, so the ratio still holds. Going on from 0 to 75 with a clip starting at
		// 25, t is 25 / 75 and the left coordinate becomes a third of 0.75, which is 0.25.
		const float t = cut(clipRect.TopLeft.X, dst.TopLeft.X, dst.BottomRight.X - dst.TopLeft.X);
		tc.TopLeft.X = core::lerp(tc.TopLeft.X, tc.BottomRight.X, t);
		dst.TopLeft.X = clipRect.TopLeft.X;
	}
	if (clipRect.TopLeft.Y > dst.TopLeft.Y) {
		// The arguments stand the other way round than for the bottom edge, as this edge moves to
		// larger values; t stays positive in both cases.
		const float t = cut(clipRect.TopLeft.Y, dst.TopLeft.Y, dst.BottomRight.Y - dst.TopLeft.Y);
		tc.TopLeft.Y = core::lerp(tc.TopLeft.Y, tc.BottomRight.Y, t);
		dst.TopLeft.Y = clipRect.TopLeft.Y;
	}
	return true;
}

void CNullDriver::drawStencilShadowVolume(const core::vector3df* triangles, int count, bool zfail)
{
	(void)triangles;
	(void)count;
	(void)zfail;
}

void CNullDriver::drawStencilShadow(bool clearStencilBuffer, SColor leftUpEdge, SColor rightUpEdge, SColor leftDownEdge,
                                    SColor rightDownEdge)
{
	(void)clearStencilBuffer;
	(void)leftUpEdge;
	(void)rightUpEdge;
	(void)leftDownEdge;
	(void)rightDownEdge;
}

void CNullDriver::drawMeshBuffer(const scene::IMeshBuffer* meshBuffer)
{
	if (!meshBuffer)
		return;
	// A link takes over the whole draw, and this branch does not raise the counters itself. A
	// driver that hands out links must therefore supply a drawHardwareBuffer that draws and
	// counts.
	if (SHWBufferLink* link = getBufferLink(meshBuffer)) {
		drawHardwareBuffer(link);
		return;
	}
	// The mesh buffer's binding slot goes with the draw: a driver may fill it.
	drawVertexPrimitiveList(meshBuffer->getVertices(), meshBuffer->getIndices(), meshBuffer->getVertexIndexStart(),
	                        meshBuffer->getVertexIndexEnd(),
	                        scene::getPrimitiveCount(meshBuffer->getPrimitiveType(), meshBuffer->getIndexCount()),
	                        meshBuffer->getVertexType(), meshBuffer->getPrimitiveType(), meshBuffer->getIndexType(),
	                        &const_cast<scene::IMeshBuffer*>(meshBuffer)->DriverBinding);
}

void CNullDriver::setFog(SColor color, bool linearFog, float start, float end, float density, bool pixelFog,
                         bool rangeFog)
{
	// The fog values are only stored here; applying them is up to a driver with a device.
	FogColor = color;
	LinearFog = linearFog;
	FogStart = start;
	FogEnd = end;
	FogDensity = density;
	PixelFog = pixelFog;
	RangeFog = rangeFog;
}

// --- state and counters ------------------------------------------------------

ECOLOR_FORMAT CNullDriver::getColorFormat() const { return ECF_R5G6B5; }

const core::dimension2d<int>& CNullDriver::getScreenSize() const { return ScreenSize; }

// The screen is the only target in this class, so both sizes are the same.
const core::dimension2d<int>& CNullDriver::getCurrentRenderTargetSize() const { return ScreenSize; }

int CNullDriver::getFPS() const { return FPSCounter.getFPS(); }

// Mode 0 gives the primitives of the last registered frame, mode 1 the average and any other
// number the total, all taken from FPSCounter.
unsigned CNullDriver::getPrimitiveCountDrawn(unsigned mode) const
{
	switch (mode) {
	case 0: return FPSCounter.getPrimitive();
	case 1: return FPSCounter.getPrimitiveAverage();
	default: return FPSCounter.getPrimitiveTotal();
	}
}

unsigned CNullDriver::getDrawCallCount() const { return FPSCounter.getDrawCalls(); }

unsigned CNullDriver::getDrawCall2DCount() const { return FPSCounter.getDrawCalls2D(); }

unsigned CNullDriver::getTextureBindingCount() const { return FPSCounter.getTextureBindings(); }

void CNullDriver::deleteAllDynamicLights() { Lights.clear(); }

void CNullDriver::addDynamicLight(const SLight& light) { Lights.push_back(light); }

// Zero lights can take effect here, yet addDynamicLight still stores what it is given, and the
// count and the index lookup work on that list.
unsigned CNullDriver::getMaximalDynamicLightAmount() const { return 0; }

unsigned CNullDriver::getDynamicLightCount() const { return Lights.size(); }

const SLight* CNullDriver::getDynamicLight(unsigned index) const
{
	// The pointer leads into the array itself, so it must not be kept across addDynamicLight or
	// deleteAllDynamicLights. An index past the end gives null.
	return index < Lights.size() ? &Lights[index] : nullptr;
}

const char16_t* CNullDriver::getName() const { return u"Engine NullDevice"; }

// --- images ------------------------------------------------------------------

void CNullDriver::addExternalImageLoader(IImageLoader* loader)
{
	if (!loader)
		return;
	// The driver takes its own reference and the caller keeps the one it had. New loaders go to
	// the end, so the built-in ones are asked before them.
	loader->grab();
	SurfaceLoader.push_back(loader);
}

void CNullDriver::addExternalImageWriter(IImageWriter* writer)
{
	if (!writer)
		return;
	// The constructor registers no writer, so writeImageToFile returns false until one is added.
	writer->grab();
	SurfaceWriter.push_back(writer);
}

unsigned CNullDriver::getMaximalPrimitiveCount() const { return 0xFFFFFFFFu; }

IImage* CNullDriver::createImageFromFile(const char* filename)
{
	if (!filename || !FileSystem)
		return nullptr;
	io::IReadFile* file = FileSystem->createAndOpenFile(filename);
	if (!file) {
		os::Printer::log("Could not open file of image", filename, ELL_WARNING);
		return nullptr;
	}
	// The image is complete when this returns, so the file can be dropped whether or not loading
	// worked.
	IImage* image = createImageFromFile(file);
	file->drop();
	return image;
}

IImage* CNullDriver::createImageFromFile(io::IReadFile* file)
{
	if (!file)
		return nullptr;
	// First the loaders that take the name, then the ones that know the
	// content. A loader that failed on the file is not asked a second time:
	// it would fail again and log its reason twice.
	bool tried[64] = {};
	// The array of tried loaders has 64 places, so loaders from index 64 on are not asked.
	const unsigned count = SurfaceLoader.size() < 64 ? SurfaceLoader.size() : 64;
	bool anyTried = false;
	for (unsigned i = 0; i < count; ++i) {
		if (!SurfaceLoader[i]->isALoadableFileExtension(file->getFileName()))
			continue;
		// A loader asked earlier may have stopped anywhere in the file, so each one starts from
		// the beginning.
		file->seek(0);
		IImage* image = SurfaceLoader[i]->loadImage(file);
		if (image)
			return image;
		tried[i] = anyTried = true;
	}
	for (unsigned i = 0; i < count; ++i) {
		// Take a PNG file named with .tga: the TGA loader is tried by name and gives up, is passed
		// over here, and the PNG loader then recognises the signature and loads the file.
		if (tried[i])
			continue;
		file->seek(0);
		if (!SurfaceLoader[i]->isALoadableFileFormat(file))
			continue;
		// The check has moved the read position: the PNG one reads eight bytes and the TGA one
		// goes to the end of the file. Without this the loader would start in the wrong place.
		file->seek(0);
		IImage* image = SurfaceLoader[i]->loadImage(file);
		if (image)
			return image;
		// Set even though loading failed, so that the closing message is left out when a loader
		// knew the file but could not read it.
		anyTried = true;
	}
	// A loader that gave up has said why; otherwise no loader knew the file.
	if (!anyTried)
		os::Printer::log("Could not load image: no loader knows the format of", file->getFileName(), ELL_WARNING);
	return nullptr;
}

bool CNullDriver::writeImageToFile(IImage* image, const char* filename, unsigned param)
{
	if (!image || !filename || !FileSystem)
		return false;
	// Writers are asked in the order they were added. If one that takes the extension fails, the
	// next one that takes it gets its turn.
	for (unsigned i = 0; i < SurfaceWriter.size(); ++i) {
		if (!SurfaceWriter[i]->isAWriteableFileExtension(filename))
			continue;
		// Written into memory, then put in place whole: a writer that fails or a run
		// that is killed leaves the old file as it was.
		io::CMemoryWriteFile* memory = new io::CMemoryWriteFile(filename);
		// The file on disk is replaced only if the writer reported success, because && does not
		// evaluate its right side otherwise.
		const bool written = SurfaceWriter[i]->writeImage(memory, image, param) &&
		                     io::replaceFile(filename, memory->getData(), memory->getSize());
		// Dropped after replaceFile, which still reads the data held by the memory file.
		memory->drop();
		if (written)
			return true;
	}
	return false;
}

IImage* CNullDriver::createImageFromData(ECOLOR_FORMAT format, const core::dimension2d<int>& size, void* data,
                                         bool ownForeignMemory, bool deleteMemory)
{
	return new (EMH_DEFAULT) CImage(format, size, data, ownForeignMemory, deleteMemory);
}

IImage* CNullDriver::createImage(ECOLOR_FORMAT format, const core::dimension2d<int>& size)
{
	return new (EMH_DEFAULT) CImage(format, size);
}

IImage* CNullDriver::createImage(ECOLOR_FORMAT format, IImage* imageToCopy)
{
	return new (EMH_DEFAULT) CImage(format, imageToCopy);
}

IImage* CNullDriver::createImage(IImage* imageToCopy, const core::position2d<int>& pos,
                                 const core::dimension2d<int>& size)
{
	return new (EMH_DEFAULT) CImage(imageToCopy, pos, size);
}

void CNullDriver::OnResize(const core::dimension2d<int>& size)
{
	// The viewport follows the screen only if it covered all of the old one. Going from 640 by 480
	// to 800 by 600, a full viewport becomes 800 by 600, while one of 320 by 240 stays. The test
	// needs the old ScreenSize, so that is replaced last.
	if (ViewPort == core::rect<int>(0, 0, ScreenSize.Width, ScreenSize.Height))
		ViewPort = core::rect<int>(0, 0, size.Width, size.Height);
	ScreenSize = size;
}

// --- material renderers ------------------------------------------------------

int CNullDriver::addMaterialRenderer(IMaterialRenderer* renderer, const char* name)
{
	// The return value is the position in MaterialRenderers, which is also the material type
	// number that selects the renderer; -1 means nothing was added.
	if (!renderer)
		return -1;
	SMaterialRenderer entry;
	entry.Renderer = renderer;
	// A given name wins. Without one, an entry in the built-in range takes the built-in name for
	// its position, and a later entry stays unnamed.
	if (name)
		entry.Name = name;
	else if (MaterialRenderers.size() < EMT_BUILT_IN_COUNT)
		entry.Name = sBuiltInMaterialTypeNames[MaterialRenderers.size()];
	MaterialRenderers.push_back(entry);
	// Each entry holds its own reference, so one renderer may be added several times; the
	// destructor drops it once for each entry.
	renderer->grab();
	return static_cast<int>(MaterialRenderers.size()) - 1;
}

int CNullDriver::addAndDropMaterialRenderer(IMaterialRenderer* renderer)
{
	// No name is passed, so the name depends on how many renderers are already registered.
	const int index = addMaterialRenderer(renderer, nullptr);
	// The caller's reference is given up here, leaving the one the entry took. If the caller wants
	// to go on using the renderer, it needs another reference.
	if (renderer)
		renderer->drop();
	return index;
}

IMaterialRenderer* CNullDriver::getMaterialRenderer(unsigned index)
{
	return index < MaterialRenderers.size() ? MaterialRenderers[index].Renderer : nullptr;
}

unsigned CNullDriver::getMaterialRendererCount() const { return MaterialRenderers.size(); }

const char* CNullDriver::getMaterialRendererName(unsigned index) const
{
	// The text belongs to the entry, so the pointer is good only until the entry is renamed or the
	// array changes.
	return index < MaterialRenderers.size() ? MaterialRenderers[index].Name.c_str() : nullptr;
}

void CNullDriver::setMaterialRendererName(int index, const char* name)
{
	// Built-in names cannot be changed, because fillMaterialStructureFromAttributes finds a
	// material's type by them. Negative indices fail the first test too.
	if (index < EMT_BUILT_IN_COUNT || index >= static_cast<int>(MaterialRenderers.size()))
		return;
	MaterialRenderers[static_cast<unsigned>(index)].Name = name;
}

io::IAttributes* CNullDriver::createAttributesFromMaterial(const SMaterial& material)
{
	// The caller receives the new attributes object and has to drop it when done.
	io::CAttributes* attributes = new (EMH_DEFAULT) io::CAttributes(this);
	attributes->addEnum("Type", static_cast<int>(material.MaterialType), sBuiltInMaterialTypeNames);
	attributes->addColor("Ambient", material.AmbientColor);
	attributes->addColor("Diffuse", material.DiffuseColor);
	attributes->addColor("Emissive", material.EmissiveColor);
	attributes->addColor("Specular", material.SpecularColor);
	attributes->addFloat("Shininess", material.Shininess);
	attributes->addFloat("Param1", material.TypeParams[0]);
	attributes->addFloat("Param2", material.TypeParams[1]);
	for (unsigned i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
		attributes->addTexture(kTextureAttributes[i], material.getTexture(i));
	for (const SFlagAttribute& f : kFlagsBeforeDepth)
		attributes->addBool(f.Name, material.getFlag(f.Flag));
	// The low three bits of DepthWord hold the depth comparison, a number from 0 to 7; the reading
	// side masks with the same 7.
	attributes->addInt("ZBufferFunc", static_cast<int>(material.DepthWord & 7u));
	for (const SFlagAttribute& f : kFlagsAfterDepth)
		attributes->addBool(f.Name, material.getFlag(f.Flag));
	return attributes;
}

void CNullDriver::fillMaterialStructureFromAttributes(SMaterial& outMaterial, io::IAttributes* attributes)
{
	if (!attributes)
		return;
	// The type starts from EMT_SOLID, so a name that no renderer carries leaves a solid material
	// and not the type from before.
	if (outMaterial.MaterialType != EMT_SOLID) {
		outMaterial.MaterialType = EMT_SOLID;
		outMaterial.ChangedMask |= EMC_TYPE_OR_FLAGS;
	}
	const core::stringc typeName = attributes->getAttributeAsEnumeration("Type");
	// The position of the renderer with that name becomes the type, and the first match wins. This
	// relies on the renderers being registered in the order of the material types.
	for (unsigned i = 0; i < MaterialRenderers.size(); ++i)
		if (MaterialRenderers[i].Name == typeName) {
			if (outMaterial.MaterialType != i) {
				outMaterial.MaterialType = i;
				outMaterial.ChangedMask |= EMC_TYPE_OR_FLAGS;
			}
			break;
		}

	const SColor ambient = attributes->getAttributeAsColor("Ambient");
	// This outer test decides whether the batching check has to run again; takeColor alone would
	// only mark the group. The check follows changes of the ambient and diffuse colours, not of
	// the emissive and specular ones.
	if (ambient != outMaterial.AmbientColor) {
		takeColor(outMaterial.AmbientColor, ambient, outMaterial, EMC_PARAMETERS);
		outMaterial.checkIfDiffuseIsBatchable();
	}
	const SColor diffuse = attributes->getAttributeAsColor("Diffuse");
	if (diffuse != outMaterial.DiffuseColor) {
		// Diffuse has a change group of its own, while the other three colours share
		// EMC_PARAMETERS.
		takeColor(outMaterial.DiffuseColor, diffuse, outMaterial, EMC_DIFFUSE);
		outMaterial.checkIfDiffuseIsBatchable();
	}
	takeColor(outMaterial.EmissiveColor, attributes->getAttributeAsColor("Emissive"), outMaterial, EMC_PARAMETERS);
	takeColor(outMaterial.SpecularColor, attributes->getAttributeAsColor("Specular"), outMaterial, EMC_PARAMETERS);
	outMaterial.setShininess(attributes->getAttributeAsFloat("Shininess"));
	outMaterial.setMaterialTypeParam(0, attributes->getAttributeAsFloat("Param1"));
	outMaterial.setMaterialTypeParam(1, attributes->getAttributeAsFloat("Param2"));

	for (unsigned i = 0; i < MATERIAL_MAX_TEXTURES; ++i)
		outMaterial.setTexture(i, attributes->getAttributeAsTexture(kTextureAttributes[i]));

	for (const SFlagAttribute& f : kFlagsBeforeDepth)
		outMaterial.setFlag(f.Flag, attributes->getAttributeAsBool(f.Name));
	// The cast comes before the mask, so any stored integer ends up between 0 and 7; -1, for
	// instance, becomes 7.
	outMaterial.setZBufferFunc(static_cast<unsigned>(attributes->getAttributeAsInt("ZBufferFunc")) & 7u);
	for (const SFlagAttribute& f : kFlagsAfterDepth)
		outMaterial.setFlag(f.Flag, attributes->getAttributeAsBool(f.Name));
}

// --- exposed data ------------------------------------------------------------
const SExposedVideoData& CNullDriver::getExposedVideoData() { return ExposedData; }

E_DRIVER_TYPE CNullDriver::getDriverType() const { return EDT_NULL; }

IGPUProgrammingServices* CNullDriver::getGPUProgrammingServices() { return nullptr; }

scene::IMeshManipulator* CNullDriver::getMeshManipulator() { return MeshManipulator; }

IImage* CNullDriver::createScreenShot() { return nullptr; }

bool CNullDriver::setClipPlane(unsigned index, const core::plane3df& plane, bool enable)
{
	(void)index;
	(void)plane;
	(void)enable;
	return false;
}

void CNullDriver::enableClipPlane(unsigned index, bool enable)
{
	(void)index;
	(void)enable;
}

core::stringc CNullDriver::getVendorInfo() { return core::stringc("Not available on this driver."); }

void CNullDriver::setAmbientLight(const SColorf& color) { AmbientLight = color; }

const SColorf& CNullDriver::getAmbientLight() const { return AmbientLight; }

void CNullDriver::setMaxTextureSize(const core::dimension2d<int>& size) { MaxTextureSize = size; }

const core::dimension2d<int>& CNullDriver::getMaxTextureSize() const { return MaxTextureSize; }

// --- orientation -------------------------------------------------------------

void CNullDriver::setOrthoOrientation(E_ORTHO_ORIENTATION orientation) { (void)orientation; }

E_ORTHO_ORIENTATION CNullDriver::getOrthoOrientation() const { return EOO_0; }

void CNullDriver::setOrientation3D(E_ORTHO_ORIENTATION orientation) { (void)orientation; }

E_ORTHO_ORIENTATION CNullDriver::getOrientation3D() const { return EOO_0; }

void CNullDriver::Orientation3DProjectionTransform(float* matrix, E_ORTHO_ORIENTATION orientation)
{
	// Only a quarter turn swaps the sides of the picture; for 0 and 180 degrees the projection
	// stays as it is.
	if (!matrix || (orientation != EOO_90 && orientation != EOO_270))
		return;
	// Elements 0 and 5 are the horizontal and vertical scales. Both must be other than zero, as
	// they are divided by below.
	const float sx = matrix[0], sy = matrix[5];
	const float halfFov = std::atan(1.0f / sy);
	// The tangent of the half angle is scaled by sx / sy. For sx = 1 and sy = 2 it goes from 0.5
	// to 0.25, so the vertical scale becomes 4.
	const float turned = std::atan(std::tan(halfFov) * sx / sy);
	matrix[5] = 1.0f / std::tan(turned);
	// The ratio between the two scales is kept: 4 / (2 / 1) = 2, so the horizontal scale ends up
	// equal to the old vertical one.
	matrix[0] = matrix[5] / (sy / sx);
}

void CNullDriver::Orientation3DViewTransform(float* matrix, E_ORTHO_ORIENTATION orientation)
{
	if (!matrix)
		return;
	// Turns the view by exchanging and negating the first two elements of each row, which produce
	// x and y. The exchange must come before the signs: 90 degrees gives (-y, x), 180 gives (-x,
	// -y) and 270 gives (y, -x).
	if (orientation == EOO_90 || orientation == EOO_270)
		for (int row = 0; row < 4; ++row)
			core::swap(matrix[row * 4], matrix[row * 4 + 1]);
	if (orientation == EOO_180 || orientation == EOO_270)
		for (int row = 0; row < 4; ++row)
			matrix[row * 4 + 1] = -matrix[row * 4 + 1];
	if (orientation == EOO_90 || orientation == EOO_180)
		for (int row = 0; row < 4; ++row)
			matrix[row * 4] = -matrix[row * 4];
}

void CNullDriver::Orientation3D_ScreenPos2Internal(int& x, int& y)
{
	// The sizes come from the viewport and not from the screen. With the fixed EOO_0 of this
	// class's getOrientation3D, the point is left unchanged.
	const int w = ViewPort.getWidth(), h = ViewPort.getHeight();
	// Both arguments are references that are overwritten one after the other, so the old values
	// are needed for the second line of each case.
	const int ox = x, oy = y;
	switch (getOrientation3D()) {
	case EOO_90:
		// With a viewport height of 480, the point (100, 50) becomes (50, 380).
		x = oy;
		y = h - ox;
		break;
	case EOO_180:
		x = w - ox;
		y = h - oy;
		break;
	case EOO_270:
		x = w - oy;
		y = ox;
		break;
	default: break;
	}
}

// The exact inverse of Orientation3D_ScreenPos2Internal: at 90 degrees and height 480, (50, 380)
// goes back to (100, 50). A change in one of the two methods needs the matching change in the
// other.
void CNullDriver::Orientation3D_Internal2ScreenPos(int& x, int& y)
{
	const int w = ViewPort.getWidth(), h = ViewPort.getHeight();
	const int ox = x, oy = y;
	switch (getOrientation3D()) {
	case EOO_90:
		x = h - oy;
		y = ox;
		break;
	case EOO_180:
		x = w - ox;
		y = h - oy;
		break;
	case EOO_270:
		x = oy;
		y = w - ox;
		break;
	default: break;
	}
}

// --- scissor and options -----------------------------------------------------
void CNullDriver::setScissor(const core::rect<int>& rect) { (void)rect; }

void CNullDriver::resetScissor() {}

void CNullDriver::setColorMask(bool red, bool green, bool blue, bool alpha)
{
	(void)red;
	(void)green;
	(void)blue;
	(void)alpha;
}

void CNullDriver::setDepthRange(float zNear, float zFar)
{
	(void)zNear;
	(void)zFar;
}

// With several bits in option, one of them being set is enough for true.
bool CNullDriver::getOption(unsigned option) const { return (DriverOptions & option) != 0; }

void CNullDriver::setOption(unsigned option, bool on)
{
	// These four texture options exclude one another, so switching one on clears the others.
	// Starting from the constructor's 32-bit and mipmap options, switching on EVDO_TEXTURE_16BIT
	// leaves 16-bit and mipmaps.
	const unsigned exclusive = EVDO_TEXTURE_16BIT | EVDO_TEXTURE_32BIT | EVDO_TEXTURE_QUALITY | EVDO_TEXTURE_SPEED;
	if (!on) {
		// Switching off clears just the given bits and picks no replacement, so afterwards none of
		// the four texture options may be set.
		DriverOptions &= ~option;
		return;
	}
	// Cleared before the new bits go in, or the option just asked for would be lost again.
	if (option & exclusive)
		DriverOptions &= ~exclusive;
	DriverOptions |= option;
}

// --- batching ----------------------------------------------------------------

void CNullDriver::flush() {}

void CNullDriver::beginCompile(ICompileData* data) { (void)data; }

void CNullDriver::endCompile() {}

void CNullDriver::beginPostProcess() {}

void CNullDriver::endPostProcess() {}

void CNullDriver::createPostProcess() {}

void CNullDriver::destroyPostProcess() {}

LibEffects::Manager* CNullDriver::getPostProcess() { return nullptr; }

unsigned CNullDriver::getProcessBuffer(unsigned vertexStart, unsigned vertexEnd, unsigned attributeMask,
                                       E_PROCESS_BUFFER_TYPE type, S3DVertexComponentArrays& arrays,
                                       IDriverBinding** binding, bool allocate)
{
	(void)vertexStart;
	(void)vertexEnd;
	(void)attributeMask;
	(void)type;
	(void)arrays;
	(void)binding;
	(void)allocate;
	// The same value that IVideoDriver::getProcessBuffer returns for a null mesh buffer; arrays is
	// left untouched.
	return 8;
}

void CNullDriver::releaseProcessBuffer(E_PROCESS_BUFFER_TYPE type, void* data, unsigned vertexStart, unsigned stride)
{
	(void)type;
	(void)data;
	(void)vertexStart;
	(void)stride;
}

IDriverBinding* CNullDriver::createBinding() { return nullptr; }

// --- shader materials --------------------------------------------------------

int CNullDriver::addShaderMaterial(const char* vertexShaderProgram, const char* pixelShaderProgram,
                                   E_MATERIAL_TYPE baseMaterial, int userData)
{
	(void)vertexShaderProgram;
	(void)pixelShaderProgram;
	(void)baseMaterial;
	(void)userData;
	os::Printer::log("Shader materials not implemented yet in this driver, sorry.", ELL_INFORMATION);
	// The refusal has the same value as a file that cannot be opened or read, so callers of the
	// file-based forms see -1 in each of these cases.
	return -1;
}

int CNullDriver::addHighLevelShaderMaterial(const char* vertexShaderProgram, const char* pixelShaderProgram,
                                            E_MATERIAL_TYPE baseMaterial, int userData)
{
	(void)vertexShaderProgram;
	(void)pixelShaderProgram;
	(void)baseMaterial;
	(void)userData;
	os::Printer::log("High level shader materials not available (yet) in this driver, sorry", ELL_INFORMATION);
	return -1;
}

// Reads a whole file as text. False means the size could not be told, the seek failed or the
// memory was not there; an empty file is a success and leaves out unchanged.
bool CNullDriver::readShaderFile(io::IReadFile* file, core::stringc& out) const
{
	const long size = file->getSize();
	if (size <= 0 || !file->seek(0))
		return size == 0;
	// One element more than the file, for the closing zero.
	core::array<char> text(static_cast<unsigned>(size) + 1);
	text.set_used(static_cast<unsigned>(size) + 1);
	// The size is checked again before reading, so that an array that did not grow is not written
	// past its end.
	if (text.size() != static_cast<unsigned>(size) + 1)
		return false;
	const int got = file->read(text.pointer(), static_cast<unsigned>(size));
	// The zero goes after the bytes really read: if 60 of 100 arrive, the text ends at 60, and if
	// the read fails it is empty. Since out is then filled from a zero-ended string, a zero byte
	// inside the file ends the text there.
	text[got > 0 ? static_cast<unsigned>(got) : 0u] = 0;
	out = text.pointer();
	return true;
}

int CNullDriver::addShaderFromFiles(ShaderProgramsAdder add, io::IReadFile* vertexShaderProgram,
                                    io::IReadFile* pixelShaderProgram, E_MATERIAL_TYPE baseMaterial, int userData)
{
	core::stringc vertexText, pixelText;
	// A null file means that this shader is not given, which is allowed; it is passed on as a null
	// pointer and not as empty text.
	if (vertexShaderProgram && !readShaderFile(vertexShaderProgram, vertexText))
		return -1;
	if (pixelShaderProgram && !readShaderFile(pixelShaderProgram, pixelText))
		return -1;
	// The member pointer picks which of the two add methods runs, and a derived driver's override
	// is reached through it if the method is virtual. The texts live until this call returns, so
	// the receiver must not keep the pointers.
	return (this->*add)(vertexShaderProgram ? vertexText.c_str() : nullptr,
	                    pixelShaderProgram ? pixelText.c_str() : nullptr, baseMaterial, userData);
}

int CNullDriver::addShaderFromFileNames(ShaderProgramsAdder add, const char* vertexShaderProgramFileName,
                                        const char* pixelShaderProgramFileName, E_MATERIAL_TYPE baseMaterial,
                                        int userData)
{
	io::IReadFile* files[2] = {nullptr, nullptr};
	const char* const names[2] = {vertexShaderProgramFileName, pixelShaderProgramFileName};
	const char* const failures[2] = {"Could not open vertex shader program file",
	                                 "Could not open pixel shader program file"};
	int result = 0;
	// The loop stops at the first file that does not open, so one warning is logged at most. A
	// null name is skipped and leaves a null file.
	for (int i = 0; i < 2 && result == 0; ++i) {
		if (!names[i])
			continue;
		// A missing file system is treated like a file that does not open.
		files[i] = FileSystem ? FileSystem->createAndOpenFile(names[i]) : nullptr;
		if (!files[i]) {
			os::Printer::log(failures[i], names[i], ELL_WARNING);
			result = -1;
		}
	}
	if (result == 0)
		result = addShaderFromFiles(add, files[0], files[1], baseMaterial, userData);
	// Reached on every path, so the vertex file is also dropped when the pixel file could not be
	// opened.
	for (io::IReadFile* file : files)
		if (file)
			file->drop();
	return result;
}

int CNullDriver::addShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram, io::IReadFile* pixelShaderProgram,
                                            E_MATERIAL_TYPE baseMaterial, int userData)
{
	return addShaderFromFiles(&CNullDriver::addShaderMaterial, vertexShaderProgram, pixelShaderProgram, baseMaterial,
	                          userData);
}

int CNullDriver::addHighLevelShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram,
                                                     io::IReadFile* pixelShaderProgram, E_MATERIAL_TYPE baseMaterial,
                                                     int userData)
{
	return addShaderFromFiles(&CNullDriver::addHighLevelShaderMaterial, vertexShaderProgram, pixelShaderProgram,
	                          baseMaterial, userData);
}

int CNullDriver::addShaderMaterialFromFiles(const char* vertexShaderProgramFileName,
                                            const char* pixelShaderProgramFileName, E_MATERIAL_TYPE baseMaterial,
                                            int userData)
{
	return addShaderFromFileNames(&CNullDriver::addShaderMaterial, vertexShaderProgramFileName,
	                              pixelShaderProgramFileName, baseMaterial, userData);
}

int CNullDriver::addHighLevelShaderMaterialFromFiles(const char* vertexShaderProgramFileName,
                                                     const char* pixelShaderProgramFileName,
                                                     E_MATERIAL_TYPE baseMaterial, int userData)
{
	return addShaderFromFileNames(&CNullDriver::addHighLevelShaderMaterial, vertexShaderProgramFileName,
	                              pixelShaderProgramFileName, baseMaterial, userData);
}

io::IFileSystem* CNullDriver::getFileSystem() const { return FileSystem; }

unsigned IVideoDriver::getProcessBuffer(unsigned attributeMask, E_PROCESS_BUFFER_TYPE type,
                                        scene::IMeshBuffer* meshBuffer, bool allocate)
{
	if (!meshBuffer)
		return 8;
	// The vertices are taken to be an S3DVertexComponentArrays with no check of the type, so this
	// form may be called only for mesh buffers that store them that way. The mesh buffer's own
	// binding slot is handed on, so the driver may fill it.
	return getProcessBuffer(meshBuffer->getVertexIndexStart(), meshBuffer->getVertexIndexEnd(), attributeMask, type,
	                        *static_cast<S3DVertexComponentArrays*>(meshBuffer->getVertices()),
	                        &meshBuffer->DriverBinding, allocate);
}

IVideoDriver* createNullDriver(io::IFileSystem* io, const core::dimension2d<int>& screenSize)
{
	CNullDriver* driver = new (EMH_DEFAULT) CNullDriver(io, screenSize);
	if (!driver)
		return nullptr;
	// Each built-in type gets a renderer of its own, added in the order of the type numbers, so
	// that a renderer's index equals its material type.
	for (unsigned i = 0; i < EMT_BUILT_IN_COUNT; ++i) {
		IMaterialRenderer* renderer = new (EMH_DEFAULT) CNullMaterialRenderer();
		driver->addMaterialRenderer(renderer, sBuiltInMaterialTypeNames[i]);
		// addMaterialRenderer has taken its own reference, so giving back the one from new leaves
		// the driver as the only owner.
		renderer->drop();
	}
	return driver;
}

} // namespace video
} // namespace engine
