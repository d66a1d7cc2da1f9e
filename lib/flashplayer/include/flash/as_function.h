#pragma once
// Everything a script can call: native functions (as_c_function) and functions
// defined by byte code (as_s_function, from DefineFunction and DefineFunction2),
// and the call record fn_call through which both receive their arguments. The
// arguments live on the caller's environment stack, pushed last to first.
#include "base/array.h"
#include "flash/action_buffer.h"
#include "flash/as_environment.h"
#include "flash/as_object.h"

#include <climits>

namespace flash
{

struct fn_call
{
	fn_call(as_value* result, const as_value& this_value, as_environment* env, int nargs, int first_arg_index)
	    : result(result),
	      this_ptr(this_value.to_object()),
	      this_value(&this_value),
	      env(env),
	      nargs(nargs),
	      first_arg_bottom_index(first_arg_index)
	{
	}

	// A copy of argument i; undefined when the call has no such argument. A copy:
	// converting an argument may run script that moves the stack it lives on.
	as_value arg(int i) const;
	player* get_player() const;
	as_object* get_root() const;

	as_value* result;
	as_object* this_ptr;
	const as_value* this_value;
	as_environment* env;
	int nargs;
	int first_arg_bottom_index;
};

class as_function : public as_object
{
public:
	static const int class_number = AS_FUNCTION;

	explicit as_function(player* owner) : as_object(owner), m_text_number(0) {}
	bool is(int n) const override { return n == AS_FUNCTION || as_object::is(n); }
	// "<function 0x...>" with a number of the function's own in place of an
	// address: functions are numbered from 1 in the order in which they are first
	// converted to text, so a movie's output is the same on every run.
	const char* to_string() override;
	const char* _typeof() override { return "function"; }
	virtual void operator()(const fn_call& fn) = 0;

private:
	unsigned m_text_number; // 0 until first converted
};

class as_c_function : public as_function
{
public:
	static const int class_number = AS_C_FUNCTION;

	// Gives the function a hidden "prototype": a new plain object of the player.
	as_c_function(player* owner, as_c_function_ptr code);
	bool is(int n) const override { return n == AS_C_FUNCTION || as_function::is(n); }
	void operator()(const fn_call& fn) override;

	as_c_function_ptr m_func;
};

class as_s_function final : public as_function
{
public:
	static const int class_number = AS_S_FUNCTION;

	struct arg_spec
	{
		arg_spec() : m_register(0) {}
		int m_register; // 0: none
		fl_string m_name;
	};

	enum function2_flags
	{
		PRELOAD_THIS = 0x0001,
		SUPPRESS_THIS = 0x0002,
		PRELOAD_ARGUMENTS = 0x0004,
		SUPPRESS_ARGUMENTS = 0x0008,
		PRELOAD_SUPER = 0x0010,
		SUPPRESS_SUPER = 0x0020,
		PRELOAD_ROOT = 0x0040,
		PRELOAD_PARENT = 0x0080,
		PRELOAD_GLOBAL = 0x0100,
	};

	// Shares the buffer's byte code, copies the with stack, links to itself and
	// gets the player's shared prototype object as its "prototype".
	as_s_function(player* owner, const action_buffer* buffer, int start, const array<with_stack_entry>& with_stack);
	bool is(int n) const override { return n == AS_S_FUNCTION || as_function::is(n); }
	bool get_member(const fl_stringi& name, as_value* val) override;
	void operator()(const fn_call& fn) override;
	// The same for a caller whose value holds the function for the whole call.
	void call_held(const fn_call& fn);

	void drop_references() override;
	void add_arg(int arg_register, const char* name);
	void set_is_function2() { m_is_function2 = true; }
	void set_local_register_count(uint8_t count) { m_local_register_count = count; }
	void set_function2_flags(uint16_t flags) { m_function2_flags = flags; }
	void set_length(int length) { m_length = length; }
	void set_target(as_object* target);

	const action_buffer& get_action_buffer() const { return m_action_buffer; }
	int get_start() const { return m_start_pc; }
	int get_length() const { return m_length; }
	const array<arg_spec>& get_args() const { return m_args; }
	bool is_function2() const { return m_is_function2; }
	uint8_t get_local_register_count() const { return m_local_register_count; }
	uint16_t get_function2_flags() const { return m_function2_flags; }

protected:
	void reachable_objects(array<as_object*>* work) override;
	void clear_own_refs(as_object* target, array<as_object*>* work) override;

private:
	action_buffer m_action_buffer;
	array<with_stack_entry> m_with_stack;
	int m_start_pc;
	int m_length;
	array<arg_spec> m_args;
	bool m_is_function2;
	uint8_t m_local_register_count;
	uint16_t m_function2_flags;
	static const fl_string& s_this_name();

	weak_ptr<as_object> m_target;
	bool m_target_is_character = false;   // read at each call without a type check
	int m_first_this_arg = INT_MAX;       // the first parameter named "this", if any
	int m_first_fixed_name_arg = INT_MAX; // the first named "this" or "super"
	uint64_t m_frame_names;               // the local-name bits of a call's fixed names
};

// Calls func (when it is a function) with the arguments at first_arg_bottom_index
// downward on env's stack. The result, undefined when func is not a function.
as_value call_method(const as_value& func, as_environment* env, const as_value& this_value, int nargs,
                     int first_arg_bottom_index);
// Pushes args, calls the variable name with this_ptr as this, drops them; the
// result's string form.
fl_string call_method(as_environment* env, as_object* this_ptr, const char* name, const as_value* args, int nargs);
// The arguments come from a format ("%d", "%f", "%s", "%ls"); the result's string
// form stays valid until the next call.
const char* call_method_parsed(as_environment* env, as_object* this_ptr, const char* name, const char* format, ...);

// The Function method "call".
void as_s_function_call(const fn_call& fn);

} // namespace flash
