// The node tree: parents and references, transformations, visibility,
// searches, materials, attributes and copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "SceneTestSupport.h"
#include "io/CAttributes.h"
#include "scene/CEmptySceneNode.h"
#include "scene/CLightSceneNode.h"
#include "scene/CMeshSceneNode.h"
#include "scene/ISceneNodeAnimator.h"
#include "scene/ITriangleSelector.h"
#include "video/ITexture.h"

using namespace engine;
using namespace engine::scene;
using scenetest::TestNode;

namespace
{

// Keeps one log for all the nodes of a test, on top of the base fixture's driver and scene
// manager, so the order of the entries shows the order of the renders.
class SceneNodeTest : public scenetest::SceneTest
{
protected:
	// Makes a node in the solid pass without a material; a null parent puts it under the root. The
	// tree holds the only reference, so a test that detaches the node must grab it first.
	TestNode* add(const char* name, ISceneNode* parent = nullptr)
	{
		return scenetest::addTestNode(Smgr, &Log, name, ESNRP_SOLID, nullptr, parent);
	}

	std::vector<std::string> Log;
};

// Counts animation calls; optionally moves its node.
class CountingAnimator : public ISceneNodeAnimator
{
public:
	void animateNode(ISceneNode* node, unsigned timeMs) override
	{
		++Calls;
		LastTime = timeMs;
	}
	ISceneNodeAnimator* createClone() override { return new CountingAnimator(); }
	void onBind(ISceneNode*) override { ++Binds; }
	void onUnbind(ISceneNode*) override { ++Unbinds; }
	int Calls = 0;
	int Binds = 0;
	int Unbinds = 0;
	unsigned LastTime = 0;
};

// A selector without triangles, used for its reference count alone. Each overload sets count to 0,
// so a caller reads nothing from its buffer.
class Selector : public ITriangleSelector
{
public:
	int getTriangleCount() const override { return 0; }
	void getTriangles(core::triangle3df*, int, int& count, const core::matrix4*) const override { count = 0; }
	void getTriangles(core::triangle3df*, int, int& count, const core::aabbox3df&, const core::matrix4*) const override
	{
		count = 0;
	}
	void getTriangles(core::triangle3df*, int, int& count, const core::line3df&, const core::matrix4*) const override
	{
		count = 0;
	}
};

} // namespace

TEST_F(SceneNodeTest, AddChildIgnoresNullAndSelfAndMovesAChildBetweenParents)
{
	TestNode* a = add("a");
	TestNode* b = add("b");
	const int before = a->getReferenceCount();
	a->addChild(nullptr);
	// A node in its own child list would be its own parent and turn the tree into a cycle, so the
	// call must change neither the list, the count nor the parent.
	a->addChild(a);
	EXPECT_EQ(a->getChildren().size(), 0u);
	EXPECT_EQ(a->getReferenceCount(), before);
	EXPECT_EQ(a->getParent(), Smgr->getRootSceneNode());

	TestNode* child = add("child", a);
	EXPECT_EQ(child->getReferenceCount(), 1);
	// The child's single reference belongs to a, so the move must not let the count reach zero on
	// the way from one list to the other.
	b->addChild(child);
	EXPECT_EQ(a->getChildren().size(), 0u);
	ASSERT_EQ(b->getChildren().size(), 1u);
	EXPECT_EQ(*b->getChildren().begin(), child);
	EXPECT_EQ(child->getParent(), b);
	EXPECT_EQ(child->getReferenceCount(), 1);
	EXPECT_EQ(child->getSceneManager(), static_cast<ISceneManager*>(Smgr));

	// Re-adding to the same parent keeps one entry and one reference.
	b->addChild(child);
	EXPECT_EQ(b->getChildren().size(), 1u);
	EXPECT_EQ(child->getReferenceCount(), 1);

	// setParent goes through the new parent's child list.
	child->grab();
	child->setParent(a);
	EXPECT_EQ(child->getParent(), a);
	EXPECT_EQ(a->getChildren().size(), 1u);
	EXPECT_EQ(b->getChildren().size(), 0u);
	// One reference is the test's and one belongs to a's list; a 3 would mean that b's had not
	// been given back.
	EXPECT_EQ(child->getReferenceCount(), 2);
	child->drop();
}

