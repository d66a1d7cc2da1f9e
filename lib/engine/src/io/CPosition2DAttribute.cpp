#include "io/CPosition2DAttribute.h"

namespace engine
{
namespace io
{

CPosition2DAttribute::CPosition2DAttribute(const char* name, const core::position2di& value)
    : CNumbersAttribute(name, 2, false)
{
	setPosition(value);
}

} // end namespace io
} // end namespace engine
