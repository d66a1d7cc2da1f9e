// The player's targeting, lock-on, weapons, flares and damage, and what his
// kills, hits and evasions count: the statistics, the mission's kills and scores
// by class, the profile's experience and the achievements they test.
#include "game/Controllers/PlayerController.h"
#include "game/Effects/DamageFx.h"
#include "game/Effects/FlareFX.h"
#include "game/Effects/GameFx.h"
#include "game/Scene3d.h"

#include "game/Animations/AnimationManager.h"
#include "game/Animations/AnimationNode.h"
#include "game/CEngine.h"
#include "game/Controllers/UnitController.h"
#include "game/Controls.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Levels/CLevel.h"
#include "game/Messages/MissionMessages.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Profiles/CProfileManager.h"
#include "game/Tracking/AchievementsManager.h"
#include "game/Tracking/Saturating.h"
#include "game/Tracking/Statistics.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/VyreGame.h"
#include "game/Weapons/BombController.h"
#include "game/Weapons/CPoolObjects.h"
#include "game/Weapons/MissileController.h"
#include "game/Weapons/WeaponMath.h"
#include "gameutil/GameMath.h"

#include "core/CMatrix4.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneCollisionManager.h"
#include "scene/ISceneManager.h"
#include "scene/ISceneNode.h"
#include "video/IVideoDriver.h"
#include "video/SMaterial.h"

#include "CSoundPackDef.h"

#include <osp/Log.h>

#include <algorithm>
#include <cmath>
#include <string>

// Chooses the player's target, builds up the lock, fires the selected weapon and books the
// results. UpdateWeapons picks or checks the target, judges whether the weapon suits it, keeps the
// sounds in step and ends with UpdateLock, which sets the marker, lock flag and bomb points that
// the firing methods and RenderLock use. OnWeaponInput turns buttons into shots, weapon changes
// and the missile camera. OnMessage receives the reports on missiles and kills and feeds
// statistics, scores and achievements. Targets and launched weapons are remembered by id, with -1
// for none, and looked up again when needed.
int PlayerController::s_salvo = 0;

namespace
{
typedef engine::core::vector3d<float> vec3;

const float kAirRange = 200000.f;
const float kGroundRange = 250000.f;
// Shorter than the other two ranges, but Lockable applies it without the cone, so a target beside
// or behind the aircraft counts as well.
const float kLongRange = 100000.f;
const int kMarkerSize = 32;
const int kBombCircleSegments = 40;

// Kinds 1 to 3 share the longer lock range and are the ones that MultiGround missiles and bombs
// accept.
bool IsGroundKind(int kind)
{
    return kind >= 1 && kind <= 3;
}

bool Cheat(int n)
{
    VyreGame* game = VyreGame::GetInstance();
    return game && game->IsThisCheatEnabled(n);
}

// The lock cone: d split along forward; in the cone when the sideways part is
// at most a third of the part ahead.
void Split(const vec3& d, const vec3& forward, vec3& along, vec3& lateral)
{
    // The projection is right only for a forward of unit length; a longer one would stretch the
    // part ahead and distort the cone test.
    along = forward * d.dotProduct(forward);
    lateral = d - along;
}

bool InCone(const vec3& d, const vec3& forward)
{
    vec3 along, lateral;
    Split(d, forward, along, lateral);
    // The dot product rules out targets behind, whose part along the axis is just as long. With
    // 30000 ahead the cone reaches 10000 to the side, an angle of about 18 degrees.
    return d.dotProduct(forward) > 0.f && lateral.getLength() <= along.getLength() / 3.f;
}

// A launcher's light flash, when the detail level keeps missile lights.
void LauncherFlash(int launcher)
{
    if (g_bEnableMissileLights)
        GameFx::GetInstance()->StartMissileLight(launcher);
}

// A missile hit sets two damage bursts burning on two different damage
// dummies of the aircraft, the second 100 to 1000 ms later.
void StartDamageEffects(CDynamicObject* o)
{
    const int dummies = static_cast<int>(o->m_damageDummies.size());
    if (dummies >= 2) {
        o->m_damageIndex[0] = getRand(0, dummies - 1);
        // Adding 1 to dummies - 1 and wrapping can never land on the first index again. With 4
        // dummies, a first index of 3 and a draw of 2 give (3 + 2) % 4 = 1. With fewer than two
        // dummies the indices stay as they were, yet both bursts still start.
        o->m_damageIndex[1] = (o->m_damageIndex[0] + getRand(1, dummies - 1)) % dummies;
    }
    if (o->m_damage[0])
        o->m_damage[0]->StartDamage(0);
    if (o->m_damage[1])
        o->m_damage[1]->StartDamage(getRand(100, 1000));
}

// The message is logged even when there is no HUD to receive it.
void HudMessage(IMessageListener* from, MsgType type, int value)
{
    __App_info("Player", __LINE__, "HUD message %d (%d)", int(type), value);
    VyreGame* game = VyreGame::GetInstance();
    if (game && game->m_hud)
        from->SendMsg(type, game->m_hud, value);
}

// One line of the fight's log for a kill of the player's: the victim, and
// whether its place was on the screen (and how far from the eye) when the kill
// was reported, which is where its explosion shows.
void LogKill(ObjectController* victim)
{
    CDynamicObject* object = victim ? victim->GetObject() : nullptr;
    CLevel* level = CLevel::PeekInstance();
    if (!object || !level)
        return;
    const engine::core::position2d<int> at = Scene3d::GetScreenPos(object->m_position);
    // A size for the test below when there is no driver to ask.
    engine::core::dimension2d<int> screen(800, 480);
    if (CEngine::s_driver)
        screen = CEngine::s_driver->getScreenSize();
    const bool onScreen = at.X >= 0 && at.X <= screen.Width && at.Y >= 0 && at.Y <= screen.Height;
    const float range = (object->m_position - level->m_cameraControl.m_position).getLength();
    __App_info("Fight", __LINE__,
               "mission %d: kill of object %d (unit type %d, kind %d) by the player, on screen %s at (%d, %d), "
               "%.0f from the eye, at %.2f s of the mission",
               level->m_missionIndex + 1, object->m_index, victim->GetUnitType(), victim->m_unitKind,
               onScreen ? "yes" : "no", at.X, at.Y, range, level->m_currentTime / 1000.0);
}
} // namespace

