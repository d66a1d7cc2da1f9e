// Effects of the fight: a unit's death starts the explosion of its kind once,
// a missile's smoke trail burns from launch to impact and then fades before
// the missile leaves, the bomb, the crash and a strike end in their
// explosions, a launch flashes its launcher's light, a missile hit sets two
// damage bursts burning, a take-off's exhaust follows the unit, the speed
// lines and the cone show at speed, the pools keep their sizes through a
// fight of many missiles, and the fireballs show a picture of fire and smoke.
#include "game/Animations/AnimationManager.h"
#include "game/Animations/AnimationNode.h"
#include "game/Controllers/PlayerController.h"
#include "game/Controllers/UnitController.h"
#include "game/Effects/DamageFx.h"
#include "game/Effects/DustTrailFX.h"
#include "game/Effects/FireParticlesFx.h"
#include "game/Effects/FlareFX.h"
#include "game/Effects/GameFx.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Levels/UnitTemplate.h"
#include "game/Messages/MissionMessages.h"
#include "game/Weapons/BombController.h"
#include "game/Weapons/MissileController.h"
#include "gameutil/GameMath.h"

#include "collada/CColladaDatabase.h"
#include "collada/CSceneNode.h"
#include "scene/ICameraSceneNode.h"
#include "scene/IMesh.h"
#include "scene/IMeshBuffer.h"
#include "scene/IMeshSceneNode.h"
#include "video/IImage.h"
#include "scene/ILightSceneNode.h"
#include "scene/IParticleSystemSceneNode.h"

#include "WeaponWorld.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
typedef engine::core::vector3d<float> vec3;

class CombatEffectsTest : public WeaponWorldTest
{
protected:
    void SetUp() override
    {
        WeaponWorldTest::SetUp();
        if (HasFatalFailure())
            return;
        level->CreateWeaponPools();
        pool = level->m_animationManager;
        ASSERT_NE(pool, nullptr);
        // A fresh effects manager, as every mission has.
        delete GameFx::PeekInstance();
        fx = GameFx::GetInstance();
        player = new PlayerController(NewObject(vec3(0.f, 0.f, 10000.f), false));
        level->AddObjController(player);
        level->m_playerController = player;
        player->SetPlaneSettings(1.f, 1.f, 1.f, 1.f);
        player->GetObject()->SetSpeed(0.f);
        level->m_cameraControl.SetNodeTarget(player->GetObject());
    }

    UnitController* NewUnit(const vec3& at, int unitType, bool enemy = true)
    {
        UnitTemplate unit;
        unit.m_unitType = unitType;
        unit.m_energy = 10;
        unit.m_threatRadius = 100000;
        unit.m_cooldownTime = 1000;
        CDynamicObject* object = NewObject(at, enemy);
        object->SetSpawnPos(at);
        UnitController* controller = new UnitController(unit, object);
        level->AddObjController(controller);
        return controller;
    }

    // The pool's kind of node i: the base groups of kinds 0 to 5 in order, then
    // the variant files of kind 1.
    static int KindOf(unsigned i)
    {
        unsigned start = 0;
        for (int kind = 0; kind < AnimationManager::kKindCount; ++kind) {
            const unsigned n = static_cast<unsigned>(AnimationManager::INSTANCES_PER_ANIM[kind]);
            if (i < start + n)
                return kind;
            start += n;
        }
        return 1;
    }
    // Nodes of a kind shown now, and those waiting for their delay.
    std::vector<AnimationNode*> Shown(int kind) const
    {
        std::vector<AnimationNode*> out;
        for (unsigned i = 0; i < pool->GetCount(); ++i)
            if (KindOf(i) == kind && pool->GetNode(i)->GetSceneNode()->isVisible())
                out.push_back(pool->GetNode(i));
        return out;
    }
    int Delayed() const
    {
        int n = 0;
        for (unsigned i = 0; i < pool->GetCount(); ++i)
            n += pool->GetNode(i)->m_delay > pool->GetNode(i)->m_elapsedDelay ? 1 : 0;
        return n;
    }
    int BigFiresOfType(int type) const
    {
        int n = 0;
        for (FireParticlesFx* fire : fx->m_bigFires)
            n += fire->m_fire->isVisible() && fire->m_type == type ? 1 : 0;
        return n;
    }
    std::vector<DustTrailFX*> TrailsInScene() const
    {
        std::vector<DustTrailFX*> out;
        for (engine::scene::ISceneNode* child : CEngine::s_scene->getRootSceneNode()->getChildren())
            if (DustTrailFX* trail = dynamic_cast<DustTrailFX*>(child))
                out.push_back(trail);
        return out;
    }
    std::vector<MissileController*> Missiles() const
    {
        std::vector<MissileController*> out;
        for (ObjectController* c : level->GetControllers())
            if (c->GetControllerType() == CONTROLLER_MISSILE)
                out.push_back(static_cast<MissileController*>(c));
        return out;
    }

