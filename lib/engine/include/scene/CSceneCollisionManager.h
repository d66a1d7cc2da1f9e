#pragma once
// The engine's collision manager. It grabs the driver, not the scene manager
// (which owns it). One scratch triangle array is reused by every query, so
// calls must not overlap (no re-entry from a selector, no threads).
#include "core/array.h"
#include "scene/ISceneCollisionManager.h"

namespace engine
{
namespace video
{
class IVideoDriver;
}
namespace scene
{

class ISceneManager;

class CSceneCollisionManager : public ISceneCollisionManager
{
public:
	CSceneCollisionManager(ISceneManager* smanager, video::IVideoDriver* driver);
	~CSceneCollisionManager() override;

	bool getCollisionPoint(const core::line3df& ray, ITriangleSelector* selector, core::vector3df& outCollisionPoint,
	                       core::triangle3df& outTriangle) override;
	core::vector3df getCollisionResultPosition(ITriangleSelector* selector, const core::vector3df& ellipsoidPosition,
	                                           const core::vector3df& ellipsoidRadius,
	                                           const core::vector3df& ellipsoidDirectionAndSpeed,
	                                           core::triangle3df& triout, bool& outFalling, float slidingSpeed,
	                                           const core::vector3df& gravityDirectionAndSpeed) override;
	core::line3df getRayFromScreenCoordinates(core::position2d<int> pos, ICameraSceneNode* camera = nullptr) override;
	core::position2d<int> getScreenCoordinatesFrom3DPosition(core::vector3df pos,
	                                                         ICameraSceneNode* camera = nullptr) override;
	ISceneNode* getSceneNodeFromScreenCoordinatesBB(core::position2d<int> pos, int idBitMask = 0,
	                                                bool noDebugObjects = false) override;
	ISceneNode* getSceneNodeFromRayBB(core::line3df ray, int idBitMask = 0, bool noDebugObjects = false,
	                                  ISceneNode* root = nullptr) override;
	ISceneNode* getSceneNodeFromCameraBB(ICameraSceneNode* camera, int idBitMask = 0,
	                                     bool noDebugObjects = false) override;

	//! One ellipsoid movement, in the unit-sphere space of the radius.
	struct SCollisionData
	{
		core::vector3df eRadius;
		core::vector3df R3Velocity;
		core::vector3df R3Position;
		core::vector3df velocity;
		core::vector3df normalizedVelocity;
		core::vector3df basePoint;
		bool foundCollision = false;
		float nearestDistance = 0.0f;
		core::vector3df intersectionPoint;
		core::triangle3df intersectionTriangle;
		int triangleHits = 0;
		float slidingSpeed = 0.0f;
		ITriangleSelector* selector = nullptr;
	};

	//! The root of a x^2 + b x + c in the open range (0, maxR), the lower first.
	static bool getLowestRoot(float a, float b, float c, float maxR, float* root);
	static void testTriangleIntersection(SCollisionData* colData, const core::triangle3df& triangle);

private:
	core::vector3df collideEllipsoidWithWorld(ITriangleSelector* selector, const core::vector3df& position,
	                                          const core::vector3df& radius, const core::vector3df& velocity,
	                                          float slidingSpeed, const core::vector3df& gravity,
	                                          core::triangle3df& triout, bool& outFalling);
	core::vector3df collideWithWorld(int recursionDepth, SCollisionData& colData, core::vector3df pos,
	                                 core::vector3df vel);
	void getPickedNodeBB(ISceneNode* root, const core::line3df& ray, int bits, bool noDebugObjects,
	                     float& outbestdistance, ISceneNode*& outbestnode);

	ISceneManager* SceneManager;
	video::IVideoDriver* Driver;
	core::array<core::triangle3df> Triangles;
};

} // namespace scene
} // namespace engine
