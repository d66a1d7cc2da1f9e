#pragma once
// Watches the player through one tutorial step until it is done: pitch and
// roll both ways, a speed change, an altitude, the camera views. The tutorial
// trigger starts a step and asks whether it is complete; the player controller
// reports pitch and roll input and the HUD a touch on the speed control. It
// reads the level's player object and camera control and owns nothing.
#include "game/CSingleton.h"

#include <cstdint>

class TutorialTracking : public CSingleton<TutorialTracking>
{
public:
    enum Step
    {
        STEP_NONE = -1,
        STEP_PITCH_ROLL = 0,
        STEP_SPEED = 1,
        STEP_ALTITUDE = 2,
        STEP_CAMERA = 3,
        STEP_NOTHING = 4
    };

    void StartTrackingAction(int step);
    void OnStart();
    void Update(int dt);
    // False while no step is tracked.
    bool IsActionComplete() const { return m_step != STEP_NONE && m_complete; }
    void OnPitch(float value);
    void OnRoll(float value);
    // The player touched the speed control: the speed bar stops blinking.
    void OnSpeed() { m_speedBarBlinking = false; }

    int32_t m_step = STEP_NONE;
    bool m_complete = false;
    // Milliseconds since the step started, counted up to 1000.
    int32_t m_startDelay = 0;
    float m_positiveRoll = 0.f, m_negativeRoll = 0.f, m_negativePitch = 0.f, m_positivePitch = 0.f;
    int32_t m_timer = 0;
    bool m_highSpeedReached = false, m_slowedDown = false, m_speedBarBlinking = false, m_speedBarLit = false;
    bool m_cameraMode8Seen = false, m_cameraMode2Seen = false;
    // Times the camera button's "pressed" hint was played (the HUD's part).
    int32_t m_cameraHints = 0;
};
