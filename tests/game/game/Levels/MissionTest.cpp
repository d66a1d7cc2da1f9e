// The mission as the game loads it: the game node factory, the demo mission's
// terrain, units and world from the built content, on the headless host with the
// real GL driver.
#include "LoadedMission.h"
#include "SpineTestSupport.h"

#include "game/Controllers/ObjectController.h"
#include "game/Controllers/PlayerController.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "platform/GamePadManager.h"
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

namespace
{

namespace fs = std::filesystem;
using engine::scene::ESCENE_NODE_TYPE;

// The factory is tested on its own, with a null driver and a bare scene manager, so no game has to
// be started. The name lookup is exact and case sensitive, but adding a node does not fail on a
// bad name: a known, an unknown and a null name alike give an empty node.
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
    // The second column is what the lookup must answer. "colladaNode" and "cube" are known, while
    // a change of case alone, as in "ColladaNode" or "colladanode", makes the type unknown. The
    // null entry checks that the lookup takes a missing name without reading it.
    const Case cases[] = {{"colladaNode", CGameNodeFactory::kColladaNode},
                          {"cube", engine::scene::ESNT_CUBE},
                          {"ColladaNode", engine::scene::ESNT_UNKNOWN},
                          {"colladanode", engine::scene::ESNT_UNKNOWN},
                          {"", engine::scene::ESNT_UNKNOWN},
                          {nullptr, engine::scene::ESNT_UNKNOWN}};
    for (const Case& c : cases) {
        EXPECT_EQ(factory->getTypeFromName(c.name), c.type) << (c.name ? c.name : "(null)");
        // No parent is passed, so the node must hang under the manager's root and carry the ID -1.
        // The caller gets a node even where the type lookup above answered unknown.
        engine::scene::ISceneNode* node = factory->addSceneNode(c.name);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getType(), engine::scene::ESNT_EMPTY);
        EXPECT_EQ(node->getParent(), manager->getRootSceneNode());
        EXPECT_EQ(node->getID(), -1);
    }
    // A parent that is given must be used instead of the root. The ID 7 belongs to this parent
    // only, and the check does not depend on it.
    engine::scene::ISceneNode* parent = manager->addEmptySceneNode(nullptr, 7);
    EXPECT_EQ(factory->addSceneNode(engine::scene::ESNT_CUBE, parent)->getParent(), parent);

    // One type can be created, so index 0 is the last valid index. Index 1 is just past the end
    // and must give the unknown type here and a null name below, not a read out of range.
    EXPECT_EQ(factory->getCreatableSceneNodeTypeCount(), 1u);
    EXPECT_EQ(factory->getCreateableSceneNodeType(0), CGameNodeFactory::kColladaNode);
    EXPECT_EQ(factory->getCreateableSceneNodeType(1), engine::scene::ESNT_UNKNOWN);
    // The name getter has two overloads: the unsigned suffix in 0u and 1u picks the one by index,
    // and an enum value picks the one by type. A plain 0 would not say clearly which one is meant.
    EXPECT_STREQ(factory->getCreateableSceneNodeTypeName(0u), "colladaNode");
    EXPECT_EQ(factory->getCreateableSceneNodeTypeName(1u), nullptr);
    EXPECT_STREQ(factory->getCreateableSceneNodeTypeName(CGameNodeFactory::kColladaNode), "colladaNode");
    EXPECT_EQ(factory->getCreateableSceneNodeTypeName(engine::scene::ESNT_CUBE), nullptr) << "known, not creatable";
    // Its code is the four characters in memory order.
    EXPECT_EQ(static_cast<unsigned>(CGameNodeFactory::kColladaNode),
              unsigned('d') | unsigned('o') << 8 | unsigned('b') << 16 | unsigned('j') << 24);

    // Each of the four objects was created here with a reference of its own, so each is dropped
    // once, in the reverse order of creation: what was built on another object goes before it.
    factory->drop();
    manager->drop();
    driver->drop();
    files->drop();
}

