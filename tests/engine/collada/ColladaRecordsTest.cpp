// The records bdae_writer writes, read back through the database's look-ups.
#include "ColladaTestSupport.h"

#include <cmath>

#include "collada/CColladaDatabase.h"
#include "collada/SAutoUnloadOff.h"

namespace
{

using namespace engine;
using namespace engine::collada;

// Each test gets a freshly opened Db on the copy of box.bdae that the base fixture puts under
// /Home. The tests look records up by id or index, then follow links through Db.image(), which
// every record link needs to be resolved. Expected numbers come from the box scene, so a change to
// that file or to the writer shows up here.
class ColladaRecordsTest : public colladatest::ColladaTest
{
protected:
	void SetUp() override
	{
		// The base goes first: it writes the scene files and creates Manager, and the open below
		// depends on both.
		ColladaTest::SetUp();
		Db = CColladaDatabase("/Home/box.bdae");
		// A fatal failure in SetUp makes gtest skip the test body, so no test runs its look-ups on
		// a database that failed to open.
		ASSERT_TRUE(Db.isValid());
	}
	void TearDown() override
	{
		// Assigning an empty database lets go of box.bdae while Manager still exists; the base
		// TearDown drops Manager, so this order must stay.
		Db = CColladaDatabase();
		ColladaTest::TearDown();
	}
	const char* str(const res::String& s) const { return Db.str(s); }

