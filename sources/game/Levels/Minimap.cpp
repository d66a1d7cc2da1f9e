/*
 * Draws a zoomable map with marks for the objects and triggers of the level, and lets touches pan
 * it. World positions become map pixels at the current zoom (WorldToMap), then screen pixels by
 * way of m_visible, the piece of map that the window shows. The level's dimensions and origin must
 * be set before the mission area, which together with the window fixes the least zoom. Zooming,
 * centring and dragging move m_visible and finish in ClampVisible, which holds it within the
 * mission area. Render then paints from the ground up to the frame, reading that shared state.
 */
#include "game/Levels/Minimap.h"

#include "game/CEngine.h"
#include "game/Controllers/ObjectController.h"
#include "game/Controllers/PlayerController.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Levels/CLevel.h"
#include "game/Levels/Triggers/CTriggerERS.h"
#include "game/Levels/Triggers/CTriggerManager.h"
#include "game/Levels/Triggers/CTriggerUnitWave.h"
#include "game/Levels/Triggers/CTriggerZone.h"
#include "game/Objects/CDynamicObject.h"

#include "core/CMatrix4.h"
#include "scene/ISceneNode.h"
#include "core/vector2d.h"
#include "video/ITexture.h"
#include "video/IVideoDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
using engine::core::position2d;
using engine::core::rect;
using engine::video::SColor;

const float kPi = 3.1415927f;

// Gives null without a driver or a name, so the drawing code has to cope with missing textures.
engine::video::ITexture* Texture(const char* name)
{
    return CEngine::s_driver && name ? CEngine::s_driver->getTexture(name) : nullptr;
}

// Adds a half and cuts the fraction off: 7.4 gives 7 and 7.5 gives 8.
int Round(float v)
{
    return static_cast<int>(v + 0.5f);
}

position2d<int> RoundPosition(const position2d<float>& p)
{
    return position2d<int>(Round(p.X), Round(p.Y));
}

// Rounds the edges and not the size, so two rectangles that share an edge still meet after
// rounding.
rect<int> RoundRect(const rect<float>& r)
{
    return rect<int>(Round(r.TopLeft.X), Round(r.TopLeft.Y), Round(r.BottomRight.X), Round(r.BottomRight.Y));
}

// The driver takes one colour per corner; four equal ones give an even tint.
void FillColorArray(SColor colour, SColor* colours)
{
    for (int i = 0; i < 4; ++i)
        colours[i] = colour;
}

// The edges count as inside.
bool Inside(const rect<float>& r, const position2d<float>& p)
{
    return p.X >= r.TopLeft.X && p.X <= r.BottomRight.X && p.Y >= r.TopLeft.Y && p.Y <= r.BottomRight.Y;
}
} // namespace

Minimap::Minimap(const ObjectController* player, const char* image) : m_player(player)
{
    m_map = Texture(image);
    // The icons turn inside their squares (DrawIcon), so their textures are read
    // past 0..1: repeated, the corners would show pieces of the next copy.
    m_plane = Texture("plane.tga");
    if (m_plane)
        m_plane->setWrap(engine::video::ETC_CLAMP);
    for (int i = 0; i < 7; ++i) {
        char name[32];
        // File numbers start at 1 and the array at 0: m_radarIcons[5] holds radar_icon6.tga.
        std::snprintf(name, sizeof(name), "radar_icon%d.tga", i + 1);
        m_radarIcons[i] = Texture(name);
        if (m_radarIcons[i])
            m_radarIcons[i]->setWrap(engine::video::ETC_CLAMP);
    }
    m_unitIcons = Texture("units_icons2.tga");
}

