#include "flash/as_array.h"

#include "base/log.h"
#include "flash/as_environment.h"
#include "flash/as_function.h"
#include "flash/as_standard_member.h"
#include "flash/player.h"

#include "script_state.h"

#include <algorithm>
#include <cstdio>

namespace flash
{

namespace
{
// An array's text holds its elements' texts, so arrays nested in arrays convert
// one level inside the other: a chain a script builds cheaply would run the
// thread out of stack. Deeper arrays give no text.
const int MAX_NESTED_TEXT = 256;
int s_text_depth = 0;
bool s_text_cut = false;

fl_string index_name(int i)
{
	char buffer[16];
	std::snprintf(buffer, sizeof(buffer), "%d", i);
	return fl_string(buffer);
}
} // namespace

as_array::as_array(player* owner) : as_object(owner), m_converting(false)
{
	as_object* global = owner ? owner->get_global() : nullptr;
	as_value ctor;
	if (global && global->m_members.get("Array", &ctor))
		set_ctor(ctor);
}

bool as_array::get_member(const fl_stringi& name, as_value* val)
{
	if (get_builtin(BUILTIN_ARRAY_METHOD, name, val)) {
		if (val->is_property())
			val->set_property_target(this);
		return true;
	}
	return as_object::get_member(name, val);
}

int as_array::size()
{
	script_state::charge(m_members.size());
	int n = 0;
	for (stringi_hash<as_value>::iterator it = m_members.begin(); !it.is_end(); ++it)
		if (!(it->second.get_flags() & as_value::DONT_ENUM))
			++n;
	return n;
}

void as_array::push(const as_value& val) { set_member(fl_stringi(index_name(size())), val); }

bool as_array::pop(as_value* val)
{
	const fl_stringi name(index_name(size() - 1));
	const int index = m_members.find_index(name);
	if (index < 0)
		return false;
	*val = m_members.E(index).second;
	erase(name);
	return true;
}

void as_array::erase(const fl_stringi& name) { m_members.erase(name); }

const char* as_array::to_string()
{
	if (m_converting)
		return "";
	if (s_text_depth >= MAX_NESTED_TEXT) {
		if (!s_text_cut)
			log_warning("array text: arrays nested more than %d deep are left out\n", MAX_NESTED_TEXT);
		s_text_cut = true;
		return "";
	}
	m_converting = true;
	++s_text_depth;

	array<fl_string> names;
	for (stringi_hash<as_value>::iterator it = m_members.begin(); !it.is_end(); ++it)
		if (!(it->second.get_flags() & as_value::DONT_ENUM))
			names.push_back(it->first.to_string());
	// Ascending without regard to case. Member names never compare equal that
	// way, so any sort gives the order an exchange sort would.
	if (names.size() > 1) {
		script_state::charge(names.size() * 8);
		std::sort(&names[0], &names[0] + names.size(),
		          [](const fl_string& a, const fl_string& b) { return fl_string::stricmp(a.c_str(), b.c_str()) < 0; });
	}

	fl_string text;
	for (int i = 0; i < names.size(); ++i) {
		as_value val;
		get_member(fl_stringi(names[i]), &val);
		if (i > 0)
			text += ",";
		const fl_string& part = val.to_tu_string();
		if (!script_state::afford(part.length() + 1))
			break;
		text += part;
	}
	m_string_value = text;
	m_converting = false;
	if (--s_text_depth == 0)
		s_text_cut = false;
	return m_string_value.c_str();
}

void as_global_array_ctor(const fn_call& fn)
{
	as_array* a = new as_array(fn.get_player());
	const as_value result(a);
	if (fn.nargs == -1 && fn.first_arg_bottom_index == -1) {
		// The InitArray form: the caller checked that the values are there.
		const int count = fn.env->pop().to_int();
		for (int i = 0; i < count; ++i)
			a->set_member(fl_stringi(index_name(i)), fn.env->pop());
	} else if (fn.nargs == 1) {
		int n = fn.arg(0).to_int();
		// Every element is a member of its own: a huge count is charged to the
		// script first, and stops it when the budget cannot cover it.
		if (n > 0 && !script_state::afford(n))
			n = 0;
		for (int i = 0; i < n; ++i)
			a->set_member(fl_stringi(index_name(i)), as_value());
	} else {
		for (int i = 0; i < fn.nargs; ++i)
			a->set_member(fl_stringi(index_name(i)), fn.arg(i));
	}
	if (fn.result)
		*fn.result = result;
}

void as_array_tostring(const fn_call& fn)
{
	as_array* a = cast_to<as_array>(fn.this_ptr);
	if (a && fn.result)
		fn.result->set_string(a->to_string());
}

void as_array_push(const fn_call& fn)
{
	as_array* a = cast_to<as_array>(fn.this_ptr);
	if (!a)
		return;
	if (fn.nargs > 0)
		a->push(fn.arg(0));
	if (fn.result)
		fn.result->set_int(a->size());
}

void as_array_pop(const fn_call& fn)
{
	as_array* a = cast_to<as_array>(fn.this_ptr);
	as_value val;
	if (a)
		a->pop(&val);
	if (fn.result)
		*fn.result = val;
}

void as_array_length(const fn_call& fn)
{
	as_array* a = cast_to<as_array>(fn.this_ptr);
	if (a && fn.result)
		fn.result->set_int(a->size());
}

} // namespace flash
