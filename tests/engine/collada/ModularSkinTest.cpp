// A modular character written by bdae_writer (data/modular.obj and
// data/modular.desc): its chosen parts are merged by material and drawn
// skinned, parts are swapped and removed by category, the choices survive a
// round trip through the node's attributes, and a record asking for more
// module slots than a file may is refused with a warning.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ColladaTestSupport.h"
#include "collada/CColladaModularSkinnedMesh.h"
#include "collada/CModularSkinnedMeshSceneNode.h"
#include "collada/SColladaRecords.h"
#include "io/CAttributes.h"
#include "scene/IMeshBuffer.h"
#include "scene/ISceneManager.h"
#include "video/S3DVertexComponentArrays.h"

using namespace engine;
using namespace engine::collada;

namespace
{

class ModularSkin : public colladatest::ColladaTest
{
protected:
	void SetUp() override
	{
		ColladaTest::SetUp();
		for (const char* name : {"modular.bdae", "modular_bad.bdae"})
			iotest::writeHostFile(Home + "/" + name, colladatest::readFile(colladatest::filesDir() + "/" + name));
		Driver->ProvideProcessBuffers = true;
	}

	CModularSkinnedMeshSceneNode* load(const char* file = "/Home/modular.bdae")
	{
		scene::ISceneNode* root = Smgr->loadColladaScene(file);
		if (!root)
			return nullptr;
		Smgr->getRootSceneNode()->addChild(root);
		root->drop();
		return static_cast<CModularSkinnedMeshSceneNode*>(find(root));
	}

	static scene::ISceneNode* find(scene::ISceneNode* node)
	{
		if (node->getType() == scene::ESCENE_NODE_TYPE(ESNT_COLLADA_MODULAR_SKIN))
			return node;
		for (scene::ISceneNode* child : node->getChildren())
			if (scene::ISceneNode* found = find(child))
				return found;
		return nullptr;
	}

	// The indices of merged buffer b.
	static std::vector<unsigned> indices(CColladaModularSkinnedMesh* mesh, unsigned b)
	{
		scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		const uint16_t* at = static_cast<const uint16_t*>(buffer->getIndices());
		return std::vector<unsigned>(at, at + buffer->getIndexCount());
	}

	// The positions drawn, per draw of a frame.
	std::vector<std::vector<float>> draw()
	{
		Smgr->update(0);
		Driver->DrawnPositions.clear();
		Smgr->drawAll();
		return Driver->DrawnPositions;
	}
};

} // namespace

TEST(ModularSkinWriter, ModularRecordsAreRelocated)
{
	for (const char* name : {"modular.bdae", "modular_bad.bdae"}) {
		const std::string command =
		    std::string("/usr/bin/python3 ") + VYRE_BDAE_CHECK + " " + colladatest::filesDir() + "/" + name + " 2>&1";
		FILE* p = popen(command.c_str(), "r");
		ASSERT_NE(nullptr, p);
		std::string out;
		char buf[1024];
		size_t n;
		while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
			out.append(buf, n);
		EXPECT_EQ(0, pclose(p)) << name;
		EXPECT_EQ("", out) << name;
	}
}

