// The GL driver's state: the cached setters, transforms and their deferred
// upload, materials and render states, lights, fog and clip planes.
#include "video/CCommonGLDriver.h"

#include "os/Printer.h"
#include "scene/CBatchBuffer.h"
#include "video/CCommonGLTexture.h"
#include "video/IMaterialRenderer.h"
#include "video/SLight.h"

namespace engine
{
namespace video
{

namespace
{

// Bits of the changed-matrix mask.
enum
{
	// setTransform() sets the texture bits as 1 << state, so they agree with this mask only while
	// ETS_TEXTURE_0 is 3: 1 << 3 is 8, and unit 2 gives 8 << 2 = 32.
	ECM_VIEW = 1,
	ECM_WORLD = 2,
	ECM_PROJECTION = 4,
	ECM_TEXTURE_0 = 8,
	ECM_TEXTURES = 8 | 16 | 32 | 64,
	//! The texture matrices were loaded as the identity for a flush.
	ECM_TEXTURES_FLUSHED = 128
};

// Indexed by E_MATERIAL_COLOR_PARAM, so the order here must follow that enum.
const GLenum kMaterialColorParamMap[4] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION};
// Indexed directly by getZBufferFunc(), so a material's value must lie in 0 to 7 and follow this
// order.
const GLenum kZBufferFuncMap[8] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};

// Accepts a plain index or a GL enum: 2 becomes GL_TEXTURE0 + 2, while GL_TEXTURE2 passes through
// unchanged.
GLenum unitEnum(GLenum unit) { return unit < GL_TEXTURE0 ? GL_TEXTURE0 + unit : unit; }

void setEnabled(GLenum cap, bool on)
{
	if (on)
		glEnable_1(cap);
	else
		glDisable_1(cap);
}

} // namespace

// The cached setters.

CCommonGLDriver::SShadowState::STexEnv& CCommonGLDriver::activeTexEnv()
{
	// The slot belongs to the unit active at this moment, and GL applies glTexEnv to that same
	// unit. Choose the unit with setActiveTexture() before calling an environment setter, or both
	// the shadow and GL change for the wrong one.
	const unsigned unit = getActiveTextureUnit();
	return Shadow.TexEnv[unit < 4 ? unit : 0];
}

namespace
{

// One integer value of the active unit's environment, sent when it changes.
void setTexEnvValue(GLint& shadow, GLenum pname, GLint value)
{
	if (shadow == value)
		return;
	glTexEnvi_1(GL_TEXTURE_ENV, pname, value);
	shadow = value;
}

} // namespace

void CCommonGLDriver::setTexEnvMode(GLint mode) { setTexEnvValue(activeTexEnv().Mode, GL_TEXTURE_ENV_MODE, mode); }

void CCommonGLDriver::setCombineRGB(GLint mode) { setTexEnvValue(activeTexEnv().CombineRGB, GL_COMBINE_RGB, mode); }

void CCommonGLDriver::setCombineAlpha(GLint mode)
{
	setTexEnvValue(activeTexEnv().CombineAlpha, GL_COMBINE_ALPHA, mode);
}

void CCommonGLDriver::setSourceRGB(unsigned source, GLint value)
{
	// GL numbers the three sources consecutively, so source 1 is GL_SRC0_RGB + 1. A larger index
	// is ignored, which also keeps the shadow array in bounds.
	if (source <= 2)
		setTexEnvValue(activeTexEnv().SourceRGB[source], GL_SRC0_RGB + source, value);
}

void CCommonGLDriver::setSourceAlpha(unsigned source, GLint value)
{
	if (source <= 2)
		setTexEnvValue(activeTexEnv().SourceAlpha[source], GL_SRC0_ALPHA + source, value);
}

void CCommonGLDriver::setOperandRGB(unsigned operand, GLint value)
{
	if (operand <= 2)
		setTexEnvValue(activeTexEnv().OperandRGB[operand], GL_OPERAND0_RGB + operand, value);
}

void CCommonGLDriver::setOperandAlpha(unsigned operand, GLint value)
{
	if (operand <= 2)
		setTexEnvValue(activeTexEnv().OperandAlpha[operand], GL_OPERAND0_ALPHA + operand, value);
}

void CCommonGLDriver::setRGBScale(GLfloat scale)
{
	SShadowState::STexEnv& env = activeTexEnv();
	if (env.RGBScale == scale)
		return;
	glTexEnvf_1(GL_TEXTURE_ENV, GL_RGB_SCALE, scale);
	env.RGBScale = scale;
}

void CCommonGLDriver::setActiveTexture(GLenum unit) { activeTexture(unitEnum(unit)); }

