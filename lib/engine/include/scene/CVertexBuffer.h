#pragma once
// A vertex container of a layout chosen at run time (standard, two texture
// coordinates or tangents), with a hardware-mapping hint and a change counter
// for the driver. Elements are reached as S3DVertex, the prefix every layout
// shares; a caller that knows the layout may cast to it.
#include "IReferenceCounted.h"
#include "core/array.h"
#include "scene/EHardwareBufferFlags.h"
#include "scene/vertexLayouts.h"

namespace engine
{
namespace scene
{

class CVertexBuffer : public virtual IReferenceCounted
{
public:
	//! The typed storage behind the buffer.
	class IVertexList
	{
	public:
		ENGINE_ALLOCATION_OPERATORS

		virtual ~IVertexList() {}
		virtual unsigned stride() const = 0;
		virtual unsigned size() const = 0;
		// A vertex of any layout, converted to the list's.
		virtual void push_back(const video::S3DVertex& element) = 0;
		virtual void push_back(const video::S3DVertex2TCoords& element) = 0;
		virtual void push_back(const video::S3DVertexTangents& element) = 0;
		virtual video::S3DVertex& operator[](unsigned index) = 0;
		virtual video::S3DVertex& getLast() = 0;
		virtual void set_used(unsigned usedNow) = 0;
		virtual void reallocate(unsigned newSize) = 0;
		virtual unsigned allocated_size() const = 0;
		virtual void* pointer() = 0;
		virtual video::E_VERTEX_TYPE getType() const = 0;
		//! Appends every element to another list, in order.
		virtual void copyTo(IVertexList& target) const = 0;
	};

	template <class T>
	class CSpecificVertexList : public IVertexList
	{
	public:
		unsigned stride() const override { return sizeof(T); }
		unsigned size() const override { return Vertices.size(); }
		void push_back(const video::S3DVertex& element) override { Vertices.push_back(convertVertex<T>(element)); }
		void push_back(const video::S3DVertex2TCoords& element) override
		{
			Vertices.push_back(convertVertex<T>(element));
		}
		void push_back(const video::S3DVertexTangents& element) override
		{
			Vertices.push_back(convertVertex<T>(element));
		}
		video::S3DVertex& operator[](unsigned index) override { return Vertices[index]; }
		video::S3DVertex& getLast() override { return Vertices.getLast(); }
		//! Grows the storage to exactly usedNow when it holds fewer.
		void set_used(unsigned usedNow) override
		{
			if (usedNow > Vertices.allocated_size())
				Vertices.reallocate(usedNow);
			Vertices.set_used(usedNow);
		}
		void reallocate(unsigned newSize) override { Vertices.reallocate(newSize); }
		unsigned allocated_size() const override { return Vertices.allocated_size(); }
		void* pointer() override { return Vertices.pointer(); }
		video::E_VERTEX_TYPE getType() const override { return VertexLayout<T>::Type; }
		void copyTo(IVertexList& target) const override
		{
			for (unsigned i = 0; i < Vertices.size(); ++i)
				target.push_back(Vertices[i]);
		}

		core::array<T> Vertices;
	};

	explicit CVertexBuffer(video::E_VERTEX_TYPE type);
	~CVertexBuffer() override;

	virtual void* getData() { return Vertices->pointer(); }
	virtual video::E_VERTEX_TYPE getType() const { return Vertices->getType(); }
	//! Converts the elements to the layout (types 0, 1 and 2).
	virtual void setType(video::E_VERTEX_TYPE type);
	virtual unsigned stride() const { return Vertices->stride(); }
	virtual unsigned size() const { return Vertices->size(); }
	virtual void push_back(const video::S3DVertex& element) { Vertices->push_back(element); }
	virtual video::S3DVertex& operator[](unsigned index) const { return (*Vertices)[index]; }
	virtual video::S3DVertex& getLast() { return Vertices->getLast(); }
	virtual void set_used(unsigned usedNow) { Vertices->set_used(usedNow); }
	virtual void reallocate(unsigned newSize) { Vertices->reallocate(newSize); }
	virtual unsigned allocated_size() const { return Vertices->allocated_size(); }
	virtual void* pointer() { return Vertices->pointer(); }
	virtual E_HARDWARE_MAPPING getHardwareMappingHint() const { return MappingHint; }
	virtual void setHardwareMappingHint(E_HARDWARE_MAPPING hint) { MappingHint = hint; }
	virtual void setDirty() { ++ChangedID; }
	virtual unsigned getChangedID() const { return ChangedID; }

	// Vertices of the wider layouts, converted to the buffer's.
	void push_back(const video::S3DVertex2TCoords& element) { Vertices->push_back(element); }
	void push_back(const video::S3DVertexTangents& element) { Vertices->push_back(element); }

	CVertexBuffer(const CVertexBuffer&) = delete;
	CVertexBuffer& operator=(const CVertexBuffer&) = delete;

private:
	IVertexList* Vertices;
	E_HARDWARE_MAPPING MappingHint;
	unsigned ChangedID;
};

} // namespace scene
} // namespace engine
