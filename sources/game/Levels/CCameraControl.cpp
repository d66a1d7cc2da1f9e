/*
 * Works out the game camera's position, look-at point and up vector for the current view type and
 * hands them to the scene camera. SetControlType switches views: it undoes what the old view
 * changed, resets the smoothing state and loads the new view's distances. Update then moves
 * m_position, m_lookAt and m_back by the rule of that type, in many of them following an object
 * found by its stored index. Apply writes the result to the scene node, adding a counted shake.
 * Several types also refresh the far plane and fog from the camera's height.
 */
#include "game/Levels/CCameraControl.h"

#include "game/CEngine.h"
#include "game/Controllers/PlayerController.h"
#include "game/Effects/AfterburnerFX.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/Triggers/CTriggerCinematic.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Scene3d.h"
#include "game/Terrain/CROAMSceneNode.h"
#include "game/VyreGame.h"
#include "game/Weapons/WeaponMath.h"
#include "gameutil/GameMath.h"
#include "game/Controllers/ObjectController.h"
#include "game/Controllers/PlayerController.h"
#include "platform/GamePadManager.h"

#include "core/CMatrix4.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneNode.h"

#include "CSoundPackDef.h"

#include <cmath>

#include <algorithm>

namespace
{
// The pad key a cinematic may leave held.
const uint32_t kCinematicKey = 0x2000;

typedef engine::core::vector3d<float> vec3;

// The weapon type of the player's current slot (none without a player).
unsigned char PlayerWeaponType()
{
    // The cast gives null for a controller of another class, so that case reads as None, like a
    // missing level.
    const CLevel* level = CLevel::PeekInstance();
    const PlayerController* player = level ? dynamic_cast<const PlayerController*>(level->m_playerController) : nullptr;
    return player ? player->CurrentWeapon().m_type : static_cast<unsigned char>(WeaponType::None);
}

vec3 Lerp(const vec3& a, const vec3& b, float k)
{
    // k is not limited here: callers keep it at 1 or below, since a larger k would overshoot b.
    return a + (b - a) * k;
}

vec3 Normalised(vec3 v)
{
    // v is a copy, so the caller's vector keeps its length.
    return v.normalize();
}

vec3 Lengthened(vec3 v, float length)
{
    return v.normalize() * length;
}
} // namespace

