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
#include "collada/CSceneNode.h"
#include "scene/ISceneNode.h"
#include "video/ITexture.h"
#include "video/IVideoDriver.h"
#include "video/SMaterial.h"

#include <algorithm>
#include <cmath>

namespace
{
// Each frame DrawTargetingReticule walks the level's objects and triggers, and each thing it
// chooses to mark becomes an icon or bomb dot on screen or an arrow round the middle. MarkIcon,
// MarkArrow and MarkBomb draw at once and also record the draw in m_markDraws, which DrawMarksOver
// later replays inside the banners that cover a mark. Two more lists are shared: m_markBoxes holds
// what the HUD must keep clear of, and m_arrowAvoid holds what the next arrow must dodge. Because
// every arrow adds its own box to m_arrowAvoid, the drawing order decides where arrows land.
// DrawMarksOver therefore has to run after DrawTargetingReticule, with the camera unchanged, to
// hit the same places.
typedef engine::core::position2d<int> point;

// The marks' layout is for an 800 x 480 screen.
bool OnScreen(const point& s, int width = 800, int height = 480)
{
    // The edges count as on screen, so (800, 480) passes and (801, 480) does not.
    return s.X >= 0 && s.X <= width && s.Y >= 0 && s.Y <= height;
}

// The source rectangle of a locked icon's backdrop; nothing ever sets it.
const engine::core::rect<int> rect_target_lock(0, 0, 0, 0);

// With no depth test the scene can't hide a mark, and with no lighting its colour stays as given.
// Each drawing pass sets this material again before its first mark.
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
    // The right axis comes from up crossed with the view direction, which is minus m_back. As v
    // runs from the target to the camera, X is negated to point at the target; Y is not, since
    // screen Y grows downward.
    const engine::core::vector3df right = camera.m_up.crossProduct(-camera.m_back);
    const engine::core::vector3df v = camera.m_position - target;
    engine::core::vector2d<float> direction(-v.dotProduct(right), v.dotProduct(camera.m_up));
    // A target dead ahead, dead behind or at the camera gives a zero vector, which stays (0, 0).
    if (direction.getLength() != 0.f)
        direction.normalize();
    // The cast drops the fraction: a target equally far right and up gives (0.707, -0.707), so
    // (70, -70).
    return point(static_cast<int>(direction.X * 100.f), static_cast<int>(direction.Y * 100.f));
}

// What x and y hold depends on arrow: a screen position in pixels when it is false, a direction in
// hundredths when it is true. The other fields of the mark are left for the caller to fill in.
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

// Must round just as DrawTargetIcon does, since the label and the banner overlap test rely on this
// box being the one drawn. The size is cut to whole pixels first and then halved as an integer: a
// width of 19 runs from centre - 9 to centre + 10.
HudLayout::Box IconBox(const point& centre, float scale)
{
    const float w = float(static_cast<int>(ICON_DIMENSION.Width * scale));
    const float h = float(static_cast<int>(ICON_DIMENSION.Height * scale));
    const float x = float(centre.X - static_cast<int>(w) / 2), y = float(centre.Y - static_cast<int>(h) / 2);
    return HudLayout::Box{x, y, x + w, y + h};
}
} // namespace

// Looks for a free spot on a ring round the screen's centre, starting at the asked direction and
// fanning out to both sides, then on wider rings. The nearest angle on the smallest ring wins, so
// an arrow strays from its true bearing before it moves outward.
HudLayout::Box CLevel::ArrowPlace(float dx, float dy, float radius, float width, float height,
                                  const std::vector<HudLayout::Box>& avoid, float screenW, float screenH)
{
    const float cx = screenW * 0.5f, cy = screenH * 0.5f;
    auto at = [&](float angle, float r) {
        // Rounding down to whole pixels lets DrawTargetArrow cast the corner to int without
        // shifting the arrow off the box tested here. On an 800 x 480 screen, a 32 x 32 arrow
        // pointing right at radius 100 starts at (484, 224).
        const float x = std::floor(cx + std::cos(angle) * r - width * 0.5f);
        const float y = std::floor(cy + std::sin(angle) * r - height * 0.5f);
        return HudLayout::Box{x, y, x + width, y + height};
    };
    // A zero direction gives angle 0, so such an arrow is placed to the right of the centre.
    const float asked = std::atan2(dy, dx);
    const float step = 8.f * engine::core::PI / 180.f;
    for (float r : {radius, radius * 1.5f, radius * 2.f}) {
        // Thirteen steps of 8 degrees reach 104 degrees to either side, which makes 27 tries a
        // ring, as step 0 is tried once.
        for (int k = 0; k <= 13; ++k) {
            for (float sign : {1.f, -1.f}) {
                if (k == 0 && sign < 0.f)
                    continue;
                const HudLayout::Box b = at(asked + sign * step * float(k), r);
                if (b.x0 >= 0.f && b.y0 >= 0.f && b.x1 <= screenW && b.y1 <= screenH && HudLayout::Clear(b, avoid))
                    return b;
            }
        }
    }
    // With no free spot on any ring the arrow goes where it was asked, even over something to
    // avoid.
    return at(asked, radius);
}

