#include "game/Effects/DustTrailFX.h"

#include "game/Effects/DamageFx.h"
#include "game/Effects/FxCommon.h"
#include "game/Effects/GameFx.h"
#include "game/Levels/CLevel.h"
#include "game/Objects/CDynamicObject.h"
#include "gameutil/GameMath.h"

#include "core/engineMath.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneManager.h"
#include "scene/SViewFrustum.h"
#include "video/IVideoDriver.h"

#include <algorithm>
#include <cmath>

namespace
{
typedef DustTrailFX::vec3 vec3;
typedef engine::video::SColor Colour;

// A missile's smoke: its width when fresh and its growth a second (world
// units), and the least width on screen (pixels) of a far trail.
const float kSmokeBirthWidth = 6.f;
const float kSmokeSpread = 20.f;
const float kFarPixels = 2.5f;
// ... and the most (pixels) it covers across, however near: smoke seen along its
// length, passing beside the lens, drew its near metres as a wide wedge over the
// land or the sea, more of the screen than the whole trail seen across.
const float kNearPixels = 8.f;
// A missile's smoke fades out towards the eye: clear nearer than kNearClear,
// whole from kNearWhole (world units). The camera flies along the trail of a
// missile the player fired or one coming at it; those few metres of smoke beside
// the lens, facing it, filled a wedge of the screen.
const float kNearClear = 150.f;
const float kNearWhole = 1200.f;

unsigned char Byte(float v)
{
    return static_cast<unsigned char>(static_cast<int>(v));
}

// The unit vector across a trail at P, seen from the eye: perpendicular to the
// trail and to the line of sight, so the ribbon is always seen face on. Turned to
// agree with ref (the side at the previous joint) so it never flips; looking
// straight down the trail, ref is kept.
vec3 FacingSide(const vec3& P, const vec3& along, const vec3& eye, const vec3& ref)
{
    vec3 side = (P - eye).crossProduct(along);
    const float len = side.getLength();
    if (!(len > 1e-3f * (along.getLength() + 1.f))) {
        if (ref.getLengthSQ() > 0.f)
            return ref;
        side = along.crossProduct(vec3(0.f, 0.f, 1.f));
        if (side.getLengthSQ() <= 0.f)
            side = vec3(1.f, 0.f, 0.f);
        side.normalize();
        return side;
    }
    side *= 1.f / len;
    if (side.dotProduct(ref) < 0.f)
        side = -side;
    return side;
}

// How much of a missile's smoke shows at distance d from the eye, 0 to 1.
float NearFade(float d)
{
    const float t = std::min(1.f, std::max(0.f, (d - kNearClear) / (kNearWhole - kNearClear)));
    return t * t * (3.f - 2.f * t);
}

vec3 Normalised(vec3 v)
{
    v.normalize();
    return v;
}

vec3 Jitter(int r)
{
    const float x = static_cast<float>(getRand(-r, r));
    const float y = static_cast<float>(getRand(-r, r));
    const float z = static_cast<float>(getRand(-r, r));
    return vec3(x, y, z);
}
} // namespace

DustTrailFX::DustTrailFX(CDynamicObject* owner, bool missile, bool notEnemy, bool dark)
    : m_ownerIndex(owner ? owner->m_index : -1), m_timer(missile ? 0.f : 1000.f),
      m_maxOpacity(missile ? 180.f : (dark ? 20.f : 60.f)), m_life(missile ? (notEnemy ? 3.2f : 4.f) : 1.2f),
      m_missile(missile), m_dark(dark), m_steps(dark ? 5 : 2), m_stepU(dark ? 0.2f : 0.5f)
{
    GameFx* effects = GameFx::GetInstance();
    if (missile) {
        m_fire = effects->GetBillFire();
        m_fire->StartDamage(0);
        m_stripsA = effects->getDustTrail(false);
    } else {
        m_stripsA = effects->getDustTrail(true);
        m_stripsB = m_stripsA ? effects->getDustTrail(true) : nullptr;
    }
    m_currentA = m_stripsA ? m_stripsA[kStrips - 1] : nullptr;
    m_currentB = m_stripsB ? m_stripsB[kStrips - 1] : nullptr;
    m_static[0] = GameFx::GetNewStrip();
    m_static[1] = GameFx::GetNewStrip();
    m_material.setFlag(engine::video::EMF_BACK_FACE_CULLING, false);
    m_material.setFlag(engine::video::EMF_ZBUFFER, true);
    // Smoke and vapour, blended by their alpha: added, a missile's trail seen from
    // behind lay over the land as a wedge of light, and at night every trail glowed.
    fx::SetEffectMaterial(m_material, engine::video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA,
                          fx::Texture("lineDustAnimBlack.tga"));
    m_arrays = effects->m_stripLayout;
    for (int q = 0; q < 100; ++q) {
        const unsigned short b = static_cast<unsigned short>(4 * q);
        const unsigned short quad[6] = {b,
                                        static_cast<unsigned short>(b + 1),
                                        static_cast<unsigned short>(b + 2),
                                        static_cast<unsigned short>(b + 3),
                                        static_cast<unsigned short>(b + 2),
                                        static_cast<unsigned short>(b + 1)};
        for (int i = 0; i < 6; ++i)
            m_indices[6 * q + i] = quad[i];
    }
    setAutomaticCulling(engine::scene::EAC_OFF);
}

