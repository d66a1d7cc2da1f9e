#include "flash/generic_character.h"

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

character* generic_character::get_topmost_mouse_entity(float x, float y)
{
	point local;
	get_matrix().transform_by_inverse(&local, point(x, y));
	return m_def->point_test_local(local.m_x, local.m_y) ? this : nullptr;
}

bitmap_character::bitmap_character(player* owner, bitmap_info* bitmap)
    : bitmap_character_def(owner), m_bitmap_info(bitmap)
{
}

void bitmap_character::get_bound(rect* bound)
{
	bound->m_x_min = 0.0f;
	bound->m_x_max = float(m_bitmap_info->get_width()) * 20.0f;
	bound->m_y_min = 0.0f;
	bound->m_y_max = float(m_bitmap_info->get_height()) * 20.0f;
}

bool bitmap_character::point_test_local(float x, float y)
{
	return x >= 0.0f && x <= float(m_bitmap_info->get_width()) * 20.0f && y >= 0.0f &&
	       y <= float(m_bitmap_info->get_height()) * 20.0f;
}

void bitmap_character::display(character* instance)
{
	if (!s_render_handler)
		return;
	rect coords;
	get_bound(&coords);
	const rect uv(0.0f, 1.0f, 0.0f, 1.0f);
	const rgba color = instance->get_world_cxform().transform(rgba(255, 255, 255, 255));
	s_render_handler->draw_bitmap(instance->get_world_matrix(), m_bitmap_info.get_ptr(), coords, uv, color);
}

} // namespace flash
