// The empty and dummy-transformation nodes: culling by construction, the
// dummy's matrix, and their copies.
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "scene/CDummyTransformationSceneNode.h"
#include "scene/CEmptySceneNode.h"

using namespace engine;
using namespace engine::scene;

// Scene nodes that draw nothing are built both loose and under a parent, to pin down their
// culling, their transformation and who owns a copy. The tests work with raw reference counts: a
// node made with new belongs to the caller until dropped, while a parent holds its own reference
// to a child. The first test therefore makes its own scene manager and driver and drops them last.
TEST(GroupNodeTest, EmptyNodesCullByTheirBoxOnlyWhenMadeWithoutAParent)
{
	scenetest::RecordingDriver* driver = new scenetest::RecordingDriver();
	CSceneManager* smgr = new CSceneManager(driver, nullptr, nullptr);
	CEmptySceneNode* loose = new CEmptySceneNode(3);
	EXPECT_EQ(loose->getAutomaticCulling(), EAC_BOX);
	EXPECT_EQ(loose->getBoundingBox(), core::aabbox3df(-1, -1, -1, 1, 1, 1));
	EXPECT_EQ(loose->getParent(), nullptr);
	EXPECT_EQ(loose->getType(), ESNT_EMPTY);

	CEmptySceneNode* attached = new CEmptySceneNode(smgr->getRootSceneNode(), smgr, 4);
	EXPECT_EQ(attached->getAutomaticCulling(), EAC_OFF);
	EXPECT_EQ(attached->getParent(), smgr->getRootSceneNode());
	attached->drop();

	// A copy joins the parent, which holds its only reference.
	ISceneNode* parent = smgr->addEmptySceneNode();
	parent->addChild(loose);
	// Only valid after addChild, because the parent's reference now keeps the node alive for the
	// clone below.
	loose->drop();
	// Null arguments fall back to the original's parent and scene manager. The copy is not dropped
	// here, since its one reference is the parent's.
	ISceneNode* copy = loose->clone(nullptr, nullptr);
	EXPECT_EQ(copy->getParent(), parent);
	EXPECT_EQ(copy->getReferenceCount(), 1);
	EXPECT_EQ(copy->getID(), 3);
	EXPECT_EQ(copy->getSceneManager(), static_cast<ISceneManager*>(smgr));
	EXPECT_EQ(parent->getChildren().size(), 2u);
	// Without a parent the caller holds it.
	CEmptySceneNode* orphan = new CEmptySceneNode(5);
	ISceneNode* orphanCopy = orphan->clone(nullptr, nullptr);
	EXPECT_EQ(orphanCopy->getParent(), nullptr);
	EXPECT_EQ(orphanCopy->getReferenceCount(), 1);
	orphanCopy->drop();
	orphan->drop();
	smgr->drop();
	driver->drop();
}

TEST(GroupNodeTest, TheDummyMatrixSetsPositionRotationAndScaleAndIsNotFollowedBack)
{
	CDummyTransformationSceneNode* node = new CDummyTransformationSceneNode(8);
	EXPECT_EQ(node->getAutomaticCulling(), EAC_OFF);
	core::matrix4 m;
	m.postScale(core::vector3df(2, 2, 2));
	// Set after the scale, so the translation stays (1, 2, 3) and is not doubled.
	m.setTranslation(core::vector3df(1, 2, 3));
	node->setRelativeTransformationMatrix(m);
	EXPECT_EQ(node->getPosition(), core::vector3df(1, 2, 3));
	EXPECT_EQ(node->getScale(), core::vector3df(2, 2, 2));
	node->setPosition(core::vector3df(9, 9, 9));
	EXPECT_EQ(node->getRelativeTransformationMatrix(), m);
	// The absolute position is built from the node's position, not from the stored matrix, which
	// still holds (1, 2, 3).
	node->updateAbsolutePosition(false);
	EXPECT_EQ(node->getAbsolutePosition(), core::vector3df(9, 9, 9));

	ISceneNode* copy = node->clone();
	EXPECT_EQ(static_cast<CDummyTransformationSceneNode*>(copy)->getRelativeTransformationMatrix(), m);
	EXPECT_EQ(copy->getID(), 8);
	EXPECT_EQ(copy->getType(), ESNT_DUMMY_TRANSFORMATION);
	// The original has no parent, so the copy has none either and the caller must release it.
	copy->drop();
	node->drop();
}
