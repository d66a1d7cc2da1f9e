#include "flash/character.h"

#include "flash/as_function.h"
#include "flash/as_standard_member.h"
#include "flash/player.h"


namespace flash
{

character_def::character_def(player* owner) : m_id(-1), m_player(owner)
{
}

void character_def::set_registered_class_constructor(as_function* ctor)
{
	m_registered_class_constructor = ctor;
}

as_function* character_def::get_registered_class_constructor() const
{
	return m_registered_class_constructor.get_ptr();
}

character::character(player* owner, character* parent, int id)
	: as_object(owner), m_parent(parent), m_id(id), m_depth(0), m_visible(true), m_has_mouse_handler(false)
{
}

character* character::get_root_movie()
{
	character* parent = get_parent();
	return parent ? parent->get_root_movie() : nullptr;
}

character_def* character::find_exported_resource(const fl_string& symbol)
{
	character* parent = get_parent();
	return parent ? parent->find_exported_resource(symbol) : nullptr;
}

fl_string character::get_target_path() const
{
	character* parent = get_parent();
	if (!parent)
		return fl_string("/");
	fl_string path = parent->get_target_path();
	if (path != "/")
		path += "/";
	path += m_name.length() > 0 ? m_name : fl_string("noname");
	return path;
}

bool character::get_member(const fl_stringi& name, as_value* val)
{
	if (as_object::get_member(name, val))
		return true;
	switch (get_standard_member(name))
	{
	case M_TARGET:
		val->set_tu_string(get_target_path());
		return true;
	case M_NAME:
		val->set_tu_string(m_name);
		return true;
	case M_VISIBLE:
		val->set_bool(m_visible);
		return true;
	case M_PARENT:
	case MDOT2:
		val->set_as_object(get_parent());
		return true;
	case M_THIS:
	case MDOT:
		val->set_as_object(this);
		return true;
	case M_ROOT:
	case M_LEVEL0:
		val->set_as_object(get_root_movie());
		return true;
	case M_GLOBAL:
		val->set_as_object(get_global());
		return true;
	// PENDING(flash): the transform, size and mouse members (_x, _xscale,
	// _alpha, _width, _rotation, _xmouse, ...) and the fixed answers
	// (_droptarget, _url, _highquality, _focusrect, _soundbuftime).
	default:
		return false;
	}
}

bool character::set_member(const fl_stringi& name, const as_value& val)
{
	switch (get_standard_member(name))
	{
	case M_NAME:
		m_name = val.to_tu_string();
		return true;
	case M_VISIBLE:
		m_visible = val.to_bool();
		return true;
	default:
		return as_object::set_member(name, val);
	}
}

} // namespace flash
