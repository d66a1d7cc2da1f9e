// The mesh and animated mesh nodes: registration by the transparency of their
// materials, drawing per pass, read-only materials, frame loops, speed,
// looping and the end callback.
#include <gtest/gtest.h>

#include <algorithm>

#include "SceneTestSupport.h"
#include "io/CAttributes.h"
#include "os/Timer.h"
#include "scene/CAnimatedMeshSceneNode.h"
#include "scene/CMeshSceneNode.h"
#include "scene/IMeshCache.h"

using namespace engine;
using namespace engine::scene;

namespace
{

class MeshSceneNodeTest : public scenetest::SceneTest
{
protected:
	// Fixes the engine's clock at 1000 ms. Frame loops take their start from it, which is why the
	// tests below write times as 1000 plus the elapsed milliseconds.
	MeshSceneNodeTest() { os::Timer::setTime(1000); }

	int draws() const { return int(Driver->Drawn.size()); }
};

// Counts the calls it receives. It is reference counted and starts with one reference, which
// belongs to the test that creates it.
class EndCallback : public IAnimationEndCallBack
{
public:
	void OnAnimationEnd(IAnimatedMeshSceneNode*) override { ++Ends; }
	int Ends = 0;
};

} // namespace

TEST_F(MeshSceneNodeTest, EachPassDrawsOnlyTheBuffersThatBelongToIt)
{
	SMesh* opaque = scenetest::makeBoxMesh({video::EMT_SOLID, video::EMT_SOLID});
	SMesh* mixed = scenetest::makeBoxMesh({video::EMT_SOLID, video::EMT_TRANSPARENT_ADD_COLOR, video::EMT_SOLID});
	Smgr->addMeshSceneNode(opaque);
	IMeshSceneNode* both = Smgr->addMeshSceneNode(mixed);

	Smgr->drawAll();
	// The opaque node registers once; the mixed one twice, and each pass draws its buffers.
	EXPECT_EQ(Smgr->getParameters()->getAttributeAsInt("calls"), 3);
	// Two buffers of the opaque mesh and two solid ones of the mixed mesh make four draws, and the
	// transparent buffer is the fifth. Index 4 being that buffer shows that the transparent pass
	// runs after the solid one.
	ASSERT_EQ(draws(), 5);
	EXPECT_EQ(Driver->Drawn[4], mixed->getMeshBuffer(1));
	EXPECT_EQ(std::count(Driver->Drawn.begin(), Driver->Drawn.end(), mixed->getMeshBuffer(1)), 1);

	// Read-only: the buffers' own materials decide; a copy handed out changes nothing.
	both->setReadOnlyMaterials(true);
	// Writes to the material that the node hands out. If that were the buffer's own, the next
	// check would see EMT_SOLID and the buffer would move to the solid pass.
	both->getMaterial(1)->setMaterialType(video::EMT_SOLID);
	EXPECT_EQ(mixed->getMeshBuffer(1)->getMaterial().MaterialType, unsigned(video::EMT_TRANSPARENT_ADD_COLOR));
	// Cleared so that the last entry below comes from the second frame.
	Driver->Drawn.clear();
	Smgr->drawAll();
	EXPECT_EQ(Driver->Drawn.back(), mixed->getMeshBuffer(1));
	opaque->drop();
	mixed->drop();
}

TEST_F(MeshSceneNodeTest, NodesWithoutAMeshAreMadeOnlyWhenAsked)
{
	// Without the final argument set to true a null mesh yields no node, and nothing may be left
	// attached to the root. With it, an empty node is made that must get through a frame without
	// drawing.
	EXPECT_EQ(Smgr->addMeshSceneNode(nullptr), nullptr);
	EXPECT_EQ(Smgr->addAnimatedMeshSceneNode(nullptr), nullptr);
	EXPECT_EQ(Smgr->getRootSceneNode()->getChildren().size(), 0u);
	IMeshSceneNode* empty = Smgr->addMeshSceneNode(nullptr, nullptr, -1, core::vector3df(), core::vector3df(),
	                                               core::vector3df(1, 1, 1), true);
	ASSERT_NE(empty, nullptr);
	EXPECT_EQ(empty->getMaterialCount(), 0u);
	Smgr->drawAll();
	EXPECT_EQ(draws(), 0);
}

TEST_F(MeshSceneNodeTest, DebugBoxIsDrawnOnceAFrameThoughTheNodeRendersTwice)
{
	SMesh* mixed = scenetest::makeBoxMesh({video::EMT_SOLID, video::EMT_TRANSPARENT_VERTEX_ALPHA});
	IMeshSceneNode* node = Smgr->addMeshSceneNode(mixed);
	mixed->drop();
	// The two materials fall into different passes, so the node renders twice a frame; the box
	// must still appear just once.
	node->setDebugDataVisible(1);
	Smgr->drawAll();
	EXPECT_EQ(std::count(Driver->Events.begin(), Driver->Events.end(), "box"), 1);
	EXPECT_EQ(draws(), 2);

	// Selector 0x10 draws every buffer additively in place of the first
	// render's ordinary drawing; the transparent pass draws as usual.
	Driver->Events.clear();
	Driver->Drawn.clear();
	node->setDebugDataVisible(0x10);
	Smgr->drawAll();
	// The first render draws both buffers, and the transparent pass draws its one buffer again: 2
	// + 1 = 3. The two event counts below split the three draws in the same way.
	EXPECT_EQ(draws(), 3);
	EXPECT_EQ(std::count(Driver->Events.begin(), Driver->Events.end(), "material 13"), 2);
	EXPECT_EQ(std::count(Driver->Events.begin(), Driver->Events.end(), "material 16"), 1);
}

