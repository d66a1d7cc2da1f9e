/*
 * Keeps one aircraft at the origin of a hangar hall and moves a camera around it. InitScene must
 * run first: it clears the shared 3D scene, loads the hall and creates the camera. LoadPlane then
 * swaps the aircraft and sets the orbit's radius from its size. Touches and the automatic turn
 * change the pitch, the yaw and their speeds; UpdateCamera advances these by one step per call,
 * whatever the time passed, and PlaceCamera turns them into a camera position and target.
 */
#include "game/UI_SWF/Hangar3DScene.h"

#include "game/CEngine.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Scene3d.h"
#include "game/UI_SWF/HangarMenuPlanes.h"

#include "EngineDevice.h"
#include "collada/CSceneNode.h"
#include "core/CMatrix4.h"
#include "io/IFileSystem.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneManager.h"
#include "scene/ISceneNode.h"
#include "scene/ISceneNodeAnimator.h"
#include "scene/ITimelineController.h"
#include "video/ITexture.h"
#include "video/IVideoDriver.h"
#include "video/SMaterial.h"

#include <osp/Log.h>

#include <algorithm>
#include <cmath>

namespace
{

// The largest distance of the aircraft's meshes from the vertical axis it turns
// about (the nose, the tail or a wing tip), in world units.
float TurningRadius(engine::scene::ISceneNode* plane)
{
    plane->updateAbsolutePosition(true);
    engine::core::array<engine::scene::ISceneNode*> meshes;
    plane->getSceneNodesFromType(static_cast<engine::scene::ESCENE_NODE_TYPE>(engine::collada::ESNT_COLLADA_MESH),
                                 meshes);
    // Stays 0 for a model without meshes, which FrameAircraft answers with the default distance.
    float radius = 0.f;
    for (unsigned i = 0; i < meshes.size(); ++i) {
        meshes[i]->updateAbsolutePosition(true);
        const engine::core::aabbox3df box = meshes[i]->getTransformedBoundingBox();
        // Z is the turning axis, so it is left out. A box from (-60, -40) to (55, 70) gives 60
        // after the first corner and 70 after the second.
        for (const engine::core::vector3df& c : {box.MinCorner, box.MaxCorner})
            radius = std::max({radius, std::fabs(c.X), std::fabs(c.Y)});
    }
    return radius;
}

// Visits a node's own materials, then its children depth first; null nodes and null materials are
// skipped.
template <class F>
void ForAllMaterials(engine::scene::ISceneNode* node, const F& f)
{
    if (!node)
        return;
    for (unsigned i = 0; i < node->getMaterialCount(); ++i)
        if (engine::video::SMaterial* material = node->getMaterial(i))
            f(*material);
    for (engine::scene::ISceneNode* child : node->getChildren())
        ForAllMaterials(child, f);
}

// Answers false without a device, so LoadPlane then falls back to the "_mid" model.
bool FileExists(const engine::core::stringc& name)
{
    engine::io::IFileSystem* files = CEngine::s_device ? CEngine::s_device->getFileSystem() : nullptr;
    return files && files->existFile(name);
}

} // namespace

void Hangar3DScene::InitScene()
{
    m_direction = engine::core::vector3df(0.f, -1.f, 0.f);
    m_inertia = m_autoRotate = false;
    Scene3d* scene3d = Scene3d::GetInstance();
    scene3d->ClearScene();
    scene3d->Init();
    // The clear destroyed every node: forget the old ones.
    m_hangarNode = m_planeNode = nullptr;
    // The pointers are reset before the early return below, so without a scene manager the other
    // methods find null rather than nodes already destroyed.
    m_camera = nullptr;
    m_distance = kDefaultDistance;
    engine::scene::ISceneManager* scene = CEngine::s_scene;
    if (!scene)
        return;
    engine::scene::ISceneNode* hangar = nullptr;
    scene3d->LoadMeshSceneNode("Hangar.bdae", hangar);
    if (hangar)
        scene->getRootSceneNode()->addChild(hangar);

    m_camera = scene->addCameraSceneNode(nullptr, engine::core::vector3df(-250.f, 0.f, 100.f),
                                         engine::core::vector3df(0.f, 0.f, 0.f), -1);
    if (m_camera) {
        // Z is up throughout: the orbit's yaw turns about it and TurningRadius measures away from
        // it.
        m_camera->setUpVector(engine::core::vector3df(0.f, 0.f, 1.f));
        // About 41 degrees from top to bottom. PlaceCamera and FrameAircraft read it back from the
        // camera, so a change here reframes the aircraft as well.
        m_camera->setFOV(0.715585f);
        scene->setActiveCamera(m_camera);
    }
    // The starting angles lie within PlaceCamera's limits; its first call replaces the position
    // given to the camera above.
    m_pitch = -0.18f;
    m_yaw = -1.3f;

    if (hangar) {
        hangar->OnAnimate(0);
        if (!hangar->getAnimators().empty()) {
            engine::scene::ISceneNodeAnimator* animator = *hangar->getAnimators().begin();
            if (engine::scene::ITimelineController* timeline = animator->getTimelineCtrl())
                timeline->setLoop(true);
        }
        m_hangarNode = hangar;
        // The root node holds its own reference since addChild, so this gives up the loader's one
        // and leaves m_hangarNode a plain pointer.
        hangar->drop();
    }
    m_initialised = true;
}

