// The interpreter's string actions: joining, length, extracting, characters,
// typeof, and the codes not yet run.
#include "dispatch.h"

#include <climits>

namespace flash
{
namespace actions
{

// Joining, length, extracting, characters, typeof, and the codes not yet run.
GROUP(strings)
{
	constexpr action_group here = action_group::strings;
	as_environment* env = r.env;
	switch (action) {
		ACTION(21) // StringAdd
		{
			as_value x, y;
			take_two(env, &x, &y);
			fl_string text = x.to_tu_string();
			const fl_string& tail = y.to_tu_string();
			if (!script_state::afford((long long)(text.length()) + tail.length()))
				break;
			text += tail;
			env->push(as_value(text));
			break;
		}
		ACTION(14) // StringLength
		env->push(as_value(take_one(env).to_tu_string().utf8_length()));
		break;
		ACTION(15) // StringExtract
		{
			env->ensure_stack(3);
			const as_value count_value = env->pop();
			const as_value index_value = env->pop();
			const fl_string text = env->pop().to_tu_string();
			const int length = text.length();
			int start = index_value.to_int();
			start = start > INT32_MIN ? start - 1 : 0;
			start = start < 0 ? 0 : (start > length ? length : start);
			int count = count_value.to_int();
			if (count > length - start)
				count = length - start;
			env->push(as_value(fl_string(text.c_str() + start, count)));
			break;
		}
		ACTION(32) // CharToAscii
		env->push(as_value(int(int8_t(take_one(env).to_tu_string()[0]))));
		break;
		ACTION(33) // AsciiToChar
		{
			const char c[2] = {char(take_one(env).to_int() & 0xFF), 0};
			env->push(as_value(c));
			break;
		}
		ACTION(44) // TypeOf
		env->push(as_value(take_one(env)._typeof()));
		break;
		ACTION(31) // MBStringLength
		ACTION(35) // MBStringExtract
		ACTION(37) // MBAsciiToChar
		ACTION(2A) // Throw
		ACTION(2C) // ImplementsOp
		ACTION(45) // TargetPath
		todo(action);
		break;
	}
	return then::check;
}

} // namespace actions
} // namespace flash