DustTrailFX::~DustTrailFX()
{
    // The fire belongs to the effects manager's pool, which may be gone already.
    GameFx* effects = GameFx::PeekInstance();
    if (m_fire && effects) {
        for (DamageFx* fire : effects->m_billFires)
            if (fire == m_fire)
                m_fire->SetAllVisible(false);
    }
    delete m_static[0];
    delete m_static[1];
}

CDynamicObject* DustTrailFX::Owner() const
{
    CLevel* level = CLevel::PeekInstance();
    return level && m_ownerIndex >= 0 ? level->FindObj(m_ownerIndex) : nullptr;
}

void DustTrailFX::FireOff()
{
    if (m_fire)
        m_fire->SetAllVisible(false);
    m_fireOn = false;
}

bool DustTrailFX::isDustFinish()
{
    if (!m_stripsA)
        return true;
    if (m_timer > m_life) {
        for (int i = 0; i < kStrips; ++i)
            for (Colour& c : m_stripsA[i]->colors)
                c.A = 0;
        return true;
    }
    if (m_currentA)
        for (Colour& c : m_currentA->colors)
            c.A = Byte(LinealInter(m_timer, 4.f, m_maxOpacity, 0.f));
    return false;
}

void DustTrailFX::Emit(Strip** strips, Strip*& current, Strip*& previous, int& next, const vec3& at, int r)
{
    current->birthOpacity = Byte(m_opacity);
    if (m_firstEmission) {
        for (vec3& corner : current->quad1)
            corner = at;
        current->width = 0.f;
    } else {
        const vec3 lead = Jitter(r);
        const vec3 side = Jitter(r);
        current->quad1[3] += lead;
        current->quad2[3] += lead;
        current->quad1[2] += side;
        current->quad2[2] += side;
        current->width = m_missile ? current->quad1[3].getDistanceFrom(current->quad1[2]) : 0.f;
        previous = current;
    }
    current = strips[next];
    current->life = m_life;
    next = next + 1 >= kStrips ? 0 : next + 1;
}

void DustTrailFX::UpdateTrail(float dt, bool several)
{
    setRenderingLayer(2);
    if (!m_stripsA)
        return;
    CDynamicObject* owner = Owner();
    if (m_missile && m_fireOn && m_fire) {
        if (owner)
            m_fire->m_ownerIndex = owner->m_index;
        m_fire->Update(static_cast<unsigned>(dt * 1000.f), m_points[0]);
    }
    m_several = several && m_stripsB;
    m_timer += dt;
    if (m_timer > (m_missile ? 0.1f : 0.035f) && m_fireOn) {
        int r = getRand(7, 11);
        if (!m_missile && !m_dark)
            r = 2;
        m_timer = 0.f;
        m_counter = (m_counter + 1) % m_steps;
        Emit(m_stripsA, m_currentA, m_previousA, m_nextA, m_points[0], r);
        if (m_several)
            Emit(m_stripsB, m_currentB, m_previousB, m_nextB, m_points[0], r);
        if (m_firstEmission)
            m_counter = 0;
        m_firstEmission = false;
    }
    if (m_firstEmission)
        return;
    if (m_missile) {
        m_opacity = m_maxOpacity;
    } else if (m_dark) {
        m_targetOpacity = m_opacity = LinealInter(m_life - m_currentA->life, m_life, m_maxOpacity, 0.f);
    } else if (owner) {
        const vec3 p = owner->m_prevControlInput;
        const float y = std::fabs(p.Y * m_maxOpacity * 0.5f / 0.015f);
        const float x = std::fabs(p.X * m_maxOpacity * 0.5f / 0.015f);
        m_targetOpacity = y > x ? y : x;
        if (std::fabs(m_targetOpacity - m_opacity) <= 20.f)
            m_opacity = m_targetOpacity;
        else
            m_opacity += (m_targetOpacity > m_opacity ? 100.f : -100.f) * dt;
    }
    if (m_fireOn) {
        UpdateDynamicDust(m_currentA, m_previousA, 0);
        updateDustLive(m_stripsA, m_currentA, dt);
        if (m_several) {
            UpdateDynamicDust(m_currentB, m_previousB, 1);
            updateDustLive(m_stripsB, m_currentB, dt);
        }
        UpdateStaticStrip();
    } else {
        updateDustLive(m_stripsA, m_currentA, dt);
    }
}