// Projects the corners of the jet's visible meshes and returns the screen rectangle round them. An
// empty box means there is no jet to keep clear of, so callers test Width() before using it.
HudLayout::Box CLevel::PlayerJetBox() const
{
    const PlayerController* player = static_cast<const PlayerController*>(m_playerController);
    const CDynamicObject* P = player ? player->GetObject() : nullptr;
    engine::scene::ISceneNode* node = P ? P->GetSceneNode() : nullptr;
    if (!node || m_cinematic || m_cameraControl.m_cockpitVisible || m_cameraControl.GetControlType() == 6 ||
        !P->GetVisible() || P->m_destroyed)
        return HudLayout::Box{};
    engine::core::array<engine::scene::ISceneNode*> meshes;
    node->getSceneNodesFromType(static_cast<engine::scene::ESCENE_NODE_TYPE>(engine::collada::ESNT_COLLADA_MESH),
                                meshes);
    bool any = false;
    HudLayout::Box box;
    for (unsigned i = 0; i < meshes.size(); ++i) {
        if (!meshes[i]->isVisible())
            continue;
        // The mesh's own box turned with it: the box of the turned box
        // (getTransformedBoundingBox) grows far past a banked jet.
        engine::core::vector3df corners[8];
        meshes[i]->getBoundingBox().getEdges(corners);
        const engine::core::matrix4& toWorld = meshes[i]->getAbsoluteTransformation();
        for (engine::core::vector3df& c : corners) {
            toWorld.transformVect(c);
            const point s = Scene3d::GetScreenPos(c);
            // A corner projected this far left is dropped, as it would stretch the box far off the
            // screen.
            if (s.X <= -10000)
                continue;
            const float x = float(s.X), y = float(s.Y);
            // The first usable corner seeds the box; growing it from its empty state would always
            // pull in the screen's origin.
            if (!any)
                box = HudLayout::Box{x, y, x, y};
            any = true;
            box.x0 = std::min(box.x0, x);
            box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x);
            box.y1 = std::max(box.y1, y);
        }
    }
    const float W = float(VyreGame::kScreenDimensions[0]), H = float(VyreGame::kScreenDimensions[1]);
    // A jet wholly outside the screen gives the empty box. This is tested before the margins are
    // added, so they can't bring it back in.
    if (!any || box.x1 <= 0.f || box.y1 <= 0.f || box.x0 >= W || box.y0 >= H)
        return HudLayout::Box{};
    // A little round the model, and its engines' flames under it (the chase
    // view looks down its exhaust): a label beside the nozzles sat on them.
    const float flames = std::max(8.f, (box.y1 - box.y0) * 0.35f);
    box = HudLayout::Box{box.x0 - 8.f, box.y0 - 8.f, box.x1 + 8.f, box.y1 + flames};
    return HudLayout::Box{std::max(box.x0, 0.f), std::max(box.y0, 0.f), std::min(box.x1, W), std::min(box.y1, H)};
}

