#pragma once
// Sound: a sample of the installed sound handler, attached from an exported
// sound of the movie or loaded from a file. Without a handler (the game installs
// none) it plays nothing and its position reads undefined.
#include "base/smart_ptr.h"
#include "flash/as_object.h"

namespace flash
{

class character;
struct fn_call;

class as_sound : public as_object
{
public:
	static const int class_number = AS_SOUND;

	as_sound(player* owner, character* target);
	~as_sound() override;
	bool is(int n) const override { return n == AS_SOUND || as_object::is(n); }
	// Lets go of a loaded sample (the handler deletes it); the id becomes -1.
	void clear();

	int m_id;
	bool m_is_loaded_sound;
	weak_ptr<character> m_target;
};

void as_global_sound_ctor(const fn_call& fn);

} // namespace flash
