#ifndef ENGINE_IO_CSTRINGWARRAYATTRIBUTE_H_INCLUDED
#define ENGINE_IO_CSTRINGWARRAYATTRIBUTE_H_INCLUDED

#include "io/IAttribute.h"

namespace engine
{
namespace io
{

//! An array of 16-bit strings; it converts to nothing else.
class CStringWArrayAttribute : public IAttribute
{
public:
	CStringWArrayAttribute(const char* name, const core::array<core::stringw>& value);

	core::array<core::stringw> getArray() const override { return Strings; }
	void setArray(const core::array<core::stringw>& value) override { Strings = value; }

	E_ATTRIBUTE_TYPE getType() const override { return EAT_STRINGWARRAY; }
	const char16_t* getTypeString() const override { return u"stringwarray"; }

	core::array<core::stringw> Strings;
};

} // end namespace io
} // end namespace engine

#endif