TEST_F(MeshSceneNodeTest, MeshAttributeNamesTheCachedMesh)
{
	SMesh* box = scenetest::makeBoxMesh({video::EMT_SOLID});
	SAnimatedMesh* animated = new SAnimatedMesh(box);
	// The name is added in mixed case, looked up in upper case and written back in lower case, so
	// the lookup has to ignore case.
	Smgr->getMeshCache()->addMesh("Boxes/Box.mesh", animated);
	IMeshSceneNode* node = Smgr->addMeshSceneNode(nullptr, nullptr, -1, core::vector3df(), core::vector3df(),
	                                              core::vector3df(1, 1, 1), true);
	io::CAttributes list;
	list.addString("Mesh", "BOXES/BOX.MESH");
	list.addBool("ReadOnlyMaterials", true);
	node->deserializeAttributes(&list);
	// The node takes the mesh inside the cached animated mesh, not the animated wrapper itself.
	EXPECT_EQ(node->getMesh(), box);
	EXPECT_TRUE(node->isReadOnlyMaterials());

	io::CAttributes written;
	node->serializeAttributes(&written);
	EXPECT_STREQ(written.getAttributeAsString("Mesh").c_str(), "boxes/box.mesh");
	box->drop();
	animated->drop();
}

TEST_F(MeshSceneNodeTest, FrameLoopsAreClampedToTheMesh)
{
	// Twenty frames are numbered 0 to 19, so 19 is the highest frame a loop may name.
	SAnimatedMesh* mesh = scenetest::makeFramedMesh(20);
	IAnimatedMeshSceneNode* node = Smgr->addAnimatedMeshSceneNode(mesh);
	mesh->drop();
	EXPECT_EQ(node->getStartFrame(), 0);
	EXPECT_EQ(node->getEndFrame(), 19);
	// Requested begin and end, then the loop expected. The cases are a reversed pair that gets
	// swapped, an end past the last frame, a negative start, and a range wholly past the mesh that
	// collapses onto frame 19.
	const struct
	{
		int begin, end, start, stop;
	} cases[] = {{10, 5, 5, 10}, {0, 100, 0, 19}, {-4, 3, 0, 3}, {30, 40, 19, 19}};
	for (const auto& c : cases) {
		node->setFrameLoop(c.begin, c.end);
		EXPECT_EQ(node->getStartFrame(), c.start);
		EXPECT_EQ(node->getEndFrame(), c.stop);
		// Setting a loop also moves the current frame to the loop's start.
		EXPECT_EQ(node->getFrameNr(), float(c.start));
	}
	node->setFrameLoop(5, 10);
	node->setCurrentFrame(50);
	// The current frame is held to the loop's end of 10, not to the mesh's last frame of 19.
	EXPECT_EQ(node->getFrameNr(), 10.0f);
}

TEST_F(MeshSceneNodeTest, LoopingFramesFollowTheTimeSinceTheLoopBegan)
{
	SAnimatedMesh* mesh = scenetest::makeFramedMesh(20);
	CAnimatedMeshSceneNode* node = static_cast<CAnimatedMeshSceneNode*>(Smgr->addAnimatedMeshSceneNode(mesh));
	mesh->drop();
	node->setAnimationSpeed(25.0f);
	// At 1500 the loop has run 500 ms; one full pass of 400 ms is taken off, and the remaining 100
	// ms times 0.025 gives frame 2.5.
	node->setFrameLoop(0, 10);
	// The loop began at the timer's 1000 ms; 400 ms long at 0.025 frames per ms.
	EXPECT_FLOAT_EQ(node->buildFrameNr(1500), 2.5f);
	EXPECT_FLOAT_EQ(node->buildFrameNr(1000), 0.0f);
	// 180 ms times 0.025 is frame 4.5, so the box below comes from the whole frame 4 and is not
	// blended with frame 5.
	node->OnAnimate(1180);
	EXPECT_FLOAT_EQ(node->getFrameNr(), 4.5f);
	// The box is that of the frame shown (frame 4: a box of 5 units).
	EXPECT_EQ(node->getBoundingBox(), core::aabbox3df(-5, -5, -5, 5, 5, 5));

	// Backwards: from the end frame down.
	node->setAnimationSpeed(-25.0f);
	// Set again after the speed changes, so that the loop restarts in the new direction. After 40
	// ms one frame has passed, counted down from 10 to 9.
	node->setFrameLoop(0, 10);
	EXPECT_FLOAT_EQ(node->buildFrameNr(1000 + 40), 10.0f - 1.0f);
}

