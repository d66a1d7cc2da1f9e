// The loaded demo mission played frame by frame: what a death counts, the
// aircraft's shadow over the mission's terrain, an enemy missile that flies
// past the player, the icon of a target the chosen weapon cannot take, and the
// alert of a unit whose missile leaves for the player.
#include "LoadedMission.h"

#include "game/CEngine.h"
#include "game/Controllers/PlayerController.h"
#include "game/Controllers/UnitController.h"
#include "game/Effects/CSkyDomeSceneNodeCustom.h"
#include "game/Effects/ShadowFX.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/UnitTemplate.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Terrain/CROAMSceneNode.h"
#include "game/Tracking/AchievementsManager.h"
#include "game/Tracking/Statistics.h"
#include "game/UI_SWF/HUDBase.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/VyreGame.h"
#include "game/Weapons/MissileController.h"
#include "platform/GamePadManager.h"

#include "os/Timer.h"
#include "scene/ISceneManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

typedef engine::core::vector3d<float> vec3;

class MissionPlayTest : public LoadedFlight
{
protected:
    void SetUp() override
    {
        LoadedFlight::SetUp();
        if (HasFatalFailure())
            return;
        aircraft = player->GetObject();
        ASSERT_NE(aircraft, nullptr);
        ASSERT_NE(level->m_terrainNode, nullptr) << "the demo mission has terrain";
        start = aircraft->m_position;
        ASSERT_TRUE(level->m_terrainNode->checkHeight(start, ground)) << "the start lies over the terrain";
    }
    void TearDown() override
    {
        if (!level || !aircraft)
            return;
        // Back to a living player without units or missiles, as a respawn leaves it.
        level->Respawn();
        level->m_playerDead = false;
        if (game->IsPaused()) {
            game->INeedToUnpauseGame();
            game->SetPause(false);
        }
        aircraft->m_position = aircraft->m_prevPosition = start;
        player->m_target = -1;
        game->m_currentMission = 0;
        delete AchievementsManager::PeekInstance();
        delete Statistics::PeekInstance();
    }
    // The player 20000 above its start, and the first enemy on the line of its own
    // heading through the player, at a signed distance (ahead of the player when positive).
    UnitController* EnemyOnPlayersLine(float distance)
    {
        const vec3 at = start + vec3(0.f, 0.f, 20000.f);
        aircraft->m_position = aircraft->m_prevPosition = at;
        UnitController* enemy = SpawnEnemy(at);
        if (!enemy)
            return nullptr;
        CDynamicObject* unit = enemy->GetObject();
        if (std::fabs(unit->m_forward.getLength() - 1.f) > 1e-3f) {
            ADD_FAILURE() << "the enemy's heading is not a unit vector";
            return nullptr;
        }
        unit->m_position = unit->m_prevPosition = at + unit->m_forward * distance;
        return enemy;
    }
    // The first enemy unit of the mission, spawned now at a place.
    UnitController* SpawnEnemy(const vec3& at)
    {
        for (UnitTemplate* t : level->m_unitTemplates) {
            if (t->m_kind != "Enemy")
                continue;
            level->LoadObject(t);
            auto* unit = dynamic_cast<UnitController*>(level->FindObjController(t->m_spawnedControllerIndex));
            if (!unit)
                continue;
            unit->GetObject()->m_position = unit->GetObject()->m_prevPosition = at;
            return unit;
        }
        ADD_FAILURE() << "the demo mission has no enemy template";
        return nullptr;
    }
    HUDBase* HudControls() const { return game->m_hud ? game->m_hud->GetActiveState() : nullptr; }

    CDynamicObject* aircraft = nullptr;
    vec3 start;
    float ground = 0.f;
};

// Deaths played through the mission's frame: each is counted, ends a killing
// spree and spoils the mission's perfect flag and the "no death" records
// (1 in mission 6, 29 over missions 1 to 13). A flight without one earns both.
// The sky's cloud ring drifts with the mission's time: flown frames move it, a
// draw of the scene does not, and nor do frames while the game is paused (the
// rest of the world stands still then).
TEST_F(MissionPlayTest, TheCloudRingDriftsWithTheFlightNotWithDrawsOrWhilePaused)
{
    engine::scene::CSkyDomeParallax* ring = level->m_cloudRing;
    ASSERT_NE(ring, nullptr);
    const auto u = [ring] { return ring->getMeshBuffer()->Vertices[4].TCoords.X; };
    Frame(20);
    const float before = u();
    for (int i = 0; i < 50; ++i)
        Frame(20);
    const float flown = u();
    EXPECT_NE(flown, before) << "a second of flight moves the clouds";
    CEngine::s_scene->drawAll();
    CEngine::s_scene->drawAll();
    EXPECT_EQ(u(), flown) << "draws do not";
    game->SetPause(true);
    ASSERT_TRUE(game->IsPaused());
    for (int i = 0; i < 50; ++i)
        Frame(20);
    EXPECT_EQ(u(), flown) << "paused frames do not";
}

