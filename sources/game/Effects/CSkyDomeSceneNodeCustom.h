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
namespace video
{
class IVideoDriver;
} // namespace video

namespace scene
{

// What the dome and the ring share: the mesh buffer, the sky's material, the
// registering in a layer of the solid pass, and the drawing under the camera at
// the far plane.
class CSkySceneNode : public ISceneNode
{
public:
    ~CSkySceneNode() override;

    void OnRegisterSceneNode() override;
    const core::aabbox3df& getBoundingBox() const override { return m_buffer->BoundingBox; }
    video::SMaterial* getMaterial(unsigned index) override { return &m_buffer->Material; }
    unsigned getMaterialCount() const override { return 1; }
    ESCENE_NODE_TYPE getType() const override { return ESNT_SKY_BOX; }

    const SMeshBuffer* getMeshBuffer() const { return m_buffer; }

protected:
    // layer: where in the solid pass it is drawn (lower layers draw later).
    CSkySceneNode(int id, int layer);

    // Sets the world transform that draws the node this frame, centred under the
    // camera with its horizon at height h, and stretches it upwards as the camera
    // climbs. Null when there is no camera or driver to draw with.
    video::IVideoDriver* placeUnderCamera(float& h);
    // Draws the buffer at the far plane.
    void drawAtFarPlane(video::IVideoDriver* driver);

    SMeshBuffer* m_buffer;
    float m_horizonDrop = 135000.f;

private:
    int m_layer;
};

class CSkyDomeSceneNodeCustom : public CSkySceneNode
{
public:
    // The two flags are kept; drawing does not read them.
    CSkyDomeSceneNodeCustom(video::ITexture* sky, unsigned horiRes, unsigned vertRes, double texturePercentage,
                            double spherePercentage, float radius, bool flag1, bool flag2, int id = -1);

    void render(void* data) override;

    bool getFlag(int i) const { return i == 0 ? m_flag1 : m_flag2; }
    // The height of the dome's k-th lowest row (k < 4), as built.
    float builtRowHeight(unsigned k) const { return m_zPos[k]; }

private:
    float m_zPos[4] = {};
    unsigned m_horiRes;
    unsigned m_vertRes;
    bool m_flag1, m_flag2;
};

class CSkyDomeParallax : public CSkySceneNode
{
public:
    CSkyDomeParallax(unsigned horiRes, unsigned vertRes, double radius, double texturePercentage,
                     double spherePercentage);

    void render(void* data) override;

    // Moves the cloud picture round the ring to where ms of game time (the
    // mission's time, which stands still while the game is paused) have carried
    // it: it drifts with time, not with draws, so that another draw of one view
    // (the loading's warm-up, a test's second look) shows the same sky.
    void setDriftTime(unsigned ms);
    // Texture widths the picture has moved, 0 to 1.
    float getDrift() const { return m_drift; }

    // Grey of the ring at and above height 180000, at height 0, and its alpha.
    int m_colorHigh = 255;
    int m_colorLow = 230;
    int m_alpha = 80;

    // The height of the ring's rows 3, 2 and 1 for k = 0, 1, 2, as built.
    float builtRowHeight(unsigned k) const { return m_zPosParallax[k]; }

private:
    float m_zPosParallax[3] = {};
    unsigned m_horiRes;
    float m_drift = 0.f;
};

// The triangles of a band of columns with rows rows each, stored column by
// column: a fan at the top row, then two triangles per row pair.
void appendDomeTriangles(SMeshBuffer* buffer, unsigned columns, unsigned rows);
// How high the sky's centre sits under a camera at height z.
float skyHorizonHeight(float z, float horizonDrop);

} // namespace scene
} // namespace engine
