// A scene file with animations, clips and events written by bdae_writer
// (tests/engine/collada/data/anim.desc): its records pass Python's walk, load
// through the scene manager and play through the animator.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ColladaTestSupport.h"
#include "collada/CColladaDatabase.h"
#include "collada/CSceneNodeAnimator.h"
#include "collada/CTimelineController.h"
#include "scene/ISceneManager.h"
#include "video/SMaterial.h"

using namespace engine;
using namespace engine::collada;

namespace
{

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
		iotest::writeHostFile(Home + "/box_anim.bdae",
		                      colladatest::readFile(colladatest::filesDir() + "/box_anim.bdae"));
	}
};

} // namespace

TEST(AnimatedFileWriter, RecordsAndEventsAreRelocatedAndIndicesAreNot)
{
	const std::string command =
	    std::string("/usr/bin/python3 ") + VYRE_BDAE_CHECK + " " + colladatest::filesDir() + "/box_anim.bdae 2>&1";
	FILE* p = popen(command.c_str(), "r");
	ASSERT_NE(nullptr, p);
	char buf[4096];
	std::string out;
	size_t n;
	while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
		out.append(buf, n);
	EXPECT_EQ(0, pclose(p)) << out;
}

TEST_F(AnimatedFile, TheCrateIsWhereItsTrackSaysThroughTheSceneManager)
{
	scene::ISceneNode* root = Smgr->loadColladaScene("/Home/box_anim.bdae");
	ASSERT_NE(nullptr, root);
	EXPECT_TRUE(warnings().empty());
	// The caller's reference goes to the scene.
	Smgr->getRootSceneNode()->addChild(root);
	root->drop();
	ASSERT_EQ(1u, root->getAnimators().size());
	CSceneNodeAnimator* animator = dynamic_cast<CSceneNodeAnimator*>(*root->getAnimators().begin());
	ASSERT_NE(nullptr, animator);
	scene::ISceneNode* crate = root->getSceneNodeFromUID("Crate");
	ASSERT_NE(nullptr, crate);
	ASSERT_EQ(4, animator->getTargetCount());
	for (int i = 0; i < 4; ++i)
		EXPECT_NE(nullptr, animator->getTarget(i)) << i;
	ASSERT_NE(nullptr, animator->getEventsManager());
	EventLog log;
	animator->setEventsCallback(&EventLog::record, &log);

	CTimelineController* timeline = animator->getTimeline();
	ASSERT_EQ(2, timeline->getClipCount());
	EXPECT_STREQ("first", timeline->getClipName(0));
	struct Step
	{
		float advance;
		core::vector3df position;
		bool visible;
	};
	// Clip "first" (0 .. 500 ms), then clip "second" (500 .. 1000 ms); the
	// scene clock advances by the given milliseconds each frame.
	const Step first[] = {{0, {0, 0, 0}, true}, {250, {5, 0, 0}, true}, {250, {10, 0, 0}, true}};
	for (const Step& s : first) {
		Smgr->update(s.advance);
		EXPECT_EQ(s.position, crate->getPosition());
		EXPECT_EQ(s.visible, crate->isVisible());
		// A hidden node is not animated further down, so its absolute
		// transformation is checked while it shows.
		if (s.visible) {
			EXPECT_EQ(s.position, crate->getAbsolutePosition());
		}
	}
	// Selecting a clip keeps the timeline running from the last frame's time.
	EXPECT_EQ(1, timeline->setClip("SECOND"));
	const Step second[] = {{0, {10, 0, 0}, true}, {250, {10, 10, 0}, false}, {250, {10, 20, 0}, false}};
	for (const Step& s : second) {
		Smgr->update(s.advance);
		EXPECT_EQ(s.position, crate->getPosition());
		EXPECT_EQ(s.visible, crate->isVisible());
		// A hidden node is not animated further down, so its absolute
		// transformation is checked while it shows.
		if (s.visible) {
			EXPECT_EQ(s.position, crate->getAbsolutePosition());
		}
	}
	// Turned half way round Z at the end; red gone to blue in the shared material.
	EXPECT_NEAR(1.0f, crate->getRotation().Z, 1e-6);
	const video::SMaterial* tint = static_cast<const video::SMaterial*>(animator->getTarget(3));
	ASSERT_NE(nullptr, tint);
	EXPECT_EQ(video::SColor(255, 0, 0, 255), tint->DiffuseColor);
	// A step landing on a key reports it, and the next step from there again.
	const std::vector<std::pair<int, std::string>> expected = {{0, "launch"},    {250, "launch"}, {0, "land"},
	                                                           {0, "touchdown"}, {250, "land"},   {250, "touchdown"}};
	EXPECT_EQ(expected, log.seen);

	Smgr->getRootSceneNode()->removeAll();
	EXPECT_EQ(0u, Manager->getFileCount());
}
