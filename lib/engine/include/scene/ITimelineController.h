#pragma once
// The clip selection of an animation timeline, as far as the animator base
// forwards to it. The animator that owns a timeline holds one reference.
// PENDING(collada): the time controller base, the end callback, ranges,
// looping and scale come with the Collada layer's timeline controller.
#include "IReferenceCounted.h"

namespace engine
{
namespace scene
{

class ITimelineController : public virtual IReferenceCounted
{
public:
	//! Selects clip index (not checked).
	virtual void setClip(int index) = 0;
	//! Selects the clip of that name; its index, or -1 (nothing changes).
	virtual int setClip(const char* name) = 0;
	//! The first clip of that name in any letter case, or -1.
	virtual int getClipIndex(const char* name) = 0;
};

} // namespace scene
} // namespace engine
