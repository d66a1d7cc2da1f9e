#pragma once
// Nested translucent rings around the camera that give the horizon a hazy band
// in the fog colour, just inside the camera's far plane (they widen with it as
// the camera climbs), fading out above 340000.
// The node owns its mesh buffers. Geometry is Y-up (the node's rotation turns it
// into the world's Z-up frame); drawn in the transparent pass.
#include "scene/CMeshBuffer.h"
#include "scene/ISceneNode.h"
#include "video/SColor.h"

namespace engine
{
namespace scene
{

class CFogLayers : public ISceneNode
{
public:
    // layers / 2 rings (at least one), spread from outer down to inner percent
    // of the radius.
    CFogLayers(unsigned layers, unsigned inner, unsigned outer, unsigned horiRes, unsigned topAlpha, unsigned radius,
               video::SColor colour);
    ~CFogLayers() override;

    void OnRegisterSceneNode() override;
    void render(void* data) override;
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    video::SMaterial* getMaterial(unsigned index) override;
    unsigned getMaterialCount() const override { return m_count; }
    ESCENE_NODE_TYPE getType() const override { return ESNT_SKY_BOX; }

    unsigned getRingCount() const { return m_count; }
    const SMeshBuffer* getMeshBuffer(unsigned i) const { return i < m_count ? m_buffers[i] : nullptr; }
    // Whether the last render drew the rings.
    bool drewLastFrame() const { return m_drew; }
    unsigned getInnerPercentage() const { return m_inner; }
    unsigned getOuterPercentage() const { return m_outer; }

private:
    SMeshBuffer** m_buffers;
    unsigned m_inner, m_outer;
    int m_topAlpha;
    unsigned m_horiRes;
    unsigned m_count;
    // The radius built; the rings scale to the camera's far value.
    unsigned m_radius;
    video::SColor m_colour;
    core::aabbox3df m_box;
    bool m_drew = false;
};

} // namespace scene
} // namespace engine
