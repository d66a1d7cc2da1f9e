#pragma once
// The OpenGL ES 1.1 part of the GL driver: frames and 2D mode, the cache of GL
// state through which every state change passes, transforms, lights, fog and
// materials, the draw path with its dynamic batch, render targets, hardware
// and process buffers, and the stencil-shadow hooks. COpenGLESDriver adds EGL,
// the textures and the material renderers.
//
// GL state is changed only through the cached setters below, so the cache and
// GL agree. Code outside the driver that calls GL directly (the Flash renderer,
// the game's terrain material) uses these setters or restores what it changed.
//
// Ownership: the driver owns its batch buffer, its renderers (through the
// registry) and its post-effect manager. It leaves EGL to the application.
#include "video/CCommonGLExtensionHandler.h"
#include "video/CNullDriver.h"
#include "video/IBatchBinding.h"
#include "video/IMaterialRendererServices.h"
#include "video/S3DVertexComponentArrays.h"
#include "video/SMaterial.h"
#include "video/SProcessBufferBindingBase.h"

#include <osp/gles.h>

namespace engine
{
namespace scene
{
class CBatchBuffer;
} // namespace scene

namespace video
{

class CCommonGLTexture;

//! Sphere-map texture coordinates of vertices vertexStart to vertexEnd - 1,
//! written at their own indices of out. The normals are turned by the
//! model-view matrix, or by normalMatrix (and then normalised) when given.
void computeSphereMapTexCoords(const core::CMatrix4<float>& modelView, const core::CMatrix4<float>* normalMatrix,
                               unsigned vertexStart, unsigned vertexEnd, const void* positions, unsigned positionStride,
                               const void* normals, unsigned normalStride, void* out, unsigned outStride,
                               E_ORTHO_ORIENTATION orientation);
//! The same from the normals alone.
void computeSimpleSphereMapTexCoords(const core::CMatrix4<float>& modelView, unsigned vertexStart, unsigned vertexEnd,
                                     const void* normals, unsigned normalStride, void* out, unsigned outStride,
                                     bool normalize, E_ORTHO_ORIENTATION orientation);

//! Software texture-coordinate generation per unit.
enum E_TEX_GEN_TYPE
{
	ETGT_NONE = 0,
	ETGT_SPHERE_MAP = 1,
	ETGT_SIMPLE_SPHERE_MAP = 2
};

class CCommonGLDriver : public CNullDriver, public IMaterialRendererServices, public CCommonGLExtensionHandler
{
public:
	//! The material colours the cache keeps.
	enum E_MATERIAL_COLOR_PARAM
	{
		EMCP_AMBIENT = 0,
		EMCP_DIFFUSE,
		EMCP_SPECULAR,
		EMCP_EMISSION
	};

	//! The persistent process buffer of a mesh buffer (its driver binding).
	struct SBinding : public SProcessBufferBindingBase<SBinding, IBatchBinding>
	{
		explicit SBinding(CCommonGLDriver* driver) : Driver(driver) {}
		E_DRIVER_TYPE getDriverType() const override { return EDT_COMMON_GL; }

		CCommonGLDriver* Driver;
	};

	//! A mesh buffer kept in GL buffer objects.
	struct SHWBufferLink_opengl : public SHWBufferLink
	{
		explicit SHWBufferLink_opengl(const scene::IMeshBuffer* meshBuffer)
		    : SHWBufferLink(meshBuffer), vbo_verticesID(0), vbo_indicesID(0), vbo_verticesSize(0), vbo_indicesSize(0)
		{
		}

		GLuint vbo_verticesID;
		GLuint vbo_indicesID;
		unsigned vbo_verticesSize;
		unsigned vbo_indicesSize;
	};

	CCommonGLDriver(const core::dimension2d<int>& screenSize, void* window, bool stencilBuffer, io::IFileSystem* io,
	                bool lastFlag);
	~CCommonGLDriver() override;

	//! The window set-up of the derived driver, then the generic GL set-up.
	bool initDriver(const core::dimension2d<int>& screenSize, void* window, unsigned bits, bool vsync,
	                bool stencilBuffer);

	// Frame and clearing.
	bool beginScene() override;
	bool endScene() override;
	void clearBuffers(int flags) override;
	void setClearColor(const SColor& color) override;
	const SColor& getClearColor() const override;
	void setClearDepth(float depth) override;
	float getClearDepth() const override;
	bool beginScene2D() override;
	bool endScene2D() override;
	bool queryFeature(E_VIDEO_DRIVER_FEATURE feature) const override;