    AnimationManager* pool = nullptr;
    GameFx* fx = nullptr;
    PlayerController* player = nullptr;
};

// Unit type, then what its death starts: fireballs shown at once (kind 1) with
// the scale of the first, impacts (kind 0), late fireballs, burning debris of
// types 0 and 1.
struct DeathCase
{
    int unitType;
    int fireballs;
    float firstScale;
    int impacts;
    int late;
    int debris0, debris1;
};

class UnitDeathTest : public CombatEffectsTest, public ::testing::WithParamInterface<DeathCase>
{
};

TEST_P(UnitDeathTest, StartsTheExplosionOfItsKindOnce)
{
    const DeathCase c = GetParam();
    UnitController* unit = NewUnit(vec3(0.f, 30000.f, 12000.f), c.unitType);
    unit->GetObject()->SetSpeed(5000.f);
    unit->OutEnergy();
    EXPECT_TRUE(unit->GetObject()->m_destroyed);
    const std::vector<AnimationNode*> fireballs = Shown(1);
    ASSERT_EQ(static_cast<int>(fireballs.size()), c.fireballs);
    if (c.fireballs > 0) {
        // The first fireball of the death is the kind's first copy of kind 1.
        EXPECT_FLOAT_EQ(fireballs[0]->GetSceneNode()->getScale().X, c.firstScale);
        EXPECT_TRUE(fireballs[0]->m_faceCamera);
    }
    EXPECT_EQ(static_cast<int>(Shown(0).size()), c.impacts);
    EXPECT_EQ(Delayed(), c.late);
    EXPECT_EQ(BigFiresOfType(0), c.debris0);
    EXPECT_EQ(BigFiresOfType(1), c.debris1);
    // A second call on the dead unit starts nothing more.
    unit->OutEnergy();
    EXPECT_EQ(static_cast<int>(Shown(1).size()), c.fireballs);
    EXPECT_EQ(static_cast<int>(Shown(0).size()), c.impacts);
}

INSTANTIATE_TEST_SUITE_P(ByKind, UnitDeathTest,
                         ::testing::Values(
                             // Aircraft: a big explosion and its debris, burning on.
                             DeathCase{0, 1, 1.f, 0, 0, 1, 0},
                             // Helicopter: a big explosion and two secondary fires.
                             DeathCase{2, 1, 1.f, 0, 0, 0, 2},
                             // Tank, site (ground kinds): the ground explosion.
                             DeathCase{3, 0, 0.f, 1, 3, 0, 0}, DeathCase{12, 0, 0.f, 1, 3, 0, 0},
                             // Take-off unit: seven big explosions, the fires put out.
                             DeathCase{14, 7, 6.f, 0, 0, 0, 0},
                             // Missile units: two secondary fires and a double-sized explosion.
                             DeathCase{17, 1, 2.f, 0, 0, 0, 2}, DeathCase{20, 1, 2.f, 0, 0, 0, 2}));

