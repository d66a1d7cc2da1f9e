/*
 * Holds a bool whose text form is true just for the exact lower-case word "true"; null gives
 * false.
 */
#include "io/CBoolAttribute.h"

#include <cstring>

namespace engine
{
namespace io
{

CBoolAttribute::CBoolAttribute(const char* name, bool value) : BoolValue(value) { AttrName = name; }

void CBoolAttribute::setString(const char* text) { BoolValue = text && std::strcmp(text, "true") == 0; }

} // end namespace io
} // end namespace engine
