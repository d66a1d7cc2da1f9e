#ifndef ENGINE_IO_CLINE2DATTRIBUTE_H_INCLUDED
#define ENGINE_IO_CLINE2DATTRIBUTE_H_INCLUDED

#include "io/CNumbersAttribute.h"

namespace engine
{
namespace io
{

//! Start X, Y, end X, Y as four floats.
class CLine2dAttribute : public CNumbersAttribute
{
public:
	CLine2dAttribute(const char* name, const core::line2df& value);

	E_ATTRIBUTE_TYPE getType() const override { return EAT_LINE2D; }
	const char16_t* getTypeString() const override { return u"line2d"; }
};

} // end namespace io
} // end namespace engine

#endif
