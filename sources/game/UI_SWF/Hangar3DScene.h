#pragma once
// The 3D view behind the hangar and weapon-pack screens: the hangar hall and the
// selected aircraft, seen by a camera orbiting the aircraft. The player turns it
// by dragging (with inertia); otherwise it turns slowly by itself.
// Made on first use and never deleted. The scene manager owns the nodes; this
// object only points at them, and forgets them when the scene is rebuilt (the
// level clears the whole 3D scene). It never clears the scene outside InitScene.
#include "game/CSingleton.h"

#include "core/vector3d.h"

namespace engine
{
namespace scene
{
class ICameraSceneNode;
class ISceneNode;
} // namespace scene
namespace video
{
class ITexture;
class SMaterial;
} // namespace video
} // namespace engine

class Hangar3DScene : public CSingleton<Hangar3DScene>
{
public:
    // The speed of the automatic turn (radians per update).
    static constexpr float kAutoYawSpeed = -0.008f;
    // The framing: the aircraft turned side-on spans this share of the screen's
    // width, its centre moved left and up by these shares of the screen (the
    // stats panel takes the upper right, the carousel the bottom).
    static constexpr float kFrameWidth = 0.5f;
    static constexpr float kFrameShiftX = 0.17f;
    static constexpr float kFrameShiftY = 0.1f;
    // The orbit's radius without an aircraft.
    static constexpr float kDefaultDistance = 200.f;

    // Clears the 3D scene and builds the hall, the camera and the orbit.
    void InitScene();
    // The next hangar visit rebuilds the scene. Nothing is freed here (the
    // level clears the scene); the nodes are only forgotten.
    void ReleaseScene();
    bool IsInitialised() const { return m_initialised; }

    // Shows the aircraft of a carousel option (an index of HangarMenuPlanes);
    // an option outside the table shows none.
    void LoadPlane(int option, bool highDetail);
    // The option whose aircraft is shown, -1 for none.
    int GetPlaneOption() const { return m_planeNode ? m_planeOption : -1; }
    // Solid textured materials get the hangar's lighting and the reflection map.
    static void InitPlayerMaterial(engine::video::SMaterial& material, engine::video::ITexture* reflection);

    // Inertia, automatic turn, then PlaceCamera.
    void UpdateCamera();
    // Pitch limits; places the camera on its orbit (an aircraft just loaded is
    // framed before the next update turns it).
    void PlaceCamera();
    // Sets the orbit's radius so that an aircraft reaching this far from its
    // turning axis fills its share of the screen (the default radius for 0).
    void FrameAircraft(float radius);
    // Draws the scene once the hall is there, with or without an aircraft: an
    // aircraft changes over the hall, never over black.
    void Render();

    // A drag elsewhere than on a carousel turns the aircraft.
    void OnDragStart(int x, int y);
    void OnDrag(int x, int y);
    void OnDragEnd();
    // Turns automatically at the given speed (a screen's focus).
    void StartAutoRotate(float yawSpeed = kAutoYawSpeed);

    engine::scene::ISceneNode* GetHangarNode() const { return m_hangarNode; }
    engine::scene::ISceneNode* GetPlaneNode() const { return m_planeNode; }
    engine::scene::ICameraSceneNode* GetCamera() const { return m_camera; }

    bool m_inertia = false;
    bool m_autoRotate = false;
    float m_pitch = 0.f;
    float m_yaw = 0.f;
    float m_pitchSpeed = 0.f;
    float m_yawSpeed = 0.f;
    engine::core::vector3df m_direction{0.f, -1.f, 0.f};
    float m_distance = kDefaultDistance;
    int m_lastTouchX = 0;
    int m_lastTouchY = 0;
    int m_lastDeltaX = 0;
    int m_lastDeltaY = 0;

private:
    engine::scene::ICameraSceneNode* m_camera = nullptr;
    engine::scene::ISceneNode* m_hangarNode = nullptr;
    engine::scene::ISceneNode* m_planeNode = nullptr;
    int m_planeOption = -1;
    bool m_initialised = false;
};