// An "Enemy" node's user data as a mission scene gives it.
engine::io::CAttributes* EnemyData(const char* name)
{
    // The new object carries one reference, which passes to the caller; Read gives it back. Tests
    // change the values set here with setAttribute and add the ones that are absent, such as the
    // waypoints, with the add calls.
    auto* a = new engine::io::CAttributes();
    a->addString("!GameType", "Enemy");
    a->addString("_SpawnTrigger", "wave1");
    a->addInt("$UnitType", 0);
    a->addInt("LOD", 0);
    a->addString("Name", name);
    a->addInt("Energy", 30);
    a->addInt("$EnemyColladaFile", 26);
    return a;
}

// Feeds single nodes to the level's user data reader without loading a mission, and looks at the
// templates and preload names that come out. SetUp makes a fresh headless run and resets the
// shared state for each test, so the lists start empty. Read is the step between: it hands one
// attribute set to the level together with the fixture's node.
class UnitTemplateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSpine();
        run = std::make_unique<osp::control::HeadlessRun>();
        level = CLevel::GetInstance();
        // The ID 42 and the position set below are what a template must copy from its node, since
        // the attributes themselves hold no place.
        node = new engine::scene::CEmptySceneNode(42);
        node->setPosition(engine::core::vector3df(1.f, 2.f, 3.f));
        node->setRotation(engine::core::quaternion(0.f, 0.f, 1.f, 0.f));
    }
    void TearDown() override
    {
        // The teardown runs against the order of SetUp: the node goes first, then the shared
        // state, and the headless run ends last, so that the reset still happens inside a run.
        node->drop();
        ResetSpine();
        level = nullptr;
        run.reset();
    }
    // Takes over the caller's reference and drops it after the level has read it, so a test must
    // not touch the attributes once it has called this.
    void Read(engine::io::CAttributes* a)
    {
        level->OnReadUserData(node, a);
        a->drop();
    }
    std::unique_ptr<osp::control::HeadlessRun> run;
    // Borrowed from the level's singleton: the fixture does not release it, and clears the pointer
    // after the reset so that it can't be used by mistake.
    CLevel* level = nullptr;
    // Owned by the fixture through the reference from new, and dropped in TearDown. It has no
    // parent, so no scene is needed to read it.
    engine::scene::ISceneNode* node = nullptr;
};

// Values present in the attributes are copied as they are, and absent ones fall to their defaults:
// -1 for the end waypoint and the take-off stage, false for attacking when near. The spawned
// controller index also starts at -1, which stands for not spawned.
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
    EXPECT_EQ(t.m_spawnedControllerIndex, -1);
    EXPECT_EQ(t.m_position, engine::core::vector3df(1.f, 2.f, 3.f));
    EXPECT_EQ(t.m_nodeId, 42);
    ASSERT_EQ(t.m_lodPreloadIndexes.size(), 1u);
    // A template holds no model name, only an index into the level's preload list. With unit type
    // 0 and a LOD of 0 there is one entry, and its name comes from the aircraft number 26 in the
    // attributes.
    EXPECT_EQ(level->m_preloadNames.at(size_t(t.m_lodPreloadIndexes[0])), "tu16_Badger");
}

// The LOD attribute works as the number of models, held between 1 and 4: 2 gives two names, 9
// gives four and -5 gives one. The order matters, because the indexes in the template follow it
// from the coarsest model to the finest.
TEST_F(UnitTemplateTest, LevelOfDetailModelsAreNamedCoarsestFirstAndAtMostFour)
{
    struct Case
    {
        int unitType, lod;
        const char* file;
        std::vector<std::string> names;
    };
    // Aircraft (type 0) share one coarsest model and then use their own low, mid and high ones.
    // Other types build the names from their file: "tank_verylow.bdae" with LOD 3 is cut before
    // "_verylow", and the stem "tank" gets the endings for very low, low and mid. A folder in
    // front is dropped, so "data/tank.bdae" becomes "tank.bdae".
    const Case cases[] = {
        {0, 2, "", {"enemy_plane_verylow.bdae", "tu16_Badger_low.bdae"}},
        {0,
         9,
         "",
         {"enemy_plane_verylow.bdae", "tu16_Badger_low.bdae", "tu16_Badger_mid.bdae", "tu16_Badger_high.bdae"}},
        {2, 3, "tank_verylow.bdae", {"tank_verylow.bdae", "tank_low.bdae", "tank_mid.bdae"}},
        {2, -5, "data/tank.bdae", {"tank.bdae"}},
        // The cut needs the text at a position of 1 or more.
        {3, 0, "_verylow.bdae", {"_verylow.bdae"}},
    };
    for (const Case& c : cases) {
        engine::io::CAttributes* a = EnemyData("unit");
        a->setAttribute("$UnitType", c.unitType);
        a->setAttribute("LOD", c.lod);
        a->addString("!ColladaFile", c.file);
        // The templates pile up over the cases, since the level is not reset inside the loop. So
        // the test asks for growth by exactly one and then looks at the last template.
        const size_t before = level->m_unitTemplates.size();
        Read(a);
        ASSERT_EQ(level->m_unitTemplates.size(), before + 1) << c.file;
        std::vector<std::string> names;
        // Follows each index back to its name, so the comparison covers both the names and their
        // order, wherever the entries sit in the level's growing list.
        for (unsigned i = 0; i < level->m_unitTemplates.back()->m_lodPreloadIndexes.size(); ++i)
            names.push_back(
                level->m_preloadNames.at(size_t(level->m_unitTemplates.back()->m_lodPreloadIndexes[i])).c_str());
        EXPECT_EQ(names, c.names) << "type " << c.unitType << " LOD " << c.lod;
    }
}