void Hangar3DScene::ReleaseScene()
{
    // m_planeOption keeps its value, but GetPlaneOption answers -1 as long as the plane node is
    // null.
    m_initialised = false;
    m_camera = nullptr;
    m_hangarNode = m_planeNode = nullptr;
}

void Hangar3DScene::LoadPlane(int option, bool highDetail)
{
    // Started before any check, so the view turns even when no aircraft can be shown.
    StartAutoRotate();
    // The old aircraft goes first: if the option is invalid or the load fails, the hall stays
    // empty and GetPlaneOption answers -1.
    if (m_planeNode) {
        m_planeNode->remove();
        m_planeNode = nullptr;
    }
    const int id = HangarPlaneOfOption(option);
    // The id indexes PlayerPlanes below, so it is checked against the table's size too. Option 2,
    // for example, is aircraft 25.
    if (id < 0 || id >= GameDesign::kPlayerPlaneCount || !CEngine::s_scene) {
        __App_info("Hangar3DScene", __LINE__, "warning: option %d has no aircraft", option);
        return;
    }
    const engine::core::stringc base = PlayerPlanes[id].modelName;
    engine::core::stringc name = base + "_low";
    if (highDetail)
        name = FileExists(base + "_hangar.bdae") ? base + "_hangar" : base + "_mid";
    engine::scene::ISceneNode* plane = nullptr;
    Scene3d::GetInstance()->LoadMeshSceneNode(name, plane);
    if (!plane)
        return;
    engine::video::ITexture* reflection =
        CEngine::s_driver ? CEngine::s_driver->getTexture("planeReflex_hangar.tga") : nullptr;
    ForAllMaterials(plane, [&](engine::video::SMaterial& m) { InitPlayerMaterial(m, reflection); });
    CEngine::s_scene->getRootSceneNode()->addChild(plane);
    plane->setPosition(engine::core::vector3df(0.f, 0.f, 0.f));
    m_planeNode = plane;
    m_planeOption = option;
    plane->drop();
    // Measured once the aircraft is attached and at the origin, where its world X and Y are
    // distances from the turning axis. The new radius takes effect at the next PlaceCamera.
    FrameAircraft(TurningRadius(plane));
}

void Hangar3DScene::InitPlayerMaterial(engine::video::SMaterial& material, engine::video::ITexture* reflection)
{
    using namespace engine::video;
    // Other material types and untextured materials keep the look they were loaded with.
    if (material.MaterialType != EMT_SOLID || !material.getTexture(0))
        return;
    material.DiffuseColor = SColor(255, 80, 80, 60);
    material.AmbientColor = SColor(255, 0, 0, 20);
    material.EmissiveColor = SColor(0, 0, 0, 0);
    material.SpecularColor = SColor(255, 100, 100, 100);
    material.Shininess = 10.f;
    material.ChangedMask |= EMC_DIFFUSE | EMC_PARAMETERS;
    material.setFlag(EMF_LIGHTING, true);
    material.setFlag(EMF_BACK_FACE_CULLING, true);
    material.setFlag(EMF_NORMALIZE_NORMALS, true);
    material.setFlag(EMF_DIFFUSE_BATCHABLE, false);
    material.setMaterialType(static_cast<unsigned>(Scene3d::m_customMaterialType_Lighting));
    material.setTexture(1, reflection);
    material.checkIfDiffuseIsBatchable();
}

void Hangar3DScene::UpdateCamera()
{
    if (!m_camera)
        return;
    if (m_inertia) {
        const float yawSpeed = std::fabs(m_yawSpeed);
        // Each update keeps 85% of the speed, so a fling slowing from above cannot jump over this
        // band: 0.01 becomes 0.0085, still inside. A last drag step of 2 pixels gives 0.0258,
        // which falls to about 0.0097 after six updates and then stays there. Narrowing the band
        // or braking harder could let a fling miss it and die out.
        if (yawSpeed >= 0.007f && yawSpeed < 0.01f) {
            // A fling that has slowed down keeps turning at that speed.
            m_autoRotate = true;
            m_inertia = false;
        } else {
            m_yawSpeed = m_yawSpeed * 85.f / 100.f;
            m_yaw += m_yawSpeed;
        }
        m_pitchSpeed = m_pitchSpeed * 85.f / 100.f;
        m_pitch += m_pitchSpeed;
        // Reached by a purely vertical fling, whose yaw speed is 0: it fades out and leaves the
        // aircraft still.
        if (std::fabs(m_yawSpeed) < 0.001f && std::fabs(m_pitchSpeed) < 0.001f)
            m_inertia = false;
    }
    // Also covers the update in which a fling becomes a steady turn, as that branch added no yaw
    // itself.
    if (m_autoRotate)
        m_yaw += m_yawSpeed;
    PlaceCamera();
}

