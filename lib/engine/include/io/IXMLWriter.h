#ifndef ENGINE_IO_IXMLWRITER_H_INCLUDED
#define ENGINE_IO_IXMLWRITER_H_INCLUDED

#include "IReferenceCounted.h"
#include "core/array.h"
#include "core/string.h"

namespace engine
{
namespace io
{

//! Writer of XML text in 16-bit characters, as far as attribute lists use it.
class IXMLWriter : public virtual IReferenceCounted
{
public:
	virtual ~IXMLWriter() {}

	//! The XML declaration.
	virtual void putHeader() = 0;

	//! An element with up to five attributes; a null attribute name ends the
	//! list. An empty element is closed at once.
	virtual void putElement(const char16_t* name, bool empty = false, const char16_t* attr1Name = 0,
	                        const char16_t* attr1Value = 0, const char16_t* attr2Name = 0,
	                        const char16_t* attr2Value = 0, const char16_t* attr3Name = 0,
	                        const char16_t* attr3Value = 0, const char16_t* attr4Name = 0,
	                        const char16_t* attr4Value = 0, const char16_t* attr5Name = 0,
	                        const char16_t* attr5Value = 0) = 0;

	//! An element with any number of attributes, names and values paired by index.
	virtual void putElementLists(const char16_t* name, bool empty, const core::array<core::stringw>& names,
	                             const core::array<core::stringw>& values) = 0;

	virtual void putClosingTag(const char16_t* name) = 0;

	virtual void putLineBreak() = 0;
};

} // end namespace io
} // end namespace engine

#endif
