// A scene file with a skin written by bdae_writer (data/skin.obj and
// data/skin.desc): it passes Python's walk, builds a skinned-mesh node whose
// joints the scene's animator moves, and the vertices drawn match a plain
// Python computation from the same readable sources.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "ColladaTestSupport.h"
#include "collada/CColladaSkinnedMesh.h"
#include "collada/CSkinnedMeshSceneNode.h"
#include "scene/IMeshBuffer.h"
#include "scene/ISceneManager.h"

using namespace engine;
using namespace engine::collada;

namespace
{

// Returns what the command prints. A non-zero exit adds a "failed" line, so a command that fails
// without a word still differs from one that succeeds.
std::string run(const std::string& command)
{
	FILE* p = popen(command.c_str(), "r");
	std::string out;
	if (!p)
		return out;
	char buf[4096];
	size_t n;
	// Appends by the number of bytes read, since the buffer is not null-terminated.
	while ((n = fread(buf, 1, sizeof(buf), p)) > 0)
		out.append(buf, n);
	if (pclose(p) != 0)
		out += "\nfailed";
	return out;
}

// Per OBJ vertex: unskinned position, skinned position, skinned normal.
std::vector<std::vector<float>> reference(unsigned timeMs)
{
	const std::string dir = VYRE_COLLADA_DATA;
	std::istringstream in(run("/usr/bin/python3 " + dir + "/skin_reference.py " + dir + "/skin.obj " + dir +
	                          "/skin.desc " + std::to_string(timeMs)));
	std::vector<std::vector<float>> rows;
	std::string line;
	while (std::getline(in, line)) {
		std::istringstream s(line);
		std::vector<float> row;
		float x;
		while (s >> x)
			row.push_back(x);
		// A vertex takes nine numbers, three for each of its vectors. Lines of any other length,
		// such as an error text or the "failed" mark, are left out, and the caller notices the
		// missing rows.
		if (row.size() == 9)
			rows.push_back(row);
	}
	return rows;
}

class SkinnedFile : public colladatest::ColladaTest
{
protected:
	void SetUp() override
	{
		// The base set-up comes first because the lines below use the Home directory and the
		// driver it prepares.
		ColladaTest::SetUp();
		iotest::writeHostFile(Home + "/skin.bdae", colladatest::readFile(colladatest::filesDir() + "/skin.bdae"));
		Driver->ProvideProcessBuffers = true;
	}

	CSkinnedMeshSceneNode* load()
	{
		scene::ISceneNode* root = Smgr->loadColladaScene("/Home/skin.bdae");
		if (!root)
			return nullptr;
		Smgr->getRootSceneNode()->addChild(root);
		// The scene now holds the tree, so root can still be searched after this drop. The
		// returned node is borrowed and valid until the scene is emptied.
		root->drop();
		return dynamic_cast<CSkinnedMeshSceneNode*>(findSkin(root));
	}

	// Searches depth first, starting with the node itself, and returns the first skin or null. A
	// skin sits below other nodes, so looking at direct children would not do.
	static scene::ISceneNode* findSkin(scene::ISceneNode* node)
	{
		if (node->getType() == scene::ESCENE_NODE_TYPE(ESNT_COLLADA_SKIN))
			return node;
		for (scene::ISceneNode* child : node->getChildren())
			if (scene::ISceneNode* found = findSkin(child))
				return found;
		return nullptr;
	}

	// The drawn positions of the last draw against the reference rows,
	// matched by each vertex's unskinned position.
	void expectDrawnMatch(CSkinnedMeshSceneNode* node, unsigned timeMs)
	{
		const std::vector<std::vector<float>> ref = reference(timeMs);
		// One row per OBJ vertex. ASSERT leaves only this helper, not the test that called it.
		ASSERT_EQ(10u, ref.size()) << "python3 did not answer";
		ASSERT_FALSE(Driver->DrawnPositions.empty());
		const std::vector<float>& drawn = Driver->DrawnPositions.back();
		const std::vector<float>& normals = Driver->DrawnNormals.back();
		ASSERT_EQ(drawn.size(), normals.size()) << "a lit material skins normals too";
		const auto* mesh = static_cast<CColladaSkinnedMesh*>(node->getSkinnedMesh());
		scene::IMeshBuffer* source = mesh->getSourceMesh()->getMeshBuffer(0);
		// The drawn arrays hold three floats per vertex of this buffer.
		ASSERT_EQ(3 * source->getVertexCount(), drawn.size());
		// The drawn data begins at the buffer's first vertex, not at vertex 0 of the mesh. With a
		// start of 4, vertex 5 is found at floats 3 to 5.
		const unsigned start = source->getVertexIndexStart();
		for (unsigned v = start; v < source->getVertexIndexEnd(); ++v) {
			const core::vector3df& p = source->getPosition(v);
			// File order need not be OBJ order, and several drawn vertices may share one OBJ
			// position. That is why rows are found by unskinned position and not by index.
			const std::vector<float>* row = nullptr;
			for (const auto& r : ref)
				if (std::fabs(r[0] - p.X) + std::fabs(r[1] - p.Y) + std::fabs(r[2] - p.Z) < 1e-6)
					row = &r;
			ASSERT_NE(nullptr, row) << "vertex " << v << " is no OBJ vertex";
			// Columns 3 to 5 of the row are the skinned position and 6 to 8 the skinned normal.
			for (unsigned c = 0; c < 3; ++c) {
				EXPECT_NEAR((*row)[3 + c], drawn[3 * (v - start) + c], 1e-4) << "vertex " << v << " at " << timeMs;
				EXPECT_NEAR((*row)[6 + c], normals[3 * (v - start) + c], 1e-4) << "normal " << v << " at " << timeMs;
			}
		}
	}
};

} // namespace

