/*
 * Parses XML one node at a time from a copy of the whole source held in memory. The constructor
 * loads the source, detects its encoding and converts it to a zero-terminated text of the reader's
 * character width. Each read() then moves ReadPos over one node and leaves its kind, text and
 * attributes in members for the getters. Parsing relies on the closing zero: the scanning loops
 * stop there, so cut-off input ends the document and does not run past the buffer.
 */
#include "io/CXMLReaderImpl.h"

#include <cstring>

#include "core/engineMath.h"
#include "core/fast_atof.h"
#include "engineMemory.h"
#include "io/CEngineXMLFileReadCallBack.h"
#include "io/IFileReadCallBack.h"
#include "os/Printer.h"

namespace engine
{
namespace io
{

namespace
{

// The whole text is held twice while it is converted, and a ZIP member of
// about 1 MB may state a gibibyte: longer sources are refused before anything
// is allocated. The game's XML files are far smaller.
const int kMaxSourceBytes = 32 << 20;

// One unit of the target width from a source unit (already in host order).
// Bytes widen as signed values; wider units keep their low bits.
template <class char_type>
char_type narrowUnit(uint32_t unit, int unitBytes);

// Cuts a wider unit to its low byte: 0x20AC becomes 0xAC.
template <>
char narrowUnit<char>(uint32_t unit, int)
{
	return static_cast<char>(static_cast<unsigned char>(unit & 0xFF));
}

// The signed step makes bytes from 0x80 up land at the top of the 16-bit range: 0xE9 becomes
// 0xFFE9. Bytes are converted one by one, so a multi-byte UTF-8 sequence is not combined into one
// character.
template <>
char16_t narrowUnit<char16_t>(uint32_t unit, int unitBytes)
{
	if (unitBytes == 1)
		return static_cast<char16_t>(
		    static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(unit & 0xFF))));
	return static_cast<char16_t>(unit & 0xFFFF);
}

// Names the encoding reported for the text in memory, which depends on the character type alone;
// FileFormat records what the source used.
template <class char_type>
ETEXT_FORMAT ownFormat();
template <>
ETEXT_FORMAT ownFormat<char>()
{
	return TEXT_FORMAT_UTF8;
}
template <>
ETEXT_FORMAT ownFormat<char16_t>()
{
	return TEXT_FORMAT_UTF16_LE;
}

} // namespace

// Loads everything up front, so the callback is not needed after construction and can be deleted
// at once. With a null callback or a failed load Text stays null, and read() returns false from
// the start.
template <class char_type, class super_class>
CXMLReaderImpl<char_type, super_class>::CXMLReaderImpl(IFileReadCallBack* callback, bool deleteCallBack)
    : Text(0),
      ReadPos(0),
      TextStart(0),
      TextLength(0),
      NodeKind(XML_NODE_NONE),
      FileFormat(TEXT_FORMAT_ASCII),
      OwnFormat(ownFormat<char_type>()),
      SelfClosing(false)
{
	if (!callback)
		return;
	readFile(callback);
	if (deleteCallBack)
		delete callback;
	createEntityTable();
	ReadPos = TextStart;
}

template <class char_type, class super_class>
CXMLReaderImpl<char_type, super_class>::~CXMLReaderImpl()
{
	engineFree(Text);
}

