// Runs arbitrary bytes as ActionScript 1/2 byte code on a main timeline with a
// child clip, under a small action budget, twice (the constant pool is reused),
// then calls every function the script left on the timeline and runs a garbage
// pass. Every stop must be a log line, never a crash, an endless run or
// unbounded memory.
#include <cstddef>
#include <cstdint>

#include "base/log.h"
#include "flash/action_buffer.h"
#include "flash/as_environment.h"
#include "flash/as_function.h"
#include "flash/as_standard_member.h"
#include "flash/character.h"
#include "flash/player.h"

using namespace flash;

namespace
{

// A clip with its own environment that answers the timeline operations inertly.
class clip : public character
{
public:
	clip(player* owner, character* parent, const char* name) : character(owner, parent, 0), m_env(owner)
	{
		set_name(name);
		set_depth(parent ? 1 : 0);
		m_env.set_target(this);
	}
	bool is(int n) const override { return n == AS_SPRITE || character::is(n); }
	as_environment* get_environment() override { return &m_env; }
	character* get_root_movie() override { return get_parent() ? get_parent()->get_root_movie() : this; }
	void drop_references() override
	{
		m_env.clear_all();
		character::drop_references();
	}

	as_environment m_env;
};

void ignore(bool, const char*) {}

void ignore_command(character*, const char*, const char*) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static bool ready = false;
	if (!ready) {
		standard_method_map_init();
		register_log_callback(ignore);
		register_fscommand_callback(ignore_command);
		set_action_limit(20000);
		ready = true;
	}

	action_buffer code;
	code.set_bytes(data, int(size));
	{
		smart_ptr<player> p(new player());
		smart_ptr<clip> root(new clip(p.get_ptr(), nullptr, ""));
		smart_ptr<clip> child(new clip(p.get_ptr(), root.get_ptr(), "a"));
		root->set_member("a", as_value(child.get_ptr()));

		code.execute(&root->m_env);
		code.execute(&root->m_env);

		// Call what the script defined, with a few arguments.
		array<as_value> functions;
		for (stringi_hash<as_value>::iterator it = root->m_members.begin(); !it.is_end(); ++it)
			if (it->second.is_function())
				functions.push_back(it->second);
		for (int i = 0; i < functions.size() && i < 8; ++i) {
			as_environment& env = root->m_env;
			env.push(as_value("text"));
			env.push(as_value(i));
			call_method(functions[i], &env, as_value(root.get_ptr()), 2, env.get_top_index());
			env.drop(2);
		}

		p->set_as_garbage();
		root->this_alive();
		p->clear_garbage();

		child->m_env.clear_all();
		root->m_env.clear_all();
	}
	// The player and every value pointing into the constant pool are gone
	// before the buffer.
	return 0;
}
