/*
 * Stores a 3D vector as three floats.
 */
#include "io/CVector3DAttribute.h"

namespace engine
{
namespace io
{

CVector3DAttribute::CVector3DAttribute(const char* name, const core::vector3df& value)
    : CNumbersAttribute(name, 3, true)
{
	setVector(value);
}

// Gives a matrix that translates by the vector, where the base version would copy the numbers into
// its first entries.
core::matrix4 CVector3DAttribute::getMatrix() const
{
	core::matrix4 m;
	m.setTranslation(getVector());
	return m;
}

} // end namespace io
} // end namespace engine
