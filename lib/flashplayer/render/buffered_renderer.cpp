#include "render/buffered_renderer.h"

#include "text/texture_cache.h"

#include "video/IVideoDriver.h"
#include "video/S3DVertexComponentArrays.h"

namespace flash
{

using engine::core::vector2df;
using engine::core::vector3df;
using engine::scene::E_PRIMITIVE_TYPE;
using engine::video::SColor;

namespace
{

// The longest piece a draw is cut into: two strip-join vertices spare, and a
// whole number of triangles for lists (65532 = 3 x 21844, and even, so a strip
// piece keeps the winding of the next).
const int MAX_PIECE = BufferedRenderer::MAX_VERTICES_PER_DRAW - 4;

} // namespace

BufferedRenderer::BufferedRenderer(engine::video::IVideoDriver* driver)
    : m_mode(0),
      m_wire_frame(false),
      m_base(0),
      m_count(0),
      m_capacity(0),
      m_type(engine::scene::EPT_TRIANGLE_STRIP),
      m_driver(driver),
      m_context(nullptr)
{
}

BufferedRenderer::~BufferedRenderer() { freeBuffers(); }

void BufferedRenderer::freeBuffers()
{
	m_positions.release_buffer();
	m_tex_coords.release_buffer();
	m_colors.release_buffer();
	m_indices.release_buffer();
	m_capacity = 0;
}

void BufferedRenderer::ensureBufferCapacity(int n)
{
	if (m_capacity >= n)
		return;
	freeBuffers();
	m_positions.resize(n);
	m_tex_coords.resize(n);
	m_colors.resize(n);
	m_indices.resize(n);
	m_capacity = n;
	// What was kept (buffer mode 1) went with the old arrays.
	m_base = m_count = 0;
}

void BufferedRenderer::setMaterial(engine::video::SMaterial& m)
{
	m.setFlag(engine::video::EMF_FRONT_FACE_CULLING, false);
	m.setFlag(engine::video::EMF_BACK_FACE_CULLING, false);
	if (m != m_material)
		flush();
	m_material = m;
}

void BufferedRenderer::append(const vector3df* positions, const vector2df* tex_coords, const SColor* colors, int i)
{
	m_positions[m_count] = positions[i];
	m_tex_coords[m_count] = tex_coords ? tex_coords[i] : vector2df(0.0f, 0.0f);
	m_colors[m_count] = colors[i];
	m_indices[m_count] = uint16_t(m_count - m_base);
	++m_count;
}

void BufferedRenderer::queueBuffer(const vector3df* positions, const vector2df* tex_coords, const SColor* colors, int n,
                                   E_PRIMITIVE_TYPE type)
{
	if (n <= 0)
		return;
	// A draw too long for 16-bit indices goes in pieces; strip pieces overlap by
	// two vertices so that no triangle is lost, list pieces end on a triangle.
	const bool strip = type == engine::scene::EPT_TRIANGLE_STRIP;
	int first = 0;
	while (n - first > MAX_PIECE) {
		queueOne(positions + first, tex_coords ? tex_coords + first : nullptr, colors + first, MAX_PIECE, type);
		first += strip ? MAX_PIECE - 2 : MAX_PIECE;
	}
	queueOne(positions + first, tex_coords ? tex_coords + first : nullptr, colors + first, n - first, type);
}

void BufferedRenderer::queueOne(const vector3df* positions, const vector2df* tex_coords, const SColor* colors, int n,
                                E_PRIMITIVE_TYPE type)
{
	if (m_count + n + 2 >= m_capacity || type != m_type || m_count + n + 2 > MAX_VERTICES_PER_DRAW + m_base)
		flush();
	ensureBufferCapacity(m_count + n + 2);
	m_type = type;
	const bool strip = type == engine::scene::EPT_TRIANGLE_STRIP;
	if (strip && m_count > m_base)
		append(positions, tex_coords, colors, 0);
	for (int i = 0; i < n; ++i)
		append(positions, tex_coords, colors, i);
	if (strip)
		append(positions, tex_coords, colors, n - 1);
}

void BufferedRenderer::flush()
{
	if (m_count > m_base) {
		// Glyphs written this frame reach their atlas textures before they are drawn.
		texture_cache::unlock_all(m_context);
		const int k = m_count - m_base;
		const bool strip = m_type == engine::scene::EPT_TRIANGLE_STRIP;
		const int primitives = strip ? k - 2 : k / 3;
		if (m_wire_frame) {
			m_driver->setColorMask(true, true, true, true);
			m_material.setMaterialType(engine::video::EMT_SOLID);
			m_material.setFlag(engine::video::EMF_ZBUFFER, false);
			m_material.setTexture(0, nullptr);
			m_material.setFlag(engine::video::EMF_WIREFRAME, true);
		}
		if (primitives > 0) {
			m_driver->setMaterial(m_material);
			engine::video::S3DVertexComponentArrays arrays;
			arrays.Position.Data = &m_positions[m_base];
			arrays.Position.Stride = sizeof(vector3df);
			arrays.TexCoord[0].Data = &m_tex_coords[m_base];
			arrays.TexCoord[0].Stride = sizeof(vector2df);
			arrays.Color[0].Data = &m_colors[m_base];
			arrays.Color[0].Stride = sizeof(SColor);
			m_driver->drawVertexPrimitiveList(&arrays, &m_indices[m_base], 0, unsigned(k), unsigned(primitives),
			                                  engine::video::EVT_COMPONENT_ARRAYS, m_type, engine::video::EIT_16BIT,
			                                  nullptr);
		}
	}
	if (m_mode == 1)
		m_base = m_count;
	else
		m_count = m_base = 0;
}

} // namespace flash
