#pragma once
// The mission's sky: a textured dome (CSkyDomeSceneNodeCustom) and a scrolling
// translucent cloud ring under it (CSkyDomeParallax). Both follow the camera
// horizontally and lower their horizon as it climbs, so that the horizon stays
// below the aircraft. Their geometry is Y-up; the node's rotation turns it into
// the world's Z-up frame. Each node owns its mesh buffer; the texture belongs to
// the driver. Drawn last of the solid pass, at the far plane behind everything
// solid (the depth test keeps them off what is already drawn), never writing depth.
#include "scene/CMeshBuffer.h"
#include "scene/ISceneNode.h"

namespace engine
{
namespace scene
{

class CSkyDomeSceneNodeCustom : public ISceneNode
{
public:
    // The two flags are kept; drawing does not read them.
    CSkyDomeSceneNodeCustom(video::ITexture* sky, unsigned horiRes, unsigned vertRes, double texturePercentage,
                            double spherePercentage, float radius, bool flag1, bool flag2, int id = -1);
    ~CSkyDomeSceneNodeCustom() override;

    void OnRegisterSceneNode() override;
    void render(void* data) override;
    const core::aabbox3df& getBoundingBox() const override { return m_buffer->BoundingBox; }
    video::SMaterial* getMaterial(unsigned index) override { return &m_buffer->Material; }
    unsigned getMaterialCount() const override { return 1; }
    ESCENE_NODE_TYPE getType() const override { return ESNT_SKY_BOX; }

    const SMeshBuffer* getMeshBuffer() const { return m_buffer; }
    bool getFlag(int i) const { return i == 0 ? m_flag1 : m_flag2; }

    // The heights of the dome's four lowest rows (lowest first), as built.
    static float zPos[4];

private:
    SMeshBuffer* m_buffer;
    float m_horizonDrop = 135000.f;
    unsigned m_horiRes;
    unsigned m_vertRes;
    bool m_flag1, m_flag2;
};

class CSkyDomeParallax : public ISceneNode
{
public:
    CSkyDomeParallax(unsigned horiRes, unsigned vertRes, double radius, double texturePercentage,
                     double spherePercentage);
    ~CSkyDomeParallax() override;

    void OnRegisterSceneNode() override;
    void render(void* data) override;
    const core::aabbox3df& getBoundingBox() const override { return m_buffer->BoundingBox; }
    video::SMaterial* getMaterial(unsigned index) override { return &m_buffer->Material; }
    unsigned getMaterialCount() const override { return 1; }
    ESCENE_NODE_TYPE getType() const override { return ESNT_SKY_BOX; }

    const SMeshBuffer* getMeshBuffer() const { return m_buffer; }

    // Grey of the ring at and above height 180000, at height 0, and its alpha.
    int m_colorHigh = 255;
    int m_colorLow = 230;
    int m_alpha = 80;

    // The heights of the ring's rows 3, 2 and 1, as built.
    static float zPosParallax[3];

private:
    SMeshBuffer* m_buffer;
    float m_horizonDrop = 135000.f;
    unsigned m_horiRes;
};

// The triangles of a band of columns with rows rows each, stored column by
// column: a fan at the top row, then two triangles per row pair.
void appendDomeTriangles(SMeshBuffer* buffer, unsigned columns, unsigned rows);
// How high the sky's centre sits under a camera at height z.
float skyHorizonHeight(float z, float horizonDrop);

} // namespace scene
} // namespace engine
