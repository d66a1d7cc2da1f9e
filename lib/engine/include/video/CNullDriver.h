/*
 * Keeps the state and bookkeeping that a device driver needs around its draw calls, and leaves the
 * device work to virtual methods which a derived driver replaces. Callers reach it through two
 * interfaces, one for drawing and resources, the other for shader materials. A mesh buffer that is
 * recommended for upload gets a link from createHardwareBuffer, which addHardwareBufferLink
 * records; drawHardwareBuffer draws it, and updateAllHardwareBuffers retires it after long disuse.
 * Shader files are first read into texts, which then go to one of the two methods that take
 * program texts. Four counters gather the figures that CFPSCounter takes once per frame.
 */
#pragma once
// The device-independent driver, base of every driver, and on its own the
// driver that draws nothing (driver type 0). It keeps the state that does not
// need a device: the texture manager, the image loaders and writers, the
// material-renderer registry, the dynamic lights, fog, option bits, view port,
// hardware-buffer links, the frame counters and the frame rate.
//
// Ownership: the driver holds one reference on its file system, its loaders,
// writers and renderers, and on every texture through its texture manager; it
// releases them all when it is destroyed.
//
// Determinism: hardware-buffer links are aged in the order they were made.
#include "core/map.h"
#include "video/CFPSCounter.h"
#include "video/IGPUProgrammingServices.h"
#include "video/IVideoDriver.h"
#include "video/SLight.h"

namespace engine
{
namespace video
{

// A forward declaration is enough for the pointer member below; code that calls or deletes the
// manager needs its full definition.
class CTextureManager;

// With two polymorphic bases, the address of the IGPUProgrammingServices part generally differs
// from that of the driver. Convert between them with typed casts; a detour through void* would
// give a wrong pointer.
class CNullDriver : public IVideoDriver, public IGPUProgrammingServices
{
public:
	// Virtual calls made while this constructor runs reach the versions of this class, since the
	// derived part does not exist yet. A derived driver therefore has to register its own
	// renderers and set up its device from its own constructor or later.
	CNullDriver(io::IFileSystem* io, const core::dimension2d<int>& screenSize);
	// Runs after the derived destructor, when virtual calls no longer reach the derived overrides.
	// Hardware links that own device objects must therefore be deleted by the derived driver's
	// destructor, while its deleteHardwareBuffer can still be called.
	~CNullDriver() override;

	bool beginScene() override;
	bool endScene() override;
	// The compiler takes a default argument from the static type of the call, not from the
	// override that runs. The defaults in this class therefore have to agree with those of
	// IVideoDriver and of derived drivers, or the same call would mean different things through
	// different pointer types.
	bool swapBuffers(int clearFlags = 0) override;
	void clearBuffers(int flags) override;
	void setClearColor(const SColor& color) override;
	const SColor& getClearColor() const override;
	void setClearDepth(float depth) override;
	float getClearDepth() const override;
	void setClearStencil(int stencil) override;
	int getClearStencil() const override;
	bool beginScene2D() override;
	bool endScene2D() override;
	bool queryFeature(E_VIDEO_DRIVER_FEATURE feature) const override;
	// The flag has the opposite sense to the FeatureEnabled array: true, the default, asks for the
	// feature to be off.
	void disableFeature(E_VIDEO_DRIVER_FEATURE feature, bool flag = true) override;
	bool checkDriverReset() override;

	void setTransform(E_TRANSFORMATION_STATE state, const core::CMatrix4<float>& mat) override;
	const core::CMatrix4<float>& getTransform(E_TRANSFORMATION_STATE state) const override;
	void setMaterial(const SMaterial& material) override;
	void set2DMaterial(SMaterial& material) override;
	void set2DTexture(const ITexture* texture, bool useAlphaChannel) override;
	void set2DUseVertexAlpha(bool on) override;

