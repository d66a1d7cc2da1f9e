// The mission as the game loads it: the game node factory, the demo mission's
// terrain, units and world from the built content, on the headless host with the
// real GL driver.
#include "SpineTestSupport.h"

#include "game/Controllers/ObjectController.h"
#include "game/Levels/CGameNodeFactory.h"
#include "game/Levels/UnitTemplate.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Terrain/CROAMSceneNode.h"

#include "io/CAttributes.h"
#include "scene/CEmptySceneNode.h"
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

// Runs the factory on a bare scene manager with a null driver, without starting the application.
// Each name goes through both the type lookup and node creation, because the two answer
// differently: an unknown name has no type but still yields a node.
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
    // The match is exact, so a change of case in "colladaNode" already gives ESNT_UNKNOWN. "cube"
    // is a type the lookup knows although the factory does not list it as creatable, and a null
    // name is answered like an unknown one.
    const Case cases[] = {{"colladaNode", CGameNodeFactory::kColladaNode},
                          {"cube", engine::scene::ESNT_CUBE},
                          {"ColladaNode", engine::scene::ESNT_UNKNOWN},
                          {"colladanode", engine::scene::ESNT_UNKNOWN},
                          {"", engine::scene::ESNT_UNKNOWN},
                          {nullptr, engine::scene::ESNT_UNKNOWN}};
    for (const Case& c : cases) {
        EXPECT_EQ(factory->getTypeFromName(c.name), c.type) << (c.name ? c.name : "(null)");
        // No parent is given here, so the node has to end up below the scene's root, with the ID
        // -1.
        engine::scene::ISceneNode* node = factory->addSceneNode(c.name);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getType(), engine::scene::ESNT_EMPTY);
        EXPECT_EQ(node->getParent(), manager->getRootSceneNode());
        EXPECT_EQ(node->getID(), -1);
    }
    // A parent other than the root, since with the root the check could not tell a parent that was
    // used from one that was ignored.
    engine::scene::ISceneNode* parent = manager->addEmptySceneNode(nullptr, 7);
    EXPECT_EQ(factory->addSceneNode(engine::scene::ESNT_CUBE, parent)->getParent(), parent);

    // The list has one entry, so index 1 is the first past its end: it is answered with
    // ESNT_UNKNOWN, and with a null name below.
    EXPECT_EQ(factory->getCreatableSceneNodeTypeCount(), 1u);
    EXPECT_EQ(factory->getCreateableSceneNodeType(0), CGameNodeFactory::kColladaNode);
    EXPECT_EQ(factory->getCreateableSceneNodeType(1), engine::scene::ESNT_UNKNOWN);
    // The name getter is overloaded: an unsigned argument is an index into the creatable types, an
    // enum value is the type itself. The u suffix keeps these calls on the index version.
    EXPECT_STREQ(factory->getCreateableSceneNodeTypeName(0u), "colladaNode");
    EXPECT_EQ(factory->getCreateableSceneNodeTypeName(1u), nullptr);
    EXPECT_STREQ(factory->getCreateableSceneNodeTypeName(CGameNodeFactory::kColladaNode), "colladaNode");
    EXPECT_EQ(factory->getCreateableSceneNodeTypeName(engine::scene::ESNT_CUBE), nullptr) << "known, not creatable";
    // Its code is the four characters in memory order.
    EXPECT_EQ(static_cast<unsigned>(CGameNodeFactory::kColladaNode),
              unsigned('d') | unsigned('o') << 8 | unsigned('b') << 16 | unsigned('j') << 24);

    // Let go in the reverse order of their making, because each object was handed the ones made
    // before it. The nodes are not dropped here: they hang below the root and the test holds no
    // reference of its own.
    factory->drop();
    manager->drop();
    driver->drop();
    files->drop();
}

