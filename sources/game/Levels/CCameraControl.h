#pragma once
// The mission camera: once per frame it computes position, look-at and up for
// the current mode from the object it follows (normally the player), adds the
// shake, keeps the far plane and the fog matched to the height, and applies
// the result to the scene camera. The target is an object index of the level,
// so a removed object leaves the camera with nothing to follow, never a
// dangling pointer. Types: 0 none, 1 chase, 2 cockpit, 3 missile camera,
// 4 missile explosion, 5 free look, 6 lose, 7 cinematic, 8 off mode.
// PENDING(gameplay): modes 3 to 8 keep their parameters but move nothing;
// the engine sounds, the HUD and the cockpit picture are not switched.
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

    int m_target = -1;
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
    bool m_shake = false;
    int m_shakeCounter = 0;

private:
    void UpdateGameplay(CDynamicObject* o, float s);
    void UpdateVibration(const CDynamicObject* o);
    void UpdateFarValue(unsigned dt);

    int m_type = 0;
};
