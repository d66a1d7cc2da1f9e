#pragma once
// The game's two material renderers on the GL ES 1.1 driver's two fixed-function
// texture units: the terrain's (tile colour texture plus a detail texture whose
// strength follows the vertex alpha) and the player aircraft's (its texture plus a
// sphere-mapped reflection). Registered once with the driver, which then owns them;
// they set the combine state only when the material type changes, and put back plain
// modulate when unset. GL only: on another driver nothing is registered.
#include "video/IMaterialRenderer.h"

namespace engine
{
namespace video
{
class CCommonGLDriver;
class IVideoDriver;
} // namespace video
} // namespace engine

class CustomMaterialRenderer_Detail : public engine::video::IMaterialRenderer
{
public:
    explicit CustomMaterialRenderer_Detail(engine::video::CCommonGLDriver* driver) : m_driver(driver) {}
    void onSetMaterial(const engine::video::SMaterial& material, const engine::video::SMaterial& lastMaterial,
                       bool resetAllRenderstates, engine::video::IMaterialRendererServices* services) override;
    void onUnsetMaterial() override;
    unsigned getVertexAttributeMask() const override { return 0x35; }

private:
    engine::video::CCommonGLDriver* m_driver;
};

class CustomMaterialRenderer_Lighting : public engine::video::IMaterialRenderer
{
public:
    explicit CustomMaterialRenderer_Lighting(engine::video::CCommonGLDriver* driver) : m_driver(driver) {}
    void onSetMaterial(const engine::video::SMaterial& material, const engine::video::SMaterial& lastMaterial,
                       bool resetAllRenderstates, engine::video::IMaterialRendererServices* services) override;
    void onUnsetMaterial() override;
    unsigned getVertexAttributeMask() const override { return 0x33; }

private:
    engine::video::CCommonGLDriver* m_driver;
};

// Makes both renderers, registers them and keeps their material types in Scene3d.
// False (types left as they were) when the driver is not a GL driver.
bool RegisterGameMaterialRenderers(engine::video::IVideoDriver* driver);
