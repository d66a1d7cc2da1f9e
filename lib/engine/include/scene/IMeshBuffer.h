#pragma once
// The unit of geometry the video driver draws: one material, one vertex array
// of a single layout and one index list. Mesh buffers keep a reference count
// of their own (they are not IReferenceCounted): grab adds one, drop releases
// one and, at zero, calls onDelete and deletes the buffer.
//
// A buffer owns the driver binding the driver may attach to it: the
// destructor deletes it, onDelete tells it first. The concrete buffers are
// the scene graph's.
#include "core/aabbox3d.h"
#include "core/vector2d.h"
#include "core/vector3d.h"
#include "engineMemory.h"
#include "scene/EHardwareBufferFlags.h"
#include "video/IDriverBinding.h"
#include "video/S3DVertex.h"

namespace engine
{
namespace video
{
class SMaterial;
} // namespace video

namespace scene
{

class IMeshBuffer
{
public:
	ENGINE_ALLOCATION_OPERATORS

	IMeshBuffer() : DriverBinding(nullptr), ReferenceCounter(1) {}

	virtual ~IMeshBuffer()
	{
		delete DriverBinding;
		DriverBinding = nullptr;
	}

	//! Runs just before the last reference deletes the buffer.
	virtual void onDelete()
	{
		if (DriverBinding)
			DriverBinding->onDelete();
	}

	virtual E_PRIMITIVE_TYPE getPrimitiveType() const = 0;
	virtual video::SMaterial& getMaterial() = 0;
	virtual const video::SMaterial& getMaterial() const = 0;
	virtual video::E_VERTEX_TYPE getVertexType() const = 0;
	virtual const void* getVertices() const = 0;
	virtual void* getVertices() = 0;
	virtual unsigned getVertexCount() const = 0;
	//! The range of vertices the indices use.
	virtual unsigned getVertexIndexStart() const { return 0; }
	virtual unsigned getVertexIndexEnd() const { return getVertexCount(); }
	virtual video::E_INDEX_TYPE getIndexType() const = 0;
	virtual const void* getIndices() const = 0;
	virtual void* getIndices() = 0;
	virtual unsigned getIndexCount() const = 0;
	virtual const core::aabbox3df& getBoundingBox() const = 0;
	virtual void setBoundingBox(const core::aabbox3df& box) = 0;
	virtual void recalculateBoundingBox() = 0;
	virtual const core::vector3df& getPosition(unsigned i) const = 0;
	virtual core::vector3df& getPosition(unsigned i) = 0;
	virtual const core::vector3df& getNormal(unsigned i) const = 0;
	virtual core::vector3df& getNormal(unsigned i) = 0;
	//! Vertex i's texture coordinates of a texture layer, counted from 1 as
	//! every buffer kind counts them: layer 1 is the first coordinates, layer 2
	//! the second where the buffer has them. A layer the buffer has none for
	//! reads (0, 0), and what is written through it is lost.
	virtual const core::vector2df& getTCoords(unsigned i, unsigned layer = 1) const = 0;
	virtual core::vector2df& getTCoords(unsigned i, unsigned layer = 1) = 0;
	virtual void append(const void* vertices, unsigned vertexCount, const unsigned short* indices,
	                    unsigned indexCount) = 0;
	virtual void append(const IMeshBuffer* other) = 0;
	virtual E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const = 0;
	virtual E_HARDWARE_MAPPING getHardwareMappingHint_Index() const = 0;
	virtual void setHardwareMappingHint(E_HARDWARE_MAPPING hint, E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) = 0;
	//! The data of the buffer changed; the driver uploads it again.
	virtual void setDirty(E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) = 0;
	virtual unsigned getChangedID_Vertex() const = 0;
	virtual unsigned getChangedID_Index() const = 0;

	void grab() const { ++ReferenceCounter; }

	//! True when this call deleted the buffer.
	bool drop() const
	{
		if (ReferenceCounter == 1) {
			IMeshBuffer* self = const_cast<IMeshBuffer*>(this);
			self->onDelete();
			delete self;
			return true;
		}
		--ReferenceCounter;
		return false;
	}

	int getReferenceCount() const { return ReferenceCounter; }

	//! The binding the driver attached (null when none); the slot is handed
	//! to the driver, which may fill it.
	video::IDriverBinding* DriverBinding;

protected:
	//! What getTCoords answers for a layer the buffer has no coordinates for:
	//! (0, 0) again at every call, whatever was written through it before.
	static core::vector2df& noTCoords()
	{
		static core::vector2df none;
		none = core::vector2df(0.0f, 0.0f);
		return none;
	}

private:
	mutable int ReferenceCounter;
};

} // namespace scene
} // namespace engine
