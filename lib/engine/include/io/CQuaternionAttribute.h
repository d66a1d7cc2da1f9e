#ifndef ENGINE_IO_CQUATERNIONATTRIBUTE_H_INCLUDED
#define ENGINE_IO_CQUATERNIONATTRIBUTE_H_INCLUDED

#include "io/CNumbersAttribute.h"

namespace engine
{
namespace io
{

//! X, Y, Z, W as four floats.
class CQuaternionAttribute : public CNumbersAttribute
{
public:
	CQuaternionAttribute(const char* name, const core::quaternion& value);

	//! The rotation matrix (transposed form).
	core::matrix4 getMatrix() const override;

	E_ATTRIBUTE_TYPE getType() const override { return EAT_QUATERNION; }
	const char16_t* getTypeString() const override { return u"quaternion"; }
};

} // end namespace io
} // end namespace engine

#endif
