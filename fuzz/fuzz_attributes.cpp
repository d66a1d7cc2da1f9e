// Feeds arbitrary bytes as XML to attribute lists (the form scene files give
// every node's properties) and reads every attribute back as several kinds.
#include <cstddef>
#include <cstdint>

#include "io/CAttributes.h"
#include "fuzz_input.h"
#include "io/IReadFile.h"
#include "io/IXMLReader.h"
#include "io/IXMLWriter.h"

using namespace engine;

namespace
{

class NullWriter : public io::IXMLWriter
{
public:
	void putHeader() override {}
	void putElement(const char16_t*, bool, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
	                const char16_t*, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
	                const char16_t*) override
	{
	}
	void putElementLists(const char16_t*, bool, const core::array<core::stringw>&,
	                     const core::array<core::stringw>&) override
	{
	}
	void putClosingTag(const char16_t*) override {}
	void putLineBreak() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	io::IReadFile* file = fuzzinput::file(data, size, "fuzz.xml");
	io::IXMLReader* reader = io::createIXMLReader(file);
	io::CAttributes* list = new io::CAttributes(nullptr);
	while (list->read(reader)) {
		for (int i = 0; i < list->getAttributeCount(); ++i) {
			unsigned char bytes[8];
			list->getAttributeAsBinaryData(i, bytes, sizeof bytes);
			(void)list->getAttributeAsStringW(i);
			(void)list->getAttributeAsArray(i);
			(void)list->getAttributeAsColor(i);
			(void)list->getAttributeAsMatrix(i);
			(void)list->getAttributeAsRect(i);
			(void)list->getAttributeAsInt(i);
		}
		NullWriter writer;
		list->write(&writer, true);
		// read() consumes up to the end of one list; stop when the text is done.
		if (!reader->read())
			break;
	}
	list->drop();
	reader->drop();
	file->drop();
	return 0;
}