TEST_F(SceneNodeTest, RemovingAChildReleasesItAndClearsItsParentAndManager)
{
	TestNode* a = add("a");
	TestNode* child = add("child", a);
	// Without this grab removeChild would free the child, and the checks below would read a
	// deleted node.
	child->grab();
	EXPECT_TRUE(a->removeChild(child));
	// The entry is already gone, so the second call returns false and must not release another
	// reference.
	EXPECT_FALSE(a->removeChild(child));
	EXPECT_EQ(child->getParent(), nullptr);
	EXPECT_EQ(child->getSceneManager(), nullptr);
	EXPECT_EQ(child->getReferenceCount(), 1);
	child->drop();

	// Deleting a subtree releases its animators through onDelete.
	TestNode* owner = add("owner");
	CountingAnimator* animator = new CountingAnimator();
	owner->addAnimator(animator);
	owner->addBindedAnimator(animator);
	owner->addBindedAnimator(animator);
	EXPECT_EQ(animator->Binds, 1);
	// The new object brings one reference, the animator list takes one and the bound list one.
	// Binding the same animator again adds neither a reference nor an onBind call.
	EXPECT_EQ(animator->getReferenceCount(), 3);
	// The tree held the only reference to owner, so the pointer is dead after this call. The
	// test's own reference keeps the animator alive while its count falls from 3 to 1.
	owner->remove();
	EXPECT_EQ(animator->Unbinds, 2);
	EXPECT_EQ(animator->getReferenceCount(), 1);
	animator->drop();
}

TEST_F(SceneNodeTest, AbsoluteTransformationFollowsParentsThatMovedThisFrame)
{
	TestNode* parent = add("parent");
	TestNode* child = add("child", parent);
	child->setPosition(core::vector3df(1, 0, 0));
	parent->setPosition(core::vector3df(10, 0, 0));
	parent->setScale(core::vector3df(2, 2, 2));
	Smgr->update(16.0f);
	// The parent's scale applies to the child's offset before the parent's position is added: 10 +
	// 2 * 1 = 12.
	EXPECT_EQ(child->getAbsolutePosition(), core::vector3df(12, 0, 0));

	// Only the parent changes; the child's own flags are clear and it still follows.
	parent->setPosition(core::vector3df(20, 0, 0));
	Smgr->update(16.0f);
	EXPECT_EQ(child->getAbsolutePosition(), core::vector3df(22, 0, 0));

	// A quarter turn about z moves the child off the x axis by one unit.
	parent->setScale(core::vector3df(1, 1, 1));
	parent->setRotation(core::quaternion(0.0f, 0.0f, core::PI / 2));
	Smgr->update(16.0f);
	const core::vector3df p = child->getAbsolutePosition();
	// Sending the child's local offset through the parent's absolute matrix gives the expected
	// point without relying on the direction of rotation. That is also why Y is compared by its
	// absolute value below.
	core::vector3df expected(1, 0, 0);
	parent->getAbsoluteTransformation().transformVect(expected);
	EXPECT_TRUE(p.equals(expected, 1e-5f));
	EXPECT_NEAR(p.X, 20.0f, 1e-5f);
	EXPECT_NEAR(std::fabs(p.Y), 1.0f, 1e-5f);

	// The world box follows the absolute matrix.
	const core::aabbox3df box = child->getTransformedBoundingBox();
	EXPECT_NEAR(box.MinCorner.X, 19.0f, 1e-5f);
	EXPECT_NEAR(box.MaxCorner.X, 21.0f, 1e-5f);
	EXPECT_NEAR(box.MaxCorner.Y - box.MinCorner.Y, 2.0f, 1e-5f);
}

TEST_F(SceneNodeTest, SettingTheRelativeMatrixTakesPositionRotationAndScale)
{
	TestNode* node = add("node");
	core::matrix4 m;
	m.setRotationRadians(core::vector3df(0, 0, core::PI / 2));
	m.postScale(core::vector3df(2, 3, 4));
	m.setTranslation(core::vector3df(1, 2, 3));
	node->setRelativeTransformation(m);
	EXPECT_EQ(node->getPosition(), core::vector3df(1, 2, 3));
	EXPECT_TRUE(node->getScale().equals(core::vector3df(2, 3, 4), 1e-5f));
	EXPECT_EQ(node->getRelativeTransformation(), m);
	// Setting the absolute matrix marks the world box stale.
	core::matrix4 moved;
	moved.setTranslation(core::vector3df(100, 0, 0));
	node->setAbsoluteTransformation(moved);
	EXPECT_NEAR(node->getTransformedBoundingBox().MinCorner.X, 99.0f, 1e-5f);
}