// Three ways to be refused: an aircraft number with no model behind it (27, where 26 works), a
// unit of type 2 that names no model file, and a game type that is merely similar to "Enemy". A
// refused unit must also leave nothing in the preload list, or a model would be loaded that no
// template uses.
TEST_F(UnitTemplateTest, AUnitThatCannotBeBuiltGivesNoTemplate)
{
    engine::io::CAttributes* unknownAircraft = EnemyData("ghost");
    unknownAircraft->setAttribute("$EnemyColladaFile", 27);
    Read(unknownAircraft);
    engine::io::CAttributes* noModel = EnemyData("rock");
    noModel->setAttribute("$UnitType", 2);
    Read(noModel);
    engine::io::CAttributes* noType = EnemyData("x");
    noType->setAttribute("!GameType", "Enemies");
    Read(noType);
    EXPECT_TRUE(level->m_unitTemplates.empty());
    EXPECT_TRUE(level->m_preloadNames.empty());
}

// Of 1000 readable units the first 256 are kept and the other 744 are only counted in
// m_unitsLeftOut. A unit over the limit adds no preload name either.
TEST_F(UnitTemplateTest, AbsurdlyManyUnitsAreCappedWithOneWarning)
{
    for (int i = 0; i < 1000; ++i)
        Read(EnemyData("many"));
    EXPECT_EQ(level->m_unitTemplates.size(), 256u);
    // All these units use the same model, yet there are as many names as templates: each template
    // gets an entry of its own and equal names are not merged.
    EXPECT_EQ(level->m_preloadNames.size(), 256u);
    EXPECT_EQ(level->m_unitsLeftOut, 1000 - 256);
}

// The application started on the demo content, with the mission loaded once for
// the whole suite (loading is the expensive part).
class MissionTest : public LoadedMission
{
};

TEST_F(MissionTest, TheGameRegistersItsFactoryAndMaterials)
{
    EXPECT_GT(Scene3d::m_customMaterialType_Detail, 0);
    EXPECT_GT(Scene3d::m_customMaterialType_Lighting, 0);
    EXPECT_NE(Scene3d::m_customMaterialType_Lighting, Scene3d::m_customMaterialType_Detail);
    engine::scene::ISceneManager* scene = CEngine::s_scene;
    bool found = false;
    // The manager answers null past its last factory, which ends the loop. The factories are asked
    // by type, and once one of them has given a name the result stays true whatever the later ones
    // answer.
    for (unsigned i = 0; scene->getSceneNodeFactory(i); ++i)
        found = found || scene->getSceneNodeFactory(i)->getCreateableSceneNodeTypeName(CGameNodeFactory::kColladaNode);
    EXPECT_TRUE(found);
}

// The terrain must hang under the scene's root, with its nine real tiles counted apart from the
// ring around them, and be drawn with the game's detail material rather than a stock one.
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
    // checkHeight tells by its result whether there is terrain under the point and writes the
    // height to ground, so the height is only compared after the call has succeeded.
    ASSERT_TRUE(terrain->checkHeight(player->m_position, ground));
    EXPECT_GT(ground, 0.f);
    EXPECT_LT(ground, player->m_position.Z) << "the start is above the ground";
}

