/*
 * Keeps the tables that turn well-known member names into enum values or native methods, along
 * with bit filters that tell which names are worth a table search. The standard names are read in
 * by the first lookup, the method tables by standard_method_map_init. Filter and table must change
 * together: a filter may pass a name its table lacks but must not stop one it holds. For that
 * reason a method filter is opened wide before its table can grow and is narrowed once the tables
 * are complete.
 */
#include "flash/as_standard_member.h"

#include "base/log.h"
#include "flash/as_array.h"
#include "flash/as_function.h"
#include "flash/as_object.h"
#include "flash/flash_as_classes/as_number.h"
#include "flash/flash_as_classes/as_sprite.h"
#include "flash/flash_as_classes/as_string.h"
#include "text/edit_text.h"

#include <cstring>

namespace flash
{

// Until the standard names are read into their table every name passes; a
// missing method table lets none pass.
uint64_t g_standard_member_filter[16] = {~0ull, ~0ull, ~0ull, ~0ull, ~0ull, ~0ull, ~0ull, ~0ull,
                                         ~0ull, ~0ull, ~0ull, ~0ull, ~0ull, ~0ull, ~0ull, ~0ull};
// Four words give 256 bits, which matches the 8 passed to name_filter_slot; the sixteen words
// above give 1024 and go with 10. Changing one side alone would index outside the array or leave
// bits unused.
uint64_t g_builtin_filter[BUILTIN_COUNT][4] = {};

namespace
{
// Being empty is the sign that the names have not been read yet, so no separate flag is needed.
stringi_hash<as_standard_member> s_standard_property_map;
method_map* s_standard_method_map[BUILTIN_COUNT] = {nullptr};

// The position of a name is its as_standard_member value, because find_standard_member casts the
// index; the order must follow the enum.
const char* const s_standard_member_names[AS_STANDARD_MEMBER_COUNT] = {
    "_x",          "_y",       "_xscale",      "_yscale",         "_currentframe", "_totalframes",  "_alpha",
    "_visible",    "_width",   "_height",      "_rotation",       "_target",       "_framesloaded", "_name",
    "_droptarget", "_url",     "_highquality", "_focusrect",      "_soundbuftime", "_xmouse",       "_ymouse",
    "_parent",     "text",     "htmlText",     "textWidth",       "textHeight",    "textColor",     "border",
    "multiline",   "wordWrap", "type",         "backgroundColor", "_this",         "this",          "_root",
    ".",           "..",       "_level0",      "_global",         "enabled",
};

// Valid property numbers run from 0 to 21.
const int PROPERTY_COUNT = 22;

// The position is the property number, so "@@ mystery" has to stay at 19 to keep "_xmouse" at 20
// and "_ymouse" at 21. There is no range check here; callers make it.
const fl_stringi& property_name(int n)
{
	static const fl_stringi names[PROPERTY_COUNT] = {
	    "_x",          "_y",     "_xscale",      "_yscale",    "_currentframe", "_totalframes",  "_alpha",
	    "_visible",    "_width", "_height",      "_rotation",  "_target",       "_framesloaded", "_name",
	    "_droptarget", "_url",   "_highquality", "_focusrect", "_soundbuftime", "@@ mystery",    "_xmouse",
	    "_ymouse",
	};
	return names[n];
}

void add_method(builtin_object index, const char* name, as_c_function_ptr code)
{
	new_standard_method_map(index)->add(name, as_value(code));
}

// Stores an accessor pair with an empty setter, so the name reads like a plain member, without
// call brackets, and writes to it are ignored.
void add_getter(builtin_object index, const char* name, as_c_function_ptr getter)
{
	new_standard_method_map(index)->add(name, as_value(as_value(getter), as_value()));
}
} // namespace

as_standard_member find_standard_member(const fl_stringi& name)
{
	if (s_standard_property_map.size() == 0) {
		s_standard_property_map.set_raw_capacity(AS_STANDARD_MEMBER_COUNT * 3 / 2);
		// Built aside and copied over when finished, so the shared filter lets every name pass
		// until the map is filled.
		uint64_t filter[16] = {};
		for (int i = 0; i < AS_STANDARD_MEMBER_COUNT; ++i) {
			const fl_stringi key(s_standard_member_names[i]);
			s_standard_property_map.add(key, as_standard_member(i));
			const uint32_t slot = name_filter_slot(key, 10);
			// The upper part of the slot picks the word and the low six bits the bit in it: slot
			// 130 is word 2, bit 2.
			filter[slot >> 6] |= uint64_t(1) << (slot & 63);
		}
		std::memcpy(g_standard_member_filter, filter, sizeof filter);
	}
	// Stays as the answer when the map has no such name.
	as_standard_member result = M_INVALID_MEMBER;
	s_standard_property_map.get(name, &result);
	return result;
}

void clear_standard_property_map()
{
	s_standard_property_map.clear();
	// All bits are set again so that names still reach find_standard_member, which refills the
	// empty map.
	std::memset(g_standard_member_filter, 0xFF, sizeof g_standard_member_filter);
}

const fl_stringi& get_property_name(int n)
{
	// Returned by reference for numbers out of range, so it must outlive the call.
	static const fl_stringi none;
	return n >= 0 && n < PROPERTY_COUNT ? property_name(n) : none;
}

// A number out of range is logged, a null object is not; both give an undefined value.
as_value get_property(as_object* obj, int n)
{
	as_value val;
	if (n < 0 || n >= PROPERTY_COUNT) {
		log_error("error: invalid property query, property number %d\n", n);
		return val;
	}
	if (obj)
		obj->get_member(property_name(n), &val);
	return val;
}

void set_property(as_object* obj, int n, const as_value& val)
{
	if (n < 0 || n >= PROPERTY_COUNT) {
		log_error("error: invalid set_property, property number %d\n", n);
		return;
	}
	if (obj)
		obj->set_member(property_name(n), val);
}

// Fills each table and only then makes the filters, since every add opens its table's filter
// again. Names added later are still found, but that table's filter stays wide open until this
// runs once more.
void standard_method_map_init()
{
	add_method(BUILTIN_OBJECT_METHOD, "addProperty", as_object_addproperty);
	add_method(BUILTIN_OBJECT_METHOD, "registerClass", as_object_registerclass);
	add_method(BUILTIN_OBJECT_METHOD, "hasOwnProperty", as_object_hasownproperty);
	add_method(BUILTIN_OBJECT_METHOD, "watch", as_object_watch);
	add_method(BUILTIN_OBJECT_METHOD, "unwatch", as_object_unwatch);
	add_method(BUILTIN_OBJECT_METHOD, "addEventListener", as_object_add_event_listener);

	add_method(BUILTIN_FUNCTION_METHOD, "call", as_s_function_call);

	add_method(BUILTIN_ARRAY_METHOD, "toString", as_array_tostring);
	add_method(BUILTIN_ARRAY_METHOD, "push", as_array_push);
	add_method(BUILTIN_ARRAY_METHOD, "pop", as_array_pop);
	add_getter(BUILTIN_ARRAY_METHOD, "length", as_array_length);

	add_method(BUILTIN_NUMBER_METHOD, "toString", as_number_to_string);
	add_method(BUILTIN_NUMBER_METHOD, "valueOf", as_number_valueof);

	add_method(BUILTIN_BOOLEAN_METHOD, "toString", as_boolean_to_string);
	add_method(BUILTIN_BOOLEAN_METHOD, "valueOf", as_boolean_valueof);

	add_method(BUILTIN_STRING_METHOD, "toString", string_to_string);
	add_method(BUILTIN_STRING_METHOD, "fromCharCode", string_from_char_code);
	add_method(BUILTIN_STRING_METHOD, "charCodeAt", string_char_code_at);
	add_method(BUILTIN_STRING_METHOD, "concat", string_concat);
	add_method(BUILTIN_STRING_METHOD, "indexOf", string_index_of);
	add_method(BUILTIN_STRING_METHOD, "lastIndexOf", string_last_index_of);
	add_method(BUILTIN_STRING_METHOD, "slice", string_slice);
	add_method(BUILTIN_STRING_METHOD, "split", string_split);
	add_method(BUILTIN_STRING_METHOD, "substring", string_substring);
	add_method(BUILTIN_STRING_METHOD, "substr", string_substr);
	add_method(BUILTIN_STRING_METHOD, "toLowerCase", string_to_lowercase);
	add_method(BUILTIN_STRING_METHOD, "toUpperCase", string_to_uppercase);
	add_method(BUILTIN_STRING_METHOD, "charAt", string_char_at);
	add_getter(BUILTIN_STRING_METHOD, "length", string_length);

	// Has to come before the filter loop, like the other additions, or the names it adds would not
	// be counted in.
	sprite_method_map_init();

	add_method(BUILTIN_TEXTFIELD_METHOD, "setTextFormat", set_textformat);
	add_method(BUILTIN_TEXTFIELD_METHOD, "getTextFormat", get_textformat);

	// The tables are complete: each filter takes exactly its table's names.
	for (int i = 0; i < BUILTIN_COUNT; ++i) {
		uint64_t* filter = g_builtin_filter[i];
		std::memset(filter, 0, sizeof g_builtin_filter[i]);
		// A table that was never made keeps a filter of zeros, which matches find_builtin finding
		// nothing in it.
		if (const method_map* map = s_standard_method_map[i])
			for (method_map::iterator it = map->begin(); !it.is_end(); ++it) {
				const uint32_t slot = name_filter_slot(it->first, 8);
				filter[slot >> 6] |= uint64_t(1) << (slot & 63);
			}
	}
}

// Returns the same table on each call for an index and makes it on the first. The table stays
// owned here, so the pointer is good until clear_standard_method_map.
method_map* new_standard_method_map(builtin_object index)
{
	if (!s_standard_method_map[index])
		s_standard_method_map[index] = new method_map;
	// The caller may add any name: every name is searched until the filter is
	// made again.
	std::memset(g_builtin_filter[index], 0xFF, sizeof g_builtin_filter[index]);
	return s_standard_method_map[index];
}

void clear_standard_method_map()
{
	for (int i = 0; i < BUILTIN_COUNT; ++i) {
		delete s_standard_method_map[i];
		s_standard_method_map[i] = nullptr;
	}
	// With the tables gone no built-in name can be found, so the filters are closed, the reverse
	// of what is done for the standard names.
	std::memset(g_builtin_filter, 0, sizeof g_builtin_filter);
}

bool find_builtin(builtin_object index, const fl_stringi& name, as_value* val)
{
	// Without a table the answer is false and val is left as it was.
	const method_map* map = s_standard_method_map[index];
	return map && map->get(name, val);
}

} // namespace flash
