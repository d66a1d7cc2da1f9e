// Emitter and force records of a scene file written by bdae_writer
// (data/sparks.obj, data/sparks.desc) become placeholder nodes: found by id,
// holding their materials, forces and transforms, drawing nothing.
#include <gtest/gtest.h>

#include "ColladaTestSupport.h"
#include "collada/CColladaFactory.h"
#include "collada/CMaterial.h"
#include "collada/CParticleSystemSceneNode.h"
#include "collada/CRootSceneNode.h"
#include "scene/ISceneManager.h"
#include "video/EMaterialTypes.h"
#include "video/SMaterial.h"

using namespace engine;
using namespace engine::collada;

namespace
{

// Loads one scene file for each test, hangs its root under the scene manager's root and keeps a
// typed pointer to it, through which the tests look nodes up by id. Emitters and forces are
// reached as the single child of a named node and told apart by dynamic_cast. A factory that
// overrides the material type lets the last test build the same scene once per built-in type,
// apart from the scene manager, to see which types an emitter changes.
class ParticleNodes : public colladatest::ColladaTest
{
protected:
	void SetUp() override
	{
		ColladaTest::SetUp();
		iotest::writeHostFile(Home + "/sparks.bdae", colladatest::readFile(colladatest::filesDir() + "/sparks.bdae"));
		scene::ISceneNode* root = Smgr->loadColladaScene("/Home/sparks.bdae");
		ASSERT_NE(nullptr, root);
		Smgr->getRootSceneNode()->addChild(root);
		// Gives up the reference that came with the load; the parent's reference now keeps the
		// root alive, so the Root pointer stays usable without owning anything.
		root->drop();
		Root = dynamic_cast<CRootSceneNode*>(root);
		// A fatal failure in SetUp keeps the test body from running, so the tests use Root without
		// checking it.
		ASSERT_NE(nullptr, Root);
	}

	// The one child of the node of that id, or null.
	scene::ISceneNode* instanceOf(const char* id)
	{
		scene::ISceneNode* node = Root->getSceneNodeFromUID(id);
		// An unknown id, an empty node and a node with several children all give null, so a
		// caller's null check fails instead of a test going on with the wrong child.
		if (!node || node->getChildren().size() != 1)
			return nullptr;
		return *node->getChildren().begin();
	}

	CRootSceneNode* Root = nullptr;
};

// Gives every material it builds one render type.
class OneMaterialType : public CColladaFactory
{
public:
	explicit OneMaterialType(unsigned type) : Type(type) {}
	CMaterial* createMaterial(const CColladaDatabase& db, const SMaterial* material, IRootSceneNode* root) override
	{
		// The base factory does the real building; the type is replaced before the material is
		// handed back, so whatever the loader does with it afterwards starts from the chosen type.
		// A null result is passed on untouched.
		CMaterial* m = CColladaFactory::createMaterial(db, material, root);
		if (m)
			m->get().setMaterialType(Type);
		return m;
	}
	unsigned Type;
};

} // namespace

TEST_F(ParticleNodes, AnEmitterKeepsItsLayerMaterialsAndTransformAndDrawsNothing)
{
	EXPECT_TRUE(warnings().empty());
	auto* sparks = dynamic_cast<CParticleSystemSceneNode*>(instanceOf("Sparks"));
	ASSERT_NE(nullptr, sparks);
	EXPECT_EQ(scene::ESCENE_NODE_TYPE(ESNT_COLLADA_PARTICLE_SYSTEM), sparks->getType());
	EXPECT_STREQ("sparks", sparks->getUID());
	ASSERT_EQ(1u, Root->ParticleSystems.size());
	// The root lists the very node that hangs in the tree, not a second object for the same
	// record.
	EXPECT_EQ(sparks, Root->ParticleSystems[0]);
	EXPECT_EQ(2, sparks->getRenderingLayer());
	EXPECT_EQ(0u, sparks->getParticleCount());
	EXPECT_EQ(core::aabbox3df(-1, -1, -1, 1, 1, 1), sparks->getBoundingBox());

	// "glow" is first built here: drawn with the alpha channel, it becomes a
	// texture-and-vertex-alpha blend; "shared" was built for the triangle
	// before and stays.
	ASSERT_EQ(2u, sparks->getMaterialCount());
	EXPECT_EQ(video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA, sparks->getMaterial(0)->MaterialType);
	EXPECT_EQ(video::EMT_TRANSPARENT_ALPHA_CHANNEL, sparks->getMaterial(1)->MaterialType);
	scene::ISceneNode* quad = instanceOf("Quad");
	ASSERT_NE(nullptr, quad);
	ASSERT_EQ(1u, quad->getMaterialCount());
	EXPECT_EQ(quad->getMaterial(0), sparks->getMaterial(1)) << "one material, shared through the root";

	// The update has to come first: it works out the absolute transforms, which the position read
	// below depends on.
	Smgr->update(0);
	EXPECT_EQ(core::vector3df(0, 0, 5), sparks->getAbsolutePosition());
	Smgr->drawAll();
	ASSERT_EQ(1u, Driver->Drawn.size()) << "only the triangle draws";

	// Its names: the nodes holding the gust and the fall; "Nowhere" names no node.
	sparks->attach(Root);
	// Two of the three names resolve, and the one without a node is left out of the count rather
	// than kept as an empty entry.
	EXPECT_EQ(2u, sparks->getForceCount());
}

