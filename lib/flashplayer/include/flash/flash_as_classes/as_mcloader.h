#pragma once
// MovieClipLoader: loads a movie (synchronously) into a target clip and tells
// its listener objects onLoadStart or onLoadError at once, then onLoadInit,
// onLoadProgress and onLoadComplete from its advance, which the root runs every
// frame once addListener has registered the loader.
#include "base/array.h"
#include "base/smart_ptr.h"
#include "flash/as_object.h"
#include "flash/listener.h"

namespace flash
{

class character;
class movie_def_impl;
struct fn_call;

class as_mcloader : public as_object
{
public:
	static const int class_number = AS_MCLOADER;

	struct loadable_movie
	{
		smart_ptr<movie_def_impl> m_def;
		weak_ptr<character> m_target;
		// The clip that replaced the target; held weakly, so a clip that is gone
		// reads as null.
		weak_ptr<character> m_instance;
	};

	explicit as_mcloader(player* owner);
	bool is(int n) const override { return n == AS_MCLOADER || as_object::is(n); }
	void advance(float delta_time) override;

	listener m_listeners;
	array<loadable_movie> m_loads;
};

void as_global_mcloader_ctor(const fn_call& fn);

} // namespace flash
