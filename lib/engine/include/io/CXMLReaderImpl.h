#ifndef ENGINE_IO_CXMLREADERIMPL_H_INCLUDED
#define ENGINE_IO_CXMLREADERIMPL_H_INCLUDED
// The XML pull reader behind IFileSystem::createXMLReader (16-bit) and
// createXMLReaderUTF8 (8-bit). It copies the whole source at construction and
// releases the file; node data stays valid until the next read(). Malformed
// text is read by the same rules, never beyond its end, and in time and memory
// linear in its length. A source stating more than 32 MiB is refused with a
// warning (the reader then has no node).

#include "core/array.h"
#include "core/string.h"
#include "io/IXMLReader.h"

namespace engine
{
namespace io
{

class IFileReadCallBack;

//! The XML pull reader. It loads the whole source at construction, converts it
//! unit by unit to char_type and hands out one node per read(). No DTD, no
//! namespaces, no validation: malformed text is read by the same rules and
//! never read beyond its end.
template <class char_type, class super_class>
class CXMLReaderImpl : public IEngineXMLReader<char_type, super_class>
{
public:
	//! Reads the whole source; deletes the callback afterwards when asked.
	CXMLReaderImpl(IFileReadCallBack* callback, bool deleteCallBack = true);
	~CXMLReaderImpl() override;

	bool read() override;
	E_XML_NODE_TYPE getNodeType() const override { return NodeKind; }
	int getAttributeCount() const override { return static_cast<int>(NodeAttributes.size()); }
	const char_type* getAttributeName(int idx) const override;
	const char_type* getAttributeValue(int idx) const override;
	const char_type* getAttributeValue(const char_type* name) const override;
	const char_type* getAttributeValueSafe(const char_type* name) const override;
	int getAttributeValueAsInt(const char_type* name) const override;
	int getAttributeValueAsInt(int idx) const override;
	float getAttributeValueAsFloat(const char_type* name) const override;
	float getAttributeValueAsFloat(int idx) const override;
	const char_type* getNodeName() const override { return NodeText.c_str(); }
	const char_type* getNodeData() const override { return NodeText.c_str(); }
	bool isEmptyElement() const override { return SelfClosing; }
	ETEXT_FORMAT getSourceFormat() const override { return FileFormat; }
	ETEXT_FORMAT getParserFormat() const override { return OwnFormat; }

private:
	typedef core::string<char_type> string_type;

	struct SAttribute
	{
		string_type AttrName;
		string_type AttrValue;
	};

	bool readFile(IFileReadCallBack* callback);
	void convertText(const unsigned char* source, unsigned int bytes, int unitBytes, bool bigEndian);
	bool parseCurrentNode();
	void parseComment();
	void parseCDATA();
	void parseClosingTag();
	void ignoreDefinition();
	void parseOpeningTag();
	void createEntityTable();
	string_type replaceEntities(const char_type* begin, const char_type* end) const;
	const SAttribute* findAttribute(const char_type* name) const;
	static float toFloat(const string_type& value);

	static bool isWhiteSpace(char_type c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

	char_type* Text; // the whole converted text, zero-terminated
	const char_type* ReadPos;
	const char_type* TextStart;
	unsigned int TextLength; // characters from TextStart, terminator included
	E_XML_NODE_TYPE NodeKind;
	ETEXT_FORMAT FileFormat;
	ETEXT_FORMAT OwnFormat;
	string_type NodeText;
	string_type NoText;
	bool SelfClosing;
	core::array<string_type> Entities;
	core::array<SAttribute> NodeAttributes;
};

} // end namespace io
} // end namespace engine

#endif
