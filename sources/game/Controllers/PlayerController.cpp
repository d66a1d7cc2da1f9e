/*
 * Flies the player's aircraft for one frame at a time. Update takes the messages and inputs,
 * smooths the steering, then runs weapons, life, engine sound, speed effects and vapour, and ends
 * with the camera's lean. UpdateInput writes the wanted turn rates into the object's
 * m_angularVelocity, and Update blends them with m_prevControlInput into m_controlInput.
 * SetPlaneSettings has to come before the throttle is used, since the speeds it derives start at
 * 0. The effect nodes come from the level's animation pool, so each step that needs them copes
 * with a level or pool that is absent.
 */
#include "game/Controllers/PlayerController.h"

#include "game/Animations/AnimationManager.h"
#include "game/Animations/AnimationNode.h"
#include "collada/CColladaMeshBuffer.h"
#include "collada/CSceneNode.h"
#include "scene/IMesh.h"
#include "scene/IMeshSceneNode.h"
#include "scene/ISceneNode.h"
#include "scene/ITimelineController.h"
#include "video/EMaterialTypes.h"
#include "video/SMaterial.h"

#include "game/CSettings.h"
#include "game/Controls.h"
#include "game/Effects/AfterburnerFX.h"
#include "game/Effects/FxCommon.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Levels/CLevel.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Tracking/AchievementsManager.h"
#include "game/Tracking/Statistics.h"
#include "game/Tracking/TutorialTracking.h"
#include "game/VyreGame.h"
#include "game/Weapons/WeaponMath.h"

#include "os/Timer.h"

#include "CSoundPackDef.h"

#include <osp/Log.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Vapour blends its texture by its vertex alpha, smoothly shaded.
void SetMaterialsForVapour(engine::scene::ISceneNode* node)
{
    // Materials belong to single nodes, so the whole subtree is walked; a null material is
    // skipped.
    for (unsigned i = 0; i < node->getMaterialCount(); ++i)
        if (engine::video::SMaterial* m = node->getMaterial(i)) {
            m->setMaterialType(engine::video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA);
            m->setFlag(engine::video::EMF_GOURAUD_SHADING, true);
        }
    for (engine::scene::ISceneNode* child : node->getChildren())
        SetMaterialsForVapour(child);
}

// Matched against the action of each control input. The first three are axes and use the input's
// value; the others go by its kind, pressed or released.
enum EAction
{
    ACTION_YAW = 1,
    ACTION_PITCH = 2,
    ACTION_ROLL = 3,
    ACTION_FIRE = 4,
    ACTION_CANNON = 5,
    ACTION_AFTERBURNER = 6,
    ACTION_BRAKE = 8,
    ACTION_CHANGE_TARGET = 9,
    ACTION_NEXT_WEAPON = 10,
    ACTION_FLARES = 11,
};
} // namespace

PlayerController::PlayerController(CDynamicObject* object) : ObjectController(object)
{
    // The base class starts with energy 0, which its kill rules take for already dead.
    m_energy = 100.f;
    m_unitKind = 0;
    m_targetable = true;
    m_hitRadius = 350;
    if (object)
        object->m_climb = true;
}

PlayerController::~PlayerController()
{
    if (m_animation) {
        // The timeline outlives this controller's animation: it must not call back into it.
        if (m_animation->GetTimeline())
            m_animation->GetTimeline()->setCallback(nullptr, nullptr);
        delete m_animation;
    }
}

void PlayerController::UpdateSpeedFX()
{
    CLevel* level = CLevel::PeekInstance();
    AnimationManager* animations = level ? level->m_animationManager : nullptr;
    if (!animations || !m_object)
        return;
    // Made on first need and then kept. If the pool gives no node, the next frame tries again.
    if (!m_speedEffect) {
        m_speedEffect = animations->SetNewAnimation(4, false, 1.f, 0, m_object, AnimationNode::NoDirection(),
                                                    engine::core::vector3df());
        if (!m_speedEffect)
            return;
        m_speedEffect->StartAnim("anim1", true);
        if (engine::scene::ISceneNode* node = m_speedEffect->GetSceneNode())
            node->setVisible(false);
    }
    engine::scene::ISceneNode* lines = m_speedEffect->GetSceneNode();
    if (!lines)
        return;
    if (m_object->m_effectiveSpeed >= kSpeedFXSpeed) {
        // The flag makes the bang and the cone happen once per crossing. At 16600 the first frame
        // sets it and later frames skip this block; only a speed under 16500 clears it. While an
        // earlier cone still plays the flag stays clear, so the test is repeated each frame until
        // that cone has ended.
        if (!m_condensationCone && (!m_condensationAnim || m_condensationAnim->IsCurAnimFinished())) {
            lines->setVisible(true);
            weapons::PlayGameSound(soundrow::kPlaneSoundBarrier);
            SetCondensationAnim();
            m_condensationCone = true;
        }
    } else {
        m_condensationCone = false;
        lines->setVisible(false);
    }
    // This comes last so that it overrides the setVisible(true) above in every view but type 1.
    if (level->m_cameraControl.GetControlType() != 1)
        lines->setVisible(false);
}