// Projects a world point through the active camera. On false x and y are left untouched, so
// callers give them a value first.
bool PlayerController::ScreenPos(const vec3& point, int& x, int& y)
{
    engine::scene::ISceneManager* smgr = CEngine::s_scene;
    engine::scene::ISceneCollisionManager* collisions = smgr ? smgr->getSceneCollisionManager() : nullptr;
    if (!collisions || !smgr->getActiveCamera())
        return false;
    const engine::core::position2d<int> p = collisions->getScreenCoordinatesFrom3DPosition(point, nullptr);
    x = p.X;
    y = p.Y;
    return true;
}

const Weapon& PlayerController::CurrentWeapon() const
{
    // Static because a reference to it is returned. Callers can read m_type without a null test,
    // and with no weapon selected they get the values of a default-built Weapon.
    static const Weapon kNone;
    const Weapon* w = m_weaponPack.GetCurrentWeapon();
    return w ? *w : kNone;
}

// Rates how far a target lies off the nose, the lower the better, with 100 at the edge of the lock
// cone. A target 30000 ahead and 5000 aside has a third of 10000 and so rates 50. The length along
// the axis has no sign, so one as far behind rates the same and inFront has to tell them apart.
float PlayerController::TargetMetric(CDynamicObject* target, bool& inFront) const
{
    const vec3 d = target->m_position - m_object->m_position;
    vec3 along, lateral;
    Split(d, m_object->m_forward, along, lateral);
    inFront = d.dotProduct(m_object->m_forward) > 0.f;
    const float third = along.getLength() / 3.f;
    // A target exactly abeam has nothing along the axis; the huge value avoids the division by
    // zero and ranks it last.
    return third > 0.f ? lateral.getLength() * 100.f / third : 3.4e38f;
}

// Decides whether the weapon could hold a lock from here; CheckTarget and UpdateMissileLock both
// rely on it. An object without a controller counts as kind 0 and so gets the air range.
bool PlayerController::Lockable(CDynamicObject* target, int weaponType) const
{
    if (!target || !m_object)
        return false;
    const vec3 d = target->m_position - m_object->m_position;
    const float distance = d.getLength();
    if (weaponType == WeaponType::LongRangeAir)
        return distance < kLongRange;
    const int kind = target->m_controller ? target->m_controller->m_unitKind : 0;
    return InCone(d, m_object->m_forward) && distance < (IsGroundKind(kind) ? kGroundRange : kAirRange);
}

// Moves to another enemy, the one nearest the nose. The current target is passed over, so repeated
// presses do change target, and with no other enemy around m_target stays as it is.
void PlayerController::ChangeTarget()
{
    CLevel* level = CLevel::PeekInstance();
    if (!level || !m_object)
        return;
    CDynamicObject* best = nullptr;
    float bestMetric = 0.f;
    bool bestInFront = false;
    for (ObjectController* c : level->GetControllers()) {
        CDynamicObject* o = c->GetObject();
        if (c->GetControllerType() != CONTROLLER_ENEMY || !o || o->m_destroyed || o->m_index == m_target)
            continue;
        bool inFront = false;
        const float metric = TargetMetric(o, inFront);
        // Once a candidate ahead is found, those behind are out however low their metric; the test
        // after it lets the first one ahead replace one behind in the same way.
        if (best && bestInFront && !inFront)
            continue;
        if (!best || metric < bestMetric || (inFront && !bestInFront)) {
            best = o;
            bestMetric = metric;
            bestInFront = inFront;
        }
    }
    if (best) {
        m_target = best->m_index;
        // A new target starts the marker afresh, and the extra targets go because they were chosen
        // by their distance from the old one.
        m_markerTracking = false;
        for (int i = 0; i < kExtraTargets; ++i) {
            m_extraTargetDistance[i] = -1.f;
            m_extraTargetId[i] = -1;
        }
    }
    // Cleared even when no other target was found, so the lock has to be won again.
    m_locked = false;
}

// Hands the target over on its own when the weapon can no longer lock the current one and another
// has been the best lockable choice for two seconds. The delay keeps the target from flickering
// between enemies at the edge of the cone.
void PlayerController::CheckTarget()
{
    CLevel* level = CLevel::PeekInstance();
    CDynamicObject* target = GetTargetObject();
    if (!level || !target || !m_object)
        return;
    const int type = CurrentWeapon().m_type;
    if (Lockable(target, type)) {
        m_switchCandidate = -1;
        return;
    }
    CDynamicObject* best = nullptr;
    float bestMetric = 0.f;
    for (ObjectController* c : level->GetControllers()) {
        CDynamicObject* o = c->GetObject();
        if (c->GetControllerType() != CONTROLLER_ENEMY || !o || o == target || !Lockable(o, type))
            continue;
        bool inFront = false;
        const float metric = TargetMetric(o, inFront);
        if (!best || metric < bestMetric) {
            best = o;
            bestMetric = metric;
        }
    }
    const int candidate = best ? best->m_index : -1;
    const int now = static_cast<int>(level->m_currentTime);
    // A different best candidate, or none, restarts the wait. If one enemy leads for 1900 ms and
    // another takes over, the second needs its own full 2000 ms.
    if (candidate != m_switchCandidate || candidate < 0) {
        m_switchCandidate = candidate;
        m_switchCandidateTime = now;
    } else if (now - m_switchCandidateTime >= 2000) {
        m_target = candidate;
        m_switchCandidate = -1;
    }
}

void PlayerController::CheckValidTarget()
{
    CDynamicObject* target = GetTargetObject();
    // With no target the kind is -1, which matches none of the lists below, so only the Standard
    // weapon still counts as valid.
    const int kind = target && target->m_controller ? target->m_controller->m_unitKind : -1;
    switch (CurrentWeapon().m_type) {
    case WeaponType::Standard:
        m_validTarget = true;
        break;
    case WeaponType::MultiAir:
    case WeaponType::LongRangeAir:
        m_validTarget = kind == 0 || kind == 4 || kind == 6 || kind == 7;
        break;
    case WeaponType::MultiGround:
    case WeaponType::Bomb:
        m_validTarget = IsGroundKind(kind);
        break;
    default:
        m_validTarget = false;
        break;
    }
}

// m_validTarget was worked out for the current target alone; other ids are answered with true.
bool PlayerController::IsValidTarget(int id, int) const
{
    return id == m_target ? m_validTarget : true;
}

