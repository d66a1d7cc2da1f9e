#ifndef ENGINE_IO_CSTRINGATTRIBUTE_H_INCLUDED
#define ENGINE_IO_CSTRINGATTRIBUTE_H_INCLUDED

#include "io/IAttribute.h"

namespace engine
{
namespace io
{

//! A text of 8-bit or 16-bit characters; the width is fixed by the text the
//! attribute was made from, and texts of the other width are converted into it.
class CStringAttribute : public IAttribute
{
public:
	CStringAttribute(const char* name, const char* text);
	CStringAttribute(const char* name, const char16_t* text);

	//! atoi of the narrowed text.
	int getInt() const override;
	float getFloat() const override;
	//! "true" in any case.
	bool getBool() const override;
	core::stringc getString() const override;
	core::stringw getStringW() const override;
	void setInt(int value) override;
	void setFloat(float value) override;
	void setString(const char* text) override;
	void setString(const char16_t* text) override;
	//! Two lower-case hexadecimal digits per byte, high nibble first.
	void setBinary(const void* data, int size) override;
	//! Clears out and decodes digit pairs from the start of the text.
	void getBinary(void* out, int maxSize) const override;

	E_ATTRIBUTE_TYPE getType() const override { return EAT_STRING; }
	const char16_t* getTypeString() const override { return u"string"; }

	bool WideMode;
	core::stringc NarrowText;
	core::stringw WideText;
};

} // end namespace io
} // end namespace engine

#endif