	// A string literal picks this overload, as it needs no conversion to core::string. A bare
	// nullptr does not compile, because it fits the file overload equally well.
	ITexture* getTexture(const char* name) override;
	ITexture* getTexture(const core::string<char>& name) override;
	ITexture* getTexture(io::IReadFile* file, bool flag = false) override;
	ITexture* getTextureByIndex(unsigned index) override;
	unsigned getTextureCount() const override;
	void renameTexture(ITexture* texture, const char* newName) override;
	ITexture* addTexture(const core::dimension2d<int>& size, const char* name,
	                     ECOLOR_FORMAT format = ECF_A8R8G8B8) override;
	ITexture* addTexture(const char* name, IImage* image) override;
	ITexture* addRenderTargetTexture(const core::dimension2d<int>& size, const char* name = nullptr,
	                                 ECOLOR_FORMAT format = ECF_A8R8G8B8) override;
	ITexture* createRenderTargetTexture(const core::dimension2d<int>& size, const char* name = nullptr) override;
	void removeTexture(ITexture* texture) override;
	void removeAllTextures() override;
	// A link holds a reference on its mesh buffer, so a mesh buffer whose other owners have let go
	// stays in memory until its link is removed here, cleared with all the others, or aged out.
	void removeHardwareBuffer(const scene::IMeshBuffer* meshBuffer) override;
	void removeAllHardwareBuffers() override;
	void makeColorKeyTexture(ITexture* texture, SColor color) const override;
	void makeColorKeyTexture(ITexture* texture, core::position2d<int> colorKeyPixelPos) const override;
	void makeNormalMapTexture(ITexture* texture, float amplitude = 1.0f) const override;
	// The default flags name colour and depth only. A caller that wants to keep what the target
	// already holds has to pass its own flags.
	bool setRenderTarget(ITexture* texture, int clearFlags = ECBF_COLOR | ECBF_DEPTH) override;
	void setViewPort(const core::rect<int>& area) override;
	ITexture* createDeviceDependentNativeTexture(const char* name, int width, int height, int format,
	                                             void* data) override;
	const core::rect<int>& getViewPort() const override;

	// The two data pointers are untyped: vertexType and indexType alone tell how the bytes are
	// read, so a wrong type reads past the arrays or yields garbage without any compiler error.
	void drawVertexPrimitiveList(const void* vertices, const void* indices, unsigned vertexStart, unsigned vertexEnd,
	                             unsigned primitiveCount, E_VERTEX_TYPE vertexType,
	                             scene::E_PRIMITIVE_TYPE primitiveType, E_INDEX_TYPE indexType,
	                             IDriverBinding** binding) override;
	void draw3DLine(const core::vector3df& start, const core::vector3df& end,
	                SColor color = SColor(255, 255, 255, 255)) override;
	void draw3DTriangle(const core::triangle3df& triangle, SColor color = SColor(255, 255, 255, 255)) override;
	void draw3DBox(const core::aabbox3df& box, SColor color = SColor(255, 255, 255, 255)) override;
	void draw2DImage(const ITexture* texture, const core::position2d<int>& destPos) override;
	void draw2DImage(const ITexture* texture, const core::position2d<int>& destPos, const core::rect<int>& sourceRect,
	                 const core::rect<int>* clipRect = nullptr, SColor color = SColor(255, 255, 255, 255),
	                 bool useAlphaChannelOfTexture = false) override;
	void draw2DImage(const ITexture* texture, const core::position2d<int>& pos,
	                 const core::array<core::rect<int>>& sourceRects, const core::array<int>& indices,
	                 int kerningWidth = 0, const core::rect<int>* clipRect = nullptr,
	                 SColor color = SColor(255, 255, 255, 255), bool useAlphaChannelOfTexture = false) override;
	// Drivers that draw can use clip() to cut the destination and the texture coordinates
	// together, so the picture is cropped and not squeezed. With a destination from x = 0 to 100
	// and coordinates from 0 to 1, a clip rectangle that begins at x = 25 moves the left
	// coordinate to 0.25.
	void draw2DImage(const ITexture* texture, const core::rect<int>& destRect, const core::rect<int>& sourceRect,
	                 const core::rect<int>* clipRect = nullptr, const SColor* colors = nullptr,
	                 bool useAlphaChannelOfTexture = false) override;
	void draw2DRectangle(SColor color, const core::rect<int>& pos, const core::rect<int>* clip = nullptr) override;
	void draw2DRectangle(const core::rect<int>& pos, SColor colorLeftUp, SColor colorLeftDown, SColor colorRightUp,
	                     SColor colorRightDown, const core::rect<int>* clip = nullptr) override;
	void draw2DLine(const core::position2d<int>& start, const core::position2d<int>& end,
	                SColor color = SColor(255, 255, 255, 255)) override;
	void draw2DPolygon(core::position2d<int> center, float radius, SColor color = SColor(255, 255, 255, 255),
	                   int vertexCount = 10) override;
	void draw2DRectangle(const core::rect<int>& destRect, const core::rect<int>& sourceRect, const SColor* colors,
	                     const core::rect<int>* clip) override;
	void drawStencilShadowVolume(const core::vector3df* triangles, int count, bool zfail) override;
	void drawStencilShadow(bool clearStencilBuffer = false, SColor leftUpEdge = SColor(0, 0, 0, 0),
	                       SColor rightUpEdge = SColor(0, 0, 0, 0), SColor leftDownEdge = SColor(0, 0, 0, 0),
	                       SColor rightDownEdge = SColor(0, 0, 0, 0)) override;
	void drawMeshBuffer(const scene::IMeshBuffer* meshBuffer) override;
	// With linear fog the share of the object's own colour is (end - distance) / (end - start), so
	// start and end must differ. With the defaults, a point at distance 75 gets (100 - 75) / 50 =
	// 0.5, half its own colour and half fog. The density matters to exponential fog only.
	void setFog(SColor color = SColor(0, 255, 255, 255), bool linearFog = true, float start = 50.0f, float end = 100.0f,
	            float density = 0.01f, bool pixelFog = false, bool rangeFog = false) override;