	// Transforms and materials.
	void setTransform(E_TRANSFORMATION_STATE state, const core::CMatrix4<float>& mat) override;
	const core::CMatrix4<float>& getTransform(E_TRANSFORMATION_STATE state) const override;
	void setMaterial(const SMaterial& material) override;
	void set2DMaterial(SMaterial& material) override;
	void set2DTexture(const ITexture* texture, bool useAlphaChannel) override;
	void set2DUseVertexAlpha(bool on) override;
	//! The batch's material: what the next draw uses.
	const SMaterial& getCurrentMaterial() const;

	// Render targets and view.
	ITexture* addRenderTargetTexture(const core::dimension2d<int>& size, const char* name = nullptr,
	                                 ECOLOR_FORMAT format = ECF_A8R8G8B8) override;
	//! The texture belongs to the texture list; the flags are not used.
	ITexture* addRenderTargetTexture(const core::dimension2d<int>& size, const char* name, bool flagA, bool flagB);
	bool setRenderTarget(ITexture* texture, int clearFlags = ECBF_COLOR | ECBF_DEPTH) override;
	void setViewPort(const core::rect<int>& area) override;
	const core::dimension2d<int>& getCurrentRenderTargetSize() const override;
	void OnResize(const core::dimension2d<int>& size) override;
	void setScissor(const core::rect<int>& rect) override;
	void resetScissor() override;
	void setColorMask(bool red, bool green, bool blue, bool alpha) override;
	void setDepthRange(float zNear, float zFar) override;

	// Drawing.
	void drawVertexPrimitiveList(const void* vertices, const void* indices, unsigned vertexStart, unsigned vertexEnd,
	                             unsigned primitiveCount, E_VERTEX_TYPE vertexType,
	                             scene::E_PRIMITIVE_TYPE primitiveType, E_INDEX_TYPE indexType,
	                             IDriverBinding** binding) override;
	void draw3DLine(const core::vector3df& start, const core::vector3df& end,
	                SColor color = SColor(255, 255, 255, 255)) override;
	using CNullDriver::draw2DImage;
	void draw2DImage(const ITexture* texture, const core::position2d<int>& destPos, const core::rect<int>& sourceRect,
	                 const core::rect<int>* clipRect = nullptr, SColor color = SColor(255, 255, 255, 255),
	                 bool useAlphaChannelOfTexture = false) override;
	void draw2DImage(const ITexture* texture, const core::rect<int>& destRect, const core::rect<int>& sourceRect,
	                 const core::rect<int>* clipRect = nullptr, const SColor* colors = nullptr,
	                 bool useAlphaChannelOfTexture = false) override;
	//! Rectangles of the texture by index, side by side, from pos.
	void draw2DImage(const ITexture* texture, const core::position2d<int>& pos,
	                 const core::array<core::rect<int>>& sourceRects, const core::array<int>& indices,
	                 const core::rect<int>* clipRect, SColor color, bool useAlphaChannelOfTexture);
	using CNullDriver::draw2DRectangle;
	void draw2DRectangle(SColor color, const core::rect<int>& pos, const core::rect<int>* clip = nullptr) override;
	void draw2DRectangle(const core::rect<int>& pos, SColor colorLeftUp, SColor colorLeftDown, SColor colorRightUp,
	                     SColor colorRightDown, const core::rect<int>* clip = nullptr) override;
	void draw2DRectangle(const core::rect<int>& destRect, const core::rect<int>& sourceRect, const SColor* colors,
	                     const core::rect<int>* clip) override;
	void draw2DLine(const core::position2d<int>& start, const core::position2d<int>& end,
	                SColor color = SColor(255, 255, 255, 255)) override;
	void drawStencilShadowVolume(const core::vector3df* triangles, int count, bool zfail) override;
	void drawStencilShadow(bool clearStencilBuffer = false, SColor leftUpEdge = SColor(0, 0, 0, 0),
	                       SColor rightUpEdge = SColor(0, 0, 0, 0), SColor leftDownEdge = SColor(0, 0, 0, 0),
	                       SColor rightDownEdge = SColor(0, 0, 0, 0)) override;
	void setFog(SColor color = SColor(0, 255, 255, 255), bool linearFog = true, float start = 50.0f, float end = 100.0f,
	            float density = 0.01f, bool pixelFog = false, bool rangeFog = false) override;
	//! The screen, upright, as an R8G8B8 image for the caller.
	IImage* createScreenShot() override;