// Loads the source, picks its encoding from the byte order mark and lets convertText build Text.
// It fails, leaving Text null, on a negative or excessive size, a failed allocation or a source
// that delivers nothing.
template <class char_type, class super_class>
bool CXMLReaderImpl<char_type, super_class>::readFile(IFileReadCallBack* callback)
{
	const int size = callback->getSize();
	if (size < 0)
		return false;
	if (size > kMaxSourceBytes) {
		core::stringc text("XML text larger than 32 MiB refused, bytes: ");
		text += size;
		os::Printer::log(text.c_str(), ELL_WARNING);
		return false;
	}
	// The four extra bytes are zeroed below, so the mark tests can look at data[3] even when the
	// source holds a single byte.
	unsigned char* data = static_cast<unsigned char*>(engineAlloc(static_cast<size_t>(size) + 4, EMH_DEFAULT));
	if (!data)
		return false;
	int got = callback->read(data, size);
	if (got <= 0) {
		engineFree(data);
		return false;
	}
	// Keeps the zero padding inside the buffer if the callback reports more than was asked for.
	if (got > size)
		got = size;
	// A source that delivers less than it announced is taken at what it gave.
	std::memset(data + got, 0, 4);
	const unsigned int bytes = static_cast<unsigned int>(got);

	// The 32-bit marks must be tested before the 16-bit ones: FF FE 00 00 also begins with the
	// UTF-16 little-endian mark FF FE.
	if (data[0] == 0x00 && data[1] == 0x00 && data[2] == 0xFE && data[3] == 0xFF) {
		FileFormat = TEXT_FORMAT_UTF32_BE;
		convertText(data + 4, bytes >= 4 ? bytes - 4 : 0, 4, true);
	} else if (data[0] == 0xFF && data[1] == 0xFE && data[2] == 0x00 && data[3] == 0x00) {
		FileFormat = TEXT_FORMAT_UTF32_LE;
		// A source of only FF FE matches this branch through the zero padding. The length test
		// then gives 0 bytes, where bytes - 4 would wrap to a huge count.
		convertText(data + 4, bytes >= 4 ? bytes - 4 : 0, 4, false);
	} else if (data[0] == 0xFE && data[1] == 0xFF) {
		FileFormat = TEXT_FORMAT_UTF16_BE;
		convertText(data + 2, bytes >= 2 ? bytes - 2 : 0, 2, true);
	} else if (data[0] == 0xFF && data[1] == 0xFE) {
		FileFormat = TEXT_FORMAT_UTF16_LE;
		convertText(data + 2, bytes >= 2 ? bytes - 2 : 0, 2, false);
	} else if (data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
		FileFormat = TEXT_FORMAT_UTF8;
		convertText(data + 3, bytes >= 3 ? bytes - 3 : 0, 1, false);
	} else {
		// Without a mark the bytes are taken one per character.
		FileFormat = TEXT_FORMAT_ASCII;
		convertText(data, bytes, 1, false);
	}
	engineFree(data);
	return Text != 0;
}

// Builds Text from units of 1, 2 or 4 bytes, put together in the given byte order and then fitted
// to char_type. If the allocation fails, Text stays null and readFile reports it.
template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::convertText(const unsigned char* source, unsigned int bytes, int unitBytes,
                                                         bool bigEndian)
{
	// A trailing partial unit (a file cut inside a character) is dropped.
	const unsigned int units = bytes / static_cast<unsigned int>(unitBytes);
	Text = static_cast<char_type*>(engineAlloc((static_cast<size_t>(units) + 1) * sizeof(char_type), EMH_DEFAULT));
	if (!Text)
		return;
	for (unsigned int i = 0; i < units; ++i) {
		const unsigned char* p = source + static_cast<size_t>(i) * unitBytes;
		uint32_t unit = 0;
		for (int b = 0; b < unitBytes; ++b) {
			// Big-endian bytes 00 41 get shifts 8 and 0, little-endian 41 00 get 0 and 8; both
			// give 0x41.
			const int shift = bigEndian ? 8 * (unitBytes - 1 - b) : 8 * b;
			unit |= uint32_t(p[b]) << shift;
		}
		Text[i] = narrowUnit<char_type>(unit, unitBytes);
	}
	Text[units] = 0;
	TextStart = Text;
	// The length counts the closing zero, so 10 units give 11; read() subtracts it again.
	TextLength = units + 1;
}

// In each entry the first character is the replacement and the rest is what must follow the '&' in
// the text. "<lt;" therefore turns "&lt;" into '<', and in "&amp;" the '&' is itself the
// replacement. replaceEntities depends on this layout.
template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::createEntityTable()
{
	Entities.push_back(string_type("&amp;"));
	Entities.push_back(string_type("<lt;"));
	Entities.push_back(string_type(">gt;"));
	Entities.push_back(string_type("\"quot;"));
	Entities.push_back(string_type("'apos;"));
}

// Advances to the next node; false means the end of the text or a failed load.
template <class char_type, class super_class>
bool CXMLReaderImpl<char_type, super_class>::read()
{
	// An element such as <a/> is reported twice, first as an element and then, on the next call,
	// as its end. NodeText is left alone, so the end carries the same name.
	if (SelfClosing) {
		NodeKind = XML_NODE_ELEMENT_END;
		SelfClosing = false;
		NodeAttributes.clear();
		return true;
	}
	// Text is tested first because ReadPos and TextStart are null after a failed load. A zero
	// character inside the text also ends the document.
	if (!Text || static_cast<unsigned int>(ReadPos - TextStart) >= TextLength - 1 || *ReadPos == 0)
		return false;
	return parseCurrentNode();
}

