// Scene files: a hand-written ".scn" read into the expected tree with its
// callbacks in order, written back by the scene writer and read again to an
// equal tree; the reader's rules for unknown elements and types; bad input.
#include <gtest/gtest.h>

#include <string>

#include "SceneHomeTest.h"
#include "io/CAttributes.h"
#include "io/IReadFile.h"
#include "io/IWriteFile.h"
#include "os/Timer.h"
#include "scene/CAnimatedMeshSceneNode.h"
#include "scene/CBillboardSceneNode.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ILightSceneNode.h"
#include "scene/IMeshCache.h"
#include "scene/IMeshSceneNode.h"
#include "scene/ISceneNodeAnimator.h"
#include "scene/ISceneNodeFactory.h"

using namespace engine;
using namespace engine::scene;

namespace
{

// This is a host path, used both for loading through the engine and for reading the raw bytes that
// the cut test slices up.
const std::string SAMPLE = std::string(VYRE_TEST_DATA_DIR) + "/scene/sample.scn";

class SceneFileTest : public scenetest::SceneHomeTest
{
protected:
	void SetUp() override
	{
		// The base set-up has to run first, because it creates the Smgr whose mesh cache is filled
		// below.
		SceneHomeTest::SetUp();
		// The geometry the scene names: a crate of two boxes and a walker of four frames.
		SMesh* crate = scenetest::makeBoxMesh({video::EMT_SOLID, video::EMT_SOLID});
		SAnimatedMesh* animatedCrate = new SAnimatedMesh(crate);
		// The name is stored with a capital C while scenes and tests ask for "crate.mesh", so the
		// lookup has to ignore case for the crate to be found.
		Smgr->getMeshCache()->addMesh("Crate.mesh", animatedCrate);
		// The cache holds its own reference, so the ones from new are given back here; otherwise
		// the meshes would outlive the manager.
		animatedCrate->drop();
		crate->drop();
		// Four frames are numbered 0 to 3, which is where the end frame of 3 expected for the
		// walker comes from.
		SAnimatedMesh* walker = scenetest::makeFramedMesh(4);
		Smgr->getMeshCache()->addMesh("walker.frames", walker);
		walker->drop();
	}

	// Reads a scene given as text through a memory file.
	bool loadText(const std::string& text, ISceneUserDataSerializer* serializer = nullptr,
	              ISceneManager* smgr = nullptr)
	{
		// The text is copied into a member so that the buffer under the memory file does not
		// depend on the caller's temporary string. The next call overwrites it.
		Text = text;
		// With an empty text, &Text[0] still points at the terminating zero, so a file of length 0
		// can be made too.
		io::IReadFile* file = io::createMemoryReadFile(&Text[0], long(Text.size()), "memory.scn", false);
		// Without a manager argument the fixture's own is used. The result is kept in a variable
		// because the file must be released before returning.
		const bool loaded = (smgr ? smgr : Smgr)->loadScene(file, serializer);
		file->drop();
		return loaded;
	}

