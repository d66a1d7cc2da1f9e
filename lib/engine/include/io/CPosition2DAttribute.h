#ifndef ENGINE_IO_CPOSITION2DATTRIBUTE_H_INCLUDED
#define ENGINE_IO_CPOSITION2DATTRIBUTE_H_INCLUDED

#include "io/CNumbersAttribute.h"

namespace engine
{
namespace io
{

//! X, Y as two integers.
class CPosition2DAttribute : public CNumbersAttribute
{
public:
	CPosition2DAttribute(const char* name, const core::position2di& value);

	E_ATTRIBUTE_TYPE getType() const override { return EAT_POSITION2D; }
	const char16_t* getTypeString() const override { return u"position"; }
};

} // end namespace io
} // end namespace engine

#endif