	// Lights.
	void deleteAllDynamicLights() override;
	//! Positions are given in world space; lights beyond the GL limit are ignored.
	void addDynamicLight(const SLight& light) override;
	unsigned getMaximalDynamicLightAmount() const override;
	void setAmbientLight(const SColorf& color) override;
	bool setClipPlane(unsigned index, const core::plane3df& plane, bool enable = false) override;
	void enableClipPlane(unsigned index, bool enable) override;

	// Identity and limits.
	const char16_t* getName() const override;
	core::stringc getVendorInfo() override;
	E_DRIVER_TYPE getDriverType() const override;
	unsigned getMaximalPrimitiveCount() const override;
	IGPUProgrammingServices* getGPUProgrammingServices() override;
	int addShaderMaterial(const char* vertexShaderProgram, const char* pixelShaderProgram,
	                      E_MATERIAL_TYPE baseMaterial = EMT_SOLID, int userData = 0) override;
	int addHighLevelShaderMaterial(const char* vertexShaderProgram, const char* pixelShaderProgram,
	                               E_MATERIAL_TYPE baseMaterial = EMT_SOLID, int userData = 0) override;
	using CNullDriver::addHighLevelShaderMaterialFromFiles;
	using CNullDriver::addShaderMaterialFromFiles;

	// Orientation.
	void setOrthoOrientation(E_ORTHO_ORIENTATION orientation) override;
	E_ORTHO_ORIENTATION getOrthoOrientation() const override;
	void setOrientation3D(E_ORTHO_ORIENTATION orientation) override;
	E_ORTHO_ORIENTATION getOrientation3D() const override;

	// Options, batching and post-processing.
	//! Switching batching (128) off flushes.
	void setOption(unsigned option, bool on) override;
	//! Draws what the batch holds.
	void flush() override;
	void beginCompile(ICompileData* data) override;
	void endCompile() override;
	void beginPostProcess() override;
	void endPostProcess() override;
	void createPostProcess() override;
	void destroyPostProcess() override;
	LibEffects::Manager* getPostProcess() override;
	//! The vertex limit of one batched draw; applied by the next setMaterial.
	void setMaxBatchSegmentSize(unsigned vertices);

	// Process buffers and hardware buffers.
	using IVideoDriver::getProcessBuffer;
	unsigned getProcessBuffer(unsigned vertexStart, unsigned vertexEnd, unsigned attributeMask,
	                          E_PROCESS_BUFFER_TYPE type, S3DVertexComponentArrays& arrays, IDriverBinding** binding,
	                          bool allocate) override;
	void releaseProcessBuffer(E_PROCESS_BUFFER_TYPE type, void* data, unsigned vertexStart, unsigned stride) override;
	IDriverBinding* createBinding() override;
	SHWBufferLink* createHardwareBuffer(const scene::IMeshBuffer* meshBuffer) override;
	bool updateHardwareBuffer(SHWBufferLink* link) override;
	void drawHardwareBuffer(SHWBufferLink* link) override;
	void deleteHardwareBuffer(SHWBufferLink* link) override;

	// IMaterialRendererServices.
	void setBasicRenderStates(const SMaterial& material, const SMaterial& lastMaterial,
	                          bool resetAllRenderstates) override;
	void setVertexShaderConstant(const char* name, const float* floats, int count) override;
	void setVertexShaderConstant(const float* data, int startRegister, int constantAmount = 1) override;
	void setPixelShaderConstant(const char* name, const float* floats, int count) override;
	void setPixelShaderConstant(const float* data, int startRegister, int constantAmount = 1) override;
	IVideoDriver* getVideoDriver() override;

