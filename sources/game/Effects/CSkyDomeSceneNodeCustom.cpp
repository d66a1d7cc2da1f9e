#include "game/Effects/CSkyDomeSceneNodeCustom.h"

#include "gameutil/GameMath.h"

#include "os/Printer.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneManager.h"
#include "video/IVideoDriver.h"

#include <algorithm>
#include <cmath>

namespace engine
{
namespace scene
{

namespace
{
const double kPi = 3.14159265358979323846;
const float kTopHeight = 180000.f;
// The game time in which the cloud ring drifts one texture width: 0.0005 of a
// width a frame when flight frames come every 23 ms (the frame timer's 10 ms
// after some 13 ms of work), the speed it had when it moved by drawn frames.
const unsigned kRingWidthMs = 46000;

video::S3DVertex domeVertex(double radius, double elevation, double azimuth, float yOffset, video::SColor colour,
                            float u, float v)
{
    const double cosE = std::cos(elevation);
    const core::vector3df pos(static_cast<float>(cosE * radius * std::sin(azimuth)),
                              static_cast<float>(std::sin(elevation) * radius + yOffset),
                              static_cast<float>(cosE * radius * std::cos(azimuth)));
    return video::S3DVertex(pos, core::vector3df(0, 0, 0), colour, core::vector2df(u, v));
}

// The sky is drawn after the solid geometry, at the far plane (depth range 1 to
// 1) with the depth test: it fills only the pixels nothing solid covers, which
// shows the same picture as drawing it first without the test, for a fraction
// of the fill. The dome goes before its cloud ring (lower layers draw later).
const int kDomeLayer = -1000;
const int kRingLayer = -1001;

// The camera, or null when there is nothing to draw with.
ICameraSceneNode* drawingCamera(ISceneManager* manager, video::IVideoDriver*& driver)
{
    driver = manager ? manager->getVideoDriver() : nullptr;
    ICameraSceneNode* camera = manager ? manager->getActiveCamera() : nullptr;
    return driver ? camera : nullptr;
}
} // namespace

void appendDomeTriangles(SMeshBuffer* buffer, unsigned columns, unsigned rows)
{
    if (rows < 2)
        return;
    for (unsigned i = 0; i < columns; ++i) {
        const unsigned a = i * rows;
        const unsigned b = a + rows;
        const unsigned fan[3] = {b + 1, a + 1, a};
        for (unsigned index : fan)
            buffer->Indices.push_back(static_cast<unsigned short>(index));
        for (unsigned r = 1; r + 1 < rows; ++r) {
            const unsigned tri[6] = {b + r + 1, a + r + 1, a + r, b + r, b + r + 1, a + r};
            for (unsigned index : tri)
                buffer->Indices.push_back(static_cast<unsigned short>(index));
        }
    }
}

float skyHorizonHeight(float z, float horizonDrop)
{
    if (z <= kTopHeight)
        return LinealInter(z, kTopHeight, 0.f, horizonDrop);
    return horizonDrop + (z - kTopHeight);
}

CSkySceneNode::CSkySceneNode(int id, int layer) : ISceneNode(id), m_buffer(new SMeshBuffer()), m_layer(layer)
{
    setAutomaticCulling(EAC_OFF);
    m_buffer->Material.setFlag(video::EMF_LIGHTING, false);
    m_buffer->Material.setFlag(video::EMF_ZBUFFER, true);
    m_buffer->Material.setFlag(video::EMF_ZWRITE_ENABLE, false);
    m_buffer->BoundingBox.reset(0.f, 0.f, 0.f);
}

CSkySceneNode::~CSkySceneNode()
{
    m_buffer->drop();
}

void CSkySceneNode::OnRegisterSceneNode()
{
    if (!isVisible())
        return;
    if (SceneManager)
        SceneManager->registerNodeForRendering(this, &m_buffer->Material, nullptr, ESNRP_SOLID, nullptr, m_layer);
    ISceneNode::OnRegisterSceneNode();
}

video::IVideoDriver* CSkySceneNode::placeUnderCamera(float& h)
{
    video::IVideoDriver* driver = nullptr;
    ICameraSceneNode* camera = drawingCamera(getSceneManager(), driver);
    if (!camera)
        return nullptr;
    const core::vector3df p = camera->getAbsolutePosition();
    h = skyHorizonHeight(p.Z, m_horizonDrop);
    core::matrix4 world = getAbsoluteTransformation();
    world.setTranslation(core::vector3df(p.X, p.Y, h));
    driver->setTransform(video::ETS_WORLD, world);
    const core::vector3df scale = getScale();
    setScale(core::vector3df(scale.X, h <= kTopHeight ? LinealInter(h, kTopHeight, 1.f, 1.4f) : 1.4f, scale.Z));
    return driver;
}

void CSkySceneNode::drawAtFarPlane(video::IVideoDriver* driver)
{
    driver->setMaterial(m_buffer->Material);
    driver->setDepthRange(1.f, 1.f);
    driver->drawMeshBuffer(m_buffer);
    driver->setDepthRange(0.f, 1.f);
}

CSkyDomeSceneNodeCustom::CSkyDomeSceneNodeCustom(video::ITexture* sky, unsigned horiRes, unsigned vertRes,
                                                 double texturePercentage, double spherePercentage, float radius,
                                                 bool flag1, bool flag2, int id)
    : CSkySceneNode(id, kDomeLayer), m_horiRes(horiRes), m_vertRes(vertRes), m_flag1(flag1), m_flag2(flag2)
{
    m_buffer->Material.setTexture(0, sky);
    // The pole's row samples the picture's top edge: repeated, the filter mixed
    // in the horizon's pale row and drew a dot at the zenith.
    if (sky)
        sky->setWrapT(video::ETC_CLAMP);
    // The resolutions divide the angles; the lowest four rows are moved each frame.
    if (horiRes == 0 || vertRes < 3 || (static_cast<unsigned long long>(horiRes) + 1) * (vertRes + 1) > 65536) {
        os::Printer::log("Sky dome resolution out of range; dome left empty.", ELL_WARNING);
        m_horiRes = m_vertRes = 0;
        return;
    }
    const double r = radius * 0.9;
    double share = std::fabs(spherePercentage);
    if (share > 2.0)
        share = 2.0;
    const double elevationStep = share * kPi / 2.0 / vertRes;
    const double azimuthStep = 2.0 * kPi / horiRes;
    const video::SColor white(255, 255, 255, 255);
    double azimuth = 0.0;
    for (unsigned i = 0; i <= horiRes; ++i) {
        double elevation = kPi / 2.0;
        for (unsigned j = 0; j <= vertRes; ++j) {
            m_buffer->Vertices.push_back(domeVertex(r, elevation, azimuth, 50.f, white, static_cast<float>(i) / horiRes,
                                                    static_cast<float>(j * texturePercentage / vertRes)));
            elevation -= elevationStep;
        }
        azimuth += azimuthStep;
    }
    for (unsigned k = 0; k < 4; ++k)
        m_zPos[k] = m_buffer->Vertices[vertRes - k].Pos.Y;
    appendDomeTriangles(m_buffer, horiRes, vertRes + 1);
    m_buffer->recalculateBoundingBox();
}

void CSkyDomeSceneNodeCustom::render(void* data)
{
    float h = 0.f;
    video::IVideoDriver* driver = placeUnderCamera(h);
    if (!driver)
        return;
    if (h <= kTopHeight && m_vertRes >= 3) {
        static const float kDrop[4] = {5000.f, 2900.f, 1600.f, 600.f};
        const unsigned rows = m_vertRes + 1;
        for (unsigned i = 0; i <= m_horiRes; ++i)
            for (unsigned k = 0; k < 4; ++k)
                m_buffer->Vertices[i * rows + m_vertRes - k].Pos.Y =
                    LinealInter(h, kTopHeight, m_zPos[k], m_zPos[k] - kDrop[k]);
        m_buffer->setDirty();
    }
    drawAtFarPlane(driver);
}

CSkyDomeParallax::CSkyDomeParallax(unsigned horiRes, unsigned, double radius, double texturePercentage,
                                   double spherePercentage)
    : CSkySceneNode(-1, kRingLayer), m_horiRes(horiRes)
{
    m_buffer->Material.setMaterialType(video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA);
    const unsigned columns = horiRes / 2;
    if (columns == 0 || columns > 16000) {
        os::Printer::log("Sky cloud ring resolution out of range; ring left empty.", ELL_WARNING);
        m_horiRes = 0;
        return;
    }
    const double r = radius * 0.81;
    const double o = spherePercentage * kPi / 2.0;
    const double rowStep[4] = {0.0, o / 400.0, (o - 0.8 * o - o / 400.0) / 3.0, (o - 0.8 * o - o / 400.0) / 3.0};
    const float v[4] = {0.f, 0.01f, static_cast<float>(0.5 * texturePercentage), static_cast<float>(texturePercentage)};
    const video::SColor upper(130, 255, 255, 255);
    const video::SColor lower(90, 230, 230, 230);
    const double azimuthStep = 2.0 * kPi / columns;
    double azimuth = 0.0;
    for (unsigned i = 0; i <= columns; ++i) {
        double elevation = kPi / 2.0 - 0.8 * o;
        for (unsigned row = 0; row < 4; ++row) {
            elevation -= rowStep[row];
            m_buffer->Vertices.push_back(domeVertex(r, elevation, azimuth, 50.f - 10000.f, row < 3 ? upper : lower,
                                                    static_cast<float>(i) / columns * 6.f, v[row]));
        }
        azimuth += azimuthStep;
    }
    for (unsigned k = 0; k < 3; ++k)
        m_zPosParallax[k] = m_buffer->Vertices[3 - k].Pos.Y;
    appendDomeTriangles(m_buffer, columns, 4);
    m_buffer->recalculateBoundingBox();
}

void CSkyDomeParallax::setDriftTime(unsigned ms)
{
    if (m_horiRes == 0)
        return;
    // Whole texture widths dropped: the picture repeats, and u stays small.
    const float drift = static_cast<float>(ms % kRingWidthMs) / kRingWidthMs;
    if (drift == m_drift)
        return;
    m_drift = drift;
    const unsigned columns = m_horiRes / 2;
    for (unsigned i = 0; i < m_buffer->Vertices.size(); ++i)
        m_buffer->Vertices[i].TCoords.X = static_cast<float>(i / 4) / columns * 6.f + drift;
    m_buffer->setDirty();
}

void CSkyDomeParallax::render(void* data)
{
    if (m_horiRes == 0)
        return;
    float h = 0.f;
    video::IVideoDriver* driver = placeUnderCamera(h);
    if (!driver)
        return;
    const bool low = h <= kTopHeight;
    const unsigned count = m_buffer->Vertices.size();
    if (low) {
        for (unsigned i = 0; i + 3 < count; i += 4) {
            m_buffer->Vertices[i + 3].Pos.Y =
                LinealInter(h, kTopHeight, m_zPosParallax[0] - 1000.f, m_zPosParallax[0] - 800.f);
            m_buffer->Vertices[i + 2].Pos.Y =
                LinealInter(h, kTopHeight, m_zPosParallax[1] + 1000.f, m_zPosParallax[1] - 11001.f);
            m_buffer->Vertices[i + 1].Pos.Y =
                LinealInter(h, kTopHeight, m_zPosParallax[2] + 1000.f, m_zPosParallax[2] - 11001.f);
        }
    }
    const int grey = low ? static_cast<int>(LinealInter(h, kTopHeight, static_cast<float>(m_colorLow),
                                                        static_cast<float>(m_colorHigh)))
                         : m_colorHigh;
    // The missions' values (as low as 20) darkened the white cloud picture into
    // grey smudges under a bright sky: they only shade the clouds, a quarter of
    // the way from white, so that the clouds stay lighter than the sky behind.
    const int shade = 255 - (255 - std::max(0, std::min(255, grey))) / 4;
    const video::SColor colour(static_cast<uint8_t>(m_alpha), static_cast<uint8_t>(shade), static_cast<uint8_t>(shade),
                               static_cast<uint8_t>(shade));
    for (unsigned i = 0; i < count; ++i)
        m_buffer->Vertices[i].Color = colour;
    m_buffer->setDirty();
    drawAtFarPlane(driver);
}

} // namespace scene
} // namespace engine