// Runs the lock of the selected weapon, then recharges the launchers. UpdateWeapons calls it only
// while the player is alive, so the timers stand still after death.
void PlayerController::UpdateLock(unsigned long ms)
{
    switch (CurrentWeapon().m_type) {
    case WeaponType::Standard:
    case WeaponType::LongRangeAir:
        UpdateMissileLock(ms);
        break;
    case WeaponType::MultiAir:
    case WeaponType::MultiGround:
        UpdateMultiMissileLock(ms);
        break;
    case WeaponType::Bomb:
        UpdateBombLock(ms);
        break;
    default:
        break;
    }
    // The timers count up and stop at kCooldownTime, which means ready. Firing sets one back to
    // zero, and the firing methods compare against the same constant.
    for (unsigned& t : m_cooldown)
        t = std::min<unsigned>(kCooldownTime, t + static_cast<unsigned>(ms));
}

void PlayerController::StartMarker(const vec3& at)
{
    int x = 0, y = 0;
    ScreenPos(at, x, y);
    // The marker's position is its top left corner, so half its size comes off to centre it: a
    // point at x = 400 gives 384.
    m_markerX = x - kMarkerSize / 2;
    m_markerY = y - kMarkerSize / 2;
    m_markerTracking = true;
    if (!weapons::IsGameSoundPlaying(soundrow::kEnemyLock1))
        weapons::PlayGameSound(soundrow::kEnemyLock1);
}

void PlayerController::MoveMarker(const vec3& target, unsigned long ms, bool lockAtOnce)
{
    int tx = 0, ty = 0;
    ScreenPos(target, tx, ty);
    tx -= kMarkerSize / 2;
    ty -= kMarkerSize / 2;
    if (lockAtOnce) {
        m_markerX = tx;
        m_markerY = ty;
        m_locked = true;
        return;
    }
    const float dx = static_cast<float>(tx - m_markerX);
    const float dy = static_cast<float>(ty - m_markerY);
    const float remaining = std::sqrt(dx * dx + dy * dy);
    // The marker closes in at 0.2 pixels per millisecond, so a 50 ms frame moves it 10 pixels.
    const float step = 2.f * static_cast<float>(ms) * 0.1f;
    // Within one step it snaps to the target and the lock is won. This also catches a distance of
    // zero before the division below.
    if (static_cast<float>(static_cast<int>(remaining)) <= step) {
        m_markerX = tx;
        m_markerY = ty;
        m_locked = true;
        return;
    }
    // Splits the step in the proportions of the way left: with 30 across and 40 down to go and a
    // step of 10, it moves 6 and 8.
    m_markerX += static_cast<int>(dx / remaining * step);
    m_markerY += static_cast<int>(dy / remaining * step);
}

// Wins the lock in stages over several frames: the first places the marker, the following ones
// move it onto the target, and after that the lock holds until the target is no longer lockable.
// Cheat 0 waives the range and cone test.
void PlayerController::UpdateMissileLock(unsigned long ms)
{
    CDynamicObject* target = GetTargetObject();
    if (!target || !m_object)
        return;
    const int type = CurrentWeapon().m_type;
    if (!Lockable(target, type) && !Cheat(0)) {
        m_markerTracking = false;
        m_locked = false;
        return;
    }
    if (!m_markerTracking) {
        const vec3 d = target->m_position - m_object->m_position;
        // The point on the nose's axis at the target's depth. The marker thus starts where the
        // aircraft is pointing, and the further off the nose the target is, the longer the lock
        // takes.
        const vec3 ahead = m_object->m_position + m_object->m_forward * d.dotProduct(m_object->m_forward);
        StartMarker(type == WeaponType::LongRangeAir ? target->m_position : ahead);
        return;
    }
    // LongRangeAir starts on the target itself and locks on the next call, with no chase.
    if (!m_locked)
        MoveMarker(target->m_position, ms, type == WeaponType::LongRangeAir);
}

// Locks the main target as UpdateMissileLock does and, once locked, gathers up to kExtraTargets
// more enemies around it. FireMultiMissile later sends one missile to each for as long as the
// ammunition lasts.
void PlayerController::UpdateMultiMissileLock(unsigned long ms)
{
    CLevel* level = CLevel::PeekInstance();
    CDynamicObject* target = GetTargetObject();
    if (!target || !m_object || !level)
        return;
    const vec3 d = target->m_position - m_object->m_position;
    if (!InCone(d, m_object->m_forward) || d.getLength() >= kAirRange) {
        m_markerTracking = false;
        m_locked = false;
        // m_multiLock records that a lock attempt has begun, so the extra slots are wiped once
        // when the target is lost and not on each frame without one.
        if (m_multiLock) {
            for (int i = 0; i < kExtraTargets; ++i) {
                m_extraTargetDistance[i] = -1.f;
                m_extraTargetId[i] = -1;
            }
            m_multiLock = false;
        }
        return;
    }
    if (!m_markerTracking) {
        StartMarker(m_object->m_position + m_object->m_forward * d.dotProduct(m_object->m_forward));
        m_multiLock = true;
        return;
    }
    if (!m_locked) {
        MoveMarker(target->m_position, ms, false);
        return;
    }
    const int type = CurrentWeapon().m_type;
    for (int i = 0; i < kExtraTargets; ++i) {
        ObjectController* c = level->FindObjController(m_extraTargetId[i]);
        // A slot is freed when its unit is gone or has moved more than 50000 from the main target.
        // The id test comes first so that empty slots are left alone.
        if (m_extraTargetId[i] >= 0 &&
            (!c || !c->GetObject() || (c->GetObject()->m_position - target->m_position).getLength() > 50000.f)) {
            m_extraTargetId[i] = -1;
            m_extraTargetDistance[i] = -1.f;
        }
    }
    for (CDynamicObject* o : level->GetObjects()) {
        ObjectController* c = o->m_controller;
        if (!c || !c->GetObject() || !c->m_targetable || c->GetControllerType() != CONTROLLER_ENEMY ||
            c == target->m_controller)
            continue;
        const int kind = c->m_unitKind;
        const bool allowed = type == WeaponType::MultiAir ? (kind == 0 || kind == 4) : IsGroundKind(kind);
        // A unit already in a slot is skipped, or it would fill several slots and draw several
        // missiles.
        if (!allowed ||
            std::find(m_extraTargetId, m_extraTargetId + kExtraTargets, c->m_index) != m_extraTargetId + kExtraTargets)
            continue;
        const float distance = (o->m_position - target->m_position).getLength();
        if (distance > 50000.f)
            continue;
        int slot = -1;
        for (int i = 0; i < kExtraTargets && slot < 0; ++i)
            if (m_extraTargetId[i] < 0)
                slot = i;
        // With the slots full, a nearer unit takes the place of the farthest. If they hold
        // distances of 10000, 30000 and 45000, one at 20000 replaces the 45000 and one at 48000 is
        // ignored.
        if (slot < 0) {
            int farthest = 0;
            for (int i = 1; i < kExtraTargets; ++i)
                if (m_extraTargetDistance[i] > m_extraTargetDistance[farthest])
                    farthest = i;
            if (distance < m_extraTargetDistance[farthest])
                slot = farthest;
        }
        if (slot >= 0) {
            m_extraTargetId[slot] = c->m_index;
            m_extraTargetDistance[slot] = distance;
        }
    }
}

