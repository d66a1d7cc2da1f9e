#pragma once
// A fake beam of light: a fan of transparent quads widening from a
// rectangular foot at y = 0 to a tail along +y.
#include "scene/ISceneNode.h"
#include "video/SColor.h"

namespace engine
{
namespace scene
{

class IVolumeLightSceneNode : public ISceneNode
{
public:
	IVolumeLightSceneNode(int id, const core::vector3df& position, const core::quaternion& rotation,
	                      const core::vector3df& scale)
	    : ISceneNode(id, position, rotation, scale)
	{
	}
	//! Slices across X and across Z; each setter rebuilds the geometry.
	virtual void setSubDivideU(unsigned count) = 0;
	virtual void setSubDivideV(unsigned count) = 0;
	virtual unsigned getSubDivideU() const = 0;
	virtual unsigned getSubDivideV() const = 0;
	virtual void setFootColour(video::SColor colour) = 0;
	virtual void setTailColour(video::SColor colour) = 0;
	virtual video::SColor getFootColour() const = 0;
	virtual video::SColor getTailColour() const = 0;
};

} // namespace scene
} // namespace engine
