/*
 * Keeps a single float and hands conversion to and from text to the attrtext helpers, where the
 * format rules live.
 */
#include "io/CFloatAttribute.h"

#include "attributeText.h"

namespace engine
{
namespace io
{

CFloatAttribute::CFloatAttribute(const char* name, float value) : FloatValue(value) { AttrName = name; }

core::stringw CFloatAttribute::getStringW() const { return attrtext::floatText(FloatValue); }

void CFloatAttribute::setString(const char* text) { FloatValue = attrtext::toFloat(text); }

} // end namespace io
} // end namespace engine