void Minimap::SetWindowRect(const rect<float>& window)
{
    // The current zoom and visible piece stay as they were; LayOutForPause shows the order in
    // which they follow a new window. For a window of 200 by 150 and an area half the map wide and
    // full height, the zooms are 400 / kMapSize and 150 / kMapSize, and the larger one wins.
    m_window = window;
    // A window without width would allow a zoom of 0: a map of no pixels, and
    // a division by that size at the next zoom. One pixel is the least. The
    // least zoom fills the window with the mission area both ways.
    m_minZoom = std::max(std::max(window.getWidth(), 1.f) / (kMapSize * m_area.getWidth()),
                         window.getHeight() / (kMapSize * m_area.getHeight()));
}

void Minimap::SetMissionArea(const rect<float>& world)
{
    // The fractions below divide by the world's dimensions, so the area is ignored until those are
    // known.
    if (!(m_worldWidth > 0.f) || !(m_worldHeight > 0.f))
        return;
    // Map columns run along world y, rows along world x.
    auto fraction = [](float v) { return std::max(0.f, std::min(v, 1.f)); };
    // In a world 1000 by 2000 with origin (500, 1000), the corner (-250, -500) becomes (500 /
    // 2000, 250 / 1000), that is (0.25, 0.25). Parts beyond the map are cut off at 0 and 1.
    const rect<float> area(fraction((world.TopLeft.Y + m_origin.Y) / m_worldHeight),
                           fraction((world.TopLeft.X + m_origin.X) / m_worldWidth),
                           fraction((world.BottomRight.Y + m_origin.Y) / m_worldHeight),
                           fraction((world.BottomRight.X + m_origin.X) / m_worldWidth));
    // An area wholly off the map shrinks to nothing here. The previous one is kept, as a zero
    // width would be a divisor in SetWindowRect.
    if (!(area.getWidth() > 0.f) || !(area.getHeight() > 0.f))
        return;
    m_area = area;
    // The least zoom depends on the area, so it is worked out again for the same window.
    SetWindowRect(m_window);
}

rect<float> Minimap::AreaOnMap() const
{
    // The area is stored as fractions of the map, so its pixel edges have to be taken anew at the
    // current zoom.
    const float size = m_zoom * kMapSize;
    return rect<float>(m_area.TopLeft.X * size, m_area.TopLeft.Y * size, m_area.BottomRight.X * size,
                       m_area.BottomRight.Y * size);
}

void Minimap::LayOutForPause()
{
    // The order matters: the window gives the least zoom, the zoom gives the map's pixel size, and
    // centring on the player needs both.
    SetWindowRect(PauseWindowRect());
    m_zoom = m_minZoom;
    // Kept in step with m_zoom by hand, because SetZoom works out its shift from the old size and
    // DrawZones scales radii by the height.
    m_zoomedWidth = static_cast<int>(m_zoom * (m_map ? m_map->getSize().Width : kMapSize));
    m_zoomedHeight = static_cast<int>(m_zoom * (m_map ? m_map->getSize().Height : kMapSize));
    ComputeVisibleRect();
}

position2d<float> Minimap::MarkInWindow(const position2d<float>& at, float half) const
{
    // When the window is narrower than two insets the limits cross, and the mark goes midway
    // between them: limits 60 and 40 give 50.
    auto clamp = [](float v, float lo, float hi) { return lo > hi ? (lo + hi) * 0.5f : std::max(lo, std::min(v, hi)); };
    // A few pixels of map round a mark at the edge: one touching the window's
    // edge read as cut there (mission 1's player at its right edge).
    const float inset = half + kMarkMargin;
    return position2d<float>(clamp(at.X, m_window.TopLeft.X + inset, m_window.BottomRight.X - inset),
                             clamp(at.Y, m_window.TopLeft.Y + inset, m_window.BottomRight.Y - inset));
}

void Minimap::Set3DLevelDimensions(float width, float height)
{
    // Width runs along world x, which the map shows downwards, and height along world y, which it
    // shows across.
    m_worldWidth = width;
    m_worldHeight = height;
    m_scaledWidth = width / m_worldScale;
    m_scaledHeight = height / m_worldScale;
}

