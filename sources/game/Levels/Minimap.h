#pragma once
// The HUD's radar map: the mission's 512 x 512 map image shown zoomed and
// panned inside a window of the screen, with the player, the units, missiles,
// shown cylinder zones, defended waves, waiting routes and the route boxes.
// The level owns it (made at loading, deleted at unloading); it reads the
// level's objects and trigger manager every draw and keeps no pointer to them.
// Its textures are the driver's (looked up by name, not grabbed).
#include "core/position2d.h"
#include "core/rect.h"
#include "core/vector2d.h"
#include "core/vector3d.h"
#include "video/SColor.h"

#include <cstdint>
#include <vector>

namespace engine
{
namespace video
{
class ITexture;
} // namespace video
} // namespace engine

class CDynamicObject;
class ObjectController;

class Minimap
{
public:
    static const int kMapSize = 512;

    Minimap(const ObjectController* player, const char* image);

    // Sets the window; the minimum zoom shows the whole mission area in its width.
    void SetWindowRect(const engine::core::rect<float>& window);
    // The mission's land (world x and y), which the map shows at its least zoom
    // and within which it pans: the picture's mirrored border round it is
    // nothing a player flies to. Without one, the whole picture.
    void SetMissionArea(const engine::core::rect<float>& world);
    // The pause screen's layout: its window, the whole mission area filling it.
    void LayOutForPause();
    // The map's window on the pause screen.
    static engine::core::rect<float> PauseWindowRect()
    {
        return engine::core::rect<float>(445.0f, 47.0f, 748.0f, 350.0f);
    }
    const engine::core::rect<float>& GetWindowRect() const { return m_window; }
    void Set3DLevelDimensions(float width, float height);
    void Set3DCoordOrigin(const engine::core::vector2d<float>& origin);
    // Zoom about the window's centre, or about a screen point that stays in place.
    void SetZoom(float zoom);
    void SetZoom(float zoom, engine::core::position2d<float> point);
    // Centres the visible part on the player, within the map's borders.
    void ComputeVisibleRect();
    void Render();
    void Update(float) {}

    // Touches inside the window pan the zoomed map; outside they are ignored
    // (a release counts wherever it happens).
    void OnMouseButtonDown(int x, int y, uintptr_t id);
    void OnMouseDrag(int x, int y, uintptr_t id);
    void OnMouseButtonUp(int x, int y, uintptr_t id);

    // A world point on the zoomed map (the axes are swapped) and on the screen.
    engine::core::position2d<float> WorldToMap(const engine::core::vector3df& world) const;
    engine::core::position2d<float> WorldToScreen(const engine::core::vector3df& world) const;
    // The frame drawn over the window's edges on its four sides, pixels wide.
    static constexpr int kFrameWidth = 3;
    // Where a mark of that half size is drawn for a screen point: moved into
    // the window, kMarkMargin pixels clear of its edges (the frame and some map
    // beyond it), so that a unit beyond the shown part reads at its edge whole.
    static constexpr float kMarkMargin = 10.f;
    engine::core::position2d<float> MarkInWindow(const engine::core::position2d<float>& at, float half) const;
    // The mission area on the zoomed map.
    engine::core::rect<float> AreaOnMap() const;
    const engine::core::rect<float>& GetVisibleRect() const { return m_visible; }

    // A unit as the map shows it: its icon, its side's colour, where it is on
    // the ground's plan (world x and y; the map shows no height) and the way
    // its icon points. The map draws these; a test pilot reads them as a player
    // reads the pause screen.
    struct Actor
    {
        enum Icon
        {
            kAircraft,
            kGround,
            kMissileUnit,
            kMissile
        };
        Icon icon = kAircraft;
        bool enemy = true;
        int object = -1; // the object drawn (the pilot follows an icon)
        engine::core::vector2d<float> at;
        float heading = 0.f; // degrees, as the icon is turned
    };
    // What the map shows of the running level's units and missiles.
    static std::vector<Actor> Actors();

    float m_minZoom = 1.0f;
    float m_maxZoom = 4.0f;
    // Touches pan the map while set.
    bool m_enabled = true;
    uintptr_t m_firstTouch = 0, m_secondTouch = 0;
    int32_t m_touchCount = 0;
    float m_zoom = 1.0f;
    // Written by the level state; nothing reads them.
    int m_centerX = 0;
    int m_centerY = 0;
    // While set, a drag does not pan the zoomed map.
    bool m_dragLock = false;
    // The minimap draws only while set.
    bool m_shown = false;
    float m_worldScale = 2700.f;
    float m_accumZoom = 1.0f;

private:
    void ClampVisible();
    void DrawTerrain();
    void DrawPlainMap(float x, float y, float size, const engine::core::rect<int>& clip);
    void DrawERSPath();
    void DrawZones();
    void DrawActors();
    void DrawDefendedUnits();
    void DrawPlayer();
    void DrawFrame();
    // A texture at its own size, centred on a screen point, turned by degrees.
    void DrawIcon(engine::video::ITexture* texture, const engine::core::position2d<float>& at, float degrees,
                  engine::video::SColor colour);
    void DrawCell(int column, int row, const engine::core::position2d<float>& at);
    engine::core::rect<int> ClipRect() const;
    CDynamicObject* PlayerObject() const;
    static float Heading(const CDynamicObject* object);

    const ObjectController* m_player;
    engine::core::rect<float> m_visible{0.f, 0.f, 0.f, 0.f};
    engine::core::rect<float> m_window{0.f, 0.f, 0.f, 0.f};
    // The mission area as fractions of the picture's side (along its columns, then rows).
    engine::core::rect<float> m_area{0.f, 0.f, 1.f, 1.f};
    engine::core::position2d<float> m_pressOrigin{0.f, 0.f};
    int32_t m_zoomedWidth = kMapSize, m_zoomedHeight = kMapSize;
    engine::core::position2d<int> m_pressPosition{0, 0}, m_pressOffset{0, 0};
    float m_worldWidth = 0.f, m_worldHeight = 0.f;
    engine::core::vector2d<float> m_origin{0.f, 0.f};
    // The dimensions and origin in world-scale units (kept, not drawn with).
    float m_scaledWidth = 0.f, m_scaledHeight = 0.f;
    engine::core::vector2d<float> m_scaledOrigin{0.f, 0.f};
    engine::video::ITexture* m_map = nullptr;
    engine::video::ITexture* m_plane = nullptr;
    engine::video::ITexture* m_radarIcons[7] = {};
    engine::video::ITexture* m_unitIcons = nullptr;
    int m_lastX1 = 0, m_lastY1 = 0, m_lastX2 = 0, m_lastY2 = 0;
    float m_lastTouchDistance = 0.f;
    engine::core::position2d<int> m_oldMidPoint{0, 0};
};