	std::string Text;
};

std::string describeList(io::IAttributes* list)
{
	std::string out;
	// Attributes are joined in index order, so two lists give equal text only when names, values
	// and order all agree.
	for (int i = 0; i < list->getAttributeCount(); ++i)
		out += std::string(list->getAttributeName(i)) + "=" + list->getAttributeAsString(i).c_str() + ";";
	return out;
}

// Everything the scene writer keeps of a subtree, as text.
std::string describe(CSceneManager* smgr, ISceneNode* node, int depth = 0)
{
	// The indent is one space per level, which makes nesting part of the comparison: a root, its
	// group and the group's crate start with 0, 1 and 2 spaces, so a node under the wrong parent
	// changes the text.
	std::string out(size_t(depth), ' ');
	// The root is recognised by its pointer and gets a fixed word; other nodes are named through
	// the registered factories, and a type without a name becomes "?".
	const char* type = node == smgr->getRootSceneNode() ? "root" : smgr->getSceneNodeTypeName(node->getType());
	out += std::string(type ? type : "?") + " ";
	io::CAttributes attributes(smgr->getVideoDriver());
	node->serializeAttributes(&attributes);
	out += describeList(&attributes);
	for (unsigned i = 0; i < node->getMaterialCount(); ++i) {
		// The list is newly created for this call and belongs to the caller, hence the drop after
		// it has been turned into text.
		io::IAttributes* material = smgr->getVideoDriver()->createAttributesFromMaterial(*node->getMaterial(i));
		out += " material{" + describeList(material) + "}";
		material->drop();
	}
	// Animators are written in the order the node holds them, so a reload that swapped two of them
	// would show up as a difference.
	for (ISceneNodeAnimator* animator : node->getAnimators()) {
		io::CAttributes list;
		animator->serializeAttributes(&list);
		out += std::string(" animator ") + smgr->getAnimatorTypeName(animator->getType()) + "{" + describeList(&list) +
		       "}";
	}
	// The line is closed before the recursion, so a parent comes ahead of its children and
	// siblings keep their order.
	out += "\n";
	for (ISceneNode* child : node->getChildren())
		out += describe(smgr, child, depth + 1);
	return out;
}

// A factory registered after the default one: it makes "text" nodes (as empty
// nodes) and notes the Collada parameter at each call.
class GameFactory : public ISceneNodeFactory
{
public:
	// The manager is kept as a plain pointer without taking a reference. The manager holds the
	// factory, so a reference back would keep both alive for good.
	explicit GameFactory(ISceneManager* smgr) : Smgr(smgr) {}
	ISceneNode* addSceneNode(ESCENE_NODE_TYPE type, ISceneNode* parent) override
	{
		// Creation by type goes through the overload by name, so it would leave an entry in Calls
		// as well.
		return type == ESNT_TEXT ? addSceneNode("text", parent) : nullptr;
	}
	ISceneNode* addSceneNode(const char* typeName, ISceneNode* parent) override
	{
		// The value is noted before the name is checked, so requests this factory refuses are
		// recorded too.
		Calls.push_back(Smgr->getParameters()->getAttributeAsBool(COLLADA_CREATE_SCENE_INSTANCES));
		if (std::string(typeName) != "text")
			return nullptr;
		// The node made is an empty one, so its type does not say "text"; the name set next is how
		// a test recognises it.
		ISceneNode* node = Smgr->addEmptySceneNode(parent);
		node->setName("made by the game");
		return node;
	}
	unsigned getCreatableSceneNodeTypeCount() const override { return 1; }
	ESCENE_NODE_TYPE getCreateableSceneNodeType(unsigned index) const override
	{
		return index == 0 ? ESNT_TEXT : ESNT_UNKNOWN;
	}
	const char* getCreateableSceneNodeTypeName(unsigned index) const override { return index == 0 ? "text" : nullptr; }
	const char* getCreateableSceneNodeTypeName(ESCENE_NODE_TYPE type) const override
	{
		// This differs from the "text" given by index, so a caller's result shows that this
		// factory and not the default one answered.
		return type == ESNT_TEXT ? "gameText" : nullptr;
	}
	ISceneManager* Smgr;
	// One entry per creation request, in order, holding the Collada parameter as it was during
	// that request.
	std::vector<bool> Calls;
};

} // namespace