void Minimap::Set3DCoordOrigin(const engine::core::vector2d<float>& origin)
{
    m_origin = origin;
    m_scaledOrigin = engine::core::vector2d<float>(origin.X / m_worldScale, origin.Y / m_worldScale);
}

position2d<float> Minimap::WorldToMap(const engine::core::vector3df& world) const
{
    // Without dimensions (a mission without terrain) everything is at the map's
    // centre: at its corner the player's mark lay clipped in the window's corner.
    if (!(m_worldWidth > 0.f) || !(m_worldHeight > 0.f))
        return position2d<float>(kMapSize * m_zoom * 0.5f, kMapSize * m_zoom * 0.5f);
    const int w = m_map ? static_cast<int>(m_map->getSize().Width * m_zoom) : static_cast<int>(kMapSize * m_zoom);
    const int h = m_map ? static_cast<int>(m_map->getSize().Height * m_zoom) : static_cast<int>(kMapSize * m_zoom);
    // With a world of 1000 by 2000, origin (500, 1000) and a map 1024 pixels square, the point (0,
    // 500) gives a = 512 and b = 768.
    const float a = (world.X + m_origin.X) / m_worldWidth * static_cast<float>(w);
    const float b = (world.Y + m_origin.Y) / m_worldHeight * static_cast<float>(h);
    // Swapped on purpose: world y becomes the column and world x the row, so the point above lands
    // at (768, 512). SetMissionArea and Heading swap the same way and must agree with this.
    return position2d<float>(b, a);
}

position2d<float> Minimap::WorldToScreen(const engine::core::vector3df& world) const
{
    const position2d<float> m = WorldToMap(world);
    // Map point (768, 512) with the visible piece starting at (700, 400) and the window at (20,
    // 10) gives (88, 122). The result may lie outside the window, so the callers clip it, pull it
    // in or test it.
    return position2d<float>(m.X - m_visible.TopLeft.X + m_window.TopLeft.X,
                             m.Y - m_visible.TopLeft.Y + m_window.TopLeft.Y);
}

void Minimap::ClampVisible()
{
    const float width = m_window.getWidth();
    const float height = m_window.getHeight();
    const rect<float> area = AreaOnMap();
    // With an area from 0 to 600 and a window 200 wide, a left edge of 450 becomes 400 and one of
    // -30 becomes 0. The lower limit is applied last, so it wins if the area is narrower than the
    // window.
    m_visible.TopLeft.X = std::max(area.TopLeft.X, std::min(m_visible.TopLeft.X, area.BottomRight.X - width));
    m_visible.TopLeft.Y = std::max(area.TopLeft.Y, std::min(m_visible.TopLeft.Y, area.BottomRight.Y - height));
    // Derived from the top left corner, so the visible piece keeps the window's size at whatever
    // zoom.
    m_visible.BottomRight.X = m_visible.TopLeft.X + width;
    m_visible.BottomRight.Y = m_visible.TopLeft.Y + height;
}

void Minimap::SetZoom(float zoom)
{
    // Zooms about the middle of the window.
    SetZoom(zoom, position2d<float>((m_window.TopLeft.X + m_window.BottomRight.X) * 0.5f,
                                    (m_window.TopLeft.Y + m_window.BottomRight.Y) * 0.5f));
}