TEST_F(MissionTest, TheDemoMissionHasItsTwoWavesOfEnemiesAndPreloadsTheirModels)
{
    ASSERT_EQ(level->m_unitTemplates.size(), 5u);
    // Both lists keep the order of the templates, so equal places belong together: gunner_left,
    // the first name, waits for wave2, the first trigger.
    std::vector<std::string> names, waves;
    for (const UnitTemplate* t : level->m_unitTemplates) {
        names.push_back(t->m_name.c_str());
        waves.push_back(t->m_spawnTriggerName.c_str());
        EXPECT_EQ(t->m_kind, "Enemy");
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"gunner_left", "gunner_right", "bandit_left", "bandit_right", "bandit"}));
    EXPECT_EQ(waves, (std::vector<std::string>{"wave2", "wave2", "wave1", "wave1", "wave1"}));
    // The five models, then the missile and the bomb.
    ASSERT_EQ(level->m_preloadNames.size(), 7u);
    EXPECT_EQ(level->m_preloadNames[5], "missile");
    EXPECT_EQ(level->m_preloadNames[6], "bomb");
    // The loaded nodes run parallel to the names, one slot for each, so an index stored in a
    // template serves for both lists. The first five slots are the units' models and must hold a
    // node.
    ASSERT_EQ(level->m_preloadedNodes.size(), 7u);
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(level->m_preloadedNodes[size_t(i)], nullptr);
}

// Follows one spawn through the level: LoadObject adds an object and writes its controller's index
// into the template, and that index is the way to find the controller, its object and its scene
// node. The second half removes the unit and spawns it again from the same template.
TEST_F(MissionTest, ASpawnedEnemyStandsWhereItsTemplateSaysAndIsAControlledTarget)
{
    UnitTemplate* bandit = level->m_unitTemplates.back();
    const size_t objects = level->GetObjects().size();
    level->LoadObject(bandit);
    ASSERT_EQ(level->GetObjects().size(), objects + 1);
    ObjectController* controller = level->FindObjController(bandit->m_spawnedControllerIndex);
    ASSERT_NE(controller, nullptr);
    CDynamicObject* unit = controller->GetObject();
    ASSERT_EQ(unit, level->GetObjects().back());
    EXPECT_EQ(controller->GetControllerType(), CONTROLLER_ENEMY);
    EXPECT_FLOAT_EQ(controller->m_energy, 10.f);
    EXPECT_TRUE(unit->m_enemy);
    EXPECT_EQ(unit->m_position, bandit->m_position);
    EXPECT_FLOAT_EQ(unit->m_speed, 4000.f);
    EXPECT_FLOAT_EQ(unit->m_defaultSpeed, 4000.f);
    // Turned half a turn: it faces +Y, head-on at the player flying from the start.
    EXPECT_NEAR(unit->m_forward.Y, 1.f, 1e-4f);
    engine::scene::ISceneNode* node = unit->GetSceneNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node, level->m_preloadedNodes[size_t(bandit->m_lodPreloadIndexes[0])]) << "reused, not copied";
    EXPECT_EQ(node->getParent(), CEngine::s_scene->getRootSceneNode());
    EXPECT_STREQ(node->getName(), "bandit");
    EXPECT_EQ(node->getID(), bandit->m_nodeId);

    // Killed and gone, the unit's model leaves the scene but stays preloaded for
    // the next spawn.
    level->RemoveObjController(controller);
    EXPECT_EQ(node->getParent(), nullptr);
    level->LoadObject(bandit);
    // The controller is looked up anew, because the second spawn writes a new index to the
    // template and the earlier controller has been removed. The node is the same one as before.
    EXPECT_EQ(level->FindObjController(bandit->m_spawnedControllerIndex)->GetObject()->GetSceneNode(), node);
    EXPECT_EQ(node->getParent(), CEngine::s_scene->getRootSceneNode());
    // The mission is shared by the whole suite, so the unit is taken away again; otherwise the
    // next test would start with an enemy in the air.
    level->RemoveObjController(level->FindObjController(bandit->m_spawnedControllerIndex));
}