void Hangar3DScene::PlaceCamera()
{
    if (!m_camera)
        return;
    // A negative pitch raises the camera and 0 leaves the orbit's direction level. Stopping at -1
    // radian keeps it away from the vertical, where its X and Y would vanish and leave no sideways
    // direction to normalise.
    if (m_pitch < -1.f)
        m_pitch = -1.f;
    if (m_pitch > 0.f)
        m_pitch = 0.f;
    engine::core::CMatrix4<float> rotation;
    rotation.setRotationRadians(engine::core::vector3df(m_pitch, 0.f, m_yaw));
    // The angles are absolute, so each call rotates the same base vector instead of the last
    // result.
    m_direction = engine::core::vector3df(0.f, -1.f, 0.f);
    rotation.rotateVect(m_direction);
    // The orbit's centre is moved across and down the view so that the aircraft
    // shows left of the stats panel and above the carousel.
    const float halfHeight = m_distance * std::tan(m_camera->getFOV() / 2.f);
    const float halfWidth = halfHeight * m_camera->getAspectRatio();
    // Perpendicular to the view and horizontal. It is normalised because X and Y shrink as the
    // pitch grows.
    engine::core::vector3df right(-m_direction.Y, m_direction.X, 0.f);
    right.normalize();
    // At distance 200 halfHeight is about 74.8; with an aspect of 1.5 halfWidth is about 112.2, so
    // the centre moves 38.1 along right and 15 down.
    const engine::core::vector3df centre =
        right * (2.f * halfWidth * kFrameShiftX) + engine::core::vector3df(0.f, 0.f, -2.f * halfHeight * kFrameShiftY);
    // The extra quarter of the distance in height makes the camera look down a little even at
    // pitch 0.
    m_camera->setPosition(centre + m_direction * m_distance + engine::core::vector3df(0.f, 0.f, m_distance / 4.f));
    m_camera->setTarget(centre);
}

void Hangar3DScene::FrameAircraft(float radius)
{
    m_distance = kDefaultDistance;
    if (!m_camera || radius <= 0.f)
        return;
    // Turned side-on the aircraft spans twice its radius: that is the share
    // of the screen's width at the orbit's centre.
    const float halfWidth = std::tan(m_camera->getFOV() / 2.f) * m_camera->getAspectRatio();
    // Here halfWidth is for a distance of 1. With an aspect of 1.5 it is about 0.561, so a radius
    // of 70 gives 70 / (0.5 * 0.561), about 250.
    m_distance = radius / (kFrameWidth * halfWidth);
}

void Hangar3DScene::Render()
{
    if (m_hangarNode)
        Scene3d::GetInstance()->Render();
}

void Hangar3DScene::OnDragStart(int x, int y)
{
    m_lastTouchX = x;
    m_lastTouchY = y;
    m_lastDeltaX = m_lastDeltaY = 0;
    // Cleared so that a tap without a move leaves OnDragEnd no speed to turn into inertia.
    m_pitchSpeed = m_yawSpeed = 0.f;
    m_inertia = m_autoRotate = false;
}

void Hangar3DScene::OnDrag(int x, int y)
{
    const int dx = m_lastTouchX - x;
    const int dy = m_lastTouchY - y;
    m_lastTouchX = x;
    m_lastTouchY = y;
    m_lastDeltaX = dx;
    m_lastDeltaY = dy;
    // The integer division drops small vertical moves: 3 pixels give no pitch and 7 give 0.02.
    // Sideways each pixel counts, so 7 pixels give about 0.09.
    m_pitchSpeed = static_cast<float>(dy / 4) * 0.02f;
    m_yawSpeed = (static_cast<float>(dx) / 1.55f) * 0.02f;
    // The angles follow the finger at once; the camera and the pitch limits follow at the next
    // PlaceCamera.
    m_pitch += m_pitchSpeed;
    m_yaw += m_yawSpeed;
}

void Hangar3DScene::OnDragEnd()
{
    if (m_yawSpeed != 0.f || m_pitchSpeed != 0.f)
        m_inertia = true;
}

void Hangar3DScene::StartAutoRotate(float yawSpeed)
{
    // The default speed lies inside UpdateCamera's band from 0.007 to 0.01, so an inertia still
    // running turns into the steady turn instead of slowing it.
    m_autoRotate = true;
    m_yawSpeed = yawSpeed;
}
