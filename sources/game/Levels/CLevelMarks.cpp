// The 2D marks over the mission picture: the cockpit image, the icons of the
// units, missiles and bombs in view, the arrows toward what is out of view,
// the allied waves to defend and the route starts, and the HUD's read-out.
#include "game/Levels/CLevel.h"

#include "game/CEngine.h"
#include "game/Controllers/PlayerController.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Levels/Triggers/CTriggerERS.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Levels/Triggers/CTriggerUnitWave.h"
#include "game/Objects/CDynamicObject.h"
#include "game/Scene3d.h"
#include "game/UI_SWF/SWFHudMenu.h"
#include "game/VyreGame.h"

#include "core/CMatrix4.h"
#include "core/rect.h"
#include "core/vector2d.h"
#include "video/ITexture.h"
#include "video/IVideoDriver.h"
#include "video/SMaterial.h"

#include <algorithm>
#include <cmath>

namespace
{
typedef engine::core::position2d<int> point;

// The marks' layout is for an 800 x 480 screen.
bool OnScreen(const point& s, int width = 800, int height = 480)
{
    return s.X >= 0 && s.X <= width && s.Y >= 0 && s.Y <= height;
}

// The source rectangle of a locked icon's backdrop; nothing ever sets it.
const engine::core::rect<int> rect_target_lock(0, 0, 0, 0);

SWFHudMenu* Hud()
{
    VyreGame* game = VyreGame::GetInstance();
    return game ? game->m_hud : nullptr;
}

engine::video::SMaterial MarksMaterial()
{
    engine::video::SMaterial material;
    material.setMaterialType(engine::video::EMT_TRANSPARENT_ADD_COLOR);
    material.setFlag(engine::video::EMF_ZBUFFER, false);
    material.setFlag(engine::video::EMF_LIGHTING, false);
    return material;
}

// An arrow's direction from the screen's centre (as DrawTargetArrow turns it),
// in hundredths.
point ArrowDirection(const CCameraControl& camera, const engine::core::vector3df& target)
{
    const engine::core::vector3df right = camera.m_up.crossProduct(-camera.m_back);
    const engine::core::vector3df v = camera.m_position - target;
    engine::core::vector2d<float> direction(-v.dotProduct(right), v.dotProduct(camera.m_up));
    if (direction.getLength() != 0.f)
        direction.normalize();
    return point(static_cast<int>(direction.X * 100.f), static_cast<int>(direction.Y * 100.f));
}

CLevel::HudMark Mark(CLevel::HudMark::Kind kind, int object, const engine::core::vector3df& at, bool arrow,
                     const point& s)
{
    CLevel::HudMark m;
    m.kind = kind;
    m.object = object;
    m.at = at;
    m.arrow = arrow;
    m.x = s.X;
    m.y = s.Y;
    return m;
}

void TargetInfo(const point& at, const char* text)
{
    if (SWFHudMenu* hud = Hud())
        hud->SetTargetInfo(at, text);
}
} // namespace

void CLevel::DrawTargetIcon(engine::video::ITexture* sheet, int column, int row, engine::core::position2d<int> centre,
                            const engine::video::SColor& colour, float scale, bool locked)
{
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    if (!driver || !sheet)
        return;
    const engine::core::rect<int> source(engine::core::position2d<int>(32 * column, 32 * row), ICON_DIMENSION);
    const int w = static_cast<int>(ICON_DIMENSION.Width * scale);
    const int h = static_cast<int>(ICON_DIMENSION.Height * scale);
    const engine::core::rect<int> destination(centre.X - w / 2, centre.Y - h / 2, centre.X - w / 2 + w,
                                              centre.Y - h / 2 + h);
    const engine::video::SColor colours[4] = {colour, colour, colour, colour};
    if (locked) {
        driver->set2DTexture(sheet, true);
        driver->draw2DRectangle(destination, rect_target_lock, colours, nullptr);
    }
    driver->set2DTexture(sheet, true);
    driver->draw2DRectangle(destination, source, colours, nullptr);
}