void CCommonGLDriver::setClientActiveTexture(GLenum unit)
{
	unit = unitEnum(unit);
	// The client unit is separate from the one setActiveTexture() selects: it decides which unit
	// glTexCoordPointer affects, not where textures are bound.
	if (ClientActiveTexture == unit)
		return;
	glClientActiveTexture_1(unit);
	ClientActiveTexture = unit;
}

void CCommonGLDriver::setDepthMask(bool on)
{
	// The shadow is compared as a number, so a value other than 0 or 1 matches no request and the
	// call goes out.
	if (Shadow.DepthMask == (on ? 1 : 0))
		return;
	glDepthMask_1(on ? GL_TRUE : GL_FALSE);
	Shadow.DepthMask = on ? 1 : 0;
}

void CCommonGLDriver::bindArrayBuffer(GLuint name)
{
	// The shadow must follow each bind, because setArrayPointer() stores it as the buffer its
	// pointer refers to.
	if (Shadow.ArrayBuffer == name)
		return;
	glBindBuffer_1(GL_ARRAY_BUFFER, name);
	Shadow.ArrayBuffer = name;
}

void CCommonGLDriver::bindElementArrayBuffer(GLuint name)
{
	if (Shadow.ElementArrayBuffer == name)
		return;
	glBindBuffer_1(GL_ELEMENT_ARRAY_BUFFER, name);
	Shadow.ElementArrayBuffer = name;
}

void CCommonGLDriver::oglSetMaterialColor(GLenum pname, SColor color)
{
	// Sends without looking at the shadow or updating it. setColorMaterialEnable() depends on this
	// to resend colours whose shadow is already right while GL's value is not.
	const float inv = 1.0f / 255.0f;
	const GLfloat values[4] = {color.R * inv, color.G * inv, color.B * inv, color.A * inv};
	glMaterialfv_1(GL_FRONT_AND_BACK, pname, values);
}

void CCommonGLDriver::setMaterialColor(E_MATERIAL_COLOR_PARAM param, SColor color)
{
	// The unsigned cast turns a negative parameter into a large one, so a single comparison
	// rejects both ends before the shadow is indexed.
	if (unsigned(param) > EMCP_EMISSION || Shadow.Material.Color[param] == color)
		return;
	oglSetMaterialColor(kMaterialColorParamMap[param], color);
	Shadow.Material.Color[param] = color;
}

void CCommonGLDriver::setColorMaterialEnable(bool on)
{
	if (Shadow.ColorMaterial == (on ? 1 : 0))
		return;
	if (on) {
		glEnable_1(GL_COLOR_MATERIAL);
	} else {
		// Tracking goes off before the two colours are sent: while it is on, GL takes ambient and
		// diffuse from the current colour and a sent value would not last.
		glDisable_1(GL_COLOR_MATERIAL);
		// Colour tracking has overwritten GL's ambient and diffuse colours.
		oglSetMaterialColor(GL_AMBIENT, Shadow.Material.Color[EMCP_AMBIENT]);
		oglSetMaterialColor(GL_DIFFUSE, Shadow.Material.Color[EMCP_DIFFUSE]);
	}
	Shadow.ColorMaterial = on ? 1 : 0;
}

void CCommonGLDriver::setCurrentColor(SColor color)
{
	// While ColorKnown is false the shadow's value counts for nothing and the colour is sent, even
	// if it happens to be equal.
	if (Shadow.ColorKnown && Shadow.Color == color)
		return;
	glColor4ub_1(color.R, color.G, color.B, color.A);
	Shadow.Color = color;
	Shadow.ColorKnown = true;
}

void CCommonGLDriver::setArrayPointer(unsigned array, GLint size, GLenum type, GLsizei stride, const void* pointer)
{
	// Four texture coordinate arrays follow EAP_TEXCOORD0, one per possible unit; anything beyond
	// them is ignored.
	if (array >= EAP_TEXCOORD0 + 4)
		return;
	// A pointer is taken together with the buffer bound at the time.
	SShadowState::SArrayPointer& a = Shadow.Arrays[array];
	// With a buffer bound, the pointer is an offset, so equal arguments can still mean different
	// data: offset 0 in buffer 5 is not offset 0 in buffer 6. Callers must therefore bind the
	// array buffer before calling this.
	if (a.Known && a.Size == size && a.Type == type && a.Stride == stride && a.Pointer == pointer &&
	    a.Buffer == Shadow.ArrayBuffer)
		return;
	switch (array) {
	case EAP_VERTEX: glVertexPointer_1(size, type, stride, pointer); break;
	case EAP_NORMAL: glNormalPointer_1(type, stride, pointer); break;
	case EAP_COLOR: glColorPointer_1(size, type, stride, pointer); break;
	default:
		// EAP_TEXCOORD0 + 2 selects client unit 2. The unit has to be set first because
		// glTexCoordPointer has no unit argument.
		setClientActiveTexture(array - EAP_TEXCOORD0);
		glTexCoordPointer_1(size, type, stride, pointer);
		break;
	}
	a = SShadowState::SArrayPointer{size, type, stride, pointer, Shadow.ArrayBuffer, true};
}

