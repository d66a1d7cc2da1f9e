/*
 * Builds a quad in world space at draw time from two half-extent vectors, one across and one down
 * the screen. render takes them from the active camera and the node's size, or copies them from
 * the master, then sets the four corners around the node's position, turns them by the node's
 * rotation and submits two triangles. Size and colour setters only store state, which the next
 * render uses. The colours have no members of their own; they live in the vertices.
 */
#include "game/Effects/CBillboardCustomSceneNode.h"

#include "core/engineMath.h"
#include "io/IAttributes.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneManager.h"
#include "video/IVideoDriver.h"

namespace engine
{
namespace scene
{

// The indices split the quad along the diagonal from corner 0 to corner 2. Corners 1 and 2 form
// the top edge, 0 and 3 the bottom one; texture coordinates, colours and render all depend on this
// numbering. The last int is not used.
CBillboardCustomSceneNode::CBillboardCustomSceneNode(int id, CBillboardCustomSceneNode* master,
                                                     const core::vector3df& position,
                                                     const core::dimension2d<float>& size, video::SColor top,
                                                     video::SColor bottom, int)
    : IBillboardSceneNode(id, position), m_indices{0, 1, 2, 0, 2, 3}, m_master(master)
{
    m_vertices[0].TCoords.set(1.f, 1.f);
    m_vertices[1].TCoords.set(1.f, 0.f);
    m_vertices[2].TCoords.set(0.f, 0.f);
    m_vertices[3].TCoords.set(0.f, 1.f);
    setColor(top, bottom);
    setSize(size);
}

void CBillboardCustomSceneNode::setSize(const core::dimension2d<float>& size)
{
    m_size = size;
    if (core::isZeroExp(m_size.Width))
        m_size.Width = 1.f;
    if (core::isZeroExp(m_size.Height))
        m_size.Height = 1.f;
    // The box is a cube, so it need not change as the quad turns with the camera: a size of 12 by
    // 6 gives 3 in each direction.
    const float d = (m_size.Width + m_size.Height) / 6.f;
    m_box.MinCorner = core::vector3df(-d, -d, -d);
    m_box.MaxCorner = core::vector3df(d, d, d);
}

void CBillboardCustomSceneNode::setColor(const video::SColor& overallColor)
{
    for (video::S3DVertex& vertex : m_vertices)
        vertex.Color = overallColor;
}

void CBillboardCustomSceneNode::setColor(const video::SColor& top, const video::SColor& bottom)
{
    m_vertices[1].Color = top;
    m_vertices[2].Color = top;
    m_vertices[0].Color = bottom;
    m_vertices[3].Color = bottom;
}

void CBillboardCustomSceneNode::getColor(video::SColor& top, video::SColor& bottom) const
{
    // One corner stands for each edge, since both setters give the two corners of an edge the same
    // colour.
    top = m_vertices[1].Color;
    bottom = m_vertices[0].Color;
}

void CBillboardCustomSceneNode::SetTextureCoors(const core::vector2df* four)
{
    if (!four)
        return;
    for (int i = 0; i < 4; ++i)
        m_vertices[i].TCoords = four[i];
}

void CBillboardCustomSceneNode::OnRegisterSceneNode()
{
    if (!isVisible())
        return;
    // The 1 is only a flag: render compares data with null and never follows the pointer.
    if (SceneManager)
        SceneManager->registerNodeForRendering(this, &m_material, reinterpret_cast<void*>(1), ESNRP_AUTOMATIC, nullptr,
                                               ESNRP_NODE_LAYER);
    ISceneNode::OnRegisterSceneNode();
}

void CBillboardCustomSceneNode::render(void* data)
{
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
    if (!driver || !camera)
        return;
    const core::vector3df q = getAbsolutePosition();
    // The copied vectors already contain the master's half width and half height, so this node's
    // own size has no effect on its corners. They are those of the master's latest render.
    if (m_master) {
        m_view = m_master->m_view;
        m_horizontal = m_master->m_horizontal;
        m_vertical = m_master->m_vertical;
    } else {
        const core::vector3df up = m_upMode == 1 ? core::vector3df(0.f, 0.f, 1.f) : camera->getUpVector();
        // The camera's viewing direction is used, not the line from the camera to this node, so
        // quads without a master that share an up mode are parallel within a view.
        m_view = camera->getTarget() - camera->getAbsolutePosition();
        m_view.normalize();
        m_horizontal = up.crossProduct(m_view);
        if (core::isZeroExp(m_horizontal.getLengthSQ()))
            m_horizontal.set(up.Y, up.X, up.Z);
        m_horizontal.normalize();
        m_horizontal *= m_size.Width / 2.f;
        // This vector points down the screen: with up along Z and the view along Y, the horizontal
        // is -X and the cross product -Z. It comes out as long as the half width and is normalised
        // before the half height is applied.
        m_vertical = m_horizontal.crossProduct(m_view);
        m_vertical.normalize();
        m_vertical *= m_size.Height / 2.f;
    }
    for (video::S3DVertex& vertex : m_vertices)
        vertex.Normal = -m_view;
    m_vertices[0].Pos = q + m_horizontal + m_vertical;
    m_vertices[1].Pos = q + m_horizontal - m_vertical;
    m_vertices[2].Pos = q - m_horizontal - m_vertical;
    m_vertices[3].Pos = q - m_horizontal + m_vertical;
    // The position is taken off first so that the quad turns about its own centre and not about
    // the world's origin.
    for (video::S3DVertex& vertex : m_vertices)
        vertex.Pos = q + RelativeRotation * (vertex.Pos - q);
    // A call with null still refreshes the vertices and the three vectors, which the getters
    // expose and other quads may copy.
    if (!data)
        return;
    // The corners already are world coordinates; the node's own transformation would move them a
    // second time.
    driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
    driver->setMaterial(m_material);
    driver->drawVertexPrimitiveList(m_vertices, m_indices, 0, 4, 2, video::EVT_STANDARD, EPT_TRIANGLES,
                                    video::EIT_16BIT, nullptr);
}

void CBillboardCustomSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    ISceneNode::serializeAttributes(out, options);
    out->addFloat("Width", m_size.Width);
    out->addFloat("Height", m_size.Height);
    out->addColor("Shade_Top", m_vertices[1].Color);
    out->addColor("Shade_Down", m_vertices[0].Color);
}

// An attribute that is absent keeps its present value. Both colours are read before being set
// together, so a file with only one shade leaves the other edge alone. The size goes through
// setSize, which replaces a zero and rebuilds the box.
void CBillboardCustomSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    ISceneNode::deserializeAttributes(in, options);
    core::dimension2d<float> size = m_size;
    if (in->findAttribute("Width") >= 0)
        size.Width = in->getAttributeAsFloat("Width");
    if (in->findAttribute("Height") >= 0)
        size.Height = in->getAttributeAsFloat("Height");
    video::SColor top, bottom;
    getColor(top, bottom);
    if (in->findAttribute("Shade_Top") >= 0)
        top = in->getAttributeAsColor("Shade_Top");
    if (in->findAttribute("Shade_Down") >= 0)
        bottom = in->getAttributeAsColor("Shade_Down");
    setColor(top, bottom);
    setSize(size);
}

ISceneNode* CBillboardCustomSceneNode::clone()
{
    video::SColor top, bottom;
    getColor(top, bottom);
    CBillboardCustomSceneNode* copy =
        new CBillboardCustomSceneNode(ID, m_master, RelativeTranslation, m_size, top, bottom, 0);
    // The constructor covers id, master, position, size and colours; what it does not take is
    // copied here by hand, so a new member needs its own line. The copy shares the master. Corners
    // and vectors are left for its first render.
    copy->cloneMembers(this);
    copy->m_material = m_material;
    copy->m_upMode = m_upMode;
    for (int i = 0; i < 4; ++i)
        copy->m_vertices[i].TCoords = m_vertices[i].TCoords;
    return copy;
}

} // namespace scene
} // namespace engine
