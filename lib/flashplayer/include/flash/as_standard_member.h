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

// The number of a standard member name (case ignored), or M_INVALID_MEMBER.
as_standard_member get_standard_member(const fl_stringi& name);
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
// False when the table of index does not exist or lacks name.
bool get_builtin(builtin_object index, const fl_stringi& name, as_value* val);

} // namespace flash
