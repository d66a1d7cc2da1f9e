/*
 * Keeps the current enum value as text beside a list of names; the integer form is the index found
 * by a search that ignores case.
 */
#include "io/CEnumAttribute.h"

#include "attributeText.h"

namespace engine
{
namespace io
{

CEnumAttribute::CEnumAttribute(const char* name, const char* value, const char* const* literals)
{
	AttrName = name;
	setEnum(value, literals);
}

int CEnumAttribute::getInt() const
{
	for (unsigned int i = 0; i < Literals.size(); ++i)
		if (Current.equals_ignore_case(Literals[i]))
			return static_cast<int>(i);
	return -1;
}

core::stringw CEnumAttribute::getStringW() const { return attrtext::widen(Current); }

void CEnumAttribute::setInt(int value)
{
	// The cast turns a negative value into a huge one, so this single test rejects both ends of
	// the range.
	if (static_cast<unsigned int>(value) < Literals.size())
		Current = Literals[static_cast<unsigned int>(value)];
	else
		Current = "";
}

void CEnumAttribute::setEnum(const char* value, const char* const* literals)
{
	if (literals)
		for (; *literals; ++literals)
			Literals.push_back(core::stringc(*literals));
	Current = value;
}

} // end namespace io
} // end namespace engine
