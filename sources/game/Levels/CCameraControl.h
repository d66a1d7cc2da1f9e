#pragma once
// The mission camera: once per frame it computes position, look-at and up for
// the current mode from the object it follows (normally the player), adds the
// shake, keeps the far plane and the fog matched to the height, and applies
// the result to the scene camera. The target is an object index of the level,
// so a removed object leaves the camera with nothing to follow, never a
// dangling pointer. Types: 0 none, 1 chase, 2 cockpit, 3 missile camera,
// 4 missile explosion, 5 free look, 6 lose, 7 cinematic, 8 off mode.
// The cinematic mode (7) looks from the running cinematic's camera dummy at its
// target dummy. The cockpit mode (2) shows the cockpit picture (drawn by the
// level's marks) and hides the player's aircraft.
// The engine loops play in the views of the player's own aircraft (chase,
// cockpit, free look, off mode) and in the cinematics over the flight, and stop in
// the others (the missile's views, the lose view).
// The missile camera and free look hide the HUD (the game object's HUD-shown
// flag); leaving the missile camera (but for its explosion or none), the
// explosion or free look shows it again.
#include "core/vector3d.h"

class CDynamicObject;

class CCameraControl
{
public:
    typedef engine::core::vector3d<float> vec3;

    void SetControlType(int type);
    int GetControlType() const { return m_type; }
    void SetPreviousControlType() { SetControlType(m_previousType); }
    void SetNodeTarget(CDynamicObject* target);
    CDynamicObject* GetNodeTarget() const;
    void Update(unsigned dt);
    // Puts the computed view (with the shake) on the scene's current camera.
    void Apply();
    void ShakeScreen()
    {
        m_shake = true;
        m_shakeCounter = 8;
    }

    // The game object's HUD-shown flag (nothing without a game object).
    static void HUDShow();
    static void HUDHide();
    // While v, the cockpit picture is drawn and the player's aircraft hidden.
    void CockpitSetVisible(bool v);
    // The views in which the engine loops play: those of the player's own aircraft
    // (chase, cockpit, free look, off mode) and the cinematics, which play over the
    // flight.
    static bool IsEngineView(int type);
    // Starts the engine loops in an engine view (unless they play), stops them in the
    // others. Called for each new type, and as the flight starts.
    static void UpdateEngineSounds(int type);

    int m_target = -1;
    bool m_cockpitVisible = false;
    float m_farCountdown = 0.f;
    int m_yawLean = 0;
    int m_pitchLean = 0;
    int m_previousType = 0;
    bool m_initialised = false;
    vec3 m_position, m_lookAt, m_back;
    vec3 m_up{0.f, 0.f, 1.f};
    vec3 m_forward;
    float m_vibrationMin = -0.2f;
    float m_vibrationMax = 0.2f;
    float m_currentDistance = 0.f;
    float m_smoothing = 8.f;
    float m_followDistance = -100.f;
    float m_height = 50.f;
    float m_modelExtentX = 0.f;
    float m_modelExtentY = 0.f;
    float m_farBase = 180000.f;
    // The camera's far value and the linear haze for a camera at height h over
    // a base far value c (updated every 400 ms); the land's haze starts nearer
    // (at the eye) than the units' and ends with it.
    struct FarAndFog
    {
        float farValue = 0.f, fogStart = 0.f, fogEnd = 0.f, density = 0.f, groundFogStart = 0.f;
    };
    static FarAndFog FarAndFogAt(float h, float c);
    bool m_shake = false;
    int m_shakeCounter = 0;
    // The lose mode circles towards this point (set by the player's death).
    vec3 m_losePoint;
    // The missile explosion's sideways drift and its start (-1: none).
    vec3 m_side;
    int m_explosionStart = -1;
    float m_sideOffset = 35.f;
    float m_freeLookOffset = -160.f;
    // The free-look view's two inputs (set by the HUD's free-look control).
    int m_freeLookX = 0;
    int m_freeLookY = 0;
    vec3 m_previousFollowed;

private:
    void UpdateGameplay(CDynamicObject* o, float s);
    void UpdateFreeLook(CDynamicObject* o, float s);
    void UpdateLose(unsigned dt);
    void UpdateOffMode(CDynamicObject* o, float s);
    void UpdateCinematic();
    // The flash's stronger shake, else the speed's vibration.
    vec3 ShakeOffset() const;
    void UpdateVibration(const CDynamicObject* o);
    void UpdateFarValue(unsigned dt);

    int m_type = 0;
};