TEST_F(MeshSceneNodeTest, WithoutLoopingTheEndFrameStaysAndTheCallbackHearsIt)
{
	SAnimatedMesh* mesh = scenetest::makeFramedMesh(20);
	CAnimatedMeshSceneNode* node = static_cast<CAnimatedMeshSceneNode*>(Smgr->addAnimatedMeshSceneNode(mesh));
	mesh->drop();
	EndCallback* callback = new EndCallback();
	node->setAnimationEndCallback(callback);
	node->setAnimationEndCallback(callback);
	// One reference is the test's and one the node's. Setting the same callback twice must not
	// leave a third.
	EXPECT_EQ(callback->getReferenceCount(), 2);
	node->setLoopMode(false);
	node->setFrameLoop(0, 10);
	// No speed is set here, so this relies on the node's default: frame 5 after 200 ms is 0.025
	// frames per millisecond, and the end frame comes at 400 ms.
	EXPECT_FLOAT_EQ(node->buildFrameNr(1000 + 200), 5.0f);
	EXPECT_EQ(callback->Ends, 0);
	EXPECT_FLOAT_EQ(node->buildFrameNr(1000 + 500), 10.0f);
	EXPECT_FLOAT_EQ(node->buildFrameNr(1000 + 600), 10.0f);
	// Both queries past 400 ms notify the callback, so it hears one call for each query after the
	// end, not one per animation.
	EXPECT_EQ(callback->Ends, 2);
	callback->drop();

	// A loop shorter than a millisecond stays on its first frame.
	node->setLoopMode(true);
	// One frame now takes a millionth of a millisecond. Counted in whole milliseconds the loop's
	// length is 0, which must not be used as a divisor.
	node->setAnimationSpeed(1e9f);
	node->setFrameLoop(2, 3);
	EXPECT_FLOAT_EQ(node->buildFrameNr(5000), 2.0f);
}

TEST_F(MeshSceneNodeTest, FramesPerSecondIsStoredAsFramesPerMillisecond)
{
	SAnimatedMesh* mesh = scenetest::makeFramedMesh(20);
	// The mesh is put in the cache so that the node can find a name to write for it.
	Smgr->getMeshCache()->addMesh("walk", mesh);
	CAnimatedMeshSceneNode* node = static_cast<CAnimatedMeshSceneNode*>(Smgr->addAnimatedMeshSceneNode(mesh));
	node->setAnimationSpeed(25.0f);
	io::CAttributes written;
	node->serializeAttributes(&written);
	// The attribute carries the stored value, 25 / 1000, despite its name.
	EXPECT_FLOAT_EQ(written.getAttributeAsFloat("FramesPerSecond"), 0.025f);
	EXPECT_STREQ(written.getAttributeAsString("Mesh").c_str(), "walk");

	io::CAttributes list;
	list.addFloat("FramesPerSecond", 0.025f);
	list.addBool("Looping", true);
	CAnimatedMeshSceneNode* other = static_cast<CAnimatedMeshSceneNode*>(Smgr->addAnimatedMeshSceneNode(mesh));
	// A different speed first, so that a value which was not read back shows. At 50 the loop lasts
	// 200 ms and 500 ms would give frame 5; at 0.025 per millisecond it gives 2.5.
	other->setAnimationSpeed(50.0f);
	other->deserializeAttributes(&list);
	other->setFrameLoop(0, 10);
	EXPECT_FLOAT_EQ(other->buildFrameNr(1000 + 500), 2.5f);
	mesh->drop();
}

TEST_F(MeshSceneNodeTest, AnimatedNodesDrawTheFrameShownWithTheirOwnMaterials)
{
	SAnimatedMesh* mesh = scenetest::makeFramedMesh(3);
	IAnimatedMeshSceneNode* node = Smgr->addAnimatedMeshSceneNode(mesh);
	// A loop of one frame pins the node to frame 2, whatever the time is.
	node->setFrameLoop(2, 2);
	node->setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
	Smgr->update(0.0f);
	Smgr->drawAll();
	ASSERT_EQ(draws(), 1);
	// Compares buffer pointers, so it proves that frame 2 itself was drawn. The material check
	// after it shows that the node's type was used, which was set on the node alone.
	EXPECT_EQ(Driver->Drawn[0], mesh->getMesh(2)->getMeshBuffer(0));
	EXPECT_EQ(Driver->LastMaterial.MaterialType, unsigned(video::EMT_TRANSPARENT_ADD_COLOR));

	// A copy keeps the mesh, materials and loop.
	ISceneNode* copy = node->clone();
	ASSERT_NE(copy, nullptr);
	IAnimatedMeshSceneNode* animatedCopy = static_cast<IAnimatedMeshSceneNode*>(copy);
	EXPECT_EQ(animatedCopy->getMesh(), mesh);
	EXPECT_EQ(animatedCopy->getStartFrame(), 2);
	EXPECT_EQ(copy->getMaterial(0)->MaterialType, unsigned(video::EMT_TRANSPARENT_ADD_COLOR));
	// The copy comes with a reference of its own for the caller, apart from the one its parent may
	// hold.
	copy->drop();
	mesh->drop();
}
