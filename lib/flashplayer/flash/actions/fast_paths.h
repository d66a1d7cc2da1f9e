#pragma once
// The loop's fast paths, included by action_buffer.cpp alone: for each group the
// commonest forms of its hottest actions (numbers, plain names, Push, calls,
// jumps), made for each code (the switch folds to the one case) and pasted into
// the loop, so that they cost what a case of one big switch would; anything
// else they hand to their group (then::to_group).
#include "dispatch.h"

namespace flash
{
namespace actions
{

#define FAST_PATHS(name)                                                                                               \
	template <uint8_t action>                                                                                          \
	inline __attribute__((always_inline)) then name##_fast(run& r, step& s)
#define NO_FAST_PATHS(name)                                                                                            \
	FAST_PATHS(name) { return then::to_group; }

// --- folding into an If ------------------------------------------------------
// A boolean just made on top, before the action at position at: a Not and an If
// that follow run here at once (counted one by one, the top taken off), and the
// answer is where the script goes on. -1 leaves everything to the loop: a budget
// too short for both, or an If cut short. Never called while a with block is
// open (its end is looked for between actions).
inline __attribute__((always_inline)) int fold_branch(as_environment* env, const uint8_t* code, int at, int stop_pc,
                                                      int buffer_size, bool value)
{
	long long count = 1;
	if (at < stop_pc && code[at] == 0x12) {
		value = !value;
		++at;
		++count;
	}
	if (at >= stop_pc || code[at] != 0x9D || at + 5 > buffer_size)
		return -1;
	const int if_length = code[at + 1] | (code[at + 2] << 8);
	script_state::state& st = script_state::s;
	if (if_length < 2 || at + 3 + if_length > buffer_size || st.limit - st.actions < count)
		return -1;
	st.actions += count;
	env->drop_one();
	int next_pc = at + 3 + if_length;
	if (value) {
		next_pc += int16_t(code[at + 3] | (code[at + 4] << 8));
		if (next_pc > stop_pc)
			log_error("branch to offset %d -- this section only runs to %d\n", next_pc, stop_pc);
	}
	return next_pc;
}

// A boolean answer about to go on top: when an If (a Not between allowed)
// follows and no with block is open, the action ends where the If leads (true).
inline __attribute__((always_inline)) bool fold_into_if(as_environment* env, step& s, bool value)
{
	if (s.with_open)
		return false;
	const int folded = fold_branch(env, s.code, s.next_pc, s.stop_pc, s.buffer_size, value);
	if (folded < 0)
		return false;
	s.next_pc = folded;
	return true;
}

// --- movie control and strings: none -----------------------------------------
NO_FAST_PATHS(movie_control)
NO_FAST_PATHS(strings)

// --- arithmetic and logic ----------------------------------------------------
// Numbers, and a Not of a number or a boolean, worked on the top in place.
FAST_PATHS(arithmetic_and_logic)
{
	constexpr action_group here = action_group::arithmetic_and_logic;
	as_environment* env = r.env;
	switch (action) {
		ACTION(0A) // Add
		ACTION(0B) // Subtract
		ACTION(0C) // Multiply
		ACTION(0D) // Divide
		ACTION(47) // Add2
		{
			double a, b;
			if (!two_numbers(env, &a, &b))
				break;
			set_result(env, action == 0x0B ? a - b : action == 0x0C ? a * b : action == 0x0D ? a / b : a + b);
			return then::next;
		}
		ACTION(50) // Increment
		ACTION(51) // Decrement
		{
			if (env->get_stack_size() == 0 || env->top(0).get_type() != as_value::NUMBER)
				break;
			const double n = env->top(0).to_number();
			set_result(env, action == 0x50 ? n + 1.0 : n - 1.0);
			return then::next;
		}
		ACTION(12) // Not
		{
			if (env->get_stack_size() == 0 || !bits_only(env->top(0)))
				break;
			as_value& t = env->top(0);
			const bool v = !t.to_bool();
			if (fold_into_if(env, s, v))
				return then::check;
			t.set_bool(v);
			t.set_flags(0);
			return then::next;
		}
	default: // handed on
		break;
	}
	return then::to_group;
}

// --- comparison --------------------------------------------------------------
// Two numbers compared in place, the answer folded into an If that follows.
FAST_PATHS(comparison)
{
	constexpr action_group here = action_group::comparison;
	as_environment* env = r.env;
	switch (action) {
		ACTION(0F) // Less
		ACTION(48) // Less2
		ACTION(67) // Greater
		{
			double a, b;
			if (!two_numbers(env, &a, &b))
				break;
			const bool v = action == 0x67 ? a > b : a < b;
			if (fold_into_if(env, s, v))
				return then::check;
			set_result(env, v);
			return then::next;
		}
	default: // handed on
		break;
	}
	return then::to_group;
}

// --- stack, registers and time -----------------------------------------------
// Each item's bytes are checked once, before it is read; an item cut off by the
// end of the action pushes nothing and stops the script.
inline __attribute__((always_inline)) void do_push(run& r, const uint8_t* p, const uint8_t* end)
{
	as_environment* env = r.env;
	const array<fl_string>& dictionary = r.buffer->get_dictionary();
	bool bad = false;
	while (p < end) {
		const uint8_t type = *p++;
		const long left = long(end - p);
		switch (type) {
		case 0: {
			const void* nul = left > 0 ? std::memchr(p, 0, size_t(left)) : nullptr;
			if (!nul) {
				bad = true;
				break;
			}
			env->push(as_value(reinterpret_cast<const char*>(p)));
			charge_text(env->top(0));
			p = static_cast<const uint8_t*>(nul) + 1;
			break;
		}
		case 1:
			if (left < 4) {
				bad = true;
				break;
			}
			env->push_number(double(float_from_bits(read_u32(p))));
			p += 4;
			break;
		case 2: env->push(as_value(static_cast<as_object*>(nullptr))); break;
		case 3: env->push(as_value()); break;
		case 4:
			if (left < 1) {
				bad = true;
				break;
			}
			env->push(read_register(r, *p++));
			// A register outside the function's window stops the script.
			if (script_state::is_stopped())
				return;
			break;
		case 5:
			if (left < 1) {
				bad = true;
				break;
			}
			env->push_bool(*p++ != 0);
			break;
		case 6:
			if (left < 8) {
				bad = true;
				break;
			}
			env->push_number(number_from_bits((uint64_t(read_u32(p)) << 32) | read_u32(p + 4)));
			p += 8;
			break;
		case 7:
			if (left < 4) {
				bad = true;
				break;
			}
			env->push_number(double(int_from_bits(read_u32(p))));
			p += 4;
			break;
		case 8:
		case 9: {
			const int size = type == 8 ? 1 : 2;
			if (left < size) {
				bad = true;
				break;
			}
			const int index = type == 8 ? p[0] : p[0] | (p[1] << 8);
			p += size;
			if (index < dictionary.size())
				env->push_const_string(&dictionary[index]);
			else {
				log_error("error: dict_lookup(%d) is out of bounds!\n", index);
				env->push(as_value(0));
			}
			break;
		}
		default: break;
		}
		if (bad) {
			script_state::stop("script stopped: Push data runs past its action\n");
			return;
		}
	}
}

// One number pushed for the arithmetic or comparison of two numbers that follows,
// worked on the top in place, both actions counted: the answer is where the
// script goes on, or -1 when no such action follows. *fold tells that a
// comparison ended where an If after it leads.
inline __attribute__((always_inline)) int push_number_and_operate(as_environment* env, step& s, bool* fold)
{
	const uint8_t op = s.code[s.next_pc];
	const double a = env->top(0).to_number();
	const double b = s.operands[0] == 7
	                     ? double(int_from_bits(read_u32(s.operands + 1)))
	                     : number_from_bits((uint64_t(read_u32(s.operands + 1)) << 32) | read_u32(s.operands + 5));
	bool compared;
	switch (op) {
	case 0x0A: // Add
	case 0x47: // Add2
	case 0x0B: // Subtract
	case 0x0C: // Multiply
	case 0x0D: // Divide
		++script_state::s.actions;
		set_result(env, op == 0x0B ? a - b : op == 0x0C ? a * b : op == 0x0D ? a / b : a + b);
		return s.next_pc + 1;
	case 0x0F: // Less
	case 0x48: // Less2
		compared = a < b;
		break;
	case 0x67: // Greater
		compared = a > b;
		break;
	default: return -1;
	}
	++script_state::s.actions;
	++s.next_pc;
	*fold = fold_into_if(env, s, compared);
	if (!*fold)
		set_result(env, compared);
	return s.next_pc;
}

// Pop and Push, each run here whole.
FAST_PATHS(stack_registers_and_time)
{
	constexpr action_group here = action_group::stack_registers_and_time;
	as_environment* env = r.env;
	switch (action) {
		ACTION(17) // Pop
		if (env->get_stack_size() == 0)
			log_error("error: empty stack\n");
		else
			env->drop(1);
		return then::next;
		ACTION(96) // Push
		{
			const uint8_t* operands = s.operands;
			const int operand_length = s.operand_length;
			if (((operand_length == 5 && operands[0] == 7) || (operand_length == 9 && operands[0] == 6)) &&
			    !s.with_open && s.next_pc < s.stop_pc && env->get_stack_size() > 0 &&
			    env->get_stack_size() < MAX_STACK_VALUES && env->top(0).get_type() == as_value::NUMBER &&
			    script_state::s.actions < script_state::s.limit)
			{
				bool fold = false;
				const int after = push_number_and_operate(env, s, &fold);
				if (after >= 0) {
					s.next_pc = after;
					return fold ? then::check : then::next;
				}
			}
			// Both actions of the pooled name and GetVariable are counted as they would
			// be one by one; anything else (a with block, the budget's last action, a
			// property) goes the long way. Said to be likely, as it is: the compiler
			// would take the fast paths' early returns for rare ones and leave the
			// lookups out of line.
			if (VYRE_LIKELY(operand_length == 2 && operands[0] == 8 && s.pc + 5 < s.stop_pc &&
			                s.code[s.pc + 5] == 0x1C && !s.with_open &&
			                script_state::s.actions < script_state::s.limit &&
			                env->get_stack_size() < MAX_STACK_VALUES))
			{
				const array<fl_string>& dictionary = r.buffer->get_dictionary();
				const int index = operands[1];
				if (VYRE_LIKELY(index < dictionary.size())) {
					const fl_string& name = dictionary[index];
					const int local = env->find_local(name, true);
					// A plain local: its value pushed in one step.
					if (local >= 0 && !env->get_local_frame(local).m_value.is_property() &&
					    as_environment::is_plain_name(name)) {
						++script_state::s.actions;
						env->push(env->get_local_frame(local).m_value);
						charge_text(env->top(0));
						s.next_pc = s.pc + 6;
						return then::next;
					}
					// Any other name: pushed, then read as GetVariable reads a pooled
					// name, with the checks that follow any GetVariable.
					env->push_const_string(&name);
					++script_state::s.actions;
					name.get_hashi(); // cached in the pool for next time
					as_value found = env->get_variable(name, r.with_stack);
					move_value(env->top(0), found);
					charge_text(env->top(0));
					s.next_pc = s.pc + 6;
					return then::check;
				}
			}
			do_push(r, operands, operands + operand_length);
			if (env->get_stack_size() > MAX_STACK_VALUES)
				script_state::stop("script stopped: more than %d values on the stack\n", MAX_STACK_VALUES);
			// A stopped script leaves through the checks.
			if (script_state::is_stopped())
				return then::check;
			return then::next;
		}
	default: // handed on
		break;
	}
	return then::to_group;
}

// --- variables ---------------------------------------------------------------
// GetVariable and SetVariable, each run here whole.
FAST_PATHS(variables)
{
	constexpr action_group here = action_group::variables;
	as_environment* env = r.env;
	switch (action) {
		ACTION(1C) // GetVariable
		{
			env->ensure_stack(1);
			// A pooled name outlives the lookup, which may move the stack: no copy.
			if (const fl_string* pooled = env->top(0).get_const_string()) {
				// A plain name outside any with block that is a local: read in place
				// (the lookup's first stop; copying a local that is no property runs
				// nothing).
				const int local = !s.with_open ? env->find_local(*pooled, true) : -1;
				if (local >= 0 && !env->get_local_frame(local).m_value.is_property() &&
				    as_environment::is_plain_name(*pooled)) {
					env->top(0) = env->get_local_frame(local).m_value;
					charge_text(env->top(0));
					return then::next;
				} else {
					pooled->get_hashi(); // cached in the pool for next time
					as_value found = env->get_variable(*pooled, r.with_stack);
					move_value(env->top(0), found);
				}
			} else {
				const fl_string name = env->top(0).to_tu_string();
				env->top(0) = env->get_variable(name, r.with_stack);
			}
			charge_text(env->top(0));
			return then::check;
		}
		ACTION(1D) // SetVariable
		{
			env->ensure_stack(2);
			as_value val;
			if (const fl_string* pooled = env->top(1).get_const_string()) {
				pooled->get_hashi(); // cached in the pool for next time
				env->pop_into(&val);
				env->drop(1);
				env->set_variable(*pooled, val, r.with_stack);
			} else {
				const fl_string name = env->top(1).to_tu_string();
				env->pop_into(&val);
				env->drop(1);
				env->set_variable(name, val, r.with_stack);
			}
			return then::check;
		}
	default: // handed on
		break;
	}
	return then::to_group;
}

// --- objects -----------------------------------------------------------------
// GetMember, one call, run here whole.
FAST_PATHS(objects)
{
	constexpr action_group here = action_group::objects;
	switch (action) {
		ACTION(4E) // GetMember
		do_get_member(r);
		return then::check;
	default: // handed on
		break;
	}
	return then::to_group;
}

// --- functions and calls -----------------------------------------------------
// Calls and Return, each run here whole.
FAST_PATHS(functions_and_calls)
{
	constexpr action_group here = action_group::functions_and_calls;
	as_environment* env = r.env;
	switch (action) {
		ACTION(3D) // CallFunction
		do_call_function(r);
		return then::check;
		ACTION(52) // CallMethod
		do_call_method(r);
		return then::check;
		ACTION(3E) // Return
		env->ensure_stack(1);
		s.next_pc = s.stop_pc;
		if (r.result && !env->top(0).is_property()) {
			// Moved, not copied; undefined carries no flags, as a copy would.
			env->pop_into(r.result);
			if (r.result->is_undefined())
				r.result->set_flags(0);
			return then::next;
		} else {
			const as_value val = env->pop();
			if (r.result)
				*r.result = val;
		}
		return then::check;
	default: // handed on
		break;
	}
	return then::to_group;
}

// --- jumps and URLs ----------------------------------------------------------
// End, Jump and If, each run here whole.
FAST_PATHS(jumps_and_urls)
{
	constexpr action_group here = action_group::jumps_and_urls;
	as_environment* env = r.env;
	switch (action) {
		ACTION(00) // End
		return then::end;
		ACTION(99) // Jump
		{
			action_data d(s.operands, s.operand_length);
			const int offset = d.s16();
			if (d.bad())
				return then::bad_operands;
			s.next_pc += offset;
			return then::check;
		}
		ACTION(9D) // If
		{
			if (s.operand_length >= 2 && env->get_stack_size() > 0 && bits_only(env->top(0))) {
				// A number or a boolean: nothing runs, only the jump is checked.
				const bool jump = env->top(0).to_bool();
				env->drop_one();
				if (!jump)
					return then::next;
				s.next_pc += int16_t(s.operands[0] | (s.operands[1] << 8));
				if (s.next_pc > s.stop_pc)
					log_error("branch to offset %d -- this section only runs to %d\n", s.next_pc, s.stop_pc);
				return then::check;
			}
			action_data d(s.operands, s.operand_length);
			const int offset = d.s16();
			if (d.bad())
				return then::bad_operands;
			env->ensure_stack(1);
			bool jump;
			if (bits_only(env->top(0))) {
				jump = env->top(0).to_bool();
				env->drop(1);
			} else
				jump = env->pop().to_bool();
			if (jump) {
				s.next_pc += offset;
				if (s.next_pc > s.stop_pc)
					log_error("branch to offset %d -- this section only runs to %d\n", s.next_pc, s.stop_pc);
			}
			return then::check;
		}
	default: // handed on
		break;
	}
	return then::to_group;
}

#undef FAST_PATHS
#undef NO_FAST_PATHS

} // namespace actions
} // namespace flash