	ECOLOR_FORMAT getColorFormat() const override;
	// Gives a reference, not a copy; code that needs the old size after OnResize must copy it
	// beforehand.
	const core::dimension2d<int>& getScreenSize() const override;
	const core::dimension2d<int>& getCurrentRenderTargetSize() const override;
	int getFPS() const override;
	unsigned getPrimitiveCountDrawn(unsigned mode = 0) const override;
	unsigned getDrawCallCount() const override;
	unsigned getDrawCall2DCount() const override;
	unsigned getTextureBindingCount() const override;
	void deleteAllDynamicLights() override;
	void addDynamicLight(const SLight& light) override;
	unsigned getMaximalDynamicLightAmount() const override;
	unsigned getDynamicLightCount() const override;
	const SLight* getDynamicLight(unsigned index) const override;
	const char16_t* getName() const override;

	void addExternalImageLoader(IImageLoader* loader) override;
	void addExternalImageWriter(IImageWriter* writer) override;
	unsigned getMaximalPrimitiveCount() const override;
	IImage* createImageFromFile(const char* filename) override;
	IImage* createImageFromFile(io::IReadFile* file) override;
	bool writeImageToFile(IImage* image, const char* filename, unsigned param = 0) override;
	// ownForeignMemory is false by default here but true in the CImage constructor, so a direct
	// construction and this call treat the same block differently. In CImage, deleteMemory counts
	// only when the block is taken over, and such a block must come from engineAlloc.
	IImage* createImageFromData(ECOLOR_FORMAT format, const core::dimension2d<int>& size, void* data,
	                            bool ownForeignMemory = false, bool deleteMemory = true) override;
	// CImage allows 64 MiB of pixels: 4096 x 4096 at 4 bytes is 67108864 bytes and just fits.
	// Beyond that its constructor leaves an empty 0 x 0 image, so check the dimension as well as
	// the pointer.
	IImage* createImage(ECOLOR_FORMAT format, const core::dimension2d<int>& size) override;
	IImage* createImage(ECOLOR_FORMAT format, IImage* imageToCopy) override;
	IImage* createImage(IImage* imageToCopy, const core::position2d<int>& pos,
	                    const core::dimension2d<int>& size) override;
	void OnResize(const core::dimension2d<int>& size) override;