bool CCommonGLDriver::setTexture(unsigned unit, const ITexture* texture)
{
	// False means the unit does not exist or the texture belongs to another driver type; removing
	// a texture with null succeeds.
	if (unit >= MaxTextureUnits)
		return false;
	if (texture != CurrentTexture[unit]) {
		// Enabling, disabling and binding below act on the active unit, so it is selected first.
		setActiveTexture(unit);
		// The cache holds a reference: a bound texture cannot go away (and its
		// address be reused) behind the cache's back.
		const ITexture* old = CurrentTexture[unit];
		// Cleared up front, so the null and wrong-driver paths leave the unit recorded as empty.
		CurrentTexture[unit] = nullptr;
		bool ok = true;
		bool& enabled = Shadow.Texture2D[unit];
		if (!texture || texture->getDriverType() != getDriverType()) {
			// Texturing is switched off for the unit, but the old name is not unbound. A later
			// texture gets its own bind, since the cached pointer is now null.
			if (enabled)
				glDisable_1(GL_TEXTURE_2D);
			enabled = false;
			if (texture) {
				os::Printer::log("Fatal Error: Tried to set a texture not owned by this driver.", ELL_ERROR);
				ok = false;
			}
		} else {
			texture->grab();
			CurrentTexture[unit] = texture;
			++TextureBindings;
			if (!enabled)
				glEnable_1(GL_TEXTURE_2D);
			enabled = true;
			glBindTexture_1(GL_TEXTURE_2D, static_cast<const CCommonGLTexture*>(texture)->getOpenGLTextureName());
		}
		// Dropped last: this may be the final reference, and by now the cache no longer points at
		// the old texture.
		if (old)
			old->drop();
		if (!texture || !CurrentTexture[unit])
			return ok;
	} else if (!texture) {
		return true;
	}
	// Also reached when the texture was already bound, so parameters changed since the last bind
	// are still sent.
	if (texture->getFlags() & ETF_PARAMETERS_DIRTY) {
		// The parameters go to the texture bound on the active unit: this one.
		setActiveTexture(unit);
		static_cast<const CCommonGLTexture*>(texture)->updateParameters();
	}
	return true;
}

bool CCommonGLDriver::disableTextures(unsigned fromUnit)
{
	bool ok = true;
	// Units are emptied from fromUnit upward; a start at or past MaxTextureUnits does nothing and
	// returns true. The call stands before "&& ok" so that one failure does not skip the remaining
	// units.
	for (unsigned unit = fromUnit; unit < MaxTextureUnits; ++unit)
		ok = setTexture(unit, nullptr) && ok;
	return ok;
}

const ITexture* CCommonGLDriver::getCurrentTexture(unsigned unit) const
{
	return unit < 4 ? CurrentTexture[unit] : nullptr;
}

void CCommonGLDriver::setTexGen(unsigned unit, E_TEX_GEN_TYPE type)
{
	if (unit >= 4)
		return;
	TexGenType[unit] = static_cast<unsigned char>(type);
	// TexGenUnits keeps one bit per unit whose type is not ETGT_NONE, so generation on units 0 and
	// 2 gives 5. Both fields must change together.
	if (type == ETGT_NONE)
		TexGenUnits &= ~(1u << unit);
	else
		TexGenUnits |= 1u << unit;
}

void CCommonGLDriver::createGLTextureMatrix(GLfloat* out, const core::CMatrix4<float>& m)
{
	// The engine keeps a 2D offset in elements 8 and 9, as for a coordinate (u, v, 1). GL
	// multiplies (s, t, 0, 1), so the offset moves to 12 and 13: with m[8] = 0.25 and m[9] = 0.5,
	// the coordinate (0, 0) becomes (0.25, 0.5). The other elements of m are dropped.
	const GLfloat values[16] = {m[0], m[1], 0.0f, 0.0f, m[4], m[5], 0.0f, 0.0f,
	                            0.0f, 0.0f, 1.0f, 0.0f, m[8], m[9], 0.0f, 1.0f};
	for (int i = 0; i < 16; ++i)
		out[i] = values[i];
}

// Transforms.

const SMaterial& CCommonGLDriver::getCurrentMaterial() const { return BatchBuffer->getMaterial(); }

bool CCommonGLDriver::isTextureUpsideDown(unsigned layer) const
{
	// Looks at the batch's current material, so setMaterial() has to store the new material before
	// asking about its layers.
	const ITexture* texture = BatchBuffer ? getCurrentMaterial().getTexture(layer) : nullptr;
	return texture && (texture->getFlags() & ETF_UPSIDE_DOWN);
}