// A kill far from the eye explodes large enough to be read on the screen:
// its blast (a ball of radius 1000 at scale 1) grows with the distance beyond
// 20000, so that it spans at least a twentieth of the distance (some 35
// pixels of radius at the game's view); a near one keeps its kind's size.
TEST_F(CombatEffectsTest, AKillFarFromTheEyeExplodesLargeEnoughToSee)
{
    engine::scene::ICameraSceneNode* eye =
        CEngine::s_scene->addCameraSceneNode(nullptr, vec3(0.f, 0.f, 10000.f), vec3(0.f, -1000.f, 10000.f));
    CEngine::s_scene->setActiveCamera(eye);
    struct Case
    {
        float distance;
        int unitType, blastKind;
        float nearScale;
    } cases[] = {{10000.f, 0, 1, 1.f},
                 {150000.f, 0, 1, 0.f},
                 {240000.f, 2, 1, 0.f},
                 {10000.f, 8, 0, 1.f},
                 {150000.f, 8, 0, 0.f}};
    for (const Case& c : cases) {
        const vec3 at(0.f, -c.distance, 10000.f);
        UnitController* unit = NewUnit(at, c.unitType);
        unit->OutEnergy();
        float scale = 0.f;
        // A ground impact (kind 0) is lifted by 600 a unit of its scale.
        for (AnimationNode* blast : Shown(c.blastKind)) {
            const float s = blast->GetSceneNode()->getScale().X;
            if (blast->m_offset == at + vec3(0.f, 0.f, c.blastKind == 0 ? 600.f * s : 0.f))
                scale = std::max(scale, s);
        }
        SCOPED_TRACE(testing::Message() << "unit type " << c.unitType << " at " << c.distance);
        if (c.nearScale > 0.f)
            EXPECT_FLOAT_EQ(c.nearScale, scale);
        else
            EXPECT_GE(scale * 1000.f / c.distance, 0.05f - 1e-4f);
    }
    CEngine::s_scene->setActiveCamera(nullptr);
}

TEST_F(CombatEffectsTest, AMissileTrailBurnsFromLaunchToImpactThenFadesBeforeTheMissileLeaves)
{
    UnitController* target = NewUnit(vec3(0.f, -20000.f, 10000.f), 0);
    player->GetObject()->SetSpeed(10000.f);
    MissileController* missile =
        new MissileController(player, target->GetObject(), 11000, vec3(), MISSILE_STANDARD, -1);
    CDynamicObject* body = missile->GetObject();
    DustTrailFX* trail = body->m_trail;
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->getParent(), CEngine::s_scene->getRootSceneNode());
    EXPECT_TRUE(trail->m_missile);
    EXPECT_TRUE(trail->m_fireOn);
    EXPECT_FLOAT_EQ(trail->m_life, 3.2f) << "a player's missile fades faster than a unit's";
    int frames = 0;
    while (missile->m_phase != MissileController::PHASE_FINISHED && frames < 400) {
        level->Update(16);
        ++frames;
    }
    ASSERT_EQ(missile->m_phase, MissileController::PHASE_FINISHED);
    EXPECT_FALSE(trail->m_fireOn) << "the impact puts the trail's fire out";
    // The missile stays while its trail fades: up to the strips' life.
    const int index = missile->m_index;
    int fading = 0;
    while (level->FindObjController(index) && fading < 400) {
        ASSERT_EQ(TrailsInScene().size(), 1u);
        level->Update(16);
        ++fading;
    }
    EXPECT_GE(fading * 16, 3200 - 150);
    EXPECT_LE(fading * 16, 3200 + 64);
    EXPECT_TRUE(TrailsInScene().empty());
}

TEST_F(CombatEffectsTest, AUnitsMissileHasTheLongerTrailAndTheLoseCameraEndsItAtOnce)
{
    UnitController* unit = NewUnit(vec3(0.f, -30000.f, 10000.f), 3);
    MissileController* missile = new MissileController(unit, player->GetObject(), 15000, vec3(), MISSILE_UNIT, -1);
    ASSERT_NE(missile->GetObject()->m_trail, nullptr);
    EXPECT_FLOAT_EQ(missile->GetObject()->m_trail->m_life, 4.f);
    const int index = missile->m_index;
    level->Update(16);
    level->m_cameraControl.SetControlType(6);
    level->Update(16);
    level->Update(16);
    EXPECT_EQ(level->FindObjController(index), nullptr);
    EXPECT_TRUE(TrailsInScene().empty());
}

TEST_F(CombatEffectsTest, TheBombEndsInTheBigGroundExplosionAtItsMark)
{
    const vec3 mark(0.f, -1000.f, 0.f);
    engine::core::array<int> none;
    BombController* bomb = new BombController(player, player->GetPosition(), mark, none, vec3());
    player->GetObject()->SetSpeed(20000.f);
    for (int frame = 0; frame < 600 && bomb->m_phase != BombController::PHASE_EXPLODED; ++frame)
        level->Update(16);
    ASSERT_EQ(bomb->m_phase, BombController::PHASE_EXPLODED);
    const std::vector<AnimationNode*> craters = Shown(0);
    ASSERT_EQ(craters.size(), 1u);
    EXPECT_EQ(craters[0]->GetSceneNode()->getScale(), vec3(10.f, 10.f, 12.f));
    EXPECT_EQ(craters[0]->m_offset, mark - vec3(0.f, 0.f, 2000.f));
    EXPECT_EQ(BigFiresOfType(0), 4) << "four burning pieces";
}

