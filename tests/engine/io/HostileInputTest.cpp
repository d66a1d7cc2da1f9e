// Files that state far more than they hold (made at build time by
// tools/hostile_inputs.py): each is read or refused once, with memory bounded
// by what it really holds. Memory is the peak of the engine's allocations,
// counted through an installed allocation pair.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "IoTestSupport.h"
#include "engineMemory.h"
#include "io/CAttributes.h"
#include "io/CZipReader.h"
#include "io/IReadFile.h"
#include "io/IXMLReader.h"

using namespace engine;
using namespace engine::io;

namespace
{

// 256 MiB, a quarter of the gibibyte that a single deflated member states, so inflating even one
// member whole would break the bound.
const size_t kMemoryBound = 256u << 20;

//! Allocation pair that keeps the peak of live bytes.
struct PeakHeap
{
	// Static, because the engine is given two plain functions, which have no object to keep counts
	// in.
	static inline size_t live = 0;
	static inline size_t peak = 0;

	// Puts the size in front of the block so that release can subtract it. The header is as long
	// as the strictest alignment, which keeps the returned pointer aligned for any ordinary type.
	// With a 32-byte header, a request for 100 bytes takes 132 from malloc and adds 100 to live.
	static void* alloc(size_t size, MemHint)
	{
		size_t* block = static_cast<size_t*>(std::malloc(size + sizeof(std::max_align_t)));
		if (!block)
			return nullptr;
		*block = size;
		live += size;
		if (live > peak)
			peak = live;
		return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
	}

	// Steps back over the header to the address malloc gave. p must therefore come from alloc; a
	// pointer from another allocator has no size in front of it.
	static void release(void* p)
	{
		size_t* block = reinterpret_cast<size_t*>(static_cast<char*>(p) - sizeof(std::max_align_t));
		live -= *block;
		std::free(block);
	}
};

// Counts the engine's allocations during each test and checks their peak at the end. A test has to
// drop its engine objects before it returns, because their blocks must go back through
// PeakHeap::release.
class HostileInputs : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Reset for each test, so one test's peak does not count against the next.
		PeakHeap::live = PeakHeap::peak = 0;
		setAllocationFunctions(PeakHeap::alloc, PeakHeap::release);
	}

	void TearDown() override
	{
		setAllocationFunctions(nullptr, nullptr);
		EXPECT_LT(PeakHeap::peak, kMemoryBound);
	}

	//! The input's bytes as a memory file (the bytes themselves are the
	//! test's, not counted).
	IReadFile* open(const char* name)
	{
		Bytes = iotest::readHostFile(iotest::buildDir() + "/hostile/" + name);
		EXPECT_FALSE(Bytes.empty()) << name << " was not made";
		return createMemoryReadFile(&Bytes[0], static_cast<long>(Bytes.size()), name, false);
	}

	// The memory file reads from this string without owning it, so the string must outlive the
	// file. Another open() replaces the bytes, so earlier files must be gone by then.
	std::string Bytes;
};

} // namespace

TEST_F(HostileInputs, StringArraysStatingHugeCountsAreCut)
{
	iotest::ScopedLogCapture log;
	IReadFile* file = open("stringwarray.xml");
	IXMLReader* reader = createIXMLReader(file);
	file->drop();
	CAttributes* list = new CAttributes(nullptr);
	ASSERT_TRUE(list->read(reader));
	reader->drop();
	size_t elements = 0;
	// The expected number of arrays is counted from the raw text, so it follows the input file.
	for (size_t at = Bytes.find("<stringwarray"); at != std::string::npos; at = Bytes.find("<stringwarray", at + 1))
		++elements;
	ASSERT_GT(elements, 1000u);
	ASSERT_EQ(elements, static_cast<size_t>(list->getAttributeCount()));
	// Looks at every 97th array only; the warning count below covers the whole list, with one
	// warning for each array.
	for (int i = 0; i < list->getAttributeCount(); i += 97)
		EXPECT_EQ(2u + 8u, list->getAttributeAsArray(i).size());
	EXPECT_EQ(static_cast<size_t>(list->getAttributeCount()), log.warnings().size());
	list->drop();
}