void CCommonGLDriver::setTransform(E_TRANSFORMATION_STATE state, const core::CMatrix4<float>& mat)
{
	// The same matrix again changes nothing (scene nodes set their world
	// transform before every draw).
	if (state <= ETS_PROJECTION && Matrices[state] == mat) {
		// Equal matrices can differ in their hint. A true hint is taken over, since it lets
		// applyMatricesChanges() skip the multiplication; a false one does not erase what is
		// already known.
		if (mat.getIdentityHint())
			Matrices[state].setIdentityHint(true);
		return;
	}
	switch (state) {
	case ETS_VIEW:
		// Batched vertices were queued under the old view, so they are drawn before it is
		// replaced.
		flush();
		Matrices[ETS_VIEW] = mat;
		ChangedMatrices |= ECM_VIEW;
		break;
	case ETS_WORLD:
		// Batched vertices are already in world space: no flush.
		Matrices[ETS_WORLD] = mat;
		// In 2D mode the change is stored but not marked; setRenderStates3DMode() marks view,
		// world and projection when 3D drawing resumes.
		if (RenderMode != ERM_2D)
			ChangedMatrices |= ECM_WORLD;
		break;
	case ETS_PROJECTION:
		// As with the view, the queued batch still needs the old projection.
		flush();
		Matrices[ETS_PROJECTION] = mat;
		ChangedMatrices |= ECM_PROJECTION;
		break;
	case ETS_TEXTURE_0:
	case ETS_TEXTURE_1:
	case ETS_TEXTURE_2:
	case ETS_TEXTURE_3: {
		// Texture states skip the equality shortcut above, because their hint also depends on the
		// current material's texture, which may have changed while the matrix stayed the same.
		const unsigned unit = unsigned(state) - ETS_TEXTURE_0;
		Matrices[state] = mat;
		// The hint here means "load the identity". An upside-down texture needs the flip even with
		// an identity matrix, so its hint must be false or the upload would leave the flip out.
		Matrices[state].setIdentityHint(mat.isIdentity() && !isTextureUpsideDown(unit));
		ChangedMatrices |= 1u << unsigned(state);
		break;
	}
	default: break;
	}
}

const core::CMatrix4<float>& CCommonGLDriver::getTransform(E_TRANSFORMATION_STATE state) const
{
	// The unsigned cast sends negative states to the identity as well. The result is a reference
	// into the driver's state, so a later setTransform() changes what it shows.
	return unsigned(state) < ETS_COUNT ? Matrices[state] : core::IdentityMatrix;
}