// An "Enemy" node's user data as a mission scene gives it.
engine::io::CAttributes* EnemyData(const char* name)
{
    // The caller gets the only reference. The tests pass it on to Read, which drops it.
    auto* a = new engine::io::CAttributes();
    a->addString("!GameType", "Enemy");
    a->addString("_SpawnTrigger", "wave1");
    // The unit type decides where the model comes from: type 0 takes an aircraft by the number in
    // $EnemyColladaFile, while types 2 and 3 in the tests below take the file named in
    // !ColladaFile.
    a->addInt("$UnitType", 0);
    a->addInt("LOD", 0);
    a->addString("Name", name);
    a->addInt("Energy", 30);
    // With unit type 0 this number selects tu16_Badger; 27 already selects nothing and the unit is
    // refused.
    a->addInt("$EnemyColladaFile", 26);
    return a;
}

// Feeds hand-made attributes to a level on a headless host, without the application or mission
// content. Templates pile up in the level during one test, so a test that reads several units has
// to look at the last or compare with the count before.
class UnitTemplateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        run = std::make_unique<osp::control::HeadlessRun>();
        level = CLevel::GetInstance();
        // The ID and the place are recognisable values that the template must take over from the
        // node, as the attributes do not carry them.
        node = new engine::scene::CEmptySceneNode(42);
        node->setPosition(engine::core::vector3df(1.f, 2.f, 3.f));
        node->setRotation(engine::core::quaternion(0.f, 0.f, 1.f, 0.f));
    }
    void TearDown() override
    {
        node->drop();
        // The level is the shared instance, so it is deleted with each test; otherwise the next
        // one would start with this one's templates and names. It goes before the run, which was
        // there first.
        delete level;
        run.reset();
    }
    void Read(engine::io::CAttributes* a)
    {
        // The attributes are used up here: after the drop a caller must not touch its pointer
        // again, so every change to them comes before Read.
        level->OnReadUserData(node, a);
        a->drop();
    }
    std::unique_ptr<osp::control::HeadlessRun> run;
    CLevel* level = nullptr;
    engine::scene::ISceneNode* node = nullptr;
};

// Sets two attributes beyond the common ones and leaves others out, so that values read and
// defaults are both checked: -1 for a waypoint or stage, false for a flag.
TEST_F(UnitTemplateTest, AnEnemyNodeBecomesATemplateWithTheNodesPlaceAndItsModels)
{
    engine::io::CAttributes* a = EnemyData("bandit");
    a->addInt("^Waypoint", 3);
    a->addBool("CanAttackPlayer", true);
    Read(a);
    ASSERT_EQ(level->m_unitTemplates.size(), 1u);
    const UnitTemplate& t = *level->m_unitTemplates[0];
    EXPECT_EQ(t.m_kind, "Enemy");
    EXPECT_EQ(t.m_spawnTriggerName, "wave1");
    EXPECT_EQ(t.m_name, "bandit");
    EXPECT_EQ(t.m_energy, 30);
    EXPECT_EQ(t.m_firstWaypointId, 3);
    EXPECT_EQ(t.m_endWaypointId, -1) << "missing: the default";
    EXPECT_EQ(t.m_takeOffStage, -1);
    EXPECT_TRUE(t.m_canAttackPlayer);
    EXPECT_FALSE(t.m_attackPlayerIfNear);
    // No controller exists until LoadObject spawns the unit and stores its index here.
    EXPECT_EQ(t.m_spawnedControllerIndex, -1);
    EXPECT_EQ(t.m_position, engine::core::vector3df(1.f, 2.f, 3.f));
    EXPECT_EQ(t.m_nodeId, 42);
    // The template holds no model names, only indexes into the level's m_preloadNames. LOD 0 gives
    // a single model, under the aircraft's plain name with no detail suffix or extension.
    ASSERT_EQ(t.m_lodPreloadIndexes.size(), 1u);
    EXPECT_EQ(level->m_preloadNames.at(size_t(t.m_lodPreloadIndexes[0])), "tu16_Badger");
}

