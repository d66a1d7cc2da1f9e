#include "io/CLine3dAttribute.h"

namespace engine
{
namespace io
{

CLine3dAttribute::CLine3dAttribute(const char* name, const core::line3df& value) : CNumbersAttribute(name, 6, true)
{
	setLine3d(value);
}

} // end namespace io
} // end namespace engine