void Minimap::SetZoom(float zoom, position2d<float> p)
{
    // The least zoom is applied last and wins over m_maxZoom if the two cross.
    m_zoom = std::max(m_minZoom, std::min(zoom, m_maxZoom));
    const int textureWidth = m_map ? m_map->getSize().Width : kMapSize;
    const int textureHeight = m_map ? m_map->getSize().Height : kMapSize;
    // The old size must be read before it is replaced below, as the shift comes from the ratio of
    // the two. If the map grows from 1000 to 1500 pixels, a point at 300 moves to 450, so the
    // visible piece moves by 300 * 500 / 1000 = 150 and the point stays put on the screen.
    const int w0 = m_zoomedWidth, h0 = m_zoomedHeight;
    const int w1 = static_cast<int>(m_zoom * textureWidth), h1 = static_cast<int>(m_zoom * textureHeight);
    // The map point under p stays under p (no shift from a map of no pixels).
    if (w0 > 0)
        m_visible.TopLeft.X += std::trunc((p.X - static_cast<int>(m_window.TopLeft.X - m_visible.TopLeft.X)) *
                                          (w1 - w0) / static_cast<float>(w0));
    if (h0 > 0)
        m_visible.TopLeft.Y += std::trunc((p.Y - static_cast<int>(m_window.TopLeft.Y - m_visible.TopLeft.Y)) *
                                          (h1 - h0) / static_cast<float>(h0));
    m_zoomedWidth = w1;
    m_zoomedHeight = h1;
    // Near the edge of the area this can move the point away from p; staying within the area comes
    // first.
    ClampVisible();
}

CDynamicObject* Minimap::PlayerObject() const
{
    return m_player ? m_player->GetObject() : nullptr;
}

void Minimap::ComputeVisibleRect()
{
    const CDynamicObject* player = PlayerObject();
    // Without a player the view is centred on the map's corner, and clamping then brings it into
    // the mission area.
    const position2d<float> c = player ? WorldToMap(player->m_position) : position2d<float>(0.f, 0.f);
    m_visible.TopLeft.X = c.X - m_window.getWidth() * 0.5f;
    m_visible.TopLeft.Y = c.Y - m_window.getHeight() * 0.5f;
    ClampVisible();
}

rect<int> Minimap::ClipRect() const
{
    return RoundRect(m_window);
}

float Minimap::Heading(const CDynamicObject* object)
{
    // Y goes in as the first coordinate because the map shows world y across.
    const float a =
        static_cast<float>(engine::core::vector2d<float>(object->m_forward.Y, object->m_forward.X).getAngleTrig());
    // Both branches give -a but for a full turn, which makes no difference to a rotation. Facing
    // world -x, which is up on the map, a is 270 and the result 360 - 270 - 90 = 0, no turn;
    // facing +x, a is 90 and the result is -180.
    const float turned = a >= 0.f && a <= 180.f ? -a : 360.f - a;
    return turned - 90.f;
}

void Minimap::Render()
{
    // The drawing steps below use the driver without testing it again, so they depend on this
    // check.
    if (!m_shown || !CEngine::s_driver)
        return;
    // Later steps paint over earlier ones: the player's mark lies above the other marks, and the
    // frame covers whatever reaches the window's edge.
    DrawTerrain();
    DrawERSPath();
    DrawZones();
    DrawActors();
    DrawDefendedUnits();
    DrawPlayer();
    DrawFrame();
}

// The window's edge on all four sides: the picture's own pale edge line showed
// at the top and left only (the land's far edge lies a pixel past the window).
void Minimap::DrawFrame()
{
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    const rect<int> w = ClipRect();
    const int k = kFrameWidth;
    const SColor edge(255, 226, 232, 238);
    // The strips lie inside the window. They overlap at the corners, which does not show because
    // the colour is opaque.
    driver->draw2DRectangle(edge, rect<int>(w.TopLeft.X, w.TopLeft.Y, w.BottomRight.X, w.TopLeft.Y + k));
    driver->draw2DRectangle(edge, rect<int>(w.TopLeft.X, w.BottomRight.Y - k, w.BottomRight.X, w.BottomRight.Y));
    driver->draw2DRectangle(edge, rect<int>(w.TopLeft.X, w.TopLeft.Y, w.TopLeft.X + k, w.BottomRight.Y));
    driver->draw2DRectangle(edge, rect<int>(w.BottomRight.X - k, w.TopLeft.Y, w.BottomRight.X, w.BottomRight.Y));
}