TEST_F(SceneNodeTest, InvisibleNodesAndTheirChildrenAreNeitherAnimatedNorRegistered)
{
	TestNode* hidden = add("hidden");
	TestNode* child = add("child", hidden);
	CountingAnimator* hiddenAnimator = new CountingAnimator();
	CountingAnimator* childAnimator = new CountingAnimator();
	hidden->addAnimator(hiddenAnimator);
	child->addAnimator(childAnimator);
	// Only the parent is hidden. The child's own flag stays set, so zero calls for its animator
	// show that the walk stops at the hidden node.
	hidden->setVisible(false);

	Smgr->update(16.0f);
	Smgr->drawAll();
	EXPECT_EQ(hiddenAnimator->Calls, 0);
	EXPECT_EQ(childAnimator->Calls, 0);
	EXPECT_TRUE(Log.empty());

	hidden->setVisible(true);
	Smgr->update(16.0f);
	Smgr->drawAll();
	EXPECT_EQ(childAnimator->Calls, 1);
	// Time advances while the nodes are hidden: two updates of 16 ms make 32, though this is the
	// animator's first call.
	EXPECT_EQ(childAnimator->LastTime, 32u);
	EXPECT_EQ(Log, (std::vector<std::string>{"hidden", "child"}));
	hiddenAnimator->drop();
	childAnimator->drop();
}

TEST_F(SceneNodeTest, SearchesAreDepthFirstAndNamesIgnoreCase)
{
	TestNode* a = add("Alpha");
	TestNode* b = add("beta", a);
	TestNode* c = add("Gamma");
	b->Type = ESNT_MESH;
	c->Type = ESNT_MESH;
	b->setID(7);

	EXPECT_EQ(Smgr->getSceneNodeFromName("ALPHA"), a);
	EXPECT_EQ(Smgr->getSceneNodeFromName("Beta"), b);
	EXPECT_EQ(Smgr->getSceneNodeFromName("delta"), nullptr);
	EXPECT_EQ(Smgr->getSceneNodeFromId(7), b);
	// b lies under a, and c follows a under the root. Depth first reaches b before c; a
	// breadth-first walk would return c.
	EXPECT_EQ(Smgr->getSceneNodeFromType(ESNT_MESH), b);
	EXPECT_EQ(a->getSceneNodeFromType(ESNT_ANY), a);
	EXPECT_EQ(Smgr->getSceneNodeFromType(ESNT_ANY), Smgr->getRootSceneNode());

	core::array<ISceneNode*> found;
	Smgr->getSceneNodesFromType(ESNT_MESH, found);
	ASSERT_EQ(found.size(), 2u);
	EXPECT_EQ(found[0], b);
	EXPECT_EQ(found[1], c);
}

TEST_F(SceneNodeTest, SetSceneManagerMovesTheSubtreeBeforeTheNodeHearsOfIt)
{
	class Listening : public TestNode
	{
	public:
		Listening(std::vector<std::string>* log, const char* name) : TestNode(log, name, ESNRP_SOLID) {}
		void onChangedSceneManager() override { Log->push_back(std::string("changed ") + getName()); }
	};
	Listening* top = new Listening(&Log, "top");
	Listening* first = new Listening(&Log, "first");
	Listening* second = new Listening(&Log, "second");
	Listening* inner = new Listening(&Log, "inner");
	top->addChild(first);
	top->addChild(second);
	first->addChild(inner);
	// Each parent took a reference in addChild, so the ones from new can go now; dropped earlier,
	// the nodes would have been deleted.
	first->drop();
	second->drop();
	inner->drop();
	Log.clear();
	Smgr->getRootSceneNode()->addChild(top);
	top->drop();
	// Children are told before their parent, and siblings in list order: first waits for inner,
	// and top comes last, after its whole subtree.
	EXPECT_EQ(Log, (std::vector<std::string>{"changed inner", "changed first", "changed second", "changed top"}));
	EXPECT_EQ(inner->getSceneManager(), static_cast<ISceneManager*>(Smgr));
}

