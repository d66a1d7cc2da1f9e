// Feeds arbitrary bytes to the XML readers of both widths; every node and
// attribute is touched. Attribute lists read from XML have their own target.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_input.h"
#include "io/IReadFile.h"
#include "io/IXMLReader.h"

using namespace engine;

namespace
{

template <class CharT>
size_t length(const CharT* s)
{
	size_t n = 0;
	while (s && s[n])
		++n;
	return n;
}

template <class Reader>
void walk(Reader* reader)
{
	volatile size_t sink = 0;
	while (reader->read()) {
		sink = sink + reader->getNodeType() + length(reader->getNodeName()) + reader->isEmptyElement();
		const int count = reader->getAttributeCount();
		for (int i = -1; i <= count; ++i) {
			sink = sink + length(reader->getAttributeName(i)) + length(reader->getAttributeValue(i));
			sink = sink + reader->getAttributeValueAsInt(i);
			const auto* name = reader->getAttributeName(i);
			if (name)
				sink = sink + length(reader->getAttributeValueSafe(name)) + reader->getAttributeValueAsInt(name);
		}
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	io::IReadFile* file = fuzzinput::file(data, size, "fuzz.xml");

	io::IXMLReaderUTF8* narrow = io::createIXMLReaderUTF8(file);
	walk(narrow);
	narrow->drop();

	file->seek(0);
	io::IXMLReader* wide = io::createIXMLReader(file);
	walk(wide);
	wide->drop();

	file->drop();
	return 0;
}
