// Scenes built from bdae_writer's files: the node tree, the root's libraries,
// the mesh nodes' shared materials, cameras and lights, and the file going
// away with the scene.
#include "ColladaTestSupport.h"

#include <cmath>

#include "collada/CCameraSceneNode.h"
#include "collada/CColladaBinaryFileLoader.h"
#include "collada/CColladaMeshBuffer.h"
#include "collada/CColladaMeshSceneNode.h"
#include "collada/CLightSceneNode.h"
#include "collada/CMaterial.h"
#include "collada/CModularSkinnedMeshSceneNode.h"
#include "collada/CParticleSystemSceneNode.h"
#include "collada/CResFile.h"
#include "collada/CRootSceneNode.h"
#include "collada/CSkinnedMeshSceneNode.h"
#include "scene/ICameraSceneNode.h"
#include "scene/IMeshBuffer.h"

namespace
{

using namespace engine;
using namespace engine::collada;

// Adds a scene builder and two node lookups to the shared Collada fixture, which supplies the
// managers, the mock driver and the Home directory. A root returned by build carries a reference
// that the test must drop; the file counts checked at the end of several tests depend on that.
class SceneConstructionTest : public colladatest::ColladaTest
{
protected:
	CRootSceneNode* build(const char* name = "/Home/box.bdae")
	{
		scene::ISceneNode* node = CColladaDatabase::constructScene(name, nullptr);
		// The cast gives null both when no scene was built and when the node is of another class,
		// so one null check in the test covers the two.
		return dynamic_cast<CRootSceneNode*>(node);
	}

	// Looks at direct children only and returns the first whose name matches by content, or null.
	// The node itself must not be null, since its child list is read at once.
	static scene::ISceneNode* child(scene::ISceneNode* node, const char* name)
	{
		for (scene::ISceneNode* c : node->getChildren())
			if (std::strcmp(c->getName(), name) == 0)
				return c;
		return nullptr;
	}

