#ifndef ENGINE_IO_CCOLORFATTRIBUTE_H_INCLUDED
#define ENGINE_IO_CCOLORFATTRIBUTE_H_INCLUDED

#include "io/CNumbersAttribute.h"

namespace engine
{
namespace io
{

//! Red, green, blue, alpha as four floats; its text form stays the list.
class CColorfAttribute : public CNumbersAttribute
{
public:
	CColorfAttribute(const char* name, video::SColorf value);

	//! The 0xAARRGGBB word of getColor.
	int getInt() const override;
	float getFloat() const override;
	//! From a 0xAARRGGBB word.
	void setInt(int value) override;
	void setFloat(float value) override;

	E_ATTRIBUTE_TYPE getType() const override { return EAT_COLORF; }
	const char16_t* getTypeString() const override { return u"colorf"; }
};

} // end namespace io
} // end namespace engine

#endif