TEST_F(SceneFileTest, TheSampleSceneLoadsIntoTheExpectedTree)
{
	scenetest::RecordingSerializer serializer;
	scenetest::ScopedLog log;
	// Loading has to succeed before anything else is checked, since the later lines dereference
	// nodes found by name.
	ASSERT_TRUE(Smgr->loadScene(SAMPLE.c_str(), &serializer));

	EXPECT_STREQ(Smgr->getName(), "sample");
	EXPECT_FLOAT_EQ(Smgr->getAmbientLight().b, 0.75f);
	const ISceneNode::NodeList& top = Smgr->getRootSceneNode()->getChildren();
	// The three are eye, sun and group. The nodes of unknown type leave no placeholder behind.
	ASSERT_EQ(top.size(), 3u);

	ICameraSceneNode* eye = static_cast<ICameraSceneNode*>(Smgr->getSceneNodeFromName("eye"));
	ASSERT_NE(eye, nullptr);
	EXPECT_EQ(eye->getType(), ESNT_CAMERA);
	// Nothing here sets an active camera, so the one read from the file must have become active
	// during loading.
	EXPECT_EQ(Smgr->getActiveCamera(), eye);
	EXPECT_EQ(eye->getPosition(), core::vector3df(0, 5, -50));
	EXPECT_FLOAT_EQ(eye->getFOV(), 1.0f);
	EXPECT_FLOAT_EQ(eye->getNearValue(), 0.5f);
	EXPECT_FLOAT_EQ(eye->getAspectRatio(), 800.0f / 480.0f);

	ILightSceneNode* sun = static_cast<ILightSceneNode*>(Smgr->getSceneNodeFromName("sun"));
	ASSERT_NE(sun, nullptr);
	EXPECT_FLOAT_EQ(sun->getLightData().Radius, 300.0f);
	EXPECT_FLOAT_EQ(sun->getLightData().DiffuseColor.g, 0.5f);
	// The expected cone is taken from a freshly constructed light, so the check follows the
	// default value instead of repeating a number.
	EXPECT_FLOAT_EQ(sun->getLightData().OuterCone, video::SLight().OuterCone);
	EXPECT_EQ(sun->getLightData().CastShadows, 0);

	ISceneNode* group = Smgr->getSceneNodeFromName("group");
	ASSERT_NE(group, nullptr);
	EXPECT_EQ(group->getType(), ESNT_EMPTY);
	EXPECT_EQ(group->getScale(), core::vector3df(2, 2, 2));
	// The dot product of two unit quaternions is 1 when they are the same rotation, here 90
	// degrees about the y axis. The negated quaternion describes the same turn but would give -1
	// and fail.
	EXPECT_NEAR(group->getRotation().dotProduct(core::quaternion(0.0f, core::PI / 2, 0.0f)), 1.0f, 1e-6f);
	EXPECT_EQ(group->getChildren().size(), 4u);

	IMeshSceneNode* crate = static_cast<IMeshSceneNode*>(Smgr->getSceneNodeFromName("crate"));
	ASSERT_NE(crate, nullptr);
	EXPECT_EQ(crate->getParent(), group);
	// Comparing pointers proves that the node uses the cached mesh itself and not a copy of it.
	EXPECT_EQ(crate->getMesh(), Smgr->getMesh("crate.mesh")->getMesh(0));
	EXPECT_EQ(crate->getAutomaticCulling(), EAC_FRUSTUM_BOX);
	ASSERT_EQ(crate->getMaterialCount(), 2u);
	// The crate's mesh was built with solid materials, so both types checked here must come from
	// the file's material blocks.
	EXPECT_EQ(crate->getMaterial(0)->MaterialType, unsigned(video::EMT_TRANSPARENT_ALPHA_CHANNEL));
	EXPECT_FALSE(crate->getMaterial(0)->getFlag(video::EMF_LIGHTING));
	EXPECT_EQ(crate->getMaterial(1)->MaterialType, unsigned(video::EMT_LIGHTMAP));
	ASSERT_EQ(crate->getAnimators().size(), 2u);
	EXPECT_EQ((*crate->getAnimators().begin())->getType(), ESNAT_ROTATION);

	CAnimatedMeshSceneNode* walker = static_cast<CAnimatedMeshSceneNode*>(Smgr->getSceneNodeFromName("walker"));
	ASSERT_NE(walker, nullptr);
	EXPECT_EQ(walker->getEndFrame(), 3);
	walker->setFrameLoop(0, 3);
	// Asked for a time 1000 ticks ahead, the node must answer with the last frame of the range 0
	// to 3 and not with a number past it.
	EXPECT_FLOAT_EQ(walker->buildFrameNr(os::Timer::getTime() + 1000), 3.0f);

	CBillboardSceneNode* flare = static_cast<CBillboardSceneNode*>(Smgr->getSceneNodeFromName("flare"));
	ASSERT_NE(flare, nullptr);
	EXPECT_EQ(flare->getParent(), group);
	EXPECT_FALSE(flare->isVisible());
	EXPECT_EQ(flare->getSize(), core::dimension2d<float>(6, 3));

	// Attributes after the children still apply; an attributes block wrapped
	// in an unknown element too.
	ISceneNode* pivot = Smgr->getSceneNodeFromName("pivot");
	ASSERT_NE(pivot, nullptr);
	EXPECT_EQ(pivot->getType(), ESNT_DUMMY_TRANSFORMATION);
	ASSERT_EQ(pivot->getChildren().size(), 1u);
	EXPECT_STREQ((*pivot->getChildren().begin())->getName(), "nested");

	// Unknown types (case counts) are read over with their children.
	EXPECT_EQ(Smgr->getSceneNodeFromName("unknown"), nullptr);
	EXPECT_EQ(Smgr->getSceneNodeFromName("under unknown"), nullptr);
	EXPECT_EQ(Smgr->getSceneNodeFromName("capitalised"), nullptr);
	EXPECT_TRUE(log.contains("mysteryThing"));
	EXPECT_TRUE(log.contains("Mesh"));

	// Each node is created when its end tag is read, after its descendants.
	EXPECT_EQ(serializer.Calls,
	          (std::vector<std::string>{"data eye 1", "create eye", "create sun", "data crate 2", "create crate",
	                                    "create walker", "create flare", "create nested", "create pivot",
	                                    "create group", "create sample"}));
	// User data reaches the serializer for eye and crate, the same two nodes that have a "data"
	// entry in the calls above, where it precedes their "create".
	EXPECT_EQ(serializer.Kinds, (std::vector<std::string>{"eye=Camera", "crate=StaticObject"}));
}