// Returns the text before the next '<' as a node of its own, or handles the tag there. After a
// text node ReadPos rests on the '<', so the next call starts with the tag. Characters after the
// last tag are not reported, since no '<' follows them.
template <class char_type, class super_class>
bool CXMLReaderImpl<char_type, super_class>::parseCurrentNode()
{
	const char_type* start = ReadPos;
	while (*ReadPos && *ReadPos != '<')
		++ReadPos;
	if (!*ReadPos)
		return false;

	if (ReadPos != start) {
		// Only runs of one or two characters are tested for being blank. A line break plus one tab
		// between tags is skipped, while a line break plus three tabs comes out as a text node.
		bool blank = ReadPos - start < 3;
		for (const char_type* p = start; blank && p != ReadPos; ++p)
			blank = isWhiteSpace(*p);
		if (!blank) {
			NodeText = replaceEntities(start, ReadPos);
			NodeKind = XML_NODE_TEXT;
			return true;
		}
	}

	++ReadPos; // the '<'
	switch (*ReadPos) {
	case '/': parseClosingTag(); break;
	case '?': ignoreDefinition(); break;
	case '!':
		// Other declarations starting with '!', such as DOCTYPE, take the comment path too.
		if (ReadPos[1] == '[')
			parseCDATA();
		else
			parseComment();
		break;
	default: parseOpeningTag(); break;
	}
	return true;
}

// Skips to the first '>' and leaves NodeText unchanged, so it still holds the text of an earlier
// node.
template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::ignoreDefinition()
{
	NodeKind = XML_NODE_UNKNOWN;
	while (*ReadPos && *ReadPos != '>')
		++ReadPos;
	if (*ReadPos)
		++ReadPos;
}

// Counts angle brackets so that markup inside the comment does not end it; depth starts at 1 for
// the '<' already passed. An unterminated comment gives an empty text and leaves ReadPos on the
// closing zero, which ends the document at the next read().
template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::parseComment()
{
	NodeKind = XML_NODE_COMMENT;
	const char_type* bang = ReadPos;
	int depth = 1;
	while (*ReadPos) {
		if (*ReadPos == '<')
			++depth;
		else if (*ReadPos == '>' && --depth == 0)
			break;
		++ReadPos;
	}
	if (!*ReadPos) {
		NodeText = string_type();
		return;
	}
	// The body lies between the two characters after '!' and the two before '>'.
	const long first = 3;
	// For "!--hi-->" the '>' is at offset 7, so last is 5 and the body covers offsets 3 and 4,
	// "hi". With "!---->" last equals first and the text is empty.
	const long last = static_cast<long>(ReadPos - bang) - 2;
	if (last > first)
		NodeText = string_type(bang + first, static_cast<unsigned int>(last - first));
	else
		NodeText = string_type();
	++ReadPos;
}

// Copies the section up to "]]>" unchanged, without replacing entities. A section that is never
// closed gives an empty text.
template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::parseCDATA()
{
	NodeKind = XML_NODE_CDATA;
	// Skip "![CDATA[" (only as far as the text goes).
	for (int i = 0; i < 8 && *ReadPos; ++i)
		++ReadPos;
	const char_type* begin = ReadPos;
	while (*ReadPos) {
		// The distance test keeps the look back at two characters inside the body, so the brackets
		// of the opening marker cannot count as the end.
		if (*ReadPos == '>' && ReadPos - begin >= 2 && ReadPos[-1] == ']' && ReadPos[-2] == ']') {
			NodeText = string_type(begin, static_cast<unsigned int>(ReadPos - begin - 2));
			++ReadPos;
			return;
		}
		++ReadPos;
	}
	NodeText = string_type();
}

// Takes everything between '/' and '>' as the name, blanks included, and drops the attributes of
// the last element.
template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::parseClosingTag()
{
	NodeKind = XML_NODE_ELEMENT_END;
	SelfClosing = false;
	NodeAttributes.clear();
	++ReadPos; // the '/'
	const char_type* begin = ReadPos;
	while (*ReadPos && *ReadPos != '>')
		++ReadPos;
	NodeText = string_type(begin, static_cast<unsigned int>(ReadPos - begin));
	if (*ReadPos)
		++ReadPos;
}