void PlayerController::StopSpeedFX()
{
    CLevel* level = CLevel::PeekInstance();
    if (m_speedEffect && level && level->m_animationManager && m_speedEffect->GetSceneNode())
        m_speedEffect->GetSceneNode()->setVisible(false);
}

int PlayerController::VapourAlpha(float pitchInput)
{
    // The sign of the input picks the strength: -0.02 gives 100, while +0.02 gives 100 / 5 = 20.
    // An input of -0.04 would give 200 and is capped at 160; +0.005 gives 5, which UpdateVapour
    // treats as hidden.
    float alpha = std::fabs(pitchInput) * 5000.f;
    if (pitchInput > 0.f)
        alpha /= 5.f;
    return static_cast<int>(std::min(static_cast<float>(kVapourMaxAlpha), std::max(0.f, alpha)));
}

engine::video::SColor PlayerController::VapourColour(int alpha)
{
    return fx::Lit(engine::video::SColor(static_cast<uint32_t>(alpha), 245, 247, 250));
}

void PlayerController::UpdateVapour()
{
    CLevel* level = CLevel::PeekInstance();
    AnimationManager* animations = level ? level->m_animationManager : nullptr;
    if (!m_vapourLoaded && animations) {
        // Set before the load is tried, so a model that cannot be loaded is not asked for again
        // every frame.
        m_vapourLoaded = true;
        engine::core::stringc model = CLevel::GetUnitFilename(level->m_playerPlaneId);
        if (model.size() == 0)
            model = PlayerPlanes[0].modelName;
        model += "_condensation.bdae";
        m_vapour = animations->LoadNewAnimation(model.c_str(), true, false);
        engine::scene::ISceneNode* node = m_vapour ? m_vapour->GetSceneNode() : nullptr;
        if (node) {
            m_vapour->StartAnim("loop", true);
            // The pool moves it with the aircraft; a loop never ends, so the
            // pool never hides it.
            m_vapour->m_follow = m_object;
            m_vapour->m_followIndex = m_object->m_index;
            m_vapour->m_updatesEnabled = true;
            // Placed by hand once, so the model does not start out at its loaded position before
            // the pool first moves it.
            node->setRotation(m_object->m_rotation);
            node->setPosition(m_object->m_position);
            SetMaterialsForVapour(node);
            // The mesh nodes are gathered once here, so a change of alpha need not search the tree
            // again.
            node->getSceneNodesFromType(
                static_cast<engine::scene::ESCENE_NODE_TYPE>(engine::collada::ESNT_COLLADA_MESH), m_vapourMeshes);
        }
    }
    engine::scene::ISceneNode* node = m_vapour ? m_vapour->GetSceneNode() : nullptr;
    if (!node)
        return;
    // The conditional binds looser than the ||, so either a dead player or a destroyed object
    // gives alpha 0 and hides the vapour.
    const int alpha = IsDead() || m_object->m_destroyed ? 0 : VapourAlpha(m_object->m_prevControlInput.X);
    if (alpha < kVapourMinAlpha) {
        node->setVisible(false);
        // Remembering the low value makes the next visible alpha differ from it, so the colours
        // are written again when the vapour returns.
        m_vapourAlpha = alpha;
        return;
    }
    node->setVisible(true);
    // Rewriting every vertex is costly, so an unchanged alpha stops here. The stored value starts
    // at -1, which no computed alpha equals, so the first visible frame always writes.
    if (alpha == m_vapourAlpha)
        return;
    m_vapourAlpha = alpha;
    const engine::video::SColor colour = VapourColour(alpha);
    for (unsigned i = 0; i < m_vapourMeshes.size(); ++i) {
        engine::scene::IMeshSceneNode* meshNode = dynamic_cast<engine::scene::IMeshSceneNode*>(m_vapourMeshes[i]);
        engine::scene::IMesh* mesh = meshNode ? meshNode->getMesh() : nullptr;
        if (!mesh || mesh->getMeshBufferCount() == 0)
            continue;
        // Only the first buffer of each mesh is coloured. A buffer of another class, or one
        // without writable colours, leaves the pointer null and the loop below does nothing.
        auto* buffer = dynamic_cast<engine::collada::CColladaMeshBuffer*>(mesh->getMeshBuffer(0));
        engine::video::SColor* colours = buffer ? buffer->getWritableColors() : nullptr;
        for (unsigned v = 0; colours && v < buffer->getVertexCount(); ++v)
            colours[v] = colour;
        // The colours were changed in memory only; the dirty mark has the vertex data sent to the
        // graphics hardware again.
        if (colours)
            buffer->setDirty(engine::scene::EBT_VERTEX);
    }
}

