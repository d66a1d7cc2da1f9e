#ifndef ENGINE_IO_CXMLWRITER_H_INCLUDED
#define ENGINE_IO_CXMLWRITER_H_INCLUDED
// Writes XML as UTF-8 text into a file opened for writing, indenting nested
// elements with tabs. Attribute values are escaped. The writer holds one
// reference on its file; write failures are remembered (hasFailed) rather
// than reported call by call.

#include "io/IXMLWriter.h"

namespace engine
{
namespace io
{

class IWriteFile;

class CXMLWriter : public IXMLWriter
{
public:
	explicit CXMLWriter(IWriteFile* file);
	~CXMLWriter() override;

	void putHeader() override;
	void putElement(const char16_t* name, bool empty = false, const char16_t* attr1Name = 0,
	                const char16_t* attr1Value = 0, const char16_t* attr2Name = 0, const char16_t* attr2Value = 0,
	                const char16_t* attr3Name = 0, const char16_t* attr3Value = 0, const char16_t* attr4Name = 0,
	                const char16_t* attr4Value = 0, const char16_t* attr5Name = 0,
	                const char16_t* attr5Value = 0) override;
	void putElementLists(const char16_t* name, bool empty, const core::array<core::stringw>& names,
	                     const core::array<core::stringw>& values) override;
	void putClosingTag(const char16_t* name) override;
	void putLineBreak() override;

	//! True when a write to the file failed.
	bool hasFailed() const { return Failed; }

private:
	void indent();
	void putText(const char16_t* text, bool escape);
	void putAttribute(const char16_t* name, const char16_t* value);
	//! The start of an element's tag, before its attributes.
	void openTag(const char16_t* name);
	//! The end of the tag: an empty element closes, any other nests one deeper.
	void endTag(bool empty);
	void putBytes(const char* bytes, unsigned count);

	IWriteFile* File;
	int Depth;
	bool AtLineStart;
	bool Failed;
};

} // end namespace io
} // end namespace engine

#endif
