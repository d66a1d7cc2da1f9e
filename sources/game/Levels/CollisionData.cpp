/*
 * Gathers the mesh parts of an object's model with a triangle selector for each, then tests
 * segments against them in two stages: cheap world boxes first, triangles after. The constructor
 * fills the parts and selectors, CreateBBox adds the boxes, and from then on the drawing and the
 * test walk boxes and selectors side by side by index. The boxes are a snapshot, so they do not
 * follow later movement of the nodes.
 */
#include "game/Levels/CollisionData.h"

#include "game/CEngine.h"
#include "game/Objects/CDynamicObject.h"

#include "collada/CSceneNode.h"
#include "core/array.h"
#include "scene/IMesh.h"
#include "scene/IMeshSceneNode.h"
#include "scene/ISceneCollisionManager.h"
#include "scene/ISceneManager.h"
#include "scene/ISceneNode.h"
#include "scene/ITriangleSelector.h"
#include "video/IVideoDriver.h"
#include "video/SMaterial.h"

#include <cstring>

namespace
{
using engine::scene::ISceneNode;

// The node's Collada mesh children.
std::vector<engine::scene::IMeshSceneNode*> MeshChildren(ISceneNode* node)
{
    std::vector<engine::scene::IMeshSceneNode*> meshes;
    for (ISceneNode* child : node->getChildren())
        if (static_cast<unsigned>(child->getType()) == engine::collada::ESNT_COLLADA_MESH)
            if (auto* mesh = dynamic_cast<engine::scene::IMeshSceneNode*>(child))
                meshes.push_back(mesh);
    return meshes;
}
} // namespace

CollisionData::CollisionData(CDynamicObject* object) : m_object(object)
{
    engine::scene::ISceneManager* scene = CEngine::s_scene;
    ISceneNode* root = object ? object->GetSceneNode() : nullptr;
    if (!scene || !root)
        return;
    engine::core::array<ISceneNode*> nodes;
    scene->getSceneNodesFromType(static_cast<engine::scene::ESCENE_NODE_TYPE>(engine::collada::ESNT_COLLADA_NODE),
                                 nodes, root);
    for (unsigned i = 0; i < nodes.size(); ++i) {
        ISceneNode* node = nodes[i];
        // Brings the node's world transform up to date before the selector is made for it.
        node->updateAbsolutePosition();
        const std::vector<engine::scene::IMeshSceneNode*> meshes = MeshChildren(node);
        // Pivots and nodes of several meshes are no collision parts.
        if (meshes.size() != 1 || std::strstr(node->getName(), "PIVOT"))
            continue;
        engine::scene::ITriangleSelector* selector = scene->createTriangleSelector(meshes[0]->getMesh(), node);
        // Skipped before either list grows, so that m_parts[i] and m_selectors[i] keep meaning the
        // same part.
        if (!selector)
            continue;
        m_parts.push_back(node);
        m_selectors.push_back(selector);
    }
}

CollisionData::~CollisionData()
{
    for (engine::scene::ITriangleSelector* selector : m_selectors)
        selector->drop();
}

void CollisionData::CreateBBox()
{
    for (ISceneNode* node : m_parts) {
        const std::vector<engine::scene::IMeshSceneNode*> meshes = MeshChildren(node);
        // A node without a mesh child still gets a box, since leaving one out would shift the
        // later boxes against their selectors.
        engine::core::aabbox3df box = meshes.empty() ? engine::core::aabbox3df() : meshes[0]->getBoundingBox();
        node->getAbsoluteTransformation().transformBoxEx(box);
        // Appended, not replaced: boxes and selectors match one to one after a single call.
        m_partBoxes.push_back(box);
        // Two opposite corners are enough, because the transformed box is again aligned to the
        // axes.
        m_box.addInternalPoint(box.MaxCorner);
        m_box.addInternalPoint(box.MinCorner);
    }
}

void CollisionData::DrawBBox()
{
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    if (!driver)
        return;
    // The boxes are already in world space; a world matrix left from earlier drawing would move
    // them again.
    driver->setTransform(engine::video::ETS_WORLD, engine::core::matrix4());
    engine::video::SMaterial material;
    material.setMaterialType(25);
    material.setFlag(engine::video::EMF_GOURAUD_SHADING, true);
    // With the depth test and culling off, the shapes show through the model and from both sides.
    for (auto flag : {engine::video::EMF_ZBUFFER, engine::video::EMF_ZWRITE_ENABLE, engine::video::EMF_LIGHTING,
                      engine::video::EMF_FRONT_FACE_CULLING, engine::video::EMF_BACK_FACE_CULLING})
        material.setFlag(flag, false);
    driver->setMaterial(material);
    const engine::video::SColor blue(255, 0, 0, 255), red(255, 255, 0, 0), green(255, 0, 255, 0);
    std::vector<engine::core::triangle3df> triangles;
    for (size_t i = 0; i < m_partBoxes.size() && i < m_selectors.size(); ++i) {
        driver->draw3DBox(m_partBoxes[i], blue);
        triangles.resize(static_cast<size_t>(m_selectors[i]->getTriangleCount()));
        int count = 0;
        m_selectors[i]->getTriangles(triangles.data(), static_cast<int>(triangles.size()), count);
        for (int t = 0; t < count; ++t)
            driver->draw3DTriangle(triangles[static_cast<size_t>(t)], red);
    }
    driver->draw3DBox(m_box, green);
}

bool CollisionData::CheckCollision(const engine::core::vector3df& start, const engine::core::vector3df& end,
                                   engine::core::vector3df& outPoint, engine::core::vector3df& outNormal)
{
    // The end alone decides: a segment that passes through the box and ends outside it is no hit.
    if (!m_box.isPointInside(end) || !CEngine::s_scene)
        return false;
    engine::scene::ISceneCollisionManager* collision = CEngine::s_scene->getSceneCollisionManager();
    if (!collision)
        return false;
    // Boxes exist only once CreateBBox has run; parts without one are not tried.
    for (size_t i = 0; i < m_partBoxes.size() && i < m_selectors.size(); ++i) {
        if (!m_partBoxes[i].isPointInside(end))
            continue;
        engine::core::triangle3df triangle;
        // Parts are tried in the order they were collected and the first hit ends the search, even
        // if a later part would be hit nearer to the start.
        if (collision->getCollisionPoint(engine::core::line3df(start, end), m_selectors[i], outPoint, triangle)) {
            // The corner order decides which way the normal points: A (0, 0, 0), B (1, 0, 0), C
            // (0, 1, 0) gives (0, 0, 1).
            outNormal = (triangle.CornerB - triangle.CornerA).crossProduct(triangle.CornerC - triangle.CornerA);
            outNormal.normalize();
            return true;
        }
    }
    return false;
}