void PlayerController::StopMissileCamera()
{
    m_launchedWeapon = -1;
    m_fireHoldTimer = -1;
    CLevel* level = CLevel::PeekInstance();
    if (level)
        level->m_cameraControl.SetNodeTarget(m_object);
}

void PlayerController::SetCondensationAnim()
{
    CLevel* level = CLevel::PeekInstance();
    if (!level || !level->m_animationManager || !m_object)
        return;
    m_condensationAnim = level->m_animationManager->SetNewAnimation(
        5, false, 1.f, 0, m_object, AnimationNode::NoDirection(), engine::core::vector3df());
    if (!m_condensationAnim)
        return;
    // Played once, not looped, because UpdateSpeedFX waits for this animation to finish before it
    // allows another cone.
    m_condensationAnim->StartAnim("anim1", false);
    if (engine::scene::ITimelineController* timeline = m_condensationAnim->GetTimeline())
        timeline->setCallback(&AnimationNode::AnimCtrlCallback, m_condensationAnim);
    if (engine::scene::ISceneNode* node = m_condensationAnim->GetSceneNode())
        node->setRotation(m_object->m_rotation);
}

void PlayerController::SetPlaneSettings(float speed, float handling, float armour, float acceleration)
{
    m_speedFactor = speed;
    m_handling = handling;
    m_armour = armour;
    m_accelerationFactor = acceleration;
    // The three target speeds share one factor: 1.0 gives 18000, 10000 and 7000, and 1.2 gives
    // 21600, 12000 and 8400. At factor 1.0 the speed effects' threshold of 16500 lies between
    // cruise and afterburner.
    m_afterburnerSpeed = speed * 18000.f;
    m_cruiseSpeed = speed * 10000.f;
    m_minSpeed = speed * 7000.f;
    m_acceleration = acceleration * 1000.f;
    // The object gets its own copies, so a later change to this controller's fields alone does not
    // reach it.
    if (m_object) {
        m_object->m_afterburnerSpeed = m_afterburnerSpeed;
        m_object->m_defaultSpeed = m_cruiseSpeed;
        m_object->m_minSpeed = m_minSpeed;
        m_object->SetAcceleration(m_acceleration);
    }
}

void PlayerController::MissileLocked(ObjectController* missile)
{
    // OnMessage passes null when there is no level to look the sender up in.
    if (!missile)
        return;
    m_lockedMissiles.push_back(missile->m_index);
    LogAlarm("missile " + std::to_string(missile->m_index) + " homes on the player");
}

void PlayerController::LogAlarm(const std::string& what) const
{
    // Both clocks count milliseconds and are logged in seconds; without a level the mission time
    // reads 0.
    const CLevel* level = CLevel::PeekInstance();
    __App_info("Player", __LINE__, "%s at %.2f s of the mission (%.2f s of the run)", what.c_str(),
               level ? level->m_currentTime / 1000.0 : 0.0, engine::os::Timer::getRealTime() / 1000.0);
}

