// Scene files are outside data: a file whose records do not hold together is
// refused at load with one warning line, and nothing reads past its image.
#include "ColladaTestSupport.h"

#include <functional>

#include "collada/CColladaDatabase.h"
#include "collada/CSkinnedMeshSceneNode.h"
#include "collada/SColladaRecords.h"

namespace
{

using namespace engine;
using namespace engine::collada;

// A good file's bytes with a view whose offsets are file offsets (the table
// lies inside the image, so nothing moves).
struct Patchable
{
	explicit Patchable(const std::string& bytes) : Bytes(bytes), Copy(bytes), View(&Copy[0], uint32_t(Copy.size())) {}

	uint32_t at(const void* p) const { return uint32_t(static_cast<const char*>(p) - Copy.data()); }
	void put32(uint32_t at, uint32_t v) { std::memcpy(&Bytes[at], &v, 4); }
	// Links the loader does not relocate are image offsets: file offsets less the table.
	uint32_t unlisted(uint32_t fileOffset) const { return fileOffset - 4 * View.readU32(16); }
	const SCollada& root() const { return *View.root<SCollada>(); }
	const SNode* node(const char* id) const
	{
		const SVisualScene* s = root().VisualScenes.get(View, 0);
		for (uint32_t i = 0; i < s->Nodes.size(); ++i)
			if (s->Nodes.get(View, i)->Id.equals(View, id))
				return s->Nodes.get(View, i);
		return nullptr;
	}
	const SMeshBuffer& buffer(unsigned i) const
	{
		const SMesh* m = root().Geometries.get(View, 0)->Mesh.get(View);
		return *m->Buffers.get(View, i)->get(View);
	}

