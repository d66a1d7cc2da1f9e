#ifndef ENGINE_IO_CCOLORATTRIBUTE_H_INCLUDED
#define ENGINE_IO_CCOLORATTRIBUTE_H_INCLUDED

#include "io/CNumbersAttribute.h"

namespace engine
{
namespace io
{

//! Red, green, blue, alpha as four floats from 0 to 1; text and numbers are 0xAARRGGBB words.
class CColorAttribute : public CNumbersAttribute
{
public:
	CColorAttribute(const char* name, video::SColor value);

	//! Eight lower-case hexadecimal digits of the 0xAARRGGBB word.
	core::stringw getStringW() const override;
	core::stringc getString() const override;
	//! Reads such a word (an optional 0x, up to eight digits); no digits give 0.
	void setString(const char* text) override;
	using CNumbersAttribute::setString;
	//! The 0xAARRGGBB word.
	int getInt() const override;
	float getFloat() const override;
	//! From a 0xAARRGGBB word.
	void setInt(int value) override;
	void setFloat(float value) override;

	E_ATTRIBUTE_TYPE getType() const override { return EAT_COLOR; }
	const char16_t* getTypeString() const override { return u"color"; }
};

} // end namespace io
} // end namespace engine

#endif