	// The registry holds its own reference, so the caller still has to release the one it came
	// with; addAndDropMaterialRenderer does both for a renderer made on the spot.
	int addMaterialRenderer(IMaterialRenderer* renderer, const char* name = nullptr) override;
	// The index is unsigned, while the shader methods report failure as -1. Passed on unchecked,
	// -1 turns into 4294967295, far beyond any entry, so test the result before using it as an
	// index.
	IMaterialRenderer* getMaterialRenderer(unsigned index) override;
	unsigned getMaterialRendererCount() const override;
	const char* getMaterialRendererName(unsigned index) const override;
	void setMaterialRendererName(int index, const char* name) override;
	io::IAttributes* createAttributesFromMaterial(const SMaterial& material) override;
	void fillMaterialStructureFromAttributes(SMaterial& outMaterial, io::IAttributes* attributes) override;
	const SExposedVideoData& getExposedVideoData() override;
	E_DRIVER_TYPE getDriverType() const override;
	IGPUProgrammingServices* getGPUProgrammingServices() override;
	scene::IMeshManipulator* getMeshManipulator() override;
	IImage* createScreenShot() override;
	ITexture* findTexture(const char* filename) override;
	bool setClipPlane(unsigned index, const core::plane3df& plane, bool enable = false) override;
	void enableClipPlane(unsigned index, bool enable) override;
	core::stringc getVendorInfo() override;
	void setAmbientLight(const SColorf& color) override;
	void setMaxTextureSize(const core::dimension2d<int>& size) override;
	const core::dimension2d<int>& getMaxTextureSize() const override;

	void setOrthoOrientation(E_ORTHO_ORIENTATION orientation) override;
	E_ORTHO_ORIENTATION getOrthoOrientation() const override;
	void setOrientation3D(E_ORTHO_ORIENTATION orientation) override;
	E_ORTHO_ORIENTATION getOrientation3D() const override;
	void Orientation3DProjectionTransform(float* matrix, E_ORTHO_ORIENTATION orientation) override;
	void Orientation3DViewTransform(float* matrix, E_ORTHO_ORIENTATION orientation) override;
	void Orientation3D_ScreenPos2Internal(int& x, int& y) override;
	void Orientation3D_Internal2ScreenPos(int& x, int& y) override;
	void setScissor(const core::rect<int>& rect) override;
	void resetScissor() override;
	void setColorMask(bool red, bool green, bool blue, bool alpha) override;
	void setDepthRange(float zNear, float zFar) override;
	const SColorf& getAmbientLight() const override;
	bool getOption(unsigned option) const override;
	void setOption(unsigned option, bool on) override;

	void flush() override;
	void beginCompile(ICompileData* data) override;
	void endCompile() override;
	void beginPostProcess() override;
	void endPostProcess() override;
	void createPostProcess() override;
	void destroyPostProcess() override;
	LibEffects::Manager* getPostProcess() override;
	using IVideoDriver::getProcessBuffer;
	// The using-declaration above keeps the other overloads of the base visible; without it this
	// override would hide them from calls made through CNullDriver.
	unsigned getProcessBuffer(unsigned vertexStart, unsigned vertexEnd, unsigned attributeMask,
	                          E_PROCESS_BUFFER_TYPE type, S3DVertexComponentArrays& arrays, IDriverBinding** binding,
	                          bool allocate) override;
	void releaseProcessBuffer(E_PROCESS_BUFFER_TYPE type, void* data, unsigned vertexStart, unsigned stride) override;
	IDriverBinding* createBinding() override;

	//! A mesh buffer uploaded to the device; holds one reference on it.
	struct SHWBufferLink
	{
		ENGINE_ALLOCATION_OPERATORS

		explicit SHWBufferLink(const scene::IMeshBuffer* meshBuffer);
		// Virtual because derived drivers extend the link with their device objects, and links are
		// kept and deleted through pointers to this base.
		virtual ~SHWBufferLink();

