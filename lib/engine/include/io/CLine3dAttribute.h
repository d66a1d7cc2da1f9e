#ifndef ENGINE_IO_CLINE3DATTRIBUTE_H_INCLUDED
#define ENGINE_IO_CLINE3DATTRIBUTE_H_INCLUDED

#include "io/CNumbersAttribute.h"

namespace engine
{
namespace io
{

//! Start X, Y, Z, end X, Y, Z as six floats.
class CLine3dAttribute : public CNumbersAttribute
{
public:
	CLine3dAttribute(const char* name, const core::line3df& value);

	E_ATTRIBUTE_TYPE getType() const override { return EAT_LINE3D; }
	const char16_t* getTypeString() const override { return u"line3d"; }
};

} // end namespace io
} // end namespace engine

#endif
