#pragma once
// The Key object, one per player: which of the key codes 0 to 222 are down,
// the last key that went down or up, and the objects that listen for key
// events. The player feeds it (set_key_down, set_key_up); scripts read it.
#include "flash/as_object.h"
#include "flash/listener.h"

#include <bitset>

namespace flash
{

class as_key : public as_object
{
public:
	static const int class_number = AS_KEY;
	static const int KEY_COUNT = 223;

	explicit as_key(player* owner);
	bool is(int n) const override { return n == AS_KEY || as_object::is(n); }

	// Codes above 222 (and negative ones) are ignored. Listeners hear onKeyDown
	// or onKeyUp.
	void set_key_down(int code);
	void set_key_up(int code);
	bool is_key_down(int code) const;
	int get_last_key_pressed() const { return m_last_key; }

	listener m_listeners;

private:
	void set_key(int code, bool down);

	std::bitset<KEY_COUNT> m_keys;
	int m_last_key;
};

as_object* key_init(player* owner);

} // namespace flash