		// Also the key of the link in HWBufferMap. The reference held on it keeps the address from
		// being reused by another mesh buffer, which would then find a link with foreign data.
		const scene::IMeshBuffer* MeshBuffer;
		// Vertices and indices are tracked apart, so a change in one need not force an upload of
		// the other.
		unsigned ChangedID_Vertex;
		unsigned ChangedID_Index;
		//! Frames since the link was last drawn.
		unsigned LastUsed;
		unsigned char Mapped_Vertex;
		unsigned char Mapped_Index;
	};

	//! Ignored unless a texture manager exists.
	virtual void setTextureFullPathMode(bool on);
	//! The mesh buffer's link, made on first use; null when not recommended.
	virtual SHWBufferLink* getBufferLink(const scene::IMeshBuffer* meshBuffer);
	virtual bool updateHardwareBuffer(SHWBufferLink* link);
	// An override has to pass its new link to addHardwareBufferLink and check the result: on false
	// the link was not recorded, and the override must delete it itself.
	virtual SHWBufferLink* createHardwareBuffer(const scene::IMeshBuffer* meshBuffer);
	virtual void drawHardwareBuffer(SHWBufferLink* link);
	//! Ages every link by one frame; links unused for more than 20000 frames go.
	virtual void updateAllHardwareBuffers();
	// A link stands in both HWBufferMap and HWBufferLinks, and has to leave both before it is
	// deleted, or the next walk or lookup would follow a dangling pointer. For scale, the age
	// limit of 20000 frames at 60 frames per second is about 333 seconds without a draw.
	virtual void deleteHardwareBuffer(SHWBufferLink* link);
	// Where this gives false, getBufferLink returns null, so drawing code needs a path that works
	// from the mesh buffer's own memory.
	virtual bool isHardwareBufferRecommend(const scene::IMeshBuffer* meshBuffer);

	int addHighLevelShaderMaterial(const char* vertexShaderProgram, const char* pixelShaderProgram,
	                               E_MATERIAL_TYPE baseMaterial = EMT_SOLID, int userData = 0) override;
	int addHighLevelShaderMaterialFromFiles(const char* vertexShaderProgramFileName,
	                                        const char* pixelShaderProgramFileName,
	                                        E_MATERIAL_TYPE baseMaterial = EMT_SOLID, int userData = 0) override;
	int addHighLevelShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram, io::IReadFile* pixelShaderProgram,
	                                        E_MATERIAL_TYPE baseMaterial = EMT_SOLID, int userData = 0) override;
	// One of the two forms that ShaderProgramsAdder can point to. A call through a pointer to a
	// virtual member still dispatches to the derived override, so a driver that overrides the text
	// forms also serves the file forms that go through the helpers.
	int addShaderMaterial(const char* vertexShaderProgram, const char* pixelShaderProgram,
	                      E_MATERIAL_TYPE baseMaterial = EMT_SOLID, int userData = 0) override;
	// Either file may be null, but two bare nullptr arguments are ambiguous with the file-name
	// overload; at least one needs a typed pointer.
	int addShaderMaterialFromFiles(io::IReadFile* vertexShaderProgram, io::IReadFile* pixelShaderProgram,
	                               E_MATERIAL_TYPE baseMaterial = EMT_SOLID, int userData = 0) override;
	int addShaderMaterialFromFiles(const char* vertexShaderProgramFileName, const char* pixelShaderProgramFileName,
	                               E_MATERIAL_TYPE baseMaterial = EMT_SOLID, int userData = 0) override;

	virtual io::IFileSystem* getFileSystem() const;
	//! A device texture made from the image, with one reference for the caller.
	virtual ITexture* createDeviceDependentTexture(IImage* image, const char* name);
	//! A device texture from a native ("BTEX") file, or null.
	virtual ITexture* createDeviceDependentNativeTextureFromFile(io::IReadFile* file, const char* name, bool flag);