TEST_F(ModularSkin, ChosenPartsMergeByMaterialAndDrawSkinned)
{
	CModularSkinnedMeshSceneNode* node = load();
	ASSERT_NE(nullptr, node);
	EXPECT_TRUE(warnings().empty()) << (warnings().empty() ? "" : warnings()[0]);
	CColladaModularSkinnedMesh* mesh = node->getModularMesh();
	ASSERT_NE(nullptr, mesh);
	EXPECT_EQ(scene::EAC_FRUSTUM_BOX, node->getAutomaticCulling());

	ASSERT_EQ(3u, node->getCategoryCount());
	EXPECT_STREQ("head", node->getCategoryName(0));
	EXPECT_EQ(nullptr, node->getCategoryName(3));
	EXPECT_EQ(2, node->getCategoryId("gear"));
	EXPECT_EQ(-1, node->getCategoryId("hat"));
	EXPECT_EQ(2u, node->getCategoryModuleCount(0));
	EXPECT_STREQ("#HeadBSkin", node->getModuleName(0, 1));
	EXPECT_EQ(nullptr, node->getModuleName(0, 2));
	EXPECT_EQ(1, node->getModuleId("#HeadBSkin"));
	EXPECT_STREQ("#HeadASkin", node->getCurrentModuleName(0));
	EXPECT_STREQ("#GunSkin", node->getCurrentModuleName(2));

	// Head and body share a material: one buffer; the gun another.
	ASSERT_EQ(2u, mesh->getMeshBufferCount());
	EXPECT_EQ(8u, mesh->getMeshBuffer(0u)->getVertexCount());
	EXPECT_EQ(3u, mesh->getMeshBuffer(1u)->getVertexCount());
	// The body's indices follow the head's four vertices.
	const std::vector<unsigned> merged = indices(mesh, 0);
	ASSERT_EQ(12u, merged.size());
	for (unsigned i = 0; i < 6; ++i) {
		EXPECT_LT(merged[i], 4u) << i;
		EXPECT_GE(merged[6 + i], 4u) << i;
		EXPECT_LT(merged[6 + i], 8u) << i;
	}

	// One joint at the origin: each part is drawn where it was modelled
	// (OBJ Y is the engine's Z, OBJ X its -X), the head's slice first.
	std::vector<std::vector<float>> drawn = draw();
	ASSERT_EQ(2u, drawn.size());
	// Draws follow the render list's material order, not the buffers'.
	if (drawn[0].size() < drawn[1].size())
		std::swap(drawn[0], drawn[1]);
	ASSERT_EQ(24u, drawn[0].size());
	float headY = 0, bodyY = 0;
	for (unsigned v = 0; v < 4; ++v) {
		headY += drawn[0][3 * v + 2];
		bodyY += drawn[0][3 * (4 + v) + 2];
	}
	EXPECT_FLOAT_EQ(2.0f, headY);  // y 0, 0, 1, 1
	EXPECT_FLOAT_EQ(-6.0f, bodyY); // y -2, -2, -1, -1
	ASSERT_EQ(9u, drawn[1].size());
	EXPECT_LE(drawn[1][0], -2.0f);

	Smgr->getRootSceneNode()->removeAll();
	EXPECT_EQ(0u, Manager->getFileCount());
}

TEST_F(ModularSkin, CategoriesSwapAndDropParts)
{
	CModularSkinnedMeshSceneNode* node = load();
	ASSERT_NE(nullptr, node);
	CColladaModularSkinnedMesh* mesh = node->getModularMesh();
	ASSERT_NE(nullptr, mesh);
	scene::IMeshBuffer* buffer = mesh->getMeshBuffer(0u);
	const unsigned changes = buffer->getChangedID_Vertex();
	// The module already current changes nothing.
	node->setCategoryModule("head", "#HeadASkin");
	EXPECT_EQ(changes, buffer->getChangedID_Vertex());

	node->setCategoryModule("head", "#HeadBSkin");
	EXPECT_EQ(1, node->getCurrentModuleId(0));
	ASSERT_EQ(2u, mesh->getMeshBufferCount());
	EXPECT_EQ(7u, mesh->getMeshBuffer(0u)->getVertexCount());
	const std::vector<unsigned> merged = indices(mesh, 0);
	ASSERT_EQ(9u, merged.size());
	for (unsigned i = 3; i < 9; ++i)
		EXPECT_GE(merged[i], 3u) << i;

	// Without the gun its material's buffer goes; without body and head nothing is left.
	node->setCategoryModule(2, -1);
	EXPECT_EQ(nullptr, node->getCurrentModuleName(2));
	EXPECT_EQ(1u, mesh->getMeshBufferCount());
	EXPECT_EQ(1u, draw().size());
	node->setCategoryModule(0, -1);
	node->setCategoryModule(1, -1);
	EXPECT_EQ(0u, mesh->getMeshBufferCount());
	EXPECT_TRUE(draw().empty());
	EXPECT_TRUE(warnings().empty());
}

TEST_F(ModularSkin, ChoicesRoundTripThroughAttributes)
{
	CModularSkinnedMeshSceneNode* node = load();
	ASSERT_NE(nullptr, node);
	node->setCategoryModule("head", "#HeadBSkin");
	node->setCategoryModule(2, -1);
	io::CAttributes* saved = new io::CAttributes();
	node->serializeAttributes(saved);
	EXPECT_STREQ("#HeadBSkin", saved->getAttributeAsEnumeration("head"));
	EXPECT_STREQ("not used (-1)", saved->getAttributeAsEnumeration("gear"));
	core::array<core::stringc> literals;
	saved->getAttributeEnumerationLiteralsOfEnumeration("head", literals);
	ASSERT_EQ(3u, literals.size());
	EXPECT_STREQ("#HeadASkin", literals[0].c_str());
	EXPECT_STREQ("not used (-1)", literals[2].c_str());

	node->setCategoryModule("head", "#HeadASkin");
	node->setCategoryModule(2, 0);
	node->deserializeAttributes(saved);
	EXPECT_EQ(1, node->getCurrentModuleId(0));
	EXPECT_EQ(0, node->getCurrentModuleId(1));
	EXPECT_EQ(-1, node->getCurrentModuleId(2));
	EXPECT_EQ(1u, node->getModularMesh()->getMeshBufferCount());
	saved->drop();
}

