/*
 * Holds one 32-bit signed integer; the getters derive the float, boolean and text forms from it on
 * each call, and the setters replace it.
 */
#ifndef ENGINE_IO_CINTATTRIBUTE_H_INCLUDED
#define ENGINE_IO_CINTATTRIBUTE_H_INCLUDED

#include "io/IAttribute.h"

namespace engine
{
namespace io
{

//! A 32-bit signed integer.
class CIntAttribute : public IAttribute
{
public:
	CIntAttribute(const char* name, int value);

	int getInt() const override { return IntValue; }
	// A float keeps 24 significant bits, so 16777217 comes back as 16777216.0f while getInt stays
	// exact.
	float getFloat() const override { return static_cast<float>(IntValue); }
	bool getBool() const override { return IntValue != 0; }
	core::stringw getStringW() const override { return core::stringw(IntValue); }
	void setInt(int value) override { IntValue = value; }
	void setFloat(float value) override;
	void setString(const char* text) override;
	using IAttribute::setString;

	E_ATTRIBUTE_TYPE getType() const override { return EAT_INT; }
	const char16_t* getTypeString() const override { return u"int"; }

	int IntValue;
};

} // end namespace io
} // end namespace engine

#endif