void CCameraControl::SetControlType(int type)
{
    // Setting the type already in force changes nothing, so repeated calls do not restart the
    // smoothing.
    if (type == m_type)
        return;
    // Makes the next Update snap to the followed object instead of blending from the old view's
    // vectors.
    m_initialised = false;
    m_forward = vec3();
    // Zero marks the distance as unset: UpdateGameplay then starts at m_followDistance instead of
    // easing towards it.
    m_currentDistance = 0.f;
    m_up = vec3(0.f, 0.f, 1.f);
    m_previousType = m_type;
    m_type = type;
    // Camera 0 is selected first because the near plane changes below act on whichever camera is
    // current.
    Scene3d* scene = Scene3d::PeekInstance();
    if (scene)
        scene->SetCurCamera(0);
    if (m_previousType == 2)
        CockpitSetVisible(false);
    // A key held through a cinematic is let go as it ends.
    if (m_previousType == 7) {
        GamePad* pad = GamePadManager::GetInstance()->GetGamePad(0);
        if (pad && (pad->GetKeys() & kCinematicKey))
            pad->KeyboardKeyReleased(kCinematicKey);
    }
    // Leaving the missile camera (not for its explosion) gives the player back
    // the view of its aircraft, the HUD and the near plane.
    if (m_previousType == 3 && type != 4 && type != 0) {
        const CLevel* level = CLevel::PeekInstance();
        if (PlayerController* player = level ? dynamic_cast<PlayerController*>(level->m_playerController) : nullptr)
            player->StopMissileCamera();
        HUDShow();
        if (scene && scene->GetCurCameraNode())
            scene->GetCurCameraNode()->setNearValue(110.5f);
    }
    // Runs before the switch below, so a new view that hides the HUD (3 or 5) has the last word.
    if (m_previousType == 4 || m_previousType == 5)
        HUDShow();
    UpdateEngineSounds(type);
    // The speed lines belong to the chase view (and the views it returns from).
    if (type != 0 && type != 1 && type != 6) {
        const CLevel* level = CLevel::PeekInstance();
        if (PlayerController* player = level ? dynamic_cast<PlayerController*>(level->m_playerController) : nullptr)
            player->StopSpeedFX();
    }
    switch (type) {
    case 1:
        m_smoothing = 8.f;
        // Distances run along the forward vector, so a negative one lies behind the aircraft: an
        // extent of 20 gives -120.
        m_followDistance = -100.f - m_modelExtentY;
        m_height = 50.f;
        m_vibrationMin = -0.2f;
        m_vibrationMax = 0.2f;
        break;
    case 2:
        m_smoothing = 4.f;
        CockpitSetVisible(true);
        break;
    case 3: {
        m_smoothing = 20.f;
        m_followDistance = -5.f;
        m_height = 40.f;
        m_sideOffset = PlayerWeaponType() == WeaponType::Bomb ? 65.f : 35.f;
        HUDHide();
        Scene3d* wrapper = Scene3d::PeekInstance();
        if (wrapper && wrapper->GetCurCameraNode())
            wrapper->GetCurCameraNode()->setNearValue(50.f);
        break;
    }
    case 4: {
        // The target must be looked up before m_target is cleared below. From then on the view
        // keeps looking at the point where the object was at the switch.
        CDynamicObject* o = GetNodeTarget();
        if (o)
            m_lookAt = o->m_position;
        m_target = -1;
        m_forward = -m_back;
        // m_up was reset to the world's Z axis above, so this side vector is horizontal.
        m_side = m_back.crossProduct(m_up);
        // m_back points from the look-at point to the camera, so this pulls the view 10000 units
        // away.
        m_position += m_back * 10000.f;
        CLevel* level = CLevel::PeekInstance();
        m_explosionStart = level ? static_cast<int>(level->m_currentTime) : 0;
        break;
    }
    case 5:
        HUDHide();
        // Starts 160 units behind; UpdateFreeLook then draws the view back to 320.
        m_freeLookOffset = -160.f;
        break;
    case 8:
        m_smoothing = 2.f;
        break;
    default:
        break;
    }
}

bool CCameraControl::IsEngineView(int type)
{
    return type == 1 || type == 2 || type == 5 || type == 7 || type == 8;
}

void CCameraControl::UpdateEngineSounds(int type)
{
    const CLevel* level = CLevel::PeekInstance();
    // The thrust loop stands for all three: they start and stop together, so only this one is
    // asked about.
    if (IsEngineView(type)) {
        // Not while the mission loads (its view is set then): the next loading step
        // silenced the loops before a sample of them was heard, a click out of silence.
        // The flight's start starts them.
        if (!weapons::IsGameSoundPlaying(soundrow::kPlaneNormalThrust) && level && level->m_running) {
            // The loops start at the mix of the engine as it runs (the flame's level),
            // which the flame or the cockpit then keeps each frame.
            const CDynamicObject* player = level->GetPlayerAircraft();
            const float size = player && player->m_afterburner ? player->m_afterburner->m_size : 11.f;
            // Flame sizes 8 to 14 map to 0 to 1, and the default 11 gives (11 - 8) / 6 = 0.5. The
            // second value depends on the view: 1 for chase, 0.2 for the cockpit, 0.5 for the
            // others.
            SetEngineSoundMix((size - 8.f) / 6.f, type == 1 ? 1.f : (type == 2 ? 0.2f : 0.5f), EnginePitch(player));
            weapons::PlayGameSound(soundrow::kPlaneNormalThrust, true);
            weapons::PlayGameSound(soundrow::kPlaneAfterburner, true);
            weapons::PlayGameSound(soundrow::kPlaneBrakes, true);
        }
    } else if (weapons::IsGameSoundPlaying(soundrow::kPlaneNormalThrust)) {
        weapons::StopGameSound(soundrow::kPlaneNormalThrust);
        weapons::StopGameSound(soundrow::kPlaneAfterburner);
        weapons::StopGameSound(soundrow::kPlaneBrakes);
    }
    // A cinematic silences the lock warnings and the enemy launch.
    if (type == 7) {
        // Type 7 is also an engine view, so the loops above may keep running while these stop.
        weapons::StopGameSound(soundrow::kEnemyLock1);
        weapons::StopGameSound(soundrow::kEnemyLock2);
        weapons::StopGameSound(soundrow::kEnemyLaunch);
    }
}