// A spawn that can't find its main model must change nothing: no object is added and the
// template's index stays at -1. The same goes for a null template.
TEST_F(MissionTest, AUnitWithoutAMainModelIsNotSpawned)
{
    // Both templates are edited as copies, so the mission's own template stays intact for the
    // other tests.
    UnitTemplate single = *level->m_unitTemplates[0];
    // One LOD model: the main model is the second, which does not exist.
    single.m_lodCount = 1;
    UnitTemplate missing = *level->m_unitTemplates[0];
    missing.m_lodPreloadIndexes.clear();
    missing.m_lodPreloadIndexes.push_back(-1);
    const size_t objects = level->GetObjects().size();
    level->LoadObject(&single);
    level->LoadObject(&missing);
    level->LoadObject(nullptr);
    EXPECT_EQ(level->GetObjects().size(), objects);
    EXPECT_EQ(single.m_spawnedControllerIndex, -1);
}

TEST_F(MissionTest, ACrashIntoTheGroundKillsThePlayerWhoRespawnsAtTheCheckpoint)
{
    auto* player = static_cast<PlayerController*>(level->m_playerController);
    ASSERT_NE(player, nullptr);
    CDynamicObject* aircraft = player->GetObject();
    VyreGame* game = VyreGame::GetInstance();
    // Two units alive, which the respawn removes.
    level->LoadObject(level->m_unitTemplates[0]);
    level->LoadObject(level->m_unitTemplates[1]);
    // Proves that a unit is really alive before the crash. Without it the checks after the
    // respawn, that only the player is left and the indexes are back at -1, could pass with
    // nothing to remove.
    ASSERT_NE(level->m_unitTemplates[0]->m_spawnedControllerIndex, -1);

    // Through the ground at the start's place: the segment from above to below.
    float ground = 0.f;
    const engine::core::vector3df start = aircraft->m_position;
    ASSERT_TRUE(level->m_terrainNode->checkHeight(start, ground));
    const engine::core::vector3df above(start.X, start.Y, ground + 300.f), below(start.X, start.Y, ground - 300.f);
    engine::core::vector3df hit, normal;
    bool terrain = false;
    // Asks the level directly first, to get the hit point and the normal that the camera checks
    // further down are worked out from. The segment is 600 units long and centred on the ground
    // height.
    ASSERT_TRUE(level->CheckCollision(above, below, hit, normal, terrain));
    EXPECT_TRUE(terrain);
    EXPECT_NEAR(hit.Z, ground, 50.f);

    // The previous and the current position form the path of one frame, so setting both lets a
    // single UpdateLife see the aircraft go through the ground without flying it there.
    aircraft->m_prevPosition = above;
    aircraft->m_position = below;
    // The level's clock is set by hand. The death is stamped with it and the retry delay counts
    // from that stamp, so the test moves time by writing the clock, not by the 10 ms it passes.
    level->m_currentTime = 100000;
    player->UpdateLife(10);
    EXPECT_TRUE(player->IsDead());
    EXPECT_EQ(player->m_deathTime, 100000);
    EXPECT_FLOAT_EQ(player->m_energy, 0.f);
    EXPECT_TRUE(aircraft->m_destroyed);
    EXPECT_FALSE(aircraft->GetVisible());
    EXPECT_FLOAT_EQ(aircraft->m_speed, 0.f);
    EXPECT_EQ(game->m_hud->m_deathMessage, PlayerController::kCrashedText) << "a crash, not shot down";
    CCameraControl& camera = level->m_cameraControl;
    EXPECT_EQ(camera.GetControlType(), 6);
    // A gentle slope puts the camera straight above, a steep one out along it.
    const engine::core::vector3df out = normal.Z <= 0.8f ? normal : engine::core::vector3df(0.f, 0.f, 1.f);
    // On flat ground the normal is (0, 0, 1), above the 0.8 limit, so the camera stands 14000
    // straight over the hit. On a slope with a normal of (0.8, 0, 0.6) it stands 11200 to the side
    // and 8400 up instead. In both cases it looks at the hit point.
    EXPECT_LT((camera.m_position - (hit + out * 14000.f)).getLength(), 1.f);
    EXPECT_LT((camera.m_lookAt - hit).getLength(), 1.f);
    // The lose camera circles: it moves 20 units per millisecond.
    const engine::core::vector3df before = camera.m_position;
    camera.Update(10);
    // Ten milliseconds at 20 units each make 200.
    EXPECT_NEAR((camera.m_position - before).getLength(), 200.f, 0.5f);

    // 3.5 s later the game pauses for the retry menu, once.
    level->m_currentTime = 100000 + PlayerController::kRetryDelayMs;
    player->UpdateLife(10);
    // The delay has to be exceeded: exactly at kRetryDelayMs the game still runs, and one
    // millisecond later it pauses.
    EXPECT_FALSE(game->IsPaused());
    level->m_currentTime += 1;
    player->UpdateLife(10);
    EXPECT_TRUE(game->IsPaused());
    EXPECT_TRUE(level->m_playerDead);
    EXPECT_TRUE(level->m_respawnRequest) << "the respawn waits for the game to resume";
    game->INeedToUnpauseGame();
    game->SetPause(false);

    // The test resumes the game and calls the respawn itself, in the place of the retry menu. The
    // request flag stays set until this call clears it.
    level->Respawn();
    EXPECT_FALSE(level->m_respawnRequest);
    EXPECT_FALSE(player->IsDead());
    EXPECT_FLOAT_EQ(player->m_energy, 100.f);
    EXPECT_FALSE(aircraft->m_destroyed);
    EXPECT_TRUE(aircraft->GetVisible());
    EXPECT_FLOAT_EQ(aircraft->m_speed, 10000.f);
    EXPECT_EQ(camera.GetControlType(), 1);
    EXPECT_GT(aircraft->m_position.Z, ground + 10000.f) << "back at the checkpoint, high above the ground";
    // Controllers of type 1 are the player's, so this loop fails on any enemy that outlived the
    // respawn. The templates must forget their units too, since an old index would point to a
    // controller that is gone.
    for (ObjectController* controller : level->GetControllers())
        EXPECT_EQ(controller->GetControllerType(), 1) << "only the player is left";
    for (const UnitTemplate* t : level->m_unitTemplates)
        EXPECT_EQ(t->m_spawnedControllerIndex, -1);
}

