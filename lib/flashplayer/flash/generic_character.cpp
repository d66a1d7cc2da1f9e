/*
 * Connects characters on the stage with shared definitions, and puts off decoding pictures until
 * somebody needs them. A bitmap_character holds either an undecoded m_source or a finished
 * m_bitmap_info, and its size comes from whichever is present. Drawing asks the player's decode
 * budget first and may skip a frame, while get_bitmap_info decodes at once. generic_character
 * forwards display and hit tests to its definition.
 */
#include "flash/generic_character.h"

#include "base/membuf.h"
#include "flash/player.h"

namespace flash
{

generic_character::generic_character(player* owner, character_def* def, character* parent, int id)
    : character(owner, parent, id), m_def(def)
{
	advance(0.0f);
}

void generic_character::display()
{
	m_def->display(this);
	do_display_callback();
}

// The point is carried back through this character's matrix, because the definition tests in its
// own untransformed coordinates.
character* generic_character::get_topmost_mouse_entity(float x, float y)
{
	point local;
	get_matrix().transform_by_inverse(&local, point(x, y));
	return m_def->point_test_local(local.m_x, local.m_y) ? this : nullptr;
}

void bitmap_character_def::set_texture(engine::video::ITexture* texture)
{
	if (bitmap_info* info = get_bitmap_info())
		info->set_texture(texture);
}

// A null bitmap is replaced by an empty one, so the size and texture methods can use m_bitmap_info
// without a check.
bitmap_character::bitmap_character(player* owner, bitmap_info* bitmap)
    : bitmap_character_def(owner), m_bitmap_info(bitmap ? bitmap : render::create_bitmap_info_empty())
{
}

// Takes over source.m_data, which is deleted after decoding or with this character. Until
// decoding, m_bitmap_info stays null and m_source answers for the size.
bitmap_character::bitmap_character(player* owner, const bitmap_source& source) : bitmap_character_def(owner)
{
	m_source = new bitmap_source(source);
	if (!m_source) {
		delete source.m_data;
		m_bitmap_info = render::create_bitmap_info_empty();
		return;
	}
	// A picture without area makes a bitmap of 0 x 0, as its decoded form would.
	if (m_source->m_width <= 0 || m_source->m_height <= 0)
		m_source->m_width = m_source->m_height = 0;
}

bitmap_character::~bitmap_character() { drop_source(); }

// Clearing m_source is also what switches the other methods over to m_bitmap_info, so that must be
// set by the time they run again.
void bitmap_character::drop_source()
{
	if (!m_source)
		return;
	delete m_source->m_data;
	delete m_source;
	m_source = nullptr;
}

// The source has to outlive the decoding call, hence the drop afterwards. A second call finds no
// source and does nothing.
void bitmap_character::decode()
{
	if (!m_source)
		return;
	m_bitmap_info = decode_bitmap_source(*m_source);
	drop_source();
}

bitmap_info* bitmap_character::get_bitmap_info()
{
	decode();
	return m_bitmap_info.get_ptr();
}

// Null means this frame's budget is spent; the source stays, so the next draw asks again. Without
// a player there is no budget and decoding goes ahead.
bitmap_info* bitmap_character::get_bitmap_for_draw()
{
	if (m_source) {
		player* owner = get_player();
		if (owner && !owner->take_decode_budget(int64_t(m_source->m_width) * m_source->m_height))
			return nullptr;
		decode();
	}
	return m_bitmap_info.get_ptr();
}

// A picture still waiting is thrown away undecoded, since the texture replaces it. There is no
// m_bitmap_info at that point, so an empty one is made to receive the texture.
void bitmap_character::set_texture(engine::video::ITexture* texture)
{
	if (m_source) {
		drop_source();
		m_bitmap_info = render::create_bitmap_info_empty();
	}
	m_bitmap_info->set_texture(texture);
}

int bitmap_character::get_width() const { return m_source ? m_source->m_width : m_bitmap_info->get_width(); }

int bitmap_character::get_height() const { return m_source ? m_source->m_height : m_bitmap_info->get_height(); }

// Bounds are in twips, 20 to the pixel: a picture 100 pixels wide spans 0 to 2000.
void bitmap_character::get_bound(rect* bound)
{
	bound->m_x_min = 0.0f;
	bound->m_x_max = float(get_width()) * 20.0f;
	bound->m_y_min = 0.0f;
	bound->m_y_max = float(get_height()) * 20.0f;
}

bool bitmap_character::point_test_local(float x, float y)
{
	return x >= 0.0f && x <= float(get_width()) * 20.0f && y >= 0.0f && y <= float(get_height()) * 20.0f;
}

void bitmap_character::display(character* instance)
{
	if (!s_render_handler)
		return;
	rect coords;
	get_bound(&coords);
	// Off the screen nothing of it shows, so it need not be decoded yet.
	if (m_source && !s_render_handler->is_on_screen(coords, &instance->get_world_matrix()))
		return;
	bitmap_info* bitmap = get_bitmap_for_draw();
	if (!bitmap)
		return;
	const rect uv(0.0f, 1.0f, 0.0f, 1.0f);
	const rgba color = instance->get_world_cxform().transform(rgba(255, 255, 255, 255));
	s_render_handler->draw_bitmap(instance->get_world_matrix(), bitmap, coords, uv, color);
}

} // namespace flash
