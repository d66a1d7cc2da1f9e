// The GL driver's frame: creation defaults, beginning and ending a frame with
// its dynamic batch, clearing, render targets, view port and scissor, 2D mode
// and 2D drawing, lines, the screen shot, options and post-processing.
// The state cache is in CCommonGLDriverState.cpp, the draw path in
// CCommonGLDriverDraw.cpp.
#include "video/CCommonGLDriver.h"

#include "LibEffects/Manager.h"
#include "os/CProcessBufferHeap.h"
#include "os/Printer.h"
#include "pixelWords.h"
#include "scene/CBatchBuffer.h"
#include "video/CCommonGLTexture.h"
#include "video/CImage.h"
#include "video/CTextureManager.h"
#include "video/IMaterialRenderer.h"

#include <string>

namespace engine
{
namespace video
{

namespace
{

// The largest batch of the largest vertex: 65535 vertices of 44 bytes.
const unsigned kMaxDynamicBatchVertexBytes = 2883540;
// Both sizes are in bytes. With a 44-byte vertex the first holds 744 vertices (32768 / 44), and
// the second holds 2048 sixteen-bit indices, which is 682 whole triangles.
const unsigned kDefaultBatchVertexBytes = 32768;
const unsigned kDefaultBatchIndexBytes = 4096;
// The limit is exclusive, because drawVertexPrimitiveList batches a draw when its vertex count is
// below it. With 16, a draw of 15 vertices can join the batch and one of 16 is drawn directly.
const unsigned kDefaultSegmentLimit = 16;

// Two triangles that share the edge between corners 1 and 2. drawQuads fills the corners as
// right-bottom, right-top, left-bottom, left-top, so both triangles wind the same way on screen.
const unsigned short kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

} // namespace

CCommonGLDriver::SShadowState::SShadowState()
    : Material{{SColor(255, 51, 51, 51), SColor(255, 204, 204, 204), SColor(255, 0, 0, 0), SColor(255, 0, 0, 0)}, 0.0f},
      ArrayBuffer(0),
      ElementArrayBuffer(0),
      ColorMaterial(0),
      DepthMask(1),
      Color(255, 255, 255, 255),
      ColorKnown(false)
{
	for (SArrayPointer& a : Arrays)
		a = SArrayPointer{0, 0, 0, nullptr, 0, false};
	for (bool& enabled : Texture2D)
		enabled = false;
	// These are GL's initial combiner settings for a texture unit: modulate, with texture,
	// previous and constant as the three sources. The third RGB operand reads alpha while the
	// first two read colour, which is why the RGB operands need a table and the alpha operands do
	// not.
	for (STexEnv& e : TexEnv) {
		e.Mode = GL_MODULATE;
		e.CombineRGB = GL_MODULATE;
		e.CombineAlpha = GL_MODULATE;
		const GLint sources[3] = {GL_TEXTURE, GL_PREVIOUS, GL_CONSTANT};
		const GLint operandsRGB[3] = {GL_SRC_COLOR, GL_SRC_COLOR, GL_SRC_ALPHA};
		for (int i = 0; i < 3; ++i) {
			e.SourceRGB[i] = e.SourceAlpha[i] = sources[i];
			e.OperandRGB[i] = operandsRGB[i];
			e.OperandAlpha[i] = GL_SRC_ALPHA;
		}
		e.RGBScale = 1.0f;
		e.AlphaScale = 1.0f;
	}
}

// The pointers start at null, so the destructor works on a driver whose initDriver was not called
// or failed. The batch buffer and the GL state come later, in genericDriverInit, since they need a
// context. The stencilBuffer argument has no effect here; the one passed to initDriver counts.
CCommonGLDriver::CCommonGLDriver(const core::dimension2d<int>& screenSize, void* window, bool stencilBuffer,
                                 io::IFileSystem* io, bool lastFlag)
    : CNullDriver(io, screenSize),
      PostProcess(nullptr),
      ChangedMatrices(0),
      RenderMode(ERM_NONE),
      OrthoOrientation(EOO_0),
      Orientation3D(EOO_0),
      ClearColor(0, 0, 0, 0),
      ClearDepth(1.0f),
      Transformation3DChanged(true),
      LastFlag(lastFlag),
      BatchingBefore2D(false),
      Flushing(false),
      FlushingAtLastUpload(false),
      BatchBuffer(nullptr),
      SegmentLimit(kDefaultSegmentLimit),
      MaxBatchVertices(kDefaultSegmentLimit),
      LastAttributeMask(0),
      DynamicBatchVertexBytes(kDefaultBatchVertexBytes),
      DynamicBatchIndexBytes(kDefaultBatchIndexBytes),
      DynamicBatchVertexBlock(nullptr),
      DynamicBatchIndexBlock(nullptr),
      RenderTargetTexture(nullptr),
      CurrentTexture{nullptr, nullptr, nullptr, nullptr},
      LastSetLight(-1),
      RenderTargetSize(0, 0),
      TexGenUnits(0),
      TexGenType{0, 0, 0, 0},
      ColorFormat(ECF_R5G6B5),
      Window(window)
{
	(void)stencilBuffer;
	for (QuadVertex& v : Quad)
		v = QuadVertex{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f}, SColor()};
}

CCommonGLDriver::~CCommonGLDriver()
{
	// The driver holds one reference for each bound texture and gives it back here.
	for (const ITexture*& texture : CurrentTexture)
		if (texture) {
			texture->drop();
			texture = nullptr;
		}
	// This has to come before BatchBuffer is deleted: it detaches the process buffers through that
	// object, and returns at once without freeing them when the object is gone.
	releaseDynamicBatch(nullptr, nullptr);
	if (RenderTargetTexture)
		RenderTargetTexture->drop();
	delete BatchBuffer;
	delete PostProcess;
}

// The context must exist before genericDriverInit makes its first GL call, and the short-circuit
// guarantees that the second step is skipped when the first one fails.
bool CCommonGLDriver::initDriver(const core::dimension2d<int>& screenSize, void* window, unsigned bits, bool vsync,
                                 bool stencilBuffer)
{
	return initWindowsDriver(screenSize, window, bits, vsync, stencilBuffer) &&
	       genericDriverInit(screenSize, stencilBuffer);
}

bool CCommonGLDriver::genericDriverInit(const core::dimension2d<int>& screenSize, bool stencilBuffer)
{
	// glGetString gives null when there is no usable context, so each of the three strings is
	// tested before it is read.
	const char* version = reinterpret_cast<const char*>(glGetString_1(GL_VERSION));
	Name = core::stringw();
	// The bytes are widened one by one. Going through unsigned char keeps a byte above 127 from
	// being sign-extended: 0xE9 becomes 0x00E9 and not 0xFFE9.
	for (const char* c = version ? version : ""; *c; ++c)
		Name += static_cast<char16_t>(static_cast<unsigned char>(*c));
	std::string line = "Using renderer: ";
	line += version ? version : "";
	os::Printer::log(line.c_str(), ELL_INFORMATION);

	const char* renderer = reinterpret_cast<const char*>(glGetString_1(GL_RENDERER));
	const char* vendor = reinterpret_cast<const char*>(glGetString_1(GL_VENDOR));
	if (renderer && vendor) {
		os::Printer::log(renderer, vendor, ELL_INFORMATION);
		VendorName = vendor;
	}

	for (const ITexture*& texture : CurrentTexture)
		texture = nullptr;
	initExtensions(stencilBuffer);

	ClearColor = SColor(0, 0, 0, 0);
	ClearDepth = 1.0f;
	glViewport_1(0, 0, screenSize.Width, screenSize.Height);
	setAmbientLight(SColorf(0.0f, 0.0f, 0.0f, 0.0f));
	glHint_1(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
	glDepthFunc_1(GL_LEQUAL);
	glFrontFace_1(GL_CCW);

	// The two arrays grow together, so one index names both a plane and its enable flag. The
	// planes start disabled.
	UserClipPlanes.clear();
	UserClipPlaneEnabled.clear();
	for (unsigned i = 0; i < MaxUserClipPlanes; ++i) {
		UserClipPlanes.push_back(core::plane3df(core::vector3df(0.0f, 0.0f, 0.0f), core::vector3df(0.0f, 1.0f, 0.0f)));
		UserClipPlaneEnabled.push_back(false);
	}

	// The batch buffer also carries the current 2D material and the attribute mask. set2DTexture,
	// set2DUseVertexAlpha and drawArrays use it without a test, so they may be called only after
	// this allocation succeeded. flush and the dynamic batch methods accept a null one.
	BatchBuffer = new (EMH_DEFAULT) scene::CBatchBuffer(this);
	if (!BatchBuffer)
		return false;
	SegmentLimit = MaxBatchVertices = kDefaultSegmentLimit;
	DynamicBatchVertexBytes = kDefaultBatchVertexBytes;
	DynamicBatchIndexBytes = kDefaultBatchIndexBytes;

	// The component pointers lead into the Quad member and are set once; drawQuads later changes
	// just the values behind them. They stay right only as long as the driver object keeps its
	// address.
	QuadArrays.Position = {ECT_FLOAT, Quad[0].Pos, sizeof(QuadVertex)};
	QuadArrays.TexCoord[0].Type = ECT_FLOAT;
	QuadArrays.TexCoord[0].Data = Quad[0].TCoords;
	QuadArrays.TexCoord[0].Stride = sizeof(QuadVertex);
	QuadArrays.Color[0] = {ECT_UNSIGNED_BYTE, &Quad[0].Color, sizeof(QuadVertex)};

	createMaterialRenderers();

	glDisable_1(GL_BLEND);
	glBlendFunc_1(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
	setRenderStates3DMode();
	glAlphaFunc_1(GL_GREATER, 0.5f);
	setFog(FogColor, LinearFog, FogStart, FogEnd, FogDensity, PixelFog, RangeFog);
	// A vertical scale of -1 with a shift of 1 is the mirror v' = 1 - v, so 0.25 becomes 0.75.
	TextureFlipMatrix.buildTextureTransform(0.0f, core::vector2df(0.0f, 0.0f), core::vector2df(0.0f, 1.0f),
	                                        core::vector2df(1.0f, -1.0f));
	TexGenUnits = 0;
	for (unsigned char& type : TexGenType)
		type = ETGT_NONE;
	// The context may come with arrays left on by an earlier driver: a draw
	// without texture coordinates would then read them past its vertices.
	// Start from positions only, which is what the mask says.
	glEnableClientState_1(GL_VERTEX_ARRAY);
	glDisableClientState_1(GL_NORMAL_ARRAY);
	glDisableClientState_1(GL_COLOR_ARRAY);
	// The enable of a texture coordinate array belongs to the active client unit, so each unit has
	// to be selected in turn.
	for (unsigned unit = 0; unit < MaxTextureUnits; ++unit) {
		glClientActiveTexture_1(GL_TEXTURE0 + unit);
		glDisableClientState_1(GL_TEXTURE_COORD_ARRAY);
	}
	glClientActiveTexture_1(GL_TEXTURE0);
	// The calls above went straight to GL, so the cached unit is set by hand to match. A wrong
	// value here would let a later cached switch be skipped and change the arrays of another unit.
	ClientActiveTexture = GL_TEXTURE0;
	// setupArrays and setupArrayEnables toggle only the difference to this mask, so it must
	// describe exactly the arrays GL has enabled.
	LastAttributeMask = EVA_POSITION;
	glMatrixMode_1(GL_MODELVIEW);
	clearBuffers(ECBF_COLOR);
	return true;
}

// Frame.

bool CCommonGLDriver::beginScene()
{
	// The batch store lives for one frame. Whatever a previous frame left is released before new
	// blocks are taken, since allocateDynamicBatch overwrites the block pointers without freeing
	// them. Geometry that is still pending at this point is not drawn.
	CNullDriver::beginScene();
	releaseDynamicBatch(nullptr, nullptr);
	allocateDynamicBatch(DynamicBatchVertexBytes, DynamicBatchIndexBytes);
	return true;
}

bool CCommonGLDriver::endScene()
{
	// The pending batch lies in the process buffers released below, so it has to be drawn first.
	// glFlush then hands the commands to GL without waiting for them to finish.
	flush();
	glFlush_1();
	CNullDriver::endScene();
	releaseDynamicBatch(nullptr, nullptr);
	return true;
}

// A size of zero leaves that half of the store as it is. Call releaseDynamicBatch before, as
// beginScene does, or the old blocks are lost. If a block cannot be allocated, the batch is given
// a capacity of zero, and draws then find no room and go the direct way.
void CCommonGLDriver::allocateDynamicBatch(unsigned vertexBytes, unsigned indexBytes)
{
	if (!BatchBuffer)
		return;
	if (vertexBytes) {
		const unsigned bytes = vertexBytes < kMaxDynamicBatchVertexBytes ? vertexBytes : kMaxDynamicBatchVertexBytes;
		DynamicBatchVertexBlock = allocProcessBuffer(bytes);
		BatchBuffer->setVertexBuffer(DynamicBatchVertexBlock, DynamicBatchVertexBlock ? bytes : 0, false, false);
	}
	if (indexBytes) {
		DynamicBatchIndexBlock = allocProcessBuffer(indexBytes);
		BatchBuffer->setIndexBuffer(DynamicBatchIndexBlock, DynamicBatchIndexBlock ? indexBytes : 0, false, false);
	}
	// The batch limit follows the store just handed over.
	const unsigned stride = BatchBuffer->getVertexStride();
	// With 44-byte vertices and 32768 free bytes, 744 vertices fit and the segment limit of 16
	// decides. With no store, or a stride of zero, the result is 0 and no draw passes the vertex
	// count test for batching.
	const unsigned fit = stride ? BatchBuffer->getVertexBytesFree() / stride : 0;
	MaxBatchVertices = SegmentLimit < fit ? SegmentLimit : fit;
}

// Either output may be null. The figures are read before the store is detached, and they are left
// untouched when there is no batch buffer.
void CCommonGLDriver::releaseDynamicBatch(unsigned* usedVertexBytes, unsigned* usedIndexBytes)
{
	if (!BatchBuffer)
		return;
	if (usedVertexBytes)
		*usedVertexBytes = BatchBuffer->getVertexBytesUsed();
	// Batch indices are 16 bits wide, so each takes two bytes.
	if (usedIndexBytes)
		*usedIndexBytes = BatchBuffer->getIndexCount() * 2;
	if (DynamicBatchVertexBlock)
		engine::releaseProcessBuffer(DynamicBatchVertexBlock);
	if (DynamicBatchIndexBlock)
		engine::releaseProcessBuffer(DynamicBatchIndexBlock);
	DynamicBatchVertexBlock = DynamicBatchIndexBlock = nullptr;
	// The batch buffer must not keep pointing into blocks that were just given back.
	BatchBuffer->setVertexBuffer(nullptr, 0, false, false);
	BatchBuffer->setIndexBuffer(nullptr, 0, false, false);
}

// Clearing.

void CCommonGLDriver::clearBuffers(int flags)
{
	// Draws that are still pending were issued before the clear and must reach the target before
	// it, or they would appear on top of the cleared picture. A call with neither flag set does no
	// more than this flush.
	flush();
	GLbitfield mask = 0;
	if (flags & ECBF_COLOR) {
		const float inv = 1.0f / 255.0f;
		glClearColor_1(ClearColor.R * inv, ClearColor.G * inv, ClearColor.B * inv, ClearColor.A * inv);
		mask |= GL_COLOR_BUFFER_BIT;
	}
	if (flags & ECBF_DEPTH) {
		// glClear obeys the depth write mask, so with writes off the depth buffer would keep its
		// content. The flag in LastMaterial is changed along with it, so that the next material
		// comparison starts from the state GL really has. A scissor or colour mask set earlier
		// still limits the clear.
		setDepthMask(true);
		LastMaterial.setFlag(EMF_ZWRITE_ENABLE, true);
		glClearDepthf_1(ClearDepth);
		mask |= GL_DEPTH_BUFFER_BIT;
	}
	if (mask)
		glClear_1(mask);
}

void CCommonGLDriver::setClearColor(const SColor& color) { ClearColor = color; }

const SColor& CCommonGLDriver::getClearColor() const { return ClearColor; }

void CCommonGLDriver::setClearDepth(float depth) { ClearDepth = depth; }

float CCommonGLDriver::getClearDepth() const { return ClearDepth; }

bool CCommonGLDriver::queryFeature(E_VIDEO_DRIVER_FEATURE feature) const
{
	return CCommonGLExtensionHandler::queryFeature(feature);
}

// 2D mode.

bool CCommonGLDriver::beginScene2D()
{
	flush();
	// The setting is kept so that endScene2D can give it back. There is one saved value and one
	// set of saved matrices, so 2D scenes cannot be nested: a second begin would overwrite the 3D
	// state saved by the first.
	BatchingBefore2D = getOption(EVDO_BATCHING);
	if (!BatchingBefore2D)
		CNullDriver::setOption(EVDO_BATCHING, true);

	Saved2DProjection = Matrices[ETS_PROJECTION];
	Saved2DWorld = Matrices[ETS_WORLD];
	Saved2DView = Matrices[ETS_VIEW];
	setTransform(ETS_VIEW, core::IdentityMatrix);
	setTransform(ETS_WORLD, core::IdentityMatrix);
	setTransform(ETS_TEXTURE_0, core::IdentityMatrix);
	setTransform(ETS_TEXTURE_1, core::IdentityMatrix);
	RenderMode = ERM_2D;

	// The material turns off depth test, lighting and culling, and its render states are then
	// applied in full, because the last material still describes the 3D scene.
	SMaterial material;
	material.setMaterialType(EMT_SOLID);
	material.setFlag(EMF_ZBUFFER, false);
	material.setFlag(EMF_LIGHTING, false);
	material.setFlag(EMF_BACK_FACE_CULLING, false);
	set2DMaterial(material);
	setBasicRenderStates(material, LastMaterial, true);

	// The projection maps one unit to one pixel with the origin at the top left and y growing
	// downwards. It follows the current render target, so the target has to be set before the 2D
	// scene begins.
	const core::dimension2d<int>& size = getCurrentRenderTargetSize();
	core::CMatrix4<float> projection;
	projection.buildProjectionMatrixOrtho(0.0f, float(size.Width), float(size.Height), 0.0f, -1.0f, 1.0f);
	projection.setIdentityHint(false);
	// A shift of 0.375 pixel puts texel and pixel centres on each other.
	projection[12] += 0.375f * projection[0];
	projection[13] += 0.375f * projection[5];
	setTransform(ETS_PROJECTION, projection);
	return true;
}

bool CCommonGLDriver::endScene2D()
{
	// The pending quads need the 2D projection, material and render mode, so they are drawn before
	// any of these changes back.
	flush();
	if (!BatchingBefore2D)
		CNullDriver::setOption(EVDO_BATCHING, false);
	RenderMode = ERM_3D;
	// The flag makes the next draw load the 3D transforms again, since GL still holds the 2D ones.
	Transformation3DChanged = true;
	setTransform(ETS_WORLD, Saved2DWorld);
	setTransform(ETS_VIEW, Saved2DView);
	setTransform(ETS_PROJECTION, Saved2DProjection);
	return true;
}

// The caller's material itself is changed. If any of the four states is on, the material is taken
// for a 3D one and turned into a 2D one, with its type chosen by the two alpha flags. If all four
// are off, it counts as prepared already and keeps its type.
void CCommonGLDriver::set2DMaterial(SMaterial& material)
{
	const uint32_t states = EMF_LIGHTING | EMF_ZBUFFER | EMF_ZWRITE_ENABLE | EMF_BACK_FACE_CULLING;
	if (material.FlagWord & states) {
		const bool alpha = material.getFlag(EMF_2D_USE_TEXTURE_ALPHA) || material.getFlag(EMF_2D_USE_VERTEX_ALPHA);
		material.setMaterialType(alpha ? EMT_2D_ALPHA : EMT_SOLID);
		material.setFlag(EMF_ZBUFFER, false);
		material.setFlag(EMF_ZWRITE_ENABLE, false);
		material.setFlag(EMF_LIGHTING, false);
		material.setFlag(EMF_BACK_FACE_CULLING, false);
	}
	if (getCurrentMaterial().matches(material))
		return;
	// The batch is drawn with one material, so what was collected under the old one goes out
	// before the new one is set.
	flush();
	setMaterial(material);
}

// This edits the batch's own material in place, and the quad routine later finds the texture
// there. The early return is what lets consecutive images from one texture share a batch.
void CCommonGLDriver::set2DTexture(const ITexture* texture, bool useAlphaChannel)
{
	SMaterial& material = BatchBuffer->getMaterial();
	if (material.getTexture(0) == texture && material.getFlag(EMF_2D_USE_TEXTURE_ALPHA) == useAlphaChannel)
		return;
	if (getOption(EVDO_BATCHING))
		flush();
	// Alpha blending is needed if either source of alpha is on. Turning texture alpha off
	// therefore keeps the alpha material while vertex alpha is still on.
	material.setMaterialType(useAlphaChannel || material.getFlag(EMF_2D_USE_VERTEX_ALPHA) ? EMT_2D_ALPHA : EMT_SOLID);
	material.setFlag(EMF_2D_USE_TEXTURE_ALPHA, useAlphaChannel);
	material.setTexture(0, const_cast<ITexture*>(texture));
	BatchBuffer->commitMaterialChanges();
}

// The counterpart of set2DTexture for vertex alpha, with the same order: test for a change, flush,
// edit, commit. The flush must precede the edit, because pending quads would otherwise be drawn
// with the new type.
void CCommonGLDriver::set2DUseVertexAlpha(bool on)
{
	SMaterial& material = BatchBuffer->getMaterial();
	if (material.getFlag(EMF_2D_USE_VERTEX_ALPHA) == on)
		return;
	if (getOption(EVDO_BATCHING))
		flush();
	material.setMaterialType(on || material.getFlag(EMF_2D_USE_TEXTURE_ALPHA) ? EMT_2D_ALPHA : EMT_SOLID);
	material.setFlag(EMF_2D_USE_VERTEX_ALPHA, on);
	BatchBuffer->commitMaterialChanges();
}

// 2D drawing: every image and rectangle ends in the quad routine.

void CCommonGLDriver::draw2DImage(const ITexture* texture, const core::position2d<int>& destPos,
                                  const core::rect<int>& sourceRect, const core::rect<int>* clipRect, SColor color,
                                  bool useAlphaChannelOfTexture)
{
	set2DTexture(texture, useAlphaChannelOfTexture);
	// The size is taken as absolute so that a mirrored source still gives a proper destination. A
	// source running from x = 32 to x = 0 draws 32 pixels wide, while its texture coordinates stay
	// reversed and flip the image.
	const core::dimension2d<int> size(core::abs_(sourceRect.getWidth()), core::abs_(sourceRect.getHeight()));
	const SColor colors[4] = {color, color, color, color};
	draw2DRectangle(core::rect<int>(destPos, size), sourceRect, colors, clipRect);
}

void CCommonGLDriver::draw2DImage(const ITexture* texture, const core::rect<int>& destRect,
                                  const core::rect<int>& sourceRect, const core::rect<int>* clipRect,
                                  const SColor* colors, bool useAlphaChannelOfTexture)
{
	if (!texture)
		return;
	set2DTexture(texture, useAlphaChannelOfTexture);
	// Without colours the corners are white.
	const SColor white(255, 255, 255, 255);
	const SColor whites[4] = {white, white, white, white};
	draw2DRectangle(destRect, sourceRect, colors ? colors : whites, clipRect);
}

void CCommonGLDriver::draw2DImage(const ITexture* texture, const core::position2d<int>& pos,
                                  const core::array<core::rect<int>>& sourceRects, const core::array<int>& indices,
                                  const core::rect<int>* clipRect, SColor color, bool useAlphaChannelOfTexture)
{
	if (!texture)
		return;
	set2DTexture(texture, useAlphaChannelOfTexture);
	const SColor colors[4] = {color, color, color, color};
	core::position2d<int> at = pos;
	// The pieces are placed side by side, each starting where the one before it ended. The first
	// bad index or inverted rectangle ends the whole row: with three rectangles, the indices 0, 7,
	// 1 draw only the first piece.
	for (unsigned i = 0; i < indices.size(); ++i) {
		if (indices[i] < 0 || unsigned(indices[i]) >= sourceRects.size())
			break;
		const core::rect<int>& source = sourceRects[unsigned(indices[i])];
		if (source.BottomRight.X < source.TopLeft.X || source.BottomRight.Y < source.TopLeft.Y)
			break;
		const core::dimension2d<int> size(source.getWidth(), source.getHeight());
		draw2DRectangle(core::rect<int>(at, size), source, colors, clipRect);
		at.X += size.Width;
	}
}

void CCommonGLDriver::draw2DRectangle(SColor color, const core::rect<int>& pos, const core::rect<int>* clip)
{
	// With no texture set, the quad routine ignores the source rectangle, so an empty one is
	// enough.
	set2DTexture(nullptr, false);
	const SColor colors[4] = {color, color, color, color};
	draw2DRectangle(pos, core::rect<int>(), colors, clip);
}

void CCommonGLDriver::draw2DRectangle(const core::rect<int>& pos, SColor colorLeftUp, SColor colorLeftDown,
                                      SColor colorRightUp, SColor colorRightDown, const core::rect<int>* clip)
{
	set2DTexture(nullptr, false);
	// The parameters come column by column from the top, but the quad routine expects the corners
	// in a circle: left-up, left-down, right-down, right-up. The last two are swapped for that.
	const SColor colors[4] = {colorLeftUp, colorLeftDown, colorRightDown, colorRightUp};
	draw2DRectangle(pos, core::rect<int>(), colors, clip);
}

void CCommonGLDriver::draw2DRectangle(const core::rect<int>& destRect, const core::rect<int>& sourceRect,
                                      const SColor* colors, const core::rect<int>* clipRect)
{
	const ITexture* texture = getCurrentMaterial().getTexture(0);
	core::rect<int> dst = destRect;
	core::rect<float> tc(0.0f, 0.0f, 0.0f, 0.0f);
	if (texture) {
		// The source rectangle is in pixels of the original image. In an image 256 pixels wide, x
		// from 64 to 128 gives u from 0.25 to 0.5. A dimension of zero gives coordinates of zero
		// instead of a division by zero.
		const core::dimension2d<int>& size = texture->getOriginalSize();
		const float invW = size.Width ? 1.0f / float(size.Width) : 0.0f;
		const float invH = size.Height ? 1.0f / float(size.Height) : 0.0f;
		tc = core::rect<float>(float(sourceRect.TopLeft.X) * invW, float(sourceRect.TopLeft.Y) * invH,
		                       float(sourceRect.BottomRight.X) * invW, float(sourceRect.BottomRight.Y) * invH);
		// Such a texture has its rows stored from the bottom, so v is mirrored: 0.25 becomes 0.75.
		// This comes before clipping, which has to cut the final coordinates.
		if (texture->getFlags() & ETF_UPSIDE_DOWN) {
			tc.TopLeft.Y = 1.0f - tc.TopLeft.Y;
			tc.BottomRight.Y = 1.0f - tc.BottomRight.Y;
		}
		// The destination and the coordinates are cut together, so a partly hidden image is
		// cropped and not squeezed. A false result means that nothing remains to draw.
		if (clipRect && !clip(dst, tc, *clipRect))
			return;
	} else if (clipRect) {
		dst.clipAgainst(*clipRect);
	}
	drawQuads(dst, tc, colors);
}

// Quad is one scratch array for the whole driver and the next call overwrites it, so its content
// must have been copied or drawn by the time drawVertexPrimitiveList returns. The colours are
// expected as left-up, left-down, right-down, right-up.
void CCommonGLDriver::drawQuads(const core::rect<int>& dst, const core::rect<float>& tc, const SColor* colors)
{
	const auto set = [this](int i, int x, int y, float u, float v, SColor c) {
		Quad[i].Pos[0] = float(x);
		Quad[i].Pos[1] = float(y);
		Quad[i].Pos[2] = 0.0f;
		Quad[i].TCoords[0] = u;
		Quad[i].TCoords[1] = v;
		Quad[i].Color = c;
	};
	set(0, dst.BottomRight.X, dst.BottomRight.Y, tc.BottomRight.X, tc.BottomRight.Y, colors[2]);
	set(1, dst.BottomRight.X, dst.TopLeft.Y, tc.BottomRight.X, tc.TopLeft.Y, colors[3]);
	set(2, dst.TopLeft.X, dst.BottomRight.Y, tc.TopLeft.X, tc.BottomRight.Y, colors[1]);
	set(3, dst.TopLeft.X, dst.TopLeft.Y, tc.TopLeft.X, tc.TopLeft.Y, colors[0]);
	drawVertexPrimitiveList(&QuadArrays, kQuadIndices, 0, 4, 2, EVT_COMPONENT_ARRAYS, scene::EPT_TRIANGLES, EIT_16BIT,
	                        nullptr);
}

// Lines.

void CCommonGLDriver::draw2DLine(const core::position2d<int>& start, const core::position2d<int>& end, SColor color)
{
	set2DTexture(nullptr, false);
	setRenderStates2DMode();
	++DrawCalls2D;
	applyMatricesChanges(false);
	// The other arrays are switched off, because GL would read them for the two vertices from
	// pointers left by earlier draws. The colour comes from the current colour instead.
	setupArrayEnables(EVA_POSITION);
	setCurrentColor(color);
	// GL reads client arrays during the draw call, so a local array lives long enough.
	const GLfloat points[6] = {float(start.X), float(start.Y), 0.0f, float(end.X), float(end.Y), 0.0f};
	setArrayPointer(EAP_VERTEX, 3, GL_FLOAT, 0, points);
	glDrawArrays_1(GL_LINES, 0, 2);
}

void CCommonGLDriver::draw3DLine(const core::vector3df& start, const core::vector3df& end, SColor color)
{
	// The line is drawn directly, so the pending batch has to go first to keep the drawing order.
	flush();
	setRenderStates3DMode();
	++DrawCalls;
	applyMatricesChanges(false);
	setupArrayEnables(EVA_POSITION);
	setCurrentColor(color);
	const GLfloat points[6] = {start.X, start.Y, start.Z, end.X, end.Y, end.Z};
	setArrayPointer(EAP_VERTEX, 3, GL_FLOAT, 0, points);
	glDrawArrays_1(GL_LINES, 0, 2);
}

// Screen shot.

IImage* CCommonGLDriver::createScreenShot()
{
	// Without the flush the picture would lack what is still waiting in the batch. On success the
	// caller gets a new image; null is returned if it could not be created, locked or has no area.
	flush();
	CImage* image = new (EMH_DEFAULT) CImage(ECF_R8G8B8, ScreenSize);
	if (!image)
		return nullptr;
	unsigned char* pixels = static_cast<unsigned char*>(image->lock());
	const core::dimension2d<int>& size = image->getDimension();
	if (!pixels || size.Width <= 0 || size.Height <= 0) {
		image->drop();
		return nullptr;
	}
	// The image's rows are packed; GL must not pad them.
	GLint packAlignment = 4;
	glGetIntegerv_1(GL_PACK_ALIGNMENT, &packAlignment);
	// With an alignment of 4, a row of 5 pixels would take 16 bytes instead of its 15, and the
	// following rows would be shifted and run past the buffer. The old value is put back after the
	// read.
	if (packAlignment != 1)
		glPixelStorei_1(GL_PACK_ALIGNMENT, 1);
	glReadPixels_1(0, 0, size.Width, size.Height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
	if (packAlignment != 1)
		glPixelStorei_1(GL_PACK_ALIGNMENT, packAlignment);

	// GL reads bottom row first.
	pixel::flipRows(pixels, image->getPitch(), size.Height);
	image->unlock();
	return image;
}

// Render targets, view port and scissor.

ITexture* CCommonGLDriver::addRenderTargetTexture(const core::dimension2d<int>& size, const char* name,
                                                  ECOLOR_FORMAT format)
{
	(void)format;
	return addRenderTargetTexture(size, name, true, false);
}

ITexture* CCommonGLDriver::addRenderTargetTexture(const core::dimension2d<int>& size, const char* name, bool flagA,
                                                  bool flagB)
{
	// Mipmaps are switched off just for the creation of this texture. Both branches come back to
	// the single exit, where the old setting is restored.
	const bool mipmaps = getOption(EVDO_TEXTURE_MIPMAPS);
	CNullDriver::setOption(EVDO_TEXTURE_MIPMAPS, false);
	if (!name)
		name = "rt";
	ITexture* texture = nullptr;
	if (queryFeature(EVDF_FRAMEBUFFER_OBJECT)) {
		texture = createDeviceDependentRTTexture(size, name, flagA, flagB);
		// After the texture was handed to the manager, the reference from its creation is dropped.
		// Without a manager that drop gives up the texture, so null is returned and not a dead
		// pointer.
		if (texture) {
			if (TextureManager)
				TextureManager->addTexture(texture);
			texture->drop();
			if (!TextureManager)
				texture = nullptr;
		}
	} else {
		// Without frame buffer objects, an ordinary 32-bit texture is made and marked as a render
		// target.
		texture = addTexture(size, name, ECF_A8R8G8B8);
		if (texture)
			static_cast<CCommonGLTexture*>(texture)->setIsRenderTarget(true);
	}
	CNullDriver::setOption(EVDO_TEXTURE_MIPMAPS, mipmaps);
	return texture;
}

bool CCommonGLDriver::setRenderTarget(ITexture* texture, int clearFlags)
{
	// What is pending belongs to the old target. A texture of another driver is refused before any
	// state changes, so the old target then stays in use.
	flush();
	if (texture && texture->getDriverType() != getDriverType()) {
		os::Printer::log("Fatal Error: Tried to set a texture not owned by this driver.", ELL_ERROR);
		return false;
	}
	// A texture that is being drawn into must not be sampled at the same time, so unit 0 lets go
	// of whatever it holds.
	setTexture(0, nullptr);
	Transformation3DChanged = true;
	if (RenderTargetTexture) {
		static_cast<CCommonGLTexture*>(RenderTargetTexture)->unbindRTT();
		RenderTargetTexture->drop();
		RenderTargetTexture = nullptr;
	}
	if (texture) {
		// Held while current, so that removing it from the list cannot leave it dangling here.
		texture->grab();
		RenderTargetTexture = texture;
		CCommonGLTexture* target = static_cast<CCommonGLTexture*>(texture);
		target->bindRTT();
		target->setIsRenderTarget(true);
		RenderTargetSize = texture->getSize();
	} else {
		glViewport_1(0, 0, ScreenSize.Width, ScreenSize.Height);
		// A zero size stands for the screen; getCurrentRenderTargetSize tests the width for it.
		RenderTargetSize = core::dimension2d<int>(0, 0);
	}
	// This comes last so that the clear hits the new target and not the old one.
	if (clearFlags)
		clearBuffers(clearFlags);
	return true;
}

const core::dimension2d<int>& CCommonGLDriver::getCurrentRenderTargetSize() const
{
	return RenderTargetSize.Width ? RenderTargetSize : ScreenSize;
}

// The area has its origin at the top left, while GL counts from the bottom. On a target 480 pixels
// high, rows 10 to 110 give a GL y of 480 - 110 = 370. An area that is empty after clipping leaves
// GL's view port alone but is still recorded.
void CCommonGLDriver::setViewPort(const core::rect<int>& area)
{
	const core::dimension2d<int>& size = getCurrentRenderTargetSize();
	core::rect<int> clipped = area;
	clipped.clipAgainst(core::rect<int>(0, 0, size.Width, size.Height));
	if (clipped.getWidth() > 0 && clipped.getHeight() > 0)
		glViewport_1(clipped.TopLeft.X, size.Height - clipped.BottomRight.Y, clipped.getWidth(), clipped.getHeight());
	ViewPort = clipped;
}

void CCommonGLDriver::OnResize(const core::dimension2d<int>& size)
{
	CNullDriver::OnResize(size);
	glViewport_1(0, 0, size.Width, size.Height);
}

void CCommonGLDriver::setScissor(const core::rect<int>& rect)
{
	// The scissor acts on what GL draws from now on, so the batch collected under the old one is
	// drawn first.
	flush();
	glEnable_1(GL_SCISSOR_TEST);
	const core::dimension2d<int>& target = getCurrentRenderTargetSize();
	const int W = target.Width, H = target.Height;
	const int x = rect.TopLeft.X, y = rect.TopLeft.Y, w = rect.getWidth(), h = rect.getHeight();
	// The rectangle is turned with the 3D orientation, and the quarter turns swap width and
	// height. For a target of 320 by 480 and a rectangle at (10, 20) of 100 by 50, the GL boxes
	// are: unturned (10, 410, 100, 50), at 90 degrees (20, 10, 50, 100), at 180 degrees (210, 20,
	// 100, 50), at 270 degrees (250, 370, 50, 100).
	switch (Orientation3D) {
	case EOO_90: glScissor_1(y, x, h, w); break;
	case EOO_180: glScissor_1(W - x - w, y, w, h); break;
	case EOO_270: glScissor_1(W - y - h, H - x - w, h, w); break;
	default: glScissor_1(x, H - y - h, w, h); break;
	}
}

void CCommonGLDriver::resetScissor() { glDisable_1(GL_SCISSOR_TEST); }

void CCommonGLDriver::setColorMask(bool red, bool green, bool blue, bool alpha)
{
	flush();
	glColorMask_1(red, green, blue, alpha);
}

void CCommonGLDriver::setDepthRange(float zNear, float zFar)
{
	flush();
	glDepthRangef_1(zNear, zFar);
}

// Identity, limits and shader stand-ins.

const char16_t* CCommonGLDriver::getName() const { return Name.c_str(); }

core::stringc CCommonGLDriver::getVendorInfo() { return VendorName; }

E_DRIVER_TYPE CCommonGLDriver::getDriverType() const { return EDT_COMMON_GL; }

unsigned CCommonGLDriver::getMaximalPrimitiveCount() const { return 65535; }

IGPUProgrammingServices* CCommonGLDriver::getGPUProgrammingServices()
{
	os::Printer::log("Error: CCommonGLDriver::getGPUProgrammingServices() not supported.", ELL_INFORMATION);
	return nullptr;
}

int CCommonGLDriver::addShaderMaterial(const char* vertexShaderProgram, const char* pixelShaderProgram,
                                       E_MATERIAL_TYPE baseMaterial, int userData)
{
	(void)vertexShaderProgram;
	(void)pixelShaderProgram;
	(void)baseMaterial;
	(void)userData;
	os::Printer::log("Error: CCommonGLDriver::addShaderMaterial() not supported.", ELL_INFORMATION);
	return 0;
}

int CCommonGLDriver::addHighLevelShaderMaterial(const char* vertexShaderProgram, const char* pixelShaderProgram,
                                                E_MATERIAL_TYPE baseMaterial, int userData)
{
	(void)vertexShaderProgram;
	(void)pixelShaderProgram;
	(void)baseMaterial;
	(void)userData;
	os::Printer::log("Error: CCommonGLDriver::addHighLevelShaderMaterial() not supported.", ELL_INFORMATION);
	return 0;
}

void CCommonGLDriver::setVertexShaderConstant(const char* name, const float* floats, int count)
{
	(void)name;
	(void)floats;
	(void)count;
}

void CCommonGLDriver::setVertexShaderConstant(const float* data, int startRegister, int constantAmount)
{
	(void)data;
	(void)startRegister;
	(void)constantAmount;
}

void CCommonGLDriver::setPixelShaderConstant(const char* name, const float* floats, int count)
{
	(void)name;
	(void)floats;
	(void)count;
}

void CCommonGLDriver::setPixelShaderConstant(const float* data, int startRegister, int constantAmount)
{
	(void)data;
	(void)startRegister;
	(void)constantAmount;
}

IVideoDriver* CCommonGLDriver::getVideoDriver() { return this; }

bool CCommonGLDriver::testGLError() { return false; }

// Orientation.

void CCommonGLDriver::setOrthoOrientation(E_ORTHO_ORIENTATION orientation)
{
	OrthoOrientation = static_cast<unsigned char>(orientation);
}

E_ORTHO_ORIENTATION CCommonGLDriver::getOrthoOrientation() const { return E_ORTHO_ORIENTATION(OrthoOrientation); }

// The value is just stored. setScissor and the software sphere mapping read it when they run, so a
// scissor box set earlier keeps the old turn.
void CCommonGLDriver::setOrientation3D(E_ORTHO_ORIENTATION orientation)
{
	Orientation3D = static_cast<unsigned char>(orientation);
}

E_ORTHO_ORIENTATION CCommonGLDriver::getOrientation3D() const { return E_ORTHO_ORIENTATION(Orientation3D); }

// Options and post-processing.

void CCommonGLDriver::setOption(unsigned option, bool on)
{
	CNullDriver::setOption(option, on);
	// Once batching is off, drawVertexPrimitiveList no longer flushes before a direct draw, so a
	// batch left pending would come out after later draws. The option is already cleared here, so
	// flush does not switch it on again.
	if (!on && (option & EVDO_BATCHING))
		flush();
}

// The new limit takes effect at the next allocateDynamicBatch, normally in beginScene, where
// MaxBatchVertices is worked out from it.
void CCommonGLDriver::setMaxBatchSegmentSize(unsigned vertices) { SegmentLimit = vertices; }

void CCommonGLDriver::beginCompile(ICompileData* data) { (void)data; }

void CCommonGLDriver::endCompile() {}

void CCommonGLDriver::createPostProcess()
{
	// A second call replaces the manager; the first one is not kept alive.
	delete PostProcess;
	PostProcess = new (EMH_DEFAULT) LibEffects::Manager();
}

void CCommonGLDriver::destroyPostProcess()
{
	delete PostProcess;
	// The null pointer turns beginPostProcess and endPostProcess into calls without effect.
	PostProcess = nullptr;
}

LibEffects::Manager* CCommonGLDriver::getPostProcess() { return PostProcess; }

void CCommonGLDriver::beginPostProcess()
{
	if (!PostProcess)
		return;
	flush();
	clearBuffers(ECBF_COLOR | ECBF_DEPTH);
	PostProcess->Begin();
}

void CCommonGLDriver::endPostProcess()
{
	if (PostProcess)
		PostProcess->Render();
}

} // namespace video
} // namespace engine