TEST_F(UnitTemplateTest, LevelOfDetailModelsAreNamedCoarsestFirstAndAtMostFour)
{
    struct Case
    {
        int unitType, lod;
        const char* file;
        std::vector<std::string> names;
    };
    // An aircraft's coarsest model is the common enemy_plane_verylow.bdae and only the finer ones
    // are its own: LOD 2 gives two names, LOD 9 stops at four. For a file, "_verylow.bdae" is cut
    // off and the finer endings are added, so LOD 3 turns tank_verylow.bdae into verylow, low and
    // mid. LOD -5 still gives one model, and the folder "data/" is dropped from its name.
    const Case cases[] = {
        {0, 2, "", {"enemy_plane_verylow.bdae", "tu16_Badger_low.bdae"}},
        {0, 9, "", {"enemy_plane_verylow.bdae", "tu16_Badger_low.bdae", "tu16_Badger_mid.bdae", "tu16_Badger_high.bdae"}},
        {2, 3, "tank_verylow.bdae", {"tank_verylow.bdae", "tank_low.bdae", "tank_mid.bdae"}},
        {2, -5, "data/tank.bdae", {"tank.bdae"}},
        // The cut needs the text at a position of 1 or more.
        {3, 0, "_verylow.bdae", {"_verylow.bdae"}},
    };
    for (const Case& c : cases) {
        engine::io::CAttributes* a = EnemyData("unit");
        // setAttribute replaces values that EnemyData has already put in; !ColladaFile is not
        // among them and has to be added.
        a->setAttribute("$UnitType", c.unitType);
        a->setAttribute("LOD", c.lod);
        a->addString("!ColladaFile", c.file);
        // The level keeps the templates of the earlier cases, so growth by one is checked, and the
        // new template is the last.
        const size_t before = level->m_unitTemplates.size();
        Read(a);
        ASSERT_EQ(level->m_unitTemplates.size(), before + 1) << c.file;
        std::vector<std::string> names;
        // Goes through the template's own indexes, since m_preloadNames also holds the names of
        // the cases before.
        for (unsigned i = 0; i < level->m_unitTemplates.back()->m_lodPreloadIndexes.size(); ++i)
            names.push_back(level->m_preloadNames.at(size_t(level->m_unitTemplates.back()->m_lodPreloadIndexes[i])).c_str());
        EXPECT_EQ(names, c.names) << "type " << c.unitType << " LOD " << c.lod;
    }
}

TEST_F(UnitTemplateTest, AUnitThatCannotBeBuiltGivesNoTemplate)
{
    engine::io::CAttributes* unknownAircraft = EnemyData("ghost");
    // One past the number EnemyData uses, and no aircraft belongs to it.
    unknownAircraft->setAttribute("$EnemyColladaFile", 27);
    Read(unknownAircraft);
    engine::io::CAttributes* noModel = EnemyData("rock");
    // $EnemyColladaFile is still 26 here, but type 2 does not fall back on it; without a
    // !ColladaFile there is no model.
    noModel->setAttribute("$UnitType", 2);
    Read(noModel);
    engine::io::CAttributes* noType = EnemyData("x");
    noType->setAttribute("!GameType", "Enemies");
    Read(noType);
    EXPECT_TRUE(level->m_unitTemplates.empty());
    // A refused unit must leave no name behind either, or the level would preload a model that no
    // template uses.
    EXPECT_TRUE(level->m_preloadNames.empty());
}

TEST_F(UnitTemplateTest, AbsurdlyManyUnitsAreCappedWithOneWarning)
{
    for (int i = 0; i < 1000; ++i)
        Read(EnemyData("many"));
    // Units 257 to 1000 are not stored, only counted: 744 of them in m_unitsLeftOut.
    EXPECT_EQ(level->m_unitTemplates.size(), 256u);
    // All the units name the same model, yet each kept one adds its own entry: equal names are not
    // merged.
    EXPECT_EQ(level->m_preloadNames.size(), 256u);
    EXPECT_EQ(level->m_unitsLeftOut, 1000 - 256);
}

