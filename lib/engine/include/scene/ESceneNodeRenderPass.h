#pragma once
// The render passes of a frame, in the order the scene manager draws them.

namespace engine
{
namespace scene
{

enum E_SCENE_NODE_RENDER_PASS
{
	ESNRP_CAMERA = 0,
	ESNRP_LIGHT = 1,
	ESNRP_SKY_BOX = 2,
	//! Registration only: the scene manager picks solid or transparent by the
	//! material's renderer.
	ESNRP_AUTOMATIC = 3,
	ESNRP_SOLID = 4,
	ESNRP_SHADOW = 5,
	ESNRP_TRANSPARENT = 6,
	//! No pass is running.
	ESNRP_NONE = 7
};

//! The layer value that stands for the registering node's own rendering layer.
const int ESNRP_NODE_LAYER = 0x7FFFFFFF;

} // namespace scene
} // namespace engine
