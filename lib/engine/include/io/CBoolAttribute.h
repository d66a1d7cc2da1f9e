/*
 * Holds one boolean and serves it through the attribute interface as integer, float, boolean or
 * text, converting on each access so that no second form has to be kept in step.
 */
#ifndef ENGINE_IO_CBOOLATTRIBUTE_H_INCLUDED
#define ENGINE_IO_CBOOLATTRIBUTE_H_INCLUDED

#include "io/IAttribute.h"

namespace engine
{
namespace io
{

//! A boolean.
class CBoolAttribute : public IAttribute
{
public:
	CBoolAttribute(const char* name, bool value);

	int getInt() const override { return BoolValue ? 1 : 0; }
	float getFloat() const override { return BoolValue ? 1.0f : 0.0f; }
	bool getBool() const override { return BoolValue; }
	// Yields the same lower-case words that setString compares against, so a value written as text
	// reads back unchanged.
	core::stringw getStringW() const override { return core::stringw(BoolValue ? "true" : "false"); }
	void setInt(int value) override { BoolValue = value != 0; }
	// Denormals such as 1e-40f count as zero and store false, while 0.5f stores true.
	void setFloat(float value) override { BoolValue = !core::isZeroExp(value); }
	void setBool(bool value) override { BoolValue = value; }
	//! True exactly for "true", case included.
	void setString(const char* text) override;
	using IAttribute::setString;

	E_ATTRIBUTE_TYPE getType() const override { return EAT_BOOL; }
	const char16_t* getTypeString() const override { return u"bool"; }

	bool BoolValue;
};

} // end namespace io
} // end namespace engine

#endif