void CCommonGLDriver::applyMatricesChanges(bool force)
{
	// A flush uses the view alone and other draws use view * world, so switching between them can
	// make the loaded matrix stale. On leaving a flush with an identity world the two are equal
	// and no reload is needed.
	if (Flushing != FlushingAtLastUpload) {
		if (Flushing)
			ChangedMatrices |= ECM_VIEW;
		else if (!Matrices[ETS_WORLD].getIdentityHint())
			ChangedMatrices |= ECM_VIEW | ECM_WORLD;
		FlushingAtLastUpload = Flushing;
	}
	if (!force && !(ChangedMatrices & (ECM_VIEW | ECM_WORLD | ECM_PROJECTION | ECM_TEXTURES)))
		return;

	// Model-view: the batch holds world-space vertices, so a flush uses the view alone.
	if (force || (ChangedMatrices & ECM_VIEW) || ((ChangedMatrices & ECM_WORLD) && !Flushing)) {
		// These loads assume GL_MODELVIEW is the current matrix mode; the projection and texture
		// parts below put it back for that reason.
		const core::CMatrix4<float>& view = Matrices[ETS_VIEW];
		const core::CMatrix4<float>& world = Matrices[ETS_WORLD];
		if (Flushing) {
			glLoadMatrixf_1(view.pointer());
		} else if (view.getIdentityHint() && world.getIdentityHint()) {
			glLoadIdentity_1();
		} else if (view.getIdentityHint()) {
			glLoadMatrixf_1(world.pointer());
		} else if (world.getIdentityHint()) {
			glLoadMatrixf_1(view.pointer());
		} else {
			// The world applies to a vertex first, then the view. The branches above avoid this
			// product when either factor is known to be the identity.
			const core::CMatrix4<float> modelView = view * world;
			glLoadMatrixf_1(modelView.pointer());
		}
		// The world bit may be cleared even though a flush loaded only the view: the check at the
		// top marks both again after the flush unless the world is the identity.
		ChangedMatrices &= ~(ECM_VIEW | ECM_WORLD);
		// GL transforms a plane by the model-view matrix current when glClipPlane is called, so
		// enabled planes are sent again after each new matrix.
		for (unsigned i = 0; i < UserClipPlanes.size(); ++i)
			if (UserClipPlaneEnabled[i]) {
				const core::plane3df& p = UserClipPlanes[i];
				const GLfloat equation[4] = {p.Normal.X, p.Normal.Y, p.Normal.Z, p.D};
				glClipPlanef_1(GL_CLIP_PLANE0 + i, equation);
			}
	}

	if (force || (ChangedMatrices & ECM_PROJECTION)) {
		core::CMatrix4<float> projection = Matrices[ETS_PROJECTION];
		if (RenderMode == ERM_2D && OrthoOrientation != EOO_0) {
			// The turn is applied to the uploaded copy, so that uploading
			// again does not turn the stored projection a second time.
			const core::dimension2d<int>& size = getCurrentRenderTargetSize();
			// Each turn is paired with a shift that brings the turned picture back onto the
			// target. On a 480 x 320 target, EOO_180 alone sends (10, 20) to (-10, -20), and the
			// shift by (W, H) makes it (470, 300).
			const float W = float(size.Width), H = float(size.Height);
			core::CMatrix4<float> turn;
			switch (OrthoOrientation) {
			case EOO_90:
				turn.setRotationDegrees(core::vector3df(0.0f, 0.0f, -90.0f));
				turn.setTranslation(core::vector3df(0.0f, H, 0.0f));
				break;
			case EOO_180:
				turn.setRotationDegrees(core::vector3df(0.0f, 0.0f, 180.0f));
				turn.setTranslation(core::vector3df(W, H, 0.0f));
				break;
			default:
				turn.setRotationDegrees(core::vector3df(0.0f, 0.0f, 90.0f));
				turn.setTranslation(core::vector3df(W, 0.0f, 0.0f));
				break;
			}
			// Places the pixel origin at (-1, 1), the top left corner of clip space. In the
			// product the turn acts first, in pixels, and the projection follows.
			projection.setTranslation(core::vector3df(-1.0f, 1.0f, 0.0f));
			projection = projection * turn;
		}
		// Depth from the engine's [0, 1] to GL's [-1, 1].
		if (projection[11] != 0.0f) {
			// Perspective: GL's depth is 2z - w, and w equals the view depth when element 11 is 1,
			// so the 1 comes off element 10. With near 1 and far 2, elements 10 and 14 go from 2
			// and -2 to 3 and -4: depth 1 gives -1 / 1 = -1, depth 2 gives 2 / 2 = 1.
			projection[10] = 2.0f * projection[10] - 1.0f;
			projection[14] = 2.0f * projection[14];
		} else {
			// Orthographic: w is 1, so the 1 comes off the constant term. With near 0 and far 10,
			// elements 0.1 and 0 become 0.2 and -1, taking depth 0 to -1 and depth 10 to 1.
			projection[10] = 2.0f * projection[10];
			projection[14] = 2.0f * projection[14] - 1.0f;
		}
		glMatrixMode_1(GL_PROJECTION);
		glLoadMatrixf_1(projection.pointer());
		glMatrixMode_1(GL_MODELVIEW);
		ChangedMatrices &= ~ECM_PROJECTION;
	}

	if (Flushing) {
		// Batched texture coordinates are already transformed.
		if (force || !(ChangedMatrices & ECM_TEXTURES_FLUSHED)) {
			glMatrixMode_1(GL_TEXTURE);
			for (unsigned unit = 0; unit < MaxTextureUnits; ++unit) {
				setActiveTexture(unit);
				glLoadIdentity_1();
			}
			ChangedMatrices |= ECM_TEXTURES_FLUSHED;
			ChangedMatrices &= ~ECM_TEXTURES;
			glMatrixMode_1(GL_MODELVIEW);
		}
		return;
	}
	// The flush branch cleared the per-unit bits when it loaded identities, so they are all set
	// again here; otherwise the loop below would pass over units whose own matrix was overwritten.
	if (force || (ChangedMatrices & ECM_TEXTURES_FLUSHED)) {
		ChangedMatrices |= ECM_TEXTURES;
		ChangedMatrices &= ~ECM_TEXTURES_FLUSHED;
	}
	if (!(ChangedMatrices & ECM_TEXTURES))
		return;
	glMatrixMode_1(GL_TEXTURE);
	for (unsigned unit = 0; unit < 4; ++unit) {
		const unsigned bit = ECM_TEXTURE_0 << unit;
		if (!(ChangedMatrices & bit))
			continue;
		// Cleared before the unit check, so a matrix set for a unit the device lacks does not stay
		// pending.
		ChangedMatrices &= ~bit;
		if (unit >= MaxTextureUnits)
			continue;
		setActiveTexture(unit);
		const core::CMatrix4<float>& m = Matrices[ETS_TEXTURE_0 + unit];
		if (m.getIdentityHint()) {
			glLoadIdentity_1();
			continue;
		}
		GLfloat gl[16];
		// The flip stands on the right of the product, so it acts on the coordinates before the
		// material's own matrix.
		if (isTextureUpsideDown(unit))
			createGLTextureMatrix(gl, m * TextureFlipMatrix);
		else
			createGLTextureMatrix(gl, m);
		glLoadMatrixf_1(gl);
	}
	glMatrixMode_1(GL_MODELVIEW);
}

