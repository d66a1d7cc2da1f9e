#pragma once
// The triangles of a node for collision queries, in world space. A node holds
// one reference on its selector. The caller owns the output array and sizes it
// with getTriangleCount(); a selector never writes more than the array size.
// The box and line variants may filter, but need not: callers test what they
// get back themselves.
#include "IReferenceCounted.h"
#include "core/CMatrix4.h"
#include "core/aabbox3d.h"
#include "core/line3d.h"
#include "core/triangle3d.h"

namespace engine
{
namespace scene
{

class ITriangleSelector : public virtual IReferenceCounted
{
public:
	virtual ~ITriangleSelector() {}

	virtual int getTriangleCount() const = 0;
	//! transform, when given, is applied after the node's transformation.
	virtual void getTriangles(core::triangle3df* triangles, int arraySize, int& outTriangleCount,
	                          const core::matrix4* transform = nullptr) const = 0;
	virtual void getTriangles(core::triangle3df* triangles, int arraySize, int& outTriangleCount,
	                          const core::aabbox3df& box, const core::matrix4* transform = nullptr) const = 0;
	virtual void getTriangles(core::triangle3df* triangles, int arraySize, int& outTriangleCount,
	                          const core::line3df& line, const core::matrix4* transform = nullptr) const = 0;
};

} // namespace scene
} // namespace engine