	// The cached GL state: each setter calls GL only when the value changes.
	void setTexEnvMode(GLint mode);
	void setCombineRGB(GLint mode);
	void setCombineAlpha(GLint mode);
	void setSourceRGB(unsigned source, GLint value);
	void setSourceAlpha(unsigned source, GLint value);
	void setOperandRGB(unsigned operand, GLint value);
	void setOperandAlpha(unsigned operand, GLint value);
	void setRGBScale(GLfloat scale);
	//! A unit index (below GL_TEXTURE0) or a GL unit enum.
	void setActiveTexture(GLenum unit);
	void setClientActiveTexture(GLenum unit);
	void setDepthMask(bool on);
	void bindArrayBuffer(GLuint name);
	void bindElementArrayBuffer(GLuint name);
	void setMaterialColor(E_MATERIAL_COLOR_PARAM param, SColor color);
	void setColorMaterialEnable(bool on);
	//! glColor4ub.
	void setCurrentColor(SColor color);
	//! gl...Pointer of one client array (texture coordinates: EAP_TEXCOORD0 + unit).
	void setArrayPointer(unsigned array, GLint size, GLenum type, GLsizei stride, const void* pointer);
	//! Binds the texture on the unit (null disables texturing there); false for
	//! a unit beyond the device's or a texture of another driver.
	bool setTexture(unsigned unit, const ITexture* texture);
	//! Unbinds every unit from fromUnit up.
	bool disableTextures(unsigned fromUnit = 0);
	void setTexGen(unsigned unit, E_TEX_GEN_TYPE type);
	//! The texture bound on the unit as far as the cache knows; null beyond the units.
	const ITexture* getCurrentTexture(unsigned unit) const;
	//! An engine texture matrix (2D affine) as a GL matrix.
	static void createGLTextureMatrix(GLfloat* out, const core::CMatrix4<float>& m);

	void setRenderStates3DMode();
	void setRenderStates2DMode();
	//! Uploads the changed matrices; force uploads all of them.
	void applyMatricesChanges(bool force);
	//! Marks the 3D transforms as changed: the next 3D draw uploads them and
	//! sets every render state afresh.
	void markTransformation3DChanged() { Transformation3DChanged = true; }
	bool testGLError();

	//! Device textures, made by the derived driver.
	virtual ITexture* createDeviceDependentRTTexture(const core::dimension2d<int>& size, const char* name, bool flagA,
	                                                 bool flagB) = 0;

protected:
	//! What the last draws were: nothing yet, 2D or 3D.
	enum E_RENDER_MODE
	{
		ERM_NONE = 0,
		ERM_2D,
		ERM_3D
	};

	//! The quad of 2D drawing: position, texture coordinates, colour.
	struct QuadVertex
	{
		float Pos[3];
		float TCoords[2];
		SColor Color;
	};

	//! The GL state the driver shadows, starting at GL's initial values.
	struct SShadowState
	{
		struct STexEnv
		{
			GLint Mode;
			GLint CombineRGB;
			GLint CombineAlpha;
			GLint SourceRGB[3];
			GLint SourceAlpha[3];
			GLint OperandRGB[3];
			GLint OperandAlpha[3];
			GLfloat RGBScale;
			GLfloat AlphaScale;
		};
		struct SMaterialColors
		{
			SColor Color[4];
			GLfloat Shininess;
		};

		//! A client array's pointer as GL last took it.
		struct SArrayPointer
		{
			GLint Size;
			GLenum Type;
			GLsizei Stride;
			const void* Pointer;
			GLuint Buffer;
			bool Known;
		};

		SShadowState();

		STexEnv TexEnv[4];
		SMaterialColors Material;
		GLuint ArrayBuffer;
		GLuint ElementArrayBuffer;
		unsigned char ColorMaterial;
		unsigned char DepthMask;
		//! GL_TEXTURE_2D enabled, per unit.
		bool Texture2D[4];
		//! Vertex, normal and colour arrays, then texture coordinates per unit.
		SArrayPointer Arrays[3 + 4];
		//! The current colour; unknown after a draw that read a colour array.
		SColor Color;
		bool ColorKnown;
	};

	enum E_ARRAY_POINTER
	{
		EAP_VERTEX = 0,
		EAP_NORMAL,
		EAP_COLOR,
		EAP_TEXCOORD0
	};

	virtual bool initWindowsDriver(const core::dimension2d<int>& screenSize, void* window, unsigned bits, bool vsync,
	                               bool stencilBuffer) = 0;
	virtual void createMaterialRenderers() = 0;
	bool genericDriverInit(const core::dimension2d<int>& screenSize, bool stencilBuffer);

	void allocateDynamicBatch(unsigned vertexBytes, unsigned indexBytes);
	void releaseDynamicBatch(unsigned* usedVertexBytes, unsigned* usedIndexBytes);