void CCameraControl::CockpitSetVisible(bool v)
{
    m_cockpitVisible = v;
    const CLevel* level = CLevel::PeekInstance();
    // The controller gets the opposite flag: showing the cockpit hides the player, and leaving it
    // brings the player back.
    if (level && level->m_playerController)
        level->m_playerController->setVisible(!v);
}

void CCameraControl::HUDShow()
{
    if (VyreGame* game = VyreGame::GetInstance())
        game->m_hudEnabled = true;
}

void CCameraControl::HUDHide()
{
    if (VyreGame* game = VyreGame::GetInstance())
        game->m_hudEnabled = false;
}

void CCameraControl::SetNodeTarget(CDynamicObject* target)
{
    // An index is stored, not a pointer, and GetNodeTarget looks it up anew on each call, so no
    // object pointer is kept between frames.
    m_target = target ? target->m_index : -1;
}

CDynamicObject* CCameraControl::GetNodeTarget() const
{
    CLevel* level = CLevel::PeekInstance();
    return level ? level->FindObj(m_target) : nullptr;
}

void CCameraControl::UpdateVibration(const CDynamicObject* o)
{
    // The steps are per call, not scaled by time, so the range changes faster at a higher frame
    // rate. State 0 narrows it to about 0.01 either way, state 1 settles it at 0.1 and state 2
    // widens it.
    switch (o->m_planeSpeedState) {
    case 0:
        if (m_vibrationMin < -0.01f)
            m_vibrationMin += 0.005f;
        if (m_vibrationMax > 0.01f)
            m_vibrationMax -= 0.005f;
        break;
    case 1:
        // The limit stops the step from passing the goal: -0.105 + 0.01 would be -0.095, so -0.1
        // is taken.
        if (m_vibrationMin < -0.1f)
            m_vibrationMin = std::min(-0.1f, m_vibrationMin + 0.01f);
        else if (m_vibrationMin > -0.1f)
            m_vibrationMin = std::max(-0.1f, m_vibrationMin - 0.01f);
        if (m_vibrationMax < 0.1f)
            m_vibrationMax = std::min(0.1f, m_vibrationMax + 0.01f);
        else if (m_vibrationMax > 0.1f)
            m_vibrationMax = std::max(0.1f, m_vibrationMax - 0.01f);
        break;
    case 2:
        // The test comes before the step, so the range may end past 0.25: from -0.2 it goes to
        // -0.3 and stays there.
        if (m_vibrationMin > -0.25f)
            m_vibrationMin -= 0.1f;
        if (m_vibrationMax < 0.25f)
            m_vibrationMax += 0.1f;
        break;
    default:
        break;
    }
    // The missile view widens the range a little more on each call, on top of the speed state's
    // change.
    if (m_type == 3) {
        m_vibrationMin -= 0.002f;
        m_vibrationMax += 0.002f;
    }
}

void CCameraControl::UpdateGameplay(CDynamicObject* o, float s)
{
    if (m_initialised) {
        // The cap at 1 keeps a long frame from overshooting. With smoothing 8, a 0.05 s frame
        // moves 40 % of the way, and one of 0.125 s or more goes all the way.
        const float k = std::min(1.f, m_smoothing * s);
        m_forward = Lerp(m_forward, o->m_forward, k);
        m_up = Lerp(m_up, o->m_up, k);
    } else {
        m_forward = o->m_forward;
        m_up = o->m_up;
    }
    if (m_currentDistance == 0.f) {
        m_currentDistance = m_followDistance;
    } else {
        UpdateVibration(o);
        const float k2 = std::min(1.f, s * 0.5f);
        // Added to the negative follow distance by speed state: from -120, state 0 aims at -117.5,
        // state 1 at -125 and state 2 at -160, so the aircraft draws ahead in state 2.
        const float offsets[3] = {2.5f, -5.f, -40.f};
        if (o->m_planeSpeedState >= 0 && o->m_planeSpeedState <= 2) {
            const float goal = m_followDistance + offsets[o->m_planeSpeedState];
            m_currentDistance += (goal - m_currentDistance) * k2;
        }
    }
    // Position and look-at point are offsets from the object until its world position is added at
    // the end.
    m_position = m_forward * m_currentDistance * 1.1f + m_up * m_height;
    m_lookAt = m_forward * 1500000.f;
    // Taken before the side offset and the shake, so neither disturbs m_back.
    m_back = Normalised(m_position - m_lookAt);
    if (m_type == 3)
        m_position += Normalised(m_position.crossProduct(m_up)) * m_sideOffset;
    m_position += ShakeOffset();
    m_position += o->m_position;
    m_lookAt += o->m_position;
}

