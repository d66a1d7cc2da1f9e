/*
 * Lays out small animation images in memory, builds an animator from each and checks what it does
 * to nodes, materials and an event log. SceneImage collects tracks, events and clips as offsets;
 * finish must follow the last of them, because it writes the animation table and loads the bytes
 * that construct then reads. Targets are bound by id when the animator is added to a root, while
 * the event tests tick the animator with no scene at all. The last test damages or empties the
 * image and expects construct to return null.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "AnimationTestSupport.h"
#include "collada/CSceneNodeAnimator.h"
#include "collada/CTimelineController.h"
#include "collada/IAnimationTargets.h"
#include "res/File.h"
#include "scene/CEmptySceneNode.h"
#include "video/SLight.h"
#include "video/SMaterial.h"

using namespace engine;
using namespace engine::collada;
using animtest::ImageBuilder;

namespace
{

// A node with a UID, as the nodes of a built scene have.
class UidNode : public scene::CEmptySceneNode
{
public:
	// A new node starts with its creator's reference and addChild adds the parent's, so the drop
	// leaves the parent as sole owner. Without a parent the creator keeps the reference and must
	// drop it.
	UidNode(scene::ISceneNode* parent, const char* uid) : CEmptySceneNode(), Uid(uid)
	{
		if (parent) {
			parent->addChild(this);
			drop(); // the parent holds it
		}
	}
	const char* getUID() const override { return Uid.c_str(); }
	// Owned by the node, so the pointer that getUID returns stays valid as long as the node lives.
	std::string Uid;
};

// A root that also offers one library material, "fx1".
class Root : public UidNode, public IAnimationTargets
{
public:
	Root() : UidNode(nullptr, "root") {}
	float* getMorphWeightTarget(const char*, unsigned) override { return nullptr; }
	int32_t* getImageListFrameTarget(const char*) override { return nullptr; }
	video::SColorf* getLightColorTarget(const char*) override { return nullptr; }
	video::SMaterial* getEffectMaterialTarget(const char* id) override
	{
		// Compares the text and not the pointers, because the id passed in comes from the image.
		// Any other id gets null, which leaves the track unbound.
		return std::string(id) == "fx1" ? &Material : nullptr;
	}
	video::SMaterial Material;
};

// Records, events and clips laid out in an image the way a scene file holds them.
struct SceneImage
{
	ImageBuilder b;
	// Four entries per track, in the order sources, sampler, channel, id. finish walks the list in
	// steps of four and depends on that order.
	std::vector<uint32_t> records; // offsets of 36-byte animation records, written at the end
	uint32_t animations = 0, events = 0, clips = 0;
	res::File file;

	// Appends one track with its times in milliseconds. Values are flattened, one 32-bit word per
	// component, and their number is not checked against the times: two POSITION keys need six
	// floats.
	template <class T>
	void track(uint16_t type, const char* target, std::vector<int32_t> times, std::vector<T> values)
	{
		const uint32_t id = b.text("anim");
		const uint32_t name = b.text(target);
		const uint32_t t = b.here();
		for (int32_t v : times)
			b.u32(uint32_t(v));
		const uint32_t v = b.here();
		for (T x : values) {
			// Cleared first because T may be smaller than a word: an unsigned char fills one byte
			// and the rest must be 0. The memcpy keeps a float's bit pattern, where a cast would
			// convert the number.
			uint32_t bits = 0;
			std::memcpy(&bits, &x, sizeof(T));
			b.u32(bits);
		}
		// The first source is the key times, the second the values. Both carry the number of keys,
		// so six POSITION floats at two times still count as 2.
		const uint32_t sources = b.here();
		b.u32(0), b.u32(uint32_t(times.size())), b.u32(t);
		b.u32(0), b.u32(uint32_t(times.size())), b.u32(v);
		const uint32_t sampler = b.here();
		b.u32(1), b.u32(0), b.u32(1), b.u32(0xFFFFFFFFu), b.u32(0xFFFFFFFFu);
		const uint32_t channel = b.here();
		b.u32(0), b.u32(name), b.u32(type), b.u32(0);
		records.push_back(sources), records.push_back(sampler), records.push_back(channel), records.push_back(id);
	}

	// Events: one name per key.
	void addEvents(std::vector<std::pair<int32_t, const char*>> keys)
	{
		// All texts are written before the link table starts. Adding one between two links would
		// break the table, which is read as consecutive words.
		std::vector<uint32_t> names;
		for (auto& k : keys)
			names.push_back(b.text(k.second));
		const uint32_t nameLinks = b.here();
		for (uint32_t n : names)
			b.u32(n);
		const uint32_t times = b.here();
		for (auto& k : keys)
			b.u32(uint32_t(k.first));
		// Each key gets a name count of 1 and the offset of its own link, 4 bytes apart: key 0
		// points at nameLinks and key 1 at nameLinks + 4.
		const uint32_t entries = b.here();
		for (size_t i = 0; i < keys.size(); ++i)
			b.u32(1), b.u32(nameLinks + 4 * uint32_t(i));
		events = b.here();
		b.u32(0), b.u32(uint32_t(keys.size())), b.u32(times), b.u32(0), b.u32(entries);
	}

	// Writes a library with exactly one clip. A second call would replace the first, since only
	// the latest offset is kept.
	void addClip(const char* name, int32_t start, int32_t end)
	{
		const uint32_t n = b.text(name);
		const uint32_t table = b.here();
		b.u32(n), b.u32(uint32_t(start)), b.u32(uint32_t(end));
		clips = b.here();
		b.u32(1), b.u32(table);
	}

	// Writes the animation table and loads the image.
	void finish()
	{
		// The count and link are reserved as zeros and patched below, because the table's offset
		// is known only after the header is written.
		animations = b.here();
		b.u32(0), b.u32(0);
		const uint32_t table = b.here();
		// Each pass writes nine words, the 36 bytes of one record, pointing back at the tables
		// that track left in the image.
		for (size_t i = 0; i < records.size(); i += 4)
			b.u32(records[i + 3]), b.u32(2), b.u32(records[i]), b.u32(1), b.u32(records[i + 1]), b.u32(1),
			    b.u32(records[i + 2]), b.u32(0), b.u32(0);
		b.put(animations, uint32_t(records.size() / 4));
		// With no tracks the link stays 0 and does not point past the end of the image.
		b.put(animations + 4, records.empty() ? 0 : table);
		b.root(animations);
		// The address and size are taken here, so a table appended later would lie outside the
		// loaded file.
		file = res::File(b.Bytes.data(), uint32_t(b.Bytes.size()));
	}

	CSceneNodeAnimator* construct(const char** why = nullptr)
	{
		SAnimationSet set = {};
		set.Image = &file;
		set.Animations = file.at<res::vector<SAnimation>>(animations);
		// An offset of 0 means that none were added, and the animator gets null instead of
		// whatever lies at the start of the image.
		set.Events = events ? file.at<SAnimationEvents>(events) : nullptr;
		set.Clips = clips ? file.at<SLibraryAnimationClips>(clips) : nullptr;
		return CSceneNodeAnimator::construct(set, why);
	}
};

struct EventLog
{
	std::vector<std::pair<int, std::string>> seen;
	static void record(const STriggeredEvent& e, void* data)
	{
		// The data pointer is the log given to setEventsCallback. The name is copied into a
		// string, so the log does not rely on the event after the call.
		static_cast<EventLog*>(data)->seen.emplace_back(e.ElapsedTime, e.Name);
	}
};

} // namespace

TEST(SceneNodeAnimator, RangeCoversEveryTrack)
{
	SceneImage image;
	image.track(SChannel::POSITION_X, "Box01", {0, 1000}, std::vector<float>{0, 1});
	image.track(SChannel::POSITION_Y, "Box01", {200, 1500}, std::vector<float>{0, 1});
	image.finish();
	CSceneNodeAnimator* a = image.construct();
	ASSERT_NE(nullptr, a);
	EXPECT_EQ(0, a->getStart());
	EXPECT_EQ(1500, a->getEnd());
	// Not the end minus the start: 1300 is the second track's own span, 1500 - 200, while the
	// range of both tracks covers 1500.
	EXPECT_EQ(1300, a->getLength());
	EXPECT_EQ(1500, a->getTimeline()->getRangeEnd());
	a->drop();
}

TEST(SceneNodeAnimator, BoundTracksMoveTheirNodesAndMissingTargetsStayNull)
{
	SceneImage image;
	image.track(SChannel::POSITION, "Box01", {0, 1000}, std::vector<float>{0, 0, 0, 10, 20, 30});
	image.track(SChannel::POSITION, "Ghost", {0, 1000}, std::vector<float>{5, 5, 5, 5, 5, 5});
	image.track(SChannel::VISIBILITY, "Box01", {0, 500}, std::vector<float>{1, 0});
	image.track(22, "fx2", {0}, std::vector<unsigned char>{99}); // a material the scene lacks
	image.track(SChannel::DIFFUSE, "fx1", {0}, std::vector<uint32_t>{0x80604020u});
	image.finish();
	Root* root = new Root();
	// The box must be in the tree before the animator is added, because that is when targets are
	// looked up by UID.
	UidNode* box = new UidNode(root, "Box01");
	CSceneNodeAnimator* a = image.construct();
	ASSERT_NE(nullptr, a);
	root->addAnimator(a);
	EXPECT_EQ(5, a->getTargetCount());
	// A position track writes straight into the node's vector. The const_cast only gives the two
	// pointers matching types.
	EXPECT_EQ(const_cast<core::vector3df*>(&box->getPosition()), a->getTarget(0));
	// No node is called "Ghost". Its track keeps its index with a null target, so the tracks after
	// it do not shift.
	EXPECT_EQ(nullptr, a->getTarget(1));
	// Visibility is no stored value that can be written in place, so the target is the node
	// itself.
	EXPECT_EQ(box, a->getTarget(2));
	EXPECT_EQ(nullptr, a->getTarget(3));
	EXPECT_EQ(&root->Material, a->getTarget(4));
	// Tracks 0 and 2 both drive the box, yet the animator is listed on it once.
	EXPECT_EQ(1u, box->getBindedAnimators().size());

	// The first tick starts the timeline at 0; then 250 ms later.
	a->animateNode(root, 10000);
	EXPECT_EQ(core::vector3df(0, 0, 0), box->getPosition());
	a->animateNode(root, 10250);
	// 250 ms is a quarter of the way between the keys at 0 and 1000, so each component is a
	// quarter of (10, 20, 30). Visibility does not blend: halfway to its key at 500 the box is
	// still shown.
	EXPECT_EQ(core::vector3df(2.5f, 5, 7.5f), box->getPosition());
	EXPECT_TRUE(box->isVisible());
	a->animateNode(root, 10600);
	EXPECT_EQ(core::vector3df(6, 12, 18), box->getPosition());
	EXPECT_FALSE(box->isVisible());
	// The word 0x80604020 is stored low byte first as 20, 40, 60, 80, meaning red, green, blue,
	// alpha. SColor takes the alpha first.
	EXPECT_EQ(video::SColor(0x80, 0x20, 0x40, 0x60), root->Material.DiffuseColor);

	// A node that goes away takes its targets with it.
	box->remove();
	EXPECT_EQ(nullptr, a->getTarget(0));
	EXPECT_EQ(nullptr, a->getTarget(2));
	// The position and visibility tracks still exist but have no target now, so this tick must
	// pass over them and not write into the removed node.
	a->animateNode(root, 10700);
	a->drop();
	root->drop();
}

// Computing values writes into targets as value buffers; a node or a whole
// material is not one, and stays as it was.
TEST(SceneNodeAnimator, ComputedValuesLeaveNodesAndMaterialsWhole)
{
	SceneImage image;
	image.track(SChannel::VISIBILITY, "Box01", {0}, std::vector<float>{0});
	image.track(SChannel::DIFFUSE, "fx1", {0}, std::vector<uint32_t>{0x80604020u});
	image.track(258, "fx1", {0}, std::vector<float>{0.5f});
	image.track(SChannel::POSITION_Z, "Box01", {0}, std::vector<float>{4});
	image.finish();
	Root* root = new Root();
	UidNode* box = new UidNode(root, "Box01");
	CSceneNodeAnimator* a = image.construct();
	root->addAnimator(a);
	// The root holds the animator from here on, so the pointer stays usable until the root is
	// dropped.
	a->drop();
	const video::SMaterial before = root->Material;
	a->computeAnimationValues(0);
	// This target is a plain float inside the position, so the value is written. The visibility
	// key of 0 in the same pass is not applied, and the box stays visible.
	EXPECT_FLOAT_EQ(4.0f, box->getPosition().Z);
	EXPECT_TRUE(box->isVisible());
	EXPECT_STREQ("Box01", box->getUID()); // the node is still itself
	EXPECT_EQ(before.HashWord, root->Material.HashWord);
	EXPECT_EQ(before.DiffuseColor, root->Material.DiffuseColor);
	EXPECT_EQ(nullptr, root->Material.Layers[0].TextureMatrix);
	root->drop();
}

TEST(SceneNodeAnimator, UnbindingAllReleasesTheNodes)
{
	SceneImage image;
	image.track(SChannel::ROTATION_ANGLE, "Box01", {0}, std::vector<float>{1});
	image.track(SChannel::SCALE_Z, "root", {0}, std::vector<float>{3});
	image.finish();
	Root* root = new Root();
	UidNode* box = new UidNode(root, "Box01");
	CSceneNodeAnimator* a = image.construct();
	root->addAnimator(a);
	a->drop();
	ASSERT_EQ(1u, box->getBindedAnimators().size());
	a->animateNode(root, 0);
	EXPECT_FLOAT_EQ(3.0f, root->getScale().Z);
	a->forceUnbindAll();
	// Unbinding works on both sides: the nodes forget the animator and the animator clears its
	// targets, so neither keeps a pointer to the other.
	EXPECT_EQ(0u, box->getBindedAnimators().size());
	EXPECT_EQ(0u, root->getBindedAnimators().size());
	EXPECT_EQ(nullptr, a->getBoundNode());
	EXPECT_EQ(nullptr, a->getTarget(0));
	root->drop();
}

// Supplies a looping 600 ms timeline with "fire" at 100 and "land" at 500, and a log that receives
// the reports. No node is bound, as the events need only the timeline.
struct SceneEvents : ::testing::Test
{
	SceneImage image;
	CSceneNodeAnimator* a = nullptr;
	CTimelineController* timeline = nullptr;
	EventLog log;

	void SetUp() override
	{
		image.track(SChannel::POSITION_X, "Box01", {0, 600}, std::vector<float>{0, 1});
		image.addEvents({{100, "fire"}, {500, "land"}});
		image.addClip("loop", 0, 600);
		image.finish();
		a = image.construct();
		ASSERT_NE(nullptr, a);
		timeline = a->getTimeline();
		timeline->setLoop(true);
		a->setEventsCallback(&EventLog::record, &log);
	}
	void TearDown() override { a->drop(); }

	// Puts the timeline at `from`, then ticks `step` ms.
	void tick(int from, int step)
	{
		timeline->jumpTo(from);
		// The first update only sets the clock that the next one is measured against; the second
		// then moves the timeline by the step.
		a->updateTime(1000);
		a->updateTime(unsigned(1000 + step));
	}
};

TEST_F(SceneEvents, WrapReportsTheEndOfTheClipThenItsStart)
{
	tick(550, 100); // to 50: no key in [550, 600] or [0, 50]
	EXPECT_EQ(50, timeline->getCurrentTime());
	EXPECT_TRUE(log.seen.empty());
	// 450 + 270 = 720 wraps to 120. "land" at 500 was passed 220 ms ago and "fire" at 100, after
	// the wrap, 20 ms ago. The end of the clip is reported first.
	tick(450, 270); // to 120
	const std::vector<std::pair<int, std::string>> expected = {{220, "land"}, {20, "fire"}};
	EXPECT_EQ(expected, log.seen);
}

TEST_F(SceneEvents, LandingOnAKeyReportsItAndTheNextTickAgain)
{
	// The tick stops exactly on the key at 500 and reports it with 0 ms elapsed. The next one
	// starts on it and reports it again at 50, because both ends of a tick's range are included.
	tick(400, 100);
	a->updateTime(1150);
	const std::vector<std::pair<int, std::string>> expected = {{0, "land"}, {50, "land"}};
	EXPECT_EQ(expected, log.seen);
}

TEST_F(SceneEvents, CallbackCanChangeAndNullStopsReports)
{
	EventLog other;
	a->setEventsCallback(&EventLog::record, &other);
	// From 0 to 150 only "fire" is passed, so the new log gets one entry. With no callback the
	// same tick must add nothing.
	tick(0, 150);
	EXPECT_TRUE(log.seen.empty());
	EXPECT_EQ(1u, other.seen.size());
	a->setEventsCallback(nullptr, nullptr);
	tick(0, 150);
	EXPECT_EQ(1u, other.seen.size());
}

TEST(SceneNodeAnimatorFile, RecordsAndEventsOutsideTheImageAreRefused)
{
	{
		SceneImage image;
		image.track(SChannel::POSITION_X, "Box01", {0, 600}, std::vector<float>{0, 1});
		image.addEvents({{100, "fire"}});
		// Patched before finish so that the loaded file already has the bad count, which is the
		// second word of the events record.
		image.b.put(image.events + 4, 0x01000000u); // key count far past the image
		image.finish();
		const char* why = nullptr;
		EXPECT_EQ(nullptr, image.construct(&why));
		EXPECT_NE(nullptr, why);
	}
	{
		SceneImage image;
		image.track(SChannel::POSITION_X, "Box01", {0, 600}, std::vector<float>{0, 1});
		// The first entry in the list is the track's sources table, and the second word there is
		// the key count of the times.
		image.b.put(image.records[0] + 4, 0); // the input source has no keys
		image.finish();
		const char* why = nullptr;
		EXPECT_EQ(nullptr, image.construct(&why));
		EXPECT_NE(nullptr, why);
	}
	{
		SceneImage image; // nothing to animate
		// With no records the table is empty and construct returns null. The reason is not asked
		// for here, so the optional argument is left out.
		image.finish();
		EXPECT_EQ(nullptr, image.construct());
	}
}
