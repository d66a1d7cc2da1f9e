// The mission as the game loads it: the game node factory, the demo mission's
// terrain, units and world from the built content, on the headless host with the
// real GL driver.
#include "SpineTestSupport.h"

#include "game/Levels/CGameNodeFactory.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Terrain/CROAMSceneNode.h"

#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"
#include "video/CNullDriver.h"

#include <osp/HostControl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::scene::ESCENE_NODE_TYPE;

TEST(GameNodeFactory, NamesTypesExactlyAndAnswersEveryRequestWithAnEmptyNode)
{
    engine::io::CFileSystem* files = new engine::io::CFileSystem();
    engine::video::IVideoDriver* driver =
        engine::video::createNullDriver(files, engine::core::dimension2d<int>(64, 64));
    auto* manager = new engine::scene::CSceneManager(driver, files, nullptr);
    CGameNodeFactory* factory = new CGameNodeFactory(manager);

    struct Case
    {
        const char* name;
        ESCENE_NODE_TYPE type;
    };
    const Case cases[] = {{"colladaNode", CGameNodeFactory::kColladaNode},
                          {"cube", engine::scene::ESNT_CUBE},
                          {"ColladaNode", engine::scene::ESNT_UNKNOWN},
                          {"colladanode", engine::scene::ESNT_UNKNOWN},
                          {"", engine::scene::ESNT_UNKNOWN},
                          {nullptr, engine::scene::ESNT_UNKNOWN}};
    for (const Case& c : cases) {
        EXPECT_EQ(factory->getTypeFromName(c.name), c.type) << (c.name ? c.name : "(null)");
        engine::scene::ISceneNode* node = factory->addSceneNode(c.name);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getType(), engine::scene::ESNT_EMPTY);
        EXPECT_EQ(node->getParent(), manager->getRootSceneNode());
        EXPECT_EQ(node->getID(), -1);
    }
    engine::scene::ISceneNode* parent = manager->addEmptySceneNode(nullptr, 7);
    EXPECT_EQ(factory->addSceneNode(engine::scene::ESNT_CUBE, parent)->getParent(), parent);

    EXPECT_EQ(factory->getCreatableSceneNodeTypeCount(), 1u);
    EXPECT_EQ(factory->getCreateableSceneNodeType(0), CGameNodeFactory::kColladaNode);
    EXPECT_EQ(factory->getCreateableSceneNodeType(1), engine::scene::ESNT_UNKNOWN);
    EXPECT_STREQ(factory->getCreateableSceneNodeTypeName(0u), "colladaNode");
    EXPECT_EQ(factory->getCreateableSceneNodeTypeName(1u), nullptr);
    EXPECT_STREQ(factory->getCreateableSceneNodeTypeName(CGameNodeFactory::kColladaNode), "colladaNode");
    EXPECT_EQ(factory->getCreateableSceneNodeTypeName(engine::scene::ESNT_CUBE), nullptr) << "known, not creatable";
    // Its code is the four characters in memory order.
    EXPECT_EQ(static_cast<unsigned>(CGameNodeFactory::kColladaNode),
              unsigned('d') | unsigned('o') << 8 | unsigned('b') << 16 | unsigned('j') << 24);

    factory->drop();
    manager->drop();
    driver->drop();
    files->drop();
}

// The application started on the demo content, with the mission loaded once for
// the whole suite (loading is the expensive part).
class MissionTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ResetSpine();
        s_run = new osp::control::HeadlessRun();
        const fs::path content = fs::path(VYRE_TEST_BUILD_DIR) / ".." / "content";
        for (const char* archive : {"data.bar", "vyre_strings.bar"})
            fs::copy_file(content / archive, fs::path(s_run->home()) / archive);
        s_started = s_run->Initialize(RiviDeru11::CreateInstance);
        if (!s_started)
            return;
        s_run->Foreground();
        CLevel* level = CLevel::GetInstance();
        for (int step = 0; step < 1000 && !level->Load(); ++step) {
        }
    }
    static void TearDownTestSuite()
    {
        if (CLevel::PeekInstance())
            CLevel::GetInstance()->UnLoad();
        ResetSpine();
        delete s_run;
        s_run = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_started) << "the application did not start";
        level = CLevel::GetInstance();
        ASSERT_TRUE(level->m_loaded);
    }

    static osp::control::HeadlessRun* s_run;
    static bool s_started;
    CLevel* level = nullptr;
};
osp::control::HeadlessRun* MissionTest::s_run = nullptr;
bool MissionTest::s_started = false;

TEST_F(MissionTest, TheGameRegistersItsFactoryAndMaterials)
{
    EXPECT_GT(Scene3d::m_customMaterialType_Detail, 0);
    EXPECT_GT(Scene3d::m_customMaterialType_Lighting, 0);
    EXPECT_NE(Scene3d::m_customMaterialType_Lighting, Scene3d::m_customMaterialType_Detail);
    engine::scene::ISceneManager* scene = CEngine::s_scene;
    bool found = false;
    for (unsigned i = 0; scene->getSceneNodeFactory(i); ++i)
        found = found || scene->getSceneNodeFactory(i)->getCreateableSceneNodeTypeName(CGameNodeFactory::kColladaNode);
    EXPECT_TRUE(found);
}

TEST_F(MissionTest, TheMissionFliesOverTheGameTerrainWithItsMirroredRing)
{
    CROAMSceneNode* terrain = level->m_terrainNode;
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->getParent(), CEngine::s_scene->getRootSceneNode());
    EXPECT_EQ(terrain->getNormalTileCount(), 9);
    EXPECT_EQ(terrain->getTileCount(), 9 + CROAMSceneNode::kRingTiles);
    EXPECT_EQ(terrain->getMaterial(0)->MaterialType, unsigned(Scene3d::m_customMaterialType_Detail));
    CDynamicObject* player = level->GetPlayerAircraft();
    ASSERT_NE(player, nullptr);
    float ground = 0.f;
    ASSERT_TRUE(terrain->checkHeight(player->m_position, ground));
    EXPECT_GT(ground, 0.f);
    EXPECT_LT(ground, player->m_position.Z) << "the start is above the ground";
}

} // namespace
