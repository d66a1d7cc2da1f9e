#include "io/IAttribute.h"

namespace engine
{
namespace io
{

void IAttribute::setString(const char16_t* text)
{
	const core::stringc narrow(text);
	setString(narrow.c_str());
}

} // end namespace io
} // end namespace engine