// Reads the element name and then attributes until '>' or '/'. The name is stored last because a
// slash directly behind it must first be cut off. Both forms of an empty element set SelfClosing,
// from which the next read() makes the end node.
template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::parseOpeningTag()
{
	NodeKind = XML_NODE_ELEMENT;
	SelfClosing = false;
	NodeAttributes.clear();

	const char_type* nameBegin = ReadPos;
	while (*ReadPos && *ReadPos != '>' && !isWhiteSpace(*ReadPos))
		++ReadPos;
	const char_type* nameEnd = ReadPos;

	bool endedOnSlash = false;
	while (*ReadPos && *ReadPos != '>') {
		if (isWhiteSpace(*ReadPos)) {
			++ReadPos;
			continue;
		}
		// Reached for a slash after a blank or an attribute, as in <br /> or <a b="1"/>.
		if (*ReadPos == '/') {
			SelfClosing = true;
			endedOnSlash = true;
			break;
		}

		const char_type* attrNameBegin = ReadPos;
		while (*ReadPos && !isWhiteSpace(*ReadPos) && *ReadPos != '=')
			++ReadPos;
		const char_type* attrNameEnd = ReadPos;
		if (!*ReadPos)
			return; // cut off: the element keeps what it has, the text is done
		// Steps over the '=' or blank that ended the name, then on to the next quote, so b = "1"
		// is read like b="1".
		++ReadPos;
		while (*ReadPos && *ReadPos != '"' && *ReadPos != '\'')
			++ReadPos;
		if (!*ReadPos)
			return;
		const char_type quote = *ReadPos++;
		const char_type* valueBegin = ReadPos;
		// Only the same kind of quote closes the value, so "it's" keeps its apostrophe.
		while (*ReadPos && *ReadPos != quote)
			++ReadPos;
		if (!*ReadPos)
			return;
		SAttribute attr;
		attr.AttrName = string_type(attrNameBegin, static_cast<unsigned int>(attrNameEnd - attrNameBegin));
		attr.AttrValue = replaceEntities(valueBegin, ReadPos);
		NodeAttributes.push_back(attr);
		++ReadPos; // the closing quote
	}

	// In <br/> no blank separates the slash, so the scan above read "br/" as the name; the slash
	// is removed here.
	if (nameEnd != nameBegin && nameEnd[-1] == '/') {
		--nameEnd;
		SelfClosing = true;
	}
	NodeText = string_type(nameBegin, static_cast<unsigned int>(nameEnd - nameBegin));

	if (endedOnSlash) {
		++ReadPos; // the '/'
		if (*ReadPos)
			++ReadPos; // and the character after it
	} else if (*ReadPos) {
		++ReadPos; // the '>'
	}
}

// Copies a range of the text with the five predefined entities replaced. Unknown ones, such as
// "&#65;", are copied as they stand. The output is not scanned again, so "&amp;lt;" becomes "&lt;"
// and not '<'.
template <class char_type, class super_class>
typename CXMLReaderImpl<char_type, super_class>::string_type
CXMLReaderImpl<char_type, super_class>::replaceEntities(const char_type* begin, const char_type* end) const
{
	const unsigned int length = static_cast<unsigned int>(end - begin);
	// One pass into a buffer of the text's length: a replacement never
	// lengthens the text, so a long run of entities costs linear time.
	core::array<char_type> out(length);
	for (unsigned int i = 0; i < length; ++i) {
		if (begin[i] == '&' && i + 2 < length) {
			bool replaced = false;
			for (unsigned int e = 0; e < Entities.size() && !replaced; ++e) {
				const string_type& entity = Entities[e];
				const unsigned int nameLength = entity.size() - 1;
				// The length test comes first so that the comparison never reads beyond the range.
				if (i + 1 + nameLength > length ||
				    std::memcmp(begin + i + 1, entity.c_str() + 1, nameLength * sizeof(char_type)) != 0)
					continue;
				out.push_back(entity[0]);
				// Skips the name; the loop's own step covers the '&'. For "&lt;" that is 3 + 1
				// characters.
				i += nameLength;
				replaced = true;
			}
			if (replaced)
				continue;
		}
		out.push_back(begin[i]);
	}
	return string_type(out.const_pointer(), out.size());
}