void DustTrailFX::UpdateDynamicDust(Strip* strip, Strip* previous, int i)
{
    CDynamicObject* owner = Owner();
    if (!owner || !strip)
        return;
    const vec3 f = owner->m_forward, u = owner->m_up, r = owner->m_right;
    const float w = m_missile ? 30.f : (m_dark ? 25.f : 1.f);
    const vec3 e = m_points[i];
    const vec3 base = m_missile ? e - f * 80.f : e - f * (20.f * w);
    const float spread = m_missile ? w : 2.f * w;
    strip->quad1[2] = base - r * spread;
    strip->quad1[3] = base + r * spread;
    strip->quad2[2] = base - u * spread;
    strip->quad2[3] = base + u * spread;
    const Colour lead =
        fx::Lit(m_dark ? Colour(Byte(m_maxOpacity), 200, 200, 200) : Colour(Byte(m_opacity), 245, 245, 245));
    strip->colors[2] = strip->colors[3] = lead;
    if (engine::core::isZeroExp(m_timer)) {
        const float c = static_cast<float>(m_counter) * m_stepU;
        strip->tcoords[3].set(c, 0.f);
        strip->tcoords[2].set(c, 1.f);
        strip->tcoords[1].set(m_stepU + c, 0.f);
        strip->tcoords[0].set(m_stepU + c, 1.f);
        if (previous) {
            strip->quad1[1] = previous->quad1[3];
            strip->quad1[0] = previous->quad1[2];
            strip->quad2[1] = previous->quad2[3];
            strip->quad2[0] = previous->quad2[2];
        } else {
            const float m = m_missile ? 0.f : 1.f;
            const vec3 tail = e - f * (20.f * w * m);
            strip->quad1[0] = tail - r * (2.f * w);
            strip->quad1[1] = tail + r * (2.f * w);
            strip->quad2[0] = tail - u * (2.f * w);
            strip->quad2[1] = tail + u * (2.f * w);
        }
    }
    const Colour trail = fx::Lit(m_dark      ? Colour(Byte(m_opacity), 200, 200, 200)
                                 : m_missile ? Colour(Byte(m_opacity), 245, 245, 180)
                                             : Colour(Byte(m_opacity), 245, 245, 245));
    strip->colors[0] = strip->colors[1] = trail;
}

void DustTrailFX::updateDustLive(Strip** strips, Strip* current, float dt)
{
    Strip* oldest = nullptr;
    float smallest = 4.f;
    const float span = m_missile ? 4.f : 1.2f;
    const float light = fx::Daylight();
    for (int i = 0; i < kStrips; ++i) {
        Strip* s = strips[i];
        s->life -= dt;
        if (s->life < 0.f) {
            s->life = 0.f;
            continue;
        }
        if (s->life < smallest) {
            smallest = s->life;
            oldest = s;
        }
        if (s == current)
            continue;
        const unsigned char a = Byte(LinealInter(span - s->life, span, static_cast<float>(s->birthOpacity), 0.f));
        for (Colour& c : s->colors) {
            c.A = a;
            if (m_missile)
                c.B = Byte(LinealInter(span - s->life, span / 3.f, 180.f, 245.f) * light);
        }
    }
    if (!oldest)
        oldest = strips[0];
    oldest->colors[0].A = 0;
    oldest->colors[1].A = 0;
}

