#pragma once
// A mesh with frames: one IMesh per frame. The scene graph asks for the
// static mesh with getMesh(0, 255, -1, -1). An animated mesh holds one
// reference on each frame's mesh; getMesh answers a mesh the caller does not own.
#include "scene/IMesh.h"

namespace engine
{
namespace scene
{

//! Kinds the animated mesh node treats specially; other values are only
//! stored and returned.
enum E_ANIMATED_MESH_TYPE
{
	EAMT_UNKNOWN = 0,
	EAMT_MD2 = 1,
	EAMT_MD3 = 2,
	EAMT_SKINNED = 10
};

class IAnimatedMesh : public IMesh
{
public:
	core::stringc getUserProperty() const override { return UserProperty; }

	virtual unsigned getFrameCount() const = 0;
	//! The mesh of the frame; the detail level and the loop bounds are hints.
	virtual IMesh* getMesh(int frame, int detailLevel = 255, int startFrameLoop = -1, int endFrameLoop = -1) = 0;
	virtual E_ANIMATED_MESH_TYPE getMeshType() const { return EAMT_UNKNOWN; }

protected:
	core::stringc UserProperty;
};

} // namespace scene
} // namespace engine
