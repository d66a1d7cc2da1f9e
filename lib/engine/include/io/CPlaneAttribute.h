#ifndef ENGINE_IO_CPLANEATTRIBUTE_H_INCLUDED
#define ENGINE_IO_CPLANEATTRIBUTE_H_INCLUDED

#include "io/CNumbersAttribute.h"

namespace engine
{
namespace io
{

//! Normal X, Y, Z and D as four floats.
class CPlaneAttribute : public CNumbersAttribute
{
public:
	CPlaneAttribute(const char* name, const core::plane3df& value);

	E_ATTRIBUTE_TYPE getType() const override { return EAT_PLANE; }
	const char16_t* getTypeString() const override { return u"plane"; }
};

} // end namespace io
} // end namespace engine

#endif
