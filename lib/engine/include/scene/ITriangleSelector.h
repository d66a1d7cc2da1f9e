#pragma once
// The triangles of a node for collision queries. A node holds one reference
// on its selector.
// PENDING(scene): the triangle queries come with the collision subsystem.
#include "IReferenceCounted.h"

namespace engine
{
namespace scene
{

class ITriangleSelector : public virtual IReferenceCounted
{
public:
	virtual ~ITriangleSelector() {}
};

} // namespace scene
} // namespace engine
