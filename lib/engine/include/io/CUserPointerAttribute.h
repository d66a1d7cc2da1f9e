#ifndef ENGINE_IO_CUSERPOINTERATTRIBUTE_H_INCLUDED
#define ENGINE_IO_CUSERPOINTERATTRIBUTE_H_INCLUDED

#include "io/IAttribute.h"

namespace engine
{
namespace io
{

//! An untyped pointer. Its text form ("0x" and hexadecimal digits) carries the
//! whole pointer.
class CUserPointerAttribute : public IAttribute
{
public:
	CUserPointerAttribute(const char* name, void* value);

	void* getUserPointer() const override { return PointerValue; }
	void setUserPointer(void* value) override { PointerValue = value; }
	//! The low 32 bits of the pointer's value.
	int getInt() const override;
	bool getBool() const override { return PointerValue != 0; }
	//! Writes "0x%x"-style text into out, which must hold 19 characters.
	void getString(char* out) const;
	using IAttribute::getString;
	void setString(const char* text) override;
	using IAttribute::setString;

	E_ATTRIBUTE_TYPE getType() const override { return EAT_USER_POINTER; }
	const char16_t* getTypeString() const override { return u"userPointer"; }

	void* PointerValue;
};

} // end namespace io
} // end namespace engine

#endif
