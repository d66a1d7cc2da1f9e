/*
 * Holds what a running script works on: a value stack, registers, local slots and a current
 * target, and resolves names against them. A name with a colon or dot is split by parse_path and
 * looked up on the object its path leads to; a plain name goes through with blocks, locals and the
 * target, and a read then tries the standard names and the global object. Locals of nested calls
 * share one array, divided by empty-named slots, so the direction and the stopping point of a
 * search decide which call's variable is found. The target may be null, and the lookups check for
 * that. The walks at the end report or clear the object references held here.
 */
#include "flash/as_environment.h"

#include "base/log.h"
#include "flash/as_standard_member.h"
#include "flash/character.h"
#include "flash/player.h"

#include <cstring>
#include <new>

namespace flash
{

namespace
{
// One shared empty array, made at first use, lets the overloads without a with stack pass a
// reference on.
const array<with_stack_entry>& empty_with_stack()
{
	static const array<with_stack_entry> empty;
	return empty;
}
} // namespace

as_environment::as_environment(player* owner) : m_player(owner) {}

as_environment::~as_environment() {}

// Brings a short stack to n values, n being more than it holds, by adding undefined ones
// underneath. With one value and n = 3, missing is 2: the value moves from slot 0 to slot 2, and
// slots 0 and 1 become undefined.
void as_environment::grow_stack(int n)
{
	const int missing = n - m_stack.size();
	const int old = m_stack.size();
	m_stack.resize(n);
	// When the resize did not take place, the move below would write past the end of the array.
	if (m_stack.size() != n)
		return;
	// Slide the existing values up by their bytes (values move bytewise); the
	// missing ones are the deepest. The undefined values made at the top hold
	// nothing, so their bytes may be overwritten.
	as_value* base = &m_stack[0];
	std::memmove(static_cast<void*>(base + missing), static_cast<const void*>(base), size_t(old) * sizeof(as_value));
	// The moved values' old bytes are still in these slots. Constructing over them, rather than
	// assigning, keeps a value from being released that now lives higher up.
	for (int i = 0; i < missing; ++i)
		new (static_cast<void*>(base + i)) as_value();
}

// Appends without looking for the name. Searches run from the newest slot down, so a second slot
// of the same name hides the older one.
void as_environment::grow_locals(const fl_string& name, const as_value& val) { m_local_frames.emplace_back(name, val); }

// Makes room for n more slots without adding any, and asks for half as much again so that the next
// calls need not grow the array: 10 needed slots reserve 15. False means the room is not there and
// no slot may be written.
bool as_environment::grow_frames(int n)
{
	const int needed = m_local_frames.size() + n;
	m_local_frames.reserve(needed + (needed >> 1));
	return m_local_frames.capacity() >= needed;
}

character* as_environment::get_target() const { return cast_to<character>(m_target.get_ptr()); }

// An empty string goes back to entry_target. Otherwise the path or object is resolved from the
// current target, and a result that is no character leaves the target as it was, as does a value
// that is neither string nor object.
void as_environment::set_target(const as_value& target, as_object* entry_target)
{
	if (target.is_string()) {
		if (target.to_tu_string().length() == 0) {
			m_target = entry_target;
			return;
		}
		if (character* ch = cast_to<character>(find_target(target)))
			m_target = ch;
	} else if (target.is_object()) {
		if (character* ch = cast_to<character>(find_target(target)))
			m_target = ch;
	}
}

as_object* as_environment::find_target(const as_value& target) const
{
	return m_target ? m_target->find_target(target) : nullptr;
}

bool as_environment::get_member(const fl_stringi& name, as_value* val) const
{
	return m_target && m_target->get_member(name, val);
}

void as_environment::set_member(const fl_stringi& name, const as_value& val)
{
	if (m_target)
		m_target->set_member(name, val);
}

as_object* as_environment::get_global() const
{
	player* p = get_player();
	return p ? p->get_global() : nullptr;
}

as_object* as_environment::get_root_movie() const { return m_target ? m_target->get_root_movie() : nullptr; }

// Splits at the last colon, or at the last dot when there is no colon: "a/b:c" gives "a/b" and
// "c", "a.b.c" gives "a.b" and "c". On false the two outputs are untouched and the whole text is a
// plain name.
bool as_environment::parse_path(const fl_string& path, fl_string* target_path, fl_string* name)
{
	const char* text = path.c_str();
	// Most names are plain and short: one scan decides.
	const char* p = text;
	while (*p && *p != ':' && *p != '.')
		++p;
	if (!*p)
		return false;
	const char* colon = std::strrchr(text, ':');
	if (colon) {
		int end = int(colon - text);
		// One slash before the colon is dropped, so "/a/:x" gives "/a". With "/:x" end is 1, and
		// the slash stays because it is the whole path.
		if (end > 1 && text[end - 1] == '/')
			--end;
		*target_path = fl_string(text, end);
		*name = fl_string(colon + 1);
		return true;
	}
	const char* dot = std::strrchr(text, '.');
	if (dot) {
		*target_path = fl_string(text, int(dot - text));
		*name = fl_string(dot + 1);
		return true;
	}
	return false;
}

as_value as_environment::get_variable(const fl_string& path) const { return get_variable(path, empty_with_stack()); }

as_value as_environment::get_path_variable(const fl_string& path, const array<with_stack_entry>& with_stack) const
{
	fl_string target_path, name;
	if (!parse_path(path, &target_path, &name))
		return get_variable_raw(path, with_stack);

	const as_value target_value(target_path);
	// The path is resolved from the target first and from the global object only when that finds
	// nothing. With blocks and locals play no part once a name has a path.
	as_object* target = find_target(target_value);
	if (!target)
		if (as_object* global = get_global())
			target = global->find_target(target_value);
	as_value val;
	if (target) {
		as_value member;
		target->get_member(fl_stringi(name), &member);
		// Copying reads a property through its getter.
		val = member;
	}
	return val;
}

void as_environment::set_variable(const fl_string& path, const as_value& val)
{
	set_variable(path, val, empty_with_stack());
}

void as_environment::set_path_variable(const fl_string& path, const as_value& val,
                                       const array<with_stack_entry>& with_stack)
{
	fl_string target_path, name;
	if (!parse_path(path, &target_path, &name)) {
		set_variable_raw(path, val, with_stack);
		return;
	}
	// A path that leads to no character drops the value without a message.
	if (character* target = cast_to<character>(find_target(as_value(target_path))))
		target->set_member(fl_stringi(name), val);
}

namespace
{
// A bound property read straight into v is replaced by what its getter reads,
// as copying the member into a fresh value would do (flags included). Values
// move by their bytes.
void read_property_in_place(as_value& v)
{
	// The copy runs the getter. The three byte copies then swap the two values, so v holds what
	// was read and the property is released when read goes out of scope, with each reference let
	// go once.
	as_value read(v);
	alignas(as_value) unsigned char bytes[sizeof(as_value)];
	std::memcpy(bytes, static_cast<void*>(&read), sizeof(as_value));
	std::memcpy(static_cast<void*>(&read), static_cast<const void*>(&v), sizeof(as_value));
	std::memcpy(static_cast<void*>(&v), bytes, sizeof(as_value));
}

// Reads name of object into val; false (val undefined) when it has none.
inline bool read_member(as_object* object, const fl_stringi& name, as_value& val)
{
	if (object->get_member(name, &val)) {
		if (val.is_property())
			read_property_in_place(val);
		return true;
	}
	// A miss may have left something behind.
	val = as_value();
	return false;
}
} // namespace

// The first hit wins: with objects from the innermost out, then locals, then members of the
// target, then the standard names and the global object.
as_value as_environment::get_variable_raw(const fl_string& name, const array<with_stack_entry>& with_stack) const
{
	// The common way (no with block, a member of the target) stays short; the
	// rest of the order is kept in the helpers.
	as_value val;
	const fl_stringi key(name);
	if (with_stack.size() > 0 && read_with_blocks(key, with_stack, val))
		return val;

	// Passing true lets the search cross call barriers, so a function also sees the locals of the
	// calls around it in this environment.
	const int local = find_local(name, true);
	if (local >= 0) {
		val = m_local_frames[local].m_value;
		return val;
	}

	if (!m_target || !read_member(m_target.get_ptr(), key, val))
		read_standard_or_global(key, val);
	return val;
}

bool as_environment::read_with_blocks(const fl_stringi& key, const array<with_stack_entry>& with_stack,
                                      as_value& val) const
{
	for (int i = with_stack.size() - 1; i >= 0; --i) {
		as_object* object = with_stack[i].m_object.get_ptr();
		if (object && read_member(object, key, val))
			return true;
	}
	return false;
}

// Reached after the target's own members have missed, so a member with one of these names hides
// the standard meaning. When the global object has no such member either, val stays undefined.
void as_environment::read_standard_or_global(const fl_stringi& key, as_value& val) const
{
	switch (get_standard_member(key)) {
	case MTHIS: val.set_as_object(m_target.get_ptr()); return;
	case M_ROOT:
	case M_LEVEL0: val.set_as_object(get_root_movie()); return;
	case M_GLOBAL: val.set_as_object(get_global()); return;
	default: break;
	}
	if (as_object* global = get_global())
		read_member(global, key, val);
}

// A with object takes the write only if it already has the member, so assigning a new name inside
// a with block does not add it there. After the locals the target gets it, and a new local is made
// only when there is no target.
void as_environment::set_variable_raw(const fl_string& name, const as_value& val,
                                      const array<with_stack_entry>& with_stack)
{
	const fl_stringi key(name);
	for (int i = with_stack.size() - 1; i >= 0; --i) {
		as_object* object = with_stack[i].m_object.get_ptr();
		as_value member;
		if (object && object->get_member(key, &member)) {
			object->set_member(key, val);
			return;
		}
	}

	const int local = find_local(name, true);
	if (local >= 0) {
		m_local_frames[local].m_value = val;
		return;
	}

	if (m_target)
		m_target->set_member(key, val);
	else
		add_local(name, val);
}

// Returns the index of the newest matching slot, or -1. With the slots x, barrier, y, a search for
// x gives 0 when barriers are ignored and -1 when they are not. Bytes are compared as they are, so
// case matters.
int as_environment::walk_locals(const fl_string& name, bool ignore_barrier) const
{
	const int name_length = name.length();
	const char* const text = name.c_str();
	for (int i = m_local_frames.size() - 1; i >= 0; --i) {
		const fl_string& slot_name = m_local_frames[i].m_name;
		const int length = slot_name.length();
		// An empty name marks a call's start and matches nothing.
		if (length == 0) {
			if (!ignore_barrier)
				return -1;
			continue;
		}
		// Equal lengths also keep the byte loop inside both texts.
		if (length != name_length)
			continue;
		// Local names are short: a byte loop, no call.
		const char* const slot_text = slot_name.c_str();
		int k = 0;
		while (k < length && slot_text[k] == text[k])
			++k;
		if (k == length)
			return i;
	}
	return -1;
}

// The search stops at the current call's barrier: a caller's local of the same name keeps its
// value and is hidden by the new slot.
void as_environment::set_local(const fl_string& name, const as_value& val)
{
	const int index = find_local(name, false);
	if (index >= 0)
		m_local_frames[index].m_value = val;
	else
		add_local(name, val);
}

// An existing local of this call keeps its value; declaring it again does not reset it.
void as_environment::declare_local(const fl_string& name)
{
	if (find_local(name, false) < 0)
		add_local(name, as_value());
}

// Registers count back from the end of the array: with 5 slots, register 0 is slot 4 and register
// 1 is slot 3. A call that adds slots thus gets its own low numbers, and shrinking the array
// brings the caller's back.
bool as_environment::get_register(int n, as_value* val) const
{
	if (n < 0 || n >= m_local_register.size())
		return false;
	*val = m_local_register[m_local_register.size() - 1 - n];
	return true;
}

// On false nothing was written; as_s_function then stops the script.
bool as_environment::set_register(int n, const as_value& val)
{
	if (n < 0 || n >= m_local_register.size())
		return false;
	m_local_register[m_local_register.size() - 1 - n] = val;
	return true;
}

void as_environment::load_file(const char* url, const as_value& target_value)
{
	character* target = cast_to<character>(find_target(target_value));
	if (!target || !url)
		return;
	// An empty name unloads: the target is removed from its parent, or emptied when it has none.
	// It is a plain pointer here and is not used after the removal.
	if (url[0] == 0) {
		character* parent = target->get_parent();
		if (parent)
			parent->remove_display_object(target);
		else
			target->clear_display_objects();
		return;
	}
	const size_t length = std::strlen(url);
	int file_type = 0;
	// At least one character must stand before the four of the extension, so ".swf" alone is no
	// file name. This also makes reading url[1] below valid.
	if (length >= 5) {
		const char* extension = url + length - 4;
		if (fl_string::stricmp(extension, ".swf") == 0)
			file_type = 1;
		else if (fl_string::stricmp(extension, ".jpg") == 0)
			file_type = 2;
		else if (fl_string::stricmp(extension, ".3ds") == 0)
			file_type = 3;
	}
	switch (file_type) {
	case 1:
		if (player* owner = get_player()) {
			// An absolute name is refused by create_movie: movies stay inside the
			// working directory.
			const bool absolute = url[0] == '/' || url[1] == ':';
			movie_definition* m = absolute ? owner->create_movie(url) : owner->create_movie_in_workdir(url);
			if (m)
				target->replace_me(m);
		}
		break;
	case 2: log_error("flash is not linked to jpeglib -- can't load jpeg image data!\n"); break;
	case 3: log_error("flash is not linked to lib3ds -- can't load 3DS file\n"); break;
	default: break;
	}
}

namespace
{
// Every value slot of an environment, in one walk.
template <class F>
void for_each_value(array<as_value>& stack, as_value* registers, array<as_value>& locals_registers,
                    array<as_environment::frame_slot>& frames, F f)
{
	for (int i = 0; i < frames.size(); ++i)
		f(frames[i].m_value);
	for (int i = 0; i < stack.size(); ++i)
		f(stack[i]);
	for (int i = 0; i < 4; ++i)
		f(registers[i]);
	for (int i = 0; i < locals_registers.size(); ++i)
		f(locals_registers[i]);
}
} // namespace

// The same object may be pushed more than once, as each slot is reported by itself. The cast is
// there because the walk hands out changeable references; this caller only reads them.
void as_environment::reachable_objects(array<as_object*>* work) const
{
	as_environment* self = const_cast<as_environment*>(this);
	for_each_value(self->m_stack, self->m_global_register, self->m_local_register, self->m_local_frames,
	               [work](as_value& v) {
		               if (as_object* o = v.to_object())
			               work->push_back(o);
	               });
	if (m_target)
		work->push_back(m_target.get_ptr());
}

// Slots that hold target become undefined, and the other objects go on the work list for the
// caller to continue with.
void as_environment::clear_own_refs(as_object* target, array<as_object*>* work)
{
	for_each_value(m_stack, m_global_register, m_local_register, m_local_frames, [target, work](as_value& v) {
		if (as_object* o = v.to_object()) {
			if (o == target)
				v.set_undefined();
			else
				work->push_back(o);
		}
	});
	if (m_target.get_ptr() == target)
		m_target = nullptr;
}

// The four global registers are a fixed array, so they are set to undefined while the other stores
// are emptied. The names mask is reset together with the slots it belongs to.
void as_environment::clear_all()
{
	m_stack.clear();
	for (int i = 0; i < 4; ++i)
		m_global_register[i].set_undefined();
	m_local_register.clear();
	m_local_frames.clear();
	m_local_names = 0;
	m_target = nullptr;
}

// Finds the end of the first path part, or null when no separator follows. Two dots in a row are
// stepped over as a pair: "../a" gives the slash at index 2, while "a.b" gives the dot at index 1.
const char* next_slash_or_dot(const char* word)
{
	for (const char* p = word; *p; ++p) {
		if (*p == '.' && p[1] == '.')
			++p;
		else if (*p == '.' || *p == '/')
			return p;
	}
	return nullptr;
}

} // namespace flash