// A failed mission shows its message and then, like a death, pauses for the
// retry menu: without it the player was left flying under the message, with
// the HUD and its pause button hidden and no way on.
TEST_F(MissionTest, AFailedMissionAsksForTheRetryMenuAsADeathDoes)
{
    auto* player = static_cast<PlayerController*>(level->m_playerController);
    ASSERT_NE(player, nullptr);
    VyreGame* game = VyreGame::GetInstance();
    level->m_currentTime = 200000;
    level->ForceMissionFail();
    EXPECT_EQ(game->m_hud->m_deathMessage, 186);
    EXPECT_TRUE(level->m_playerDead);
    EXPECT_TRUE(player->IsDead());
    // Being dead does not depend on the energy: the crash brings it to 0, while a failed mission
    // leaves it at 100 and still counts as a death for the retry menu.
    EXPECT_FLOAT_EQ(player->m_energy, 100.f) << "no crash";

    level->m_currentTime = 200000 + PlayerController::kRetryDelayMs + 1;
    player->UpdateLife(10);
    EXPECT_TRUE(game->IsPaused());
    EXPECT_TRUE(level->m_respawnRequest);
    game->INeedToUnpauseGame();
    game->SetPause(false);

    level->Respawn();
    EXPECT_FALSE(player->IsDead());
    // The level lives on after this test, so the flag is put back by hand for the tests that
    // follow.
    level->m_playerDead = false;
}

