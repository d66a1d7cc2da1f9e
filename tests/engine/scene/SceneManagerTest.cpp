// The scene manager's interface: meshes through loaders and the cache,
// Collada scenes, node creation, the factories and new managers.
#include <gtest/gtest.h>

#include "SceneHomeTest.h"
#include "io/IReadFile.h"
#include "scene/ICameraSceneNode.h"
#include "scene/IDummyTransformationSceneNode.h"
#include "scene/IMeshCache.h"
#include "scene/IMeshLoader.h"
#include "scene/IMeshSceneNode.h"
#include "scene/ISceneNodeFactory.h"

using namespace engine;
using namespace engine::scene;

namespace
{

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class SceneManagerTest : public scenetest::SceneHomeTest
{
};

// Loads files whose name ends in its extension: a mesh of one box.
class BoxLoader : public IMeshLoader
{
public:
	explicit BoxLoader(const char* extension) : Extension(extension) {}
	bool isALoadableFileExtension(const char* fileName) const override
	{
		const std::string name(fileName);
		// The name is noted before the answer is worked out, so a loader that declines still shows
		// that it was asked and with what spelling.
		Asked.push_back(name);
		// The length is compared first because the subtraction is unsigned and would wrap for a
		// shorter name. For "ship.box" and ".box" it is 8 - 4 = 4, and the last four characters
		// are compared, case included.
		return name.size() >= Extension.size() &&
		       name.compare(name.size() - Extension.size(), Extension.size(), Extension) == 0;
	}
	IAnimatedMesh* createMesh(io::IReadFile* file) override
	{
		// Records where the file stands on arrival; a loader expects to start at 0.
		Positions.push_back(file->getPos());
		SMesh* box = scenetest::makeBoxMesh({video::EMT_SOLID});
		SAnimatedMesh* mesh = new SAnimatedMesh(box);
		// The animated mesh holds the box by then, so the local reference is given back. The
		// returned mesh is the caller's to drop.
		box->drop();
		return mesh;
	}
	std::string Extension;
	// Mutable because the extension query is const and still has to record its argument.
	mutable std::vector<std::string> Asked;
	std::vector<long> Positions;
};

} // namespace

TEST_F(SceneManagerTest, MeshesLoadThroughTheNewestLoaderAndAreCachedOnce)
{
	iotest::writeHostFile(Home + "/Ship.Box", "box file");
	BoxLoader* older = new BoxLoader(".box");
	// Its extension matches no file used here, so it is asked and declines, and the search has to
	// go on to the older loader.
	BoxLoader* newer = new BoxLoader(".none");
	Smgr->addExternalMeshLoader(older);
	Smgr->addExternalMeshLoader(newer);
	// A null loader must be ignored; had it been stored, the search below would run into it.
	Smgr->addExternalMeshLoader(nullptr);

	scenetest::ScopedLog log;
	IAnimatedMesh* mesh = Smgr->getMesh("Ship.Box");
	ASSERT_NE(mesh, nullptr);
	// The newest loader is asked first, with the lower-cased name.
	EXPECT_EQ(newer->Asked, (std::vector<std::string>{"ship.box"}));
	EXPECT_EQ(older->Positions, (std::vector<long>{0}));
	EXPECT_TRUE(log.contains("Loaded mesh"));
	// Another spelling yields the same pointer, and the unchanged count of loader calls on the
	// next line shows that it came from the cache.
	EXPECT_EQ(Smgr->getMesh("SHIP.BOX"), mesh);
	EXPECT_EQ(older->Positions.size(), 1u);
	// The single reference is the cache's, so the caller of getMesh() has nothing to drop.
	EXPECT_EQ(mesh->getReferenceCount(), 1);

	// A file no loader accepts, and a file that is not there.
	iotest::writeHostFile(Home + "/plane.obj", "obj");
	EXPECT_EQ(Smgr->getMesh("plane.obj"), nullptr);
	EXPECT_TRUE(log.contains("Could not load mesh, file format seems to be unsupported: plane.obj"));
	EXPECT_EQ(Smgr->getMesh("missing.box"), nullptr);
	EXPECT_TRUE(log.contains("Could not load mesh, because file could not be opened.: missing.box"));
	// The test gives up its own references after the last look at the recorded lists; neither
	// pointer is used again.
	older->drop();
	newer->drop();

	// Meshes only the cache holds go; those a node holds stay.
	IMeshSceneNode* node = Smgr->addMeshSceneNode(mesh->getMesh(0));
	ASSERT_NE(node, nullptr);
	SAnimatedMesh* unused = new SAnimatedMesh();
	Smgr->getMeshCache()->addMesh("unused", unused);
	unused->drop();
	// Unlike "unused", this mesh keeps the test's reference across the clean-up, and that second
	// reference is what saves it. It is dropped at the end.
	SAnimatedMesh* held = new SAnimatedMesh();
	Smgr->getMeshCache()->addMesh("held", held);
	Smgr->getMeshCache()->clearUnusedMeshes();
	EXPECT_FALSE(Smgr->getMeshCache()->isMeshLoaded("unused"));
	EXPECT_TRUE(Smgr->getMeshCache()->isMeshLoaded("held"));
	held->drop();
}

