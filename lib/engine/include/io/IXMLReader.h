#ifndef ENGINE_IO_IXMLREADER_H_INCLUDED
#define ENGINE_IO_IXMLREADER_H_INCLUDED
// The engine's XML pull reader: one node per read() call.

#include "IReferenceCounted.h"

namespace engine
{
namespace io
{

class IReadFile;

//! Text formats of a source file and of a reader.
enum ETEXT_FORMAT
{
	TEXT_FORMAT_ASCII = 0,
	TEXT_FORMAT_UTF8 = 1,
	TEXT_FORMAT_UTF16_BE = 2,
	TEXT_FORMAT_UTF16_LE = 3,
	TEXT_FORMAT_UTF32_BE = 4,
	TEXT_FORMAT_UTF32_LE = 5
};

//! Kinds of node the reader hands out.
enum E_XML_NODE_TYPE
{
	XML_NODE_NONE = 0,        //!< before the first read
	XML_NODE_ELEMENT = 1,     //!< opening or empty tag
	XML_NODE_ELEMENT_END = 2, //!< end tag, also generated after an empty element
	XML_NODE_TEXT = 3,
	XML_NODE_COMMENT = 4,
	XML_NODE_CDATA = 5,
	XML_NODE_UNKNOWN = 6 //!< a "<?" tag: processing instruction or declaration
};

//! Reader of XML text in characters of char_type (char or char16_t).
template <class char_type, class super_class>
class IEngineXMLReader : public super_class
{
public:
	virtual ~IEngineXMLReader() {}

	//! Moves to the next node; false when there is none.
	virtual bool read() = 0;

	virtual E_XML_NODE_TYPE getNodeType() const = 0;

	virtual int getAttributeCount() const = 0;

	//! Name of attribute idx, null when idx (as unsigned) is not below the count.
	virtual const char_type* getAttributeName(int idx) const = 0;

	//! Value of attribute idx, null likewise.
	virtual const char_type* getAttributeValue(int idx) const = 0;

	//! Value of the first attribute with exactly this name, or null.
	virtual const char_type* getAttributeValue(const char_type* name) const = 0;

	//! The value, or an empty text when there is no such attribute.
	virtual const char_type* getAttributeValueSafe(const char_type* name) const = 0;

	//! The float value converted toward zero; 0 when absent.
	virtual int getAttributeValueAsInt(const char_type* name) const = 0;
	virtual int getAttributeValueAsInt(int idx) const = 0;

	//! The value parsed as a decimal float; 0 when absent.
	virtual float getAttributeValueAsFloat(const char_type* name) const = 0;
	virtual float getAttributeValueAsFloat(int idx) const = 0;

	//! Element name, or the text of a text, comment or CDATA node.
	virtual const char_type* getNodeName() const = 0;
	virtual const char_type* getNodeData() const = 0;

	//! True for an element written as an empty tag.
	virtual bool isEmptyElement() const = 0;

	//! Format found in the file.
	virtual ETEXT_FORMAT getSourceFormat() const = 0;

	//! The reader's own format: UTF-16 LE for 16-bit readers, UTF-8 for 8-bit ones.
	virtual ETEXT_FORMAT getParserFormat() const = 0;
};

//! Reader of 16-bit characters.
typedef IEngineXMLReader<char16_t, IReferenceCounted> IXMLReader;
//! Reader of 8-bit characters.
typedef IEngineXMLReader<char, IReferenceCounted> IXMLReaderUTF8;

//! Reads the whole file at once (the reader keeps no reference to it after
//! construction) and answers a 16-bit reader; null for a null file.
IXMLReader* createIXMLReader(IReadFile* file);

//! The same with an 8-bit reader.
IXMLReaderUTF8* createIXMLReaderUTF8(IReadFile* file);

} // end namespace io
} // end namespace engine

#endif