void Minimap::DrawTerrain()
{
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    const rect<int> clip = ClipRect();
    // A dark backing that stays visible where the map does not reach.
    driver->draw2DRectangle(SColor(128, 0, 0, 0), clip);
    const float size = m_zoom * kMapSize;
    const rect<float> map(0.f, 0.f, size, size);
    const bool overlaps = m_visible.TopLeft.X <= map.BottomRight.X && m_visible.BottomRight.X >= 0.f &&
                          m_visible.TopLeft.Y <= map.BottomRight.Y && m_visible.BottomRight.Y >= 0.f;
    if (!overlaps)
        return;
    // Where the map's top left corner falls on the screen. It usually lies left of and above the
    // window; the whole map is drawn from there and the clip cuts it down.
    const float x = m_window.TopLeft.X - m_visible.TopLeft.X;
    const float y = m_window.TopLeft.Y - m_visible.TopLeft.Y;
    if (!m_map) {
        DrawPlainMap(x, y, size, clip);
        return;
    }
    // The extra pixel covers a gap that rounding could leave at the right and bottom.
    const rect<int> destination = RoundRect(rect<float>(x, y, x + size + 1.f, y + size + 1.f));
    const rect<int> source(0, 0, static_cast<int>(size), static_cast<int>(size));
    SColor colours[4];
    FillColorArray(SColor(0, 255, 255, 255), colours);
    m_map->setWrap(engine::video::ETC_CLAMP);
    driver->set2DTexture(m_map, false);
    engine::core::matrix4 scale;
    // The source rectangle is measured in zoomed pixels, so the texture coordinates are scaled
    // back: at zoom 2 it is twice kMapSize wide, and the factor 0.5 brings it back to kMapSize.
    scale.setTextureScale(1.f / m_zoom, 1.f / m_zoom);
    driver->setTransform(engine::video::ETS_TEXTURE_0, scale);
    driver->draw2DRectangle(destination, source, colours, &clip);
    // The texture matrix stays set in the driver, so it is reset or the next textures drawn would
    // be scaled too.
    driver->setTransform(engine::video::ETS_TEXTURE_0, engine::core::matrix4());
}

// A mission without a map picture: plain ground with a grid every eighth of
// the map, so that the window reads as a map (it was left black) and the marks
// on it keep their bearings.
void Minimap::DrawPlainMap(float x, float y, float size, const rect<int>& clip)
{
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    driver->draw2DRectangle(SColor(255, 58, 84, 62), RoundRect(rect<float>(x, y, x + size, y + size)), &clip);
    const SColor line(255, 92, 122, 96);
    for (int k = 0; k <= 8; ++k) {
        // A size of 800 puts lines at 0, 100 and so on up to 800, nine each way.
        const int at = Round(size * static_cast<float>(k) / 8.f);
        driver->draw2DRectangle(
            line, RoundRect(rect<float>(x + static_cast<float>(at), y, x + static_cast<float>(at) + 1.f, y + size)),
            &clip);
        driver->draw2DRectangle(
            line, RoundRect(rect<float>(x, y + static_cast<float>(at), x + size, y + static_cast<float>(at) + 1.f)),
            &clip);
    }
}

void Minimap::DrawERSPath()
{
    const CLevel* level = CLevel::PeekInstance();
    if (!level || !level->m_triggerManager)
        return;
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    level->m_triggerManager->ForEachTrigger([&](CTrigger* trigger) {
        if (trigger->GetType() != TRIGGER_ERS || !static_cast<CTriggerERS*>(trigger)->m_started)
            return;
        const std::vector<engine::scene::ISceneNode*>& boxes = static_cast<CTriggerERS*>(trigger)->m_boxes;
        for (size_t j = 0; j + 2 < boxes.size(); ++j) {
            const position2d<float> a = WorldToScreen(boxes[j]->getPosition());
            const position2d<float> b = WorldToScreen(boxes[j + 1]->getPosition());
            // The line is drawn without a clip rectangle, so a piece with either end outside the
            // window is dropped whole.
            if (Inside(m_window, a) && Inside(m_window, b))
                driver->draw2DLine(RoundPosition(a), RoundPosition(b), COLOR_GREEN);
        }
    });
}

