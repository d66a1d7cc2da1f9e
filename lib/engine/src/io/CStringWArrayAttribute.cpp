#include "io/CStringWArrayAttribute.h"

namespace engine
{
namespace io
{

CStringWArrayAttribute::CStringWArrayAttribute(const char* name, const core::array<core::stringw>& value)
    : Strings(value)
{
	AttrName = name;
}

} // end namespace io
} // end namespace engine