void DustTrailFX::UpdateStaticStrip()
{
    CDynamicObject* owner = Owner();
    if (!owner)
        return;
    const vec3 f = owner->m_forward, u = owner->m_up, r = owner->m_right;
    const float w = m_missile ? 30.f : (m_dark ? 25.f : 1.f);
    const vec3 o = m_missile ? -f * 20.f : (m_dark ? -f * 60.f : vec3(0.f, 0.f, 0.f));
    const float c = static_cast<float>(m_counter) * m_stepU;
    for (int i = 0; i < (m_several ? 2 : 1); ++i) {
        Strip* s = m_static[i];
        const vec3 e = m_points[i];
        s->quad1[3] = e + o + r * 2.f;
        s->quad1[2] = e + o - r * 2.f;
        s->quad2[3] = e + o + u * 2.f;
        s->quad2[2] = e + o - u * 2.f;
        s->tcoords[3].set(c, 0.f);
        s->tcoords[2].set(c, 1.f);
        s->colors[2] = s->colors[3] =
            m_missile ? Colour(240, 245, 205, 45) : (m_dark ? Colour(0, 200, 200, 200) : Colour(0, 245, 245, 245));
        const vec3 tail = e - f * (20.f * w);
        s->quad1[1] = tail + r * (2.f * w);
        s->quad1[0] = tail - r * (2.f * w);
        s->quad2[1] = tail + u * (2.f * w);
        s->quad2[0] = tail - u * (2.f * w);
        s->tcoords[1].set(m_stepU + c, 0.f);
        s->tcoords[0].set(m_stepU + c, 1.f);
        s->colors[0] = s->colors[1] =
            fx::Lit(m_dark ? Colour(Byte(m_opacity), 200, 200, 200) : Colour(Byte(m_opacity), 245, 245, 245));
    }
}

void DustTrailFX::render(void*)
{
    m_drawnStrips = 0;
    const int type = fx::CameraType();
    if (type == 6 || type == 3 || !m_stripsA)
        return;
    engine::video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!driver)
        return;
    driver->setTransform(engine::video::ETS_WORLD, engine::core::IdentityMatrix);
    driver->setMaterial(m_material);
    RenderTrail(m_several);
}

void DustTrailFX::Draw(unsigned vertices)
{
    engine::video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    if (!driver || vertices == 0)
        return;
    m_arrays.Position.Data = m_positions;
    m_arrays.TexCoord[0].Data = m_tcoords;
    m_arrays.Color[0].Data = m_colors;
    driver->drawVertexPrimitiveList(&m_arrays, m_indices, 0, vertices, vertices / 2,
                                    engine::video::EVT_COMPONENT_ARRAYS, engine::scene::EPT_TRIANGLES,
                                    engine::video::EIT_16BIT, nullptr);
}

void DustTrailFX::RenderTrail(bool several)
{
    if (!m_missile) {
        const vec3 eye = fx::CameraPosition();
        unsigned n = 0;
        for (int i = 0; i < (several ? 2 : 1); ++i) {
            const Strip* s = m_static[i];
            if (s->colors[0].A <= 1)
                continue;
            n = AddFacingQuad(*s, eye, m_lastSide[i], false, m_lastSide[i], n);
        }
        Draw(n);
    }
    RenderDynamicDust(m_stripsA);
    if (several && m_stripsB)
        RenderDynamicDust(m_stripsB);
}

unsigned DustTrailFX::AddFacingQuad(const Strip& s, const vec3& eye, const vec3& tailSide, bool joined, vec3& leadSide,
                                    unsigned n)
{
    const vec3 lead = (s.quad1[2] + s.quad1[3]) * 0.5f;
    const vec3 tail = (s.quad1[0] + s.quad1[1]) * 0.5f;
    float hLead = s.quad1[3].getDistanceFrom(s.quad1[2]) * 0.5f;
    float hTail = s.quad1[1].getDistanceFrom(s.quad1[0]) * 0.5f;
    if (m_missile && m_focal > 0.f) {
        hLead = std::min(hLead, lead.getDistanceFrom(eye) * 0.5f * kNearPixels / m_focal);
        hTail = std::min(hTail, tail.getDistanceFrom(eye) * 0.5f * kNearPixels / m_focal);
    }
    vec3 along = lead - tail;
    if (along.getLengthSQ() <= 0.f)
        along = s.quad1[3] - s.quad1[1];
    // Joined to its elder: the very side the elder's leading edge took.
    const vec3 sideTail = joined ? tailSide : FacingSide(tail, along, eye, tailSide);
    leadSide = FacingSide(lead, along, eye, sideTail);
    const vec3 corners[4] = {tail - sideTail * hTail, tail + sideTail * hTail, lead - leadSide * hLead,
                             lead + leadSide * hLead};
    for (int k = 0; k < 4; ++k, ++n) {
        m_positions[n] = corners[k];
        m_tcoords[n] = s.tcoords[k];
        m_colors[n] = s.colors[k];
    }
    return n;
}