void Minimap::DrawZones()
{
    const CLevel* level = CLevel::PeekInstance();
    // The height is a divisor for the radius below, so a level without dimensions shows no zones.
    if (!level || !level->m_triggerManager || !(m_worldHeight > 0.f))
        return;
    engine::video::ITexture* circle = Texture("zone_circle.tga");
    if (!circle)
        return;
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    const rect<int> clip = ClipRect();
    level->m_triggerManager->ForEachTrigger([&](CTrigger* trigger) {
        if (trigger->GetType() != TRIGGER_ZONE)
            return;
        CTriggerZone* zone = static_cast<CTriggerZone*>(trigger);
        if (!zone->IsVisible() || zone->m_zoneType != 1)
            return;
        // A radius of 100 in a world 2048 high, on a map 1024 pixels high, becomes 50 pixels. The
        // one factor serves both directions, so the circle stays round.
        const float r = zone->m_radius * static_cast<float>(m_zoomedHeight) / m_worldHeight;
        const position2d<float> at = WorldToScreen(zone->GetPosition());
        const rect<int> destination = RoundRect(rect<float>(at.X - r, at.Y - r, at.X + r, at.Y + r));
        const engine::core::dimension2d<int>& size = circle->getOriginalSize();
        SColor colours[4];
        FillColorArray(zone->m_color, colours);
        driver->set2DTexture(circle, true);
        engine::core::matrix4 scale;
        scale.setTextureScale(1.f / m_zoom, 1.f / m_zoom);
        driver->setTransform(engine::video::ETS_TEXTURE_0, scale);
        driver->draw2DRectangle(destination, rect<int>(0, 0, size.Width, size.Height), colours, &clip);
        driver->setTransform(engine::video::ETS_TEXTURE_0, engine::core::matrix4());
    });
}

void Minimap::DrawIcon(engine::video::ITexture* texture, const position2d<float>& at, float degrees, SColor colour)
{
    // Icons whose texture failed to load arrive here as null and are simply not drawn.
    if (!texture)
        return;
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    const engine::core::dimension2d<int>& size = texture->getOriginalSize();
    // Half the longer side is kept free round the centre, so a mark beyond the window is shown
    // whole at its edge and still tells the direction.
    const position2d<int> c =
        RoundPosition(MarkInWindow(at, static_cast<float>(std::max(size.Width, size.Height) / 2)));
    const rect<int> destination(c.X - size.Width / 2, c.Y - size.Height / 2, c.X + size.Width / 2,
                                c.Y + size.Height / 2);
    const rect<int> clip = ClipRect();
    SColor colours[4];
    FillColorArray(colour, colours);
    driver->set2DTexture(texture, true);
    engine::core::matrix4 rotation;
    // The square itself stays upright; the matrix turns the picture within it, about its centre,
    // and takes radians.
    rotation.setTextureRotationCenter(degrees * kPi / 180.f);
    driver->setTransform(engine::video::ETS_TEXTURE_0, rotation);
    driver->draw2DRectangle(destination, rect<int>(0, 0, size.Width - 1, size.Height - 1), colours, &clip);
    // Reset for the same reason as in DrawTerrain: the next picture would come out turned.
    driver->setTransform(engine::video::ETS_TEXTURE_0, engine::core::matrix4());
}

