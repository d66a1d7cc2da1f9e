#pragma once
// The rendering interface of the 3D engine: everything that draws reaches the
// screen through it. Operations keep the order below (frame, materials,
// textures, drawing, state, images, renderers, orientation, batching).
//
// Ownership: operations named create... hand a new reference to the caller;
// add... and get... answer objects the driver keeps (textures stay in the
// driver's texture manager, renderers in its registry). Failures answer null,
// false or -1 and log a line; nothing throws.
#include "IReferenceCounted.h"
#include "core/aabbox3d.h"
#include "core/array.h"
#include "core/CMatrix4.h"
#include "core/dimension2d.h"
#include "core/plane3d.h"
#include "core/position2d.h"
#include "core/rect.h"
#include "core/string.h"
#include "core/triangle3d.h"
#include "core/vector3d.h"
#include "video/EDriverFeatures.h"
#include "video/EDriverTypes.h"
#include "video/S3DVertex.h"
#include "video/SColor.h"

namespace LibEffects
{
class Manager;
} // namespace LibEffects

namespace engine
{
namespace io
{
class IAttributes;
class IFileSystem;
class IReadFile;
} // namespace io

namespace scene
{
class IMeshBuffer;
class IMeshManipulator;
} // namespace scene

namespace video
{

class IDriverBinding;
class IGPUProgrammingServices;
class IImage;
class IImageLoader;
class IImageWriter;
class IMaterialRenderer;
class ITexture;
class SMaterial;
struct SLight;
struct S3DVertexComponentArrays;

// Three words a driver exposes: the GL ES driver puts its EGL display, surface
// and context there; the null driver zeros.
struct SExposedVideoData
{
	void* Display;
	void* Surface;
	void* Context;
};

class IVideoDriver : public virtual IReferenceCounted
{
public:
	//! Data a compiled batch keeps between beginCompile and endCompile.
	class ICompileData
	{
	public:
		virtual ~ICompileData() {}
		virtual void onCompile() = 0;
	};

	// Frame and clearing.
	//! Zeroes the frame's counts; true.
	virtual bool beginScene() = 0;
	//! Hands the frame to the frame counter and ages the hardware buffers; true.
	virtual bool endScene() = 0;
	//! Presents the frame; true when it was shown.
	virtual bool swapBuffers(int clearFlags = 0) = 0;
	//! Clears the buffers named by E_CLEAR_BUFFER_FLAG bits.
	virtual void clearBuffers(int flags) = 0;
	virtual void setClearColor(const SColor& color) = 0;
	virtual const SColor& getClearColor() const = 0;
	virtual void setClearDepth(float depth) = 0;
	virtual float getClearDepth() const = 0;
	virtual void setClearStencil(int stencil) = 0;
	virtual int getClearStencil() const = 0;
	virtual bool beginScene2D() = 0;
	virtual bool endScene2D() = 0;
	virtual bool queryFeature(E_VIDEO_DRIVER_FEATURE feature) const = 0;
	//! Stored only: nothing in the system reads it back.
	virtual void disableFeature(E_VIDEO_DRIVER_FEATURE feature, bool flag = true) = 0;
	virtual bool checkDriverReset() = 0;

	// Transforms and materials.
	virtual void setTransform(E_TRANSFORMATION_STATE state, const core::CMatrix4<float>& mat) = 0;
	virtual const core::CMatrix4<float>& getTransform(E_TRANSFORMATION_STATE state) const = 0;
	virtual void setMaterial(const SMaterial& material) = 0;
	//! May change the material (its type and flags) to what 2D drawing uses.
	virtual void set2DMaterial(SMaterial& material) = 0;
	virtual void set2DTexture(const ITexture* texture, bool useAlphaChannel) = 0;
	virtual void set2DUseVertexAlpha(bool on) = 0;

