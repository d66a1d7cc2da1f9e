#include "io/CBBoxAttribute.h"

namespace engine
{
namespace io
{

CBBoxAttribute::CBBoxAttribute(const char* name, const core::aabbox3df& value) : CNumbersAttribute(name, 6, true)
{
	setBBox(value);
}

} // end namespace io
} // end namespace engine