TEST_F(HostileInputs, EntityRunsAreReplacedInOnePass)
{
	{
		IReadFile* file = open("entities_attr.xml");
		IXMLReader* reader = createIXMLReader(file);
		file->drop();
		ASSERT_TRUE(reader->read());
		const char16_t* value = reader->getAttributeValue(u"v");
		ASSERT_NE(value, nullptr);
		size_t n = 0;
		while (value[n] == u'<')
			++n;
		// 1,048,576 characters, all "<" up to the terminating zero.
		EXPECT_EQ(size_t(1) << 20, n);
		EXPECT_EQ(0, value[n]);
		reader->drop();
	}
	{
		IReadFile* file = open("entities_text.xml");
		IXMLReaderUTF8* reader = createIXMLReaderUTF8(file);
		file->drop();
		ASSERT_TRUE(reader->read());
		// The first read stops at the element, the second at the text inside it.
		ASSERT_TRUE(reader->read());
		ASSERT_EQ(XML_NODE_TEXT, reader->getNodeType());
		const std::string text = reader->getNodeData();
		// 5 * 524,288 = 2,621,440 characters.
		EXPECT_EQ(size_t(5) << 19, text.size());
		EXPECT_EQ(std::string::npos, text.find_first_not_of('<'));
		reader->drop();
	}
}

TEST_F(HostileInputs, DeflatedMembersStatingAGibibyteInflateOnlyWhatIsRead)
{
	for (const char* name : {"bomb_1.zip", "bomb_4.zip", "bomb_10.zip"}) {
		SCOPED_TRACE(name);
		iotest::ScopedLogCapture log;
		IReadFile* file = open(name);
		CZipReader* zip = new CZipReader(file, true, true);
		file->drop();
		ASSERT_GE(zip->getFileCount(), 1u);
		// Every member open at once, each read a little.
		std::vector<IReadFile*> members;
		for (unsigned int i = 0; i < zip->getFileCount(); ++i) {
			IReadFile* m = zip->openFile(static_cast<int>(i));
			ASSERT_NE(m, nullptr);
			EXPECT_EQ(1L << 30, m->getSize());
			members.push_back(m);
		}
		// Filled with ones, so the zeros found after the read must have been written by it.
		std::vector<char> buffer(64 * 1024, 1);
		for (IReadFile* m : members) {
			ASSERT_EQ(static_cast<int>(buffer.size()),
			          m->read(buffer.data(), static_cast<unsigned int>(buffer.size())));
			EXPECT_EQ(buffer.end(), std::find_if(buffer.begin(), buffer.end(), [](char c) { return c != 0; }));
			m->drop();
		}
		zip->drop();
		EXPECT_TRUE(log.warnings().empty());
	}
}

TEST_F(HostileInputs, XmlReadersRefuseAMemberStatingAGibibyte)
{
	iotest::ScopedLogCapture log;
	IReadFile* file = open("bomb_1.zip");
	CZipReader* zip = new CZipReader(file, true, true);
	file->drop();
	ASSERT_EQ(1u, zip->getFileCount());
	for (bool wide : {false, true}) {
		SCOPED_TRACE(wide);
		IReadFile* member = zip->openFile(0);
		ASSERT_NE(member, nullptr);
		// Both readers log into the same capture, so the count is taken before each one to show
		// that it adds exactly one warning.
		const size_t before = log.warnings().size();
		if (wide) {
			IXMLReader* reader = createIXMLReader(member);
			EXPECT_FALSE(reader->read());
			reader->drop();
		} else {
			IXMLReaderUTF8* reader = createIXMLReaderUTF8(member);
			EXPECT_FALSE(reader->read());
			reader->drop();
		}
		// Refused before anything was inflated: the member is still at its start.
		EXPECT_EQ(0, member->getPos());
		member->drop();
		ASSERT_EQ(before + 1, log.warnings().size());
		EXPECT_NE(std::string::npos, log.warnings().back().find("XML text larger than 32 MiB refused"));
	}
	zip->drop();
}
