#ifndef ENGINE_IO_CVECTOR3DATTRIBUTE_H_INCLUDED
#define ENGINE_IO_CVECTOR3DATTRIBUTE_H_INCLUDED

#include "io/CNumbersAttribute.h"

namespace engine
{
namespace io
{

//! X, Y, Z as three floats.
class CVector3DAttribute : public CNumbersAttribute
{
public:
	CVector3DAttribute(const char* name, const core::vector3df& value);

	//! The identity with the vector as translation.
	core::matrix4 getMatrix() const override;

	E_ATTRIBUTE_TYPE getType() const override { return EAT_VECTOR3D; }
	const char16_t* getTypeString() const override { return u"vector3d"; }
};

} // end namespace io
} // end namespace engine

#endif
