// Reads arbitrary bytes as an ActionScript 3 byte-code block and, when the block
// is accepted, gives a plain object each class's members and runs every method
// body on it. A bad block or method must end with a log line, never a crash, a
// read outside the block or unbounded memory.
#include <cstddef>
#include <cstdint>

#include "base/log.h"
#include "flash/as_environment.h"
#include "flash/as_function.h"
#include "flash/as_standard_member.h"
#include "flash/flash_as_classes/abc_def.h"
#include "flash/flash_as_classes/as_3_function.h"
#include "flash/player.h"

using namespace flash;

namespace
{
void ignore(bool, const char*) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static bool ready = false;
	if (!ready) {
		standard_method_map_init();
		register_log_callback(ignore);
		set_action_limit(20000);
		ready = true;
	}
	smart_ptr<player> p(new player());
	{
		smart_ptr<abc_def> abc(new abc_def(p.get_ptr()));
		if (abc->read(data, int(size))) {
			smart_ptr<as_object> self(new as_object(p.get_ptr()));
			for (int i = 0; i < abc->m_instance.size() && i < 16; ++i)
				abc->set_instance_members(i, self.get_ptr());
			as_environment env(p.get_ptr());
			for (int i = 0; i < abc->m_method.size() && i < 64; ++i)
				if (abc->m_method[i]->has_body())
					call_method(as_value(abc->m_method[i].get_ptr()), &env, as_value(self.get_ptr()), 0,
					            env.get_top_index());
		}
	}
	p->set_as_garbage();
	p->clear_garbage();
	return 0;
}
