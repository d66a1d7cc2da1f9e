/*
 * Stores a triangle as nine floats, three per corner.
 */
#include "io/CTriangleAttribute.h"

namespace engine
{
namespace io
{

CTriangleAttribute::CTriangleAttribute(const char* name, const core::triangle3df& value)
    : CNumbersAttribute(name, 9, true)
{
	setTriangle(value);
}

// Builds the plane through the three corners; the base version would read the first four numbers
// as normal and D.
core::plane3df CTriangleAttribute::getPlane() const
{
	const core::triangle3df t = getTriangle();
	return core::plane3df(t.CornerA, t.CornerB, t.CornerC);
}

} // end namespace io
} // end namespace engine
