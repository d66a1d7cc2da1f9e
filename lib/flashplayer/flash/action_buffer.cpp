// The ActionScript 1/2 interpreter: reading action blocks and running them. The
// actions themselves are in actions/: the one list of handled codes and the
// groups' frame (dispatch.h), what a run shares (run.h), a file for each of
// the nine groups, and the fast paths pasted into the loop (fast_paths.h).
// Sections, in order:
//   script_state        the run's budget: actions counted, call depth, stopping
//   action_buffer       reading a block, the constant pool, enumerate
//   threaded dispatch   each code's slot in the loop's table of labels
//   execute             the action loop: reading an action, its fast paths and
//                       its group through the threaded dispatch, then the
//                       checks after an action
//   read_vu30           the byte code's variable-length integers
#include "flash/action_buffer.h"

#include "actions/fast_paths.h"
#include "base/log.h"
#include "flash/player.h"
#include "flash/stream.h"
#include "script_state.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>

namespace flash
{

// --- script_state ------------------------------------------------------------
namespace script_state
{

state s;

void start()
{
	s.calls = 0;
	s.actions = 0;
	s.charged = 0;
	s.limit = get_action_limit();
	s.call_limit = MAX_CALL_DEPTH;
	s.stopped = false;
}

bool count_action()
{
	if (s.stopped)
		return false;
	if (++s.actions > s.limit) {
		stop("script stopped after %lld actions\n", s.limit);
		return false;
	}
	return true;
}

// Work done outside any script is not counted.
void charge(int units)
{
	if (s.nesting > 0 && units > 0) {
		s.actions += units;
		s.charged += units;
	}
}

bool afford(long long units)
{
	if (s.nesting == 0)
		return true;
	if (s.stopped)
		return false;
	if (units > 0) {
		s.actions += units;
		s.charged += units;
	}
	if (s.actions > s.limit) {
		stop("script stopped after %lld actions (work and text counted)\n", s.limit);
		return false;
	}
	return true;
}

bool enter_call_checked()
{
	if (s.nesting++ == 0)
		start();
	if (s.stopped) {
		--s.nesting;
		return false;
	}
	if (s.calls >= MAX_CALL_DEPTH) {
		stop("script stopped: %d levels of function calls\n", MAX_CALL_DEPTH);
		--s.nesting;
		return false;
	}
	++s.calls;
	return true;
}

void stop(const char* format, ...)
{
	if (s.stopped)
		return;
	s.stopped = true;
	char text[300];
	va_list args;
	va_start(args, format);
	std::vsnprintf(text, sizeof(text), format, args);
	va_end(args);
	log_warning("%s", text);
}

} // namespace script_state

long long get_script_actions() { return script_state::s.actions - script_state::s.charged; }

namespace
{
// The interpreter loop's per-action count, without a call. The loop never runs
// an action of a stopped script (it leaves at the stop), so only the budget is
// looked at here.
inline bool count_action_inline()
{
	script_state::state& st = script_state::s;
	if (st.actions < st.limit) {
		++st.actions;
		return true;
	}
	return script_state::count_action();
}
} // namespace

// --- action_buffer -----------------------------------------------------------
action_buffer::action_buffer() : m_buffer(new counted_buffer), m_first_action_position(0) {}

void action_buffer::read(stream* in) { read(in, in->get_open_tag_count() > 0 ? in->get_tag_end_position() : INT_MAX); }

void action_buffer::read(stream* in, int end)
{
	membuf& bytes = m_buffer->m_buffer;
	bool recorded = false;
	// The block ends at its End action or at end, whichever comes first; a block
	// cut at end gets its End action, so nothing past end is ever copied.
	while (in->get_position() < end) {
		const int position = in->get_position();
		const uint8_t code = in->read_u8();
		if (!recorded && code != 0x88) {
			m_first_action_position = position;
			recorded = true;
		}
		if (code == 0)
			break;
		if (code >= 0x80) {
			const uint16_t length = in->read_u16();
			if (int64_t(in->get_position()) + length > end)
				break;
			// Room for the whole action first (growing by half at least, so a
			// long block costs linear time); then the appends cannot fail.
			const int64_t needed = int64_t(bytes.size()) + 3 + length;
			if (needed > bytes.capacity() &&
			    !bytes.reserve(
			        int(std::min<int64_t>(std::max<int64_t>(needed, int64_t(bytes.capacity()) * 3 / 2), 0x7FFFFF00))) &&
			    !bytes.reserve(int(needed)))
				break;
			bytes.append(code);
			bytes.append(uint8_t(length & 0xFF));
			bytes.append(uint8_t(length >> 8));
			for (int i = 0; i < length; ++i)
				bytes.append(in->read_u8());
		} else
			bytes.append(code);
	}
	bytes.append(uint8_t(0));
	bytes.shrink();
}

void action_buffer::set_bytes(const void* data, int size)
{
	m_buffer = new counted_buffer;
	m_buffer->m_buffer.append(data, size);
	m_first_action_position = 0;
}

void action_buffer::execute(as_environment* env) const
{
	static const array<with_stack_entry> empty;
	execute(env, 0, size(), nullptr, empty, false);
}

void action_buffer::process_decl_dict(int pc, int next_pc) const
{
	counted_buffer* shared = m_buffer.get_ptr();
	if (shared->m_dictionary_position == pc)
		return;
	if (shared->m_dictionary_position >= 0) {
		log_error("error: process_decl_dict(%d, %d): decl_dict was already processed at %d\n", pc, next_pc,
		          shared->m_dictionary_position);
		return;
	}
	shared->m_dictionary_position = pc;
	actions::action_data d(data() + pc + 3, next_pc - pc - 3);
	const int count = d.u16();
	array<fl_string>& dictionary = shared->m_dictionary;
	dictionary.resize(count);
	bool exceeded = false;
	for (int i = 0; i < count; ++i) {
		if (!exceeded) {
			const char* text = d.str();
			if (d.bad()) {
				log_error("error: action buffer dict length exceeded\n");
				exceeded = true;
			} else
				dictionary[i] = text;
		}
		if (exceeded)
			dictionary[i] = "<invalid>";
	}
}

void action_buffer::enumerate(as_environment* env, as_object* object)
{
	env->push(as_value(static_cast<as_object*>(nullptr)));
	if (object)
		object->enumerate(env);
}

// --- threaded dispatch -------------------------------------------------------
// Threaded dispatch where the compiler takes label addresses; a plain switch
// elsewhere.
#if defined(__GNUC__)
#define VYRE_THREADED_DISPATCH 1
#define ACTION_LABEL(name) op_##name:
#else
#define VYRE_THREADED_DISPATCH 0
#define ACTION_LABEL(name)
#endif

#if VYRE_THREADED_DISPATCH
// Each code's place in the label table of execute(): 0 for the codes without a
// group, else one past the code's place in ACTION_CODES.
struct action_slots
{
	uint8_t slot[256] = {};
	constexpr action_slots()
	{
		int next = 1;
#define ACTION_SLOT(code, group) slot[0x##code] = static_cast<uint8_t>(next++);
		ACTION_CODES(ACTION_SLOT)
#undef ACTION_SLOT
	}
};
constexpr action_slots k_action_slots;
#endif

// --- execute -----------------------------------------------------------------
void action_buffer::execute(as_environment* env, int start, int length, as_value* result,
                            const array<with_stack_entry>& initial_with_stack, bool is_function2) const
{
	using namespace actions;
	if (!env)
		return;
	const bool outermost = script_state::enter_execute();
	const int entry_stack = env->get_stack_size();

	run r;
	r.buffer = this;
	r.env = env;
	if (initial_with_stack.size() > 0)
		r.with_stack = initial_with_stack;
	r.result = result;
	r.is_function2 = is_function2;
	r.entry_target = env->get_target_object();
	const int buffer_size = size();
	r.start = start < 0 ? 0 : start;
	const int stop_pc = length < 0 ? r.start : (start + length > buffer_size ? buffer_size : start + length);
	r.stop_pc = stop_pc;
	// The with blocks are looked at only while one is open.
	step s{data(), buffer_size, stop_pc, r.start, r.start, nullptr, 0, r.with_stack.size() > 0};
	bool end_action = false;
	then outcome = then::check;
#if VYRE_THREADED_DISPATCH
	// Each code straight to its case's label below (the switch stays the
	// structure, and the way in without the extension): one table jump per
	// action, the labels in the order of ACTION_CODES.
#define ACTION_ADDRESS(code, group) &&op_##code,
	static const void* const dispatch[] = {&&op_default, ACTION_CODES(ACTION_ADDRESS)};
#undef ACTION_ADDRESS
#endif
	// A stopped script runs nothing more. The loop leaves as soon as an action
	// stops the script, so it need not look again before each action.
	if (script_state::is_stopped())
		s.pc = stop_pc;

	while (s.pc < stop_pc) {
		if (s.with_open) {
			while (r.with_stack.size() > 0 && r.with_stack.back().m_block_end_pc <= s.pc)
				r.with_stack.pop_back();
			s.with_open = r.with_stack.size() > 0;
		}
		if (!count_action_inline())
			break;

		const uint8_t action = s.code[s.pc];
		s.operands = nullptr;
		s.operand_length = 0;
		if (action >= 0x80) {
			if (s.pc + 3 > buffer_size) {
				script_state::stop("script stopped: action 0x%02X at %d is cut off\n", action, s.pc);
				break;
			}
			s.operand_length = s.code[s.pc + 1] | (s.code[s.pc + 2] << 8);
			if (s.pc + 3 + s.operand_length > buffer_size) {
				script_state::stop("script stopped: action 0x%02X at %d runs past the buffer\n", action, s.pc);
				break;
			}
			s.operands = s.code + s.pc + 3;
			s.next_pc = s.pc + 3 + s.operand_length;
		} else
			s.next_pc = s.pc + 1;

#if VYRE_THREADED_DISPATCH
		goto* dispatch[k_action_slots.slot[action]];
#endif
		// Each case runs its code's fast paths (made for that code alone), then its
		// group if they hand the action on.
		switch (action) {
#define ACTION_CASE(code, group)                                                                                       \
	case 0x##code:                                                                                                     \
		ACTION_LABEL(code)                                                                                             \
		outcome = group##_fast<0x##code>(r, s);                                                                        \
		if (outcome == then::to_group) {                                                                               \
			const done d = group(r, 0x##code, s.operands, s.operand_length, s.pc, s.next_pc);                          \
			outcome = d.outcome;                                                                                       \
			s.next_pc = d.next_pc;                                                                                     \
			s.with_open = r.with_stack.size() > 0;                                                                     \
		}                                                                                                              \
		if (outcome == then::next)                                                                                     \
			goto next;                                                                                                 \
		if (outcome == then::check)                                                                                    \
			goto check;                                                                                                \
		goto rare;
			ACTION_CODES(ACTION_CASE)
#undef ACTION_CASE
		default:
			ACTION_LABEL(default)
			// Every other code is stepped over.
			break;
		}

	check:
		// Actions that may run script, grow the stack or jump end here; the rest
		// go straight on to the next action.
		if (env->get_stack_size() > MAX_STACK_VALUES)
			script_state::stop("script stopped: more than %d values on the stack\n", MAX_STACK_VALUES);
		if (script_state::is_stopped())
			break;
		if (s.next_pc < 0) {
			script_state::stop("script stopped: jump to %d, before the buffer\n", s.next_pc);
			break;
		}
		goto next;
	rare:
		if (outcome == then::end) {
			end_action = true;
			break;
		}
		if (!script_state::is_stopped())
			script_state::stop("script stopped: operands of action 0x%02X at %d run past its data\n", action, s.pc);
		break;
	next:
		s.pc = s.next_pc;
	}

	if (!end_action)
		env->set_target(r.entry_target.get_ptr());
	if (script_state::is_stopped() && outermost)
		env->set_stack_size(entry_stack);
	script_state::leave_execute();
}

// --- read_vu30 ---------------------------------------------------------------
int read_vu30(int* result, const uint8_t* bytes, int available)
{
	uint32_t value = 0;
	int i = 0;
	for (; i < 5 && i < available; ++i) {
		const uint32_t b = bytes[i];
		value |= (i < 4 ? (b & 0x7F) : (b & 0x0F)) << (7 * i);
		if (!(b & 0x80)) {
			++i;
			break;
		}
	}
	if (result)
		*result = actions::int_from_bits(value);
	return i;
}

} // namespace flash