std::vector<Minimap::Actor> Minimap::Actors()
{
    std::vector<Actor> actors;
    const CLevel* level = CLevel::PeekInstance();
    if (!level)
        return actors;
    for (CDynamicObject* object : level->GetObjects()) {
        ObjectController* controller = object->m_controller;
        if (!controller)
            continue;
        const int type = controller->GetControllerType();
        Actor a;
        a.object = object->m_index;
        // Positions and headings are copied, so the list is a snapshot that does not follow the
        // objects.
        a.at = engine::core::vector2d<float>(object->m_position.X, object->m_position.Y);
        a.heading = Heading(object);
        // Type 4 is settled before the unit type is asked for, and its enemy flag is not set here.
        if (type == 4) {
            a.icon = Actor::kMissile;
            actors.push_back(a);
            continue;
        }
        // Type 2 passes only while targetable, type 3 passes regardless, and other types are
        // dropped.
        if ((type != 2 || !controller->m_targetable) && type != 3)
            continue;
        const int unit = controller->GetUnitType();
        // Unit 2 counts as aircraft, 13 and 18 as ground and 17 as a missile unit; 14 to 16 get no
        // icon and are left out.
        if (unit >= 0 && unit <= 2)
            a.icon = Actor::kAircraft;
        else if ((unit >= 3 && unit <= 13) || unit == 18)
            a.icon = Actor::kGround;
        else if (unit == 17)
            a.icon = Actor::kMissileUnit;
        else
            continue; // no icon for it
        a.enemy = type == 2;
        actors.push_back(a);
    }
    return actors;
}

void Minimap::DrawActors()
{
    for (const Actor& a : Actors()) {
        // WorldToMap reads x and y alone, so the height can be 0.
        const position2d<float> at = WorldToScreen(engine::core::vector3df(a.at.X, a.at.Y, 0.f));
        if (a.icon == Actor::kMissile) {
            // Missiles share their picture with missile units and differ from them by colour.
            DrawIcon(m_radarIcons[5], at, a.heading, SColor(200, 0, 255, 0));
            continue;
        }
        engine::video::ITexture* icon = a.icon == Actor::kAircraft ? m_radarIcons[0]
                                        : a.icon == Actor::kGround ? m_radarIcons[3]
                                                                   : m_radarIcons[5];
        DrawIcon(icon, at, a.heading, a.enemy ? SColor(255, 215, 66, 66) : SColor(255, 83, 215, 66));
    }
}

void Minimap::DrawCell(int column, int row, const position2d<float>& at)
{
    if (!m_unitIcons)
        return;
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    const position2d<int> c =
        RoundPosition(MarkInWindow(at, static_cast<float>(std::max(ICON_DIMENSION.Width, ICON_DIMENSION.Height) / 2)));
    // The far edges are the near ones plus the full size, so an odd size does not lose a pixel to
    // the halving.
    const rect<int> destination(c.X - ICON_DIMENSION.Width / 2, c.Y - ICON_DIMENSION.Height / 2,
                                c.X - ICON_DIMENSION.Width / 2 + ICON_DIMENSION.Width,
                                c.Y - ICON_DIMENSION.Height / 2 + ICON_DIMENSION.Height);
    // Cells lie 32 pixels apart in the picture: column 2, row 1 starts at (64, 32).
    const rect<int> source(position2d<int>(column * 32, row * 32), ICON_DIMENSION);
    const rect<int> clip = ClipRect();
    SColor colours[4];
    FillColorArray(COLOR_GREEN, colours);
    driver->set2DTexture(m_unitIcons, true);
    driver->draw2DRectangle(destination, source, colours, &clip);
}

void Minimap::DrawDefendedUnits()
{
    const CLevel* level = CLevel::PeekInstance();
    if (!level || !level->m_triggerManager)
        return;
    level->m_triggerManager->ForEachTrigger([&](CTrigger* trigger) {
        const int n = trigger->m_icon;
        // Icon numbers count from 1 and run four to a row: number 6 gives column 5 % 4 = 1 and row
        // 5 / 4 = 1.
        if (trigger->GetType() == TRIGGER_UNIT_WAVE && static_cast<CTriggerUnitWave*>(trigger)->IsDefend())
            DrawCell((n - 1) % 4, (n - 1) / 4, WorldToScreen(trigger->GetPosition()));
        else if (trigger->GetType() == TRIGGER_ERS && static_cast<CTriggerERS*>(trigger)->m_waiting &&
                 trigger->m_stageId == level->m_highestStage)
            DrawCell(n - 1, 0, WorldToScreen(trigger->GetPosition()));
    });
}

