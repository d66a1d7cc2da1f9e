// The interpreter's stack, registers and time: duplicate, swap, registers, the
// constant pool, time and trace. Pop and Push run in the loop (fast_paths.h),
// which reads registers through read_register here.
#include "dispatch.h"

#include "base/fl_timer.h"
#include "flash/as_function.h"
#include "flash/builtins.h"
#include "flash/player.h"

namespace flash
{
namespace actions
{

// A register out of range yields undefined either way, but inside a function2 it also stops the
// script, while for the global registers it is only logged and the run goes on.
as_value read_register(run& r, int n)
{
	as_value val;
	if (r.is_function2) {
		if (!r.env->get_register(n, &val))
			script_state::stop("script stopped: register %d outside the function's registers\n", n);
	} else if (const as_value* reg = r.env->global_register(n))
		val = *reg;
	else
		log_error("push register[%d] -- register out of bounds!\n", n);
	return val;
}

void store_register(run& r, int n, const as_value& val)
{
	if (r.is_function2) {
		if (!r.env->set_register(n, val))
			script_state::stop("script stopped: register %d outside the function's registers\n", n);
	} else if (as_value* reg = r.env->global_register(n))
		*reg = val;
	else
		log_error("store_register[%d] -- register out of bounds!", n);
}

GROUP(stack_registers_and_time)
{
	constexpr action_group here = action_group::stack_registers_and_time;
	as_environment* env = r.env;
	switch (action) {
		ACTION(4C) // PushDuplicate
		{
			env->ensure_stack(1);
			// A copy, not a reference: the push may move the stack's storage.
			const as_value copy = env->top(0);
			// Charged before the push, by length: 1600 bytes of text cost 1600 / 16 = 100 units,
			// other types nothing.
			charge_text(copy);
			env->push(copy);
			break;
		}
		ACTION(4D) // StackSwap
		{
			env->ensure_stack(2);
			swap(env->top(0), env->top(1));
			break;
		}
		ACTION(87) // StoreRegister
		{
			action_data d(s.operands, s.operand_length);
			const int n = d.u8();
			if (d.bad())
				return then::bad_operands;
			env->ensure_stack(1);
			// The value stays on the stack; storing does not pop it.
			store_register(r, n, env->top(0));
			break;
		}
		ACTION(88) // ConstantPool
		r.buffer->process_decl_dict(s.pc, s.next_pc);
		break;
		ACTION(34) // GetTime
		{
			player* p = env->get_player();
			// Time since the player's start; without a player nothing is subtracted and the raw
			// tick count is pushed.
			const uint64_t ticks = fl_timer::get_ticks() - (p ? p->get_start_ticks() : 0);
			env->push(as_value(double(ticks)));
			break;
		}
		ACTION(26) // Trace
		{
			env->ensure_stack(1);
			const as_value none;
			// The argument is passed by its stack index, so it must stay in place until the call
			// returns and is dropped only then.
			as_global_trace(fn_call(nullptr, none, env, 1, env->get_top_index()));
			env->drop(1);
			break;
		}
	}
	return then::check;
}

} // namespace actions
} // namespace flash