TEST(SkinnedFileWriter, SkinRecordsAreRelocatedAndIndicesAreNot)
{
	const std::string out =
	    run(std::string("/usr/bin/python3 ") + VYRE_BDAE_CHECK + " " + colladatest::filesDir() + "/skin.bdae 2>&1");
	// The check prints nothing when it finds no fault. Its error stream is merged into the output,
	// so a Python error also makes this fail.
	EXPECT_EQ("", out);
}

TEST_F(SkinnedFile, TheNodeSkinsWithItsAnimatedJointsAsPythonComputes)
{
	CSkinnedMeshSceneNode* node = load();
	ASSERT_NE(nullptr, node);
	EXPECT_TRUE(warnings().empty());
	EXPECT_EQ(scene::EAC_FRUSTUM_BOX, node->getAutomaticCulling());
	// Time 0 checks the starting pose, and 250 checks that the animator has moved the joints
	// before the vertices are skinned.
	for (unsigned t : {0u, 250u}) {
		Smgr->update(float(t ? 250 : 0));
		// Cleared for each time, so that the count of 1 and the last entry belong to this frame
		// alone.
		Driver->DrawnPositions.clear();
		Smgr->drawAll();
		ASSERT_EQ(1u, Driver->DrawnPositions.size()) << t;
		// Skinned vertices are in world space: drawn without the node's transformation.
		EXPECT_EQ(core::IdentityMatrix, Driver->Transforms[video::ETS_WORLD]);
		expectDrawnMatch(node, t);
	}
	// The box follows the joints: Bone1 sits 2 along X and, at 250 ms, 1 up.
	const core::aabbox3df& box = node->getTransformedBoundingBox();
	EXPECT_NEAR(0.0f, box.MinCorner.X, 1e-5);
	EXPECT_NEAR(2.0f, box.MaxCorner.X, 1e-5);
	EXPECT_NEAR(1.0f, box.MaxCorner.Z, 1e-5);

	// Removes the only holder of the tree, so node must not be used after this line.
	Smgr->getRootSceneNode()->removeAll();
	EXPECT_EQ(0u, Manager->getFileCount());
}

// Checks the other draw path: the vertices go out as stored in the file, and the world matrix has
// to place them.
TEST_F(SkinnedFile, WithSkinningOffTheSourceDrawsUnderTheNodeAndBindShape)
{
	CSkinnedMeshSceneNode* node = load();
	ASSERT_NE(nullptr, node);
	node->setIsSkinningEnabled(false);
	Smgr->update(0);
	Driver->DrawnPositions.clear();
	Smgr->drawAll();
	ASSERT_EQ(1u, Driver->DrawnPositions.size());
	// Node at (10, 0, 0) times the bind shape's lift of 0.5.
	core::vector3df origin(0, 0, 0);
	// Transforming the origin leaves just the matrix's translation, which shows both parts at
	// once: 10 along X from the node and 0.5 along Z from the bind shape.
	Driver->Transforms[video::ETS_WORLD].transformVect(origin);
	EXPECT_EQ(core::vector3df(10, 0, 0.5f), origin);
	const auto* mesh = static_cast<CColladaSkinnedMesh*>(node->getSkinnedMesh());
	scene::IMeshBuffer* source = mesh->getSourceMesh()->getMeshBuffer(0);
	const std::vector<float>& drawn = Driver->DrawnPositions.back();
	// Same size as in the skinned case. The values below are compared exactly, since unskinned
	// positions undergo no arithmetic.
	ASSERT_EQ(3 * source->getVertexCount(), drawn.size());
	for (unsigned v = 0; v < source->getVertexCount(); ++v)
		EXPECT_EQ(source->getPosition(source->getVertexIndexStart() + v).X, drawn[3 * v]) << v;
}