// With duplicate names the first attribute wins. The pointer refers into NodeAttributes, which the
// next opening or closing tag clears.
template <class char_type, class super_class>
const typename CXMLReaderImpl<char_type, super_class>::SAttribute*
CXMLReaderImpl<char_type, super_class>::findAttribute(const char_type* name) const
{
	if (!name)
		return 0;
	for (unsigned int i = 0; i < NodeAttributes.size(); ++i)
		if (NodeAttributes[i].AttrName == name)
			return &NodeAttributes[i];
	return 0;
}

template <class char_type, class super_class>
const char_type* CXMLReaderImpl<char_type, super_class>::getAttributeName(int idx) const
{
	// The cast turns a negative index into a very large one, so this single test refuses both
	// ends.
	if (static_cast<unsigned int>(idx) >= NodeAttributes.size())
		return 0;
	return NodeAttributes[static_cast<unsigned int>(idx)].AttrName.c_str();
}

template <class char_type, class super_class>
const char_type* CXMLReaderImpl<char_type, super_class>::getAttributeValue(int idx) const
{
	if (static_cast<unsigned int>(idx) >= NodeAttributes.size())
		return 0;
	return NodeAttributes[static_cast<unsigned int>(idx)].AttrValue.c_str();
}

template <class char_type, class super_class>
const char_type* CXMLReaderImpl<char_type, super_class>::getAttributeValue(const char_type* name) const
{
	const SAttribute* attr = findAttribute(name);
	return attr ? attr->AttrValue.c_str() : 0;
}

// Gives the text of NoText for a missing attribute where getAttributeValue gives null, so the
// result can be used without a check.
template <class char_type, class super_class>
const char_type* CXMLReaderImpl<char_type, super_class>::getAttributeValueSafe(const char_type* name) const
{
	const SAttribute* attr = findAttribute(name);
	return attr ? attr->AttrValue.c_str() : NoText.c_str();
}

// fast_atof reads 8-bit text, so a 16-bit value is narrowed first.
template <class char_type, class super_class>
float CXMLReaderImpl<char_type, super_class>::toFloat(const string_type& value)
{
	const core::stringc narrow(value.c_str());
	return core::fast_atof(narrow.c_str());
}

// A missing attribute gives 0, which callers cannot tell from a stored "0".
template <class char_type, class super_class>
float CXMLReaderImpl<char_type, super_class>::getAttributeValueAsFloat(const char_type* name) const
{
	const SAttribute* attr = findAttribute(name);
	return attr ? toFloat(attr->AttrValue) : 0.0f;
}

template <class char_type, class super_class>
float CXMLReaderImpl<char_type, super_class>::getAttributeValueAsFloat(int idx) const
{
	if (static_cast<unsigned int>(idx) >= NodeAttributes.size())
		return 0.0f;
	return toFloat(NodeAttributes[static_cast<unsigned int>(idx)].AttrValue);
}

// The number passes through a float, which holds whole numbers exactly up to 16777216.
template <class char_type, class super_class>
int CXMLReaderImpl<char_type, super_class>::getAttributeValueAsInt(const char_type* name) const
{
	return core::toS32(getAttributeValueAsFloat(name));
}

template <class char_type, class super_class>
int CXMLReaderImpl<char_type, super_class>::getAttributeValueAsInt(int idx) const
{
	return core::toS32(getAttributeValueAsFloat(idx));
}

// The member bodies are in this source file, so the two variants are instantiated here for use
// elsewhere.
template class CXMLReaderImpl<char, IReferenceCounted>;
template class CXMLReaderImpl<char16_t, IReferenceCounted>;

// The callback made here is handed over with true, so the constructor deletes it after loading.
// Only a null file gives a null reader; a file that fails to load gives one whose read() returns
// false at once.
IXMLReader* createIXMLReader(IReadFile* file)
{
	if (!file)
		return 0;
	return new CXMLReaderImpl<char16_t, IReferenceCounted>(new CEngineXMLFileReadCallBack(file), true);
}

// Same contract as createIXMLReader, but the text is kept in 8-bit characters.
IXMLReaderUTF8* createIXMLReaderUTF8(IReadFile* file)
{
	if (!file)
		return 0;
	return new CXMLReaderImpl<char, IReferenceCounted>(new CEngineXMLFileReadCallBack(file), true);
}

} // end namespace io
} // end namespace engine