void CLevel::DrawTargetIcon(engine::video::ITexture* sheet, int column, int row, engine::core::position2d<int> centre,
                            const engine::video::SColor& colour, float scale, bool locked)
{
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    if (!driver || !sheet)
        return;
    // Sheets are cut in cells of 32 pixels, counted from 0: column 2, row 3 starts at (64, 96).
    const engine::core::rect<int> source(engine::core::position2d<int>(32 * column, 32 * row), ICON_DIMENSION);
    const int w = static_cast<int>(ICON_DIMENSION.Width * scale);
    const int h = static_cast<int>(ICON_DIMENSION.Height * scale);
    const engine::core::rect<int> destination(centre.X - w / 2, centre.Y - h / 2, centre.X - w / 2 + w,
                                              centre.Y - h / 2 + h);
    const engine::video::SColor colours[4] = {colour, colour, colour, colour};
    // The box is added on every call, replays included, which is why DrawMarksOver puts the list
    // back afterwards. Without a driver or sheet the method has already returned and no box is
    // added.
    m_markBoxes.push_back(HudLayout::Box{float(destination.TopLeft.X), float(destination.TopLeft.Y),
                                         float(destination.BottomRight.X), float(destination.BottomRight.Y)});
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
    // Returning here leaves m_markBoxes and m_arrowAvoid untouched. MarkArrow reads that as "not
    // drawn", so any new early return must also come before the two push_back calls.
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
            // Vertical scale by distance from the camera: 1 at the camera, 1.5 at 100000 and 2
            // from 200000 on.
            const float k = std::min(2.f, std::max(1.f, 2.f - v.getLength() / 200000.f));
            vertical = 3.f - k;
        } else {
            engine::core::vector3df n = v;
            n.normalize();
            // Both vectors point backward, from the scene to the camera, so the cosine is 1 for a
            // target straight ahead and -1 for one straight behind.
            const float cosine = b.dotProduct(n);
            float theta;
            // Rounding can push the cosine slightly past 1 or -1, where the square root or acos
            // would give NaN, so both ends are set directly.
            if (cosine >= 1.f)
                theta = 0.f;
            else if (cosine <= -1.f)
                theta = engine::core::PI;
            else
                theta = 2.f * std::acos(0.5f * std::sqrt(2.f * (cosine + 1.f)));
            // The scale peaks at 2 for a target 25 degrees off the view axis and falls toward 1 on
            // either side: 90 degrees gives t = 65 / 165, about 0.39, and so a scale of about
            // 1.61.
            const float t = std::fabs((theta * 180.f / engine::core::PI - 25.f) / 165.f);
            vertical = std::min(2.f, std::max(1.f, 2.f - t));
        }
        scale.setTextureScale(1.f, vertical);
    }
    if (direction.getLength() != 0.f)
        direction.normalize();

    const engine::core::dimension2d<int>& size = texture->getSize();
    const int W = VyreGame::kScreenDimensions[0];
    const int H = VyreGame::kScreenDimensions[1];
    const HudLayout::Box place =
        ArrowPlace(direction.X, direction.Y, static_cast<float>(radius), static_cast<float>(size.Width),
                   static_cast<float>(size.Height), m_arrowAvoid, static_cast<float>(W), static_cast<float>(H));
    // Later arrows of the frame now dodge this one as well, and the HUD gets it as an area to keep
    // clear.
    m_arrowAvoid.push_back(place);
    m_markBoxes.push_back(place);
    const int x = static_cast<int>(place.x0);
    const int y = static_cast<int>(place.y0);

    // getAngle is in degrees and the rotation wants radians. The quarter turn taken off accounts
    // for the way the arrow lies in its texture.
    const float angle = static_cast<float>((direction.getAngle() - 90.0) * 3.14159265358979323846 / 180.0);
    engine::core::matrix4 rotation;
    rotation.setTextureRotationCenter(angle);
    const engine::core::matrix4 matrix = scaled ? scale * rotation : rotation;

    driver->set2DTexture(texture, true);
    // The texture coordinates are turned, not the rectangle, so the arrow keeps the upright box
    // that ArrowPlace tested whatever its direction.
    driver->setTransform(engine::video::ETS_TEXTURE_0, matrix);
    const engine::video::SColor colours[4] = {colour, colour, colour, colour};
    driver->draw2DRectangle(engine::core::rect<int>(x, y, x + size.Width, y + size.Height),
                            engine::core::rect<int>(0, 0, size.Width, size.Height), colours, nullptr);
    // The texture matrix is driver state: left set, it would turn and stretch the next 2D image
    // drawn.
    driver->setTransform(engine::video::ETS_TEXTURE_0, engine::core::IdentityMatrix);
}