	// Returns the first direct child that casts to a mesh node, so nodes of classes derived from
	// it match as well. A light or plain node among the children is passed over.
	static CColladaMeshSceneNode* meshOf(scene::ISceneNode* node)
	{
		for (scene::ISceneNode* c : node->getChildren())
			if (auto* m = dynamic_cast<CColladaMeshSceneNode*>(c))
				return m;
		return nullptr;
	}
};

TEST_F(SceneConstructionTest, NodeTreeFollowsTheRecords)
{
	CRootSceneNode* root = build();
	ASSERT_NE(nullptr, root);
	EXPECT_TRUE(root->Built);
	// The Collada type codes belong to a different enumeration than the scene's own node types, so
	// the comparison goes through unsigned.
	EXPECT_EQ(ESNT_COLLADA_ROOT, unsigned(root->getType()));
	EXPECT_STREQ("/Home/box.bdae", root->getUID());
	// The root has a single child, the "scene" group, and the file's top-level nodes hang below
	// that. The other tests reach Crate through the same first child.
	ASSERT_EQ(1u, root->getChildren().size());
	scene::ISceneNode* group = *root->getChildren().begin();
	EXPECT_STREQ("scene", group->getName());
	ASSERT_EQ(3u, group->getChildren().size());

	scene::ISceneNode* sun = child(group, "Sun");
	ASSERT_NE(nullptr, sun);
	EXPECT_EQ(ESNT_COLLADA_NODE, unsigned(sun->getType()));
	EXPECT_STREQ("Sun", sun->getUID());
	EXPECT_EQ(core::vector3df(0, -10, 10), sun->getPosition());
	// The light instance first, then the child record.
	ASSERT_EQ(2u, sun->getChildren().size());
	EXPECT_EQ(scene::ESNT_LIGHT, (*sun->getChildren().begin())->getType());
	scene::ISceneNode* lamp = child(sun, "Lamp");
	ASSERT_NE(nullptr, lamp);
	EXPECT_EQ(core::vector3df(1, 0, 0), lamp->getPosition());

	scene::ISceneNode* crate = child(group, "Crate");
	ASSERT_NE(nullptr, crate);
	EXPECT_STREQ("crate-data", crate->getUserProperty());
	CColladaMeshSceneNode* mesh = meshOf(crate);
	ASSERT_NE(nullptr, mesh);
	EXPECT_EQ(ESNT_COLLADA_MESH, unsigned(mesh->getType()));
	EXPECT_EQ(3, mesh->getRenderingLayer());
	EXPECT_STREQ("Box", mesh->getUID());
	EXPECT_EQ(3u, mesh->getMaterialCount());
	// A geometry instance keeps the node's default culling.
	EXPECT_EQ(scene::EAC_BOX, mesh->getAutomaticCulling());

	EXPECT_EQ(1u, root->Cameras.size());
	// Sun holds one light directly and its other child is the Lamp node, so a count of 2 shows
	// that the root's list gathers lights from deeper in the tree too.
	EXPECT_EQ(2u, root->Lights.size());
	EXPECT_EQ(3u, root->Materials.size());
	root->drop();
}

TEST_F(SceneConstructionTest, TheFileGoesWhenTheSceneDoes)
{
	CRootSceneNode* root = build();
	ASSERT_NE(nullptr, root);
	// The test never drops this pointer, so it may be used only while a root keeps the file
	// loaded.
	CResFile* file = Manager->get("/Home/box.bdae", false);
	ASSERT_NE(nullptr, file);
	EXPECT_GT(file->getReferenceCount(), 2);
	// The second scene is built while the first is alive, which is what lets it find the file
	// already loaded. The pointer comparison below proves that it is the same object and not an
	// equal copy.
	CRootSceneNode* second = build();
	ASSERT_NE(nullptr, second);
	EXPECT_EQ(file, Manager->get("/Home/box.bdae", false)) << "one file for one name";
	root->drop();
	// The second root still uses the file, so dropping the first must leave the count at 1. Only
	// the last drop brings it to 0.
	EXPECT_EQ(1u, Manager->getFileCount());
	second->drop();
	EXPECT_EQ(0u, Manager->getFileCount());
}

TEST_F(SceneConstructionTest, SceneManagerMeshPathAddsOneRootPerRequest)
{
	// The null result is expected even though the load works: the scene is attached under the
	// scene manager's root instead of being returned as a mesh. Asking twice therefore leaves two
	// roots, while both share one file.
	EXPECT_EQ(nullptr, Smgr->getMesh("/Home/box.bdae"));
	EXPECT_EQ(nullptr, Smgr->getMesh("/Home/box.bdae"));
	unsigned roots = 0;
	// The comparison yields a bool that adds 0 or 1, so nodes of other types do not count.
	for (scene::ISceneNode* c : Smgr->getRootSceneNode()->getChildren())
		roots += unsigned(c->getType()) == ESNT_COLLADA_ROOT;
	EXPECT_EQ(2u, roots);
	EXPECT_EQ(1u, Manager->getFileCount());
	// The attached roots were never handed to the test, so it has nothing to drop. Emptying the
	// scene releases them, and the file with them.
	Smgr->getRootSceneNode()->removeAll();
	EXPECT_EQ(0u, Manager->getFileCount());

	CColladaBinaryFileLoader loader(Smgr, Fs);
	// The extension is accepted in the middle of a name, and the match is case-sensitive:
	// "a/b.bdae.bak" passes while "B.BDAE" does not.
	EXPECT_TRUE(loader.isALoadableFileExtension("a/b.bdae.bak"));
	EXPECT_FALSE(loader.isALoadableFileExtension("B.BDAE"));
	EXPECT_STREQ("CColladaFileLoader", loader.getDebugName());

	// Unlike the mesh path, this one hands the root to the caller and leaves it out of the scene.
	// One drop is enough to end it, as the file count of 0 shows.
	scene::ISceneNode* root = Smgr->loadColladaScene("/Home/box.bdae");
	ASSERT_NE(nullptr, root);
	EXPECT_EQ(ESNT_COLLADA_ROOT, unsigned(root->getType()));
	root->drop();
	EXPECT_EQ(0u, Manager->getFileCount());
}

TEST_F(SceneConstructionTest, MaterialsAreSharedAndFollowTheEffects)
{
	CRootSceneNode* root = build();
	// The second scene comes from the same file and serves as the contrast: materials are shared
	// within a scene, not between scenes.
	CRootSceneNode* other = build();
	ASSERT_TRUE(root && other);
	CColladaMeshSceneNode* mesh = meshOf(child(*root->getChildren().begin(), "Crate"));
	ASSERT_NE(nullptr, mesh);

	// The lid: a diffuse colour, opaque, back faces culled.
	video::SMaterial* lid = mesh->getMaterial(2);
	ASSERT_NE(nullptr, lid);
	// SColor takes alpha first, so this is opaque with red 0, green 128 and blue 255.
	EXPECT_EQ(video::SColor(255, 0, 128, 255), lid->DiffuseColor);
	EXPECT_EQ(unsigned(video::EMT_SOLID), lid->MaterialType);
	EXPECT_TRUE(lid->getFlag(video::EMF_BACK_FACE_CULLING));
	EXPECT_FALSE(lid->getFlag(video::EMF_FRONT_FACE_CULLING));
	EXPECT_FLOAT_EQ(0.0f, lid->Shininess);
	// The crate: its texture entry gives no texture matrix.
	video::SMaterial* crate = mesh->getMaterial(0);
	ASSERT_NE(nullptr, crate);
	EXPECT_TRUE(crate->getTextureMatrix(0).isIdentity());
	EXPECT_FLOAT_EQ(10.0f, crate->Shininess);
	EXPECT_EQ(video::SColor(255, 51, 51, 51), crate->AmbientColor);

	// One CMaterial per scene and material id, shared by the scene's nodes.
	CMaterial* shared = root->findMaterial("lid");
	ASSERT_NE(nullptr, shared);
	// Comparing addresses, not values, proves that the mesh node points at the CMaterial's own
	// data. A write through one is seen through the other.
	EXPECT_EQ(&shared->get(), lid);
	// Looking up by effect id gives the same object as looking up by material id, so an animation
	// aimed at the effect reaches the material the meshes draw with.
	EXPECT_EQ(shared, root->getLibraryEffect("lid-fx"));
	EXPECT_NE(shared, other->findMaterial("lid")) << "another scene has its own";
	root->drop();
	other->drop();
}

TEST_F(SceneConstructionTest, CameraAndLightFollowTheirRecords)
{
	CRootSceneNode* root = build();
	ASSERT_NE(nullptr, root);
	ASSERT_EQ(1u, root->Cameras.size());
	auto* cam = dynamic_cast<collada::CCameraSceneNode*>(root->Cameras[0]);
	ASSERT_NE(nullptr, cam);
	EXPECT_STREQ("cam", cam->getUID());
	EXPECT_EQ(ESNT_COLLADA_CAMERA, unsigned(cam->getType()));
	EXPECT_EQ(core::vector3df(0, 0, 1), cam->getUpVector()) << "the file is Z up";
	// At aspect 1 the horizontal and vertical angles are equal, so the expected value is half of
	// pi whichever of them the getter reports.
	EXPECT_NEAR(3.14159265f / 2, cam->getFOV(), 1e-5f) << "90 degrees across at aspect 1";
	EXPECT_EQ(nullptr, cam->getTargetNode());

	// The test relies on the order of the list: the light of Sun is at index 0 and the one called
	// "lamp" at index 1.
	auto* sun = dynamic_cast<collada::CLightSceneNode*>(root->Lights[0]);
	ASSERT_NE(nullptr, sun);
	EXPECT_STREQ("sun", sun->getUID());
	const video::SLight& point = sun->getLightData();
	EXPECT_EQ(video::ELT_POINT, point.Type);
	EXPECT_FLOAT_EQ(1.0f, point.DiffuseColor.r);
	// A colour byte of 128 becomes 128 / 255 = 0.50196, which the tolerance of 0.001 accepts as
	// 0.502.
	EXPECT_NEAR(0.502f, point.DiffuseColor.g, 1e-3f);
	EXPECT_FLOAT_EQ(0.0f, point.DiffuseColor.b);
	EXPECT_FLOAT_EQ(1.0f, point.DiffuseColor.a);
	EXPECT_EQ(core::vector3df(1, 0.5f, 0.25f), point.Attenuation);

	auto* lamp = dynamic_cast<collada::CLightSceneNode*>(root->Lights[1]);
	ASSERT_NE(nullptr, lamp);
	const video::SLight& spot = lamp->getLightData();
	EXPECT_EQ(video::ELT_SPOT, spot.Type);
	// The channel is allowed to pass 1: full red times intensity 2 stays 2 and is not clamped.
	EXPECT_FLOAT_EQ(2.0f, spot.DiffuseColor.r) << "intensity 2 doubles the colour";
	EXPECT_FLOAT_EQ(30.0f, spot.OuterCone);
	EXPECT_FLOAT_EQ(2.0f, spot.Falloff);
	// The target is the address of the light's live colour, so a value written by an animation
	// takes effect without being copied back.
	EXPECT_EQ(root->getLightColorTarget("lamp"), &lamp->getLightData().DiffuseColor);
	root->drop();
}

TEST_F(SceneConstructionTest, AnOrthographicCameraIsFlaggedAndProjectsWithItsMagnification)
{
	// Home is the host directory behind the engine's "/Home", so the file must be copied there
	// before build asks for it by its engine path.
	iotest::writeHostFile(Home + "/box_ortho.bdae", colladatest::readFile(colladatest::filesDir() + "/box_ortho.bdae"));
	CRootSceneNode* root = build("/Home/box_ortho.bdae");
	ASSERT_NE(nullptr, root);
	ASSERT_EQ(1u, root->Cameras.size());
	scene::ICameraSceneNode* cam = root->Cameras[0];
	EXPECT_TRUE(cam->isOrthogonal());
	// Magnification 10 at aspect 2: a view 10 units high and 20 wide, depth 1 to 3000.
	EXPECT_FLOAT_EQ(2.0f, cam->getAspectRatio());
	// For an orthographic camera this value is no angle but half the height of the view: 10 / 2 =
	// 5.
	EXPECT_FLOAT_EQ(5.0f, cam->getFOV());
	const core::matrix4& p = cam->getProjectionMatrix();
	// An orthographic scale maps the full extent to the range -1 to 1, a length of 2. The width of
	// 20 gives 0.1 here and the height of 10 gives 0.2 below.
	EXPECT_FLOAT_EQ(2.0f / 20, p[0]);
	EXPECT_FLOAT_EQ(2.0f / 10, p[5]);
	// Depth maps to a range of length 1, so the scale is 1 / (3000 - 1).
	EXPECT_FLOAT_EQ(1.0f / 2999, p[10]);
	// In a perspective matrix this element carries depth into w. Here it is 0 and the last element
	// is 1, so w stays 1 and size does not change with distance.
	EXPECT_FLOAT_EQ(0.0f, p[11]) << "no perspective divide";
	EXPECT_FLOAT_EQ(1.0f, p[15]);
	root->drop();
}

// The Collada node kinds' codes are the multi-character constants of their
// names: the first character in the highest byte.
TEST(ColladaNodeTypes, CodesAreTheirNamesReadFromTheHighestByte)
{
	// Each row pairs a code with the four characters it must spell. The name is also the failure
	// message, since the numbers alone are hard to read.
	const struct
	{
		unsigned code;
		const char* name;
	} cases[] = {
	    {ESNT_COLLADA_NODE, "daen"},
	    {ESNT_COLLADA_MESH, "daem"},
	    {ESNT_COLLADA_ROOT, "daer"},
	    {ESNT_COLLADA_CAMERA, "daec"},
	    {ESNT_COLLADA_SKIN, "daes"},
	    {ESNT_COLLADA_MODULAR_SKIN, "daeM"},
	    {ESNT_COLLADA_PARTICLE_SYSTEM, "daep"},
	    {ESNT_COLLADA_FORCE, "daef"},
	};
	for (const auto& c : cases) {
		// Each character goes through uint8_t so that a negative char cannot spread its sign bit,
		// then through unsigned before the shift. "daen" gives 0x6461656E. The mesh and modular
		// skin codes differ only in the case of the last letter, 0x6D against 0x4D.
		const unsigned expected = unsigned(uint8_t(c.name[0])) << 24 | unsigned(uint8_t(c.name[1])) << 16 |
		                          unsigned(uint8_t(c.name[2])) << 8 | unsigned(uint8_t(c.name[3]));
		EXPECT_EQ(expected, c.code) << c.name;
	}
}

// Scenes a and c come from one file, so c shows whether a write made through a leaks into the
// shared data. Scene b holds the same box in an interleaved file and must read the same.
TEST_F(SceneConstructionTest, BuffersReadTheImageAndWritersGetTheirOwnCopies)
{
	CRootSceneNode* a = build();
	CRootSceneNode* b = build("/Home/box_interleaved.bdae");
	CRootSceneNode* c = build();
	ASSERT_TRUE(a && b && c);
	// Walks the tree again on every call, so each check reads what the node holds at that moment.
	// The static cast relies on Collada mesh nodes holding only this buffer class.
	auto buffer = [&](CRootSceneNode* root, unsigned i) {
		CColladaMeshSceneNode* mesh = meshOf(child(*root->getChildren().begin(), "Crate"));
		return static_cast<CColladaMeshBuffer*>(mesh->getMeshBuffer(i));
	};
	for (CRootSceneNode* root : {a, b}) {
		CColladaMeshBuffer* crate = buffer(root, 0);
		EXPECT_EQ(scene::EPT_TRIANGLES, crate->getPrimitiveType());
		EXPECT_EQ(24u, crate->getVertexCount());
		// 18 indices are 6 triangles. The range below is half-open: this buffer uses vertices 0 to
		// 11 of the 24 that the box has.
		EXPECT_EQ(18u, crate->getIndexCount());
		EXPECT_EQ(0u, crate->getVertexIndexStart());
		EXPECT_EQ(12u, crate->getVertexIndexEnd());
		EXPECT_EQ(video::SColor(255, 255, 255, 255), crate->getColor(3)) << "no colour stream: white";
		// Vertex 0 is OBJ (1, -1, 1): the game's (-1, 1, -1).
		const scene::IMeshBuffer* constBuffer = crate;
		// Reading through the const pointer picks the const overload. The non-const getPosition
		// returns a writable reference, which is how a position is changed further down.
		EXPECT_EQ(core::vector3df(-1, 1, -1), constBuffer->getPosition(0));
		EXPECT_EQ(core::vector2df(0, 1), constBuffer->getTCoords(0));
	}
	// A fade-out writes the colours of its own instance only.
	video::SColor* colours = buffer(a, 0)->getWritableColors();
	ASSERT_NE(nullptr, colours);
	colours[3] = video::SColor(10, 20, 30, 40);
	EXPECT_EQ(video::SColor(10, 20, 30, 40), buffer(a, 0)->getColor(3));
	// Scene c was built from the same file as a, so white here means that a wrote to a copy of its
	// own.
	EXPECT_EQ(video::SColor(255, 255, 255, 255), buffer(c, 0)->getColor(3));
	// So does a writer of positions.
	buffer(a, 0)->getPosition(0) = core::vector3df(9, 9, 9);
	// Const again, so that checking c does not itself go through the writer's overload.
	const scene::IMeshBuffer* untouched = buffer(c, 0);
	EXPECT_EQ(core::vector3df(-1, 1, -1), untouched->getPosition(0));
	a->drop();
	b->drop();
	c->drop();
	// The private copies made for a must not keep anything loaded: both files are gone once the
	// three roots are.
	EXPECT_EQ(0u, Manager->getFileCount());
}

TEST_F(SceneConstructionTest, RegistrationFollowsCullingAndTransparency)
{
	CRootSceneNode* root = build();
	ASSERT_NE(nullptr, root);
	// The scene takes its own reference, so the drop at the end of the test releases only the one
	// that build returned.
	Smgr->getRootSceneNode()->addChild(root);
	CColladaMeshSceneNode* mesh = meshOf(child(*root->getChildren().begin(), "Crate"));
	ASSERT_NE(nullptr, mesh);
	// The lid turns transparent through the shared material.
	mesh->getMaterial(2)->setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL);
	// The type was changed on the material behind the node's back, so the node is told before the
	// next draw sorts its buffers into solid and transparent.
	mesh->notifyMaterialChanged();
	Smgr->addCameraSceneNode(nullptr, core::vector3df(0, -20, 0), core::vector3df(0, 0, 0));
	Smgr->update(0.0f);
	Smgr->drawAll();
	// Buffers 0 and 1 stay solid and the lid, buffer 2, is transparent. Together they make the 3
	// draws expected below.
	EXPECT_EQ(2u, mesh->getSolidCount());
	EXPECT_EQ(1u, mesh->getTransparentCount());
	ASSERT_EQ(3u, Driver->Drawn.size());
	EXPECT_EQ(mesh->getMeshBuffer(2), Driver->Drawn[2]) << "solid before transparent";