bool PlayerController::IsLockedByMultiMissile(ObjectController* unit) const
{
    if (!unit)
        return false;
    const int type = CurrentWeapon().m_type;
    const int kind = unit->m_unitKind;
    // The weapon is checked as well as the slots, because the slots can still hold ids after
    // another weapon is selected.
    const bool allowed = (type == WeaponType::MultiAir && (kind == 0 || kind == 4 || kind == 6 || kind == 7)) ||
                         (type == WeaponType::MultiGround && IsGroundKind(kind));
    return allowed && std::find(m_extraTargetId, m_extraTargetId + kExtraTargets, unit->m_index) !=
                          m_extraTargetId + kExtraTargets;
}

// Predicts where a bomb dropped now would land. m_bombImpact ends up as the start of the fall
// line, just ahead of the aircraft, and m_bombMarker as its lower end; FireBomb and RenderLock use
// the pair as it stands here.
void PlayerController::UpdateBombLock(unsigned long ms)
{
    CLevel* level = CLevel::PeekInstance();
    if (!m_object)
        return;
    // The release needs the aircraft roughly upright: up.Z above 0.2 allows a tilt of about 78
    // degrees, and nothing can be dropped upside down.
    m_bombReleasePossible = m_object->m_up.Z > 0.2f;
    // A negative average means that nothing has been measured yet, so the first frame's time
    // serves until 100 frames have been counted.
    if (m_frameTimeAverage < 0.f)
        m_frameTimeAverage = static_cast<float>(ms);
    m_frameTimeSum += static_cast<float>(ms);
    m_frameCount += 1.f;
    if (m_frameCount >= 100.f) {
        m_frameTimeAverage = m_frameTimeSum / m_frameCount;
        m_frameTimeSum = 0.f;
        m_frameCount = 0.f;
    }
    // The path is stepped by the averaged frame time and not the current one, so that the marker
    // does not jitter with single slow frames. An average of 33 ms gives 3.3, and anything under
    // 10 ms counts as 1.
    const float step = std::max(1.f, m_frameTimeAverage / 10.f);
    const vec3 p = m_object->m_position;
    vec3 forward = m_object->m_forward;
    forward.normalize();
    m_bombImpact = m_bombMarker = p + forward * 2000.f;
    vec3 hit, normal;
    bool terrain = false;
    // Something solid within the first 2000 units ends the fall at once, with both points on the
    // hit.
    if (level && level->CheckCollision(p, m_bombMarker, hit, normal, terrain)) {
        m_bombImpact = m_bombMarker = hit;
        return;
    }
    float g = 20000.f;
    vec3 remembered = m_bombMarker;
    // Bounded: the marker falls at least step x 1000 per pass.
    for (int guard = 0; m_bombMarker.Z >= 0.f && guard < 100000; ++guard) {
        remembered = m_bombMarker;
        // The forward push fades while the drop stays constant, which bends the path downwards.
        // With a step of 1 the first pass goes 10000 forward and 1000 down and g falls to 19300;
        // after 29 passes g is zero and the bomb falls straight.
        m_bombMarker += forward * (g / 2.f * step);
        m_bombMarker.Z -= step * 1000.f;
        float ground = 0.f;
        if (level && level->TerrainHeight(m_bombMarker, ground) && m_bombMarker.Z < ground)
            break;
        g = std::max(0.f, g - step * 700.f);
    }
    // The last pass may have gone well below the surface; testing from the point before it brings
    // the marker back to where the path meets the ground or an object.
    if (level && level->CheckCollision(remembered, m_bombMarker, hit, normal, terrain))
        m_bombMarker = hit;
}

// Tells whether a bomb dropped now would have the unit in its circle. Besides answering, it raises
// m_anyUnitInBombCircle, which turns the circle red in RenderLock, so the colour depends on this
// being called between two draws.
bool PlayerController::IsLockedByBomb(ObjectController* unit)
{
    if (!unit || CurrentWeapon().m_type != WeaponType::Bomb || !IsGroundKind(unit->m_unitKind) ||
        !m_bombReleasePossible || !unit->GetObject())
        return false;
    const bool inside = (unit->GetObject()->m_position - m_bombMarker).getLength() <= 20000.f;
    if (inside)
        m_anyUnitInBombCircle = true;
    return inside;
}

int PlayerController::GetCooldownTimeElapsed() const
{
    const int type = CurrentWeapon().m_type;
    // FireMissile uses whichever of the first two launchers is ready, so the further charged one
    // counts. Other weapons have one timer per weapon slot, picked as in FireMultiMissile and
    // FireBomb.
    if (type == WeaponType::Standard || type == WeaponType::LongRangeAir)
        return static_cast<int>(std::max(m_cooldown[0], m_cooldown[1]));
    return static_cast<int>(m_weaponPack.m_currentWeapon == 2 ? m_cooldown[2] : m_cooldown[3]);
}

