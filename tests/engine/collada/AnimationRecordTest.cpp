/*
 * Builds a small resource image by hand, resolves the animation record in it and checks both the
 * values read and the refusal of damaged data. PositionImage lays out strings, keys, tables and
 * record, keeping the offset of each part so that a test can overwrite one field. load() must come
 * after any such change, because that is when the image is opened and CAnimationRecord::init()
 * checks it. An empty string from load() means success.
 */
#include <gtest/gtest.h>

#include <string>

#include "AnimationTestSupport.h"
#include "collada/AnimationTrackNodeKinds.h"
#include "collada/CAnimationRecord.h"
#include "res/File.h"

using namespace engine;
using namespace engine::collada;
using animtest::ImageBuilder;

namespace
{

// One position record (keys at 0 and 1000 ms) laid out in an image; `edit`
// spoils one field before the image is loaded.
struct PositionImage
{
	ImageBuilder b;
	uint32_t record = 0, sources = 0, sampler = 0, channel = 0, times = 0, values = 0;

	PositionImage()
	{
		const uint32_t id = b.text("move");
		const uint32_t target = b.text("Box01");
		times = b.here();
		b.u32(0);
		b.u32(1000);
		values = b.here();
		for (float f : {0.0f, 0.0f, 0.0f, 10.0f, 20.0f, 30.0f})
			b.f32(f);
		sources = b.here();
		// Each source takes 12 bytes, with its count at +4 and its data offset at +8. The second
		// source's count and offset are therefore at sources + 16 and sources + 20.
		b.u32(0), b.u32(2), b.u32(times);  // input: two keys
		b.u32(0), b.u32(2), b.u32(values); // output: two values
		sampler = b.here();
		b.u32(1), b.u32(0), b.u32(1), b.u32(0xFFFFFFFFu), b.u32(0xFFFFFFFFu);
		channel = b.here();
		b.u32(0), b.u32(target), b.u32(SChannel::POSITION), b.u32(0);
		record = b.here();
		b.u32(id), b.u32(2), b.u32(sources), b.u32(1), b.u32(sampler), b.u32(1), b.u32(channel), b.u32(0), b.u32(0);
		b.root(record);
	}

	std::string load(CAnimationRecord& out)
	{
		res::File file(b.Bytes.data(), uint32_t(b.Bytes.size()));
		if (!file.isLoaded())
			return "image";
		const char* why = out.init(file, file.at<SAnimation>(record));
		return why ? why : "";
	}
};

} // namespace

TEST(AnimationRecord, ResolvesARecordInAnImage)
{
	PositionImage image;
	CAnimationRecord record;
	ASSERT_EQ("", image.load(record));
	EXPECT_STREQ("move", record.getId());
	EXPECT_STREQ("Box01", record.getTargetId());
	EXPECT_EQ(SChannel::POSITION, record.getType());
	EXPECT_EQ(&animation_track::CPositionEx::s_Instance, record.getTrackKind());
	EXPECT_EQ(0, record.getStart(0));
	EXPECT_EQ(1000, record.getEnd(0));
	core::vector3df v;
	// 250 ms is a quarter of the way from (0, 0, 0) to (10, 20, 30).
	record.getTrackKind()->getValue(&record, 250, &v, true);
	EXPECT_EQ(core::vector3df(2.5f, 5.0f, 7.5f), v);
}

// A file is outside data: each spoilt field is refused when the record is
// checked, before anything reads through it.
TEST(AnimationRecord, RefusesRecordsThatWouldReadOutsideTheImage)
{
	// The case with huge counts raises both of them, so that it is not refused merely for having
	// fewer values than keys. 0x40000000 keys of 4 bytes make 2^32 bytes, which wraps to 0 in 32
	// bits.
	struct Case
	{
		const char* what;
		void (*spoil)(PositionImage&);
	} cases[] = {
	    {"no keys", [](PositionImage& p) { p.b.put(p.sources + 4, 0); }},
	    {"input index", [](PositionImage& p) { p.b.put(p.sampler + 4, 2); }},
	    {"output index", [](PositionImage& p) { p.b.put(p.sampler + 8, 0xFFFFFFFFu); }},
	    {"fewer values than keys", [](PositionImage& p) { p.b.put(p.sources + 16, 1); }},
	    {"key count past the end",
	     [](PositionImage& p) { p.b.put(p.sources + 4, 0x40000000u), p.b.put(p.sources + 16, 0x40000000u); }},
	    {"values past the end", [](PositionImage& p) { p.b.put(p.sources + 20, uint32_t(p.b.Bytes.size()) - 8); }},
	    {"sampler table past the end", [](PositionImage& p) { p.b.put(p.record + 12, 0x10000000u); }},
	    {"no sampler", [](PositionImage& p) { p.b.put(p.record + 12, 0); }},
	    {"unterminated target",
	     [](PositionImage& p) {
		     // The text now starts at the image's last byte, which is then made non-zero, so no
		     // terminator follows inside the image.
		     p.b.put(p.channel + 4, uint32_t(p.b.Bytes.size()) - 1);
		     p.b.Bytes.back() = 'x';
	     }},
	};
	for (const Case& c : cases) {
		PositionImage image;
		c.spoil(image);
		CAnimationRecord record;
		EXPECT_NE("", image.load(record)) << c.what;
		EXPECT_EQ(0u, record.getSamplerCount()) << c.what;
		EXPECT_EQ(nullptr, record.getTrackKind()) << c.what;
	}
}

TEST(AnimationRecord, TypesThatAnimateNothingNeedNoSampler)
{
	PositionImage image;
	image.b.put(image.channel + 8, 27);
	// The same change is refused for a position record in the "no sampler" case above; type 27
	// makes it valid.
	image.b.put(image.record + 12, 0);
	CAnimationRecord record;
	EXPECT_EQ("", image.load(record));
	EXPECT_EQ(0u, record.getSamplerCount());
	EXPECT_EQ(nullptr, record.getTrackKind());
}