TEST_F(CombatEffectsTest, ShotDownThePlayerExplodesInTheAirOnce)
{
    player->GetObject()->SetSpeed(10000.f);
    player->ForceDeath(vec3());
    level->Update(16);
    ASSERT_TRUE(player->IsDead());
    const std::vector<AnimationNode*> fireballs = Shown(1);
    ASSERT_EQ(fireballs.size(), 1u);
    EXPECT_FLOAT_EQ(fireballs[0]->GetSceneNode()->getScale().X, 3.f);
    EXPECT_EQ(fireballs[0]->m_offset, player->m_crashPoint);
    EXPECT_TRUE(Shown(0).empty());
    level->Update(16);
    EXPECT_EQ(Shown(1).size(), 1u);
}

TEST_F(CombatEffectsTest, ALaunchFlashesItsLaunchersLightForAShortWhile)
{
    ASSERT_NE(fx->m_lights[0], nullptr);
    // The detail level keeps missile lights on fast frames.
    g_bEnableMissileLights = true;
    player->m_weaponPack.m_weapons[0] = Weapon{4, 4, WeaponType::Standard};
    player->m_weaponPack.m_currentWeapon = 0;
    ASSERT_TRUE(player->FireMissile());
    EXPECT_TRUE(fx->m_lights[0]->isVisible());
    EXPECT_FALSE(fx->m_lights[1]->isVisible());
    EXPECT_EQ(fx->m_lightAge[0], 0);
    ASSERT_TRUE(player->FireMissile()) << "launcher B";
    EXPECT_TRUE(fx->m_lights[1]->isVisible());
    for (int t = 0; t < 1800; t += 100)
        fx->UpdateLights(100);
    EXPECT_TRUE(fx->m_lights[0]->isVisible());
    fx->UpdateLights(100);
    EXPECT_FALSE(fx->m_lights[0]->isVisible());
    // Without missile lights (a slow frame rate) a launch flashes nothing.
    g_bEnableMissileLights = false;
    player->m_cooldown[0] = PlayerController::kCooldownTime;
    ASSERT_TRUE(player->FireMissile());
    g_bEnableMissileLights = true;
    EXPECT_FALSE(fx->m_lights[0]->isVisible());
}

TEST_F(CombatEffectsTest, AMissileHitSetsTwoDamageBurstsOnDifferentDummiesAndFlashesTheScreen)
{
    CDynamicObject* o = player->GetObject();
    o->m_damage[0] = new DamageFx(o, false);
    o->m_damage[1] = new DamageFx(o, false);
    for (int i = 0; i < 3; ++i)
        o->m_damageDummies.push_back(CEngine::s_scene->addEmptySceneNode(o->GetSceneNode(), -1));
    for (int hit = 0; hit < 6; ++hit) {
        player->m_energy = 100.f;
        player->MissileHit();
        EXPECT_NE(o->m_damageIndex[0], o->m_damageIndex[1]);
        for (int k = 0; k < 2; ++k) {
            EXPECT_GE(o->m_damageIndex[k], 0);
            EXPECT_LT(o->m_damageIndex[k], 3);
            EXPECT_EQ(o->m_damage[k]->m_elapsed, 0);
        }
        EXPECT_EQ(o->m_damage[0]->m_startDelay, 0);
        EXPECT_GE(o->m_damage[1]->m_startDelay, 100);
        EXPECT_LE(o->m_damage[1]->m_startDelay, 1000);
    }
    // The message of the hit flashes the screen; a respawn clears the flash.
    EXPECT_FALSE(bPlayerHit);
    UnitController* shooter = NewUnit(vec3(0.f, -30000.f, 10000.f), 3);
    shooter->SendMsg(MSG_MISSILE_HIT, o);
    level->Update(16);
    EXPECT_TRUE(bPlayerHit);
    EXPECT_FLOAT_EQ(fEffectAmount, 0.5f);
    level->Respawn();
    EXPECT_FALSE(bPlayerHit);
}

