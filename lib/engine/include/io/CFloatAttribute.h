/*
 * Holds one 32-bit float; the setters overwrite it, and the getters derive the integer, boolean
 * and text forms from it on each call.
 */
#ifndef ENGINE_IO_CFLOATATTRIBUTE_H_INCLUDED
#define ENGINE_IO_CFLOATATTRIBUTE_H_INCLUDED

#include "io/IAttribute.h"

namespace engine
{
namespace io
{

//! A 32-bit float.
class CFloatAttribute : public IAttribute
{
public:
	CFloatAttribute(const char* name, float value);

	int getInt() const override { return core::toS32(FloatValue); }
	float getFloat() const override { return FloatValue; }
	//! Zero and denormal values are false.
	bool getBool() const override { return !core::isZeroExp(FloatValue); }
	//! Six decimals.
	core::stringw getStringW() const override;
	// Integers beyond 2^24 in magnitude may be rounded: 16777217 is stored as 16777216, so getInt
	// need not return the number that was set.
	void setInt(int value) override { FloatValue = static_cast<float>(value); }
	void setFloat(float value) override { FloatValue = value; }
	void setString(const char* text) override;
	using IAttribute::setString;

	E_ATTRIBUTE_TYPE getType() const override { return EAT_FLOAT; }
	const char16_t* getTypeString() const override { return u"float"; }

	float FloatValue;
};

} // end namespace io
} // end namespace engine

#endif