void PlayerController::RenderLock(engine::video::ITexture* texture)
{
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    if (!driver)
        return;
    const int type = CurrentWeapon().m_type;
    // A range test on the weapon types, so it depends on the order of their values.
    if (type >= WeaponType::Standard && type <= WeaponType::LongRangeAir) {
        // The travelling marker is drawn only while the lock is being won, not once it holds.
        if (!m_locked && m_markerTracking && texture) {
            driver->beginScene2D();
            // Through its transparency: the cell is white strokes, opaque it is a white square.
            driver->draw2DImage(texture, engine::core::position2d<int>(m_markerX, m_markerY),
                                engine::core::rect<int>(33, 0, 33 + kMarkerSize, kMarkerSize), nullptr,
                                engine::video::SColor(255, 255, 255, 255), true);
            driver->endScene2D();
        }
        return;
    }
    if (type != WeaponType::Bomb)
        return;
    // The bomb's fall line and impact circle in the world, over everything.
    const engine::video::SColor colour =
        m_anyUnitInBombCircle ? COLOR_RED : (m_bombReleasePossible ? COLOR_YELLOW : COLOR_GREY);
    // The points are already in world coordinates, so a transform left over from an earlier draw
    // would displace them.
    driver->setTransform(engine::video::ETS_WORLD, engine::core::IdentityMatrix);
    engine::video::SMaterial material;
    material.setFlag(engine::video::EMF_LIGHTING, false);
    material.setFlag(engine::video::EMF_FOG_ENABLE, false);
    material.setFlag(engine::video::EMF_ZBUFFER, false);
    driver->setMaterial(material);
    driver->draw3DLine(m_bombImpact, m_bombMarker, colour);
    const float radius = 20000.f;
    // A full turn divided by kBombCircleSegments, 6.2831853 / 40. The two must change together or
    // the circle will not close.
    const float step = 0.15707964f;
    vec3 previous = m_bombMarker + vec3(radius, 0.f, 0.f);
    for (int i = 1; i <= kBombCircleSegments; ++i) {
        const float angle = step * float(i);
        const vec3 next = m_bombMarker + vec3(std::cos(angle) * radius, std::sin(angle) * radius, 0.f);
        driver->draw3DLine(previous, next, colour);
        previous = next;
    }
    // Cleared after drawing, so red lasts only as long as IsLockedByBomb keeps finding a unit.
    m_anyUnitInBombCircle = false;
}

// Creates one missile and remembers its id, which OnWeaponInput needs for the missile camera. A
// null target means a shot without a lock, and a group of -1 one that belongs to no salvo.
void PlayerController::LaunchMissile(CDynamicObject* target, int launchPoint, int kind, int group)
{
    vec3 offset;
    // A launch point the model does not have leaves the offset at zero, so the missile is given no
    // offset from the aircraft.
    if (m_object && launchPoint < static_cast<int>(m_object->m_missilePoints.size())) {
        offset = m_object->m_missilePoints[launchPoint];
        if (m_object->GetSceneNode()) {
            engine::core::matrix4 m;
            m_object->GetSceneNode()->getRotation().getMatrix_transposed(m);
            // Launch points are given in the aircraft's own axes; turning them by the node's
            // rotation keeps the missile at its mount when the aircraft banks.
            m.rotateVect(offset);
        }
    }
    // The weapon type is cast straight to MISSILE_TYPE, so the two enumerations have to agree in
    // their values.
    MissileController* missile =
        new MissileController(this, target, 11000, offset, static_cast<MISSILE_TYPE>(kind), group);
    m_launchedWeapon = missile->m_index;
}

// Two launchers recharge separately, so two missiles can follow each other closely before the
// player must wait. Cheat 1 uses the first launcher without waiting.
bool PlayerController::FireMissile()
{
    Weapon* weapon = m_weaponPack.GetCurrentWeapon();
    if (!weapon || weapon->m_ammo <= 0 || !m_object)
        return false;
    int launcher;
    if (Cheat(1))
        launcher = 0;
    else if (m_cooldown[0] >= static_cast<unsigned>(kCooldownTime))
        launcher = 0;
    else if (m_cooldown[1] >= static_cast<unsigned>(kCooldownTime))
        launcher = 1;
    else
        return false;
    m_cooldown[launcher] = 0;
    LaunchMissile(m_locked ? GetTargetObject() : nullptr, launcher, weapon->m_type, -1);
    LauncherFlash(launcher);
    // UpdateWeapons starts this tone only when the lock state changes, so after the shot it stays
    // silent until a new lock is won.
    if (m_locked)
        weapons::StopGameSound(soundrow::kEnemyLock2);
    --weapon->m_ammo;
    __App_info("Player", __LINE__, "missile fired (%d left)", weapon->m_ammo);
    weapons::PlayGameSound(soundrow::kPlaneMissile);
    return true;
}

bool PlayerController::FireMultiMissile()
{
    Weapon* weapon = m_weaponPack.GetCurrentWeapon();
    if (!weapon || weapon->m_ammo <= 0 || !m_object)
        return false;
    unsigned& timer = m_cooldown[m_weaponPack.m_currentWeapon == 2 ? 2 : 3];
    if (timer < static_cast<unsigned>(kCooldownTime) && !Cheat(1))
        return false;
    timer = 0;
    CLevel* level = CLevel::PeekInstance();
    // The main target gets the first missile and the extra ones the rest. With 3 rounds and 4
    // extra targets, one goes to the main target and two to the first extras found.
    if (m_locked) {
        LaunchMissile(GetTargetObject(), 0, weapon->m_type, s_salvo);
        weapons::StopGameSound(soundrow::kEnemyLock2);
        LauncherFlash(0);
        --weapon->m_ammo;
        for (int i = 0; i < kExtraTargets && weapon->m_ammo > 0; ++i) {
            ObjectController* extra = level ? level->FindObjController(m_extraTargetId[i]) : nullptr;
            if (!extra || !extra->GetObject())
                continue;
            LaunchMissile(extra->GetObject(), i % 2, weapon->m_type, s_salvo);
            if (i % 2 == 0)
                LauncherFlash(0);
            --weapon->m_ammo;
        }
        // The missiles of one salvo share a number; raising it afterwards keeps the next salvo's
        // kills apart in the multikill count. An unlocked shot takes -1 and uses no number.
        ++s_salvo;
    } else {
        LaunchMissile(nullptr, 0, weapon->m_type, -1);
        --weapon->m_ammo;
    }
    weapons::PlayGameSound(soundrow::kPlaneMissile);
    return true;
}