TEST_F(SceneFileTest, AWrittenSceneReadsBackToAnEqualTree)
{
	ASSERT_TRUE(Smgr->loadScene(SAMPLE.c_str()));
	// The description is taken before saving, so it reflects what was loaded and would also expose
	// a writer that altered the scene.
	const std::string original = describe(Smgr, Smgr->getRootSceneNode());

	ASSERT_TRUE(Smgr->saveScene("/Home/written.scn"));
	// Python's XML parser reads the file too.
	EXPECT_TRUE(
	    iotest::run("/usr/bin/python3 -c \"import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])\" '" + Home +
	                "/written.scn'"));

	// The new manager starts without nodes but shares the mesh cache, which is how the crate and
	// walker names resolve again without files.
	ISceneManager* second = Smgr->createNewSceneManager(false);
	ASSERT_TRUE(second->loadScene("/Home/written.scn"));
	EXPECT_EQ(describe(static_cast<CSceneManager*>(second), second->getRootSceneNode()), original);
	// The description does not cover which camera is active, so this is checked separately.
	EXPECT_NE(second->getActiveCamera(), nullptr);
	second->drop();
}

TEST_F(SceneFileTest, WritingHandsEachNodesUserDataToTheFile)
{
	class Writer : public scenetest::RecordingSerializer
	{
	public:
		io::IAttributes* createUserData(ISceneNode* node) override
		{
			// Null means no user data. Both "plain" and the unnamed root take this path, so the
			// reader later reports data for one node.
			if (std::string(node->getName()) != "tagged")
				return nullptr;
			io::CAttributes* data = new io::CAttributes();
			// The value holds characters that XML reserves, so it survives the round trip only if
			// the writer escapes them and the reader restores them.
			data->addString("Kind", "Enemy & <friend>");
			return data;
		}
	};
	ISceneNode* tagged = Smgr->addEmptySceneNode();
	tagged->setName("tagged");
	Smgr->addEmptySceneNode(tagged)->setName("plain");
	Writer writer;
	io::IWriteFile* out = Fs->createAndWriteFile("/Home/tagged.scn");
	ASSERT_TRUE(Smgr->saveScene(out, &writer));
	// Saving to an open file leaves it with the caller. It is released here, before the second
	// manager opens the same path.
	out->drop();
	// A file that cannot take the bytes: no success reported.
	EXPECT_FALSE(Smgr->saveScene("/Home/no/such/folder/tagged.scn"));

	ISceneManager* second = Smgr->createNewSceneManager(false);
	scenetest::RecordingSerializer reader;
	ASSERT_TRUE(second->loadScene("/Home/tagged.scn", &reader));
	EXPECT_EQ(reader.Kinds, (std::vector<std::string>{"tagged=Enemy & <friend>"}));
	// The child "plain" is finished before its parent, and the last entry ends in an empty name
	// because the root was not given one.
	EXPECT_EQ(reader.Calls, (std::vector<std::string>{"data tagged 1", "create plain", "create tagged", "create "}));
	second->drop();
	// The casts pick the overload; a bare nullptr would fit both the file and the path version.
	EXPECT_FALSE(Smgr->saveScene(static_cast<io::IWriteFile*>(nullptr)));
	EXPECT_FALSE(Smgr->saveScene(static_cast<const char*>(nullptr)));
}