	CColladaDatabase Db;
};

TEST_F(ColladaRecordsTest, RootAndLibrariesHoldWhatTheWriterWrote)
{
	const SCollada* root = Db.getCollada();
	ASSERT_NE(nullptr, root);
	EXPECT_STREQ("0,0,0,324", Db.getVersion());
	EXPECT_EQ(2, root->UpAxis);
	EXPECT_FALSE(Db.isSampled());
	EXPECT_EQ(0u, Db.getAnimationCount());
	EXPECT_STREQ("/Home/box.bdae", Db.getAbsoluteFilename());

	const SCamera* cam = Db.getCamera("cam");
	ASSERT_NE(nullptr, cam);
	EXPECT_EQ(0u, cam->Projection);
	EXPECT_FLOAT_EQ(90.0f, cam->Fov);
	EXPECT_FLOAT_EQ(1.0f, cam->Aspect);

	const SLight* lamp = Db.getLight("lamp");
	ASSERT_NE(nullptr, lamp);
	EXPECT_EQ(2u, lamp->Kind);
	EXPECT_FLOAT_EQ(2.0f, lamp->Intensity);
	const SLightParameters* p = lamp->Parameters.get(Db.image());
	ASSERT_NE(nullptr, p);
	EXPECT_FLOAT_EQ(30.0f, p->FalloffAngle);
	EXPECT_FLOAT_EQ(2.0f, p->FalloffExponent);

	// The materials with their effects; the crate's diffuse is a texture.
	const SMaterial* crate = Db.getMaterial("crate");
	ASSERT_NE(nullptr, crate);
	const SEffect* fx = Db.getEffectOf(*crate);
	ASSERT_NE(nullptr, fx);
	// A diffuse is either a texture list or a colour, so the kind is settled before the list is
	// read.
	ASSERT_TRUE(fx->Diffuse.isTexture());
	const res::vector<STextureEntry>* tex = fx->Diffuse.textures(Db.image());
	ASSERT_NE(nullptr, tex);
	ASSERT_EQ(1u, tex->size());
	const SImage* image = Db.getImageOf(*fx, *tex->get(Db.image(), 0));
	ASSERT_NE(nullptr, image);
	EXPECT_STREQ("crate.png", str(image->FileName));
	// indexOf turns a record pointer back into its place in the library, here the first image.
	EXPECT_EQ(0u, Db.indexOf(image));
	// The crate's picture is reached through its effect's texture entry; the material's own image
	// link is unset and answers null.
	EXPECT_EQ(nullptr, Db.getImage1Of(*crate));

	const SMaterial* lid = Db.getMaterial("lid");
	ASSERT_NE(nullptr, lid);
	const uint8_t* diffuse = Db.getEffectOf(*lid)->Diffuse.color(Db.image());
	ASSERT_NE(nullptr, diffuse);
	EXPECT_EQ(0, diffuse[0]);
	EXPECT_EQ(128, diffuse[1]);
	EXPECT_EQ(255, diffuse[2]);
	EXPECT_EQ(255, diffuse[3]);

	// The clip exists even though the file counts no animations.
	const SAnimationClip* clip = Db.getAnimationClip("all");
	ASSERT_NE(nullptr, clip);
	EXPECT_EQ(1000, clip->End);
	EXPECT_EQ(nullptr, Db.getAnimationClip(1u));
}

TEST_F(ColladaRecordsTest, GeometryKeepsEveryFaceInEngineAxes)
{
	const SGeometry* g = Db.getGeometry("Box");
	ASSERT_NE(nullptr, g);
	const SMesh* mesh = g->Mesh.get(Db.image());
	ASSERT_NE(nullptr, mesh);
	ASSERT_EQ(3u, mesh->Buffers.size());
	// Three indices make a triangle, so six square faces cut in two give 12 triangles, or 36
	// indices over the three buffers.
	unsigned triangles = 0;
	for (unsigned i = 0; i < 3; ++i)
		triangles += mesh->Buffers.get(Db.image(), i)->get(Db.image())->Indices.size() / 3;
	EXPECT_EQ(12u, triangles);
	// OBJ x 1..3, y -1..1, z -1..1 turned to the game's axes (-x, z, y).
	const float box[6] = {-3, -1, -1, -1, 1, 1};
	// Box holds the three minima, then the three maxima. Negating x swaps its ends: 1..3 becomes
	// -3 at index 0 and -1 at index 3.
	for (int i = 0; i < 6; ++i)
		EXPECT_FLOAT_EQ(box[i], mesh->Box[i]) << i;
}

TEST_F(ColladaRecordsTest, NodesAreFoundDepthFirstAndUrlsNameIds)
{
	const SNode* lamp = Db.getNode("Lamp");
	ASSERT_NE(nullptr, lamp);
	EXPECT_FLOAT_EQ(1.0f, lamp->Position[0]);
	// The second argument limits the search to what lies below that node: Lamp is a child of Sun,
	// so starting from Eye finds nothing.
	EXPECT_EQ(lamp, Db.getNode("Lamp", Db.getNode("Sun")));
	EXPECT_EQ(nullptr, Db.getNode("Lamp", Db.getNode("Eye")));
	EXPECT_EQ(nullptr, Db.getNode("nothing"));

	const SNode* crate = Db.getNode("Crate");
	ASSERT_NE(nullptr, crate);
	EXPECT_STREQ("crate-data", str(crate->UserProperty));
	ASSERT_EQ(1u, crate->Instances.size());
	const SInstance* in = crate->Instances.get(Db.image(), 0);
	EXPECT_EQ(EIT_GEOMETRY, in->Type);
	// Record is a bare offset whose meaning depends on Type, so Type is checked before the cast to
	// a geometry instance.
	const SInstanceGeometry* geo = Db.image().at<SInstanceGeometry>(in->Record);
	ASSERT_NE(nullptr, geo);
	// The stored url is "#Box"; urlId gives the part after the hash, which is what getGeometry
	// takes.
	EXPECT_STREQ("Box", urlId(Db.image(), geo->Url));
	EXPECT_EQ(3, geo->RenderingLayer);
	EXPECT_EQ(Db.getGeometry("Box"), Db.getGeometry(urlId(Db.image(), geo->Url)));
}

TEST_F(ColladaRecordsTest, FindTriesKindsInOrderAndNarrowsTheMask)
{
	// The mask goes in as the kinds to search and comes back as the kind that matched, so it has
	// to be set again before each call.
	unsigned mask = 0;
	EXPECT_EQ(nullptr, Db.find("crate", mask));
	EXPECT_EQ(0u, mask);
	// The crate's texture image carries the file name as its id.
	mask = 0xFF;
	EXPECT_EQ(static_cast<const void*>(Db.getImage("crate.png")), Db.find("crate.png", mask));
	EXPECT_EQ(unsigned(CColladaDatabase::EFK_IMAGE), mask);
	mask = 0xFF;
	EXPECT_EQ(static_cast<const void*>(Db.getMaterial("crate")), Db.find("crate", mask));
	EXPECT_EQ(unsigned(CColladaDatabase::EFK_MATERIAL), mask);
	mask = CColladaDatabase::EFK_GEOMETRY;
	EXPECT_EQ(static_cast<const void*>(Db.getGeometry(0u)), Db.find("Box", mask));
	mask = CColladaDatabase::EFK_EFFECT;
	EXPECT_EQ(nullptr, Db.find("Box", mask));
	// A search that finds nothing leaves the mask as it was.
	EXPECT_EQ(unsigned(CColladaDatabase::EFK_EFFECT), mask);
}

TEST_F(ColladaRecordsTest, DefaultValuesPointIntoTheRecords)
{
	// Addresses are compared, not values, which proves that the answer is the record's own storage
	// and not a copy.
	const void* out = nullptr;
	EXPECT_EQ(1, Db.getDefaultValue("Lamp", 1, out));
	EXPECT_EQ(static_cast<const void*>(Db.getNode("Lamp")->Position), out);
	// Some codes name a single component: 12 answers the address of Scale[1], not the start of the
	// vector.
	EXPECT_EQ(1, Db.getDefaultValue("Lamp", 12, out));
	EXPECT_EQ(static_cast<const void*>(&Db.getNode("Lamp")->Scale[1]), out);
	EXPECT_EQ(1, Db.getDefaultValue("sun", 16, out));
	EXPECT_EQ(static_cast<const void*>(Db.getLight("sun")->Color), out);
	EXPECT_EQ(1, Db.getDefaultValue("lid-fx", 21, out));
	EXPECT_EQ(static_cast<const void*>(Db.getEffect("lid-fx")->Diffuse.color(Db.image())), out);
	EXPECT_EQ(0, Db.getDefaultValue("crate-fx", 21, out)) << "a textured diffuse has no colour";
	EXPECT_EQ(nullptr, out);
	// An unsupported code or an unknown id answers 0.
	EXPECT_EQ(0, Db.getDefaultValue("Lamp", 0, out));
	EXPECT_EQ(0, Db.getDefaultValue("Lamp", 6, out));
	EXPECT_EQ(0, Db.getDefaultValue("nobody", 1, out));
	// A texture transform of a missing effect still answers: a static zero.
	EXPECT_EQ(1, Db.getDefaultValue("missing-fx", 257, out));
	// Because this code answers 1 even for an unknown id, a result of 1 does not prove that the
	// effect exists.
	ASSERT_NE(nullptr, out);
	EXPECT_EQ(0u, *static_cast<const uint32_t*>(out));
	EXPECT_EQ(1, Db.getDefaultValue("crate-fx", 258, out));
	const STextureEntry* entry = Db.getEffect("crate-fx")->Diffuse.textures(Db.image())->get(Db.image(), 0);
	EXPECT_EQ(static_cast<const void*>(entry->Offset), out);
}

TEST_F(ColladaRecordsTest, InterleavedFileHoldsTheSameVertices)
{
	// Locals are destroyed in reverse order, so keep is still in force when other closes.
	collada::SAutoUnloadOff keep;
	CColladaDatabase other("/Home/box_interleaved.bdae");
	ASSERT_TRUE(other.isValid());
	const SMesh* mesh = other.getGeometry("Box")->Mesh.get(other.image());
	ASSERT_NE(nullptr, mesh);
	EXPECT_EQ(1u, mesh->Interleaved);
	// Six faces with four corners each, none shared, give 24 vertices.
	EXPECT_EQ(24u, mesh->VertexCount);
	// With Interleaved set, Sources is read as the offset of one block that describes the shared
	// vertex stream.
	const SInterleavedSources* block = other.image().at<SInterleavedSources>(mesh->Sources);
	ASSERT_NE(nullptr, block);
	EXPECT_EQ(32u, block->Stride);
}

} // namespace
