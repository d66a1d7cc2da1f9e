#pragma once
// The mission's cannon shells: a fixed pool of 80 shells that the player's and
// the units' cannons take from, moved and tested against aircraft every frame,
// and drawn in the effects pass as tracers: a string of short bright dashes
// along each shell's path, each a quad facing the camera a few pixels across.
// The level owns the pool (one per mission) and adds it under the scene root;
// the pool owns its shells. A shell's owner object is only compared, never
// dereferenced after its frame: it may die while the shell flies.
#include "core/aabbox3d.h"
#include "core/vector3d.h"
#include "scene/ISceneNode.h"
#include "video/IVideoDriver.h"
#include "video/SMaterial.h"

#include <cstdint>
#include <vector>

class CDynamicObject;
class ObjectController;

// One cannon shell.
struct Bullets
{
    typedef engine::core::vector3d<float> vec3;

    // Places the shell at origin flying along direction; range is the far end of
    // the tracer scatter (200 up to range, 200 to 398 for the player's 0).
    void Init(ObjectController* shooter, const vec3& origin, const vec3& direction, float speed, bool unitShell,
              int range);
    bool IsAlive() const { return m_lifetime >= 1; }

    vec3 m_direction{0.f, 0.f, 1.f};
    vec3 m_position;
    // The first three scatter along the shot (what lies across it moves the
    // tracer's dashes off the line); the fourth follows the position.
    vec3 m_tracers[4];
    float m_sizeFactor = 2.f;
    int32_t m_speed = 0;
    int32_t m_lifetime = 0;
    CDynamicObject* m_owner = nullptr;
    bool m_unitShell = false;
    bool m_visible = false;
    // -1 for unit shells outside multiplayer.
    int32_t m_ownerIndex = -1;
};

class CPoolObjects : public engine::scene::ISceneNode
{
public:
    typedef engine::core::vector3d<float> vec3;
    static constexpr int kBulletCount = 80;
    static constexpr int kQuadCount = 640;

    CPoolObjects();
    ~CPoolObjects() override;
    // g_maxVisualBullets back at a fresh process's value.
    static void ResetStatics();

    // The shell at the next index with the lifetime, or null when it is still
    // alive and the caller is a unit (the player takes it over).
    Bullets* GetBullet(bool forPlayer, int lifetime);
    // Moves, culls by distance to the camera and applies hits.
    void Update(unsigned ms);

    void OnRegisterSceneNode() override;
    void render(void* data) override;
    // One tracer quad drawn wherever it falls, live shells or not (the loading's
    // off-screen draw of the tracers' look).
    void DrawOffScreen();
    const engine::core::aabbox3df& getBoundingBox() const override { return m_box; }
    unsigned getMaterialCount() const override { return 1; }
    engine::video::SMaterial* getMaterial(unsigned i) override { return i == 0 ? &m_material : nullptr; }
    engine::scene::ESCENE_NODE_TYPE getType() const override;

    Bullets* GetBulletAt(int i) { return i >= 0 && i < kBulletCount ? m_bullets[i] : nullptr; }
    int GetNextIndex() const { return m_next; }
    // The dashes the last draw laid out: four corners each (back left, back
    // right, front left, front right).
    int DrawnQuads() const { return m_drawnQuads; }
    const vec3* DrawnPositions() const { return m_positions.data(); }

private:
    void DrawQuads(engine::video::IVideoDriver* driver, int quads);
    Bullets* m_bullets[kBulletCount] = {};
    engine::core::aabbox3df m_box;
    engine::video::SMaterial m_material;
    std::vector<vec3> m_positions;
    std::vector<float> m_texCoords;
    std::vector<uint16_t> m_indices;
    int m_next = 0;
    int m_drawnQuads = 0;
};

// How many tracers past the first each visible shell draws, two dashes each
// (the level lowers it to 0 at a low frame rate).
extern int g_maxVisualBullets;