TEST_F(SceneNodeTest, MaterialSettersSkipLayersAboveThreeAndUnchangedTextures)
{
	scenetest::RecordingDriver* driver = Driver;
	video::ITexture* texture = driver->addTexture(core::dimension2d<int>(4, 4), "t");
	SMesh* mesh = scenetest::makeBoxMesh({video::EMT_SOLID, video::EMT_SOLID});
	IMeshSceneNode* node = Smgr->addMeshSceneNode(mesh);
	mesh->drop();
	ASSERT_EQ(node->getMaterialCount(), 2u);

	node->getMaterial(0)->updateHashValue();
	// With the mask cleared after the hash update, a bit found later can only come from the setter
	// under test.
	node->getMaterial(0)->ChangedMask = 0;
	// Layer 4 is one past the last, so the call must leave both the textures and the change mask
	// alone.
	node->setMaterialTexture(4, texture);
	EXPECT_EQ(node->getMaterial(0)->getTexture(0), nullptr);
	EXPECT_EQ(node->getMaterial(0)->ChangedMask, 0u);

	node->setMaterialTexture(0, texture);
	EXPECT_EQ(node->getMaterial(1)->getTexture(0), texture);
	EXPECT_EQ(node->getMaterial(0)->ChangedMask & video::EMC_TEXTURES, unsigned(video::EMC_TEXTURES));
	node->getMaterial(0)->ChangedMask = 0;
	node->setMaterialTexture(0, texture);
	EXPECT_EQ(node->getMaterial(0)->ChangedMask, 0u);

	node->setMaterialFlag(video::EMF_WIREFRAME, true);
	node->setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
	EXPECT_TRUE(node->getMaterial(1)->getFlag(video::EMF_WIREFRAME));
	EXPECT_EQ(node->getMaterial(1)->MaterialType, unsigned(video::EMT_TRANSPARENT_ADD_COLOR));
}

TEST_F(SceneNodeTest, AttributesRoundTripAndMissingOnesKeepTheirValues)
{
	TestNode* node = add("original");
	node->setPosition(core::vector3df(1, 2, 3));
	node->setScale(core::vector3df(4, 5, 6));
	node->setAutomaticCulling(EAC_FRUSTUM_BOX);
	node->setDebugDataVisible(3);
	node->setIsDebugObject(true);
	node->setCameraOffset(7.0f);
	node->setRenderingLayer(9);

	io::CAttributes written;
	io::SAttributeReadWriteOptions editor;
	editor.Flags = 2;
	node->serializeAttributes(&written, &editor);
	EXPECT_TRUE(written.existsAttribute("Camera Offset"));

	TestNode* copy = add("copy");
	copy->deserializeAttributes(&written, &editor);
	EXPECT_STREQ(copy->getName(), "original");
	EXPECT_EQ(copy->getPosition(), core::vector3df(1, 2, 3));
	EXPECT_EQ(copy->getScale(), core::vector3df(4, 5, 6));
	EXPECT_EQ(copy->getAutomaticCulling(), EAC_FRUSTUM_BOX);
	EXPECT_EQ(copy->isDebugDataVisible(), 3);
	EXPECT_TRUE(copy->isDebugObject());
	EXPECT_EQ(copy->getCameraOffset(), 7.0f);
	EXPECT_EQ(copy->getRenderingLayer(), 9);
	// No update ran since the read, so deserializing has to bring the absolute matrix up to date
	// itself.
	EXPECT_EQ(copy->getAbsolutePosition(), core::vector3df(1, 2, 3));

	// A list with only a name leaves everything else as it was, one line per missing attribute.
	scenetest::ScopedLog log;
	io::CAttributes partial;
	partial.addString("Name", "renamed");
	copy->deserializeAttributes(&partial);
	EXPECT_STREQ(copy->getName(), "renamed");
	EXPECT_EQ(copy->getScale(), core::vector3df(4, 5, 6));
	EXPECT_TRUE(copy->isVisible());
	// The log was installed after the first read, so the eight warnings belong to this one; Name
	// is present and adds none.
	EXPECT_EQ(log.count(ELL_WARNING), 8);
}

