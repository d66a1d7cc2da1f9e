#pragma once
// The one way the scene graph swaps an object it holds a reference on.

namespace engine
{
namespace scene
{

//! held takes next (null allowed): the new reference is taken before the old
//! one is released, so handing in the object already held keeps it alive.
template <class T>
void replaceHeld(T*& held, T* next)
{
	if (next)
		next->grab();
	if (held)
		held->drop();
	held = next;
}

} // namespace scene
} // namespace engine