// The application started on the demo content, with the mission loaded once for
// the whole suite (loading is the expensive part).
class MissionTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Clears what an earlier suite left in the game's globals before a new host is made.
        ResetSpine();
        s_run = new osp::control::HeadlessRun();
        const fs::path content = fs::path(VYRE_TEST_BUILD_DIR) / ".." / "content";
        for (const char* archive : {"data.bar", "vyre_strings.bar"})
            fs::copy_file(content / archive, fs::path(s_run->home()) / archive);
        // The archives are already in the home folder at this point, so the application finds them
        // from its start. The result is kept for SetUp, which fails every test of the suite if it
        // is false.
        s_started = s_run->Initialize(RiviDeru11::CreateInstance);
        if (!s_started)
            return;
        s_run->Foreground();
        CLevel* level = CLevel::GetInstance();
        // Load does one step a call and returns true once it is finished. The bound of 1000 steps
        // keeps a load that never finishes from hanging the suite; SetUp then checks m_loaded.
        for (int step = 0; step < 1000 && !level->Load(); ++step) {
        }
    }
    static void TearDownTestSuite()
    {
        // PeekInstance can answer null, for example after a failed start, so it is asked first and
        // UnLoad is called only on an existing level.
        if (CLevel::PeekInstance())
            CLevel::GetInstance()->UnLoad();
        // The game's objects go while the host still exists, so the run is deleted after them.
        ResetSpine();
        delete s_run;
        s_run = nullptr;
    }
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test's body, so the tests can
        // rely on a loaded level.
        ASSERT_TRUE(s_started) << "the application did not start";
        level = CLevel::GetInstance();
        ASSERT_TRUE(level->m_loaded);
    }

    static osp::control::HeadlessRun* s_run;
    static bool s_started;
    // Points to the one level all tests of the suite share: a test that spawns or changes
    // something has to undo it or work on a copy.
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
    // The scene manager answers null past its last factory, which ends the loop. A factory counts
    // as the game's if it can name the collada node type as creatable.
    for (unsigned i = 0; scene->getSceneNodeFactory(i); ++i)
        found = found || scene->getSceneNodeFactory(i)->getCreateableSceneNodeTypeName(CGameNodeFactory::kColladaNode);
    EXPECT_TRUE(found);
}

TEST_F(MissionTest, TheMissionFliesOverTheGameTerrainWithItsMirroredRing)
{
    CROAMSceneNode* terrain = level->m_terrainNode;
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->getParent(), CEngine::s_scene->getRootSceneNode());
    // The normal tiles are the terrain proper; the ring's kRingTiles are counted on top of these
    // nine.
    EXPECT_EQ(terrain->getNormalTileCount(), 9);
    EXPECT_EQ(terrain->getTileCount(), 9 + CROAMSceneNode::kRingTiles);
    EXPECT_EQ(terrain->getMaterial(0)->MaterialType, unsigned(Scene3d::m_customMaterialType_Detail));
    CDynamicObject* player = level->GetPlayerAircraft();
    ASSERT_NE(player, nullptr);
    float ground = 0.f;
    // checkHeight reports through its result whether there is ground at the position and writes
    // the height to its second argument. Z is the up axis, hence the comparison with the player's
    // Z.
    ASSERT_TRUE(terrain->checkHeight(player->m_position, ground));
    EXPECT_GT(ground, 0.f);
    EXPECT_LT(ground, player->m_position.Z) << "the start is above the ground";
}

