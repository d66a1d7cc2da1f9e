#include "io/CLine2dAttribute.h"

namespace engine
{
namespace io
{

CLine2dAttribute::CLine2dAttribute(const char* name, const core::line2df& value) : CNumbersAttribute(name, 4, true)
{
	setLine2d(value);
}

} // end namespace io
} // end namespace engine
