// The interpreter's GetURL and GetURL2. End, Jump and If run in the loop
// (fast_paths.h).
#include "dispatch.h"

#include "flash/character.h"
#include "flash/player.h"

namespace flash
{
namespace actions
{

namespace
{

void get_url(run& r, const char* url, const char* target)
{
	static const char prefix[] = "FSCommand:";
	if (std::strncmp(url, prefix, sizeof(prefix) - 1) == 0) {
		if (fscommand_callback handler = get_fscommand_callback()) {
			character* t = r.env->get_target();
			handler(t ? t->get_root_movie() : nullptr, url + sizeof(prefix) - 1, target);
		}
		return;
	}
	r.env->load_file(url, as_value(target));
}

} // namespace

// End, Jump, If, GetURL.
GROUP(jumps_and_urls)
{
	constexpr action_group here = action_group::jumps_and_urls;
	as_environment* env = r.env;
	switch (action) {
		ACTION(83) // GetURL
		{
			action_data d(s.operands, s.operand_length);
			const char* url = d.str();
			const char* target = d.str();
			if (d.bad())
				return then::bad_operands;
			get_url(r, url, target);
			break;
		}
		ACTION(9A) // GetURL2
		{
			env->ensure_stack(2);
			const fl_string url = as_value(env->top(1)).to_tu_string();
			const fl_string target = as_value(env->top(0)).to_tu_string();
			env->drop(2);
			get_url(r, url.c_str(), target.c_str());
			break;
		}
	}
	return then::check;
}

} // namespace actions
} // namespace flash