void CLevel::DrawTargetArrow(engine::video::ITexture* texture, const engine::core::vector3df& target,
                             const engine::video::SColor& colour, int radius, bool scaled, bool byDistance)
{
    const int type = m_cameraControl.GetControlType();
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    if (m_cinematic || type == 3 || type == 4 || !driver || !texture)
        return;
    const engine::core::vector3df c = m_cameraControl.m_position;
    const engine::core::vector3df u = m_cameraControl.m_up;
    const engine::core::vector3df b = m_cameraControl.m_back;
    const engine::core::vector3df right = u.crossProduct(-b);
    const engine::core::vector3df v = c - target;
    engine::core::vector2d<float> direction(-v.dotProduct(right), v.dotProduct(u));

    engine::core::matrix4 scale;
    if (scaled) {
        float vertical;
        if (byDistance) {
            const float k = std::min(2.f, std::max(1.f, 2.f - v.getLength() / 200000.f));
            vertical = 3.f - k;
        } else {
            engine::core::vector3df n = v;
            n.normalize();
            const float cosine = b.dotProduct(n);
            float theta;
            if (cosine >= 1.f)
                theta = 0.f;
            else if (cosine <= -1.f)
                theta = engine::core::PI;
            else
                theta = 2.f * std::acos(0.5f * std::sqrt(2.f * (cosine + 1.f)));
            const float t = std::fabs((theta * 180.f / engine::core::PI - 25.f) / 165.f);
            vertical = std::min(2.f, std::max(1.f, 2.f - t));
        }
        scale.setTextureScale(1.f, vertical);
    }
    if (direction.getLength() != 0.f)
        direction.normalize();
    direction *= static_cast<float>(radius);

    const engine::core::dimension2d<int>& size = texture->getSize();
    const int W = VyreGame::kScreenDimensions[0];
    const int H = VyreGame::kScreenDimensions[1];
    const int x = static_cast<int>(static_cast<float>(W / 2) + direction.X - static_cast<float>(size.Width / 2));
    const int y = static_cast<int>(static_cast<float>(H / 2) + direction.Y - static_cast<float>(size.Height / 2));

    const float angle = static_cast<float>((direction.getAngle() - 90.0) * 3.14159265358979323846 / 180.0);
    engine::core::matrix4 rotation;
    rotation.setTextureRotationCenter(angle);
    const engine::core::matrix4 matrix = scaled ? scale * rotation : rotation;

    driver->set2DTexture(texture, true);
    driver->setTransform(engine::video::ETS_TEXTURE_0, matrix);
    const engine::video::SColor colours[4] = {colour, colour, colour, colour};
    driver->draw2DRectangle(engine::core::rect<int>(x, y, x + size.Width, y + size.Height),
                            engine::core::rect<int>(0, 0, size.Width, size.Height), colours, nullptr);
    driver->setTransform(engine::video::ETS_TEXTURE_0, engine::core::IdentityMatrix);
}

void CLevel::DrawMarksOffScreen()
{
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    if (!driver)
        return;
    driver->beginScene2D();
    engine::video::SMaterial material = MarksMaterial();
    driver->set2DMaterial(material);
    if (m_cockpitTexture) {
        const engine::core::dimension2d<int>& size = m_cockpitTexture->getSize();
        driver->set2DTexture(m_cockpitTexture, true);
        driver->draw2DRectangle(engine::core::rect<int>(0, 0, size.Width, size.Height),
                                engine::core::rect<int>(0, 0, size.Width, size.Height), k_colors_white, nullptr);
    }
    const engine::core::position2d<int> centre(VyreGame::kScreenDimensions[0] / 2, VyreGame::kScreenDimensions[1] / 2);
    DrawTargetIcon(m_unitIcons, 0, 0, centre, COLOR_RED, 1.f, true);
    DrawTargetArrow(m_lockArrow, m_cameraControl.m_position + engine::core::vector3df(1000.f, 0.f, 0.f), COLOR_RED, 100,
                    true, false);
    driver->endScene2D();
}