CCameraControl::vec3 CCameraControl::ShakeOffset() const
{
    const CLevel* level = CLevel::PeekInstance();
    // A start time of 0 means no flash. For 1500 ms after a start the offsets are drawn between -5
    // and 5 on each axis, in place of the much smaller vibration range.
    if (level && level->m_flashStartTime != 0 &&
        static_cast<int>(level->m_currentTime) - static_cast<int>(level->m_flashStartTime) <= 1500)
        return vec3(static_cast<float>(getRand(-5, 5)), static_cast<float>(getRand(-5, 5)),
                    static_cast<float>(getRand(-5, 5)));
    return vec3(getRand(m_vibrationMin, m_vibrationMax), getRand(m_vibrationMin, m_vibrationMax),
                getRand(m_vibrationMin, m_vibrationMax));
}

void CCameraControl::UpdateFreeLook(CDynamicObject* o, float s)
{
    engine::core::matrix4 turn;
    turn.setRotationRadians(vec3((m_freeLookY / 4) * 0.02f, 0.f, m_freeLookX / 1.55f * 0.02f));
    // The node's rotation alone: its transformation carries the model's scale
    // too (6 for the player's aircraft), which pushed the view six times
    // farther back and left the aircraft a speck behind its glow.
    engine::core::matrix4 node;
    if (o->GetSceneNode())
        o->GetSceneNode()->getRotation().getMatrix_transposed(node);
    node.setTranslation(vec3());
    const engine::core::matrix4 both = node * turn;
    // The model faces along its -Y axis, so turning that vector by the node's rotation and the
    // player's look gives the view direction.
    both.rotateVect(m_forward, vec3(0.f, -1.f, 0.f));
    m_up = o->m_up;
    m_position = m_up * 50.f + m_forward * m_freeLookOffset;
    m_lookAt = m_forward * 1500000.f;
    m_back = Normalised(m_position - m_lookAt);
    m_position += o->m_position;
    m_lookAt += o->m_position;
    // Moves back 300 units a second after this frame's position is set, so -320 is reached after a
    // little over half a second.
    m_freeLookOffset = std::max(-320.f, m_freeLookOffset - 300.f * s);
}

void CCameraControl::UpdateLose(unsigned dt)
{
    const vec3 d = m_losePoint - m_lookAt;
    // m_back and m_side serve here as the vertical and sideways parts of the movement; m_back gets
    // its usual meaning again at the end.
    m_back = Normalised(vec3(0.f, 0.f, d.Z));
    m_side = Normalised(m_up.crossProduct(vec3(d.X, d.Y, 0.f)));
    const vec3 v = Normalised(m_back * 9.f + m_side * 15.5f);
    // dt is in milliseconds here, so the speed is 20 units per millisecond: a 33 ms frame moves
    // the camera 660 units. m_lookAt does not move.
    m_position += v * 20.f * static_cast<float>(dt);
    m_back = Normalised(m_position - m_lookAt);
}

void CCameraControl::UpdateCinematic()
{
    const CLevel* level = CLevel::PeekInstance();
    const CTriggerCinematic* cinematic = level ? level->m_cinematicTrigger : nullptr;
    if (!cinematic)
        return;
    // Either dummy may be missing; its point then keeps the value it had before.
    if (cinematic->m_cameraDummy)
        m_position = cinematic->m_cameraDummy->getAbsolutePosition();
    if (cinematic->m_targetDummy)
        m_lookAt = cinematic->m_targetDummy->getAbsolutePosition();
    m_back = Normalised(m_position - m_lookAt);
}