TEST_F(CombatEffectsTest, ATakeOffsExhaustHangsBehindTheUnitAsItMoves)
{
    level->m_triggerManager = new CTriggerManager(0);
    level->m_triggerManager->SetCurrentStage(0);
    UnitController* unit = NewUnit(vec3(5000.f, 5000.f, 0.f), 14);
    unit->m_takeOffStage = 0;
    level->Update(16);
    ASSERT_EQ(unit->m_takeOffState, 2);
    ASSERT_GE(unit->m_takeOffParticle, 0);
    FireParticlesFx* exhaust = fx->m_smallFires[unit->m_takeOffParticle];
    EXPECT_EQ(exhaust->m_type, 3);
    for (int frame = 0; frame < 300; ++frame)
        level->Update(16);
    CDynamicObject* o = unit->GetObject();
    EXPECT_GT((o->m_position - vec3(5000.f, 5000.f, 0.f)).getLength(), 300.f) << "the unit rolls";
    // The exhaust burns 6000 behind the unit.
    EXPECT_EQ(exhaust->m_target, o->m_position);
    const vec3 expected = o->m_position + exhaust->m_direction * 6000.f;
    EXPECT_NEAR((exhaust->m_fire->getPosition() - expected).getLength(), 0.f, 1.f);
    delete level->m_triggerManager;
    level->m_triggerManager = nullptr;
}

TEST_F(CombatEffectsTest, AStrikeDetonationFlashesTheScreen)
{
    // The strike flies along -y at its ground target.
    NewUnit(vec3(0.f, -2000.f, 0.f), 3, false);
    UnitController* strike = NewUnit(vec3(0.f, 0.f, 50.f), 20);
    for (int frame = 0; frame < 60 && !strike->m_detonated; ++frame)
        level->Update(16);
    ASSERT_TRUE(strike->m_detonated);
    EXPECT_TRUE(bPlayerHit);
    EXPECT_FLOAT_EQ(fEffectAmount, 0.5f);
    EXPECT_EQ(Shown(0).size(), 1u) << "the crater of the big ground explosion";
}

TEST_F(CombatEffectsTest, SpeedLinesShowAtSpeedInTheChaseViewWithOneConePerCrossing)
{
    level->m_cameraControl.SetControlType(1);
    CDynamicObject* o = player->GetObject();
    o->SetSpeed(17000.f);
    level->Update(16);
    ASSERT_NE(player->m_speedEffect, nullptr);
    EXPECT_TRUE(player->m_speedEffect->GetSceneNode()->isVisible());
    EXPECT_TRUE(player->m_condensationCone);
    ASSERT_NE(player->m_condensationAnim, nullptr);
    EXPECT_EQ(Shown(5).size(), 1u);
    // Slower, the lines go and the cone may come again.
    o->SetSpeed(12000.f);
    level->Update(16);
    EXPECT_FALSE(player->m_speedEffect->GetSceneNode()->isVisible());
    EXPECT_FALSE(player->m_condensationCone);
    // Fast again: the lines wait for the last cone to end (its clip's end
    // callback; nothing draws here, so no timeline runs).
    o->SetSpeed(17000.f);
    level->Update(16);
    EXPECT_FALSE(player->m_speedEffect->GetSceneNode()->isVisible());
    AnimationNode::AnimCtrlCallback(nullptr, player->m_condensationAnim);
    level->Update(16);
    ASSERT_TRUE(player->m_speedEffect->GetSceneNode()->isVisible());
    // Another view hides them even at speed.
    level->m_cameraControl.SetControlType(2);
    EXPECT_FALSE(player->m_speedEffect->GetSceneNode()->isVisible());
    level->Update(16);
    EXPECT_FALSE(player->m_speedEffect->GetSceneNode()->isVisible());
}

