// Feeds arbitrary bytes to the XML readers of both widths and to attribute
// lists read from them; every node and attribute is touched.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "io/CAttributes.h"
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
                    const char16_t*) override {}
    void putElementLists(const char16_t*, bool, const core::array<core::stringw>&,
                         const core::array<core::stringw>&) override {}
    void putClosingTag(const char16_t*) override {}
    void putLineBreak() override {}
};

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
    std::vector<char> copy(data, data + size);
    io::IReadFile* file = io::createMemoryReadFile(copy.data(), long(size), "fuzz.xml", false);
    if (!file)
        return 0;

    io::IXMLReaderUTF8* narrow = io::createIXMLReaderUTF8(file);
    walk(narrow);
    narrow->drop();

    io::IXMLReader* wide = io::createIXMLReader(file);
    walk(wide);
    wide->drop();

    file->seek(0);
    wide = io::createIXMLReader(file);
    io::CAttributes* list = new io::CAttributes(nullptr);
    while (list->read(wide)) {
        for (int i = 0; i < list->getAttributeCount(); ++i) {
            unsigned char bytes[8];
            list->getAttributeAsBinaryData(i, bytes, sizeof bytes);
            (void)list->getAttributeAsStringW(i);
            (void)list->getAttributeAsColor(i);
            (void)list->getAttributeAsMatrix(i);
            (void)list->getAttributeAsRect(i);
            (void)list->getAttributeAsInt(i);
        }
        NullWriter writer;
        list->write(&writer, true);
        // read() consumes up to the end of one list; stop when the text is done.
        if (!wide->read())
            break;
    }
    list->drop();
    wide->drop();
    file->drop();
    return 0;
}