// Drops a bomb along the path UpdateBombLock last predicted, taking along the ids of the
// targetable ground enemies inside the circle at this moment.
bool PlayerController::FireBomb()
{
    Weapon* weapon = m_weaponPack.GetCurrentWeapon();
    CLevel* level = CLevel::PeekInstance();
    if (!weapon || weapon->m_ammo <= 0 || !m_bombReleasePossible || !level)
        return false;
    unsigned& timer = m_cooldown[m_weaponPack.m_currentWeapon == 2 ? 2 : 3];
    if (timer < static_cast<unsigned>(kCooldownTime))
        return false;
    timer = 0;
    engine::core::array<int> units;
    for (ObjectController* c : level->GetControllers())
        if (c->GetControllerType() == CONTROLLER_ENEMY && IsGroundKind(c->m_unitKind) && c->m_targetable &&
            IsLockedByBomb(c))
            units.push_back(c->m_index);
    BombController* bomb = new BombController(this, m_bombImpact, m_bombMarker, units, vec3());
    m_launchedWeapon = bomb->m_index;
    --weapon->m_ammo;
    weapons::PlayGameSound(soundrow::kPlaneBomb);
    return true;
}

void PlayerController::FireCannon()
{
    CLevel* level = CLevel::PeekInstance();
    if (!level || !level->m_bulletPool || !m_object)
        return;
    Bullets* bullet = level->m_bulletPool->GetBullet(true, 4000);
    // The pool may have no bullet to give; the round is then skipped without sound or burst.
    if (!bullet)
        return;
    const vec3 p = m_object->m_position;
    const vec3 f = m_object->m_forward;
    // Each round is aimed at a point 200000 ahead, shifted by up to 1500 on each axis, which
    // spreads the fire by less than half a degree per axis.
    const vec3 aim = p + f * 200000.f +
                     vec3(static_cast<float>(getRand(-1500, 1500)), static_cast<float>(getRand(-1500, 1500)),
                          static_cast<float>(getRand(-1500, 1500)));
    vec3 muzzle = p - f * LinealInter(m_object->m_effectiveSpeed, 25000.f, 50.f, 1400.f);
    vec3 direction = aim - muzzle;
    direction.normalize();
    const int mode = level->m_cameraControl.GetControlType();
    // The camera modes move only the starting point. The direction is already fixed, so it is not
    // recalculated for the shifted muzzle.
    if (mode == 2)
        muzzle -= m_object->m_up * 50.f;
    else if (mode == 1 && level->m_dt > 70)
        muzzle -= direction * 1000.f;
    else if (mode == 5)
        muzzle -= direction * 1500.f;
    bullet->Init(this, muzzle, direction, m_object->m_effectiveSpeed, false, 0);
    // Tells OnWeaponInput that a round has really left, so that letting go of the trigger plays
    // the closing sound.
    m_cannonBurst = true;
    if (!weapons::IsGameSoundPlaying(soundrow::kPlaneGun))
        weapons::PlayGameSound(soundrow::kPlaneGun, true);
}

void PlayerController::FireFlares()
{
    Weapon* flares = m_weaponPack.GetFlareWeapon();
    if (!flares || flares->m_ammo <= 0 || !m_object)
        return;
    weapons::PlayGameSound(soundrow::kPlaneFlares);
    --flares->m_ammo;
    __App_info("Player", __LINE__, "flares thrown (%d left)", flares->m_ammo);
    ObjectController::FireFlares();
    GameFx* effects = GameFx::PeekInstance();
    FlareFX* effect = effects ? effects->m_playerFlares : nullptr;
    const vec3 f = m_object->m_forward, r = m_object->m_right, u = m_object->m_up;
    for (int k = 0; k < kFlaresPerPress; ++k) {
        // Three draws a flare, as the game's numbers have always been drawn here.
        const float jx = static_cast<float>(getRand(-20, 20));
        const float jy = static_cast<float>(getRand(-20, 20));
        const float jz = static_cast<float>(getRand(-20, 0));
        // Skipped only after the three draws, so the sequence of random numbers is the same with
        // or without the effect.
        if (!effect)
            continue;
        // From the dispensers by the tail, out to both sides (each burst starts
        // on the other side) and up, so that they arc out and fall behind the
        // aircraft where the chase camera sees them, never over it.
        const float side = (k + m_flareBursts) % 2 == 0 ? 1.f : -1.f;
        // Each flare starts further back and further out than the last: for k = 2 it is 24 behind,
        // 3 above and 12 to the side.
        const vec3 at = m_object->m_position - f * (12.f + 6.f * static_cast<float>(k)) + u * 3.f +
                        r * (side * (6.f + 3.f * static_cast<float>(k)));
        // Later flares go out faster and rise less. For k = 2 the sideways speed is 91 give or
        // take 16, the upward one 100 to 110 and the backward one 0 to 20.
        const vec3 eject = r * (side * (55.f + 18.f * static_cast<float>(k) + 0.8f * jx)) +
                           u * (130.f - 10.f * static_cast<float>(k) + 0.5f * jz) - f * (10.f + 0.5f * jy);
        effect->Release(at, f, m_object->m_effectiveSpeed, eject, -f);
    }
    ++m_flareBursts;
}

void PlayerController::MissileHit()
{
    CLevel* level = CLevel::PeekInstance();
    if (!Cheat(0))
        m_energy = std::max(0.f, m_energy - std::floor(10.f / m_armour + 0.5f));
    // On a fatal hit the damage effects are left out, as UpdateLife then hides the aircraft and
    // shows the explosion.
    if (!(m_energy > 0.f) || !m_object)
        return;
    if (level)
        level->m_flashStartTime = level->m_currentTime;
    StartDamageEffects(m_object);
    if (level && level->m_animationManager) {
        // The hit's flash rides with the aircraft: left to slow down behind it,
        // it drifted back onto the chase camera and filled the screen orange.
        AnimationNode* blast = level->m_animationManager->SetNewAnimation(
            1, true, 0.05f, 0, m_object, AnimationNode::NoDirection(), -m_object->m_forward * 10.f);
        if (blast)
            blast->StartAnim("anim1", false);
        AnimationNode* damage = level->m_animationManager->SetNewAnimation(2, false, 20.f, 0, m_object,
                                                                           AnimationNode::NoDirection(), vec3());
        if (damage)
            damage->StartAnim("anim1", false);
    }
}