// Every fireball model of the pool (the explosions, the burst on the player)
// names a picture in its material, which the content makes, and lays it
// on its faces: a model without one drew as a plain white shape. The picture
// reads as fire and smoke: a hot opaque core, dark smoke round it, and nothing
// at its corners (the quads it lies on must not show).
TEST_F(CombatEffectsTest, EveryFireballModelShowsAPictureOfFireAndSmoke)
{
    const std::filesystem::path effects = std::filesystem::path(VYRE_TEST_BUILD_DIR) / ".." / "content" / "effects";
    ASSERT_TRUE(CEngine::s_device->getFileSystem()->addFolderFileArchive(effects.string().c_str()));
    for (const char* file : {"GroundExplosion1.bdae", "BigAirExplosion.bdae", "BigAirExplosion2.bdae",
                             "BigAirExplosion3.bdae", "BigAirExplosion4.bdae", "PlayerDamage.bdae"}) {
        SCOPED_TRACE(file);
        engine::collada::CColladaDatabase db(file);
        ASSERT_TRUE(db.isValid());
        std::vector<std::string> pictures;
        for (unsigned i = 0; const engine::collada::SMaterial* m = db.getMaterial(i); ++i) {
            const engine::collada::SEffect* e = db.getEffectOf(*m);
            ASSERT_NE(e, nullptr);
            ASSERT_TRUE(e->Diffuse.isTexture()) << "material " << db.str(m->Id) << " has a colour, no picture";
            const auto* entries = e->Diffuse.textures(db.image());
            ASSERT_TRUE(entries && entries->size() > 0);
            const engine::collada::SImage* image = db.getImageOf(*e, *entries->get(db.image(), 0));
            ASSERT_NE(image, nullptr);
            pictures.push_back(db.str(image->FileName));
        }
        ASSERT_FALSE(pictures.empty());
        // The puffs' pictures: one burns (a hot, opaque, warm core), and one is
        // dark smoke; none shows its corners.
        bool burns = false;
        int smoke = 0;
        for (const std::string& picture : pictures) {
            SCOPED_TRACE(picture);
            engine::video::IImage* puff = CEngine::s_driver->createImageFromFile(picture.c_str());
            ASSERT_NE(puff, nullptr) << "the content makes no such picture";
            const engine::core::dimension2d<int> size = puff->getDimension();
            const unsigned w = static_cast<unsigned>(size.Width), h = static_cast<unsigned>(size.Height);
            const engine::video::SColor core = puff->getPixel(w / 2, h / 2);
            burns = burns || (core.getAlpha() > 240u && core.getRed() > 200u && core.getRed() >= core.getGreen() &&
                              core.getGreen() > core.getBlue());
            for (unsigned x : {0u, w - 1})
                for (unsigned y : {0u, h - 1})
                    EXPECT_EQ(puff->getPixel(x, y).getAlpha(), 0u) << "corner " << x << ", " << y;
            int dark = 0;
            for (unsigned y = 0; y < h; ++y)
                for (unsigned x = 0; x < w; ++x) {
                    const engine::video::SColor c = puff->getPixel(x, y);
                    dark += c.getAlpha() > 100 && c.getRed() + c.getGreen() + c.getBlue() < 300 ? 1 : 0;
                }
            smoke = std::max(smoke, dark * 20 / static_cast<int>(w * h));
            puff->drop();
        }
        EXPECT_TRUE(burns) << "no picture of fire";
        EXPECT_GE(smoke, 1) << "no dark smoke";
        // The faces carry the whole picture.
        engine::scene::ISceneNode* scene = engine::collada::CColladaDatabase::constructScene(file);
        ASSERT_NE(scene, nullptr);
        engine::core::array<engine::scene::ISceneNode*> meshes;
        scene->getSceneNodesFromType(static_cast<engine::scene::ESCENE_NODE_TYPE>(engine::collada::ESNT_COLLADA_MESH),
                                     meshes);
        ASSERT_GT(meshes.size(), 0u);
        engine::core::vector2df lowest(1e9f, 1e9f), highest(-1e9f, -1e9f);
        for (unsigned i = 0; i < meshes.size(); ++i) {
            auto* node = dynamic_cast<engine::scene::IMeshSceneNode*>(meshes[i]);
            ASSERT_TRUE(node && node->getMesh());
            for (unsigned b = 0; b < node->getMesh()->getMeshBufferCount(); ++b) {
                engine::scene::IMeshBuffer* buffer = node->getMesh()->getMeshBuffer(b);
                for (unsigned v = 0; v < buffer->getVertexCount(); ++v) {
                    const engine::core::vector2df t = buffer->getTCoords(v, 1);
                    lowest = engine::core::vector2df(std::min(lowest.X, t.X), std::min(lowest.Y, t.Y));
                    highest = engine::core::vector2df(std::max(highest.X, t.X), std::max(highest.Y, t.Y));
                }
            }
        }
        EXPECT_NEAR(lowest.X, 0.f, 1e-3f);
        EXPECT_NEAR(lowest.Y, 0.f, 1e-3f);
        EXPECT_NEAR(highest.X, 1.f, 1e-3f);
        EXPECT_NEAR(highest.Y, 1.f, 1e-3f);
        scene->drop();
    }
}