TEST_F(MissionPlayTest, ADeathInFlightIsCountedAndTheMissionIsNoLongerPerfect)
{
    enum Way
    {
        None,
        Crash,
        ShotDown
    };
    const Way ways[] = {None, Crash, ShotDown};
    for (Way way : ways) {
        SCOPED_TRACE(way == None ? "no death" : way == Crash ? "crash" : "shot down");
        Statistics* stats = Statistics::GetInstance();
        AchievementsManager* achievements = AchievementsManager::GetInstance();
        achievements->m_achievements[1].unlocked = 0;
        achievements->m_achievements[29].unlocked = 0;
        achievements->InitData();
        // Every other campaign mission is perfect already.
        for (int m = 1; m <= 13; ++m)
            stats->m_perfectMissions[m] = 1;
        stats->m_perfectMissions[6] = 0;
        stats->m_killingSpreeCounter = 4;
        const int deaths = stats->m_deaths;
        game->m_currentMission = 6;
        achievements->CheckImmortal(true);
        achievements->CheckUndying(true);

        if (way == Crash) {
            // Below the ground at the start: the next frame's segment runs into it.
            aircraft->m_position = aircraft->m_prevPosition = vec3(start.X, start.Y, ground - 300.f);
        } else if (way == ShotDown) {
            aircraft->m_position = aircraft->m_prevPosition = vec3(start.X, start.Y, ground + 20000.f);
            player->m_energy = 0.f;
        }
        Frame(16);
        EXPECT_EQ(player->IsDead(), way != None);
        // The death message names the way: a crash is not a kill.
        ASSERT_NE(game->m_hud, nullptr);
        if (way != None)
            EXPECT_EQ(game->m_hud->m_deathMessage,
                      way == Crash ? PlayerController::kCrashedText : PlayerController::kShotDownText);
        EXPECT_EQ(stats->m_deaths, deaths + (way == None ? 0 : 1));
        EXPECT_EQ(stats->m_killingSpreeCounter, way == None ? 4 : 0);
        // Frames of the lose camera count nothing more.
        for (int frame = 0; frame < 10; ++frame)
            Frame(16);
        EXPECT_EQ(stats->m_deaths, deaths + (way == None ? 0 : 1));

        achievements->CheckImmortal(false);
        achievements->CheckUndying(false);
        EXPECT_EQ(stats->m_perfectMissions[6], way == None ? 1 : 0);
        EXPECT_EQ(achievements->m_achievements[1].unlocked, way == None ? 1 : 0);
        EXPECT_EQ(achievements->m_achievements[29].unlocked, way == None ? 1 : 0);

        if (player->IsDead()) {
            level->Respawn();
            level->m_playerDead = false;
        }
        aircraft->m_position = aircraft->m_prevPosition = start;
    }
}

// Over the terrain the shadow is a square lying on the ground under it, as
// wide as it is long: the ground's normal gives its side.
TEST_F(MissionPlayTest, TheShadowOverTheTerrainIsASquareOnTheGround)
{
    ShadowFX* shadow = aircraft->m_shadow;
    ASSERT_NE(shadow, nullptr);
    const float heights[] = {500.f, 3000.f, 20000.f};
    for (float h : heights) {
        aircraft->m_position = aircraft->m_prevPosition = vec3(start.X, start.Y, ground + h);
        aircraft->SetSpeed(0.f);
        Frame(16);
        ASSERT_TRUE(shadow->isVisible()) << h;
        const vec3* c = shadow->m_corners;
        const vec3 centre = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
        float below = 0.f;
        vec3 normal;
        ASSERT_TRUE(level->m_terrainNode->checkHeight(centre, below, normal)) << "the shadow lies over the terrain";
        EXPECT_NEAR(normal.getLength(), 1.f, 1e-4f);
        EXPECT_GT(normal.Z, 0.f);
        const float width = (c[0] - c[1]).getLength();
        const float length = (c[0] - c[2]).getLength();
        EXPECT_GT(width, 90.f) << h;
        EXPECT_NEAR(width, length, length * 1e-3f) << h;
        // Its sides lie in the ground's plane.
        EXPECT_NEAR((c[0] - c[1]).normalize().dotProduct(normal), 0.f, 1e-3f) << h;
    }
}

