#include "io/CPlaneAttribute.h"

namespace engine
{
namespace io
{

CPlaneAttribute::CPlaneAttribute(const char* name, const core::plane3df& value) : CNumbersAttribute(name, 4, true)
{
	setPlane(value);
}

} // end namespace io
} // end namespace engine