TEST_F(ParticleNodes, ForcesAreBuiltByKind)
{
	struct Case
	{
		const char* node;
		// A plain function pointer is enough because the lambdas capture nothing; each one hides
		// the class it casts to, so one loop can check different classes.
		bool (*kind)(scene::ISceneNode*);
	};
	const Case cases[] = {
	    {"Fall",
	     [](scene::ISceneNode* n) { return dynamic_cast<particle_system::CGravityForceSceneNode*>(n) != nullptr; }},
	    {"Gust",
	     [](scene::ISceneNode* n) { return dynamic_cast<particle_system::CWindForceSceneNode*>(n) != nullptr; }},
	    {"Wall",
	     [](scene::ISceneNode* n) { return dynamic_cast<particle_system::CDeflectorForceSceneNode*>(n) != nullptr; }},
	};
	for (const Case& c : cases) {
		scene::ISceneNode* force = instanceOf(c.node);
		ASSERT_NE(nullptr, force) << c.node;
		EXPECT_TRUE(c.kind(force)) << c.node;
		// The node type is the same for all three kinds, so only the cast above tells them apart.
		EXPECT_EQ(scene::ESCENE_NODE_TYPE(ESNT_COLLADA_FORCE), force->getType());
		EXPECT_EQ(core::aabbox3df(-1, -1, -1, 1, 1, 1), force->getBoundingBox());
	}
	// A force of kind 3 builds nothing: its node stays an empty group.
	scene::ISceneNode* odd = Root->getSceneNodeFromUID("Odd");
	ASSERT_NE(nullptr, odd);
	EXPECT_TRUE(odd->getChildren().empty());
}

TEST_F(ParticleNodes, AMaterialFirstBuiltForAnEmitterTurnsItsBlendedKindsToTextureAndVertexAlpha)
{
	// Going through every built-in type also checks the ones that must stay unchanged, not only
	// the four that turn.
	for (unsigned type = 0; type < video::EMT_BUILT_IN_COUNT; ++type) {
		SCOPED_TRACE(video::sBuiltInMaterialTypeNames[type]);
		OneMaterialType factory(type);
		// This scene is never added to the scene manager, so the reference returned here is the
		// test's own and is dropped at the end of each round.
		scene::ISceneNode* root = CColladaDatabase::constructScene("/Home/sparks.bdae", false, &factory);
		ASSERT_NE(nullptr, root);
		scene::ISceneNode* holder = root->getSceneNodeFromUID("Sparks");
		ASSERT_NE(nullptr, holder);
		ASSERT_EQ(1u, holder->getChildren().size());
		auto* sparks = dynamic_cast<CParticleSystemSceneNode*>(*holder->getChildren().begin());
		ASSERT_NE(nullptr, sparks);
		ASSERT_EQ(2u, sparks->getMaterialCount());
		// Only these four types change. With EMT_TRANSPARENT_VERTEX_ALPHA, material 0 becomes
		// EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA while material 1 keeps the type the factory gave
		// it.
		const bool blended = type == video::EMT_TRANSPARENT_ALPHA_CHANNEL ||
		                     type == video::EMT_TRANSPARENT_VERTEX_ALPHA ||
		                     type == video::EMT_TRANSPARENT_REFLECTION_2_LAYER || type == video::EMT_2D_ALPHA;
		EXPECT_EQ(blended ? unsigned(video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA) : type,
		          sparks->getMaterial(0)->MaterialType);
		EXPECT_EQ(type, sparks->getMaterial(1)->MaterialType) << "built for the triangle first, kept as it is";
		root->drop();
	}
}
