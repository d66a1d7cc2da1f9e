#pragma once
// One particle of a particle system: a plain value copied field by field by
// the node, its emitter and its affectors.
#include "core/vector3d.h"
#include "video/SColor.h"

namespace engine
{
namespace scene
{

struct SParticle
{
	//! World space when the node's particles are global, else node space.
	core::vector3df pos;
	//! Displacement per millisecond.
	core::vector3df vector;
	unsigned startTime = 0;
	unsigned endTime = 0;
	video::SColor color;
	video::SColor startColor;
	//! The vector at emission, turned into the node's orientation on intake.
	core::vector3df startVector;
	//! Quad edge length; written only by the size affector.
	float size = 0.0f;
	//! Percent, drawn once at birth by the size affector.
	float sizeVariation = 0.0f;
	//! Quad rotation in radians; written only by the spin affector.
	float spin = 0.0f;
	//! Percent, drawn once at birth by the spin affector.
	float spinVariation = 0.0f;
};

} // namespace scene
} // namespace engine