// Materials and render states.

void CCommonGLDriver::setMaterial(const SMaterial& material)
{
	// Queued vertices belong to the old material and must be drawn before it is overwritten.
	// Without batching there is no such flush.
	if (getOption(EVDO_BATCHING) && !material.matches(getCurrentMaterial()))
		flush();
	BatchBuffer->getMaterial() = material;
	BatchBuffer->commitMaterialChanges();

	// The batch limit is the smaller of SegmentLimit and what the whole buffer holds, used and
	// free bytes together. For example, 48000 bytes at a stride of 24 fit 2000 vertices, so a
	// SegmentLimit of 1000 wins. A stride of 0 gives a limit of 0.
	const unsigned stride = BatchBuffer->getVertexStride();
	const unsigned capacity = BatchBuffer->getVertexBytesUsed() + BatchBuffer->getVertexBytesFree();
	const unsigned fit = stride ? capacity / stride : 0;
	MaxBatchVertices = SegmentLimit < fit ? SegmentLimit : fit;

	const unsigned mask = BatchBuffer->getAttributeMask();
	for (unsigned layer = 0; layer < MATERIAL_MAX_TEXTURES; ++layer) {
		if (!(mask & (EVA_TEXCOORD0 << layer)))
			continue;
		// A layer is left alone only if it has no matrix of its own, the stored one is already the
		// identity and its texture is upright. Otherwise setTransform() runs to replace an old
		// matrix or to work out the hint again for the new texture.
		const E_TRANSFORMATION_STATE state = E_TRANSFORMATION_STATE(ETS_TEXTURE_0 + layer);
		if (material.Layers[layer].TextureMatrix || !Matrices[state].getIdentityHint() || isTextureUpsideDown(layer))
			setTransform(state, material.getTextureMatrix(layer));
	}
}

