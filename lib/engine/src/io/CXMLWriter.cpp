/*
 * Turns elements, attributes and line breaks into XML and writes it as UTF-8 to a file it holds a
 * reference on. The tag methods build on putText, which converts UTF-16, and all output ends in
 * putBytes. Depth and AtLineStart carry the layout from call to call, so tags must be closed in
 * the reverse of the order they were opened.
 */
#include "io/CXMLWriter.h"

#include "io/IWriteFile.h"

namespace engine
{
namespace io
{

CXMLWriter::CXMLWriter(IWriteFile* file) : File(file), Depth(0), AtLineStart(true), Failed(false)
{
	// Without a file the writer starts out failed, which keeps putBytes from ever reaching the
	// null pointer.
	if (File)
		File->grab();
	else
		Failed = true;
}

CXMLWriter::~CXMLWriter()
{
	if (File)
		File->drop();
}

void CXMLWriter::putBytes(const char* bytes, unsigned count)
{
	if (Failed || count == 0)
		return;
	// A short write counts as failure, and Failed is not reset here, so later output is dropped
	// rather than continued after a gap.
	if (File->write(bytes, count) != static_cast<int>(count))
		Failed = true;
}

void CXMLWriter::putText(const char16_t* text, bool escape)
{
	if (!text)
		return;
	for (const char16_t* p = text; *p; ++p) {
		unsigned c = *p;
		// A surrogate pair is one character.
		if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
			// For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written below
			// as F0 9F 98 80.
			c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
			++p;
		}
		if (escape) {
			const char* entity = nullptr;
			switch (c) {
			case '&': entity = "&amp;"; break;
			case '<': entity = "&lt;"; break;
			case '>': entity = "&gt;"; break;
			case '"': entity = "&quot;"; break;
			case '\'': entity = "&apos;"; break;
			default: break;
			}
			if (entity) {
				unsigned length = 0;
				while (entity[length])
					++length;
				putBytes(entity, length);
				continue;
			}
		}
		char out[4];
		unsigned n;
		if (c < 0x80) {
			out[0] = static_cast<char>(c);
			n = 1;
		} else if (c < 0x800) {
			out[0] = static_cast<char>(0xC0 | (c >> 6));
			out[1] = static_cast<char>(0x80 | (c & 0x3F));
			n = 2;
		} else if (c < 0x10000) {
			out[0] = static_cast<char>(0xE0 | (c >> 12));
			out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
			out[2] = static_cast<char>(0x80 | (c & 0x3F));
			n = 3;
		} else {
			out[0] = static_cast<char>(0xF0 | (c >> 18));
			out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
			out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
			out[3] = static_cast<char>(0x80 | (c & 0x3F));
			n = 4;
		}
		putBytes(out, n);
	}
}

void CXMLWriter::indent()
{
	// Only the first tag on a line gets tabs; a tag that follows without putLineBreak continues
	// the line.
	if (!AtLineStart)
		return;
	for (int i = 0; i < Depth; ++i)
		putBytes("\t", 1);
	AtLineStart = false;
}

void CXMLWriter::putAttribute(const char16_t* name, const char16_t* value)
{
	putBytes(" ", 1);
	// Names go out unescaped, so the caller must pass valid XML names.
	putText(name, false);
	putBytes("=\"", 2);
	putText(value ? value : u"", true);
	putBytes("\"", 1);
}

void CXMLWriter::openTag(const char16_t* name)
{
	indent();
	putBytes("<", 1);
	putText(name, false);
}

void CXMLWriter::endTag(bool empty)
{
	if (empty)
		putBytes(" />", 3);
	else {
		putBytes(">", 1);
		++Depth;
	}
}

void CXMLWriter::putHeader()
{
	putBytes("<?xml version=\"1.0\"?>\n", 22);
	AtLineStart = true;
}

void CXMLWriter::putElement(const char16_t* name, bool empty, const char16_t* attr1Name, const char16_t* attr1Value,
                            const char16_t* attr2Name, const char16_t* attr2Value, const char16_t* attr3Name,
                            const char16_t* attr3Value, const char16_t* attr4Name, const char16_t* attr4Value,
                            const char16_t* attr5Name, const char16_t* attr5Value)
{
	const char16_t* names[] = {attr1Name, attr2Name, attr3Name, attr4Name, attr5Name};
	const char16_t* values[] = {attr1Value, attr2Value, attr3Value, attr4Value, attr5Value};
	openTag(name);
	// The first null name ends the list, and pairs after it are ignored; a null value is written
	// as an empty one.
	for (int i = 0; i < 5 && names[i]; ++i)
		putAttribute(names[i], values[i]);
	endTag(empty);
}

void CXMLWriter::putElementLists(const char16_t* name, bool empty, const core::array<core::stringw>& names,
                                 const core::array<core::stringw>& values)
{
	openTag(name);
	// Surplus entries in the longer list are dropped.
	for (unsigned i = 0; i < names.size() && i < values.size(); ++i)
		putAttribute(names[i].c_str(), values[i].c_str());
	endTag(empty);
}

void CXMLWriter::putClosingTag(const char16_t* name)
{
	// Lowered before indenting, so the closing tag lines up with its opening tag: opened at Depth
	// 1, the content is at 2 and the close returns to 1. A surplus close stays at 0.
	if (Depth > 0)
		--Depth;
	indent();
	putBytes("</", 2);
	putText(name, false);
	putBytes(">", 1);
}

void CXMLWriter::putLineBreak()
{
	putBytes("\n", 1);
	AtLineStart = true;
}

} // end namespace io
} // end namespace engine