TEST_F(ModularSkin, TooManyModuleSlotsAreRefused)
{
	EXPECT_EQ(nullptr, Smgr->loadColladaScene("/Home/modular_bad.bdae"));
	bool told = false;
	for (const std::string& w : warnings())
		told = told || w.find("too many extra module slots") != std::string::npos;
	EXPECT_TRUE(told);
}

// A module whose buffer 0 starts past the mesh's first vertex: the body's
// indices are moved up to vertices 1 to 3, and its texture coordinates to
// the very end of the file, so that reading past them leaves the image.
TEST_F(ModularSkin, AModuleBufferStartingPastVertexZeroCopiesOnlyItsRange)
{
	std::string bytes = colladatest::readFile(colladatest::filesDir() + "/modular.bdae");
	std::string copy = bytes;
	res::File view(&copy[0], uint32_t(copy.size()));
	ASSERT_TRUE(view.isLoaded());
	const auto at = [&](const void* p) { return size_t(static_cast<const char*>(p) - copy.data()); };
	const auto put = [&](size_t offset, const void* data, size_t size) { std::memcpy(&bytes[offset], data, size); };
	const SCollada& root = *view.root<SCollada>();
	const SMesh* body = nullptr;
	for (uint32_t i = 0; i < root.Geometries.size(); ++i)
		if (root.Geometries.get(view, i)->Id.equals(view, "Body"))
			body = root.Geometries.get(view, i)->Mesh.get(view);
	ASSERT_NE(nullptr, body);
	const SMeshBuffer& buffer = *body->Buffers.get(view, 0)->get(view);
	ASSERT_EQ(6u, buffer.Indices.size());
	const uint16_t moved[6] = {1, 2, 3, 3, 2, 1};
	put(buffer.Indices.Offset, moved, sizeof(moved));
	const uint16_t range[2] = {1, 3};
	put(at(&buffer.LowestIndex), range, sizeof(range));
	const SSourceEntry* tex = view.at<SSourceEntry>(body->Sources + 12 * uint32_t(buffer.TexCoord0Source));
	ASSERT_NE(nullptr, tex);
	ASSERT_EQ(8u, tex->ValueCount) << "four vertices";
	ASSERT_EQ(0u, bytes.size() % 4);
	const uint32_t end = uint32_t(bytes.size());
	bytes.append(copy, tex->Data, 32);
	put(at(&tex->Data), &end, 4);
	iotest::writeHostFile(Home + "/modular_moved.bdae", bytes);

	CModularSkinnedMeshSceneNode* node = load("/Home/modular_moved.bdae");
	ASSERT_NE(nullptr, node);
	EXPECT_TRUE(warnings().empty()) << (warnings().empty() ? "" : warnings()[0]);
	CColladaModularSkinnedMesh* mesh = node->getModularMesh();
	ASSERT_EQ(2u, mesh->getMeshBufferCount());
	// The body's slice still follows the head's four vertices; its indices reach its first three.
	const std::vector<unsigned> merged = indices(mesh, 0);
	ASSERT_EQ(12u, merged.size());
	for (unsigned i = 6; i < 12; ++i) {
		EXPECT_GE(merged[i], 4u) << i;
		EXPECT_LT(merged[i], 7u) << i;
	}
	// Those get the texture coordinates of body vertices 1 to 3 (OBJ v flipped).
	const auto* arrays = static_cast<const video::S3DVertexComponentArrays*>(mesh->getMeshBuffer(0u)->getVertices());
	const float expected[3][2] = {{1, 1}, {1, 0}, {0, 0}};
	for (unsigned v = 0; v < 3; ++v) {
		float uv[2];
		std::memcpy(uv, static_cast<const char*>(arrays->TexCoord[0].Data) + (4 + v) * arrays->TexCoord[0].Stride,
		            sizeof(uv));
		EXPECT_EQ(expected[v][0], uv[0]) << v;
		EXPECT_EQ(expected[v][1], uv[1]) << v;
	}
	EXPECT_EQ(2u, draw().size());
}
