/*
 * Keeps one integer; floats are converted by core::toS32 and text by attrtext::toInt before they
 * replace it.
 */
#include "io/CIntAttribute.h"

#include "attributeText.h"

namespace engine
{
namespace io
{

CIntAttribute::CIntAttribute(const char* name, int value) : IntValue(value) { AttrName = name; }

void CIntAttribute::setFloat(float value) { IntValue = core::toS32(value); }

void CIntAttribute::setString(const char* text) { IntValue = attrtext::toInt(text); }

} // end namespace io
} // end namespace engine