void Minimap::DrawPlayer()
{
    const CDynamicObject* player = PlayerObject();
    // An object without a controller gets no mark, as in Actors.
    if (!player || !player->m_controller)
        return;
    DrawIcon(m_plane, WorldToScreen(player->m_position), Heading(player), COLOR_YELLOW);
}

void Minimap::OnMouseButtonDown(int x, int y, uintptr_t id)
{
    // A press outside the window starts nothing, so a finger that later slides in does not move
    // the map.
    if (!Inside(m_window, position2d<float>(static_cast<float>(x), static_cast<float>(y))))
        return;
    // An id of 0 stands for a free slot, so real touches need other ids. While the first slot is
    // taken, a new press goes into the second and replaces what was there.
    if (m_firstTouch) {
        m_secondTouch = id;
        m_lastX2 = x;
        m_lastY2 = y;
        m_oldMidPoint = position2d<int>((m_lastX1 + x) / 2, (m_lastY1 + y) / 2);
        m_lastTouchDistance = std::hypot(static_cast<float>(x - m_lastX1), static_cast<float>(y - m_lastY1));
    } else {
        m_firstTouch = id;
        m_lastX1 = x;
        m_lastY1 = y;
    }
    m_pressPosition = position2d<int>(x, y);
    ++m_touchCount;
    // Dragging measures from this corner and the press position, not from the previous event.
    m_pressOrigin = m_visible.TopLeft;
    m_pressOffset = position2d<int>(x - static_cast<int>(m_window.TopLeft.X), y - static_cast<int>(m_window.TopLeft.Y));
}

void Minimap::OnMouseDrag(int x, int y, uintptr_t id)
{
    if (!m_enabled || !Inside(m_window, position2d<float>(static_cast<float>(x), static_cast<float>(y))))
        return;
    if (m_firstTouch && m_secondTouch) {
        const bool first = id == m_firstTouch;
        // The finger that did not move is the fixed end of the new distance.
        const int otherX = first ? m_lastX2 : m_lastX1, otherY = first ? m_lastY2 : m_lastY1;
        const float now = std::hypot(static_cast<float>(x - otherX), static_cast<float>(y - otherY));
        // Must be measured before the last positions are overwritten below, or the difference
        // would be lost.
        const float before =
            std::hypot(static_cast<float>(m_lastX1 - m_lastX2), static_cast<float>(m_lastY1 - m_lastY2));
        // Kept, not applied: the zoom changes only through SetZoom.
        m_accumZoom = std::max(m_minZoom, std::min(m_accumZoom + (now - before) * 0.005f, m_maxZoom));
        if (first) {
            m_lastX1 = x;
            m_lastY1 = y;
        } else if (id == m_secondTouch) {
            m_lastX2 = x;
            m_lastY2 = y;
        }
        return;
    }
    if (id != m_firstTouch)
        return;
    // At the least zoom the map stays put. The exact comparison works because SetZoom and
    // LayOutForPause assign m_minZoom itself.
    if (!m_dragLock && m_zoom != m_minZoom) {
        // Subtracted so that the map follows the finger: a drag from 100 to 130 moves a visible
        // edge of 200 to 170. Working from the press keeps the rounding of single events from
        // adding up.
        m_visible.TopLeft.X = m_pressOrigin.X - static_cast<float>(x - m_pressPosition.X);
        m_visible.TopLeft.Y = m_pressOrigin.Y - static_cast<float>(y - m_pressPosition.Y);
        ClampVisible();
    }
    m_lastX1 = x;
    m_lastY1 = y;
}

void Minimap::OnMouseButtonUp(int, int, uintptr_t id)
{
    // The slot is found by id and the position is ignored, so a finger lifted outside the window
    // is released too.
    if (id == m_firstTouch)
        m_firstTouch = 0;
    else if (id == m_secondTouch)
        m_secondTouch = 0;
    --m_touchCount;
}
