#pragma once
// A scene node's attribute read with a default: a missing attribute, or no attribute
// set at all, gives the fallback, so scenes written without their optional fields load
// with the design's defaults.
#include "core/string.h"
#include "io/IAttributes.h"

namespace sceneattr
{

inline bool Has(engine::io::IAttributes* attributes, const char* name)
{
    return attributes && attributes->findAttribute(name) >= 0;
}

inline int IntOr(engine::io::IAttributes* attributes, const char* name, int fallback)
{
    return Has(attributes, name) ? attributes->getAttributeAsInt(name) : fallback;
}

inline float FloatOr(engine::io::IAttributes* attributes, const char* name, float fallback)
{
    return Has(attributes, name) ? attributes->getAttributeAsFloat(name) : fallback;
}

inline bool BoolOr(engine::io::IAttributes* attributes, const char* name, bool fallback)
{
    return Has(attributes, name) ? attributes->getAttributeAsBool(name) : fallback;
}

// An absent attribute reads as the empty string.
inline engine::core::stringc StringOr(engine::io::IAttributes* attributes, const char* name)
{
    return Has(attributes, name) ? attributes->getAttributeAsString(name) : engine::core::stringc();
}

} // namespace sceneattr