	//! addMaterialRenderer, then one release of the renderer.
	int addAndDropMaterialRenderer(IMaterialRenderer* renderer);

	//! False (after a log line) when n is above getMaximalPrimitiveCount.
	bool checkPrimitiveCount(unsigned n) const;

	//! Clips dst to clipRect and cuts the texture coordinates tc in proportion;
	//! false when dst lies wholly outside. The colours are not used.
	static bool clip(core::rect<int>& dst, core::rect<float>& tc, const core::rect<int>& clipRect,
	                 const SColor* colors = nullptr);

protected:
	//! The registry entry of a material renderer.
	struct SMaterialRenderer
	{
		core::stringc Name;
		IMaterialRenderer* Renderer;
	};

	//! Reads a shader program file whole; false when it cannot be read.
	bool readShaderFile(io::IReadFile* file, core::stringc& out) const;

	//! One of the two forms that take program texts.
	typedef int (CNullDriver::*ShaderProgramsAdder)(const char*, const char*, E_MATERIAL_TYPE, int);
	//! The texts of the files (either may be null) to add.
	int addShaderFromFiles(ShaderProgramsAdder add, io::IReadFile* vertexShaderProgram,
	                       io::IReadFile* pixelShaderProgram, E_MATERIAL_TYPE baseMaterial, int userData);
	//! The same for named files; -1 after a warning when one cannot be opened.
	int addShaderFromFileNames(ShaderProgramsAdder add, const char* vertexShaderProgramFileName,
	                           const char* pixelShaderProgramFileName, E_MATERIAL_TYPE baseMaterial, int userData);

	//! Keeps a link made by createHardwareBuffer under its mesh buffer; false
	//! (and the link stays the caller's) when the mesh buffer has one already.
	bool addHardwareBufferLink(SHWBufferLink* link);

	// Can be null, so code that uses it has to test it first.
	CTextureManager* TextureManager;
	core::array<IImageLoader*> SurfaceLoader;
	core::array<IImageWriter*> SurfaceWriter;
	// Lights are stored by value; a pointer to an element goes stale when the array grows or is
	// cleared.
	core::array<SLight> Lights;
	// The position of an entry is the number by which its renderer is looked up, so entries must
	// not be reordered or taken out of the middle. Built-in renderers come first, those of the
	// game after them.
	core::array<SMaterialRenderer> MaterialRenderers;
	// For lookup only: its keys are addresses, which vary from run to run, so walking it could age
	// and delete links in a different order each time. Walk HWBufferLinks instead, and change both
	// together.
	core::map<const scene::IMeshBuffer*, SHWBufferLink*> HWBufferMap;
	//! The same links in the order they were made.
	core::array<SHWBufferLink*> HWBufferLinks;
	io::IFileSystem* FileSystem;
	scene::IMeshManipulator* MeshManipulator;
	core::rect<int> ViewPort;
	core::dimension2d<int> ScreenSize;
	// A single matrix, though setTransform takes a state: there is no room here for one per state,
	// so a driver that needs them all has to keep its own.
	core::CMatrix4<float> TransformationMatrix;
	CFPSCounter FPSCounter;
	// This and the next three counters match the count arguments of CFPSCounter::registerFrame,
	// which expects the figures of one frame. They must start again from zero for each frame, or
	// the averages would grow without end.
	unsigned PrimitivesDrawn;
	unsigned DrawCalls;
	unsigned DrawCalls2D;
	unsigned TextureBindings;
	// One bit per option, so a 32-bit unsigned has room for 32.
	unsigned DriverOptions;
	float FogStart;
	float FogEnd;
	float FogDensity;
	SColor FogColor;
	bool LinearFog;
	bool PixelFog;
	bool RangeFog;
	SExposedVideoData ExposedData;
	// Indexed by the feature's enum value; EVDF_COUNT itself is already out of range.
	bool FeatureEnabled[EVDF_COUNT];
	core::dimension2d<int> MaxTextureSize;
	SColorf AmbientLight;
};

} // namespace video
} // namespace engine
