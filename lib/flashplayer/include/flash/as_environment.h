#pragma once
// The state ActionScript 1/2 byte code runs in: the value stack, the four
// global registers, the register windows of the active DefineFunction2 calls,
// the local variables of all active calls (an empty-named slot marks each call's
// start) and the target character. Every movie clip owns one; native code makes
// short-lived ones to call script functions. This fixes the lookup order of
// script names: with blocks, then locals of every active call, then the target
// (and its prototype chain), then the standard names and the global object.
#include "base/array.h"
#include "base/smart_ptr.h"
#include "flash/as_object.h"
#include "flash/as_value.h"

#include <cstring>
#include <new>

namespace flash
{

class character;
class player;

struct with_stack_entry
{
	with_stack_entry() : m_block_end_pc(0) {}
	with_stack_entry(as_object* object, int end) : m_object(object), m_block_end_pc(end) {}

	smart_ptr<as_object> m_object;
	int m_block_end_pc;
};

class as_environment
{
public:
	SWF_ALLOCATION_OPERATORS

	struct frame_slot
	{
		frame_slot() {}
		frame_slot(const fl_string& name, as_object* object) : m_name(name), m_value(object) {}
		frame_slot(const fl_string& name, const as_value& val) : m_name(name), m_value(val) {}
		fl_string m_name; // empty: the start of a call
		as_value m_value;
	};

	explicit as_environment(player* owner);
	~as_environment();
	as_environment(const as_environment&) = delete;
	as_environment& operator=(const as_environment&) = delete;

	void push(const as_value& val) { m_stack.push_back(val); }
	// The same for values made of bits, built in place.
	void push_number(double v)
	{
		if (as_value* slot = m_stack.push_default())
			slot->set_double(v);
	}
	void push_bool(bool v)
	{
		if (as_value* slot = m_stack.push_default())
			slot->set_bool(v);
	}
	void push_const_string(const fl_string* text)
	{
		if (as_value* slot = m_stack.push_default())
			slot->set_tu_string_ptr(text);
	}
	// A copy of the top, removed; undefined on an empty stack.
	as_value pop()
	{
		if (m_stack.size() == 0)
			return as_value();
		as_value result = m_stack.back();
		m_stack.pop_back();
		return result;
	}
	// Moves the top into out (out's old value is let go); undefined on an empty
	// stack.
	void pop_into(as_value* out)
	{
		if (m_stack.size() == 0) {
			out->set_undefined();
			return;
		}
		// Values move by their bytes: out's old value is let go, out takes the
		// top's bytes and the top slot is forgotten unmade.
		out->~as_value();
		std::memcpy(static_cast<void*>(out), static_cast<const void*>(&m_stack.back()), sizeof(as_value));
		m_stack.forget_back();
	}
	// i places below the top; callers keep i within the stack.
	as_value& top(int i) { return m_stack[m_stack.size() - 1 - i]; }
	as_value& bottom(int index) { return m_stack[index]; }
	// The top value let go; callers know the stack is not empty.
	void drop_one() { m_stack.pop_back(); }
	void drop(int count) { m_stack.truncate(m_stack.size() - (count < m_stack.size() ? count : m_stack.size())); }
	int get_top_index() const { return m_stack.size() - 1; }
	int get_stack_size() const { return m_stack.size(); }
	void set_stack_size(int n)
	{
		if (n <= m_stack.size())
			m_stack.truncate(n);
		else
			m_stack.resize(n);
	}
	// Missing values below the bottom read as undefined: n values are there after.
	void ensure_stack(int n)
	{
		if (n > m_stack.size())
			grow_stack(n);
	}

	character* get_target() const;
	as_object* get_target_object() const { return m_target.get_ptr(); }
	void set_target(as_object* target) { m_target = target; }
	// A path or character value: empty gives entry_target; an unresolved path
	// leaves the target as it is.
	void set_target(const as_value& target, as_object* entry_target);
	as_object* find_target(const as_value& target) const;

	bool get_member(const fl_stringi& name, as_value* val) const;
	void set_member(const fl_stringi& name, const as_value& val);

	player* get_player() const { return m_player.get_ptr(); }
	as_object* get_global() const;
	as_object* get_root_movie() const;

	// Most names are plain: they go straight to the scope walk.
	as_value get_variable(const fl_string& path, const array<with_stack_entry>& with_stack) const
	{
		return is_plain_name(path) ? get_variable_raw(path, with_stack) : get_path_variable(path, with_stack);
	}
	as_value get_variable(const fl_string& path) const;
	void set_variable(const fl_string& path, const as_value& val, const array<with_stack_entry>& with_stack)
	{
		if (is_plain_name(path))
			set_variable_raw(path, val, with_stack);
		else
			set_path_variable(path, val, with_stack);
	}
	void set_variable(const fl_string& path, const as_value& val);
	as_value get_variable_raw(const fl_string& name, const array<with_stack_entry>& with_stack) const;
	void set_variable_raw(const fl_string& name, const as_value& val, const array<with_stack_entry>& with_stack);

