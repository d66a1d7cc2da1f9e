#pragma once
// A ribbon trail behind a moving object: a ring of 25 short quads (strips),
// each emitted at the object's emitter point, left in the world and faded over
// its life. Three kinds: the vapour trail of the player's wing tips (shows in
// hard manoeuvres), the dark trail (grey) and the missile trail (a wide smoke
// ribbon with a burning head from the effects manager's billboard fires); all
// blended by their alpha, dimmed at night. Each strip keeps its crossed pair of quads as data, but is drawn as
// one quad facing the camera (its side across the line of sight and the trail),
// joined edge to edge with its neighbours, so the ribbon never flips with the
// owner's roll or the view. The strips live in the effects manager's pool; the trail owns only
// its two static strips joining the emitter to the ribbon. The owner is found
// by index each frame; the trail does nothing once it is gone.
#include "game/Effects/TransparentFxNode.h"
#include "core/array.h"
#include "video/S3DVertexComponentArrays.h"
#include "video/SColor.h"
#include "video/SMaterial.h"

#include <cstdint>

class CDynamicObject;
class DamageFx;

struct Strip
{
    typedef engine::core::vector3d<float> vec3;
    uint8_t birthOpacity = 0;
    float life = 0.f;
    float width = 0.f;
    // Trailing left, trailing right, leading left, leading right.
    vec3 quad1[4];
    // The same, crossed at right angles to quad1.
    vec3 quad2[4];
    engine::core::vector2df tcoords[4];
    engine::video::SColor colors[4];
};

class DustTrailFX : public TransparentFxNode
{
public:
    typedef engine::core::vector3d<float> vec3;
    static const int kStrips = 25;

    DustTrailFX(CDynamicObject* owner, bool missile, bool notEnemy, bool dark);
    ~DustTrailFX() override;

    // dt in seconds; several: both emitter points feed a ribbon.
    void UpdateTrail(float dt, bool several);
    void render(void* data) override;
    const engine::core::aabbox3df& getBoundingBox() const override { return m_box; }
    unsigned getMaterialCount() const override { return 1; }
    engine::scene::ESCENE_NODE_TYPE getType() const override { return engine::scene::ESNT_SKY_BOX; }

    void FireOff();
    bool isDustFinish();

    engine::core::array<engine::scene::ISceneNode*> m_dummies;
    vec3 m_points[2];
    DamageFx* m_fire = nullptr;
    Strip** m_stripsA = nullptr;
    Strip** m_stripsB = nullptr;
    int m_ownerIndex = -1;
    float m_timer;
    Strip* m_currentA = nullptr;
    Strip* m_currentB = nullptr;
    Strip* m_previousA = nullptr;
    Strip* m_previousB = nullptr;
    Strip* m_static[2] = {nullptr, nullptr};
    int m_nextA = 0, m_nextB = 0;
    float m_targetOpacity = 0.f, m_opacity = 0.f;
    float m_maxOpacity;
    bool m_several = false;
    float m_life;
    int m_counter = -1;
    bool m_firstEmission = true;
    bool m_missile, m_dark;
    bool m_fireOn = true;
    int m_steps;
    float m_stepU;
    // How many strips the last frame drew, and the vertices of its last ribbon
    // (four a strip: trailing left and right, leading left and right).
    int m_drawnStrips = 0;
    unsigned m_lastDrawnVertices = 0;
    const vec3* DrawnPositions() const { return m_positions; }
    const engine::video::SColor* DrawnColours() const { return m_colors; }

private:
    CDynamicObject* Owner() const;
    void Emit(Strip** strips, Strip*& current, Strip*& previous, int& next, const vec3& at, int r);
    void UpdateDynamicDust(Strip* strip, Strip* previous, int i);
    void updateDustLive(Strip** strips, Strip* current, float dt);
    void UpdateStaticStrip();
    void RenderTrail(bool several);
    void RenderDynamicDust(Strip** strips);
    void Draw(unsigned vertices);
    // Appends the strip as one quad facing the eye; joined to its elder, its
    // trailing edge lies along tailSide, else tailSide only turns the side found
    // the same way. Its leading edge's side is written to leadSide. Answers the
    // new count.
    unsigned AddFacingQuad(const Strip& s, const vec3& eye, const vec3& tailSide, bool joined, vec3& leadSide,
                           unsigned n);

    engine::core::aabbox3df m_box{0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
    // The camera's focal length in pixels, this frame.
    float m_focal = 0.f;
    engine::video::S3DVertexComponentArrays m_arrays;
    unsigned short m_indices[600];
    vec3 m_positions[200];
    engine::core::vector2df m_tcoords[200];
    // The side of each ribbon's oldest joint and of each static strip, last frame.
    vec3 m_ribbonSide[2];
    vec3 m_lastSide[2];
    engine::video::SColor m_colors[200];
};
