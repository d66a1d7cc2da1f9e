#ifndef ENGINE_IO_CBINARYATTRIBUTE_H_INCLUDED
#define ENGINE_IO_CBINARYATTRIBUTE_H_INCLUDED

#include "io/CStringAttribute.h"

namespace engine
{
namespace io
{

//! Bytes, kept as lower-case hexadecimal 8-bit text.
class CBinaryAttribute : public CStringAttribute
{
public:
	CBinaryAttribute(const char* name, const void* data, int size);

	E_ATTRIBUTE_TYPE getType() const override { return EAT_BINARY; }
	const char16_t* getTypeString() const override { return u"binary"; }
};

} // end namespace io
} // end namespace engine

#endif