// Draws one icon, one arrow and the cockpit image if there is one, needing no player, target or
// trigger. It opens and closes its own 2D scene. The boxes it leaves in the shared lists last
// until DrawTargetingReticule clears them.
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
    // The target is a made-up point beside the camera, there only to give the arrow a direction.
    DrawTargetArrow(m_lockArrow, m_cameraControl.m_position + engine::core::vector3df(1000.f, 0.f, 0.f), COLOR_RED, 100,
                    true, false);
    driver->endScene2D();
}

// Rebuilds the frame's marks from nothing. Objects come before triggers, and that order matters
// twice: the target's label wins over a route's, and arrows to objects get first choice of place.
void CLevel::DrawTargetingReticule()
{
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    PlayerController* player = static_cast<PlayerController*>(m_playerController);
    CDynamicObject* P = player ? player->GetObject() : nullptr;
    // Cleared before the early return, so that a frame without a player leaves DrawMarksOver
    // nothing to replay.
    m_markBoxes.clear();
    m_arrowAvoid.clear();
    m_markDraws.clear();
    SWFHudMenu* hud = Hud();
    if (!driver || !P) {
        if (hud)
            hud->HideTargetLabel();
        return;
    }
    CDynamicObject* T = player->GetTargetObject();

    engine::video::SMaterial material = MarksMaterial();
    driver->set2DMaterial(material);
    m_hudMarks.clear();

    const int W = VyreGame::kScreenDimensions[0];
    const int H = VyreGame::kScreenDimensions[1];
    if (m_cameraControl.m_cockpitVisible && m_cockpitTexture) {
        // The cockpit image slides with the camera's lean and rests 12 pixels to the left: with W
        // at 800 and no lean, x is -12.
        const int x = m_cameraControl.m_yawLean + (W - 800) / 2 - 12;
        int y = m_cameraControl.m_pitchLean + (H - 480) / 2;
        if (std::abs(y) + H > 480)
            y = H - 480;
        const engine::core::dimension2d<int>& size = m_cockpitTexture->getSize();
        driver->set2DTexture(m_cockpitTexture, true);
        driver->draw2DRectangle(engine::core::rect<int>(x, y, x + size.Width, y + size.Height),
                                engine::core::rect<int>(0, 0, size.Width, size.Height), k_colors_white, nullptr);
    }

    // The arrows keep off the player's jet and the aim; so do the HUD's
    // label and banners, with the icons and arrows drawn below.
    const HudLayout::Box jet = PlayerJetBox();
    if (jet.Width() > 0.f) {
        m_arrowAvoid.push_back(jet);
        m_markBoxes.push_back(jet);
    }
    if (hud) {
        const HudLayout::Box aim = hud->AimBox();
        if (aim.Width() > 0.f)
            m_arrowAvoid.push_back(aim);
    }
    // The moving lock marker only keeps the HUD away; arrows may still cross it, as it is not put
    // in m_arrowAvoid.
    if (player->m_markerTracking && !player->m_locked)
        m_markBoxes.push_back(HudLayout::Box{float(player->m_markerX), float(player->m_markerY),
                                             float(player->m_markerX + 32), float(player->m_markerY + 32)});

    // The label asked for (the target's, else a waiting route's): set once
    // every mark is drawn, so that it keeps clear of all of them.
    bool label = false;
    HudLayout::Box labelIcon;
    int labelString = -1;
    const char* labelName = nullptr;
    int labelDistance = 0;

    VyreGame* game = VyreGame::GetInstance();
    for (size_t i = 0; i < m_objects.size(); ++i) {
        CDynamicObject* object = m_objects[i];
        ObjectController* controller = object->m_controller;
        if (!controller || !controller->m_active || object == P || object->m_destroyed || !controller->GetObject() ||
            !controller->GetObject()->GetVisible())
            continue;
        const point s = Scene3d::GetScreenPos(object->m_position);
        const float d = (object->m_position - P->m_position).getLength();
        const int type = controller->GetControllerType();
        // Out of view, only two things get an arrow: the player's target, whatever its type, and a
        // missile aimed at the player. The target is tested first, so a targeted missile gets the
        // target's arrow.
        if (!OnScreen(s)) {
            if (object == T) {
                HudMark m = Mark(type == 3 ? HudMark::kAlly : HudMark::kEnemy, object->m_index, object->m_position,
                                 true, ArrowDirection(m_cameraControl, object->m_position));
                m.unitKind = controller->m_unitKind;
                m.marked = true;
                m.locked = player->m_locked;
                m_hudMarks.push_back(m);
                MarkArrow(m_lockArrow, object->m_position, player->m_locked ? COLOR_RED : COLOR_YELLOW, 100, true,
                          false);
            } else if (type == 4 && controller->GetTargetObject() == P) {
                HudMark m = Mark(HudMark::kMissile, object->m_index, object->m_position, true,
                                 ArrowDirection(m_cameraControl, object->m_position));
                // The same formula as the arrow's distance scale, but measured from the player's
                // object instead of the camera: 1 close by, 1.5 at 100000, 2 from 200000 on.
                m.length = 3.f - std::min(2.f, std::max(1.f, 2.f - d / 200000.f));
                m_hudMarks.push_back(m);
                MarkArrow(m_missileArrow, object->m_position, COLOR_RED, 100, true, true);
            }
            continue;
        }
        // Mission 13 in single player leaves far objects unmarked. The test comes after the
        // off-screen case, so arrows are not subject to this limit.
        if (!m_multiplayer && d > 342000.f && m_missionIndex == 13)
            continue;
        if (type == 5) {
            m_hudMarks.push_back(Mark(HudMark::kBomb, object->m_index, object->m_position, false, s));
            // MarkBomb adds nothing to m_markBoxes, unlike the icon and arrow paths, so the box is
            // added here. It encloses the circle of radius 10.
            m_markBoxes.push_back(HudLayout::Box{float(s.X - 10), float(s.Y - 10), float(s.X + 10), float(s.Y + 10)});
            MarkBomb(s);
            continue;
        }
        // From here on there are only enemies (2), allies (3) and missiles aimed at the player
        // (4); other missiles in view go unmarked.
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
        // Full size up to 200000, then shrinking in a straight line to 0.4 at 500000: at 350000
        // the scale is 1 - 0.3 = 0.7.
        const float scale = 1.f - std::min(0.6f, std::max(0.f, (d - 200000.f) * 0.6f / 300000.f));
        // Here locked means "is the player's target", which may not be locked yet;
        // player->m_locked tells that and turns the icon red.
        const bool locked = object == T;
        if (locked && player->m_locked)
            colour = COLOR_RED;
        MarkIcon(m_unitIcons, column, row, s, colour, scale, locked);
        HudMark m = Mark(type == 2   ? HudMark::kEnemy
                         : type == 3 ? HudMark::kAlly
                                     : HudMark::kMissile,
                         object->m_index, object->m_position, false, s);
        m.unitKind = controller->m_unitKind;
        m.marked = locked;
        // Taken from the colour, so it is also true for every missile marked here and for enemies
        // held by a bomb or multi-missile lock.
        m.locked = colour == COLOR_RED;
        if (locked)
            m.label = static_cast<int>(d) / 100;
        m_hudMarks.push_back(m);
        if (locked) {
            label = true;
            labelIcon = IconBox(s, scale);
            labelString = controller->GetNameStringID();
            labelDistance = static_cast<int>(d) / 100;
        }
    }

    if (m_triggerManager) {
        for (unsigned stage = 0; stage < m_triggerManager->m_stages.size(); ++stage) {
            // A copy: drawing must not see the list change under it.
            const engine::core::array<CTrigger*> triggers = m_triggerManager->m_stages[stage];
            for (unsigned i = 0; i < triggers.size(); ++i) {
                CTrigger* trigger = triggers[i];
                if (trigger->GetType() == TRIGGER_UNIT_WAVE) {
                    CTriggerUnitWave* wave = static_cast<CTriggerUnitWave*>(trigger);
                    // A wave is marked when it is not an enemy's, has energy left, and is spawned
                    // and to be defended. Mission 10 waives the spawned and defend conditions, but
                    // not the other two.
                    if (wave->m_enemy || !((wave->m_spawned && wave->m_defend) || m_missionIndex == 10) ||
                        wave->m_currentEnergy < 1)
                        continue;
                    const engine::core::vector3df at = wave->GetPosition();
                    const point s = Scene3d::GetScreenPos(at);
                    // The whole screen: in the phone's old 480 x 320 frame a
                    // wave at the right or the foot of the view was drawn as an
                    // arrow 70 pixels from the middle, on the player's nose.
                    const bool shown = OnScreen(s);
                    m_hudMarks.push_back(
                        Mark(HudMark::kDefended, -1, at, !shown, shown ? s : ArrowDirection(m_cameraControl, at)));
                    // m_icon counts from 1 and runs along rows of four: icon 6 is column 1, row 1.
                    if (shown)
                        MarkIcon(m_unitIcons2, (wave->m_icon - 1) % 4, (wave->m_icon - 1) / 4, s, COLOR_GREEN, 1.f,
                                 false);
                    else
                        MarkArrow(m_allyArrow, at, COLOR_GREEN, 70, false, false);
                } else if (trigger->GetType() == TRIGGER_ERS && !(hud && hud->m_bShowingTutorial)) {
                    CTriggerERS* route = static_cast<CTriggerERS*>(trigger);
                    const engine::core::vector3df at = route->GetPosition();
                    const float e = (at - P->m_position).getLength();
                    // Only a route of the highest stage reached shows its start. Its boxes are
                    // shown even when the start itself is out of view.
                    if (route->m_waiting && route->m_stageId == m_highestStage) {
                        route->ShowStartBoxes();
                        const point s = Scene3d::GetScreenPos(at);
                        if (OnScreen(s)) {
                            MarkIcon(m_unitIcons2, route->m_icon - 1, 0, s, COLOR_GREEN, 1.f, false);
                            // Taken only if no target in view has claimed the label, and then by
                            // the first such route found.
                            if (!label) {
                                label = true;
                                labelIcon = IconBox(s, 1.f);
                                labelName = "ERS";
                                labelDistance = static_cast<int>(e / 100.f);
                            }
                        } else {
                            MarkArrow(m_lockArrow, at, COLOR_GREEN, 70, false, false);
                        }
                    }
                    // Independent of the waiting test: a player off the route gets an arrow to the
                    // look-ahead point, and no mark at all once that point is in view.
                    if (route->m_offRoute && !OnScreen(Scene3d::GetScreenPos(route->m_lookAheadPoint)))
                        MarkArrow(m_lockArrow, route->m_lookAheadPoint, COLOR_YELLOW, 70, false, false);
                }
            }
        }
    }

    if (!hud)
        return;
    // Handed over before the label is set, so that the label is placed against this frame's boxes
    // and not the last frame's.
    hud->SetKeepOut(m_markBoxes);
    if (!label)
        hud->HideTargetLabel();
    else if (labelName)
        hud->SetTargetLabel(labelIcon, labelName, labelDistance);
    else
        hud->SetTargetLabel(labelIcon, labelString, labelDistance, game ? game->m_dialogStrings : -1);
}

