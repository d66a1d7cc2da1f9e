#include "game/Levels/CCameraControl.h"

#include "game/CEngine.h"
#include "game/Levels/CLevel.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Scene3d.h"
#include "gameutil/GameMath.h"

#include <algorithm>

namespace
{
typedef engine::core::vector3d<float> vec3;

vec3 Lerp(const vec3& a, const vec3& b, float k)
{
    return a + (b - a) * k;
}

vec3 Normalised(vec3 v)
{
    return v.normalize();
}
} // namespace

void CCameraControl::SetControlType(int type)
{
    if (type == m_type)
        return;
    m_initialised = false;
    m_forward = vec3();
    m_currentDistance = 0.f;
    m_up = vec3(0.f, 0.f, 1.f);
    m_previousType = m_type;
    m_type = type;
    Scene3d* scene = Scene3d::PeekInstance();
    if (scene)
        scene->SetCurCamera(0);
    switch (type) {
    case 1:
        m_smoothing = 8.f;
        m_followDistance = -100.f - m_modelExtentY;
        m_height = 50.f;
        m_vibrationMin = -0.2f;
        m_vibrationMax = 0.2f;
        break;
    case 2:
        m_smoothing = 4.f;
        break;
    case 3:
        m_smoothing = 20.f;
        m_followDistance = -5.f;
        m_height = 40.f;
        break;
    case 8:
        m_smoothing = 2.f;
        break;
    default:
        break;
    }
}

void CCameraControl::SetNodeTarget(CDynamicObject* target)
{
    m_target = target ? target->m_index : -1;
}

CDynamicObject* CCameraControl::GetNodeTarget() const
{
    CLevel* level = CLevel::PeekInstance();
    return level ? level->FindObj(m_target) : nullptr;
}

void CCameraControl::UpdateVibration(const CDynamicObject* o)
{
    switch (o->m_planeSpeedState) {
    case 0:
        if (m_vibrationMin < -0.01f)
            m_vibrationMin += 0.005f;
        if (m_vibrationMax > 0.01f)
            m_vibrationMax -= 0.005f;
        break;
    case 1:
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
        if (m_vibrationMin > -0.25f)
            m_vibrationMin -= 0.1f;
        if (m_vibrationMax < 0.25f)
            m_vibrationMax += 0.1f;
        break;
    default:
        break;
    }
    if (m_type == 3) {
        m_vibrationMin -= 0.002f;
        m_vibrationMax += 0.002f;
    }
}

void CCameraControl::UpdateGameplay(CDynamicObject* o, float s)
{
    if (m_initialised) {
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
        const float offsets[3] = {2.5f, -5.f, -40.f};
        if (o->m_planeSpeedState >= 0 && o->m_planeSpeedState <= 2) {
            const float goal = m_followDistance + offsets[o->m_planeSpeedState];
            m_currentDistance += (goal - m_currentDistance) * k2;
        }
    }
    m_position = m_forward * m_currentDistance * 1.1f + m_up * m_height;
    m_lookAt = m_forward * 1500000.f;
    m_back = Normalised(m_position - m_lookAt);
    // PENDING(gameplay): the missile camera's side offset and the flash shake.
    m_position += vec3(getRand(m_vibrationMin, m_vibrationMax), getRand(m_vibrationMin, m_vibrationMax),
                       getRand(m_vibrationMin, m_vibrationMax));
    m_position += o->m_position;
    m_lookAt += o->m_position;
}

void CCameraControl::Update(unsigned dt)
{
    CDynamicObject* o = GetNodeTarget();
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
        m_position = m_forward * 100.f + o->m_position;
        m_lookAt = m_forward * 1500000.f + o->m_position;
        m_back = Normalised(m_position - m_lookAt);
        break;
    default:
        // PENDING(gameplay): explosion, free look, lose, cinematic and off mode.
        return;
    }
    UpdateFarValue(dt);
    m_initialised = true;
}

void CCameraControl::UpdateFarValue(unsigned dt)
{
    m_farCountdown -= static_cast<float>(dt);
    if (m_farCountdown >= 0.f)
        return;
    m_farCountdown = 400.f;
    Scene3d* scene = Scene3d::PeekInstance();
    engine::scene::ICameraSceneNode* camera = scene ? scene->GetCurCameraNode() : nullptr;
    if (!camera)
        return;
    const float h = camera->getAbsolutePosition().Z;
    const float c = m_farBase;
    float farValue, endPercent, density, startPercent = 40.f;
    if (h <= 180000.f) {
        farValue = LinealInter(h, 180000.f, c, 2.5f * c);
        endPercent = LinealInter(h, 180000.f, 102.f, 99.f);
        density = LinealInter(h, 180000.f, 0.000006f, 0.0000045f);
    } else if (h <= 294117.f) {
        farValue = 2.5f * c;
        endPercent = 99.f;
        density = 0.0000045f;
    } else {
        const float hh = h - 294117.f;
        farValue = LinealInter(hh, 294117.f, 2.5f * c, 3.8f * c);
        endPercent = LinealInter(hh, 294117.f, 99.f, 96.f);
        density = LinealInter(hh, 294117.f, 0.0000045f, 0.000003f);
        startPercent = LinealInter(hh, 294117.f, 40.f, 30.f);
    }
    camera->setFarValue(farValue);
    CLevel* level = CLevel::PeekInstance();
    if (CEngine::s_driver && level)
        CEngine::s_driver->setFog(level->m_fogColor, level->m_skyBuilt, farValue * startPercent / 100.f,
                                  farValue * endPercent / 100.f, density, false, false);
}

void CCameraControl::Apply()
{
    Scene3d* scene = Scene3d::PeekInstance();
    engine::scene::ICameraSceneNode* camera = scene ? scene->GetCurCameraNode() : nullptr;
    if (!camera)
        return;
    vec3 p = m_position;
    vec3 t = m_lookAt;
    if (m_shake) {
        const int n = m_shakeCounter;
        const float x = n > 4 ? 2.f : n * 0.25f * 2.f;
        --m_shakeCounter;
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
