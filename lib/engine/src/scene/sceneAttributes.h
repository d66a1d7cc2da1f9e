#pragma once
// Shared by the scene graph's attribute readers: an attribute missing from a
// list keeps the object's value and is reported in one line; numbered
// attributes ("Point1", "Point2", ...) are walked up to the first gap.
#include "io/IAttributes.h"
#include "os/Printer.h"

#include <cstdio>

namespace engine
{
namespace scene
{

inline bool hasAttribute(io::IAttributes* in, const char* name)
{
	if (in->existsAttribute(name))
		return true;
	os::Printer::log("Attribute missing, value kept", name, ELL_WARNING);
	return false;
}

//! The name prefix followed by the number.
inline core::stringc numberedName(const char* prefix, unsigned number)
{
	char name[64];
	std::snprintf(name, sizeof(name), "%s%u", prefix, number);
	return core::stringc(name);
}

//! Walks the attributes named prefix1, prefix2, ... up to the first number
//! missing, calling read(index of the attribute) for each. Lists written in
//! order are walked in one pass.
template <class Read>
void readNumberedAttributes(io::IAttributes* in, const char* prefix, Read read)
{
	int next = 0;
	for (unsigned number = 1;; ++number) {
		const core::stringc name = numberedName(prefix, number);
		const char* expected = in->getAttributeName(next);
		const int index = expected && name == expected ? next : in->findAttribute(name.c_str());
		if (index < 0)
			return;
		read(index);
		next = index + 1;
	}
}

} // namespace scene
} // namespace engine
