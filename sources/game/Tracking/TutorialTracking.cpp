/*
 * Follows one tutorial step at a time and marks it complete once its condition is met.
 * StartTrackingAction picks the step and clears its counters; the input callbacks then add to the
 * pitch and roll sums, while Update, given the elapsed milliseconds, tests the condition and runs
 * the blink and hint timers. Completion stays set until the next start. Without a level or player
 * the speed and altitude steps simply keep waiting.
 */
#include "game/Tracking/TutorialTracking.h"

#include "game/Levels/CLevel.h"
#include "game/Objects/CDynamicObject.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/VyreGame.h"

namespace
{
const float kQuarterTurn = 0.7853982f;
const float kMinNormal = 1.17549435e-38f;

// Input one way adds to that way's sum; input the other way clears it unless
// it has already passed a quarter turn.
void Accumulate(float value, float& positive, float& negative)
{
    // Zero, subnormal values and NaN fail both tests, so resting controls neither add nor clear.
    // With sums of 0.6 and 0, an input of -0.1 leaves 0 and 0.1; a positive sum of 0.8 would have
    // been kept.
    if (value >= kMinNormal) {
        positive += value;
        if (negative < kQuarterTurn)
            negative = 0.f;
    } else if (value <= -kMinNormal) {
        negative -= value;
        if (positive < kQuarterTurn)
            positive = 0.f;
    }
}
} // namespace

void TutorialTracking::StartTrackingAction(int step)
{
    // Step and flag are set before OnStart, which switches on the step and completes STEP_NOTHING
    // at once.
    m_step = step;
    m_complete = false;
    OnStart();
}

void TutorialTracking::OnStart()
{
    m_startDelay = 0;
    switch (m_step) {
    case STEP_PITCH_ROLL:
        m_positiveRoll = m_negativeRoll = m_negativePitch = m_positivePitch = 0.f;
        m_timer = 0;
        break;
    case STEP_SPEED:
        m_highSpeedReached = m_slowedDown = false;
        m_speedBarLit = false;
        m_speedBarBlinking = true;
        m_timer = 0;
        break;
    case STEP_CAMERA:
        m_cameraMode8Seen = m_cameraMode2Seen = false;
        m_timer = 0;
        break;
    case STEP_NOTHING:
        m_complete = true;
        break;
    default:
        break;
    }
}

void TutorialTracking::OnPitch(float value)
{
    if (m_step == STEP_PITCH_ROLL)
        Accumulate(value, m_positivePitch, m_negativePitch);
}

void TutorialTracking::OnRoll(float value)
{
    if (m_step == STEP_PITCH_ROLL)
        Accumulate(value, m_positiveRoll, m_negativeRoll);
}

void TutorialTracking::Update(int dt)
{
    if (m_step == STEP_NONE)
        return;
    // The first second is a pause: no condition is judged, though OnPitch and OnRoll already add
    // up.
    if (m_startDelay <= 999) {
        m_startDelay += dt;
        return;
    }
    const CLevel* level = CLevel::PeekInstance();
    const CDynamicObject* player = level ? level->GetPlayerAircraft() : nullptr;
    switch (m_step) {
    case STEP_PITCH_ROLL:
        if (m_positiveRoll > kQuarterTurn && m_negativeRoll > kQuarterTurn && m_negativePitch > kQuarterTurn &&
            m_positivePitch > kQuarterTurn)
            m_complete = true;
        m_timer += dt;
        // Fifteen seconds after that pause the step passes even if the four sums fall short.
        if (m_timer > 15000) {
            m_complete = true;
            m_timer = 0;
        }
        break;
    case STEP_SPEED: {
        if (m_speedBarBlinking) {
            m_timer += dt;
            if (m_timer > 500) {
                m_timer -= 500;
                m_speedBarLit = !m_speedBarLit;
            }
        }
        // Once the speed control has been touched the highlights stay off.
        if (SWFHudMenu* hud = Hud())
            hud->SetSpeedBarHighlights(m_speedBarBlinking && m_speedBarLit);
        if (!player)
            break;
        const float speed = player->m_speed;
        bool check = false;
        // Either order counts. With a minimum speed of 3000, dropping under 4000 first is
        // remembered, and passing 11500 later completes the step in that same update.
        if (!m_highSpeedReached && speed > 11500.f) {
            m_highSpeedReached = true;
            check = true;
        } else {
            if (!m_slowedDown && speed < player->m_minSpeed + 1000.f)
                m_slowedDown = true;
            check = m_highSpeedReached;
        }
        if (check && m_slowedDown)
            m_complete = true;
        break;
    }
    case STEP_ALTITUDE:
        if (player && player->m_position.Z * 0.0328f >= 5000.f)
            m_complete = true;
        break;
    case STEP_CAMERA: {
        m_timer += dt;
        if (m_timer >= 501) {
            m_timer -= 500;
            if (SWFHudMenu* hud = Hud())
                hud->PlayCameraHint();
            ++m_cameraHints;
        }
        if (!level)
            break;
        const int type = level->m_cameraControl.GetControlType();
        if (type == 8)
            m_cameraMode8Seen = true;
        if (type == 2)
            m_cameraMode2Seen = true;
        // The two views are remembered in any order, but the step ends on the return to type 1;
        // the HUD's OffModeCam command cycles 1, 8, 2, 1.
        if (m_cameraMode8Seen && m_cameraMode2Seen && type == 1)
            m_complete = true;
        break;
    }
    default:
        break;
    }
}
