#pragma once
// The outline of a zone trigger in the world: translucent textured walls around
// a cylinder or, with 4 segments, a square column, optionally closed by a cap (a
// floor disc under the cylinder, a lid on the column). The walls fade out with
// the camera's horizontal distance (opaque within 50000, gone past 120000).
// The zone trigger creates it, adds it to the scene's root and shows or hides it
// by stage; the node owns its two mesh buffers and nothing else. Sizes from the
// mission scene are bounded: a zone that would need more than 16-bit indices is
// drawn with fewer segments, and a zone of no or non-finite size draws nothing.
#include "scene/CMeshBuffer.h"
#include "scene/ISceneNode.h"
#include "video/SColor.h"

namespace engine
{
namespace scene
{

class CTriggerZoneSceneNode : public ISceneNode
{
public:
    // The most segments of a cylinder, and the most wall steps per side of a square.
    static const int kMaxCylinderSegments = 8192;
    static const int kMaxSquareSteps = 200;

    CTriggerZoneSceneNode(float radius, float height, int segments, video::SColor colour, bool cap, bool shown, int id);
    ~CTriggerZoneSceneNode() override;

    void OnRegisterSceneNode() override;
    void render(void* data) override;
    const core::aabbox3df& getBoundingBox() const override { return m_walls->BoundingBox; }
    video::SMaterial* getMaterial(unsigned index) override;
    unsigned getMaterialCount() const override { return m_cap ? 2 : 1; }
    ESCENE_NODE_TYPE getType() const override
    {
        return static_cast<ESCENE_NODE_TYPE>(makeSceneNodeType('z', 'o', 'n', 'e'));
    }

    const SMeshBuffer* getWallBuffer() const { return m_walls; }
    // Null without the cap flag.
    const SMeshBuffer* getCapBuffer() const { return m_capBuffer; }
    bool hasCap() const { return m_cap; }
    float getRadius() const { return m_radius; }
    float getHeight() const { return m_height; }
    int getSegments() const { return m_segments; }
    // Whether the last render drew the walls.
    bool drewLastFrame() const { return m_drew; }
    // The wall's alpha at a horizontal distance from the camera.
    static unsigned char FadeAlpha(int distance);

    bool m_shown = false;
    bool m_hit = false;

private:
    void BuildCylinder(video::SColor colour);
    void BuildSquare(video::SColor colour);
    // Fades the buffer's vertices by their distance to the camera; true when one is near enough to draw.
    bool Fade(SMeshBuffer* buffer, const core::vector3df& camera) const;

    SMeshBuffer* m_walls = nullptr;
    SMeshBuffer* m_capBuffer = nullptr;
    bool m_cap = false;
    float m_radius = 0.f;
    float m_height = 0.f;
    int m_segments = 0;
    bool m_drew = false;
};

} // namespace scene
} // namespace engine