void CCommonGLDriver::setRenderStates3DMode()
{
	// Coming from another mode, blending is reset, the matrices are marked for upload, and
	// Transformation3DChanged makes the material renderer set its states in full instead of by
	// difference.
	if (RenderMode != ERM_3D) {
		glDisable_1(GL_BLEND);
		glBlendFunc_1(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
		ChangedMatrices |= ECM_VIEW | ECM_WORLD | ECM_PROJECTION;
		Transformation3DChanged = true;
	}
	// The material handling is common to both modes, so the 2D function does it; RenderMode is
	// then set to 3D.
	setRenderStates2DMode();
	RenderMode = ERM_3D;
}

void CCommonGLDriver::setRenderStates2DMode()
{
	const SMaterial& current = getCurrentMaterial();
	if (Transformation3DChanged || LastMaterial != current) {
		// The old renderer undoes its states before the new one sets its own, and only when the
		// type changes.
		if (LastMaterial.MaterialType != current.MaterialType)
			if (IMaterialRenderer* last = getMaterialRenderer(LastMaterial.MaterialType))
				last->onUnsetMaterial();
		if (IMaterialRenderer* renderer = getMaterialRenderer(current.MaterialType))
			renderer->onSetMaterial(current, LastMaterial, Transformation3DChanged, this);
		// Updated after onSetMaterial(), which receives LastMaterial by reference as the previous
		// state to compare with.
		LastMaterial = current;
		Transformation3DChanged = false;
	}
	// Runs on each call, even when the material is unchanged.
	if (IMaterialRenderer* renderer = getMaterialRenderer(current.MaterialType))
		renderer->onRender(this, EVT_STANDARD);
}

void CCommonGLDriver::setBasicRenderStates(const SMaterial& material, const SMaterial& lastMaterial, bool resetAll)
{
	// Unchanged flags are not sent, so lastMaterial must describe what GL really holds. After
	// states were changed some other way, pass resetAll.
	const auto changed = [&](E_MATERIAL_FLAG flag) {
		return resetAll || material.getFlag(flag) != lastMaterial.getFlag(flag);
	};

	if (resetAll || material.getFlag(EMF_LIGHTING)) {
		setMaterialColor(EMCP_AMBIENT, material.AmbientColor);
		if (material.getFlag(EMF_DIFFUSE_BATCHABLE)) {
			// The diffuse colour travels in the vertex colours.
			setColorMaterialEnable(true);
			// Only the shadow is written, since GL is tracking the vertex colour.
			// setColorMaterialEnable(false) later sends this value to GL.
			Shadow.Material.Color[EMCP_DIFFUSE] = material.DiffuseColor;
		} else {
			// Works even while tracking is still on: the shadow takes the new diffuse colour here,
			// and switching tracking off then resends it from there.
			setMaterialColor(EMCP_DIFFUSE, material.DiffuseColor);
			setColorMaterialEnable(false);
		}
		if (Shadow.Material.Shininess != material.Shininess) {
			glMaterialf_1(GL_FRONT_AND_BACK, GL_SHININESS, material.Shininess);
			Shadow.Material.Shininess = material.Shininess;
		}
		if (material.Shininess != 0.0f)
			setMaterialColor(EMCP_SPECULAR, material.SpecularColor);
		setMaterialColor(EMCP_EMISSION, material.EmissiveColor);
	}

	if (changed(EMF_GOURAUD_SHADING))
		glShadeModel_1(material.getFlag(EMF_GOURAUD_SHADING) ? GL_SMOOTH : GL_FLAT);
	if (changed(EMF_LIGHTING))
		setEnabled(GL_LIGHTING, material.getFlag(EMF_LIGHTING));
	if (changed(EMF_ZBUFFER))
		setEnabled(GL_DEPTH_TEST, material.getFlag(EMF_ZBUFFER));
	if (resetAll || material.getZBufferFunc() != lastMaterial.getZBufferFunc())
		glDepthFunc_1(kZBufferFuncMap[material.getZBufferFunc()]);

	IMaterialRenderer* renderer = getMaterialRenderer(material.MaterialType);
	// Transparent materials do not write depth unless EVDO_TRANSPARENT_DEPTH_WRITE is set, so that
	// they do not hide what is drawn behind them later. A type without a renderer counts as
	// opaque.
	setDepthMask(material.getFlag(EMF_ZWRITE_ENABLE) &&
	             (!renderer || !renderer->isTransparent() || getOption(EVDO_TRANSPARENT_DEPTH_WRITE)));

	// The two flags share one GL switch and one mode, so a change in either recomputes both. With
	// both set, GL drops all polygons but still draws points and lines.
	if (changed(EMF_FRONT_FACE_CULLING) || changed(EMF_BACK_FACE_CULLING)) {
		const bool front = material.getFlag(EMF_FRONT_FACE_CULLING);
		const bool back = material.getFlag(EMF_BACK_FACE_CULLING);
		if (front || back) {
			glCullFace_1(front && back ? GL_FRONT_AND_BACK : (back ? GL_BACK : GL_FRONT));
			glEnable_1(GL_CULL_FACE);
		} else {
			glDisable_1(GL_CULL_FACE);
		}
	}
	if (changed(EMF_FOG_ENABLE))
		setEnabled(GL_FOG, material.getFlag(EMF_FOG_ENABLE));
	if (changed(EMF_NORMALIZE_NORMALS))
		setEnabled(GL_NORMALIZE, material.getFlag(EMF_NORMALIZE_NORMALS));
	if (resetAll || material.Thickness != lastMaterial.Thickness) {
		glPointSize_1(material.Thickness);
		glLineWidth_1(material.Thickness);
	}
	// Binding textures may have left another unit active; callers can count on unit 0 afterwards.
	setActiveTexture(0);
}

// Lights.

void CCommonGLDriver::addDynamicLight(const SLight& light)
{
	// LastSetLight is the index of the last light in use, or -1 for none. With MaxLights 8 the
	// list is full at 7; with MaxLights 0 the test is -1 == -1, so no light is added.
	if (LastSetLight == int(MaxLights) - 1)
		return;
	// Positions are given in world space: the caller's world transform is lost.
	setTransform(ETS_WORLD, core::IdentityMatrix);
	// GL transforms a light's position and spot direction by the model-view matrix current when
	// they are set, so the upload cannot wait for the next draw.
	applyMatricesChanges(false);

	++LastSetLight;
	CNullDriver::addDynamicLight(light);
	const GLenum id = GL_LIGHT0 + GLenum(LastSetLight);
	switch (light.Type) {
	case ELT_DIRECTIONAL: {
		// A fourth component of 0 makes GL treat the light as directional; the other types pass 1
		// for a real position.
		const GLfloat direction[4] = {light.Direction.X, light.Direction.Y, light.Direction.Z, 0.0f};
		glLightfv_1(id, GL_POSITION, direction);
		// GL light slots are reused after deleteAllDynamicLights(), so the cone of an earlier spot
		// light must be cleared. A cutoff of 180 means no cone.
		glLightf_1(id, GL_SPOT_EXPONENT, 0.0f);
		glLightf_1(id, GL_SPOT_CUTOFF, 180.0f);
		break;
	}
	case ELT_SPOT: {
		const GLfloat direction[4] = {light.Direction.X, light.Direction.Y, light.Direction.Z, 0.0f};
		const GLfloat position[4] = {light.Position.X, light.Position.Y, light.Position.Z, 1.0f};
		glLightfv_1(id, GL_SPOT_DIRECTION, direction);
		glLightfv_1(id, GL_POSITION, position);
		glLightf_1(id, GL_SPOT_EXPONENT, light.Falloff);
		// GL takes the cutoff as a half angle in degrees, from 0 to 90, so OuterCone has to be
		// given that way.
		glLightf_1(id, GL_SPOT_CUTOFF, light.OuterCone);
		break;
	}
	case ELT_POINT: {
		const GLfloat position[4] = {light.Position.X, light.Position.Y, light.Position.Z, 1.0f};
		glLightfv_1(id, GL_POSITION, position);
		glLightf_1(id, GL_SPOT_EXPONENT, 0.0f);
		glLightf_1(id, GL_SPOT_CUTOFF, 180.0f);
		break;
	}
	default: break;
	}
	const auto colour = [](const SColorf& c, GLfloat* out) {
		out[0] = c.r;
		out[1] = c.g;
		out[2] = c.b;
		out[3] = c.a;
	};
	GLfloat values[4];
	colour(light.DiffuseColor, values);
	glLightfv_1(id, GL_DIFFUSE, values);
	colour(light.SpecularColor, values);
	glLightfv_1(id, GL_SPECULAR, values);
	colour(light.AmbientColor, values);
	glLightfv_1(id, GL_AMBIENT, values);
	// GL divides the light by X + Y * d + Z * d * d at distance d: an attenuation of (1, 0.1, 0)
	// leaves half the light at distance 10. Directional lights are not attenuated.
	glLightf_1(id, GL_CONSTANT_ATTENUATION, light.Attenuation.X);
	glLightf_1(id, GL_LINEAR_ATTENUATION, light.Attenuation.Y);
	glLightf_1(id, GL_QUADRATIC_ATTENUATION, light.Attenuation.Z);
	glEnable_1(id);
}

void CCommonGLDriver::deleteAllDynamicLights()
{
	// Slots are filled from 0 without gaps, so this covers each light that was enabled. Setting
	// the index to -1 then makes the next light start at GL_LIGHT0 again.
	for (int i = 0; i <= LastSetLight; ++i)
		glDisable_1(GL_LIGHT0 + GLenum(i));
	LastSetLight = -1;
	CNullDriver::deleteAllDynamicLights();
}

unsigned CCommonGLDriver::getMaximalDynamicLightAmount() const { return MaxLights; }

void CCommonGLDriver::setAmbientLight(const SColorf& color)
{
	CNullDriver::setAmbientLight(color);
	const GLfloat values[4] = {color.r, color.g, color.b, color.a};
	glLightModelfv_1(GL_LIGHT_MODEL_AMBIENT, values);
}

void CCommonGLDriver::setFog(SColor color, bool linearFog, float start, float end, float density, bool pixelFog,
                             bool rangeFog)
{
	CNullDriver::setFog(color, linearFog, start, end, density, pixelFog, rangeFog);
	glFogf_1(GL_FOG_MODE, GLfloat(linearFog ? GL_LINEAR : GL_EXP));
	// Linear fog reads only start and end, exponential fog only density, so just the values of the
	// chosen mode are sent.
	if (linearFog) {
		glFogf_1(GL_FOG_START, start);
		glFogf_1(GL_FOG_END, end);
	} else {
		glFogf_1(GL_FOG_DENSITY, density);
	}
	glHint_1(GL_FOG_HINT, pixelFog ? GL_NICEST : GL_FASTEST);
	const float inv = 1.0f / 255.0f;
	const GLfloat values[4] = {color.R * inv, color.G * inv, color.B * inv, color.A * inv};
	glFogfv_1(GL_FOG_COLOR, values);
}

// Clip planes: the device offers none (MaxUserClipPlanes is 0).

bool CCommonGLDriver::setClipPlane(unsigned index, const core::plane3df& plane, bool enable)
{
	if (index >= MaxUserClipPlanes || index >= UserClipPlanes.size())
		return false;
	UserClipPlanes[index] = plane;
	enableClipPlane(index, enable);
	return true;
}

void CCommonGLDriver::enableClipPlane(unsigned index, bool enable)
{
	if (index >= MaxUserClipPlanes || index >= UserClipPlaneEnabled.size())
		return;
	// Triangles already batched were queued under the old clip state and must be drawn before it
	// changes.
	flush();
	if (!enable) {
		glDisable_1(GL_CLIP_PLANE0 + index);
	} else if (!UserClipPlaneEnabled[index]) {
		const core::plane3df& p = UserClipPlanes[index];
		const GLfloat equation[4] = {p.Normal.X, p.Normal.Y, p.Normal.Z, p.D};
		glClipPlanef_1(GL_CLIP_PLANE0 + index, equation);
		glEnable_1(GL_CLIP_PLANE0 + index);
	}
	UserClipPlaneEnabled[index] = enable;
}

} // namespace video
} // namespace engine
