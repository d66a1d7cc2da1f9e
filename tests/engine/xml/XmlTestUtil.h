/*
 * Turns a byte string into an XML reader and a reader's nodes into lines of text, so that a test
 * can compare a whole parse with one expected string. makeReader picks the reader by character
 * type, and events walks it to the end, passing names and data through render, which leaves plain
 * ASCII.
 */
#pragma once
// Helpers shared by the XML reader tests: readers over byte strings and a
// printable node stream.
#include <string>

#include "IReferenceCounted.h"
#include "io/IReadFile.h"
#include "io/IXMLReader.h"

namespace xmltest
{

template <class CharT>
engine::io::IEngineXMLReader<CharT, engine::IReferenceCounted>* makeReader(const std::string& bytes);

template <>
inline engine::io::IXMLReaderUTF8* makeReader<char>(const std::string& bytes)
{
	// The file gets a pointer into the string, whose memory stays the caller's.
	engine::io::IReadFile* file =
	    engine::io::createMemoryReadFile(const_cast<char*>(bytes.data()), long(bytes.size()), "mem.xml", false);
	engine::io::IXMLReaderUTF8* reader = engine::io::createIXMLReaderUTF8(file);
	// Gives up the creation reference; from here the reader lives on whatever it took from the
	// file.
	file->drop();
	return reader;
}

template <>
inline engine::io::IXMLReader* makeReader<char16_t>(const std::string& bytes)
{
	engine::io::IReadFile* file =
	    engine::io::createMemoryReadFile(const_cast<char*>(bytes.data()), long(bytes.size()), "mem.xml", false);
	engine::io::IXMLReader* reader = engine::io::createIXMLReader(file);
	file->drop();
	return reader;
}

template <class CharT>
std::string render(const CharT* text)
{
	std::string out;
	if (!text)
		return "(null)";
	for (; *text; ++text) {
		// A plain char may be signed: without the cast 0xC3 would print as ffffffc3. The backslash
		// is escaped too, so an escape cannot be confused with text.
		const unsigned u = sizeof(CharT) == 1 ? unsigned(static_cast<unsigned char>(*text)) : unsigned(*text);
		if (u >= 0x20 && u <= 0x7E && u != 0x5C) {
			out += char(u);
		} else {
			char buf[16];
			std::snprintf(buf, sizeof buf, "\\x{%x}", u);
			out += buf;
		}
	}
	return out;
}

// The node stream in the form tests/engine/xml/expat_events.py prints.
template <class CharT>
std::string events(engine::io::IEngineXMLReader<CharT, engine::IReferenceCounted>* reader, int limit = 100000)
{
	using namespace engine::io;
	std::string out;
	// With limit 2, two nodes leave the counter at 0 and the next test makes it -1 without a read,
	// which is what marks the stream as endless below.
	while (limit-- > 0 && reader->read()) {
		switch (reader->getNodeType()) {
		case XML_NODE_ELEMENT:
			out += "ELEMENT " + render(reader->getNodeName()) + (reader->isEmptyElement() ? " EMPTY" : "") + "\n";
			for (int i = 0; i < reader->getAttributeCount(); ++i)
				out +=
				    "ATTR " + render(reader->getAttributeName(i)) + " = " + render(reader->getAttributeValue(i)) + "\n";
			break;
		case XML_NODE_ELEMENT_END: out += "END " + render(reader->getNodeName()) + "\n"; break;
		case XML_NODE_TEXT: out += "TEXT " + render(reader->getNodeData()) + "\n"; break;
		case XML_NODE_COMMENT: out += "COMMENT " + render(reader->getNodeData()) + "\n"; break;
		case XML_NODE_CDATA: out += "CDATA " + render(reader->getNodeData()) + "\n"; break;
		case XML_NODE_UNKNOWN: out += "UNKNOWN\n"; break;
		default: out += "NONE\n"; break;
		}
	}
	if (limit < 0)
		out += "(endless)\n";
	return out;
}

} // namespace xmltest
