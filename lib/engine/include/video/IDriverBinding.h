#pragma once
// What a driver attaches to a mesh buffer when it uploads or batches it. The
// mesh buffer owns its binding: it deletes it in its destructor and tells it
// through onDelete when its last reference goes.
#include "engineMemory.h"
#include "video/EDriverTypes.h"

namespace engine
{
namespace video
{

class IDriverBinding
{
public:
	ENGINE_ALLOCATION_OPERATORS

	virtual ~IDriverBinding() {}

	//! The kind of driver that made the binding.
	virtual E_DRIVER_TYPE getDriverType() const = 0;

	//! The mesh buffer that holds the binding is being deleted.
	virtual void onDelete() {}
};

} // namespace video
} // namespace engine