// An enemy missile that flies past the player ends quietly: no evasion is
// counted or shown, and its launcher hears of no loss.
TEST_F(MissionPlayTest, AnEnemyMissileThatOvershootsThePlayerIsNoEvasion)
{
    // The launcher ahead of the player, flying away from it: the player is behind the missile.
    UnitController* enemy = EnemyOnPlayersLine(20000.f);
    ASSERT_NE(enemy, nullptr);
    Statistics* stats = Statistics::GetInstance();
    AchievementsManager::GetInstance()->InitData();
    const int evaded = stats->m_missilesEvaded;
    auto* missile = new MissileController(enemy, aircraft, 15000, vec3(), MISSILE_UNIT, -1);
    const int index = missile->m_index;
    int hit = -1;
    bool gone = false;
    for (int frame = 0; frame < 300 && !gone; ++frame) {
        Frame(16);
        if (HUDBase* hud = HudControls())
            if (hud->m_hit >= 0)
                hit = hud->m_hit;
        gone = level->FindObjController(index) == nullptr;
    }
    EXPECT_TRUE(gone) << "the missile ended";
    EXPECT_FALSE(player->IsDead());
    EXPECT_EQ(stats->m_missilesEvaded, evaded);
    EXPECT_EQ(AchievementsManager::GetInstance()->m_achievements[3].unlocked, 0) << "no barrel roll";
    EXPECT_NE(hit, static_cast<int>(ALERT_MISSILE_EVADED)) << "no \"MISSILE EVADED\"";
}

// The icon of the player's current target turns to the invalid one (7) while
// the chosen weapon cannot take it; other units keep their own.
TEST_F(MissionPlayTest, TheCurrentTargetShowsTheInvalidIconForAWeaponThatCannotTakeIt)
{
    UnitController* enemy = SpawnEnemy(start + vec3(0.f, -30000.f, 20000.f));
    ASSERT_NE(enemy, nullptr);
    ASSERT_EQ(enemy->m_unitKind, 0) << "an aircraft";
    const int own = enemy->GetIconIndex();
    ASSERT_NE(own, 7);
    struct Case
    {
        unsigned char weapon;
        bool targeted;
        int icon;
    };
    const Case cases[] = {{WeaponType::Bomb, true, 7},
                          {WeaponType::MultiGround, true, 7},
                          {WeaponType::Bomb, false, own},
                          {WeaponType::Standard, true, own},
                          {WeaponType::MultiAir, true, own}};
    const WeaponPack saved = player->m_weaponPack;
    for (const Case& c : cases) {
        player->SetWeaponPack(WeaponPack(Weapon(4, 4, c.weapon), Weapon(), Weapon(), Weapon()));
        player->m_target = c.targeted ? enemy->GetObject()->m_index : -1;
        player->CheckValidTarget();
        EXPECT_EQ(enemy->GetIconIndex(), c.icon) << int(c.weapon) << " targeted " << c.targeted;
    }
    player->SetWeaponPack(saved);
}

// A unit in its firing run at the player tells the HUD of the incoming
// missile itself (alert 0) once its missile has left, before it locks on; a
// unit that launches nothing (its last missile still in flight, a gun, the
// cannon) raises no alert.
TEST_F(MissionPlayTest, AUnitFiringAtThePlayerRaisesTheIncomingAlertOnlyWithAMissileThatLeft)
{
    // Behind the player, facing it.
    UnitController* enemy = EnemyOnPlayersLine(-5000.f);
    ASSERT_NE(enemy, nullptr);
    enemy->m_target = aircraft->m_index;
    enemy->m_detectionRadius = 100000.f;
    SWFHudMenu* hud = game->m_hud;
    ASSERT_NE(hud, nullptr);
    hud->ProcessMessages();
    if (HUDBase* controls = HudControls())
        controls->m_alert = -1;
    struct Case
    {
        int weapon;
        bool earlierMissileInFlight;
        bool launches;
    };
    const Case cases[] = {{1, false, true}, {1, true, false}, {3, false, false}, {2, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("weapon " + std::to_string(c.weapon) + (c.earlierMissileInFlight ? ", a missile in flight" : ""));
        enemy->m_weaponType = c.weapon;
        // The earlier missile flies at nothing: the player hears of none.
        MissileController* earlier =
            c.earlierMissileInFlight ? new MissileController(enemy, nullptr, 15000, vec3(), MISSILE_UNIT, -1) : nullptr;
        enemy->m_missileInFlight = earlier ? earlier->m_index : -1;
        enemy->m_mode = UnitController::MODE_FIRE;
        enemy->UpdateFireAI(16);
        const int launched = enemy->m_missileInFlight;
        EXPECT_EQ(launched >= 0 && !earlier, c.launches);
        EXPECT_EQ(hud->GetPendingCount(), c.launches ? 1 : 0);
        hud->ProcessMessages();
        if (HUDBase* controls = HudControls()) {
            EXPECT_EQ(controls->m_alert, c.launches ? static_cast<int>(ALERT_MISSILE_INCOMING) : -1);
            controls->m_alert = -1;
        }
        if (ObjectController* missile = level->FindObjController(launched))
            level->RemoveObjController(missile);
        enemy->m_missileInFlight = -1;
    }
}

} // namespace