void PlayerController::CannonHit(int)
{
    VyreGame* game = VyreGame::GetInstance();
    if (game)
        game->SetSoundPosition(soundrow::kPlaneGunHit, vec3());
    weapons::PlayGameSound(soundrow::kPlaneGunHit);
    if (!Cheat(0))
        m_energy = std::max(0.f, m_energy - 1.f / m_armour);
}

// Turns the reports sent to the player into HUD alerts, sounds and counts. The evasion and kill
// statistics and the achievement checks are kept out of multiplayer, while a kill's experience and
// score are booked there too.
void PlayerController::OnMessage(MsgObject* msg)
{
    ObjectController::OnMessage(msg);
    CLevel* level = CLevel::PeekInstance();
    const bool multiplayer = level && level->m_multiplayer;
    switch (msg->type) {
    case MSG_MISSILE_LOCKED:
        HudMessage(this, MSG_HUD_ALERT, ALERT_MISSILE_INCOMING);
        HudMessage(this, MSG_MISSILE_WARNING_ON, 0);
        // Keeps sounding until UpdateWeapons finds no missile homing on the player any more.
        weapons::PlayGameSound(soundrow::kEnemyLaunch, true);
        break;
    case MSG_MISSILE_HIT:
        Statistics::GetInstance()->OnMissileHit(msg);
        weapons::PlayGameSound(soundrow::kPlaneDamage);
        Scene3d::StartScreenFlash(0.5f);
        break;
    case MSG_WEAPON_FINISHED:
        HudMessage(this, MSG_HUD_ALERT, ALERT_MISSILE_LOST);
        break;
    case MSG_MISSILE_EVADED:
        HudMessage(this, MSG_HUD_ALERT, ALERT_MISSILE_EVADED);
        if (!multiplayer) {
            Statistics::GetInstance()->OnMissileEvaded(msg);
            AchievementsManager::GetInstance()->CheckEvasion();
            AchievementsManager::GetInstance()->CheckBarrelRoll();
        }
        break;
    case MSG_MISSILE_DECOYED:
        HudMessage(this, MSG_HUD_ALERT, ALERT_MISSILE_EVADED);
        if (!multiplayer) {
            Statistics::GetInstance()->OnMissileEvadedByFlare(msg);
            AchievementsManager::GetInstance()->CheckComboBreaker();
        }
        break;
    case MSG_KILL: {
        ObjectController* victim = level ? level->FindSenderController(msg) : nullptr;
        // A victim that can no longer be found is worth 0 and has no class, but the kill is still
        // announced on the HUD.
        m_lastKillScore = victim ? UnitController::ScoreOf(victim->GetUnitType()) : 0;
        __App_info("Player", __LINE__, "kill of controller %d reported (score %d)", victim ? victim->m_index : -1,
                   m_lastKillScore);
        LogKill(victim);
        const int killClass = victim ? UnitController::KillRowOf(victim->GetUnitType()) : -1;
        Statistics* stats = Statistics::GetInstance();
        if (killClass >= 0) {
            // The kills by class come first in the array and the scores three places later. A kill
            // of class 1 worth 250 adds 1 to entry 1 and 250 to entry 4; the saturating sum stops
            // at the limit instead of wrapping round.
            int& kills = stats->m_missionCounters[killClass];
            int& score = stats->m_missionCounters[3 + killClass];
            kills = saturating::Add(kills, 1);
            score = saturating::Add(score, m_lastKillScore);
        }
        if (CUserProfile* profile = CProfileManager::GetInstance()->GetCurrentProfile())
            profile->AddExperience(m_lastKillScore);
        // Zero marks a free place, so the score goes into the first one. If all three are taken it
        // is missing from this list, but it has already been counted above.
        for (int i = 0; i < 3; ++i)
            if (m_pendingScores[i] == 0) {
                m_pendingScores[i] = m_lastKillScore;
                break;
            }
        HudMessage(this, MSG_HUD_ALERT, ALERT_TARGET_DESTROYED);
        __App_info("Player", __LINE__, "target destroyed (score %d)", m_lastKillScore);
        if (!multiplayer) {
            stats->OnTargetDestroyed(msg);
            AchievementsManager::GetInstance()->CheckMassacre();
            // The argument says whether a missile was homing on the player when the kill was
            // reported.
            AchievementsManager::GetInstance()->CheckCrossCounter(!m_lockedMissiles.empty());
        }
        CDynamicObject* target = GetTargetObject();
        // Dropping a dead target lets the next UpdateWeapons choose another.
        if (!target || target->m_destroyed)
            m_target = -1;
        break;
    }
    case MSG_KILLED_BY_MISSILE:
    case MSG_KILLED_BY_MULTI_AIR:
    case MSG_KILLED_BY_MULTI_GROUND:
    case MSG_KILLED_BY_LONG_RANGE:
    case MSG_KILLED_BY_BOMB:
        if (multiplayer)
            break;
        Statistics::GetInstance()->OnTargetDestroyed(msg);
        AchievementsManager::GetInstance()->CheckJackOfAllTrades();
        // The salvo and the bomb come with the message: the kills of one launch count together.
        if (msg->type == MSG_KILLED_BY_MULTI_AIR)
            AchievementsManager::GetInstance()->CheckMultikill(msg->extra);
        else if (msg->type == MSG_KILLED_BY_BOMB)
            AchievementsManager::GetInstance()->CheckBombsAway(msg->extra);
        break;
    default:
        break;
    }
}