// Recorded by value with its final box, so that DrawMarksOver can repeat the draw without looking
// at the object again.
void CLevel::MarkIcon(engine::video::ITexture* sheet, int column, int row, engine::core::position2d<int> centre,
                      const engine::video::SColor& colour, float scale, bool locked)
{
    MarkDraw d;
    d.kind = MarkDraw::kIcon;
    d.texture = sheet;
    d.column = column;
    d.row = row;
    d.centre = centre;
    d.colour = colour;
    d.scale = scale;
    d.locked = locked;
    d.box = IconBox(centre, scale);
    m_markDraws.push_back(d);
    DrawTargetIcon(sheet, column, row, centre, colour, scale, locked);
}

void CLevel::MarkArrow(engine::video::ITexture* texture, const engine::core::vector3df& target,
                       const engine::video::SColor& colour, int radius, bool scaled, bool byDistance)
{
    MarkDraw d;
    d.kind = MarkDraw::kArrow;
    d.texture = texture;
    d.target = target;
    d.colour = colour;
    d.radius = radius;
    d.scaled = scaled;
    d.byDistance = byDistance;
    // Copied before drawing, because DrawTargetArrow adds the arrow's own box to the list. A
    // replay with the later list would make the arrow dodge itself and land elsewhere.
    d.avoid = m_arrowAvoid;
    const size_t before = m_markBoxes.size();
    DrawTargetArrow(texture, target, colour, radius, scaled, byDistance);
    // Where it went; not drawn, it is kept out of the drawing again.
    if (m_markBoxes.size() == before)
        return;
    // DrawTargetArrow adds its place last, so back() is this arrow's box.
    d.box = m_markBoxes.back();
    m_markDraws.push_back(d);
}

