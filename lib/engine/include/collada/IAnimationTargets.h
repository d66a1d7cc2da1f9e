#pragma once
// What a built scene's root node offers an animator binding to it, beside
// its nodes: the memory that library objects keep for animated values. The
// root node of a scene file implements it; answers point into objects the
// root keeps alive, and are null when the id names nothing.
#include <cstdint>

namespace engine
{
namespace video
{
class SMaterial;
struct SColorf;
} // namespace video

namespace collada
{

class IAnimationTargets
{
public:
	virtual ~IAnimationTargets() {}

	//! Weight `index` of the morphing mesh of controller `id` (0: base mesh).
	virtual float* getMorphWeightTarget(const char* id, unsigned index) = 0;
	//! The current-frame field of image list `id`.
	virtual int32_t* getImageListFrameTarget(const char* id) = 0;
	//! The diffuse colour of the light data of the light node of light `id`.
	virtual video::SColorf* getLightColorTarget(const char* id) = 0;
	//! The video material of the library material of effect `id`.
	virtual video::SMaterial* getEffectMaterialTarget(const char* id) = 0;
};

} // namespace collada
} // namespace engine