	// Textures: all kept by the driver's texture manager.
	//! Finds the texture of that name, or loads it from the file of that name.
	virtual ITexture* getTexture(const char* name) = 0;
	virtual ITexture* getTexture(const core::string<char>& name) = 0;
	//! Finds the texture named like the file, or loads it from the file.
	virtual ITexture* getTexture(io::IReadFile* file, bool flag = false) = 0;
	virtual ITexture* getTextureByIndex(unsigned index) = 0;
	virtual unsigned getTextureCount() const = 0;
	virtual void renameTexture(ITexture* texture, const char* newName) = 0;
	virtual ITexture* addTexture(const core::dimension2d<int>& size, const char* name,
	                             ECOLOR_FORMAT format = ECF_A8R8G8B8) = 0;
	virtual ITexture* addTexture(const char* name, IImage* image) = 0;
	virtual ITexture* addRenderTargetTexture(const core::dimension2d<int>& size, const char* name = nullptr,
	                                         ECOLOR_FORMAT format = ECF_A8R8G8B8) = 0;
	//! As addRenderTargetTexture, with one reference for the caller.
	virtual ITexture* createRenderTargetTexture(const core::dimension2d<int>& size, const char* name = nullptr) = 0;
	//! Releases the driver's reference; a texture it does not hold is ignored.
	virtual void removeTexture(ITexture* texture) = 0;
	virtual void removeAllTextures() = 0;
	virtual void removeHardwareBuffer(const scene::IMeshBuffer* meshBuffer) = 0;
	virtual void removeAllHardwareBuffers() = 0;
	//! Pixels of the colour become transparent (A1R5G5B5 and A8R8G8B8 textures).
	virtual void makeColorKeyTexture(ITexture* texture, SColor color) const = 0;
	//! The key is the texture's own pixel at the position.
	virtual void makeColorKeyTexture(ITexture* texture, core::position2d<int> colorKeyPixelPos) const = 0;
	//! The texture's heights (red, or the mean of a 16-bit pixel's channels)
	//! become normals.
	virtual void makeNormalMapTexture(ITexture* texture, float amplitude = 1.0f) const = 0;
	//! Draws into the texture from now on; null draws into the screen again.
	virtual bool setRenderTarget(ITexture* texture, int clearFlags = ECBF_COLOR | ECBF_DEPTH) = 0;
	virtual void setViewPort(const core::rect<int>& area) = 0;
	virtual ITexture* createDeviceDependentNativeTexture(const char* name, int width, int height, int format,
	                                                     void* data) = 0;
	virtual const core::rect<int>& getViewPort() const = 0;

	// Drawing.
	//! Draws primitiveCount primitives whose indices use the vertices from
	//! vertexStart up to vertexEnd. The binding slot (null for none) is the
	//! mesh buffer's, which the driver may fill.
	virtual void drawVertexPrimitiveList(const void* vertices, const void* indices, unsigned vertexStart,
	                                     unsigned vertexEnd, unsigned primitiveCount, E_VERTEX_TYPE vertexType,
	                                     scene::E_PRIMITIVE_TYPE primitiveType, E_INDEX_TYPE indexType,
	                                     IDriverBinding** binding) = 0;
	virtual void draw3DLine(const core::vector3df& start, const core::vector3df& end,
	                        SColor color = SColor(255, 255, 255, 255)) = 0;
	//! Its three edges.
	virtual void draw3DTriangle(const core::triangle3df& triangle, SColor color = SColor(255, 255, 255, 255)) = 0;
	//! Its twelve edges.
	virtual void draw3DBox(const core::aabbox3df& box, SColor color = SColor(255, 255, 255, 255)) = 0;
	//! The whole texture, opaque white, without alpha.
	virtual void draw2DImage(const ITexture* texture, const core::position2d<int>& destPos) = 0;
	virtual void draw2DImage(const ITexture* texture, const core::position2d<int>& destPos,
	                         const core::rect<int>& sourceRect, const core::rect<int>* clipRect = nullptr,
	                         SColor color = SColor(255, 255, 255, 255), bool useAlphaChannelOfTexture = false) = 0;
	//! Rectangles of the texture by index, side by side.
	virtual void draw2DImage(const ITexture* texture, const core::position2d<int>& pos,
	                         const core::array<core::rect<int>>& sourceRects, const core::array<int>& indices,
	                         int kerningWidth = 0, const core::rect<int>* clipRect = nullptr,
	                         SColor color = SColor(255, 255, 255, 255), bool useAlphaChannelOfTexture = false) = 0;
	//! Colours in corner order upper left, lower left, lower right, upper right.
	virtual void draw2DImage(const ITexture* texture, const core::rect<int>& destRect,
	                         const core::rect<int>& sourceRect, const core::rect<int>* clipRect = nullptr,
	                         const SColor* colors = nullptr, bool useAlphaChannelOfTexture = false) = 0;
	virtual void draw2DRectangle(SColor color, const core::rect<int>& pos, const core::rect<int>* clip = nullptr) = 0;
	//! Corner colours upper left, lower left, upper right, lower right.
	virtual void draw2DRectangle(const core::rect<int>& pos, SColor colorLeftUp, SColor colorLeftDown,
	                             SColor colorRightUp, SColor colorRightDown, const core::rect<int>* clip = nullptr) = 0;
	virtual void draw2DLine(const core::position2d<int>& start, const core::position2d<int>& end,
	                        SColor color = SColor(255, 255, 255, 255)) = 0;
	//! The outline of a regular polygon.
	virtual void draw2DPolygon(core::position2d<int> center, float radius, SColor color = SColor(255, 255, 255, 255),
	                           int vertexCount = 10) = 0;
	//! The one quad routine of 2D drawing; colours in corner order upper left,
	//! lower left, lower right, upper right.
	virtual void draw2DRectangle(const core::rect<int>& destRect, const core::rect<int>& sourceRect,
	                             const SColor* colors, const core::rect<int>* clip) = 0;
	//! count vertices, three per triangle.
	virtual void drawStencilShadowVolume(const core::vector3df* triangles, int count, bool zfail) = 0;
	virtual void drawStencilShadow(bool clearStencilBuffer = false, SColor leftUpEdge = SColor(0, 0, 0, 0),
	                               SColor rightUpEdge = SColor(0, 0, 0, 0), SColor leftDownEdge = SColor(0, 0, 0, 0),
	                               SColor rightDownEdge = SColor(0, 0, 0, 0)) = 0;
	virtual void drawMeshBuffer(const scene::IMeshBuffer* meshBuffer) = 0;
	virtual void setFog(SColor color = SColor(0, 255, 255, 255), bool linearFog = true, float start = 50.0f,
	                    float end = 100.0f, float density = 0.01f, bool pixelFog = false, bool rangeFog = false) = 0;