void DustTrailFX::RenderDynamicDust(Strip** strips)
{
    engine::scene::ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
    if (!camera)
        return;
    const engine::scene::SViewFrustum* frustum = camera->getViewFrustum();
    const vec3 eye = camera->getAbsolutePosition();
    engine::video::IVideoDriver* driver = SceneManager->getVideoDriver();
    const int height = driver && driver->getScreenSize().Height > 0 ? driver->getScreenSize().Height : 480;
    const float focal = 0.5f * static_cast<float>(height) / std::tan(0.5f * std::max(0.1f, camera->getFOV()));
    m_focal = focal;
    const bool isA = strips == m_stripsA;
    Strip* const current = isA ? m_currentA : m_currentB;
    // Oldest first: the ring's next slot is the oldest strip, and each strip's
    // trailing edge is its elder's leading edge. Each quad faces the camera and
    // starts with the side its elder ended with, so the ribbon has no crack or
    // twist at a joint; the first joint keeps last frame's side.
    vec3& firstSide = m_ribbonSide[isA ? 0 : 1];
    vec3 side = firstSide;
    bool first = true;
    // Whether the strip drawn just before is this one's elder (none skipped between).
    bool joined = false;
    const int oldest = isA ? m_nextA : m_nextB;
    unsigned n = 0;
    for (int k = 0; k < kStrips; ++k) {
        const int i = (oldest + k) % kStrips;
        Strip* s = strips[i];
        const bool follows = joined;
        joined = false;
        if (s->life <= 0.f)
            continue;
        engine::core::aabbox3df box(s->quad1[3]);
        box.addInternalPoint(s->quad1[1]);
        if (frustum && !frustum->intersects(box))
            continue;
        const float d = s->quad1[3].getDistanceFromSQ(eye);
        if (s->quad1[3].getDistanceFromSQ(s->quad1[1]) >= 324000000.f || d / 1000.f >= 12250000.f)
            continue;
        if (m_missile && s != current) {
            // Fresh smoke is thin and spreads as it ages, up to the strip's width;
            // far, it keeps a few pixels across so that a far trail still reads.
            // (60 wide from the launch on, the trail of a missile seen from behind
            // lay over the land as a wide wedge.)
            float h = std::min(s->width, kSmokeBirthWidth + kSmokeSpread * (m_life - s->life));
            h = std::max(h, std::sqrt(d) * kFarPixels / focal);
            h /= 2.f;
            vec3 n1 = s->quad1[3] - s->quad1[2];
            n1.normalize();
            vec3 n2 = s->quad2[3] - s->quad2[2];
            n2.normalize();
            const vec3 centre = s->quad1[3] - n1 * h;
            s->quad1[2] = centre - n1 * h;
            s->quad1[3] = centre + n1 * h;
            s->quad2[2] = centre - n2 * h;
            s->quad2[3] = centre + n2 * h;
            Strip* after = strips[i + 1 >= kStrips ? 0 : i + 1];
            after->quad1[1] = s->quad1[3];
            after->quad1[0] = s->quad1[2];
            after->quad2[1] = s->quad2[3];
            after->quad2[0] = s->quad2[2];
        }
        vec3 leadSide;
        n = AddFacingQuad(*s, eye, side, follows, leadSide, n);
        if (m_missile)
            for (unsigned v = n - 4; v < n; ++v)
                m_colors[v].A = static_cast<unsigned char>(static_cast<float>(m_colors[v].A) *
                                                           NearFade(m_positions[v].getDistanceFrom(eye)));
        if (first)
            firstSide = (m_positions[n - 3] - m_positions[n - 4]).getLengthSQ() > 0.f
                            ? Normalised(m_positions[n - 3] - m_positions[n - 4])
                            : firstSide;
        first = false;
        side = leadSide;
        joined = true;
        ++m_drawnStrips;
    }
    m_lastDrawnVertices = n;
    Draw(n);
}