TEST_F(SceneManagerTest, ColladaScenesNeedTheBinaryExtensionAndRestoreTheParameter)
{
	iotest::writeHostFile(Home + "/model.dae", "<COLLADA/>");
	scenetest::ScopedLog log;
	Smgr->getParameters()->setAttribute(COLLADA_CREATE_SCENE_INSTANCES, false);
	// The file exists, so it is the extension that gets it refused; the parameter must still be
	// false after the failed call.
	EXPECT_EQ(Smgr->loadColladaScene("model.dae"), nullptr);
	EXPECT_TRUE(log.contains("file format seems to be unsupported"));
	EXPECT_FALSE(Smgr->getParameters()->getAttributeAsBool(COLLADA_CREATE_SCENE_INSTANCES));
	// Here the extension is accepted and the file is absent. The different message shows that the
	// call got past the extension check.
	EXPECT_EQ(Smgr->loadColladaScene("absent.bdae"), nullptr);
	EXPECT_TRUE(log.contains("because file could not be opened"));
}

TEST_F(SceneManagerTest, AddingNodesAttachesThemUnderTheRootOrTheParent)
{
	ISceneNode* group = Smgr->addEmptySceneNode(nullptr, 5);
	EXPECT_EQ(group->getParent(), Smgr->getRootSceneNode());
	// The one reference is the parent's: a node returned by an add method must not be dropped by
	// the caller.
	EXPECT_EQ(group->getReferenceCount(), 1);
	ISceneNode* dummy = Smgr->addDummyTransformationSceneNode(group, 6);
	EXPECT_EQ(dummy->getParent(), group);
	EXPECT_EQ(Smgr->getSceneNodeFromId(6), dummy);
	EXPECT_EQ(Smgr->getSceneNodeFromId(6, dummy), dummy);
	// The search covers the start node, as the line above shows, but goes downwards from there: id
	// 5 belongs to the parent and is not found.
	EXPECT_EQ(Smgr->getSceneNodeFromId(5, dummy), nullptr);

	// Nodes this engine cannot make answer null and add nothing.
	const size_t before = Smgr->getRootSceneNode()->getChildren().size();
	EXPECT_EQ(Smgr->addTextSceneNode(nullptr, u"text"), nullptr);
	EXPECT_EQ(Smgr->addQuake3SceneNode(nullptr), nullptr);
	EXPECT_EQ(Smgr->addBillboardTextSceneNode(nullptr, u"text"), nullptr);
	EXPECT_EQ(Smgr->getRootSceneNode()->getChildren().size(), before);

	// Root attributes: name, id and ambient light; reading puts the root back in place.
	Smgr->setAmbientLight(video::SColorf(0.5f, 0.5f, 0.5f, 1.0f));
	Smgr->setName("world");
	io::IAttributes* list = Fs->createEmptyAttributes(Driver);
	Smgr->serializeAttributes(list);
	// Name, id and ambient light make three. Position and visibility are not in the list, so the
	// resets checked below cannot come from stored values.
	EXPECT_EQ(list->getAttributeCount(), 3);
	Smgr->setPosition(core::vector3df(3, 3, 3));
	Smgr->setVisible(false);
	Smgr->deserializeAttributes(list);
	list->drop();
	EXPECT_EQ(Smgr->getPosition(), core::vector3df(0, 0, 0));
	EXPECT_TRUE(Smgr->isVisible());
	EXPECT_STREQ(Smgr->getName(), "world");

	// Clearing removes every node and the active camera.
	Smgr->addCameraSceneNode();
	Smgr->clear();
	EXPECT_EQ(Smgr->getRootSceneNode()->getChildren().size(), 0u);
	EXPECT_EQ(Smgr->getActiveCamera(), nullptr);
}