TEST_F(SceneFileTest, ReaderRulesForRootsMaterialsAndFactories)
{
	// A file whose root element is not "scene" makes nothing and answers true.
	EXPECT_TRUE(loadText("<level><node type=\"empty\"/></level>"));
	// The node inside "level" has a valid type, so an empty root shows that it was skipped because
	// of the enclosing element.
	EXPECT_EQ(Smgr->getRootSceneNode()->getChildren().size(), 0u);

	// Three material blocks for a node of two materials fill the two.
	ASSERT_TRUE(loadText("<scene><node type=\"mesh\"><attributes><string name=\"Mesh\" value=\"crate.mesh\"/>"
	                     "</attributes><materials>"
	                     "<attributes><enum name=\"Type\" value=\"trans_add\"/></attributes>"
	                     "<attributes><enum name=\"Type\" value=\"lightmap_add\"/></attributes>"
	                     "<attributes><enum name=\"Type\" value=\"detail_map\"/></attributes>"
	                     "</materials></node></scene>"));
	ISceneNode* mesh = Smgr->getSceneNodeFromType(ESNT_MESH);
	ASSERT_NE(mesh, nullptr);
	ASSERT_EQ(mesh->getMaterialCount(), 2u);
	// Blocks are matched by position: the second gives material 1 its type, and the third,
	// "detail_map", must neither overwrite it nor add a material.
	EXPECT_EQ(mesh->getMaterial(1)->MaterialType, unsigned(video::EMT_LIGHTMAP_ADD));

	// A later factory is asked first; the Collada parameter reads false
	// inside every factory call and has its former value afterwards.
	Smgr->getParameters()->setAttribute(COLLADA_CREATE_SCENE_INSTANCES, true);
	GameFactory* game = new GameFactory(Smgr);
	Smgr->registerSceneNodeFactory(game);
	// The manager's reference keeps the factory alive from here on, which is why game->Calls can
	// still be read below.
	game->drop();
	ASSERT_TRUE(loadText("<scene><node type=\"text\"/><node type=\"waterSurface\"/>"
	                     "<node type=\"empty\"><animators><attributes><string name=\"Type\" value=\"deletion\"/>"
	                     "</attributes><attributes><string name=\"Type\" value=\"teleport\"/></attributes>"
	                     "</animators></node></scene>"));
	EXPECT_NE(Smgr->getSceneNodeFromName("made by the game"), nullptr);
	EXPECT_EQ(Smgr->getSceneNodeFromType(ESNT_WATER_SURFACE), nullptr);
	// Three entries for three node elements: "text" is made here, while "waterSurface" and "empty"
	// are refused and passed on. All are false although the parameter was set to true before
	// loading.
	EXPECT_EQ(game->Calls, (std::vector<bool>{false, false, false}));
	EXPECT_TRUE(Smgr->getParameters()->getAttributeAsBool(COLLADA_CREATE_SCENE_INSTANCES));
	EXPECT_STREQ(Smgr->getSceneNodeTypeName(ESNT_TEXT), "gameText");
	EXPECT_EQ(Smgr->getRegisteredSceneNodeFactoryCount(), 2u);

	// The deletion animator joined its node; the unknown one was dropped.
	bool deletion = false;
	for (ISceneNode* child : Smgr->getRootSceneNode()->getChildren())
		for (ISceneNodeAnimator* animator : child->getAnimators())
			deletion = deletion || animator->getType() == ESNAT_DELETION;
	EXPECT_TRUE(deletion);

	// Animators on the root are the file's too: clear() takes them with the
	// nodes, so each load after a clear starts from nothing.
	const std::string rootAnimator = "<scene><animators><attributes><string name=\"Type\" value=\"rotation\"/>"
	                                 "</attributes></animators></scene>";
	// Two rounds are needed: if clear() left the root's animator in place, the second load would
	// count 2 instead of 1.
	for (int load = 0; load < 2; ++load) {
		Smgr->clear();
		ASSERT_TRUE(loadText(rootAnimator));
		EXPECT_EQ(Smgr->getRootSceneNode()->getAnimators().size(), 1u);
	}
	Smgr->clear();
	EXPECT_TRUE(Smgr->getRootSceneNode()->getAnimators().empty());
}

