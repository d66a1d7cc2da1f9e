#ifndef ENGINE_IO_CRECTATTRIBUTE_H_INCLUDED
#define ENGINE_IO_CRECTATTRIBUTE_H_INCLUDED

#include "io/CNumbersAttribute.h"

namespace engine
{
namespace io
{

//! Top-left X, Y, bottom-right X, Y as four integers.
class CRectAttribute : public CNumbersAttribute
{
public:
	CRectAttribute(const char* name, const core::recti& value);

	E_ATTRIBUTE_TYPE getType() const override { return EAT_RECT; }
	const char16_t* getTypeString() const override { return u"rect"; }
};

} // end namespace io
} // end namespace engine

#endif