void CLevel::DrawTargetingReticule()
{
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    PlayerController* player = static_cast<PlayerController*>(m_playerController);
    CDynamicObject* P = player ? player->GetObject() : nullptr;
    if (!driver || !P)
        return;
    CDynamicObject* T = player->GetTargetObject();

    engine::video::SMaterial material = MarksMaterial();
    driver->set2DMaterial(material);
    TargetInfo(point(0, 0), "");
    m_hudMarks.clear();

    const int W = VyreGame::kScreenDimensions[0];
    const int H = VyreGame::kScreenDimensions[1];
    if (m_cameraControl.m_cockpitVisible && m_cockpitTexture) {
        const int x = m_cameraControl.m_yawLean + (W - 800) / 2 - 12;
        int y = m_cameraControl.m_pitchLean + (H - 480) / 2;
        if (std::abs(y) + H > 480)
            y = H - 480;
        const engine::core::dimension2d<int>& size = m_cockpitTexture->getSize();
        driver->set2DTexture(m_cockpitTexture, true);
        driver->draw2DRectangle(engine::core::rect<int>(x, y, x + size.Width, y + size.Height),
                                engine::core::rect<int>(0, 0, size.Width, size.Height), k_colors_white, nullptr);
    }

    VyreGame* game = VyreGame::GetInstance();
    for (size_t i = 0; i < m_objects.size(); ++i) {
        CDynamicObject* object = m_objects[i];
        ObjectController* controller = object->m_controller;
        if (!controller || !controller->m_active || object == P || object->m_destroyed ||
            !controller->GetObject() || !controller->GetObject()->GetVisible())
            continue;
        const point s = Scene3d::GetScreenPos(object->m_position);
        const float d = (object->m_position - P->m_position).getLength();
        const int type = controller->GetControllerType();
        if (!OnScreen(s)) {
            if (object == T) {
                HudMark m = Mark(type == 3 ? HudMark::kAlly : HudMark::kEnemy, object->m_index, object->m_position,
                                 true, ArrowDirection(m_cameraControl, object->m_position));
                m.unitKind = controller->m_unitKind;
                m.marked = true;
                m.locked = player->m_locked;
                m_hudMarks.push_back(m);
                TargetInfo(point(-100, -100), "");
                DrawTargetArrow(m_lockArrow, object->m_position, player->m_locked ? COLOR_RED : COLOR_YELLOW, 100,
                                true, false);
            } else if (type == 4 && controller->GetTargetObject() == P) {
                HudMark m = Mark(HudMark::kMissile, object->m_index, object->m_position, true,
                                 ArrowDirection(m_cameraControl, object->m_position));
                m.length = 3.f - std::min(2.f, std::max(1.f, 2.f - d / 200000.f));
                m_hudMarks.push_back(m);
                DrawTargetArrow(m_missileArrow, object->m_position, COLOR_RED, 100, true, true);
            }
            continue;
        }
        if (!m_multiplayer && d > 342000.f && m_missionIndex == 13)
            continue;
        if (type == 5) {
            m_hudMarks.push_back(Mark(HudMark::kBomb, object->m_index, object->m_position, false, s));
            driver->draw2DPolygon(s, 10.f, COLOR_RED, 10);
            continue;
        }
        if (type != 2 && type != 3 && !(type == 4 && controller->GetTargetObject() == P))
            continue;
        int column = controller->GetIconIndex();
        int row = 0;
        engine::video::SColor colour = COLOR_GREEN;
        if (type == 2) {
            colour = player->IsLockedByBomb(controller) || player->IsLockedByMultiMissile(controller) ? COLOR_RED
                                                                                                       : COLOR_YELLOW;
        } else if (type == 4) {
            column = 0;
            row = 3;
            colour = COLOR_RED;
        }
        const float scale = 1.f - std::min(0.6f, std::max(0.f, (d - 200000.f) * 0.6f / 300000.f));
        const bool locked = object == T;
        if (locked && player->m_locked)
            colour = COLOR_RED;
        DrawTargetIcon(m_unitIcons, column, row, s, colour, scale, locked);
        HudMark m = Mark(type == 2 ? HudMark::kEnemy : type == 3 ? HudMark::kAlly : HudMark::kMissile,
                         object->m_index, object->m_position, false, s);
        m.unitKind = controller->m_unitKind;
        m.marked = locked;
        m.locked = colour == COLOR_RED;
        if (locked)
            m.label = static_cast<int>(d) / 100;
        m_hudMarks.push_back(m);
        if (locked) {
            if (SWFHudMenu* hud = Hud())
                hud->SetTargetInfo(point(s.X + 16, s.Y - 16), controller->GetNameStringID(),
                                   static_cast<int>(d) / 100, game ? game->m_dialogStrings : -1);
        }
    }

    if (!m_triggerManager)
        return;
    SWFHudMenu* hud = Hud();
    for (unsigned stage = 0; stage < m_triggerManager->m_stages.size(); ++stage) {
        // A copy: drawing must not see the list change under it.
        const engine::core::array<CTrigger*> triggers = m_triggerManager->m_stages[stage];
        for (unsigned i = 0; i < triggers.size(); ++i) {
            CTrigger* trigger = triggers[i];
            if (trigger->GetType() == TRIGGER_UNIT_WAVE) {
                CTriggerUnitWave* wave = static_cast<CTriggerUnitWave*>(trigger);
                if (wave->m_enemy || !((wave->m_spawned && wave->m_defend) || m_missionIndex == 10) ||
                    wave->m_currentEnergy < 1)
                    continue;
                const engine::core::vector3df at = wave->GetPosition();
                const point s = Scene3d::GetScreenPos(at);
                // The allied marks keep a 480 x 320 frame.
                m_hudMarks.push_back(Mark(HudMark::kDefended, -1, at, !OnScreen(s, 480, 320),
                                          OnScreen(s, 480, 320) ? s : ArrowDirection(m_cameraControl, at)));
                if (OnScreen(s, 480, 320))
                    DrawTargetIcon(m_unitIcons2, (wave->m_icon - 1) % 4, (wave->m_icon - 1) / 4, s, COLOR_GREEN, 1.f,
                                   false);
                else
                    DrawTargetArrow(m_allyArrow, at, COLOR_GREEN, 70, false, false);
            } else if (trigger->GetType() == TRIGGER_ERS && !(hud && hud->m_bShowingTutorial)) {
                CTriggerERS* route = static_cast<CTriggerERS*>(trigger);
                const engine::core::vector3df at = route->GetPosition();
                const float e = (at - P->m_position).getLength();
                if (route->m_waiting && route->m_stageId == m_highestStage) {
                    route->ShowStartBoxes();
                    const point s = Scene3d::GetScreenPos(at);
                    if (OnScreen(s)) {
                        DrawTargetIcon(m_unitIcons2, route->m_icon - 1, 0, s, COLOR_GREEN, 1.f, false);
                        if (hud)
                            hud->SetTargetInfo(point(s.X + 16, s.Y - 16), "ERS", static_cast<int>(e / 100.f));
                    } else {
                        DrawTargetArrow(m_lockArrow, at, COLOR_GREEN, 70, false, false);
                    }
                }
                if (route->m_offRoute && !OnScreen(Scene3d::GetScreenPos(route->m_lookAheadPoint)))
                    DrawTargetArrow(m_lockArrow, route->m_lookAheadPoint, COLOR_YELLOW, 70, false, false);
            }
        }
    }
}