void CLevel::MarkBomb(engine::core::position2d<int> centre)
{
    MarkDraw d;
    d.kind = MarkDraw::kBomb;
    d.centre = centre;
    d.box = HudLayout::Box{float(centre.X - 10), float(centre.Y - 10), float(centre.X + 10), float(centre.Y + 10)};
    m_markDraws.push_back(d);
    if (engine::video::IVideoDriver* driver = CEngine::s_driver)
        driver->draw2DPolygon(centre, 10.f, COLOR_RED, 10);
}

// Repeats the marks lying under each banner, clipped to that banner, so that they show on top of
// it. m_marksDrawnOver keeps the banners this was done for and is emptied even when nothing is
// drawn.
void CLevel::DrawMarksOver(const std::vector<HudLayout::Box>& banners)
{
    m_marksDrawnOver.clear();
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    PlayerController* player = static_cast<PlayerController*>(m_playerController);
    if (!driver || m_cinematic || m_cameraControl.GetControlType() == 6)
        return;
    // The lock marker while it closes in (PlayerController::RenderLock).
    const bool marker = player && player->m_markerTracking && !player->m_locked;
    const HudLayout::Box markerBox{float(player ? player->m_markerX : 0), float(player ? player->m_markerY : 0),
                                   float(player ? player->m_markerX + 32 : 0),
                                   float(player ? player->m_markerY + 32 : 0)};
    // Drawing again places the arrows again: what this frame left is kept.
    const std::vector<HudLayout::Box> markBoxes = m_markBoxes, arrowAvoid = m_arrowAvoid;
    for (const HudLayout::Box& banner : banners) {
        const bool markerUnder = marker && banner.Overlaps(markerBox);
        bool under = markerUnder;
        for (const MarkDraw& d : m_markDraws)
            under = under || banner.Overlaps(d.box);
        // A banner with no mark under it costs no scissor change and no 2D scene.
        if (!under)
            continue;
        m_marksDrawnOver.push_back(banner);
        // Rounded outward so that the clip covers every pixel the banner touches: 10.4 to 50.2
        // becomes 10 to 51.
        const int x0 = static_cast<int>(std::floor(banner.x0)), y0 = static_cast<int>(std::floor(banner.y0));
        driver->setScissor(engine::core::rect<int>(x0, y0, static_cast<int>(std::ceil(banner.x1)),
                                                   static_cast<int>(std::ceil(banner.y1))));
        driver->beginScene2D();
        engine::video::SMaterial material = MarksMaterial();
        driver->set2DMaterial(material);
        // Calls the DrawTarget methods and not MarkIcon or MarkArrow, which would append to
        // m_markDraws while this loop is walking it.
        for (const MarkDraw& d : m_markDraws) {
            if (!banner.Overlaps(d.box))
                continue;
            if (d.kind == MarkDraw::kIcon) {
                DrawTargetIcon(d.texture, d.column, d.row, d.centre, d.colour, d.scale, d.locked);
            } else if (d.kind == MarkDraw::kArrow) {
                // Gives the arrow the list it was first placed with, so ArrowPlace finds the same
                // spot again.
                m_arrowAvoid = d.avoid;
                DrawTargetArrow(d.texture, d.target, d.colour, d.radius, d.scaled, d.byDistance);
            } else {
                driver->draw2DPolygon(d.centre, 10.f, COLOR_RED, 10);
            }
        }
        driver->endScene2D();
        // Drawn after this 2D scene is closed but before the scissor is reset, so the marker too
        // is clipped to the banner. markerUnder implies that player is not null.
        if (markerUnder)
            player->RenderLock(m_unitIcons);
        driver->resetScissor();
    }
    // The replays added their boxes a second time; without this the lists would hold duplicates
    // and the last replayed arrow's avoid list.
    m_markBoxes = markBoxes;
    m_arrowAvoid = arrowAvoid;
}