	//! The draw that reaches GL, after the batching decision.
	void drawVertexPrimitiveListDirect(const void* vertices, const void* indices, unsigned vertexStart,
	                                   unsigned vertexEnd, unsigned primitiveCount, E_VERTEX_TYPE vertexType,
	                                   scene::E_PRIMITIVE_TYPE primitiveType, E_INDEX_TYPE indexType,
	                                   bool inVertexBuffer);
	//! The GL calls of one primitive type with 16-bit indices.
	void drawPrimitives(const GLushort* indices, unsigned count, scene::E_PRIMITIVE_TYPE primitiveType);
	//! 32-bit indices as 16-bit draws, split where the vertices they reach span
	//! more than 16 bits can address.
	void drawIndices32(const S3DVertexComponentArrays& arrays, const uint32_t* indices, unsigned vertexStart,
	                   unsigned vertexEnd, unsigned primitiveCount, scene::E_PRIMITIVE_TYPE primitiveType,
	                   bool inVertexBuffer);
	//! One draw of the given description: render states, arrays, primitives.
	//! In a buffer object the pointers become offsets from bufferOrigin (the
	//! first position when null).
	void drawArrays(const S3DVertexComponentArrays& arrays, const GLushort* indices, unsigned vertexStart,
	                unsigned vertexEnd, unsigned primitiveCount, scene::E_PRIMITIVE_TYPE primitiveType,
	                bool inVertexBuffer, const void* bufferOrigin);
	const S3DVertexComponentArrays& convertVertexType(const void* vertices, E_VERTEX_TYPE type);
	unsigned setupArrays(unsigned mask, const S3DVertexComponentArrays& arrays, bool inVertexBuffer,
	                     const void* bufferOrigin, bool* texMatrixPushed);
	void unsetupArrays(unsigned mask, const S3DVertexComponentArrays& arrays, bool texMatrixPushed);
	void setupArrayEnables(unsigned mask);
	//! Sphere-map coordinates for the units; the scratch buffers are left in
	//! buffers for the caller to release after the draw.
	void softTexGen(unsigned units, void** buffers, S3DVertexComponentArrays& arrays, unsigned vertexStart,
	                unsigned vertexEnd);

	void drawQuads(const core::rect<int>& dst, const core::rect<float>& tc, const SColor* colors);
	void oglSetMaterialColor(GLenum pname, SColor color);
	//! The texture-environment record of the active unit.
	SShadowState::STexEnv& activeTexEnv();
	void setTextureMatrixChanged(unsigned unit);
	bool isTextureUpsideDown(unsigned layer) const;

	//! Fills the buffer object (made on first use) with bytes of data: whole
	//! when it grows, in place otherwise; mapping is the link's E_HARDWARE_MAPPING.
	bool uploadBufferObject(GLenum target, GLuint& name, unsigned& size, const void* data, unsigned bytes,
	                        unsigned mapping);
	bool updateVertexHardwareBuffer(SHWBufferLink_opengl* link);
	bool updateIndexHardwareBuffer(SHWBufferLink_opengl* link);

	LibEffects::Manager* PostProcess;
	core::stringw Name;
	core::CMatrix4<float> Matrices[ETS_COUNT];
	unsigned short ChangedMatrices;
	core::CMatrix4<float> Saved2DProjection;
	core::CMatrix4<float> Saved2DWorld;
	core::CMatrix4<float> Saved2DView;
	unsigned char RenderMode;
	unsigned char OrthoOrientation;
	unsigned char Orientation3D;
	SColor ClearColor;
	float ClearDepth;
	bool Transformation3DChanged;
	bool LastFlag;
	bool BatchingBefore2D;
	bool Flushing;
	bool FlushingAtLastUpload;
	scene::CBatchBuffer* BatchBuffer;
	unsigned SegmentLimit;
	unsigned MaxBatchVertices;
	SMaterial LastMaterial;
	unsigned LastAttributeMask;
	unsigned DynamicBatchVertexBytes;
	unsigned DynamicBatchIndexBytes;
	void* DynamicBatchVertexBlock;
	void* DynamicBatchIndexBlock;
	ITexture* RenderTargetTexture;
	const ITexture* CurrentTexture[4];
	int LastSetLight;
	core::array<core::plane3df> UserClipPlanes;
	core::array<bool> UserClipPlaneEnabled;
	core::dimension2d<int> RenderTargetSize;
	core::stringc VendorName;
	core::CMatrix4<float> TextureFlipMatrix;
	SShadowState Shadow;
	QuadVertex Quad[4];
	S3DVertexComponentArrays QuadArrays;
	unsigned TexGenUnits;
	unsigned char TexGenType[4];
	unsigned char ColorFormat;
	S3DVertexComponentArrays ConvertedArrays;
	void* Window;
};

} // namespace video
} // namespace engine