TEST_F(SceneNodeTest, RotationWrittenAsEulerDegreesAndCullingLiterals)
{
	TestNode* node = add("node");
	io::CAttributes list;
	list.addVector3d("Rotation", core::vector3df(90, 0, 0));
	list.addEnum("AutomaticCulling", "frustum_box_3", AutomaticCullingNames);
	node->deserializeAttributes(&list);
	// A quarter turn about x: the rotation of the Euler angles (pi / 2, 0, 0).
	const core::quaternion expected(core::PI / 2, 0.0f, 0.0f);
	// A dot product of 1 means the same rotation and the same sign; the negated quaternion would
	// turn vectors alike but give -1.
	EXPECT_NEAR(node->getRotation().dotProduct(expected), 1.0f, 1e-6f);
	core::vector3df y(0, 1, 0);
	node->getRelativeTransformation().rotateVect(y);
	EXPECT_NEAR(std::fabs(y.Z), 1.0f, 1e-5f);
	EXPECT_NEAR(y.Y, 0.0f, 1e-5f);
	// The literal's position, 4, which never culls.
	EXPECT_EQ(int(node->getAutomaticCulling()), 4);

	io::CAttributes unknown;
	unknown.addEnum("AutomaticCulling", "sometimes", AutomaticCullingNames);
	node->deserializeAttributes(&unknown);
	// An unknown literal is not treated like a missing attribute: it replaces the 4 set above by
	// 255.
	EXPECT_EQ(int(node->getAutomaticCulling()), 255);
}

TEST_F(SceneNodeTest, CloningCopiesOnlyChildrenThatCanBeCopied)
{
	TestNode* original = add("original");
	original->Clonable = true;
	SMesh* mesh = scenetest::makeBoxMesh({video::EMT_SOLID});
	IMeshSceneNode* meshChild = Smgr->addMeshSceneNode(mesh, original);
	mesh->drop();
	meshChild->setName("mesh child");
	// The light is there to be left out: two children go in, and one is expected in the copy.
	Smgr->addLightSceneNode(original);
	// The node takes a reference of its own, and the drop on the next line gives back the one from
	// new, leaving the node as sole holder.
	original->addAnimator(new CountingAnimator());
	(*original->getAnimators().begin())->drop();

	ISceneNode* copy = original->clone();
	ASSERT_NE(copy, nullptr);
	ASSERT_EQ(copy->getChildren().size(), 1u);
	ISceneNode* copiedChild = *copy->getChildren().begin();
	EXPECT_EQ(copiedChild->getType(), ESNT_MESH);
	EXPECT_STREQ(copiedChild->getName(), "mesh child");
	EXPECT_EQ(copy->getAnimators().size(), 1u);
	// The copy hangs under no parent, so the caller owns it and the drop below deletes it with its
	// child.
	EXPECT_EQ(copy->getSceneManager(), nullptr);
	copy->drop();
}

TEST_F(SceneNodeTest, SettingTheHeldTriangleSelectorKeepsItHeldOnce)
{
	TestNode* node = add("node");
	Selector* selector = new Selector();
	node->setTriangleSelector(selector);
	EXPECT_EQ(selector->getReferenceCount(), 2);
	// Releasing the old selector before grabbing the new one would delete an object that only the
	// node held. The count of 2, the test's and the node's, shows that no reference is added or
	// lost.
	node->setTriangleSelector(selector);
	EXPECT_EQ(selector->getReferenceCount(), 2);
	node->setTriangleSelector(nullptr);
	EXPECT_EQ(selector->getReferenceCount(), 1);
	selector->drop();
}

TEST_F(SceneNodeTest, TypeCodesPackTheFirstCharacterLowest)
{
	// 'c' is 0x63, 'u' 0x75, 'b' 0x62 and 'e' 0x65: with the first character lowest the code is
	// 0x65627563, while charsToUInt puts the first one highest.
	EXPECT_EQ(unsigned(ESNT_CUBE), 0x65627563u);
	EXPECT_EQ(charsToUInt("cube"), 0x63756265u);
	const char text[4] = {'m', 'e', 's', 'h'};
	unsigned code = ESNT_MESH;
	// With the first character in the lowest byte, a little-endian machine stores the code as the
	// text itself; on a big-endian one this comparison would fail.
	EXPECT_EQ(std::memcmp(&code, text, 4), 0);
	EXPECT_EQ(Smgr->getType(), makeSceneNodeType('s', 'm', 'g', 'r'));
}
