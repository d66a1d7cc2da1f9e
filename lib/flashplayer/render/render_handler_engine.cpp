/*
 * Draws movie shapes, lines and bitmaps through the engine's video driver. Between begin_display
 * and end_display the driver holds the movie's transforms; the style setters keep state that the
 * draw calls turn into vertices in shared scratch arrays, queue in m_buffered and, if a render
 * cache is set, record for replay. Whatever changes driver state or draws directly flushes that
 * queue first, so the order of drawing holds. Masks live in the depth buffer: begin_submit_mask,
 * the mask's shapes, end_submit_mask, the masked content, then disable_mask. A nested mask is
 * first intersected on the CPU with the level below it.
 */
#include "render/render_handler_engine.h"

#include "base/log.h"
#include "base/smart_ptr.h"
#include "flash/image.h"
#include "render/bitmap_info_ogl.h"
#include "render/material_renderer_flash.h"
#include "render/polygon_clip.h"
#include "render/render_cache.h"
#include "video/CCommonGLDriver.h"
#include "video/CNullMaterialRenderer.h"
#include "video/EDriverFeatures.h"
#include "video/IVideoDriver.h"
#include "video/S3DVertexComponentArrays.h"

#include <osp/gles.h>

#include <cmath>
#include <cstring>

namespace flash
{

using engine::core::CMatrix4;
using engine::core::vector2df;
using engine::core::vector3df;
using engine::scene::E_PRIMITIVE_TYPE;
using engine::video::SColor;
using engine::video::SMaterial;

namespace
{

const int INITIAL_SCRATCH = 256;
const int INITIAL_BUFFER = 1024;
// How far each newly opened mask is raised above the one before it in z, so that its depth differs
// from those already in the depth buffer.
const float MASK_DEPTH_STEP = 0.001f;

// Stands in for the blend renderer on drivers without GL (the null driver), so
// that the material type exists there too.
class NullFlashRenderer : public engine::video::CNullMaterialRenderer
{
};

// Spreads the 2 by 3 matrix over a 4 by 4 one with the translation in elements 12 and 13. Elements
// not set here keep what the default constructor gives, which has to be zero for them.
CMatrix4<float> flash_to_4x4(const matrix& m)
{
	CMatrix4<float> out;
	out[0] = m.m_[0][0];
	out[1] = m.m_[1][0];
	out[4] = m.m_[0][1];
	out[5] = m.m_[1][1];
	out[10] = 1.0f;
	out[12] = m.m_[0][2];
	out[13] = m.m_[1][2];
	out[15] = 1.0f;
	return out;
}

vector3df apply(const matrix& m, float x, float y, float z)
{
	return vector3df(m.m_[0][0] * x + m.m_[0][1] * y + m.m_[0][2], m.m_[1][0] * x + m.m_[1][1] * y + m.m_[1][2], z);
}

// Whole movie pixels: the nearest multiple of 20 twips, rounding halves up.
float snap(float v) { return 20.0f * std::floor((std::floor(v) + 10.0f) / 20.0f); }

// Gives null both for a null bitmap and for one of another class; callers then draw without a
// texture.
bitmap_info_ogl* engine_bitmap(bitmap_info* b) { return dynamic_cast<bitmap_info_ogl*>(b); }

} // namespace

render_handler* create_render_handler_engine(void* driver)
{
	return driver ? new render_handler_engine(static_cast<engine::video::IVideoDriver*>(driver)) : nullptr;
}

// Looks for the blend renderer by name first, so a second handler on the same driver shares the
// one already registered instead of adding another.
render_handler_engine::render_handler_engine(engine::video::IVideoDriver* driver)
    : m_context(nullptr),
      m_render_cache(nullptr),
      m_driver(driver),
      m_buffered(driver),
      m_flash_renderer(nullptr),
      m_flash_material_type(engine::video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA),
      m_saved_batching(false),
      m_frame_width(0.0f),
      m_frame_height(0.0f),
      m_mask_level(0),
      m_mask_depth(0.0f),
      m_scratch_capacity(0)
{
	m_driver->grab();
	m_buffered.ensureBufferCapacity(INITIAL_BUFFER);
	grow_scratch(INITIAL_SCRATCH);
	for (unsigned i = 0; i < m_driver->getMaterialRendererCount(); ++i) {
		const char* name = m_driver->getMaterialRendererName(i);
		if (name && std::strcmp(name, MATERIAL_RENDERER_FLASH_NAME) == 0) {
			m_flash_renderer = m_driver->getMaterialRenderer(i);
			// Matches the drop in the destructor; a renderer made below has the reference it was
			// created with instead.
			m_flash_renderer->grab();
			m_flash_material_type = int(i);
			break;
		}
	}
	if (!m_flash_renderer) {
		engine::video::CCommonGLDriver* gl = dynamic_cast<engine::video::CCommonGLDriver*>(m_driver);
		if (gl)
			m_flash_renderer = new MaterialRenderer_Flash(gl);
		else
			m_flash_renderer = new NullFlashRenderer;
		const int type = m_driver->addMaterialRenderer(m_flash_renderer, MATERIAL_RENDERER_FLASH_NAME);
		// If the driver refuses the renderer, the type keeps its initial value and the special
		// blend modes draw like the normal one.
		if (type >= 0)
			m_flash_material_type = type;
	}
}

render_handler_engine::~render_handler_engine()
{
	if (m_flash_renderer)
		m_flash_renderer->drop();
	m_material.setTexture(0, nullptr);
	for (int i = 0; i < m_mask_lists.size(); ++i)
		delete m_mask_lists[i];
	for (int i = 0; i < m_mask_cache.size(); ++i)
		delete m_mask_cache[i];
	// The buffers go before the reference to the driver, since m_buffered was built on that
	// driver.
	m_buffered.freeBuffers();
	m_driver->drop();
}

bitmap_info* render_handler_engine::create_bitmap_info_empty() { return new bitmap_info_ogl(m_driver); }

bitmap_info* render_handler_engine::create_bitmap_info_alpha(int width, int height, unsigned char* data)
{
	return new bitmap_info_ogl(m_driver, width, height, data);
}

bitmap_info* render_handler_engine::create_bitmap_info_rgb(image_rgb* image)
{
	return new bitmap_info_ogl(m_driver, image);
}

bitmap_info* render_handler_engine::create_bitmap_info_rgba(image_rgba* image)
{
	return new bitmap_info_ogl(m_driver, image);
}

bitmap_info* render_handler_engine::create_bitmap_info_texture(engine::video::ITexture* texture)
{
	return new bitmap_info_ogl(m_driver, texture);
}

bitmap_info* render_handler_engine::create_bitmap_info_native(int width, int height, const membuf* data)
{
	return new bitmap_info_ogl(m_driver, width, height, data);
}

bitmap_info* render_handler_engine::create_bitmap_info_target(int width, int height)
{
	return bitmap_info_ogl::create_target(m_driver, width, height);
}

// Makes room for n vertices in all four scratch arrays and never shrinks them. Growing throws the
// old contents away, so it must be called before the arrays are filled, and pointers into them do
// not outlive it.
void render_handler_engine::grow_scratch(int n)
{
	if (n <= m_scratch_capacity)
		return;
	m_positions.release_buffer();
	m_tex_coords.release_buffer();
	m_colors.release_buffer();
	m_indices.release_buffer();
	m_positions.resize(n);
	m_tex_coords.resize(n);
	m_colors.resize(n);
	m_indices.resize(n);
	m_scratch_capacity = n;
}

// Saves the driver state that end_display puts back, clears all mask state and sets up the movie's
// transforms. The corners may come in either order: the view rectangle is sorted, while the matrix
// keeps the sign and so mirrors the picture. The background is not drawn here.
void render_handler_engine::begin_display(rgba background, int viewport_x, int viewport_y, int viewport_width,
                                          int viewport_height, float x0, float x1, float y0, float y1)
{
	(void)background;
	m_frame_width = std::fabs(x1 - x0);
	m_frame_height = std::fabs(y1 - y0);
	m_view = rect(std::fmin(x0, x1), std::fmax(x0, x1), std::fmin(y0, y1), std::fmax(y0, y1));
	m_in_display = true;
	// Read before anything below changes them.
	m_saved.projection = m_driver->getTransform(engine::video::ETS_PROJECTION);
	m_saved.view = m_driver->getTransform(engine::video::ETS_VIEW);
	m_saved.world = m_driver->getTransform(engine::video::ETS_WORLD);
	m_saved_batching = m_driver->getOption(engine::video::EVDO_BATCHING);

	m_driver->setViewPort(
	    engine::core::rect<int>(viewport_x, viewport_y, viewport_x + viewport_width, viewport_y + viewport_height));
	m_driver->setColorMask(true, true, true, true);
	m_buffered.reset();
	m_driver->setOption(engine::video::EVDO_BATCHING, false);
	// Mask depths start from zero again in each display, so depths left from an earlier one could
	// pass the equal test by chance.
	m_driver->clearBuffers(engine::video::ECBF_DEPTH);

	m_mask_level = 0;
	m_mask_excess = 0;
	m_mask_depth = 0.0f;
	for (int i = 0; i < m_mask_lists.size(); ++i)
		m_mask_lists[i]->resize(0);
	m_mask_shape.resize(0);
	// Counted up before the cache is checked, because entries are aged against the new number.
	++m_frame;
	drop_stale_mask_cache();

	m_material.setMaterialType(engine::video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA);
	m_material.setFlag(engine::video::EMF_ZBUFFER, false);
	m_material.setFlag(engine::video::EMF_ZWRITE_ENABLE, false);
	m_material.setFlag(engine::video::EMF_LIGHTING, false);
	m_material.setFlag(engine::video::EMF_FRONT_FACE_CULLING, false);
	m_material.setFlag(engine::video::EMF_BACK_FACE_CULLING, false);

	// y flipped, depth -1 .. 1 to 0 .. 1.
	CMatrix4<float> projection(CMatrix4<float>::EM4CONST_NOTHING);
	for (int i = 0; i < 16; ++i)
		projection[i] = 0.0f;
	projection[0] = 1.0f;
	projection[5] = -1.0f;
	projection[10] = 0.5f;
	projection[14] = 0.5f;
	projection[15] = 1.0f;
	float angle = 0.0f;
	switch (m_driver->getOrthoOrientation()) {
	case 1: angle = -90.0f; break;
	case 2: angle = 180.0f; break;
	case 3: angle = 90.0f; break;
	default: break;
	}
	if (angle != 0.0f) {
		CMatrix4<float> rotation;
		rotation.setRotationDegrees(vector3df(0.0f, 0.0f, angle));
		projection = projection * rotation;
	}
	m_flash.projection = projection;

	// An empty frame would divide by zero: its extent counts as one twip.
	const float width = x1 - x0 != 0.0f ? x1 - x0 : 1.0f;
	const float height = y1 - y0 != 0.0f ? y1 - y0 : 1.0f;
	const float near_z = -1.0f;
	const float far_z = 1.0f;
	CMatrix4<float> view(CMatrix4<float>::EM4CONST_NOTHING);
	for (int i = 0; i < 16; ++i)
		view[i] = 0.0f;
	// Maps x0 .. x1 to -1 .. 1. For 0 to 11000 the scale is 2 / 11000 and the offset -1, so 0
	// lands on -1 and 11000 on 1.
	view[0] = 2.0f / width;
	view[5] = 2.0f / height;
	// This negates z, and the projection then makes the depth 0.5 - 0.5 * z: a z of 0.001 becomes
	// 0.4995, nearer than the 0.5 of z zero. Masks rely on this, as a newer mask with a higher z
	// has to pass the less-or-equal test over older ones.
	view[10] = -2.0f / (far_z - near_z);
	view[12] = -(x1 + x0) / width;
	view[13] = -(y1 + y0) / height;
	view[14] = -(far_z + near_z) / (far_z - near_z);
	view[15] = 1.0f;
	// Kept so that end_display_callback can set the same transforms again in the middle of a
	// display.
	m_flash.view = view;
	m_flash.world = CMatrix4<float>();
	apply_flash_transforms();
}

void render_handler_engine::apply_flash_transforms()
{
	m_driver->setTransform(engine::video::ETS_PROJECTION, m_flash.projection);
	m_driver->setTransform(engine::video::ETS_VIEW, m_flash.view);
	m_driver->setTransform(engine::video::ETS_WORLD, m_flash.world);
}

void render_handler_engine::end_display()
{
	m_in_display = false;
	// What is queued was built for the movie's transforms and has to be drawn before the saved
	// ones return.
	m_buffered.flush();
	// A mask left open must not carry its depth test into the game's drawing.
	m_driver->setColorMask(true, true, true, true);
	m_driver->setTransform(engine::video::ETS_PROJECTION, m_saved.projection);
	m_driver->setTransform(engine::video::ETS_VIEW, m_saved.view);
	m_driver->setTransform(engine::video::ETS_WORLD, m_saved.world);
	m_driver->setOption(engine::video::EVDO_BATCHING, m_saved_batching);
}

void render_handler_engine::set_blend_mode(int mode)
{
	// The solid material is also the sign by which process_mask_intersection knows a mask's
	// shapes, so a blend change must not replace it.
	if (m_material.MaterialType == engine::video::EMT_SOLID)
		return; // a mask is being submitted
	if (mode == 3 || mode == 4 || mode == 13) {
		m_material.setMaterialType(unsigned(m_flash_material_type));
		// The renderer gets the mode itself as its first parameter, so the three modes share one
		// material type.
		m_material.setMaterialTypeParam(0, float(mode));
	} else
		m_material.setMaterialType(engine::video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA);
}

void render_handler_engine::set_target(bitmap_info* target)
{
	bitmap_info_ogl* b = engine_bitmap(target);
	m_driver->setRenderTarget(b ? b->get_texture() : nullptr, engine::video::ECBF_COLOR | engine::video::ECBF_DEPTH);
}

void render_handler_engine::clear_frame_buffer()
{
	glClearColor_1(0.0f, 0.0f, 0.0f, 0.0f);
	glClear_1(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Out must hold width * height * 4 bytes. GL delivers the bottom row first.
void render_handler_engine::read_frame_buffer(int x, int y, int width, int height, unsigned char* out)
{
	if (width > 0 && height > 0 && out)
		glReadPixels_1(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
}

void render_handler_engine::set_wire_frame(bool on) { m_buffered.setWireFrame(on); }

void render_handler_engine::set_buffer_capacity(buffer_mode mode, int capacity)
{
	m_buffered.setBufferMode(mode);
	m_buffered.ensureBufferCapacity(capacity);
}

void render_handler_engine::set_context(player_context* context)
{
	m_context = context;
	m_buffered.setContext(context);
}

// From here on draw calls are recorded into the cache, which starts out empty; null stops the
// recording. The handler does not delete it.
void render_handler_engine::set_render_cache(render_cache* cache)
{
	m_render_cache = cache;
	if (cache)
		cache->clear();
}

void render_handler_engine::set_matrix(const matrix& m) { m_matrix = m; }

void render_handler_engine::set_cxform(const cxform& cx) { m_cxform = cx; }

// Slots 0 and 1 of m_styles are the two fill sides, and slot 2 is the line style.
void render_handler_engine::fill_style_disable(int fill_side)
{
	if (fill_side >= 0 && fill_side < 2)
		m_styles[fill_side].m_mode = 0;
}

void render_handler_engine::fill_style_color(int fill_side, const rgba& color)
{
	if (fill_side < 0 || fill_side >= 2)
		return;
	// The colour transform is applied now and not when drawing, so set_cxform has to come before
	// the style it should affect.
	const rgba c = m_cxform.transform(color);
	fill_style& s = m_styles[fill_side];
	s.m_mode = 1;
	s.m_color[0] = c.m_r;
	s.m_color[1] = c.m_g;
	s.m_color[2] = c.m_b;
	s.m_color[3] = c.m_a;
}

void render_handler_engine::fill_style_bitmap(int fill_side, bitmap_info* bitmap, const matrix& m,
                                              bitmap_wrap_mode wrap)
{
	if (fill_side < 0 || fill_side >= 2)
		return;
	fill_style& s = m_styles[fill_side];
	// Mode 1 is a plain colour, 2 a repeated bitmap and 3 a clamped one; apply_fill_style picks
	// the texture wrap from this.
	s.m_mode = wrap != WRAP_REPEAT ? 3 : 2;
	s.m_bitmap = bitmap;
	s.m_bitmap_matrix = m;
	s.m_cxform = m_cxform;
	s.m_cxform.clamp();
	// A bitmap is tinted by its vertex colour, made from the first column of the transform: a
	// factor of 0.5 gives 127.
	for (int i = 0; i < 4; ++i)
		s.m_color[i] = uint8_t(s.m_cxform.m_[i][0] * 255.0f);
}

void render_handler_engine::line_style_disable() { m_styles[2].m_mode = 0; }

void render_handler_engine::line_style_color(rgba color)
{
	const rgba c = m_cxform.transform(color);
	fill_style& s = m_styles[2];
	s.m_mode = 1;
	s.m_color[0] = c.m_r;
	s.m_color[1] = c.m_g;
	s.m_color[2] = c.m_b;
	s.m_color[3] = c.m_a;
}

void render_handler_engine::line_style_width(float width) { m_styles[2].m_width = width; }

void render_handler_engine::set_wrap(engine::video::ITexture* texture, engine::video::E_TEXTURE_CLAMP wrap)
{
	// Setting the wrap a texture already has would only break up the batch.
	if (!texture || (texture->getWrapS() == wrap && texture->getWrapT() == wrap))
		return;
	// The wrap belongs to the texture and is read when a batch is drawn: what is
	// queued goes first, with the wrap it was queued with.
	m_buffered.flush();
	texture->setWrap(wrap);
}

// Sets the material's texture and fills the colours, and for bitmaps the texture coordinates, of
// the first n scratch vertices. Those coordinates are computed from m_positions while they are
// still in the shape's own space, so this has to run before transform_positions.
void render_handler_engine::apply_fill_style(const fill_style& style, int n)
{
	if (style.m_mode == 1)
		m_material.setTexture(0, nullptr);
	else if (style.m_mode == 2 || style.m_mode == 3) {
		bitmap_info* bitmap = style.m_bitmap;
		bitmap_info_ogl* b = engine_bitmap(bitmap);
		if (b)
			b->layout();
		if (m_material.DiffuseColor != SColor(255, 255, 255, 255))
			m_material.setDiffuseColor(SColor(255, 255, 255, 255));
		engine::video::ITexture* texture = b ? b->get_texture() : nullptr;
		m_material.setTexture(0, texture);
		set_wrap(texture, style.m_mode == 2 ? engine::video::ETC_REPEAT : engine::video::ETC_CLAMP_TO_EDGE);
		const matrix& m = style.m_bitmap_matrix;
		// A missing or empty bitmap counts as one pixel wide and high, which keeps the division
		// below from being by zero.
		const float w = bitmap && bitmap->get_width() > 0 ? float(bitmap->get_width()) : 1.0f;
		const float h = bitmap && bitmap->get_height() > 0 ? float(bitmap->get_height()) : 1.0f;
		for (int i = 0; i < n; ++i) {
			const float x = m_positions[i].X;
			const float y = m_positions[i].Y;
			// The bitmap matrix gives a position in pixels; dividing by the size turns it into
			// texture units, so pixel 32 of 64 becomes 0.5.
			m_tex_coords[i] = vector2df((m.m_[0][0] * x + m.m_[0][1] * y + m.m_[0][2]) / w,
			                            (m.m_[1][0] * x + m.m_[1][1] * y + m.m_[1][2]) / h);
		}
	}
	// SColor takes alpha first, while m_color holds red, green, blue, alpha.
	const SColor color(style.m_color[3], style.m_color[0], style.m_color[1], style.m_color[2]);
	for (int i = 0; i < n; ++i)
		m_colors[i] = color;
}

// Vertices are moved to the stage here on the CPU, so the driver's world matrix can stay the same
// from one shape to the next.
void render_handler_engine::transform_positions(int n)
{
	const CMatrix4<float> m = flash_to_4x4(m_matrix);
	for (int i = 0; i < n; ++i)
		m.transformVect(m_positions[i]);
}

// Common path of strips and triangle lists, always with the style of fill side 0. The steps depend
// on each other: the scratch arrays are sized, then filled, then textured in shape space, and only
// then transformed, recorded and queued.
void render_handler_engine::draw_mesh(const void* coords, int n, E_PRIMITIVE_TYPE type)
{
	if (n <= 0 || !coords)
		return;
	grow_scratch(n + 2);
	const float* xy = static_cast<const float*>(coords);
	for (int i = 0; i < n; ++i) {
		m_positions[i] = vector3df(xy[2 * i], xy[2 * i + 1], m_mask_depth);
		m_tex_coords[i] = vector2df(0.0f, 0.0f);
	}
	apply_fill_style(m_styles[0], n);
	m_buffered.setMaterial(m_material);
	transform_positions(n);
	const fill_style& style = m_styles[0];
	// Recorded before the mask check, so shapes that a nested mask takes for itself are in the
	// cache too.
	record(style.m_mode == 2 || style.m_mode == 3 ? style.m_bitmap : nullptr, &m_positions[0], &m_tex_coords[0],
	       m_colors[0], n, type, 0.0f);
	// True means the mask has taken the triangles, or drops them, and they must not be drawn here.
	if (process_mask_intersection(&m_positions[0], n))
		return;
	m_buffered.queueBuffer(&m_positions[0], &m_tex_coords[0], &m_colors[0], n, type);
}

void render_handler_engine::draw_mesh_strip(const void* coords, int vertex_count)
{
	draw_mesh(coords, vertex_count, engine::scene::EPT_TRIANGLE_STRIP);
}

void render_handler_engine::draw_triangle_list(const void* coords, int vertex_count)
{
	draw_mesh(coords, vertex_count, engine::scene::EPT_TRIANGLES);
}

void render_handler_engine::draw_line_strip(const void* coords, int vertex_count)
{
	// A line needs two points: fewer would make a negative primitive count.
	if (vertex_count < 2 || !coords)
		return;
	const float a = m_matrix.m_[0][0], b = m_matrix.m_[0][1], c = m_matrix.m_[1][0], d = m_matrix.m_[1][1];
	const float sx = std::sqrt(a * a + b * b);
	const float sy = std::sqrt(d * d + c * c);
	// The width is in twips and is scaled by the mean of the matrix's two scales, then divided by
	// 20 for pixels: 40 twips at scale 2 give 4.
	float width = m_styles[2].m_width * (std::fabs(sx) + std::fabs(sy)) * 0.5f / 20.0f;
	// Written this way round so that a width that is not a number also becomes 1.
	if (!(width > 1.0f))
		width = 1.0f;
	const fill_style& s = m_styles[2];
	const SColor color(s.m_color[3], s.m_color[0], s.m_color[1], s.m_color[2]);
	const float* xy = static_cast<const float*>(coords);
	// A separate array from the scratch one, because draw_lines refills m_positions piece by piece
	// while it reads these points.
	m_line_points.resize(vertex_count);
	for (int i = 0; i < vertex_count; ++i)
		m_line_points[i] = apply(m_matrix, xy[2 * i], xy[2 * i + 1], m_mask_depth);
	record(nullptr, &m_line_points[0], nullptr, color, vertex_count, engine::scene::EPT_LINE_STRIP, width);
	draw_lines(&m_line_points[0], vertex_count, color, width);
}

// Draws straight through the driver and not through the queue. The points must already be on the
// stage and must not lie in the scratch arrays, which are overwritten here.
void render_handler_engine::draw_lines(const vector3df* points, int vertex_count, SColor color, float width)
{
	// Shapes queued earlier have to reach the screen before this line does.
	m_buffered.flush();
	if (m_material.Thickness != width)
		m_material.setThickness(width);
	m_material.setTexture(0, nullptr);
	m_driver->setMaterial(m_material);
	// Drawn in pieces that 16-bit indices reach, each piece starting on the
	// last point of the one before.
	const int max_piece = BufferedRenderer::MAX_VERTICES_PER_DRAW - 1;
	// Stepping by one less than the piece length repeats the joining point. If a piece held 5
	// points, 9 points would be drawn as 0 to 4 and 4 to 8.
	for (int first = 0; first < vertex_count - 1; first += max_piece - 1) {
		const int n = vertex_count - first < max_piece ? vertex_count - first : max_piece;
		grow_scratch(n);
		for (int i = 0; i < n; ++i) {
			m_positions[i] = points[first + i];
			m_colors[i] = color;
			m_indices[i] = uint16_t(i);
		}
		engine::video::S3DVertexComponentArrays arrays;
		arrays.Position.Data = &m_positions[0];
		arrays.Position.Stride = sizeof(vector3df);
		arrays.Color[0].Data = &m_colors[0];
		arrays.Color[0].Stride = sizeof(SColor);
		arrays.TexCoord[0].Data = nullptr;
		m_driver->drawVertexPrimitiveList(&arrays, &m_indices[0], 0, unsigned(n), unsigned(n - 1),
		                                  engine::video::EVT_COMPONENT_ARRAYS, engine::scene::EPT_LINE_STRIP,
		                                  engine::video::EIT_16BIT, nullptr);
	}
}

// Appends one draw call to the render cache. Positions are stored after the transform, so a replay
// ignores the matrix set at that time, and one colour stands for all vertices of the call.
void render_handler_engine::record(bitmap_info* bitmap, const vector3df* positions, const vector2df* tex_coords,
                                   SColor color, int n, E_PRIMITIVE_TYPE type, float thickness)
{
	if (!m_render_cache || n <= 0)
		return;
	render_cache::entry e;
	e.m_bitmap = bitmap;
	e.m_color = color;
	e.m_first_vertex = m_render_cache->m_positions.size() / 3;
	e.m_vertex_count = n;
	e.m_type = type;
	e.m_wrap_s = 0;
	e.m_wrap_t = 0;
	bitmap_info_ogl* b = engine_bitmap(bitmap);
	if (engine::video::ITexture* texture = b ? b->get_texture() : nullptr) {
		e.m_wrap_s = texture->getWrapS();
		e.m_wrap_t = texture->getWrapT();
	}
	e.m_thickness = thickness;
	for (int i = 0; i < n; ++i) {
		m_render_cache->m_positions.push_back(positions[i].X);
		m_render_cache->m_positions.push_back(positions[i].Y);
		m_render_cache->m_positions.push_back(positions[i].Z);
		// Zeros are stored for lines so that both arrays stay in step, with three position and two
		// texture floats per vertex.
		m_render_cache->m_tex_coords.push_back(tex_coords ? tex_coords[i].X : 0.0f);
		m_render_cache->m_tex_coords.push_back(tex_coords ? tex_coords[i].Y : 0.0f);
	}
	m_render_cache->m_entries.push_back(e);
}

// Draws a rectangle of a bitmap with its own matrix and colour; the current matrix, colour
// transform and fill styles are not used.
void render_handler_engine::draw_bitmap(const matrix& m, bitmap_info* bitmap, const rect& coords, const rect& uv,
                                        rgba color)
{
	if (color.m_a == 0)
		return;
	const vector3df p0 = apply(m, coords.m_x_min, coords.m_y_min, m_mask_depth);
	const vector3df p1 = apply(m, coords.m_x_max, coords.m_y_min, m_mask_depth);
	const vector3df p2 = apply(m, coords.m_x_min, coords.m_y_max, m_mask_depth);
	// An affine matrix keeps parallelograms, so the fourth corner follows from the others: (0,0),
	// (100,0) and (0,50) give (100,50).
	const vector3df p3(p1.X + p2.X - p0.X, p1.Y + p2.Y - p0.Y, m_mask_depth);

	bitmap_info_ogl* b = engine_bitmap(bitmap);
	if (b)
		b->layout();
	engine::video::ITexture* texture = b ? b->get_texture() : nullptr;
	m_material.setTexture(0, texture);
	set_wrap(texture, engine::video::ETC_CLAMP);
	m_buffered.setMaterial(m_material);

	grow_scratch(4);
	const vector3df corners[4] = {p0, p1, p2, p3};
	const SColor c(color.m_a, color.m_r, color.m_g, color.m_b);
	for (int i = 0; i < 4; ++i) {
		// Corners are moved to whole pixels only after the transform, since the grid is that of
		// the stage.
		m_positions[i] = vector3df(snap(corners[i].X), snap(corners[i].Y), m_mask_depth);
		m_colors[i] = c;
	}
	m_tex_coords[0] = vector2df(uv.m_x_min, uv.m_y_min);
	m_tex_coords[1] = vector2df(uv.m_x_max, uv.m_y_min);
	m_tex_coords[2] = vector2df(uv.m_x_min, uv.m_y_max);
	m_tex_coords[3] = vector2df(uv.m_x_max, uv.m_y_max);
	if (!process_mask_intersection(&m_positions[0], 4))
		m_buffered.queueBuffer(&m_positions[0], &m_tex_coords[0], &m_colors[0], 4, engine::scene::EPT_TRIANGLE_STRIP);
	record(bitmap, &m_positions[0], &m_tex_coords[0], c, 4, engine::scene::EPT_TRIANGLE_STRIP, 0.0f);
}

// Replays recorded calls in their order. Positions are used as stored, but the mask state is the
// current one, so a cache can be drawn inside a mask or serve as the mask's shape.
void render_handler_engine::draw(render_cache* cache)
{
	if (!cache)
		return;
	const int vertices = cache->m_positions.size() / 3;
	for (int k = 0; k < cache->m_entries.size(); ++k) {
		const render_cache::entry& e = cache->m_entries[k];
		// Entries that reach beyond the stored vertices are passed over.
		if (e.m_first_vertex < 0 || e.m_vertex_count <= 0 || e.m_first_vertex + e.m_vertex_count > vertices ||
		    (e.m_first_vertex + e.m_vertex_count) * 2 > cache->m_tex_coords.size())
			continue;
		const int n = e.m_vertex_count;
		if (e.m_type == engine::scene::EPT_LINE_STRIP) {
			m_line_points.resize(n);
			for (int i = 0; i < n; ++i) {
				float* p = &cache->m_positions[(e.m_first_vertex + i) * 3];
				// Content passes the mask's test only at exactly the mask's depth, so the recorded
				// depth is replaced, in the cache itself. Without a mask the depth test is off and
				// the old value does no harm.
				if (m_mask_level > 0)
					p[2] = m_mask_depth;
				m_line_points[i] = vector3df(p[0], p[1], p[2]);
			}
			if (n >= 2)
				draw_lines(&m_line_points[0], n, e.m_color, e.m_thickness);
			continue;
		}
		bitmap_info_ogl* b = engine_bitmap(e.m_bitmap);
		engine::video::ITexture* texture = b ? b->get_texture() : nullptr;
		m_material.setTexture(0, texture);
		if (texture) {
			texture->setWrapS(engine::video::E_TEXTURE_CLAMP(e.m_wrap_s));
			texture->setWrapT(engine::video::E_TEXTURE_CLAMP(e.m_wrap_t));
		}
		m_buffered.setMaterial(m_material);
		grow_scratch(n);
		for (int i = 0; i < n; ++i) {
			float* p = &cache->m_positions[(e.m_first_vertex + i) * 3];
			if (m_mask_level > 0)
				p[2] = m_mask_depth;
			m_positions[i] = vector3df(p[0], p[1], p[2]);
			const float* t = &cache->m_tex_coords[(e.m_first_vertex + i) * 2];
			m_tex_coords[i] = vector2df(t[0], t[1]);
			m_colors[i] = e.m_color;
		}
		if (!process_mask_intersection(&m_positions[0], n))
			m_buffered.queueBuffer(&m_positions[0], &m_tex_coords[0], &m_colors[0], n, e.m_type);
	}
}

// Levels count from 1. The lists are allocated one by one, so a reference to one stays valid when
// a deeper level is added.
array<vector2df>& render_handler_engine::mask_list(int level)
{
	while (m_mask_lists.size() < level)
		m_mask_lists.push_back(new array<vector2df>);
	return *m_mask_lists[level - 1];
}

// Null for a level that has not been used yet or is out of range.
const array<vector2df>* render_handler_engine::get_mask_triangles(int level) const
{
	return level >= 1 && level <= m_mask_lists.size() ? m_mask_lists[level - 1] : nullptr;
}

// Starts a mask: until end_submit_mask, shapes write depth but no colour.
void render_handler_engine::begin_submit_mask()
{
	// Queued shapes still belong to the old depth and colour settings.
	m_buffered.flush();
	++m_mask_level;
	if (m_mask_level > MAX_MASK_LEVELS) {
		// Drawn into nothing: neither colour nor depth.
		if (!m_mask_warned)
			log_warning("masks nested more than %d deep: the deeper ones clip nothing\n", MAX_MASK_LEVELS);
		m_mask_warned = true;
		// Levels beyond the limit are counted so that disable_mask can pair them up. Neither
		// m_mask_depth nor the depth buffer changes for them, so their content is clipped by the
		// deepest real level.
		++m_mask_excess;
		m_material.setFlag(engine::video::EMF_ZWRITE_ENABLE, false);
		m_material.setMaterialType(engine::video::EMT_SOLID);
		m_driver->setColorMask(false, false, false, false);
		return;
	}
	// disable_mask does not take this step back. Two masks one after the other lie at 0.001 and
	// 0.002, so what the first left in the depth buffer does not let the second one's content
	// through.
	m_mask_depth += MASK_DEPTH_STEP;
	mask_list(m_mask_level);
	m_mask_shape.resize(0);
	m_material.setFlag(engine::video::EMF_ZBUFFER, true);
	m_material.setZBufferFunc(engine::video::ECFN_LESSEQUAL);
	m_material.setFlag(engine::video::EMF_ZWRITE_ENABLE, true);
	m_material.setMaterialType(engine::video::EMT_SOLID);
	m_driver->setColorMask(false, false, false, false);
}

// Collects the triangles of a mask being submitted. Returns false when the caller should still
// draw them, and true when it must not.
bool render_handler_engine::process_mask_intersection(const vector3df* positions, int n)
{
	if (m_mask_level < 1 || m_material.MaterialType != engine::video::EMT_SOLID || n < 3)
		return false;
	// A mask beyond the limit clips nothing, so its shape is dropped.
	if (m_mask_excess > 0)
		return true;
	m_mask_scratch.resize(0);
	for (int i = 2; i < n; ++i) {
		m_mask_scratch.push_back(vector2df(positions[i - 2].X, positions[i - 2].Y));
		m_mask_scratch.push_back(vector2df(positions[i - 1].X, positions[i - 1].Y));
		m_mask_scratch.push_back(vector2df(positions[i].X, positions[i].Y));
	}
	if (m_mask_level == 1) {
		mask_list(1).append(&m_mask_scratch[0], m_mask_scratch.size());
		// The first level has nothing to be cut by: its triangles go to the depth buffer as they
		// are, and the list is kept for nested levels and for drawing the mask again.
		return false;
	}
	// A nested level is gathered whole and intersected with the level below
	// when its submission ends.
	m_mask_shape.append(&m_mask_scratch[0], m_mask_scratch.size());
	return true;
}

namespace
{

// FNV-1a over the number of points and then their bytes. The count keeps two chained lists apart:
// moving a point from the end of one to the start of the next gives another hash. The start value
// is passed in so that lists can be chained.
uint64_t hash_points(const array<vector2df>& points, uint64_t h)
{
	const int n = points.size();
	const unsigned char* size = reinterpret_cast<const unsigned char*>(&n);
	for (size_t i = 0; i < sizeof(n); ++i)
		h = (h ^ size[i]) * 0x100000001B3ull;
	const unsigned char* bytes = n > 0 ? reinterpret_cast<const unsigned char*>(&points[0]) : nullptr;
	for (size_t i = 0; i < size_t(n) * sizeof(vector2df); ++i)
		h = (h ^ bytes[i]) * 0x100000001B3ull;
	return h;
}

// Compares bytes, so 0.0 and -0.0 count as different; that costs a cache miss and never gives a
// wrong match.
bool same_points(const array<vector2df>& a, const array<vector2df>& b)
{
	return a.size() == b.size() &&
	       (a.size() == 0 || std::memcmp(&a[0], &b[0], sizeof(vector2df) * size_t(a.size())) == 0);
}

} // namespace

// Replaces the current level's list with the overlap of the gathered shape and the level below, so
// the level must be at least 2. Results are cached because a movie often shows the same masks in
// frame after frame.
void render_handler_engine::intersect_mask_level()
{
	const array<vector2df>& below = mask_list(m_mask_level - 1);
	array<vector2df>& out = mask_list(m_mask_level);
	const uint64_t key = hash_points(m_mask_shape, hash_points(below, 0xCBF29CE484222325ull));
	for (int i = 0; i < m_mask_cache.size(); ++i) {
		mask_cache_entry* e = m_mask_cache[i];
		// Different points can share a hash, so the stored inputs are compared in full before the
		// result is reused.
		if (e->key == key && same_points(e->below, below) && same_points(e->shape, m_mask_shape)) {
			out = e->result;
			// Marks the entry as used in this frame, which saves it from drop_stale_mask_cache and
			// from early eviction.
			e->frame = m_frame;
			m_mask_shape.resize(0);
			return;
		}
	}
	// On failure the list still holds the part that was finished. It is used and cached like a
	// full result, so the same mask is not tried again while its entry lives.
	if (!m_intersector.intersect(below, m_mask_shape, &out)) {
		if (!m_mask_cut_warned)
			log_warning("nested mask too complex to intersect; the rest of it is left out\n");
		m_mask_cut_warned = true;
	}
	const int vertices = below.size() + m_mask_shape.size() + out.size();
	// A mask larger than the whole allowance is not cached at all; otherwise the loop below would
	// empty the cache for nothing.
	if (vertices <= MAX_MASK_CACHE_VERTICES) {
		int held = 0;
		for (int i = 0; i < m_mask_cache.size(); ++i)
			held += m_mask_cache[i]->vertices();
		// Drops the entries used longest ago until both the number of entries and the total of
		// vertices fit.
		while (m_mask_cache.size() > 0 &&
		       (m_mask_cache.size() >= MAX_MASK_CACHE_ENTRIES || held + vertices > MAX_MASK_CACHE_VERTICES))
		{
			int oldest = 0;
			for (int i = 1; i < m_mask_cache.size(); ++i)
				if (m_mask_cache[i]->frame < m_mask_cache[oldest]->frame)
					oldest = i;
			held -= m_mask_cache[oldest]->vertices();
			delete m_mask_cache[oldest];
			m_mask_cache.remove(oldest);
		}
		if (mask_cache_entry* e = new mask_cache_entry) {
			e->key = key;
			e->below = below;
			e->shape = m_mask_shape;
			e->result = out;
			e->frame = m_frame;
			m_mask_cache.push_back(e);
		}
	}
	m_mask_shape.resize(0);
}

void render_handler_engine::drop_stale_mask_cache()
{
	// Kept while used by the frame before.
	for (int i = 0; i < m_mask_cache.size();)
		if (m_mask_cache[i]->frame + 1 < m_frame) {
			delete m_mask_cache[i];
			m_mask_cache.remove(i);
		} else
			++i;
}

// Draws the current level's triangles at the current mask depth. The caller sets the depth test
// and turns colour writes off beforehand, so the white is not seen.
void render_handler_engine::render_mask_intersection()
{
	m_material.setTexture(0, nullptr);
	m_buffered.setMaterial(m_material);
	const array<vector2df>& list = mask_list(m_mask_level);
	vector3df positions[MASK_BATCH];
	vector2df tex_coords[MASK_BATCH];
	SColor colors[MASK_BATCH];
	// Each batch is drawn as separate triangles, so MASK_BATCH has to be a multiple of three, or a
	// triangle would be split between two batches.
	for (int first = 0; first < list.size(); first += MASK_BATCH) {
		const int n = list.size() - first < MASK_BATCH ? list.size() - first : MASK_BATCH;
		for (int i = 0; i < n; ++i) {
			positions[i] = vector3df(list[first + i].X, list[first + i].Y, m_mask_depth);
			tex_coords[i] = vector2df(0.0f, 0.0f);
			colors[i] = SColor(255, 255, 255, 255);
		}
		m_buffered.queueBuffer(positions, tex_coords, colors, n, engine::scene::EPT_TRIANGLES);
	}
	m_buffered.flush();
}

// Ends the shape and switches to drawing content. A nested level reaches the depth buffer only
// here, already cut by the level below it.
void render_handler_engine::end_submit_mask()
{
	if (m_mask_level >= 2 && m_mask_excess == 0) {
		intersect_mask_level();
		render_mask_intersection();
	}
	// The mask's last shapes must be drawn with depth writes on, before the settings below change.
	m_buffered.flush();
	m_material.setFlag(engine::video::EMF_ZBUFFER, true);
	// Content is drawn at m_mask_depth, so the equal test lets it through just where this mask
	// wrote that depth.
	m_material.setZBufferFunc(engine::video::ECFN_EQUAL);
	m_material.setFlag(engine::video::EMF_ZWRITE_ENABLE, false);
	m_material.setMaterialType(engine::video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA);
	m_driver->setColorMask(true, true, true, true);
}

// Ends the innermost mask and brings the one around it back into force.
void render_handler_engine::disable_mask()
{
	// Content still queued has to be drawn while its mask applies.
	m_buffered.flush();
	if (m_mask_level <= 0)
		return; // no mask to end
	if (m_mask_excess > 0) {
		// Back to the deepest level that clips, which is still in the depth buffer.
		--m_mask_excess;
		--m_mask_level;
		m_material.setFlag(engine::video::EMF_ZBUFFER, true);
		m_material.setZBufferFunc(engine::video::ECFN_EQUAL);
		m_material.setFlag(engine::video::EMF_ZWRITE_ENABLE, false);
		m_material.setMaterialType(engine::video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA);
		m_driver->setColorMask(true, true, true, true);
		return;
	}
	// Emptied so that the next mask on this level starts without these triangles.
	mask_list(m_mask_level).resize(0);
	--m_mask_level;
	m_material.setFlag(engine::video::EMF_ZBUFFER, false);
	m_material.setFlag(engine::video::EMF_ZWRITE_ENABLE, false);
	m_driver->setColorMask(true, true, true, true);
	// The inner mask left its own depth over part of the outer one. With the outer at 0.001 and
	// the inner at 0.002, the outer list is drawn again at 0.002, the depth that content now has,
	// so the whole outer area passes the equal test again.
	if (m_mask_level >= 1) {
		m_material.setFlag(engine::video::EMF_ZBUFFER, true);
		m_material.setZBufferFunc(engine::video::ECFN_LESSEQUAL);
		m_material.setFlag(engine::video::EMF_ZWRITE_ENABLE, true);
		m_material.setMaterialType(engine::video::EMT_SOLID);
		m_driver->setColorMask(false, false, false, false);
		render_mask_intersection();
		m_material.setMaterialType(engine::video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA);
		m_material.setZBufferFunc(engine::video::ECFN_EQUAL);
		m_material.setFlag(engine::video::EMF_ZWRITE_ENABLE, false);
		m_driver->setColorMask(true, true, true, true);
	}
}

namespace
{

// What a movie fills with in the normal blend mode, each a look of its own inside a
// mask and outside one: a colour, a line, and pictures of alpha (glyphs) and of 32 bits,
// each with sides of a power of two and of another (sampled apart), repeated and clamped.
struct warm_up_fill
{
	enum kind_type
	{
		COLOUR,
		LINE,
		ALPHA_PICTURE,
		RGBA_PICTURE
	} kind;
	int side; // a picture's
	bool repeat;
};

const warm_up_fill WARM_UP_FILLS[] = {
    {warm_up_fill::COLOUR, 0, false},       {warm_up_fill::LINE, 0, false},
    {warm_up_fill::ALPHA_PICTURE, 2, true}, {warm_up_fill::ALPHA_PICTURE, 2, false},
    {warm_up_fill::ALPHA_PICTURE, 3, true}, {warm_up_fill::ALPHA_PICTURE, 3, false},
    {warm_up_fill::RGBA_PICTURE, 2, true},  {warm_up_fill::RGBA_PICTURE, 2, false},
    {warm_up_fill::RGBA_PICTURE, 3, true},  {warm_up_fill::RGBA_PICTURE, 3, false},
};

} // namespace

// The mask's own shape, then each fill inside a mask and outside one.
const int render_handler_engine::WARM_UP_LOOKS = 1 + 2 * int(sizeof(WARM_UP_FILLS) / sizeof(WARM_UP_FILLS[0]));

// Draws one small sample of each kind of drawing, chosen by look. Look 0 is a mask alone; after
// it, odd looks are masked and even ones are not. Looks 5 and 6 both give (look - 1) / 2 = 2, the
// repeated alpha picture of side 2, first inside a mask and then outside. Nothing happens outside
// a display.
void render_handler_engine::warm_up(int look)
{
	if (look < 0 || look >= WARM_UP_LOOKS || !m_in_display)
		return;
	const bool mask_only = look == 0;
	const bool masked = !mask_only && (look - 1) % 2 == 0;
	const warm_up_fill* fill = mask_only ? nullptr : &WARM_UP_FILLS[(look - 1) / 2];
	// Three points serve both as a triangle and as a line strip; 60 twips are 3 pixels.
	const float triangle[6] = {0.0f, 0.0f, 60.0f, 0.0f, 0.0f, 60.0f};
	matrix identity;
	// The matrix, colour transform and blend mode in force are overwritten and not put back, so a
	// caller has to set its own again afterwards.
	set_matrix(identity);
	set_cxform(cxform());
	set_blend_mode(0);
	if (mask_only || masked) {
		begin_submit_mask();
		fill_style_color(0, rgba(255, 255, 255, 255));
		draw_triangle_list(triangle, 3);
		end_submit_mask();
	}
	smart_ptr<bitmap_info> picture;
	if (fill && fill->kind == warm_up_fill::COLOUR) {
		fill_style_color(0, rgba(255, 255, 255, 128));
		draw_triangle_list(triangle, 3);
	} else if (fill && fill->kind == warm_up_fill::LINE) {
		line_style_color(rgba(255, 255, 255, 128));
		line_style_width(20.0f);
		draw_line_strip(triangle, 3);
	} else if (fill) {
		const int side = fill->side;
		if (fill->kind == warm_up_fill::ALPHA_PICTURE) {
			// Nine bytes cover the largest side in the table, 3 by 3; a side of 2 uses the first
			// four.
			unsigned char texels[9] = {255, 255, 255, 255, 255, 255, 255, 255, 255};
			picture = create_bitmap_info_alpha(side, side, texels);
		} else if (image_rgba* image = create_rgba(side, side)) {
			std::memset(image->m_data, 255, size_t(image->m_pitch) * size_t(side));
			picture = create_bitmap_info_rgba(image);
			delete image;
		}
		// If the image could not be made, the picture is null and the triangle is drawn without a
		// texture.
		fill_style_bitmap(0, picture.get_ptr(), identity, fill->repeat ? WRAP_REPEAT : WRAP_CLAMP);
		draw_triangle_list(triangle, 3);
	}
	if (mask_only || masked)
		disable_mask();
	// The queue is drawn while the picture still exists, and its texture is then taken out of the
	// material before the picture is released on return.
	m_buffered.flush();
	fill_style_disable(0);
	line_style_disable();
	m_material.setTexture(0, nullptr);
	m_buffered.setMaterial(m_material);
}

void render_handler_engine::flush() { m_buffered.flush(); }

// Expects bounds already on the stage and tests them against a frame that starts at 0, 0. Touching
// an edge counts as visible.
bool render_handler_engine::is_visible(const rect& bound)
{
	return !(m_frame_width < bound.m_x_min || bound.m_x_max < 0.0f || bound.m_y_max < 0.0f ||
	         m_frame_height < bound.m_y_min);
}

// Tests a shape's bounds after a transform, the current matrix if none is given, against the view
// of this display. Outside a display there is no view to test against, so everything counts as on
// screen.
bool render_handler_engine::is_on_screen(const rect& bound, const matrix* m)
{
	if (!m_in_display)
		return true;
	rect stage;
	stage.enclose_transformed_rect(m ? *m : m_matrix, bound);
	// One twip of slack, so that rounding in the transform does not drop a shape that just touches
	// the edge.
	const float margin = 1.0f;
	return !(stage.m_x_max < m_view.m_x_min - margin || m_view.m_x_max + margin < stage.m_x_min ||
	         stage.m_y_max < m_view.m_y_min - margin || m_view.m_y_max + margin < stage.m_y_min);
}

void render_handler_engine::reset() { m_driver->setMaterial(SMaterial()); }

// Shapes queued so far have to appear below what the callback draws.
void render_handler_engine::begin_display_callback() { m_buffered.flush(); }

// The callback may have set transforms of its own, so the movie's are set again before drawing
// goes on.
void render_handler_engine::end_display_callback() { apply_flash_transforms(); }

int render_handler_engine::get_orientation() const { return int(m_driver->getOrthoOrientation()); }

} // namespace flash
