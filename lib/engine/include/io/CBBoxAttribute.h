#ifndef ENGINE_IO_CBBOXATTRIBUTE_H_INCLUDED
#define ENGINE_IO_CBBOXATTRIBUTE_H_INCLUDED

#include "io/CNumbersAttribute.h"

namespace engine
{
namespace io
{

//! Minimum X, Y, Z, maximum X, Y, Z as six floats.
class CBBoxAttribute : public CNumbersAttribute
{
public:
	CBBoxAttribute(const char* name, const core::aabbox3df& value);

	E_ATTRIBUTE_TYPE getType() const override { return EAT_BBOX; }
	const char16_t* getTypeString() const override { return u"box3d"; }
};

} // end namespace io
} // end namespace engine

#endif
