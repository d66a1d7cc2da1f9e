#pragma once
// A camera-facing textured quad for the effects. Unlike the plain billboard it
// can share the facing of a master billboard (which must outlive it and draw
// first in the frame), can keep the world's Z axis as its up direction, turns
// with the node's rotation, has its own texture coordinates per corner, and
// computes its corners only when drawn. It does not own its master.
#include "scene/IBillboardSceneNode.h"
#include "video/S3DVertex.h"
#include "video/SMaterial.h"

namespace engine
{
namespace scene
{

class CBillboardCustomSceneNode : public IBillboardSceneNode
{
public:
    CBillboardCustomSceneNode(int id, CBillboardCustomSceneNode* master, const core::vector3df& position,
                              const core::dimension2d<float>& size, video::SColor top, video::SColor bottom, int = 0);

    // A width or height of 0 (or a denormal) becomes 1.
    void setSize(const core::dimension2d<float>& size) override;
    const core::dimension2d<float>& getSize() const override { return m_size; }
    void setColor(const video::SColor& overallColor) override;
    void setColor(const video::SColor& top, const video::SColor& bottom) override;
    void getColor(video::SColor& top, video::SColor& bottom) const override;
    // Corners 0 to 3.
    void SetTextureCoors(const core::vector2df* four);

    void OnRegisterSceneNode() override;
    // Computes the corners; draws them only when data is not null.
    void render(void* data) override;
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    video::SMaterial* getMaterial(unsigned index) override { return &m_material; }
    unsigned getMaterialCount() const override { return 1; }
    ESCENE_NODE_TYPE getType() const override { return ESNT_BILLBOARD; }
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
    ISceneNode* clone() override;

    // 1: the world's Z axis is up; otherwise the camera's up vector.
    void setUpMode(int mode) { m_upMode = mode; }
    int getUpMode() const { return m_upMode; }
    const video::S3DVertex* getVertices() const { return m_vertices; }
    const core::vector3df& getViewDirection() const { return m_view; }
    const core::vector3df& getHorizontal() const { return m_horizontal; }
    const core::vector3df& getVertical() const { return m_vertical; }

private:
    core::dimension2d<float> m_size;
    core::aabbox3df m_box;
    video::SMaterial m_material;
    video::S3DVertex m_vertices[4];
    unsigned short m_indices[6];
    int m_upMode = 0;
    CBillboardCustomSceneNode* m_master;
    core::vector3df m_view, m_horizontal, m_vertical;
};

} // namespace scene
} // namespace engine