	std::string Bytes;
	std::string Copy;
	res::File View;
};

struct BadCase
{
	const char* name;
	const char* file;
	std::function<void(Patchable&)> patch;
};

class BadFileTest : public colladatest::ColladaTest, public ::testing::WithParamInterface<BadCase>
{
};

class ColladaControllerLinks : public colladatest::ColladaTest
{
};

TEST_P(BadFileTest, IsRefusedWithOneWarning)
{
	Patchable p(colladatest::readFile(colladatest::filesDir() + "/" + GetParam().file));
	ASSERT_TRUE(p.View.isLoaded());
	GetParam().patch(p);
	iotest::writeHostFile(Home + "/bad.bdae", p.Bytes);
	Log->Lines.clear();
	{
		CColladaDatabase db("/Home/bad.bdae");
		EXPECT_FALSE(db.isValid());
	}
	EXPECT_EQ(1u, warnings().size());
	EXPECT_EQ(0u, Manager->getFileCount());
}

const BadCase Cases[] = {
    {"Truncated", "box.bdae", [](Patchable& p) { p.Bytes.resize(p.Bytes.size() / 2); }},
    {"NotAnImage", "box.bdae", [](Patchable& p) { p.Bytes.replace(0, 4, "RIFF"); }},
    {"MaterialEffectOutOfRange", "box.bdae",
     [](Patchable& p) { p.put32(p.at(&p.root().Materials.get(p.View, 0)->Effect), 7); }},
    {"MaterialImageOutOfRange", "box.bdae",
     [](Patchable& p) { p.put32(p.at(&p.root().Materials.get(p.View, 1)->Image2), 3); }},
    {"HugeTableCount", "box.bdae", [](Patchable& p) { p.put32(p.at(&p.root().Materials), 0x10000000); }},
    {"VertexIndexPastTheVertices", "box.bdae",
     [](Patchable& p) {
	     const SMeshBuffer& b = p.buffer(0);
	     p.put32(p.at(&b.LowestIndex), 0xFFFF0000u);
	     std::memcpy(&p.Bytes[b.Indices.Offset], "\xff\xff", 2);
     }},
    {"IndexOutsideTheStatedRange", "box.bdae",
     [](Patchable& p) { std::memcpy(&p.Bytes[p.buffer(1).Indices.Offset], "\x00\x00", 2); }},
    {"SourceNumberPastTheSources", "box.bdae", [](Patchable& p) { p.Bytes[p.at(&p.buffer(0).NormalSource)] = 9; }},
    {"NegativeSourceNumber", "box_interleaved.bdae",
     [](Patchable& p) { p.Bytes[p.at(&p.buffer(0).TexCoord0Source)] = char(-5); }},
    {"InterleavedStreamWiderThanTheVertex", "box_interleaved.bdae",
     [](Patchable& p) {
	     const SMesh* m = p.root().Geometries.get(p.View, 0)->Mesh.get(p.View);
	     p.put32(m->Sources, 16);
     }},
    {"UrlWithoutHash", "box.bdae",
     [](Patchable& p) {
	     const size_t at = p.Bytes.find(std::string("#Box\0", 5));
	     ASSERT_NE(std::string::npos, at);
	     p.Bytes[at] = 'x';
     }},
    {"NodeCycle", "box.bdae",
     [](Patchable& p) {
	     // Sun's child Lamp gets Sun's own node table as its children.
	     const SNode* sun = p.node("Sun");
	     const SNode* lamp = sun->Children.get(p.View, 0);
	     const SVisualScene* s = p.root().VisualScenes.get(p.View, 0);
	     p.put32(p.at(&lamp->Children), s->Nodes.size());
	     p.put32(p.at(&lamp->Children) + 4, p.unlisted(s->Nodes.Offset));
     }},
    {"SpotWithoutParameters", "box.bdae",
     [](Patchable& p) {
	     const SLight* lamp = p.root().Lights.get(p.View, 1);
	     // Its five floats would run past the end.
	     p.put32(p.at(&lamp->Parameters), uint32_t(p.Bytes.size()) - 8);
     }},
    {"VersionTextRunsOffTheEnd", "box.bdae",
     [](Patchable& p) {
	     // The version names the file's last byte, which is no terminator.
	     p.Bytes.back() = 'x';
	     p.put32(p.at(&p.root().Version), uint32_t(p.Bytes.size()) - 1);
     }},
    // Animation records and events (box_anim.bdae: move, turn, blink, tint).
    {"SamplerWithoutKeys", "box_anim.bdae",
     [](Patchable& p) {
	     const SAnimation* move = p.root().Animations.get(p.View, 0);
	     p.put32(p.at(&move->Sources.get(p.View, 0)->Count), 0);
     }},
    {"SamplerOutputPastTheSources", "box_anim.bdae",
     [](Patchable& p) {
	     const SAnimation* turn = p.root().Animations.get(p.View, 1);
	     p.put32(p.at(&turn->Samplers.get(p.View, 0)->Output), 2);
     }},
    {"FewerKeyValuesThanKeyTimes", "box_anim.bdae",
     [](Patchable& p) {
	     const SAnimation* tint = p.root().Animations.get(p.View, 3);
	     p.put32(p.at(&tint->Sources.get(p.View, 1)->Count), 1);
     }},
    {"EventKeysPastTheImage", "box_anim.bdae",
     [](Patchable& p) { p.put32(p.at(&p.root().Events.get(p.View)->KeyCount), 0x00800000u); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, BadFileTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// Building a controller builds what its source or base names first: files
// written by bdae_writer whose controllers lead back to themselves, or
// through more controllers than a build nests, are refused before any build.
TEST_F(ColladaControllerLinks, LoopsAndOverlongChainsAreRefused)
{
	const struct
	{
		const char* file;
		const char* why;
	} cases[] = {
	    {"morph_self.bdae", "leads back"},    {"morph_loop.bdae", "leads back"},
	    {"skin_self.bdae", "leads back"},     {"skin_morph_loop.bdae", "leads back"},
	    {"modular_cycle.bdae", "leads back"}, {"morph_chain.bdae", "chain too long"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.file);
		iotest::writeHostFile(Home + "/" + c.file, colladatest::readFile(colladatest::filesDir() + "/" + c.file));
		Log->Lines.clear();
		const std::string path = std::string("/Home/") + c.file;
		EXPECT_EQ(nullptr, CColladaDatabase::constructScene(path.c_str(), nullptr));
		const std::vector<std::string> lines = warnings();
		ASSERT_EQ(1u, lines.size());
		EXPECT_NE(std::string::npos, lines[0].find(c.why)) << lines[0];
		EXPECT_EQ(0u, Manager->getFileCount());
	}
}

TEST_F(ColladaControllerLinks, ASkinOverAMorphBuilds)
{
	iotest::writeHostFile(Home + "/skin_over_morph.bdae",
	                      colladatest::readFile(colladatest::filesDir() + "/skin_over_morph.bdae"));
	scene::ISceneNode* root = CColladaDatabase::constructScene("/Home/skin_over_morph.bdae", nullptr);
	ASSERT_NE(nullptr, root);
	EXPECT_TRUE(warnings().empty());
	scene::ISceneNode* holder = root->getSceneNodeFromUID("Skinned");
	ASSERT_NE(nullptr, holder);
	ASSERT_EQ(1u, holder->getChildren().size());
	EXPECT_EQ(scene::ESCENE_NODE_TYPE(ESNT_COLLADA_SKIN), (*holder->getChildren().begin())->getType());
	root->drop();
}

} // namespace
