#ifndef ENGINE_IO_CMATRIXATTRIBUTE_H_INCLUDED
#define ENGINE_IO_CMATRIXATTRIBUTE_H_INCLUDED

#include "io/CNumbersAttribute.h"

namespace engine
{
namespace io
{

//! The sixteen matrix elements in storage order.
class CMatrixAttribute : public CNumbersAttribute
{
public:
	CMatrixAttribute(const char* name, const core::matrix4& value);

	//! The rotation the matrix holds.
	core::quaternion getQuaternion() const override;

	E_ATTRIBUTE_TYPE getType() const override { return EAT_MATRIX; }
	const char16_t* getTypeString() const override { return u"matrix"; }
};

} // end namespace io
} // end namespace engine

#endif