// The ceiling lies somewhere between the two heights used, 400000 and 600000. Above it UpdateLife
// notes the start time and kills the player once the countdown is exceeded; coming down cancels
// it, so a later climb starts a new one.
TEST_F(MissionTest, AboveTheCeilingThePlayerHasFiveSecondsToComeDown)
{
    auto* player = static_cast<PlayerController*>(level->m_playerController);
    CDynamicObject* aircraft = player->GetObject();
    const engine::core::vector3df high(aircraft->m_position.X, aircraft->m_position.Y, 600000.f);
    // Previous and current position are set together, so the frame has no path that could hit the
    // ground on the way up or down.
    aircraft->m_prevPosition = aircraft->m_position = high;
    level->m_currentTime = 200000;
    player->UpdateLife(10);
    EXPECT_TRUE(player->m_outOfZone);
    EXPECT_EQ(player->m_outOfZoneStart, 200000);
    // Down again in time: the countdown stops.
    aircraft->m_prevPosition = aircraft->m_position = engine::core::vector3df(high.X, high.Y, 400000.f);
    player->UpdateLife(10);
    EXPECT_FALSE(player->m_outOfZone);
    EXPECT_FALSE(player->IsDead());
    // Up for more than five seconds: dead.
    aircraft->m_prevPosition = aircraft->m_position = high;
    player->UpdateLife(10);
    // The clock has not moved since 200000, so the second countdown also starts there. At exactly
    // kOutOfZoneMs later the player still lives, and the next millisecond is fatal.
    level->m_currentTime += PlayerController::kOutOfZoneMs;
    player->UpdateLife(10);
    EXPECT_FALSE(player->IsDead());
    level->m_currentTime += 1;
    player->UpdateLife(10);
    EXPECT_TRUE(player->IsDead());
    // Shot down (no ground hit): the camera rises 15000 above the crash point.
    EXPECT_EQ(level->m_cameraControl.GetControlType(), 6);
    EXPECT_NEAR(level->m_cameraControl.m_position.Z, player->m_crashPoint.Z + 15000.f, 1.f);
    level->Respawn();
    EXPECT_FALSE(player->IsDead());
    // Leaves the game running for whichever test uses the shared mission next.
    VyreGame::GetInstance()->INeedToUnpauseGame();
    VyreGame::GetInstance()->SetPause(false);
}

TEST_F(MissionTest, CameraShakeAndTheMissileExplosionView)
{
    CCameraControl& camera = level->m_cameraControl;
    camera.SetControlType(1);
    camera.SetNodeTarget(level->GetPlayerAircraft());
    camera.Update(10);
    // The shake: eight frames on both the position and the look-at.
    const engine::core::vector3df expected[8] = {{0, 0, -2}, {-2, 0, 0},    {0, 0, 2}, {2, 0, 0},
                                                 {0, 0, -2}, {-1.5f, 0, 0}, {0, 0, 1}, {0.5f, 0, 0}};
    // The camera control keeps its own position and look-at, and Apply writes them to this scene
    // node. The shake must show in the node alone, so the control's values stay the base for the
    // next frame.
    engine::scene::ICameraSceneNode* node = Scene3d::GetInstance()->GetCurCameraNode();
    camera.ShakeScreen();
    // Each Apply uses up one frame of the shake. The same offset goes to the position and the
    // look-at, so the picture shifts without turning, and the last three frames fade from 1.5 to
    // 0.5.
    for (const engine::core::vector3df& e : expected) {
        camera.Apply();
        EXPECT_LT((node->getPosition() - (camera.m_position + e)).getLength(), 1e-3f);
        EXPECT_LT((node->getTarget() - (camera.m_lookAt + e)).getLength(), 1e-3f);
    }
    EXPECT_FALSE(camera.m_shake);

    // The explosion view drifts, then ends by itself after 5 s.
    level->m_currentTime = 300000;
    // Entering this view stamps its start from the level's clock and lets go of the target, which
    // becomes -1.
    camera.SetControlType(4);
    EXPECT_EQ(camera.m_explosionStart, 300000);
    EXPECT_EQ(camera.m_target, -1);
    const engine::core::vector3df before = camera.m_position;
    camera.Update(10);
    EXPECT_GT((camera.m_position - before).getLength(), 100.f);
    // 5001 ms is just past the view's length, so the next Update ends it and sets the start back
    // to -1, the value for no explosion view.
    level->m_currentTime += 5001;
    camera.Update(10);
    EXPECT_EQ(camera.m_explosionStart, -1);
    camera.SetControlType(1);
    // The explosion view cleared the target, so going back to the chase view for later tests takes
    // the aircraft as well as the type.
    camera.SetNodeTarget(level->GetPlayerAircraft());
}

} // namespace