TEST_F(MissionTest, TheDemoMissionHasItsWaveOfThreeEnemiesAndPreloadsTheirModels)
{
    ASSERT_EQ(level->m_unitTemplates.size(), 3u);
    std::vector<std::string> names;
    for (const UnitTemplate* t : level->m_unitTemplates) {
        names.push_back(t->m_name.c_str());
        EXPECT_EQ(t->m_kind, "Enemy");
        EXPECT_EQ(t->m_spawnTriggerName, "wave1");
    }
    // The order counts too: the spawning test takes the last template and expects it to be
    // "bandit".
    EXPECT_EQ(names, (std::vector<std::string>{"bandit_left", "bandit_right", "bandit"}));
    // The three models, then the missile and the bomb.
    ASSERT_EQ(level->m_preloadNames.size(), 5u);
    EXPECT_EQ(level->m_preloadNames[3], "missile");
    EXPECT_EQ(level->m_preloadNames[4], "bomb");
    // Runs parallel to m_preloadNames, so a template's index finds both the name and the node.
    ASSERT_EQ(level->m_preloadedNodes.size(), 5u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(level->m_preloadedNodes[size_t(i)], nullptr);
}

TEST_F(MissionTest, ASpawnedEnemyStandsWhereItsTemplateSaysAndIsAControlledTarget)
{
    UnitTemplate* bandit = level->m_unitTemplates.back();
    const size_t objects = level->GetObjects().size();
    level->LoadObject(bandit);
    ASSERT_EQ(level->GetObjects().size(), objects + 1);
    // LoadObject has written the new controller's index into the template, which is the way from a
    // template to its spawned unit.
    ObjectController* controller = level->FindObjController(bandit->m_spawnedControllerIndex);
    ASSERT_NE(controller, nullptr);
    CDynamicObject* unit = controller->GetObject();
    // A spawned unit is appended, so it is the last of the level's objects.
    ASSERT_EQ(unit, level->GetObjects().back());
    EXPECT_EQ(controller->GetControllerType(), CONTROLLER_ENEMY);
    EXPECT_FLOAT_EQ(controller->m_energy, 30.f);
    EXPECT_TRUE(unit->m_enemy);
    EXPECT_EQ(unit->m_position, bandit->m_position);
    EXPECT_FLOAT_EQ(unit->m_speed, 4000.f);
    EXPECT_FLOAT_EQ(unit->m_defaultSpeed, 4000.f);
    // Unrotated: it faces -Y, the way the player flies from the start.
    EXPECT_NEAR(unit->m_forward.Y, -1.f, 1e-4f);
    engine::scene::ISceneNode* node = unit->GetSceneNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node, level->m_preloadedNodes[size_t(bandit->m_lodPreloadIndexes[0])]) << "reused, not copied";
    EXPECT_EQ(node->getParent(), CEngine::s_scene->getRootSceneNode());
    EXPECT_STREQ(node->getName(), "bandit");
    // The preloaded node carries the template's name and ID while the unit uses it.
    EXPECT_EQ(node->getID(), bandit->m_nodeId);

    // Killed and gone, the unit's model leaves the scene but stays preloaded for
    // the next spawn.
    level->RemoveObjController(controller);
    // The node may still be read after its unit is gone because the preload list keeps it.
    EXPECT_EQ(node->getParent(), nullptr);
    level->LoadObject(bandit);
    // The second spawn is looked up by the index again: the first controller has been removed, and
    // its pointer must not be used any more.
    EXPECT_EQ(level->FindObjController(bandit->m_spawnedControllerIndex)->GetObject()->GetSceneNode(), node);
    EXPECT_EQ(node->getParent(), CEngine::s_scene->getRootSceneNode());
    // Leaves no spawned bandit behind in the level that the other tests share.
    level->RemoveObjController(level->FindObjController(bandit->m_spawnedControllerIndex));
}

TEST_F(MissionTest, AUnitWithoutAMainModelIsNotSpawned)
{
    // Both templates are copies, so the changes do not reach the level's own templates.
    UnitTemplate single = *level->m_unitTemplates[0];
    // One LOD model: the main model is the second, which does not exist.
    single.m_lodCount = 1;
    UnitTemplate missing = *level->m_unitTemplates[0];
    missing.m_lodPreloadIndexes.clear();
    // -1 is no valid position in the preload lists, so this template has an entry but no model
    // behind it.
    missing.m_lodPreloadIndexes.push_back(-1);
    const size_t objects = level->GetObjects().size();
    level->LoadObject(&single);
    level->LoadObject(&missing);
    // A null template is accepted and spawns nothing.
    level->LoadObject(nullptr);
    EXPECT_EQ(level->GetObjects().size(), objects);
    // A refused spawn stores no controller index, so a later lookup cannot take another unit for
    // this one.
    EXPECT_EQ(single.m_spawnedControllerIndex, -1);
}

} // namespace
