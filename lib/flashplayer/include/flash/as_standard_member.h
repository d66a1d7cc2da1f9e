#pragma once
// The interpreter's fixed vocabulary, shared by every player: the standard member
// names (matched without regard to case) with their numbers, the property numbers
// of GetProperty and SetProperty, and the per-class method tables consulted
// before an object's own members. The method tables exist between
// standard_method_map_init() and clear_standard_method_map(); their natives
// belong to no player.
#include "base/hash.h"
#include "flash/as_value.h"

namespace flash
{

class as_object;

enum as_standard_member
{
	M_INVALID_MEMBER = -1,
	M_X = 0,
	M_Y,
	M_XSCALE,
	M_YSCALE,
	M_CURRENTFRAME,
	M_TOTALFRAMES,
	M_ALPHA,
	M_VISIBLE,
	M_WIDTH,
	M_HEIGHT,
	M_ROTATION,
	M_TARGET,
	M_FRAMESLOADED,
	M_NAME,
	M_DROPTARGET,
	M_URL,
	M_HIGHQUALITY,
	M_FOCUSRECT,
	M_SOUNDBUFTIME,
	M_XMOUSE,
	M_YMOUSE,
	M_PARENT,
	M_TEXT,
	M_HTMLTEXT,
	M_TEXTWIDTH,
	M_TEXTHEIGHT,
	M_TEXTCOLOR,
	M_BORDER,
	M_MULTILINE,
	M_WORDWRAP,
	M_TYPE,
	M_BACKGROUNDCOLOR,
	M_THIS,
	MTHIS,
	M_ROOT,
	MDOT,
	MDOT2,
	M_LEVEL0,
	M_GLOBAL,
	M_ENABLED,
	AS_STANDARD_MEMBER_COUNT
};

enum builtin_object
{
	BUILTIN_OBJECT_METHOD = 0,
	BUILTIN_SPRITE_METHOD = 1,
	BUILTIN_NUMBER_METHOD = 2,
	BUILTIN_BOOLEAN_METHOD = 3,
	BUILTIN_STRING_METHOD = 4,
	BUILTIN_FUNCTION_METHOD = 5,
	BUILTIN_TEXTFIELD_METHOD = 6,
	BUILTIN_ARRAY_METHOD = 7,
	BUILTIN_COUNT
};

// A name's place in the filters below, from its cached case-free hash, so that
// equal names (case ignored) share it.
inline uint32_t name_filter_slot(const fl_stringi& name, int bits)
{
	return (uint32_t(name.get_hashi()) * 0x9E3779B1u) >> (32 - bits);
}

// Bit filters of the standard names and of each method table: a clear bit means
// the name is not there, so most look-ups of other names end before the table
// is searched. A set bit only means "search".
extern uint64_t g_standard_member_filter[16];
extern uint64_t g_builtin_filter[BUILTIN_COUNT][4];

as_standard_member find_standard_member(const fl_stringi& name);

// The number of a standard member name (case ignored), or M_INVALID_MEMBER.
inline as_standard_member get_standard_member(const fl_stringi& name)
{
	const uint32_t slot = name_filter_slot(name, 10);
	if (!((g_standard_member_filter[slot >> 6] >> (slot & 63)) & 1))
		return M_INVALID_MEMBER;
	return find_standard_member(name);
}
void clear_standard_property_map();

// The 22 property names of GetProperty/SetProperty by number (19 names nothing).
const fl_stringi& get_property_name(int n);
// The member of property n, undefined for numbers outside 0..21 (with an error
// log line).
as_value get_property(as_object* obj, int n);
void set_property(as_object* obj, int n, const as_value& val);

typedef stringi_hash<as_value> method_map;

void standard_method_map_init();
method_map* new_standard_method_map(builtin_object index);
void clear_standard_method_map();
bool find_builtin(builtin_object index, const fl_stringi& name, as_value* val);

// False when the filter of table index turns name away (true: search).
inline bool may_be_builtin(builtin_object index, const fl_stringi& name)
{
	const uint32_t slot = name_filter_slot(name, 8);
	return (g_builtin_filter[index][slot >> 6] >> (slot & 63)) & 1;
}

// False when the table of index does not exist or lacks name.
inline bool get_builtin(builtin_object index, const fl_stringi& name, as_value* val)
{
	return may_be_builtin(index, name) && find_builtin(index, name, val);
}

} // namespace flash
