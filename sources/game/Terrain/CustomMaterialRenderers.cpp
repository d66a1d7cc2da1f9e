/*
 * Programs the two fixed-function texture units for the terrain and for the sphere-mapped
 * reflection, and registers both renderers with a GL driver. Each onSetMaterial binds textures and
 * basic states on every call, then sets the combiners just on a change of type or a full reset.
 * That state stays in GL after the draw, so onUnsetMaterial has to undo it before another material
 * type is drawn.
 */
#include "game/Terrain/CustomMaterialRenderers.h"

#include "game/Scene3d.h"

#include "video/CCommonGLDriver.h"
#include "video/SMaterial.h"

#include <osp/gles.h>

#include <initializer_list>

using engine::video::CCommonGLDriver;
using engine::video::SMaterial;

void CustomMaterialRenderer_Detail::onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                                                  bool resetAllRenderstates, engine::video::IMaterialRendererServices*)
{
    m_driver->disableTextures(2);
    // Crossed: unit 0 reads set 0 (the detail coordinates), unit 1 set 1 (the colour map).
    m_driver->setTexture(1, material.getTexture(0));
    m_driver->setTexture(0, material.getTexture(1));
    m_driver->setBasicRenderStates(material, lastMaterial, resetAllRenderstates);
    // Two materials of one type can still differ in textures and basic states, so those are set
    // before this return. The combiner setup below depends on the type alone.
    if (material.MaterialType == lastMaterial.MaterialType && !resetAllRenderstates)
        return;
    // Unit 0: grey x a + detail x (1 - a), a the vertex alpha; unit 1 adds the tile
    // colour and takes 0.5 off.
    m_driver->setActiveTexture(0);
    const GLfloat grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    glTexEnvfv_1(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, grey);
    m_driver->setTexEnvMode(GL_COMBINE);
    m_driver->setCombineAlpha(GL_REPLACE);
    m_driver->setSourceAlpha(0, GL_PRIMARY_COLOR);
    m_driver->setCombineRGB(GL_INTERPOLATE);
    m_driver->setSourceRGB(0, GL_CONSTANT);
    m_driver->setSourceRGB(1, GL_TEXTURE);
    m_driver->setSourceRGB(2, GL_PRIMARY_COLOR);
    // Source 2 is the interpolation weight, so it has to read alpha. The other operands are
    // expected to be at source colour, as onUnsetMaterial leaves them.
    m_driver->setOperandRGB(2, GL_SRC_ALPHA);
    m_driver->setActiveTexture(1);
    m_driver->setTexEnvMode(GL_COMBINE);
    // Grey of 0.5 is neutral here: at vertex alpha 1 unit 0 gives 0.5 and the sum is the tile
    // colour itself. At alpha 0.5, half of the detail's difference from grey is added.
    m_driver->setCombineRGB(GL_ADD_SIGNED);
    m_driver->setSourceRGB(0, GL_PREVIOUS);
    m_driver->setSourceRGB(1, GL_TEXTURE);
}

void CustomMaterialRenderer_Detail::onUnsetMaterial()
{
    // Unit 1 goes first so that unit 0 is the active unit afterwards.
    for (unsigned unit : {1u, 0u}) {
        m_driver->setActiveTexture(unit);
        m_driver->setTexEnvMode(GL_MODULATE);
        for (unsigned op = 0; op < 3; ++op)
            m_driver->setOperandRGB(op, GL_SRC_COLOR);
    }
}

void CustomMaterialRenderer_Lighting::onSetMaterial(const SMaterial& material, const SMaterial& lastMaterial,
                                                    bool resetAllRenderstates,
                                                    engine::video::IMaterialRendererServices*)
{
    m_driver->disableTextures(2);
    m_driver->setTexture(0, material.getTexture(0));
    m_driver->setTexture(1, material.getTexture(1));
    m_driver->setBasicRenderStates(material, lastMaterial, resetAllRenderstates);
    if (material.MaterialType == lastMaterial.MaterialType && !resetAllRenderstates)
        return;
    m_driver->setActiveTexture(0);
    // Unit 0 adds the texture to the vertex colour and unit 1 adds the reflection to that sum, so
    // neither can darken the result.
    m_driver->setTexEnvMode(GL_ADD);
    m_driver->setActiveTexture(1);
    m_driver->setTexEnvMode(GL_ADD);
    m_driver->setTexGen(1, engine::video::ETGT_SIMPLE_SPHERE_MAP);
}

void CustomMaterialRenderer_Lighting::onUnsetMaterial()
{
    m_driver->setActiveTexture(1);
    m_driver->setTexEnvMode(GL_MODULATE);
    for (unsigned op = 0; op < 3; ++op)
        m_driver->setOperandRGB(op, GL_SRC_COLOR);
    // Left on, generated coordinates would replace the next material's own set on unit 1.
    m_driver->setTexGen(1, engine::video::ETGT_NONE);
    m_driver->setActiveTexture(0);
    m_driver->setTexEnvMode(GL_MODULATE);
}

bool RegisterGameMaterialRenderers(engine::video::IVideoDriver* driver)
{
    // The type test is what makes the unchecked cast to CCommonGLDriver valid.
    if (!driver || (driver->getDriverType() != engine::video::EDT_OGLES1 &&
                    driver->getDriverType() != engine::video::EDT_COMMON_GL &&
                    driver->getDriverType() != engine::video::EDT_OGLES1_DRIVER))
        return false;
    CCommonGLDriver* gl = static_cast<CCommonGLDriver*>(driver);
    auto* lighting = new CustomMaterialRenderer_Lighting(gl);
    Scene3d::m_customMaterialType_Lighting = driver->addMaterialRenderer(lighting, "game_lighting");
    // Gives up the creating reference; the one the driver took keeps the renderer alive.
    lighting->drop();
    auto* detail = new CustomMaterialRenderer_Detail(gl);
    Scene3d::m_customMaterialType_Detail = driver->addMaterialRenderer(detail, "game_detail");
    detail->drop();
    return true;
}
