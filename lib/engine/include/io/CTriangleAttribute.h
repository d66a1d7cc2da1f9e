#ifndef ENGINE_IO_CTRIANGLEATTRIBUTE_H_INCLUDED
#define ENGINE_IO_CTRIANGLEATTRIBUTE_H_INCLUDED

#include "io/CNumbersAttribute.h"

namespace engine
{
namespace io
{

//! Corners A, B, C as nine floats.
class CTriangleAttribute : public CNumbersAttribute
{
public:
	CTriangleAttribute(const char* name, const core::triangle3df& value);

	//! The plane through the three corners.
	core::plane3df getPlane() const override;

	E_ATTRIBUTE_TYPE getType() const override { return EAT_TRIANGLE3D; }
	const char16_t* getTypeString() const override { return u"triangle"; }
};

} // end namespace io
} // end namespace engine

#endif
