#include "io/CRectAttribute.h"

namespace engine
{
namespace io
{

CRectAttribute::CRectAttribute(const char* name, const core::recti& value) : CNumbersAttribute(name, 4, false)
{
	setRect(value);
}

} // end namespace io
} // end namespace engine
