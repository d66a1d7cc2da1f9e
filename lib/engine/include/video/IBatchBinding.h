#pragma once
// A driver binding that may hold vertex data for its mesh buffer across
// frames: the persistent process buffer of code that computes vertices on the
// CPU. The mesh buffer owns the binding (see IDriverBinding).
#include "video/IDriverBinding.h"

namespace engine
{
namespace video
{

class IBatchBinding : public IDriverBinding
{
public:
	//! Whether the binding holds vertex data the caller draws from.
	virtual bool holdsProcessBuffer() const = 0;
};

} // namespace video
} // namespace engine
