#pragma once
// The scene's geometric queries: segment hits against a selector's triangles,
// ellipsoid sliding, screen rays and projections, and picking nodes by their
// bounding boxes. The scene manager owns the one instance; selectors, cameras
// and nodes passed in stay the caller's (nothing is kept past a call).
#include "IReferenceCounted.h"
#include "core/line3d.h"
#include "core/position2d.h"
#include "core/triangle3d.h"

namespace engine
{
namespace scene
{

class ICameraSceneNode;
class ISceneNode;
class ITriangleSelector;

class ISceneCollisionManager : public virtual IReferenceCounted
{
public:
	virtual ~ISceneCollisionManager() {}

	//! The nearest hit of the open segment; outputs untouched on a miss.
	virtual bool getCollisionPoint(const core::line3df& ray, ITriangleSelector* selector,
	                               core::vector3df& outCollisionPoint, core::triangle3df& outTriangle) = 0;
	//! Where the ellipsoid ends after its move and then gravity.
	virtual core::vector3df
	getCollisionResultPosition(ITriangleSelector* selector, const core::vector3df& ellipsoidPosition,
	                           const core::vector3df& ellipsoidRadius,
	                           const core::vector3df& ellipsoidDirectionAndSpeed, core::triangle3df& triout,
	                           bool& outFalling, float slidingSpeed = 0.0005f,
	                           const core::vector3df& gravityDirectionAndSpeed = core::vector3df(0.0f, 0.0f, 0.0f)) = 0;
	//! camera null: the active camera.
	virtual core::line3df getRayFromScreenCoordinates(core::position2d<int> pos,
	                                                  ICameraSceneNode* camera = nullptr) = 0;
	virtual core::position2d<int> getScreenCoordinatesFrom3DPosition(core::vector3df pos,
	                                                                 ICameraSceneNode* camera = nullptr) = 0;
	virtual ISceneNode* getSceneNodeFromScreenCoordinatesBB(core::position2d<int> pos, int idBitMask = 0,
	                                                        bool noDebugObjects = false) = 0;
	//! root null: the scene's root node.
	virtual ISceneNode* getSceneNodeFromRayBB(core::line3df ray, int idBitMask = 0, bool noDebugObjects = false,
	                                          ISceneNode* root = nullptr) = 0;
	virtual ISceneNode* getSceneNodeFromCameraBB(ICameraSceneNode* camera, int idBitMask = 0,
	                                             bool noDebugObjects = false) = 0;
};

} // namespace scene
} // namespace engine
