/*
 * Stores a raw pointer and converts it to and from hexadecimal text; nothing here follows or frees
 * it.
 */
#include "io/CUserPointerAttribute.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

namespace engine
{
namespace io
{

CUserPointerAttribute::CUserPointerAttribute(const char* name, void* value) : PointerValue(value) { AttrName = name; }

// Keeps the low 32 bits: 0x100000002 gives 2.
int CUserPointerAttribute::getInt() const
{
	const uint32_t low = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(PointerValue));
	return static_cast<int>(low);
}

void CUserPointerAttribute::getString(char* out) const
{
	// 19 bytes hold "0x", 16 digits and the closing zero, so out must be that large.
	if (out)
		std::snprintf(out, 19, "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(PointerValue));
}

// Text that does not parse as "0x" plus hex digits sets the pointer to null.
void CUserPointerAttribute::setString(const char* text)
{
	uintptr_t value = 0;
	if (text && std::sscanf(text, "0x%" SCNxPTR, &value) == 1)
		PointerValue = reinterpret_cast<void*>(value);
	else
		PointerValue = 0;
}

} // end namespace io
} // end namespace engine