	// Turned away, the box is culled and no buffer registers.
	Driver->Drawn.clear();
	// The camera stays at Y -20 and now looks towards Y -40, so the box near the origin lies
	// behind it.
	Smgr->getActiveCamera()->setTarget(core::vector3df(0, -40, 0));
	Smgr->update(0.0f);
	Smgr->drawAll();
	EXPECT_TRUE(Driver->Drawn.empty());
	root->drop();
}

TEST_F(SceneConstructionTest, BillboardsTurnTowardsTheCamera)
{
	CRootSceneNode* root = build("/Home/billboard.bdae");
	ASSERT_NE(nullptr, root);
	Smgr->getRootSceneNode()->addChild(root);
	scene::ICameraSceneNode* camera =
	    Smgr->addCameraSceneNode(nullptr, core::vector3df(0, -20, 0), core::vector3df(0, 0, 0));
	// The camera looks along Y, so its up vector must be another axis or the view has no defined
	// sideways direction.
	camera->setUpVector(core::vector3df(0, 0, 1));
	// The camera's view is built at its registration; the next animation pass turns the billboards.
	Smgr->update(0.0f);
	Smgr->drawAll();
	// This second update is the one under test. After the first, the camera had no registered view
	// for the billboards to turn to.
	Smgr->update(0.0f);

	scene::ISceneNode* group = *root->getChildren().begin();
	scene::ISceneNode* free = child(group, "Free");
	scene::ISceneNode* upright = child(group, "Upright");
	ASSERT_TRUE(free && upright);
	EXPECT_EQ(ESNT_COLLADA_NODE, unsigned(free->getType()));
	// Both turn about their parent's origin and face from there.
	const core::vector3df pivot = group->getAbsolutePosition();

	// The free one's +Z points at the camera.
	core::vector3df facing(0, 0, 1);
	// rotateVect works in place and applies no translation, which is right for a direction. Any
	// scale is removed by the normalize below.
	free->getAbsoluteTransformation().rotateVect(facing);
	core::vector3df towards = camera->getAbsolutePosition() - pivot;
	towards.normalize();
	// The dot product of two unit vectors is 1 only when they point the same way. The tolerance of
	// 1e-4 allows a deviation of about 0.8 degrees.
	EXPECT_NEAR(1.0f, facing.normalize().dotProduct(towards), 1e-4f);

	// The upright one keeps its up axis and turns its facing axis in the ground plane.
	core::vector3df up(0, 0, 1), face(0, 1, 0);
	upright->getAbsoluteTransformation().rotateVect(up);
	upright->getAbsoluteTransformation().rotateVect(face);
	EXPECT_NEAR(1.0f, up.normalize().Z, 1e-4f);
	EXPECT_NEAR(0.0f, face.Z, 1e-4f);
	core::vector3df flat = camera->getAbsolutePosition() - pivot;
	// The height difference is removed so that only the bearing in the ground plane is compared;
	// the upright node may not tilt to follow it.
	flat.Z = 0;
	flat.normalize();
	// The absolute value accepts both signs, so a face turned directly away from the camera passes
	// too.
	EXPECT_NEAR(1.0f, std::fabs(face.normalize().dotProduct(flat)), 1e-4f) << "turned to the camera or away";
	root->drop();
}

} // namespace
