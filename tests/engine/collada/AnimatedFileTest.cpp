// A scene file with animations, clips and events written by bdae_writer
// (tests/engine/collada/data/anim.desc): its records pass Python's walk, load
// through the resource-file cache and play through the animator.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ColladaTestSupport.h"
#include "collada/CColladaDatabase.h"
#include "collada/CResFile.h"
#include "collada/CSceneNodeAnimator.h"
#include "collada/CTimelineController.h"
#include "collada/IAnimationTargets.h"
#include "scene/CEmptySceneNode.h"
#include "video/SMaterial.h"

using namespace engine;
using namespace engine::collada;

namespace
{

class UidNode : public scene::CEmptySceneNode
{
public:
	explicit UidNode(const char* uid) : Uid(uid) {}
	const char* getUID() const override { return Uid.c_str(); }
	std::string Uid;
};

class Root : public UidNode, public IAnimationTargets
{
public:
	Root() : UidNode("root") {}
	float* getMorphWeightTarget(const char*, unsigned) override { return nullptr; }
	int32_t* getImageListFrameTarget(const char*) override { return nullptr; }
	video::SColorf* getLightColorTarget(const char*) override { return nullptr; }
	video::SMaterial* getEffectMaterialTarget(const char* id) override
	{
		return std::string(id) == "crate" ? &Material : nullptr;
	}
	video::SMaterial Material;
};

struct EventLog
{
	std::vector<std::pair<int, std::string>> seen;
	static void record(const STriggeredEvent& e, void* data)
	{
		static_cast<EventLog*>(data)->seen.emplace_back(e.ElapsedTime, e.Name);
	}
};

class AnimatedFile : public colladatest::ColladaTest
{
protected:
	void SetUp() override
	{
		ColladaTest::SetUp();
		iotest::writeHostFile(Home + "/box_anim.bdae", colladatest::readFile(colladatest::filesDir() + "/box_anim.bdae"));
	}
};

} // namespace

TEST(AnimatedFileWriter, RecordsAndEventsAreRelocatedAndIndicesAreNot)
{
	const std::string command =
		std::string("python3 ") + VYRE_BDAE_CHECK + " " + colladatest::filesDir() + "/box_anim.bdae 2>&1";
	FILE* p = popen(command.c_str(), "r");
	ASSERT_NE(nullptr, p);
	char buf[4096];
	std::string out;
	size_t n;
	while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
		out.append(buf, n);
	EXPECT_EQ(0, pclose(p)) << out;
}

TEST_F(AnimatedFile, TheCrateIsWhereItsTrackSays)
{
	CColladaDatabase db("/Home/box_anim.bdae");
	ASSERT_TRUE(db.isValid());
	EXPECT_TRUE(warnings().empty());
	ASSERT_EQ(4u, db.getResFile()->getAnimationRecordCount());
	CSceneNodeAnimator* animator = db.constructAnimator();
	ASSERT_NE(nullptr, animator);
	EXPECT_EQ(4, animator->getTargetCount());
	ASSERT_NE(nullptr, animator->getEventsManager());
	EXPECT_EQ(2, animator->getEventsManager()->getKeyCount());
	EventLog log;
	animator->setEventsCallback(&EventLog::record, &log);

	Root* root = new Root();
	UidNode* crate = new UidNode("Crate");
	root->addChild(crate);
	crate->drop();
	root->addAnimator(animator);
	animator->drop();
	for (int i = 0; i < 4; ++i)
		EXPECT_NE(nullptr, animator->getTarget(i)) << i;

	CTimelineController* timeline = animator->getTimeline();
	ASSERT_EQ(2, timeline->getClipCount());
	EXPECT_STREQ("first", timeline->getClipName(0));
	struct Step
	{
		unsigned at;
		core::vector3df position;
		bool visible;
	};
	// Clip "first" (0 .. 500 ms), then clip "second" (500 .. 1000 ms).
	const Step first[] = {{100000, {0, 0, 0}, true}, {100250, {5, 0, 0}, true}, {100500, {10, 0, 0}, true}};
	for (const Step& s : first) {
		animator->animateNode(root, s.at);
		EXPECT_EQ(s.position, crate->getPosition()) << s.at;
		EXPECT_EQ(s.visible, crate->isVisible()) << s.at;
	}
	// Selecting a clip keeps the timeline running: the next step goes on from 100500.
	EXPECT_EQ(1, timeline->setClip("SECOND"));
	const Step second[] = {{100500, {10, 0, 0}, true}, {100750, {10, 10, 0}, false}, {101000, {10, 20, 0}, false}};
	for (const Step& s : second) {
		animator->animateNode(root, s.at);
		EXPECT_EQ(s.position, crate->getPosition()) << s.at;
		EXPECT_EQ(s.visible, crate->isVisible()) << s.at;
	}
	// Turned half way round Z at the end; red gone to blue.
	EXPECT_NEAR(1.0f, crate->getRotation().Z, 1e-6);
	EXPECT_EQ(video::SColor(255, 0, 0, 255), root->Material.DiffuseColor);
	// A step landing on a key reports it, and the next step from there again.
	const std::vector<std::pair<int, std::string>> expected = {{0, "launch"}, {250, "launch"}, {0, "land"},
	                                                           {0, "touchdown"}, {250, "land"}, {250, "touchdown"}};
	EXPECT_EQ(expected, log.seen);

	root->drop();
}