	// Index of the newest slot of that name (case matters); without
	// ignore_barrier only the current call's locals count. -1 when absent.
	int find_local(const fl_string& name, bool ignore_barrier) const
	{
		return m_local_names & name_bit(name) ? walk_locals(name, ignore_barrier) : -1;
	}
	void add_local(const fl_string& name, const as_value& val)
	{
		m_local_names |= name_bit(name);
		// Built in place when there is room; growing is kept out of the way.
		if (m_local_frames.size() < m_local_frames.capacity())
			m_local_frames.emplace_back(name, val);
		else
			grow_locals(name, val);
	}
	void set_local(const fl_string& name, const as_value& val);
	void declare_local(const fl_string& name);
	int get_local_frame_top() const { return m_local_frames.size(); }
	void set_local_frame_top(int n)
	{
		if (n <= m_local_frames.size())
			m_local_frames.truncate(n);
		else
			m_local_frames.resize(n);
		if (m_local_frames.size() == 0)
			m_local_names = 0;
	}
	// The start of a call.
	void add_frame_barrier() { m_local_frames.push_default(); }
	// A call's frame in one step: the barrier and n slots after it, unmade, with
	// the bits of their names (name_bit) set; null, nothing added, when memory ran
	// out. The caller makes every slot before anything else runs.
	frame_slot* open_frame(int n, uint64_t name_bits)
	{
		frame_slot* slots = m_local_frames.append_unmade(n + 1);
		if (!slots) {
			if (!grow_frames(n + 1))
				return nullptr;
			slots = m_local_frames.append_unmade(n + 1);
		}
		m_local_names |= name_bits;
		new (static_cast<void*>(slots)) frame_slot();
		return slots + 1;
	}
	// Removes the slots from n up, the newest first; as set_local_frame_top.
	void close_frame(int n)
	{
		const int size = m_local_frames.size();
		if (n < 0 || n > size) {
			set_local_frame_top(n);
			return;
		}
		frame_slot* const first = size ? &m_local_frames[0] : nullptr;
		for (frame_slot* slot = first + size; slot != first + n;)
			(--slot)->~frame_slot();
		m_local_frames.forget_from(n);
		if (n == 0)
			m_local_names = 0;
	}
	frame_slot& get_local_frame(int i) { return m_local_frames[i]; }

	// Register n of the newest DefineFunction2 window; false when n is outside it.
	bool get_register(int n, as_value* val) const;
	bool set_register(int n, const as_value& val);
	int get_local_register_count() const { return m_local_register.size(); }
	void set_local_register_count(int n) { m_local_register.resize(n); }
	as_value* global_register(int n) { return n >= 0 && n < 4 ? &m_global_register[n] : nullptr; }

	// Loads a movie into the target named by target_value, or unloads it for an
	// empty URL.
	void load_file(const char* url, const as_value& target_value);

	// For the garbage collector's walks: adds every object the environment holds
	// (stack, registers, locals, target) to work; or drops its references to
	// target and adds the other objects.
	void reachable_objects(array<as_object*>* work) const;
	void clear_own_refs(as_object* target, array<as_object*>* work);
	// Empties the stack, registers and locals and lets the target go.
	void clear_all();

	// Splits a path at its last ":" (or, without one, its last "."); false for a
	// plain name.
	static bool parse_path(const fl_string& path, fl_string* target_path, fl_string* name);
	// No ":" and no ".": a name, not a path (most names are).
	static bool is_plain_name(const fl_string& path)
	{
		for (const char* p = path.c_str(); *p; ++p)
			if (*p == ':' || *p == '.')
				return false;
		return true;
	}

private:
	void grow_stack(int n);
	void grow_locals(const fl_string& name, const as_value& val);
	as_value get_path_variable(const fl_string& path, const array<with_stack_entry>& with_stack) const;
	void set_path_variable(const fl_string& path, const as_value& val, const array<with_stack_entry>& with_stack);
	int walk_locals(const fl_string& name, bool ignore_barrier) const;
	// get_variable_raw's steps before the locals and after the target: true (or
	// val read) when a with block's object has the name; the standard names,
	// then the global object.
	bool read_with_blocks(const fl_stringi& key, const array<with_stack_entry>& with_stack, as_value& val) const;
	void read_standard_or_global(const fl_stringi& key, as_value& val) const;
	bool grow_frames(int n);

public:
	// A name's bit in the filter of local names; equal names share it. From the
	// name's hash, which pooled and parameter names keep once made.
	static uint64_t name_bit(const fl_string& name) { return uint64_t(1) << (unsigned(name.get_hashi()) & 63u); }

private:
	array<as_value> m_stack;
	as_value m_global_register[4];
	array<as_value> m_local_register;
	smart_ptr<as_object> m_target;
	array<frame_slot> m_local_frames;
	weak_ptr<player> m_player;
	// The bits of every name added to m_local_frames since they were last empty:
	// a name whose bit is clear has no slot, and the walk is skipped.
	uint64_t m_local_names = 0;
};

// The first "/" or the first "." not followed by another ".", or null.
const char* next_slash_or_dot(const char* word);

} // namespace flash