	// State and counters.
	virtual ECOLOR_FORMAT getColorFormat() const = 0;
	virtual const core::dimension2d<int>& getScreenSize() const = 0;
	virtual const core::dimension2d<int>& getCurrentRenderTargetSize() const = 0;
	virtual int getFPS() const = 0;
	//! 0: the last frame's primitives; 1: per second over the last window;
	//! other: the running total.
	virtual unsigned getPrimitiveCountDrawn(unsigned mode = 0) const = 0;
	virtual unsigned getDrawCallCount() const = 0;
	virtual unsigned getDrawCall2DCount() const = 0;
	virtual unsigned getTextureBindingCount() const = 0;
	virtual void deleteAllDynamicLights() = 0;
	virtual void addDynamicLight(const SLight& light) = 0;
	virtual unsigned getMaximalDynamicLightAmount() const = 0;
	virtual unsigned getDynamicLightCount() const = 0;
	//! Null outside the list.
	virtual const SLight* getDynamicLight(unsigned index) const = 0;
	virtual const char16_t* getName() const = 0;

	// Images.
	//! Takes one reference; null is ignored.
	virtual void addExternalImageLoader(IImageLoader* loader) = 0;
	virtual void addExternalImageWriter(IImageWriter* writer) = 0;
	virtual unsigned getMaximalPrimitiveCount() const = 0;
	//! Decodes a file; the caller drops the image. Null (and one log line) on failure.
	virtual IImage* createImageFromFile(const char* filename) = 0;
	virtual IImage* createImageFromFile(io::IReadFile* file) = 0;
	virtual bool writeImageToFile(IImage* image, const char* filename, unsigned param = 0) = 0;
	virtual IImage* createImageFromData(ECOLOR_FORMAT format, const core::dimension2d<int>& size, void* data,
	                                    bool ownForeignMemory = false, bool deleteMemory = true) = 0;
	virtual IImage* createImage(ECOLOR_FORMAT format, const core::dimension2d<int>& size) = 0;
	virtual IImage* createImage(ECOLOR_FORMAT format, IImage* imageToCopy) = 0;
	virtual IImage* createImage(IImage* imageToCopy, const core::position2d<int>& pos,
	                            const core::dimension2d<int>& size) = 0;
	virtual void OnResize(const core::dimension2d<int>& size) = 0;