TEST_F(SceneFileTest, ANullSerializerBuildsTheSameTree)
{
	// This load runs without a serializer and the next one with it. Equal descriptions mean that
	// the callbacks have no influence on the nodes built.
	ASSERT_TRUE(Smgr->loadScene(SAMPLE.c_str()));
	ISceneManager* second = Smgr->createNewSceneManager(false);
	scenetest::RecordingSerializer serializer;
	ASSERT_TRUE(second->loadScene(SAMPLE.c_str(), &serializer));
	EXPECT_EQ(describe(static_cast<CSceneManager*>(second), second->getRootSceneNode()),
	          describe(Smgr, Smgr->getRootSceneNode()));
	second->drop();
	EXPECT_FALSE(Smgr->loadScene("/Home/missing.scn"));
	EXPECT_FALSE(Smgr->loadScene(static_cast<io::IReadFile*>(nullptr)));
}

TEST_F(SceneFileTest, BadFilesBuildWhatTheyCanAndReportEachProblem)
{
	// The nesting goes to 10000 levels, beyond the reader's limit, and the text is well formed, so
	// the limit alone cuts the tree short.
	std::string deep = "<scene>";
	for (int i = 0; i < 10000; ++i)
		deep += "<node type=\"empty\">";
	for (int i = 0; i < 10000; ++i)
		deep += "</node>";
	deep += "</scene>";
	{
		scenetest::ScopedLog log;
		EXPECT_TRUE(loadText(deep));
		int depth = 0;
		// The walk follows the first child down from the root. Each node has at most one child
		// here, so the steps equal the depth of the tree.
		for (ISceneNode* node = Smgr->getRootSceneNode(); !node->getChildren().empty();
		     node = *node->getChildren().begin())
			++depth;
		EXPECT_EQ(depth, CSceneManager::MAX_SCENE_FILE_DEPTH);
		// One warning for the whole subtree, not one for each of the thousands of nodes left out.
		EXPECT_EQ(log.count(ELL_WARNING), 1);
		// The rest of the file is read on: a sibling after the deep subtree is made.
		Smgr->clear();
		// The closing "</scene>" is 8 characters long; it is cut off so that the light can be
		// added as a sibling of the deep chain.
		EXPECT_TRUE(loadText(deep.substr(0, deep.size() - 8) + "<node type=\"light\"/></scene>"));
		EXPECT_NE(Smgr->getSceneNodeFromType(ESNT_LIGHT), nullptr);
		Smgr->clear();
	}

	// Malformed numbers and missing attributes: the node is made, a line per missing one.
	{
		scenetest::ScopedLog log;
		// The integer is far beyond the 32-bit limit of 2147483647 and the other values are not
		// proper numbers. What they turn into is left open; the checks are that the light exists
		// and that absent attributes are logged.
		EXPECT_TRUE(loadText("<scene><node type=\"light\"><attributes>"
		                     "<vector3d name=\"Position\" value=\"abc, 1e999999, -\"/>"
		                     "<float name=\"Radius\" value=\"--7x\"/><int name=\"Id\" value=\"99999999999999\"/>"
		                     "</attributes></node></scene>"));
		ILightSceneNode* light = static_cast<ILightSceneNode*>(Smgr->getSceneNodeFromType(ESNT_LIGHT));
		ASSERT_NE(light, nullptr);
		EXPECT_TRUE(log.contains("AmbientColor"));
		EXPECT_TRUE(log.contains("Scale"));
		Smgr->clear();
	}

	// Every cut of the sample file reads without harm.
	std::string sample = iotest::readHostFile(SAMPLE);
	// The cuts fall at 0, 37, 74 and so on, which lands them inside tags, names and values while
	// keeping the number of loads small.
	for (size_t cut = 0; cut < sample.size(); cut += 37) {
		Smgr->clear();
		// A truncated file still answers true, as do the empty texts at cut 0 and below: whatever
		// was complete is built.
		EXPECT_TRUE(loadText(sample.substr(0, cut)));
	}
	// The explicit length is needed because the text starts with a zero byte, which would
	// otherwise end it at once. Of the 15 bytes 14 are taken, so the last tag breaks off as
	// "<nod".
	EXPECT_TRUE(loadText(std::string("\0\xff\xfe<scene><node", 14)));
	EXPECT_TRUE(loadText(""));
}