void PlayerController::UpdateInput(unsigned long ms)
{
    if (!m_object)
        return;
    const CSettings* settings = CSettings::GetInstance();
    const engine::core::array<ControlInput>& inputs = Controls::GetInstance()->GetInputs();
    for (unsigned i = 0; i < inputs.size(); ++i) {
        const ControlInput& input = inputs[i];
        // Input values are percentages: a pitch value of 50 becomes 0.5 and, at handling 1, a
        // wanted rate of 0.5 * 0.04 = 0.02. An axis with no entry in the list is not written here.
        const float x = input.value / 100.f;
        switch (input.action) {
        case ACTION_YAW:
            m_object->m_angularVelocity.Z = x * 0.0015f * m_handling;
            break;
        case ACTION_PITCH:
            // Inversion changes only the aircraft's rate. The tutorial gets the input as it was
            // made, so its sign does not depend on the setting.
            m_object->m_angularVelocity.X = x * 0.04f * m_handling * (settings->GetInvertY() ? -1.f : 1.f);
            TutorialTracking::GetInstance()->OnPitch(x);
            break;
        case ACTION_ROLL:
            m_object->m_angularVelocity.Y = x * 0.04f * m_handling * (settings->GetInvertX() ? -1.f : 1.f);
            TutorialTracking::GetInstance()->OnRoll(x);
            break;
        case ACTION_AFTERBURNER:
            if (input.kind == ControlInput::PRESSED) {
                m_object->SetSpeedToReach(m_afterburnerSpeed);
                m_object->SetPlaneSpeedState(2);
                if (!IsMultiplayer())
                    Statistics::GetInstance()->OnStartAfterBurner();
            } else if (input.kind == ControlInput::RELEASED) {
                // The statistics are told of the release outside the state test below, so a burn
                // cut short by the brake is ended as well.
                if (!IsMultiplayer()) {
                    Statistics::GetInstance()->OnStopAfterBurner();
                    AchievementsManager::GetInstance()->CheckFuelBuster();
                }
                // The throttle snapped from full to idle presses the brake in the same
                // update (presses come before releases): the brake keeps its speed.
                if (m_object->m_planeSpeedState == 2) {
                    m_object->SetSpeedToReach(m_cruiseSpeed);
                    m_object->SetPlaneSpeedState(1);
                }
            }
            break;
        case ACTION_BRAKE:
            if (input.kind == ControlInput::PRESSED) {
                m_object->SetSpeedToReach(m_minSpeed);
                m_object->SetPlaneSpeedState(0);
            } else if (input.kind == ControlInput::RELEASED && m_object->m_planeSpeedState == 0) {
                m_object->SetSpeedToReach(m_cruiseSpeed);
                m_object->SetPlaneSpeedState(1);
            }
            break;
        case ACTION_FIRE:
        case ACTION_CANNON:
        case ACTION_CHANGE_TARGET:
        case ACTION_NEXT_WEAPON:
        case ACTION_FLARES:
            OnWeaponInput(input.action, input.kind, ms);
            break;
        default:
            break;
        }
    }
}

bool PlayerController::IsMultiplayer()
{
    const CLevel* level = CLevel::PeekInstance();
    // No level counts as single player.
    return level && level->m_multiplayer;
}

void PlayerController::UpdateStatistics(unsigned long ms)
{
    CLevel* level = CLevel::PeekInstance();
    // Update calls this before its own test of the object, so the null check is needed here too.
    if (!m_object || IsMultiplayer())
        return;
    Statistics* stats = Statistics::GetInstance();
    stats->UpdateFlyDistance(m_object);
    stats->UpdateFlyTime(ms, level ? level->m_playerPlaneId : 0);
    AchievementsManager* achievements = AchievementsManager::GetInstance();
    achievements->CheckFrequentTraveler();
    achievements->CheckDangerousDave(m_object->m_position.Z, level && level->m_cameraControl.GetControlType() == 8);
    achievements->CheckTopDown();
    achievements->CheckTester();
}

