#pragma once
// The interpreter's dispatch: the one list of handled codes, each with the group
// that runs it, and the frame the loop and the groups share. Each group is one
// function with a case for each of its codes, in a file of its own in this
// folder; the loop (action_buffer.cpp) reaches a code's fast paths first
// (fast_paths.h, pasted into the loop) and its group when they hand it on.
#include "run.h"

namespace flash
{
namespace actions
{

// --- ACTION_CODES ------------------------------------------------------------
// Every code the interpreter handles, each with the group function that runs it.
// The loop's cases and the threaded dispatch table are made from this one list,
// and a case in a group's switch does not compile unless its code is listed for
// that group here.
// (The table is laid out by hand.)
// clang-format off
#define ACTION_CODES(X) \
	X(00, jumps_and_urls) X(04, movie_control) X(05, movie_control) X(06, movie_control) \
	X(07, movie_control) X(08, movie_control) X(09, movie_control) X(0A, arithmetic_and_logic) \
	X(0B, arithmetic_and_logic) X(0C, arithmetic_and_logic) X(0D, arithmetic_and_logic) \
	X(0E, comparison) X(0F, comparison) X(10, arithmetic_and_logic) X(11, arithmetic_and_logic) \
	X(12, arithmetic_and_logic) X(13, comparison) X(14, strings) X(15, strings) \
	X(17, stack_registers_and_time) X(18, arithmetic_and_logic) X(1C, variables) X(1D, variables) \
	X(20, movie_control) X(21, strings) X(22, movie_control) X(23, movie_control) \
	X(24, movie_control) X(25, movie_control) X(26, stack_registers_and_time) X(27, movie_control) \
	X(28, movie_control) X(29, comparison) X(2A, strings) X(2B, comparison) X(2C, strings) \
	X(30, arithmetic_and_logic) X(31, strings) X(32, strings) X(33, strings) \
	X(34, stack_registers_and_time) X(35, strings) X(37, strings) X(3A, variables) \
	X(3B, variables) X(3C, variables) X(3D, functions_and_calls) X(3E, functions_and_calls) \
	X(3F, arithmetic_and_logic) X(40, objects) X(41, variables) X(42, objects) X(43, objects) \
	X(44, strings) X(45, strings) X(46, objects) X(47, arithmetic_and_logic) X(48, comparison) \
	X(49, comparison) X(4A, arithmetic_and_logic) X(4B, arithmetic_and_logic) \
	X(4C, stack_registers_and_time) X(4D, stack_registers_and_time) X(4E, objects) X(4F, objects) \
	X(50, arithmetic_and_logic) X(51, arithmetic_and_logic) X(52, functions_and_calls) \
	X(53, objects) X(54, comparison) X(55, objects) X(60, arithmetic_and_logic) \
	X(61, arithmetic_and_logic) X(62, arithmetic_and_logic) X(63, arithmetic_and_logic) \
	X(64, arithmetic_and_logic) X(65, arithmetic_and_logic) X(66, comparison) X(67, comparison) \
	X(68, comparison) X(69, objects) X(81, movie_control) X(83, jumps_and_urls) \
	X(87, stack_registers_and_time) X(88, stack_registers_and_time) X(8B, movie_control) \
	X(8C, movie_control) X(8D, movie_control) X(8E, functions_and_calls) X(94, variables) \
	X(96, stack_registers_and_time) X(99, jumps_and_urls) X(9A, jumps_and_urls) \
	X(9B, functions_and_calls) X(9D, jumps_and_urls) X(9E, movie_control) X(9F, movie_control)
// clang-format on

enum class action_group
{
	none,
	movie_control,
	arithmetic_and_logic,
	comparison,
	strings,
	stack_registers_and_time,
	variables,
	objects,
	functions_and_calls,
	jumps_and_urls,
};

#define ACTION_GROUP_OF(code, group) value == 0x##code ? action_group::group:
constexpr action_group group_of(int value) { return ACTION_CODES(ACTION_GROUP_OF) action_group::none; }
#undef ACTION_GROUP_OF

// A case of a group's switch; the group names itself in `here`.
#define ACTION(code)                                                                                                   \
	case 0x##code:                                                                                                     \
		static_assert(group_of(0x##code) == here, "action 0x" #code " is not listed for this group in ACTION_CODES");

#if defined(__GNUC__)
#define VYRE_LIKELY(condition) __builtin_expect(!!(condition), 1)
#else
#define VYRE_LIKELY(condition) (condition)
#endif

// --- the groups' frame -------------------------------------------------------
// Where the loop goes once a group has run an action.
enum class then : uint8_t
{
	next,         // straight on to the next action
	check,        // the checks after an action (stack size, stopped, jump), then on
	bad_operands, // the action's operands run past its data: the script stops
	end,          // an End: out of the loop, the target left as it is
	to_group,     // not on a fast path: the action's group runs it
};

// The action being run and the loop's position, which the fast paths read and move.
struct step
{
	const uint8_t* code;
	int buffer_size;
	int stop_pc;
	int pc;
	int next_pc;
	const uint8_t* operands; // an action of code 0x80 and above: its data
	int operand_length;
	bool with_open; // a with block is open, looked at between actions
};

// What a group sees of the action: its operands and the loop's position, which
// it may move. Its own, so that the loop's step never has its address taken
// and stays in registers; a With is seen by the loop in the run's with stack.
struct action_at
{
	const uint8_t* operands; // an action of code 0x80 and above: its data
	int operand_length;
	int pc;
	int next_pc;
};

// What a group answers: where the loop goes on.
struct done
{
	then outcome;
	int next_pc;
};

// Each group is one function with a case for each of its codes, called out of
// line, which keeps the loop's registers for the hot actions. Its arguments are
// what its cases read, in registers (a step passed whole would be built in
// memory for every call). The rare groups (movie control, strings) are cold:
// made small, and the loop's calls to them laid out of its way.
#define GROUP_PARAMETERS run &r, uint8_t action, const uint8_t *operands, int operand_length, int pc, int next_pc
__attribute__((noinline, cold)) done movie_control(GROUP_PARAMETERS);
__attribute__((noinline)) done arithmetic_and_logic(GROUP_PARAMETERS);
__attribute__((noinline)) done comparison(GROUP_PARAMETERS);
__attribute__((noinline, cold)) done strings(GROUP_PARAMETERS);
__attribute__((noinline)) done stack_registers_and_time(GROUP_PARAMETERS);
__attribute__((noinline)) done variables(GROUP_PARAMETERS);
__attribute__((noinline)) done objects(GROUP_PARAMETERS);
__attribute__((noinline)) done functions_and_calls(GROUP_PARAMETERS);
__attribute__((noinline)) done jumps_and_urls(GROUP_PARAMETERS);

// A group's definition: its cases answer where the loop goes, and the group
// hands that back with the next position.
#define GROUP(name)                                                                                                    \
	inline then name##_cases(run& r, action_at& s, uint8_t action);                                                    \
	done name(GROUP_PARAMETERS)                                                                                        \
	{                                                                                                                  \
		action_at s{operands, operand_length, pc, next_pc};                                                            \
		const then outcome = name##_cases(r, s, action);                                                               \
		return {outcome, s.next_pc};                                                                                   \
	}                                                                                                                  \
	inline __attribute__((always_inline)) then name##_cases(run& r, action_at& s, uint8_t action)

} // namespace actions
} // namespace flash