void CCameraControl::UpdateOffMode(CDynamicObject* o, float s)
{
    const vec3 U = o->m_up;
    const vec3 F = o->m_forward;
    vec3 c, b;
    const CLevel* level = CLevel::PeekInstance();
    const ObjectController* player = level ? level->m_playerController : nullptr;
    const CDynamicObject* target = player ? player->GetTargetObject() : nullptr;
    if (target) {
        // c is the camera and b the look-at point, both as offsets from the followed object.
        b = U * 100.f - F * 50.f;
        const vec3 h = target->m_position - o->m_position;
        // Half the way to the target, but at most 1000 units: a target 600 away gives 300, one
        // 5000 away gives 1000.
        const float m = std::min(h.getLength() / 2.f, 1000.f);
        const vec3 p = Normalised(h) * m;
        vec3 dir = Normalised(p - b);
        // The stored limits are both 0: such a direction vanishes.
        if (std::fabs(dir.Z) > 0.f)
            dir = vec3();
        c = b - dir * 400.f;
        // When dir was cleared, c equals b, about 112 units long, and is stretched to 350 to stay
        // clear of the aircraft.
        if (c.getLength() < 350.f)
            c = Lengthened(c, 350.f);
    } else {
        // Without a target the camera stands to one side and behind, looking at a point slightly
        // ahead of and above the aircraft.
        c = F.crossProduct(vec3(0.f, 0.f, 1.f)) * 500.f - F * 400.f;
        b = U * 200.f + F * 100.f;
    }
    if (m_initialised) {
        const float k = std::min(1.f, s * m_smoothing);
        // The old points are made relative to where the object was last frame, so only the offset
        // is smoothed and the camera does not lag behind the flight. The look-at point follows at
        // half the rate.
        c = Lerp(m_position - m_previousFollowed, c, k);
        b = Lerp(m_lookAt - m_previousFollowed, b, k / 2.f);
    }
    // Blending between two offsets can cut close past the aircraft, so the distance is held to at
    // least 250 after it.
    if (c.getLength() < 250.f)
        c = Lengthened(c, 250.f);
    m_position = c + o->m_position;
    m_lookAt = b + o->m_position;
    // Must be kept on each pass, the first included, since the next blend subtracts it.
    m_previousFollowed = o->m_position;
    m_back = Normalised(m_position - m_lookAt);
}

void CCameraControl::Update(unsigned dt)
{
    if (m_type == 4) {
        // The explosion view ends by itself: the HUD's key ends it.
        CLevel* level = CLevel::PeekInstance();
        const int now = level ? static_cast<int>(level->m_currentTime) : 0;
        // Setting the start to -1 makes the key release happen once; later calls fall through to
        // the drift below.
        if (m_explosionStart >= 0 && now - m_explosionStart > 5000) {
            m_explosionStart = -1;
            if (GamePad* pad = GamePadManager::GetInstance()->GetGamePad(0))
                pad->KeyboardKeyReleased(0x2000);
            return;
        }
        // The drift is a fixed step per call and does not use dt.
        m_position += m_back * 100.f + m_side * 100.f;
        return;
    }
    // The lose and cinematic views come before the target lookup because they must run without a
    // followed object.
    if (m_type == 6) {
        UpdateLose(dt);
        UpdateFarValue(dt);
        return;
    }
    if (m_type == 7) {
        UpdateCinematic();
        UpdateFarValue(dt);
        return;
    }
    CDynamicObject* o = GetNodeTarget();
    // With no object to follow, or in type 0, the camera stays where it was.
    if (!o || m_type == 0)
        return;
    const float s = dt / 1000.f;
    switch (m_type) {
    case 1:
    case 3:
        UpdateGameplay(o, s);
        break;
    case 2:
        m_forward = o->m_forward;
        m_up = o->m_up;
        // The cockpit view sits 100 units ahead of the object's origin and takes its axes
        // directly, without smoothing.
        m_position = m_forward * 100.f;
        m_lookAt = m_forward * 1500000.f;
        m_back = Normalised(m_position - m_lookAt);
        m_position += ShakeOffset() + o->m_position;
        m_lookAt += o->m_position;
        break;
    case 5:
        UpdateFreeLook(o, s);
        break;
    case 8:
        UpdateOffMode(o, s);
        break;
    default:
        return;
    }
    UpdateFarValue(dt);
    // Set only after a view has filled the vectors, so the next frame has something valid to blend
    // from.
    m_initialised = true;
}

