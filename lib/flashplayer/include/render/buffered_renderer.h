#pragma once
// Collects the render handler's draws into one set of vertex arrays and sends
// each run of draws that share a material and a primitive type to the video
// driver as one call; triangle strips of separate draws are joined with
// degenerate triangles. It owns its arrays; the driver and the player context
// are borrowed (the render handler that embeds it holds them).
#include "base/array.h"
#include "base/swf_memory.h"
#include "video/S3DVertex.h"
#include "video/SColor.h"
#include "video/SMaterial.h"
#include "core/vector2d.h"
#include "core/vector3d.h"

#include <cstdint>

namespace engine
{
namespace video
{
class IVideoDriver;
}
} // namespace engine

namespace flash
{

class player_context;

class BufferedRenderer
{
public:
	SWF_ALLOCATION_OPERATORS

	// Indices are 16 bits: one driver call draws at most this many vertices.
	static const int MAX_VERTICES_PER_DRAW = 65536;

	explicit BufferedRenderer(engine::video::IVideoDriver* driver);
	~BufferedRenderer();
	BufferedRenderer(const BufferedRenderer&) = delete;
	BufferedRenderer& operator=(const BufferedRenderer&) = delete;

	// Grows the arrays to n entries (their contents are lost); never shrinks.
	void ensureBufferCapacity(int n);
	// Clears m's culling flags (on the caller's material), flushes when m then
	// differs from the queued material, and keeps a copy.
	void setMaterial(engine::video::SMaterial& m);
	// Appends n vertices (positions, texture coordinates, colours) of one draw.
	void queueBuffer(const engine::core::vector3df* positions, const engine::core::vector2df* tex_coords,
	                 const engine::video::SColor* colors, int n, engine::scene::E_PRIMITIVE_TYPE type);
	// Draws what is queued.
	void flush();
	void freeBuffers();
	// Forgets what is queued (begin of a frame).
	void reset() { m_base = m_count = 0; }

	// 1 keeps the data after a flush (the next flush draws only what follows).
	void setBufferMode(int mode) { m_mode = uint8_t(mode); }
	void setWireFrame(bool on) { m_wire_frame = on; }
	void setContext(player_context* context) { m_context = context; }
	engine::video::IVideoDriver* getDriver() const { return m_driver; }

	int getVertexCount() const { return m_count; }
	int getCapacity() const { return m_capacity; }
	const engine::video::SMaterial& getMaterial() const { return m_material; }

private:
	void append(const engine::core::vector3df* positions, const engine::core::vector2df* tex_coords,
	            const engine::video::SColor* colors, int i);
	void queueOne(const engine::core::vector3df* positions, const engine::core::vector2df* tex_coords,
	              const engine::video::SColor* colors, int n, engine::scene::E_PRIMITIVE_TYPE type);

	uint8_t m_mode;
	bool m_wire_frame;
	int m_base;
	int m_count;
	int m_capacity;
	engine::scene::E_PRIMITIVE_TYPE m_type;
	array<engine::core::vector3df> m_positions;
	array<engine::core::vector2df> m_tex_coords;
	array<engine::video::SColor> m_colors;
	engine::video::SMaterial m_material;
	array<uint16_t> m_indices;
	engine::video::IVideoDriver* m_driver;
	player_context* m_context;
};

} // namespace flash