TEST_F(CombatEffectsTest, PoolsKeepTheirSizesThroughAFightOfManyMissiles)
{
    // By index: a unit shot down is deleted.
    std::vector<int> units;
    for (int i = 0; i < 8; ++i)
        units.push_back(NewUnit(vec3(-14000.f + 4000.f * static_cast<float>(i), -40000.f, 10000.f), 0)->m_index);
    player->GetObject()->SetSpeed(10000.f);
    // The player's first frame adds its vapour model to the pool, once.
    level->Update(16);
    const unsigned animations = pool->GetCount();
    size_t mostTrails = 0;
    for (int frame = 0; frame < 900; ++frame) {
        // A salvo at every living unit each second.
        if (frame % 60 == 0) {
            for (int index : units) {
                ObjectController* u = level->FindObjController(index);
                if (u && u->GetObject() && !u->GetObject()->m_destroyed)
                    new MissileController(player, u->GetObject(), 11000, vec3(), MISSILE_STANDARD, -1);
            }
        }
        level->Update(16);
        const std::vector<DustTrailFX*> trails = TrailsInScene();
        mostTrails = std::max(mostTrails, trails.size());
        // Every trail in the scene belongs to a missile still in the level.
        ASSERT_LE(trails.size(), Missiles().size());
        ASSERT_LE(trails.size(), static_cast<size_t>(GameFx::kPoolSize));
        ASSERT_EQ(pool->GetCount(), animations);
        ASSERT_GE(fx->m_bigFireNext, 0);
        ASSERT_LT(fx->m_bigFireNext, GameFx::kBigFires);
        ASSERT_GE(fx->m_smallFireNext, 0);
        ASSERT_LT(fx->m_smallFireNext, GameFx::kSmallFires);
        ASSERT_GE(fx->m_billFireNext, 0);
        ASSERT_LT(fx->m_billFireNext, GameFx::kPoolSize);
        ASSERT_GE(fx->m_stripNext, 0);
        ASSERT_LT(fx->m_stripNext, GameFx::kPoolSize);
    }
    EXPECT_GT(mostTrails, 1u);
    for (int index : units)
        EXPECT_EQ(level->FindObjController(index), nullptr) << "every unit was shot down";
    // Once the last trail has faded no missile and no trail is left.
    for (int frame = 0; frame < 400 && !Missiles().empty(); ++frame)
        level->Update(16);
    EXPECT_TRUE(Missiles().empty());
    EXPECT_TRUE(TrailsInScene().empty());
}

// A press throws three flares, taking three of the game's random numbers for
// each (their spread), as the game always has; burning, falling and drawn, the
// flares take none: what they look like never changes how a mission plays.
TEST_F(CombatEffectsTest, FlaresTakeNineOfTheGamesRandomNumbersAndTheirEffectNone)
{
    player->SetWeaponPack(
        WeaponPack(Weapon(10, 10, WeaponType::Standard), Weapon(5, 5, WeaponType::Flares), Weapon(), Weapon()));
    FlareFX* flares = fx->m_playerFlares;
    ASSERT_NE(flares, nullptr);
    uint32_t expected = g_nRandomSeed;
    for (int draw = 0; draw < 9; ++draw)
        expected = expected * 1664525u + 1013904223u;
    player->FireFlares();
    EXPECT_EQ(g_nRandomSeed, expected);
    EXPECT_EQ(flares->BurningCount(), 3);
    EXPECT_EQ(player->m_weaponPack.GetFlareWeapon()->m_ammo, 4);
    for (int frame = 0; frame < 90; ++frame) {
        flares->Update(33);
        flares->render(nullptr);
    }
    EXPECT_EQ(g_nRandomSeed, expected);
    EXPECT_EQ(flares->BurningCount(), 0);
}
} // namespace