void CCameraControl::UpdateFarValue(unsigned dt)
{
    m_farCountdown -= static_cast<float>(dt);
    if (m_farCountdown >= 0.f)
        return;
    // Restarted before the camera is checked, so a missing camera is tried again after another 400
    // ms.
    m_farCountdown = 400.f;
    Scene3d* scene = Scene3d::PeekInstance();
    engine::scene::ICameraSceneNode* camera = scene ? scene->GetCurCameraNode() : nullptr;
    if (!camera)
        return;
    // The height comes from the scene node, that is, from the position last applied, not from
    // m_position.
    const FarAndFog f = FarAndFogAt(camera->getAbsolutePosition().Z, m_farBase);
    camera->setFarValue(f.farValue);
    CLevel* level = CLevel::PeekInstance();
    if (CEngine::s_driver && level) {
        CEngine::s_driver->setFog(level->m_fogColor, level->m_skyBuilt, f.fogStart, f.fogEnd, f.density, false, false);
        if (level->m_terrainNode && level->m_skyBuilt)
            level->m_terrainNode->setHaze(level->m_fogColor, f.groundFogStart, f.fogStart, f.fogEnd, f.density);
    }
}

CCameraControl::FarAndFog CCameraControl::FarAndFogAt(float h, float c)
{
    // Low, the view reaches 1.8 times the base (past the ground lock range of
    // 250000) and the haze starts at 60 % of it: a target at lock range stands out
    // from the ground. Drawn to the base only, with the haze from 40 %, the
    // deserts' pale haze stood as a wall over the land and ground targets at
    // 2 km were grey smudges or not drawn at all.
    FarAndFog f;
    float endPercent, startPercent = 60.f;
    if (h <= 180000.f) {
        f.farValue = LinealInter(h, 180000.f, 1.8f * c, 2.5f * c);
        endPercent = LinealInter(h, 180000.f, 102.f, 99.f);
        f.density = LinealInter(h, 180000.f, 0.000006f, 0.0000045f);
    } else if (h <= 294117.f) {
        // These constants repeat the end values passed for the low band and the start values for
        // the high one, so crossing a boundary causes no jump. At height 200000 with base 100000
        // the far value is 250000, and the haze runs from 150000 to 247500.
        f.farValue = 2.5f * c;
        endPercent = 99.f;
        f.density = 0.0000045f;
    } else {
        const float hh = h - 294117.f;
        f.farValue = LinealInter(hh, 294117.f, 2.5f * c, 3.8f * c);
        endPercent = LinealInter(hh, 294117.f, 99.f, 96.f);
        f.density = LinealInter(hh, 294117.f, 0.0000045f, 0.000003f);
        startPercent = LinealInter(hh, 294117.f, 60.f, 45.f);
    }
    f.fogStart = f.farValue * startPercent / 100.f;
    f.fogEnd = f.farValue * endPercent / 100.f;
    // The land fades from the eye on: with the units' haze, from 60 %, the
    // sunlit dunes nearer ran unfaded, a band in their own sand colour along the
    // horizon that tilted with the view.
    f.groundFogStart = 0.f;
    return f;
}

void CCameraControl::Apply()
{
    Scene3d* scene = Scene3d::PeekInstance();
    engine::scene::ICameraSceneNode* camera = scene ? scene->GetCurCameraNode() : nullptr;
    if (!camera)
        return;
    // The shake moves copies, so it never builds up in m_position or m_lookAt.
    vec3 p = m_position;
    vec3 t = m_lookAt;
    if (m_shake) {
        const int n = m_shakeCounter;
        // The strength is 2 until the last four calls, then fades with n: 2, 1.5, 1, 0.5.
        const float x = n > 4 ? 2.f : n * 0.25f * 2.f;
        --m_shakeCounter;
        // Eye and target shift by the same amount, so the view slides without turning. The last
        // four calls go -Z, -X, +Z, +X as n falls from 4 to 1.
        switch ((n - 1) % 4) {
        case 0:
            p.X += x;
            t.X += x;
            break;
        case 1:
            p.Z += x;
            t.Z += x;
            break;
        case 2:
            p.X -= x;
            t.X -= x;
            break;
        default:
            p.Z -= x;
            t.Z -= x;
            break;
        }
        if (m_shakeCounter <= 0)
            m_shake = false;
    }
    camera->setPosition(p);
    camera->setTarget(t);
    camera->setUpVector(m_up);
}
