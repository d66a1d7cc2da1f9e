#pragma once
// The player's decoy flares (not the sun's lens flares): each a white-hot head in
// a yellow glow that burns about two seconds, flickering, and a trail of smoke
// from where it was thrown to where it burns, widening and fading with age.
// A flare is carried along the aircraft's heading at its release, at the speed
// the aircraft flies (so that the chase camera, close behind, sees it for its
// whole burn), and moves from there: thrown out and up by the dispenser, slowed
// by the air, falling, and drifting back. Its smoke stays where the flare left
// it in that moving frame, drifting back more slowly, so the trails arc from
// the aircraft to the flares. One node for every flare,
// under the scene root, owned by the effects manager; drawn in the transparent
// pass as three lists (smoke blended; glows, then cores, added). Nothing here
// draws from the game's random numbers.
#include "scene/ISceneNode.h"
#include "video/SColor.h"
#include "video/SMaterial.h"

namespace engine
{
namespace video
{
class IVideoDriver;
} // namespace video
} // namespace engine

class FlareFX : public engine::scene::ISceneNode
{
public:
    typedef engine::core::vector3d<float> vec3;
    // Four bursts of three.
    static constexpr int kFlares = 12;
    // The head's burn (it fades over its last kFadeMs) and a smoke point's life.
    static constexpr int kBurnMs = 2300;
    static constexpr int kFadeMs = 400;
    static constexpr int kSmokeMs = 2400;
    // A trail point is left every kTrailStepMs of the burn.
    static constexpr int kTrailStepMs = 60;
    static constexpr int kTrailPoints = kBurnMs / kTrailStepMs + 2;

    struct Flare
    {
        // The release point, the heading of the frame it moves in (unit), the
        // frame's speed at the release (units a second) and how far it has gone.
        vec3 origin, heading;
        float speed = 0.f;
        float travelled = 0.f;
        // The dispenser's throw (units a second, slowed by the air) and the
        // direction it drifts back along (unit).
        vec3 eject, back;
        // Milliseconds since release; the slot is free from kBurnMs + kSmokeMs on.
        int age = kBurnMs + kSmokeMs;
        // Sets its flicker apart from the others'.
        int phase = 0;
        // The trail's points as offsets in the moving frame, oldest first, with the
        // age of the flare when each was left.
        vec3 trail[kTrailPoints];
        int trailAge[kTrailPoints] = {};
        int trailCount = 0;
    };

    FlareFX();

    // A flare thrown from at by a dispenser on an aircraft flying along heading
    // at speed. Takes the slot of the oldest flare when all are in use.
    void Release(const vec3& at, const vec3& heading, float speed, const vec3& eject, const vec3& back);
    // dt in milliseconds; carrier: the speed the aircraft flies at now, which
    // carries the flares (negative: each keeps its speed at the release).
    void Update(unsigned dt, float carrier = -1.f);

    bool IsBurning(int i) const { return i >= 0 && i < kFlares && m_flares[i].age < kBurnMs; }
    int BurningCount() const;
    // Where flare i burns now.
    vec3 HeadPosition(int i) const;
    // How bright its head is now, 0 to 1 (its flicker and its last fade).
    float HeadBrightness(int i) const;
    // The head's and the glow's radius in world units, before the minimum size
    // on screen.
    static constexpr float kCoreRadius = 4.5f;
    static constexpr float kGlowRadius = 20.f;

    // One quad of smoke and one of a head drawn wherever they fall (the loading's
    // off-screen draw of the flares' look).
    void DrawOffScreen();

    void OnRegisterSceneNode() override;
    void render(void* data) override;
    const engine::core::aabbox3df& getBoundingBox() const override { return m_box; }
    engine::video::SMaterial* getMaterial(unsigned i) override
    {
        return i == 0 ? &m_smokeMaterial : i == 1 ? &m_glowMaterial : &m_headMaterial;
    }
    unsigned getMaterialCount() const override { return 3; }
    engine::scene::ESCENE_NODE_TYPE getType() const override { return engine::scene::ESNT_SKY_BOX; }

    Flare m_flares[kFlares];

private:
    // The flare's offset from its moving frame's point t seconds after release.
    static vec3 Offset(const Flare& f, float t);
    // Appends flare f's smoke ribbon; answers the new vertex count.
    unsigned AddTrail(const Flare& f, const vec3& eye, unsigned n, unsigned short*& index);
    void Draw(engine::video::IVideoDriver* driver, const engine::video::SMaterial& material, unsigned vertices,
              const unsigned short* indices, unsigned triangles);

    static constexpr int kSmokeVertices = kFlares * (kTrailPoints + 1) * 2;
    static constexpr int kHeadVertices = kFlares * 8; // a glow and a core each
    engine::core::aabbox3df m_box{0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
    engine::video::SMaterial m_smokeMaterial, m_glowMaterial, m_headMaterial;
    int m_next = 0;
    vec3 m_positions[kSmokeVertices + kHeadVertices];
    engine::core::vector2df m_tcoords[kSmokeVertices + kHeadVertices];
    engine::video::SColor m_colors[kSmokeVertices + kHeadVertices];
    unsigned short m_indices[kFlares * kTrailPoints * 6 + kFlares * 12];
};