// Brings targeting, sounds and warnings up to date. The target is settled before CheckValidTarget
// judges it, and UpdateLock comes last, so a lock won in this call is heard in the next one. After
// death only the clean-up and the sounds still run.
void PlayerController::UpdateWeapons(unsigned long ms)
{
    CLevel* level = CLevel::PeekInstance();
    if (!m_object)
        return;
    const bool alive = m_energy > 0.f;
    if (alive) {
        CDynamicObject* target = GetTargetObject();
        if (!target || target->m_destroyed) {
            // Puts the marker, 32 pixels wide, wholly off the screen until a new target gives it a
            // place.
            m_markerX = m_markerY = -80;
            ChangeTarget();
        } else {
            CheckTarget();
        }
        CheckValidTarget();
    }
    if (level) {
        ObjectController* launched = level->FindObjController(m_launchedWeapon);
        // A weapon that has ended is forgotten, so a fire button still held down will not move the
        // camera to it.
        if (!launched || !launched->m_active)
            m_launchedWeapon = -1;
    }
    if (!m_markerTracking)
        weapons::StopGameSound(soundrow::kEnemyLock1);
    // Sounds follow changes of the lock, not the lock itself; otherwise the tone would be started
    // afresh on each frame.
    if (m_locked != m_wasLocked) {
        if (m_locked && alive) {
            weapons::StopGameSound(soundrow::kEnemyLock1);
            weapons::PlayGameSound(soundrow::kEnemyLock2, true);
        } else {
            weapons::StopGameSound(soundrow::kEnemyLock2);
        }
    } else if (!alive) {
        weapons::StopGameSound(soundrow::kEnemyLock2);
    }
    m_wasLocked = m_locked;
    const unsigned before = m_lockedMissiles.size();
    // Runs from the back because erasing shifts the later entries down; going forwards would skip
    // the one after each erased missile.
    for (unsigned i = m_lockedMissiles.size(); i-- > 0;) {
        ObjectController* missile = level ? level->FindObjController(m_lockedMissiles[i]) : nullptr;
        if (!missile || !missile->m_active || missile->GetTargetObject() != m_object) {
            LogAlarm("missile " + std::to_string(m_lockedMissiles[i]) + " no longer homes on the player");
            m_lockedMissiles.erase(i);
        }
    }
    // Sent only when the last missile has just dropped off the list, so the HUD gets one message
    // per warning.
    if (before > 0 && m_lockedMissiles.size() == 0)
        HudMessage(this, MSG_MISSILE_WARNING_OFF, 0);
    // No missile homing, no alarm, in whatever frame it started (a HUD alert
    // that outlived its missile).
    if (m_lockedMissiles.size() == 0 && weapons::IsGameSoundPlaying(soundrow::kEnemyLaunch))
        weapons::StopGameSound(soundrow::kEnemyLaunch);
    const bool alarm = weapons::IsGameSoundPlaying(soundrow::kEnemyLaunch);
    if (alarm != m_alarmHeard)
        LogAlarm(std::string("missile alarm ") + (alarm ? "on" : "off") + " (" +
                 std::to_string(m_lockedMissiles.size()) + " missiles homing)");
    m_alarmHeard = alarm;
    if (alive)
        UpdateLock(ms);
}

// Handles one button event. Anything that is neither a press nor a release counts as holding,
// which matters for the missile camera and the cannon.
void PlayerController::OnWeaponInput(int action, int kind, unsigned long ms)
{
    CLevel* level = CLevel::PeekInstance();
    const bool pressed = kind == ControlInput::PRESSED;
    const bool released = kind == ControlInput::RELEASED;
    switch (action) {
    case 4: {
        if (pressed) {
            // A lock held on a target the weapon cannot take fires nothing.
            if (m_locked && !m_validTarget)
                break;
            bool fired = false;
            switch (CurrentWeapon().m_type) {
            case WeaponType::Standard:
            case WeaponType::LongRangeAir:
                fired = FireMissile();
                break;
            case WeaponType::MultiAir:
            case WeaponType::MultiGround:
                fired = FireMultiMissile();
                break;
            case WeaponType::Bomb:
                fired = FireBomb();
                break;
            default:
                break;
            }
            // A successful shot starts the hold timer at zero. A failed one forgets the launched
            // weapon, so holding the button then cannot bring up the missile camera for an earlier
            // missile.
            if (fired)
                m_fireHoldTimer = 0;
            else
                m_launchedWeapon = -1;
        } else if (released) {
            m_launchedWeapon = -1;
            // The view saved as the missile camera started, not the previous
            // one: after the explosion view that would be the missile camera.
            if (level && level->m_cameraControl.GetNodeTarget() != m_object) {
                level->m_cameraControl.SetControlType(level->m_savedCameraType);
                level->m_cameraControl.SetNodeTarget(m_object);
            }
        } else if (level) {
            ObjectController* weapon = level->FindObjController(m_launchedWeapon);
            if (weapon && m_fireHoldTimer >= 0) {
                // Holding fire for more than 500 ms moves the camera to the weapon. At 33 ms a
                // call the timer reaches 528 after 16 calls and the next one switches; -1 then
                // keeps it from switching again for the same shot.
                if (m_fireHoldTimer > 500) {
                    m_fireHoldTimer = -1;
                    // The view must be saved before it is replaced, since the release branch
                    // returns to this type.
                    level->m_savedCameraType = level->m_cameraControl.GetControlType();
                    level->m_cameraControl.SetControlType(3);
                    level->m_cameraControl.SetNodeTarget(weapon->GetObject());
                } else {
                    m_fireHoldTimer += static_cast<int>(ms);
                }
            }
        }
        break;
    }
    case 5:
        if (released) {
            // The last round's echo ends a burst; a trigger let go before a round
            // (the HUD lets it go whenever the flight resumes) has none to end.
            if (m_cannonBurst) {
                weapons::StopGameSound(soundrow::kPlaneGun);
                weapons::PlayGameSound(soundrow::kPlaneGunEnd);
                m_cannonBurst = false;
            }
        } else {
            // Time gathers over the calls until it passes 90 ms, then one round is fired and the
            // count starts from zero. At 33 ms a call that is each third call, every 99 ms.
            m_cannonTimer += static_cast<unsigned>(ms);
            if (m_cannonTimer > 90) {
                m_cannonTimer = 0;
                FireCannon();
            }
        }
        break;
    case 9:
        if (pressed)
            ChangeTarget();
        break;
    case 10:
        if (pressed) {
            // Steps to the next slot and wraps at the end, passing over flares, which have a
            // button of their own, and then an empty slot. Ammunition is not looked at, so a
            // weapon that has run out can still be selected.
            int index = (m_weaponPack.m_currentWeapon + 1) % WeaponPack::kSlots;
            if (m_weaponPack.m_weapons[index].m_type == WeaponType::Flares)
                index = (index + 1) % WeaponPack::kSlots;
            if (m_weaponPack.m_weapons[index].m_type == WeaponType::None)
                index = (index + 1) % WeaponPack::kSlots;
            m_weaponPack.m_currentWeapon = index;
        }
        break;
    case 11:
        if (pressed)
            FireFlares();
        break;
    default:
        break;
    }
}
