// The terrain node drawn by the OpenGL ES driver on Mesa, headless, with the game's
// detail material: the frame shows ground fading into the haze with distance, and
// the detail renderer programs and then restores the two texture units.
#include "game/Scene3d.h"
#include "game/Terrain/CROAMSceneNode.h"
#include "game/Terrain/CustomMaterialRenderers.h"

#include "EngineDevice.h"
#include "io/CFileSystem.h"
#include "io/IFileSystem.h"
#include "scene/CSceneManager.h"
#include "scene/ICameraSceneNode.h"
#include "EglTeardown.h"
#include "video/COpenGLESDriver.h"

#include <osp/GlSupport.h>
#include <osp/HostControl.h>
#include <osp/gles.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <vector>

using engine::core::vector3df;

namespace
{

GLint texEnv(unsigned unit, GLenum name)
{
    // Behind the driver's cache: the active unit is put back.
    GLint active = 0, v = 0;
    glGetIntegerv_1(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture_1(GL_TEXTURE0 + unit);
    glGetTexEnviv_1(GL_TEXTURE_ENV, name, &v);
    glActiveTexture_1(GLenum(active));
    return v;
}

TEST(TerrainGL, DrawsGroundWithTheDetailMaterial)
{
    const std::string tiles = VYRE_TERRAIN_TILES;
    std::string appPath = tiles + "/";
    m_gAppPath = &appPath[0];
    auto host = std::make_unique<osp::control::HeadlessRun>();
    engine::SEngineCreationParameters p;
    p.DriverType = engine::video::EDT_NULL;
    engine::EngineDevice* device = engine::createDeviceEx(p);
    ASSERT_NE(device, nullptr);
    engine::io::IFileSystem* fs = device->getFileSystem();
    ASSERT_TRUE(fs->addFolderFileArchive(tiles.c_str()));
    engine::video::IVideoDriver* driver = engine::video::createOpenGLES1Driver(engine::core::dimension2d<int>(800, 480),
                                                                               nullptr, 16, false, fs, false, false);
    ASSERT_NE(driver, nullptr) << engine::video::COpenGLESDriver::getCreationFailure();
    ASSERT_TRUE(RegisterGameMaterialRenderers(driver));
    EXPECT_GT(Scene3d::m_customMaterialType_Detail, 0);
    EXPECT_NE(Scene3d::m_customMaterialType_Lighting, Scene3d::m_customMaterialType_Detail);

    Landscape::s_TerrainScale = 2200.f;
    Landscape::s_InvTerrainScale = 1.f / 2200.f;
    Landscape::s_VerticalScale = 0.075f;
    auto* smgr = new engine::scene::CSceneManager(driver, fs, nullptr);
    CROAMSceneNode* node = CROAMSceneNode::CreateROAMSceneNode("test1.png", fs, driver, vector3df(0, 0, 0));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getMaterial(0)->MaterialType, unsigned(Scene3d::m_customMaterialType_Detail));
    while (!node->LoadLandscapes()) {
    }
    smgr->getRootSceneNode()->addChild(node);
    const float centre = 64 * 2200.f;
    engine::scene::ICameraSceneNode* cam =
        smgr->addCameraSceneNode(nullptr, vector3df(centre, -60000, 60000), vector3df(centre, centre, 0));
    cam->setUpVector(vector3df(0, 0, 1));
    cam->setFarValue(3e6f);
    cam->setNearValue(100.f);
    cam->setAspectRatio(800.f / 480.f);
    smgr->setActiveCamera(cam);

    // The camera's linear haze, in a colour no ground has: a frame with it past the
    // ground, one with it across the ground.
    const int haze[3] = {40, 90, 255};
    int w = 0, h = 0;
    const auto frame = [&](float start, float end, std::vector<uint8_t>& rgba) {
        driver->setFog(engine::video::SColor(0, haze[0], haze[1], haze[2]), true, start, end, 0.f, false, false);
        driver->setClearColor(engine::video::SColor(255, 0, 0, 0));
        driver->beginScene();
        driver->clearBuffers(engine::video::ECBF_COLOR | engine::video::ECBF_DEPTH);
        smgr->update(0.0f);
        smgr->drawAll();
        driver->endScene();
        return osp::gl::readFrame(rgba, w, h);
    };
    std::vector<uint8_t> rgba, hazed;
    ASSERT_TRUE(frame(1e7f, 2e7f, rgba)) << osp::gl::failure();
    ASSERT_EQ(w, 800);
    // Ground fills the lower half, with more than one colour (tiles, detail, heights).
    int lit = 0;
    std::set<uint32_t> colours;
    for (int y = h / 2; y < h; ++y)
        for (int x = 0; x < w; x += 4) {
            const uint8_t* px = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            if (px[0] | px[1] | px[2]) {
                ++lit;
                colours.insert(uint32_t(px[0]) << 16 | uint32_t(px[1]) << 8 | px[2]);
            }
        }
    EXPECT_GT(lit, (h / 2) * (w / 4) * 3 / 4);
    EXPECT_GT(colours.size(), 20u);
    // The ground fades into the haze with distance: row by row, from the farthest
    // down to the nearest, how far its colours lie from the haze's against the
    // same row unhazed, from none (the far land in the haze's colour) up to all
    // (the nearest land in its own). Unfogged, the far land kept its own colour to
    // the view's end, a band against the hazy sky.
    ASSERT_TRUE(frame(100000.f, 300000.f, hazed)) << osp::gl::failure();
    const auto apart = [&](const std::vector<uint8_t>& f, int y) {
        double sum = 0.0;
        for (int x = 0; x < w; x += 2) {
            const uint8_t* px = &f[(size_t(y) * size_t(w) + size_t(x)) * 4];
            double d = 0.0;
            for (int c = 0; c < 3; ++c)
                d += double(px[c] - haze[c]) * double(px[c] - haze[c]);
            sum += std::sqrt(d);
        }
        return sum;
    };
    std::vector<double> kept;
    for (int y = 0; y < h; ++y) {
        bool ground = true;
        for (int x = 0; x < w && ground; x += 2) {
            const uint8_t* px = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            ground = (px[0] | px[1] | px[2]) != 0;
        }
        if (ground)
            kept.push_back(apart(hazed, y) / apart(rgba, y));
    }
    ASSERT_GT(kept.size(), size_t(h / 2));
    EXPECT_LT(kept.front(), 0.05);
    EXPECT_GT(kept.back(), 0.95);
    const size_t band = kept.size() / 8;
    for (size_t b = 1; b < 8; ++b) {
        const auto mean = [&](size_t k) {
            return std::accumulate(kept.begin() + long(k * band), kept.begin() + long((k + 1) * band), 0.0) /
                   double(band);
        };
        EXPECT_GT(mean(b), mean(b - 1) - 0.01) << "rows " << b * band << " to " << (b + 1) * band << " of the ground";
    }
    // At a slant towards the horizon the tiles' and the detail's texels shrink
    // below a pixel: both are sampled from mip levels (without, they shimmered).
    for (engine::video::ITexture* t : {node->getTileTexture(0), node->getMaterial(0)->getTexture(1)}) {
        ASSERT_NE(t, nullptr);
        EXPECT_NE(t->getFlags() & engine::video::ETF_HAS_MIPMAPS, 0u) << t->getName().c_str();
        EXPECT_EQ(t->getMinFilter(), engine::video::ETFT_LINEAR_MIPMAP_NEAREST) << t->getName().c_str();
    }

    // The detail material programs both units; a built-in material puts modulate back.
    // Materials take effect at the next draw.
    const engine::video::S3DVertex tri[3] = {
        engine::video::S3DVertex(0, 0, 0, 0, 0, 1, engine::video::SColor(255, 255, 255, 255), 0, 0),
        engine::video::S3DVertex(1, 0, 0, 0, 0, 1, engine::video::SColor(255, 255, 255, 255), 1, 0),
        engine::video::S3DVertex(0, 1, 0, 0, 0, 1, engine::video::SColor(255, 255, 255, 255), 0, 1)};
    const uint16_t triIndices[3] = {0, 1, 2};
    auto drawOne = [&] {
        driver->drawVertexPrimitiveList(tri, triIndices, 0, 3, 1, engine::video::EVT_STANDARD,
                                        engine::scene::EPT_TRIANGLES, engine::video::EIT_16BIT, nullptr);
    };
    driver->setMaterial(*node->getMaterial(0));
    drawOne();
    EXPECT_EQ(texEnv(0, GL_TEXTURE_ENV_MODE), GL_COMBINE);
    EXPECT_EQ(texEnv(0, GL_COMBINE_RGB), GL_INTERPOLATE);
    EXPECT_EQ(texEnv(0, GL_SRC0_RGB), GL_CONSTANT);
    EXPECT_EQ(texEnv(0, GL_COMBINE_ALPHA), GL_REPLACE);
    EXPECT_EQ(texEnv(1, GL_TEXTURE_ENV_MODE), GL_COMBINE);
    EXPECT_EQ(texEnv(1, GL_COMBINE_RGB), GL_ADD_SIGNED);
    engine::video::SMaterial solid;
    solid.setFlag(engine::video::EMF_LIGHTING, false);
    driver->setMaterial(solid);
    drawOne();
    EXPECT_EQ(texEnv(0, GL_TEXTURE_ENV_MODE), GL_MODULATE);
    EXPECT_EQ(texEnv(1, GL_TEXTURE_ENV_MODE), GL_MODULATE);
    // The aircraft's material adds its texture and the reflection on top of the colour.
    engine::video::SMaterial aircraft = solid;
    aircraft.setMaterialType(unsigned(Scene3d::m_customMaterialType_Lighting));
    aircraft.setTexture(0, node->getTileTexture(0));
    aircraft.setTexture(1, node->getTileTexture(1));
    driver->setMaterial(aircraft);
    drawOne();
    EXPECT_EQ(texEnv(0, GL_TEXTURE_ENV_MODE), GL_ADD);
    EXPECT_EQ(texEnv(1, GL_TEXTURE_ENV_MODE), GL_ADD);
    driver->setMaterial(solid);
    drawOne();
    EXPECT_EQ(texEnv(0, GL_TEXTURE_ENV_MODE), GL_MODULATE);
    EXPECT_EQ(texEnv(1, GL_TEXTURE_ENV_MODE), GL_MODULATE);

    node->drop();
    smgr->drop();
    driver->drop();
    device->drop();
    testsupport::destroyEgl();
    host.reset();
    m_gAppPath = nullptr;
    Scene3d::m_customMaterialType_Detail = 0;
    Scene3d::m_customMaterialType_Lighting = 0;
}

} // namespace
