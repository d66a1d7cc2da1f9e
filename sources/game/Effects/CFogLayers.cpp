/*
 * Surrounds the camera with concentric rings of translucent fog. The constructor builds one mesh
 * buffer per ring, each column holding four vertices from the top row down to the ground. render
 * then stretches the rings towards the far plane, adjusts the third row's height and, high up, the
 * alphas to the camera's height, and draws them centred on the camera. Everything here relies on
 * the vertex index being column * 4 + row. The mesh has its height in Y, whereas render reads the
 * camera's height from Z.
 */
#include "game/Effects/CFogLayers.h"

#include "gameutil/GameMath.h"

#include "os/Printer.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneManager.h"
#include "video/IVideoDriver.h"

#include <cmath>

namespace engine
{
namespace scene
{

namespace
{
const double kPi = 3.14159265358979323846;

// The ring's triangles as the cloud ring's, less the band between the two top
// rows: both are transparent (alpha 0), so it would blend nothing over the
// whole width of the screen.
void appendFogTriangles(SMeshBuffer* buffer, unsigned columns)
{
    for (unsigned j = 0; j < columns; ++j) {
        // For column 0 and r = 1 the triangles are 6, 2, 1 and 5, 6, 1. The neighbour b needs no
        // wrap at the end, because the vertices contain one column more than this loop visits. The
        // highest index is columns * 4 + 3, which for 16383 columns is exactly 65535.
        const unsigned a = j * 4;
        const unsigned b = a + 4;
        for (unsigned r = 1; r <= 2; ++r) {
            const unsigned tri[6] = {b + r + 1, a + r + 1, a + r, b + r, b + r + 1, a + r};
            for (unsigned index : tri)
                buffer->Indices.push_back(static_cast<unsigned short>(index));
        }
    }
}
} // namespace

// Half the layers become rings, but at least one, so ring 0 can be used without a check.
CFogLayers::CFogLayers(unsigned layers, unsigned inner, unsigned outer, unsigned horiRes, unsigned topAlpha,
                       unsigned radius, video::SColor colour)
    : ISceneNode(-1), m_buffers(nullptr), m_inner(inner), m_outer(outer), m_topAlpha(static_cast<int>(topAlpha)),
      m_horiRes(horiRes), m_count(layers / 2 > 0 ? layers / 2 : 1), m_radius(radius), m_colour(colour)
{
    setAutomaticCulling(EAC_OFF);
    m_box.reset(0.f, 0.f, 0.f);
    // A resolution of 0 divides the azimuth; more than 16383 columns pass 16-bit indices.
    if (horiRes == 0 || horiRes > 16383) {
        os::Printer::log("Fog layer resolution out of range; no rings.", ELL_WARNING);
        horiRes = 0;
    }
    m_horiRes = horiRes;
    m_buffers = new SMeshBuffer*[m_count];
    // Unsigned integer steps; layers of 0 would divide by zero.
    const unsigned g = layers > 0 && outer > inner ? (outer - inner) / layers : 0;
    // Multiplied in 64 bits, as radius times outer may not fit in 32.
    const unsigned long long h = static_cast<unsigned long long>(radius) * outer / 100;
    const double rowStep[4] = {0.0, kPi / 800.0, (0.1 * kPi - kPi / 800.0) / 3.0, (0.1 * kPi - kPi / 800.0) / 3.0};
    // Row 3, at the ground, carries topAlpha; the fog thins out upwards to 0. Values above 255 are
    // cut, since the cast would wrap them.
    const unsigned char alphas[4] = {0, 0, 15, static_cast<unsigned char>(topAlpha > 255 ? 255 : topAlpha)};
    for (unsigned i = 0; i < m_count; ++i) {
        SMeshBuffer* buffer = new SMeshBuffer();
        m_buffers[i] = buffer;
        video::SMaterial& material = buffer->Material;
        material.setFlag(video::EMF_LIGHTING, false);
        material.setFlag(video::EMF_ZBUFFER, true);
        material.setFlag(video::EMF_ZWRITE_ENABLE, false);
        material.setFlag(video::EMF_BACK_FACE_CULLING, false);
        material.setMaterialType(video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA);
        // The ring keeps its buffer and material but has no vertices, so getMaterial, the loops in
        // render and the destructor work unchanged.
        if (horiRes == 0)
            continue;
        // Ring 0 is the largest. With 8 layers, inner 60 and outer 100, g is 5 and the four rings
        // lie at 100, 95, 90 and 85 percent of h. The signed type keeps a large i * g from
        // wrapping round.
        const long long percent = 100 - static_cast<long long>(i) * g;
        const double r = static_cast<double>(percent * static_cast<long long>(h) / 100);
        // The extra column at the full circle repeats the first one's position and closes the
        // ring.
        for (unsigned j = 0; j <= horiRes; ++j) {
            const double azimuth = j * 2.0 * kPi / horiRes;
            // Starts at 18 degrees; the steps put the rows at 18, 17.775, 11.85 and 5.925 degrees.
            // For the last two this fixes only the horizontal distance: row 3 is set to height 0
            // below, and render rewrites the height of row 2.
            double elevation = kPi / 2.0 - 0.4 * kPi;
            for (unsigned row = 0; row < 4; ++row) {
                elevation -= rowStep[row];
                const double cosE = std::cos(elevation);
                core::vector3df pos(static_cast<float>(cosE * r * std::sin(azimuth)),
                                    static_cast<float>(std::sin(elevation) * r + 50.0),
                                    static_cast<float>(cosE * r * std::cos(azimuth)));
                if (row == 3)
                    pos.Y = 0.f;
                const video::SColor c(alphas[row], colour.getRed(), colour.getGreen(), colour.getBlue());
                buffer->Vertices.push_back(video::S3DVertex(pos, core::vector3df(0, 0, 0), c, core::vector2df(0, 0)));
            }
        }
        appendFogTriangles(buffer, horiRes);
        buffer->recalculateBoundingBox();
        // No ring is wider than the first, so its box stands for them all.
        if (i == 0)
            m_box = buffer->BoundingBox;
    }
}

CFogLayers::~CFogLayers()
{
    for (unsigned i = 0; i < m_count; ++i)
        m_buffers[i]->drop();
    delete[] m_buffers;
}

video::SMaterial* CFogLayers::getMaterial(unsigned index)
{
    return &m_buffers[index < m_count ? index : 0]->Material;
}

void CFogLayers::OnRegisterSceneNode()
{
    if (!isVisible())
        return;
    if (SceneManager)
        SceneManager->registerNodeForRendering(this, &m_buffers[0]->Material, nullptr, ESNRP_TRANSPARENT, nullptr,
                                               ESNRP_NODE_LAYER);
    ISceneNode::OnRegisterSceneNode();
}

void CFogLayers::render(void* data)
{
    // Cleared first, so that each early return below leaves it false.
    m_drew = false;
    setRenderingLayer(15);
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
    if (!driver || !camera)
        return;
    const core::vector3df p = camera->getAbsolutePosition();
    // Just inside the far plane, however far the camera's height puts it.
    const float spread = m_radius > 0 ? 0.93f * camera->getFarValue() / static_cast<float>(m_radius) : 1.f;
    // Only the horizontal axes are stretched. With a radius of 10000 and a far value of 50000 the
    // factor is 0.93 * 5 = 4.65.
    setScale(core::vector3df(spread, getScale().Y, spread));
    if (p.Z > 340000.f) {
        // The fog fades out over the next 40000 units of height: at 360000 a topAlpha of 200 is
        // down to 100 and the 15 of row 2 to 7. The results are held at 0, because a negative one
        // would wrap to a nearly opaque byte.
        const int a = static_cast<int>(LinealInter(p.Z - 340000.f, 40000.f, static_cast<float>(m_topAlpha), 0.f));
        const int a2 = static_cast<int>(LinealInter(p.Z - 340000.f, 40000.f, 15.f, 0.f));
        for (unsigned i = 0; i < m_count; ++i)
            for (unsigned v = 0; v + 3 < m_buffers[i]->Vertices.size(); v += 4) {
                m_buffers[i]->Vertices[v + 3].Color.A = static_cast<unsigned char>(a < 0 ? 0 : a);
                m_buffers[i]->Vertices[v + 2].Color.A = static_cast<unsigned char>(a2 < 0 ? 0 : a2);
            }
        if (a < 1)
            return;
    }
    for (unsigned i = 0; i < m_count; ++i) {
        // The fog's upper edge rises with the camera, and each further ring starts 1100 higher: at
        // height 0 ring 0 has 2000 and ring 1 3100, at 90000 they have 26000 and 26550.
        const float rowHeight = LinealInter(p.Z, 180000.f, static_cast<float>(i * 1100 + 2000), 50000.f);
        for (unsigned v = 0; v + 3 < m_buffers[i]->Vertices.size(); v += 4)
            m_buffers[i]->Vertices[v + 2].Pos.Y = rowHeight;
        // The vertices were changed in place, so the buffer has to be marked for the driver to
        // take the new data.
        m_buffers[i]->setDirty();
    }
    core::matrix4 world = AbsoluteTransformation;
    // The rings follow the camera sideways but stay at ground height.
    world.setTranslation(core::vector3df(p.X, p.Y, 0.f));
    driver->setTransform(video::ETS_WORLD, world);
    driver->setMaterial(m_buffers[0]->Material);
    // The largest ring goes first, so the transparent layers blend from far to near; they do not
    // write depth. The constructor gives all rings the same material settings, so ring 0's serves
    // for all.
    for (unsigned i = 0; i < m_count; ++i)
        driver->drawMeshBuffer(m_buffers[i]);
    m_drew = true;
}

} // namespace scene
} // namespace engine
