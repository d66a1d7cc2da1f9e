/*
 * Builds a zone's walls and optional cap as two mesh buffers and draws them with an alpha that
 * fades with the camera's distance. The constructor chooses the square or the cylinder builder by
 * the segment count and leaves the buffers empty for sizes it cannot draw. On each frame render
 * skips empty buffers, lets Fade rewrite the alpha of every vertex, and draws a buffer only if one
 * of its vertices is in range. The shape is built once, relative to the node; only the vertex
 * alpha changes later.
 */
#include "game/Levels/Triggers/CTriggerZoneSceneNode.h"

#include "game/CEngine.h"
#include "game/Levels/CLevel.h"

#include "scene/ICameraSceneNode.h"
#include "scene/ISceneManager.h"
#include "video/IVideoDriver.h"

#include <osp/Log.h>

#include <algorithm>
#include <cmath>

namespace engine
{
namespace scene
{

namespace
{
const float kTwoPi = 6.2831855f;

video::S3DVertex Vertex(float x, float y, float z, video::SColor colour, float u, float v)
{
    return video::S3DVertex(core::vector3df(x, y, z), core::vector3df(0.f, 0.f, 0.f), colour, core::vector2df(u, v));
}

void Triangle(SMeshBuffer* buffer, int a, int b, int c)
{
    // Indices are 16 bits wide, so a buffer can address vertices 0 to 65535; a larger number would
    // wrap round.
    buffer->Indices.push_back(static_cast<unsigned short>(a));
    buffer->Indices.push_back(static_cast<unsigned short>(b));
    buffer->Indices.push_back(static_cast<unsigned short>(c));
}

SMeshBuffer* NewBuffer()
{
    SMeshBuffer* buffer = new SMeshBuffer();
    video::SMaterial& material = buffer->Material;
    material.setFlag(video::EMF_LIGHTING, false);
    material.setFlag(video::EMF_ZBUFFER, true);
    // The translucent surfaces are tested against depth but do not write it, so they cannot hide
    // what is drawn behind them later.
    material.setFlag(video::EMF_ZWRITE_ENABLE, false);
    // With both kinds of culling off, the walls show from inside the zone as well as from outside.
    material.setFlag(video::EMF_BACK_FACE_CULLING, false);
    material.setFlag(video::EMF_FRONT_FACE_CULLING, false);
    material.setMaterialType(video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA);
    if (CEngine::s_driver)
        material.setTexture(0, CEngine::s_driver->getTexture("zone.tga"));
    buffer->BoundingBox.reset(0.f, 0.f, 0.f);
    return buffer;
}
} // namespace

static_assert(video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA == 25, "the zone's material type");

CTriggerZoneSceneNode::CTriggerZoneSceneNode(float radius, float height, int segments, video::SColor colour, bool cap,
                                             bool shown, int id)
    : ISceneNode(id), m_cap(cap), m_radius(radius), m_height(height), m_segments(segments)
{
    m_shown = shown;
    m_walls = NewBuffer();
    if (cap)
        m_capBuffer = NewBuffer();
    // The passed alpha is ignored, because Fade sets it before each draw.
    colour.A = 255;
    // The buffers already exist here, so the destructor and getMaterial work for a node that draws
    // nothing. The test also keeps a zero segment count away from the divisions in BuildCylinder.
    if (!std::isfinite(radius) || !std::isfinite(height) || !(radius > 0.f) || height < 0.f || segments < 1) {
        __App_info("CTriggerZoneSceneNode", __LINE__,
                   "warning: a zone of radius %g, height %g and %d segments draws nothing", radius, height, segments);
        return;
    }
    if (segments == 4)
        BuildSquare(colour);
    else
        BuildCylinder(colour);
    // The builders push vertices straight into the arrays, so the boxes are worked out once these
    // are full.
    m_walls->recalculateBoundingBox();
    if (m_capBuffer)
        m_capBuffer->recalculateBoundingBox();
}

CTriggerZoneSceneNode::~CTriggerZoneSceneNode()
{
    m_walls->drop();
    if (m_capBuffer)
        m_capBuffer->drop();
}

void CTriggerZoneSceneNode::BuildCylinder(video::SColor colour)
{
    int s = m_segments;
    if (s > kMaxCylinderSegments) {
        __App_info("CTriggerZoneSceneNode", __LINE__, "warning: a zone of %d segments is drawn with %d", s,
                   kMaxCylinderSegments);
        // The member is lowered too, so it matches what is drawn.
        s = m_segments = kMaxCylinderSegments;
    }
    // The limit comes before the cast, since a float beyond the int range has no defined
    // conversion. A height of 30000 gives K = 2, and v then runs from 4 at the foot to 0 at the
    // top.
    const int K = static_cast<int>(std::min(m_height / 15000.f, 1e9f));
    const float B = (m_radius / 1000.f) / static_cast<float>(s);
    // The s columns and the closing one need 2s + 2 vertices. The other two leave room for one
    // more column, should rounding keep the angle just below the full turn after s steps.
    m_walls->Vertices.reallocate(static_cast<unsigned>(2 * s + 4));
    m_walls->Indices.reallocate(static_cast<unsigned>(6 * s));
    if (m_capBuffer) {
        m_capBuffer->Vertices.reallocate(static_cast<unsigned>(2 * s + 3));
        // Vertex 0 is the centre. After it each step adds a pair, so odd indices lie on the inner
        // ring at half the radius and even ones on the outer ring.
        m_capBuffer->Vertices.push_back(Vertex(0.f, 0.f, 0.f, colour, 0.f, 0.f));
    }
    int steps = 0;
    const double step = 2.0 * 3.14159265358979323846 / s;
    for (float a = 0.f; a < kTwoPi; a = static_cast<float>(static_cast<double>(a) + step), ++steps) {
        const float X = std::cos(a) * m_radius;
        const float Y = std::sin(a) * m_radius;
        const float u = static_cast<float>(steps) * B;
        m_walls->Vertices.push_back(Vertex(X, Y, 0.f, colour, u, 2.f * static_cast<float>(K)));
        m_walls->Vertices.push_back(Vertex(X, Y, m_height, colour, u, 0.f));
        if (m_capBuffer) {
            m_capBuffer->Vertices.push_back(Vertex(0.5f * X, 0.5f * Y, 0.f, colour, X / 15000.f, Y / 16000.f));
            m_capBuffer->Vertices.push_back(Vertex(X, Y, 0.f, colour, X / 7500.f, Y / 8000.f));
        }
    }
    // The ring ends where it began.
    m_walls->Vertices.push_back(
        Vertex(m_radius, 0.f, 0.f, colour, static_cast<float>(steps) * B, 2.f * static_cast<float>(K)));
    m_walls->Vertices.push_back(Vertex(m_radius, 0.f, m_height, colour, static_cast<float>(steps) * B, 0.f));
    // Each panel joins column k to the next. With 12 segments the last one uses vertices 22 to 25,
    // where 24 and 25 repeat the first corner with their own u, so the texture does not jump back
    // to 0.
    for (int k = 0; k < s; ++k) {
        Triangle(m_walls, 2 * k, 2 * k + 1, 2 * k + 2);
        Triangle(m_walls, 2 * k + 1, 2 * k + 2, 2 * k + 3);
    }
    if (!m_capBuffer)
        return;
    // Each sector is two triangles between the rings and one to the centre. With 12 segments i
    // runs from 1 to 21, which makes 11 sectors.
    for (int i = 1; i < 2 * s - 2; i += 2) {
        Triangle(m_capBuffer, i, i + 1, i + 2);
        Triangle(m_capBuffer, i + 1, i + 2, i + 3);
        Triangle(m_capBuffer, i, i + 2, 0);
    }
    // The last sector starts at the final pair, 23 and 24 for 12 segments, and returns to vertices
    // 1 and 2, as the cap has no closing pair of its own.
    const int i = 2 * s - 1;
    Triangle(m_capBuffer, i, i + 1, 1);
    Triangle(m_capBuffer, i + 1, 1, 2);
    Triangle(m_capBuffer, i, 1, 0);
}

void CTriggerZoneSceneNode::BuildSquare(video::SColor colour)
{
    const float r = m_radius;
    int n = static_cast<int>(std::min(r / 80000.f, 1e6f));
    if (n > kMaxSquareSteps) {
        __App_info("CTriggerZoneSceneNode", __LINE__, "warning: a square zone of %d steps a side is drawn with %d", n,
                   kMaxSquareSteps);
        n = kMaxSquareSteps;
    }
    // With no step the walls are the five corner columns, which draw nothing.
    const int perSide = n > 0 ? n : 1;
    // A radius of 160000 gives n = 2, sides cut into steps of 160000, and A = 32 / 2 = 16. That
    // division is between integers and drops any remainder.
    const float t = n > 0 ? 2.f * r / static_cast<float>(n) : 2.f * r;
    // Integer steps of the texture, held to what an int keeps for huge zones.
    const float A = n > 0 ? static_cast<float>(static_cast<int>(std::min(r * 1000.f / 5000000.f, 1e9f)) / n) : 0.f;
    const float V = static_cast<float>(static_cast<int>(std::min(m_height / 30000.f, 1e9f)));
    int column = 0;
    auto addColumn = [&](float x, float y) {
        const float u = static_cast<float>(column++) * A;
        m_walls->Vertices.push_back(Vertex(x, y, 0.f, colour, u, 2.f * V));
        m_walls->Vertices.push_back(Vertex(x, y, m_height / 2.f, colour, u, V));
        m_walls->Vertices.push_back(Vertex(x, y, m_height, colour, u, 0.f));
    };
    // Three vertices for each column: 4 * perSide columns round the square and one that closes it.
    // With n = 2 that is 9 columns and 27 vertices.
    m_walls->Vertices.reallocate(static_cast<unsigned>(12 * perSide + 3));
    // Each loop stops one step before its far corner, because the next loop begins there.
    for (int k = 0; k < perSide; ++k)
        addColumn(r - static_cast<float>(k) * t, r);
    for (int k = 0; k < perSide; ++k)
        addColumn(-r, r - static_cast<float>(k) * t);
    for (int k = 0; k < perSide; ++k)
        addColumn(-r + static_cast<float>(k) * t, -r);
    for (int k = 0; k < perSide; ++k)
        addColumn(r, -r + static_cast<float>(k) * t);
    // Repeats the first corner with the final u, so the last panel continues the texture.
    addColumn(r, r);
    if (n == 0)
        return;
    // Joins a column to the next one with four triangles, two below mid-height and two above. With
    // n = 2 the last panel starts at b = 21 and ends at vertex 26.
    for (int c = 0; c < 4 * n; ++c) {
        const int b = 3 * c;
        Triangle(m_walls, b, b + 1, b + 3);
        Triangle(m_walls, b + 1, b + 3, b + 4);
        Triangle(m_walls, b + 1, b + 2, b + 4);
        Triangle(m_walls, b + 2, b + 4, b + 5);
    }
    if (!m_capBuffer)
        return;
    const int row = n + 1;
    m_capBuffer->Vertices.reallocate(static_cast<unsigned>(row * row));
    for (int i = 0; i < row; ++i) {
        const float x = r - static_cast<float>(i) * t;
        for (int j = 0; j < row; ++j) {
            const float y = r - static_cast<float>(j) * t;
            m_capBuffer->Vertices.push_back(Vertex(x, y, m_height, colour, x / 10000.f, y / 10000.f));
        }
    }
    // Here j is the first corner of a grid cell; the last vertex of a row starts none and is
    // skipped. With n = 2 the grid is 3 by 3, j runs from 0 to 4 without 2, and four cells result.
    for (int j = 0; j <= row * row - n - 3; ++j) {
        if ((j + 1) % row == 0)
            continue;
        Triangle(m_capBuffer, j, j + 1, j + n + 1);
        Triangle(m_capBuffer, j + 1, j + n + 1, j + n + 2);
    }
}

video::SMaterial* CTriggerZoneSceneNode::getMaterial(unsigned index)
{
    // Falls back to the walls for an index other than 1 or when there is no cap, so the result is
    // not null.
    return index == 1 && m_capBuffer ? &m_capBuffer->Material : &m_walls->Material;
}

void CTriggerZoneSceneNode::OnRegisterSceneNode()
{
    if (!isVisible())
        return;
    // One registration under the walls' material serves both buffers, as render draws the cap in
    // the same call.
    if (SceneManager)
        SceneManager->registerNodeForRendering(this, &m_walls->Material, nullptr, ESNRP_TRANSPARENT, nullptr,
                                               ESNRP_NODE_LAYER);
    ISceneNode::OnRegisterSceneNode();
}

unsigned char CTriggerZoneSceneNode::FadeAlpha(int distance)
{
    // Alpha is full below 50000 and falls in a straight line to 0 at 120000. At 85000 half the
    // span is left, and 127.5 is cut to 127.
    if (distance < 50000)
        return 255;
    if (distance > 120000)
        return 0;
    return static_cast<unsigned char>(static_cast<int>(static_cast<float>(120000 - distance) * (255.f / 70000.f)));
}

bool CTriggerZoneSceneNode::Fade(SMeshBuffer* buffer, const core::vector3df& camera) const
{
    const core::vector3df origin = AbsoluteTransformation.getTranslation();
    bool near = false;
    for (unsigned i = 0; i < buffer->Vertices.size(); ++i) {
        video::S3DVertex& v = buffer->Vertices[i];
        // The camera's height is left out, so flying above a zone does not fade it.
        const float dx = camera.X - (v.Pos.X + origin.X);
        const float dy = camera.Y - (v.Pos.Y + origin.Y);
        const int d = static_cast<int>(std::sqrt(dx * dx + dy * dy));
        v.Color.A = FadeAlpha(d);
        // The loop goes on after the first near vertex, because the others need their new alpha
        // too.
        near = near || d <= 120000;
    }
    // Marks the changed colours so that the driver does not go on using older vertex data.
    buffer->setDirty();
    return near;
}

void CTriggerZoneSceneNode::render(void*)
{
    // Reset before the early return, so a frame that draws no walls leaves it false; the cap alone
    // does not set it.
    m_drew = false;
    CLevel* level = CLevel::PeekInstance();
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
    if (!m_shown || (level && level->m_cinematic) || !driver || !camera)
        return;
    const core::vector3df eye = camera->getAbsolutePosition();
    SMeshBuffer* buffers[2] = {m_walls, m_capBuffer};
    for (SMeshBuffer* buffer : buffers) {
        // Fade stands last because it rewrites the vertices and must not be given a null buffer.
        if (!buffer || buffer->Indices.empty() || !Fade(buffer, eye))
            continue;
        driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
        driver->setMaterial(buffer->Material);
        driver->drawMeshBuffer(buffer);
        if (buffer == m_walls)
            m_drew = true;
    }
}

} // namespace scene
} // namespace engine