void PlayerController::Update(unsigned long ms)
{
    UpdateStatistics(ms);
    if (!m_active || !m_object)
        return;
    ProcessMessages();
    CLevel* level = CLevel::PeekInstance();
    // Under camera control type 5 the inputs are not read, but the smoothing below still runs on
    // the object's last rates.
    if (!level || level->m_cameraControl.GetControlType() != 5)
        UpdateInput(ms);
    // The share of the gap closed this frame grows with its length: 16 ms gives 0.128, so from 0
    // towards 0.04 the first step reaches 0.00512. From 125 ms on it is capped at 1, since a
    // larger share would overshoot the wanted rate.
    const float k = std::min(1.f, ms / 1000.f * 8.f);
    CDynamicObject* o = m_object;
    o->m_controlInput = o->m_prevControlInput + (o->m_angularVelocity - o->m_prevControlInput) * k;
    // Only pitch and roll take the smoothed value back. Yaw in Z stays as the input set it.
    o->m_angularVelocity.X = o->m_controlInput.X;
    o->m_angularVelocity.Y = o->m_controlInput.Y;
    UpdateWeapons(ms);
    // Once a second of flight, the flight's state for a reader of the log.
    m_logTimer += ms;
    if (m_logTimer >= 1000) {
        // Subtracting keeps the remainder, so the log stays at one line a second on average: a
        // timer at 1010 goes on from 10.
        m_logTimer -= 1000;
        // Degrees from the -Y axis: forward (0, -1) is heading 0 and forward (-1, 0) is 90.
        // SetRotation uses the same -Y as the nose's rest direction.
        const float heading = std::atan2(-o->m_forward.X, -o->m_forward.Y) * 57.29578f;
        __App_info("Player", __LINE__, "heading %.1f height %.0f speed %.0f at %.0f %.0f energy %.0f", heading,
                   o->m_position.Z, o->m_speed, o->m_position.X, o->m_position.Y, m_energy);
        // Where the target lies from the nose: what a script that flies the mission aims by.
        if (const CDynamicObject* t = GetTargetObject()) {
            const engine::core::vector3d<float> d = t->m_position - o->m_position;
            float side = std::atan2(-d.X, -d.Y) * 57.29578f - heading;
            // Brings the difference into -180 to 180, the shorter way round. A bearing of 170 with
            // a heading of -170 gives 340, which becomes -20.
            while (side > 180.f)
                side -= 360.f;
            while (side < -180.f)
                side += 360.f;
            // The horizontal distance alone, so that the atan2 below yields the elevation angle; a
            // target straight above has 0 here and still gives 90.
            const float flat = std::sqrt(d.X * d.X + d.Y * d.Y);
            __App_info("Player", __LINE__, "target %d at %.0f %.0f %.0f range %.0f side %.1f above %.1f locked %d",
                       m_target, t->m_position.X, t->m_position.Y, t->m_position.Z, d.getLength(), side,
                       std::atan2(d.Z, flat) * 57.29578f, m_locked ? 1 : 0);
        }
    }
    // Runs before UpdateVapour, which asks IsDead, so a death found in this frame hides the vapour
    // in the same frame.
    UpdateLife(ms);
    if (level && level->m_cameraControl.GetControlType() == 2)
        UpdateEngineSound(ms);
    UpdateSpeedFX();
    UpdateVapour();
    if (level) {
        level->m_cameraControl.m_yawLean = static_cast<int>(o->m_angularVelocity.Z * 150.f);
        // A smoothed pitch of 0.04 leans the camera by 10. The cast drops fractions, so anything
        // under 0.004 either way gives no lean.
        level->m_cameraControl.m_pitchLean = static_cast<int>(o->m_controlInput.X * 250.f);
    }
}

void PlayerController::UpdateEngineSound(unsigned long ms)
{
    const float dt = ms / 1000.f;
    // A reference to the member, not the game level: the sound level carries over from frame to
    // frame.
    float& level = m_engineSoundLevel;
    switch (m_object->m_planeSpeedState) {
    case 0:
        // The rates are per second, so the fall from 11 to 8 takes about 1.7 s, while the
        // afterburner's rise from 11 to 14 takes a third of a second. The max and min stop a long
        // frame from passing the goal.
        level = std::max(8.f, level - 1.8f * dt);
        break;
    case 1:
        // Cruise can be reached from either side, after the afterburner or after the brake, so the
        // direction depends on where the level stands.
        level = level > 11.f ? std::max(11.f, level - 1.8f * dt) : std::min(11.f, level + 1.8f * dt);
        break;
    case 2:
        level = std::min(14.f, level + 9.f * dt);
        break;
    default:
        break;
    }
    // Inside the cockpit the engine is quieter than outside.
    SetEngineSoundMix((level - 8.f) / 6.f, 0.2f, EnginePitch(m_object));
}

void PlayerController::PlayDeathSounds()
{
    VyreGame* game = VyreGame::GetInstance();
    // The normal-thrust loop stands for all three engine loops: if it is not playing, none of them
    // is touched.
    if (game && weapons::IsGameSoundPlaying(soundrow::kPlaneNormalThrust)) {
        for (unsigned id : {soundrow::kPlaneNormalThrust, soundrow::kPlaneAfterburner, soundrow::kPlaneBrakes})
            game->StopSound(id);
        // The volumes return to normal thrust alone, so the mix heard at the moment of death is
        // not left behind.
        game->SetSoundVolume(soundrow::kPlaneNormalThrust, 1.f);
        game->SetSoundVolume(soundrow::kPlaneAfterburner, 0.f);
        game->SetSoundVolume(soundrow::kPlaneBrakes, 0.f);
    }
    for (unsigned id : {soundrow::kEnemyLock1, soundrow::kEnemyLock2, soundrow::kEnemyLaunch, soundrow::kPlaneGun})
        if (weapons::IsGameSoundPlaying(id))
            weapons::StopGameSound(id);
    // Started after the stops above, so the explosion is not mixed with the lock tones or the gun.
    weapons::PlayGameSound(soundrow::kPlaneExplosion);
}
