#pragma once
// A list of mesh buffers with a bounding box: the geometry a mesh node draws.
// A mesh holds one reference on each of its buffers.
#include "IReferenceCounted.h"
#include "core/aabbox3d.h"
#include "core/string.h"
#include "video/EMaterialFlags.h"

namespace engine
{
namespace video
{
class SMaterial;
} // namespace video

namespace scene
{

class IMeshBuffer;

class IMesh : public virtual IReferenceCounted
{
public:
	virtual unsigned getMeshBufferCount() const = 0;
	virtual IMeshBuffer* getMeshBuffer(unsigned index) const = 0;
	//! The last buffer whose material equals the given one, or null.
	virtual IMeshBuffer* getMeshBuffer(const video::SMaterial& material) const = 0;
	virtual const core::aabbox3df& getBoundingBox() const = 0;
	virtual void setBoundingBox(const core::aabbox3df& box) = 0;
	//! Sets the flag on every buffer's material.
	virtual void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool value) = 0;
	virtual core::stringc getUserProperty() const { return core::stringc(); }

	virtual ~IMesh() {}
};

} // namespace scene
} // namespace engine