TEST_F(SceneManagerTest, TheDefaultFactoryKnowsTheBuiltInTypeNames)
{
	ISceneNodeFactory* factory = Smgr->getDefaultSceneNodeFactory();
	ASSERT_NE(factory, nullptr);
	EXPECT_EQ(factory->getCreatableSceneNodeTypeCount(), 18u);
	EXPECT_EQ(factory->getCreateableSceneNodeType(0), ESNT_CUBE);
	// The overloads differ by argument type: an unsigned number is an index, valid from 0 to 17
	// for 18 entries, while an enum value is looked up as a type.
	EXPECT_STREQ(factory->getCreateableSceneNodeTypeName(17u), "cameraFPS");
	EXPECT_EQ(factory->getCreateableSceneNodeTypeName(18u), nullptr);
	EXPECT_EQ(factory->getCreateableSceneNodeType(18), ESNT_UNKNOWN);
	EXPECT_STREQ(factory->getCreateableSceneNodeTypeName(ESNT_SKY_BOX), "skyBox");
	EXPECT_EQ(factory->getCreateableSceneNodeTypeName(ESNT_ANY), nullptr);
	EXPECT_STREQ(Smgr->getSceneNodeTypeName(ESNT_DUMMY_TRANSFORMATION), "dummyTransformation");
	// Index 0 is the default factory, and with nothing else registered index 1 is already out of
	// range.
	EXPECT_EQ(Smgr->getSceneNodeFactory(1), nullptr);
	EXPECT_EQ(Smgr->getSceneNodeAnimatorFactory(1), nullptr);

	const struct
	{
		const char* name;
		ESCENE_NODE_TYPE type;
	} made[] = {{"mesh", ESNT_MESH},
	            {"animatedMesh", ESNT_ANIMATED_MESH},
	            {"light", ESNT_LIGHT},
	            {"empty", ESNT_EMPTY},
	            {"camera", ESNT_CAMERA},
	            {"billBoard", ESNT_BILLBOARD},
	            {"dummyTransformation", ESNT_DUMMY_TRANSFORMATION}};
	// The node's type is compared as well, since a factory that made some other kind of node would
	// still return non-null. No parent is passed, so the root must be used.
	for (const auto& m : made) {
		ISceneNode* node = Smgr->addSceneNode(m.name);
		ASSERT_NE(node, nullptr) << m.name;
		EXPECT_EQ(node->getType(), m.type);
		EXPECT_EQ(node->getParent(), Smgr->getRootSceneNode());
	}
	// "Mesh" differs from the accepted "mesh" by case alone, so names are matched exactly.
	for (const char* refused : {"text", "waterSurface", "shadowVolume", "Mesh", "nothing"})
		EXPECT_EQ(Smgr->addSceneNode(refused), nullptr) << refused;
}

TEST_F(SceneManagerTest, NewManagersShareTheCacheAndCopyWhatCanBeCopied)
{
	SMesh* box = scenetest::makeBoxMesh({video::EMT_SOLID});
	IMeshSceneNode* meshNode = Smgr->addMeshSceneNode(box);
	// The node keeps the mesh alive from here on, so the local reference can go.
	box->drop();
	meshNode->setName("copied");
	Smgr->addLightSceneNode();
	Smgr->addCameraSceneNode();
	Smgr->setName("original");

	ISceneManager* empty = Smgr->createNewSceneManager(false);
	EXPECT_EQ(empty->getMeshCache(), Smgr->getMeshCache());
	EXPECT_EQ(empty->getRootSceneNode()->getChildren().size(), 0u);
	EXPECT_EQ(empty->getVideoDriver(), Smgr->getVideoDriver());
	empty->drop();

	ISceneManager* copy = Smgr->createNewSceneManager(true);
	// Of the three nodes in the original, only the mesh node arrives: the light and the camera are
	// not copied.
	ASSERT_EQ(copy->getRootSceneNode()->getChildren().size(), 1u);
	ISceneNode* copied = *copy->getRootSceneNode()->getChildren().begin();
	EXPECT_STREQ(copied->getName(), "copied");
	// A copied node has to point to its new manager; otherwise it would go on working with the
	// original scene.
	EXPECT_EQ(copied->getSceneManager(), copy);
	EXPECT_EQ(copy->getRootSceneNode()->getSceneManager(), copy);
	// The original has a camera, but since it was not copied, the new manager must not refer to
	// it.
	EXPECT_EQ(copy->getActiveCamera(), nullptr);
	// The copy draws its own scene.
	Driver->Drawn.clear();
	copy->drawAll();
	// The box has one material and so gives one draw, which also shows that a scene without an
	// active camera is still drawn.
	EXPECT_EQ(Driver->Drawn.size(), 1u);
	copy->drop();
}
