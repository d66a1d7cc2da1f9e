#pragma once
// An index container of 16- or 32-bit indices chosen at run time, with a
// hardware-mapping hint and a change counter for the driver. Values go in and
// out as unsigned 32-bit; a 16-bit container keeps the low 16 bits.
#include "IReferenceCounted.h"
#include "core/array.h"
#include "scene/EHardwareBufferFlags.h"
#include "video/S3DVertex.h"

#include <cstdint>

namespace engine
{
namespace scene
{

class CIndexBuffer : public virtual IReferenceCounted
{
public:
	//! The typed storage behind the buffer.
	class IIndexList
	{
	public:
		ENGINE_ALLOCATION_OPERATORS

		virtual ~IIndexList() {}
		virtual unsigned stride() const = 0;
		virtual unsigned size() const = 0;
		virtual void push_back(uint32_t element) = 0;
		virtual uint32_t operator[](unsigned index) const = 0;
		virtual uint32_t getLast() = 0;
		virtual void setValue(unsigned index, uint32_t value) = 0;
		virtual void set_used(unsigned usedNow) = 0;
		virtual void reallocate(unsigned newSize) = 0;
		virtual unsigned allocated_size() const = 0;
		virtual void* pointer() = 0;
		virtual video::E_INDEX_TYPE getType() const = 0;
	};

	template <class T>
	class CSpecificIndexList : public IIndexList
	{
	public:
		unsigned stride() const override { return sizeof(T); }
		unsigned size() const override { return Indices.size(); }
		void push_back(uint32_t element) override { Indices.push_back(static_cast<T>(element)); }
		uint32_t operator[](unsigned index) const override { return Indices[index]; }
		uint32_t getLast() override { return Indices.getLast(); }
		void setValue(unsigned index, uint32_t value) override { Indices[index] = static_cast<T>(value); }
		//! Grows the storage to exactly usedNow when it holds fewer.
		void set_used(unsigned usedNow) override
		{
			if (usedNow > Indices.allocated_size())
				Indices.reallocate(usedNow);
			Indices.set_used(usedNow);
		}
		void reallocate(unsigned newSize) override { Indices.reallocate(newSize); }
		unsigned allocated_size() const override { return Indices.allocated_size(); }
		void* pointer() override { return Indices.pointer(); }
		video::E_INDEX_TYPE getType() const override { return sizeof(T) == 2 ? video::EIT_16BIT : video::EIT_32BIT; }

		core::array<T> Indices;
	};

	explicit CIndexBuffer(video::E_INDEX_TYPE type);
	~CIndexBuffer() override;

	virtual void* getData() { return Indices->pointer(); }
	virtual video::E_INDEX_TYPE getType() const { return Indices->getType(); }
	//! Converts the values to the width (32-bit to 16-bit keeps the low bits).
	virtual void setType(video::E_INDEX_TYPE type);
	virtual unsigned stride() const { return Indices->stride(); }
	virtual unsigned size() const { return Indices->size(); }
	virtual void push_back(uint32_t element) { Indices->push_back(element); }
	virtual uint32_t operator[](unsigned index) const { return (*Indices)[index]; }
	virtual uint32_t getLast() { return Indices->getLast(); }
	virtual void setValue(unsigned index, uint32_t value) { Indices->setValue(index, value); }
	virtual void set_used(unsigned usedNow) { Indices->set_used(usedNow); }
	virtual void reallocate(unsigned newSize) { Indices->reallocate(newSize); }
	virtual unsigned allocated_size() const { return Indices->allocated_size(); }
	virtual void* pointer() { return Indices->pointer(); }
	virtual E_HARDWARE_MAPPING getHardwareMappingHint() const { return MappingHint; }
	virtual void setHardwareMappingHint(E_HARDWARE_MAPPING hint) { MappingHint = hint; }
	virtual void setDirty() { ++ChangedID; }
	virtual unsigned getChangedID() const { return ChangedID; }

	CIndexBuffer(const CIndexBuffer&) = delete;
	CIndexBuffer& operator=(const CIndexBuffer&) = delete;

private:
	IIndexList* Indices;
	E_HARDWARE_MAPPING MappingHint;
	unsigned ChangedID;
};

} // namespace scene
} // namespace engine
