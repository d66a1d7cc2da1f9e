#ifndef ENGINE_IO_CENUMATTRIBUTE_H_INCLUDED
#define ENGINE_IO_CENUMATTRIBUTE_H_INCLUDED

#include "io/IAttribute.h"

namespace engine
{
namespace io
{

//! A text with the list of literals it is meant to be one of.
class CEnumAttribute : public IAttribute
{
public:
	CEnumAttribute(const char* name, const char* value, const char* const* literals);

	//! Index of the first literal equal to the text, case ignored; -1 for none.
	int getInt() const override;
	float getFloat() const override { return static_cast<float>(getInt()); }
	bool getBool() const override { return getInt() != 0; }
	core::stringc getString() const override { return Current; }
	core::stringw getStringW() const override;
	const char* getEnum() const override { return Current.c_str(); }
	//! Literal i; an index outside the list empties the text.
	void setInt(int value) override;
	void setFloat(float value) override { setInt(core::toS32(value)); }
	void setString(const char* text) override { Current = text; }
	using IAttribute::setString;
	//! Appends the literals (up to a null pointer) and takes value as the text.
	void setEnum(const char* value, const char* const* literals) override;

	const core::array<core::stringc>& getLiterals() const { return Literals; }

	E_ATTRIBUTE_TYPE getType() const override { return EAT_ENUM; }
	const char16_t* getTypeString() const override { return u"enum"; }

	core::stringc Current;
	core::array<core::stringc> Literals;
};

} // end namespace io
} // end namespace engine

#endif