	// Material renderers: the index of a renderer is its material type.
	//! The new material type, or -1 for a null renderer.
	virtual int addMaterialRenderer(IMaterialRenderer* renderer, const char* name = nullptr) = 0;
	virtual IMaterialRenderer* getMaterialRenderer(unsigned index) = 0;
	virtual unsigned getMaterialRendererCount() const = 0;
	virtual const char* getMaterialRendererName(unsigned index) const = 0;
	//! Built-in renderers keep their names.
	virtual void setMaterialRendererName(int index, const char* name) = 0;
	//! A new attribute list (bound to this driver) describing the material.
	virtual io::IAttributes* createAttributesFromMaterial(const SMaterial& material) = 0;
	virtual void fillMaterialStructureFromAttributes(SMaterial& outMaterial, io::IAttributes* attributes) = 0;
	virtual const SExposedVideoData& getExposedVideoData() = 0;
	virtual E_DRIVER_TYPE getDriverType() const = 0;
	virtual IGPUProgrammingServices* getGPUProgrammingServices() = 0;
	virtual scene::IMeshManipulator* getMeshManipulator() = 0;
	//! The screen as an R8G8B8 image for the caller; null when not possible.
	virtual IImage* createScreenShot() = 0;
	virtual ITexture* findTexture(const char* filename) = 0;
	virtual bool setClipPlane(unsigned index, const core::plane3df& plane, bool enable = false) = 0;
	virtual void enableClipPlane(unsigned index, bool enable) = 0;
	virtual core::stringc getVendorInfo() = 0;
	virtual void setAmbientLight(const SColorf& color) = 0;
	virtual void setMaxTextureSize(const core::dimension2d<int>& size) = 0;
	virtual const core::dimension2d<int>& getMaxTextureSize() const = 0;

	// Orientation of the physical screen against the logical frame.
	virtual void setOrthoOrientation(E_ORTHO_ORIENTATION orientation) = 0;
	virtual E_ORTHO_ORIENTATION getOrthoOrientation() const = 0;
	virtual void setOrientation3D(E_ORTHO_ORIENTATION orientation) = 0;
	virtual E_ORTHO_ORIENTATION getOrientation3D() const = 0;
	//! Swaps the aspect of a projection matrix for orientations 1 and 3.
	virtual void Orientation3DProjectionTransform(float* matrix, E_ORTHO_ORIENTATION orientation) = 0;
	//! Turns a view matrix (16 floats in row order) by the orientation.
	virtual void Orientation3DViewTransform(float* matrix, E_ORTHO_ORIENTATION orientation) = 0;
	virtual void Orientation3D_ScreenPos2Internal(int& x, int& y) = 0;
	virtual void Orientation3D_Internal2ScreenPos(int& x, int& y) = 0;
	virtual void setScissor(const core::rect<int>& rect) = 0;
	virtual void resetScissor() = 0;
	virtual void setColorMask(bool red, bool green, bool blue, bool alpha) = 0;
	virtual void setDepthRange(float zNear, float zFar) = 0;
	virtual const SColorf& getAmbientLight() const = 0;
	//! Whether any of the bits is set.
	virtual bool getOption(unsigned option) const = 0;
	virtual void setOption(unsigned option, bool on) = 0;

	// Batching, post-processing and process buffers.
	virtual void flush() = 0;
	virtual void beginCompile(ICompileData* data) = 0;
	virtual void endCompile() = 0;
	virtual void beginPostProcess() = 0;
	virtual void endPostProcess() = 0;
	virtual void createPostProcess() = 0;
	virtual void destroyPostProcess() = 0;
	virtual LibEffects::Manager* getPostProcess() = 0;
	//! Scratch vertex memory for the vertices vertexStart to vertexEnd of the
	//! streams in attributeMask; the answer says what was provided (4 memory
	//! given back later with releaseProcessBuffer, 8 none).
	virtual unsigned getProcessBuffer(unsigned vertexStart, unsigned vertexEnd, unsigned attributeMask,
	                                  E_PROCESS_BUFFER_TYPE type, S3DVertexComponentArrays& arrays,
	                                  IDriverBinding** binding, bool allocate) = 0;
	virtual void releaseProcessBuffer(E_PROCESS_BUFFER_TYPE type, void* data, unsigned vertexStart,
	                                  unsigned stride) = 0;
	//! A new binding of this driver for the caller, or null.
	virtual IDriverBinding* createBinding() = 0;

	virtual ~IVideoDriver() {}

	//! getProcessBuffer for a mesh buffer of component arrays: its vertex
	//! range, its vertex description and its binding slot.
	unsigned getProcessBuffer(unsigned attributeMask, E_PROCESS_BUFFER_TYPE type, scene::IMeshBuffer* meshBuffer,
	                          bool allocate);
};

// A driver that draws nothing (driver type 0), with a null renderer for each
// built-in material type.
IVideoDriver* createNullDriver(io::IFileSystem* io, const core::dimension2d<int>& screenSize);

// The OpenGL ES 1.1 driver on EGL; null when EGL could not be set up
// (COpenGLESDriver::getCreationFailure tells why).
IVideoDriver* createOpenGLES1Driver(const core::dimension2d<int>& screenSize, void* window, unsigned bits,
                                    bool stencilBuffer, io::IFileSystem* io, bool vsync, bool antiAlias);

} // namespace video
} // namespace engine
