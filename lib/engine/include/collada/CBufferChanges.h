#pragma once
// The driver's mapping hints and the change counters of a Collada buffer that
// keeps its own (the file-backed buffer and the buffer of references; a proxy
// answers its target's), over the buffer kind it completes. Hints start at
// "never", counters at 1; buffer type 1 is the vertices, 2 the indices, 3 both.
#include "scene/IMeshBuffer.h"

namespace engine
{
namespace collada
{

template <class Base>
class CBufferChanges : public Base
{
public:
	using Base::Base;

	scene::E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override
	{
		return scene::E_HARDWARE_MAPPING(MappingVertex);
	}
	scene::E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override
	{
		return scene::E_HARDWARE_MAPPING(MappingIndex);
	}
	void setHardwareMappingHint(scene::E_HARDWARE_MAPPING hint, scene::E_BUFFER_TYPE buffer) override
	{
		if (buffer == scene::EBT_VERTEX || buffer == scene::EBT_VERTEX_AND_INDEX)
			MappingVertex = static_cast<unsigned char>(hint);
		if (buffer == scene::EBT_INDEX || buffer == scene::EBT_VERTEX_AND_INDEX)
			MappingIndex = static_cast<unsigned char>(hint);
	}
	void setDirty(scene::E_BUFFER_TYPE buffer) override
	{
		if (buffer == scene::EBT_VERTEX || buffer == scene::EBT_VERTEX_AND_INDEX)
			++ChangedVertex;
		if (buffer == scene::EBT_INDEX || buffer == scene::EBT_VERTEX_AND_INDEX)
			++ChangedIndex;
	}
	unsigned getChangedID_Vertex() const override { return ChangedVertex; }
	unsigned getChangedID_Index() const override { return ChangedIndex; }

private:
	unsigned char MappingVertex = 0;
	unsigned char MappingIndex = 0;
	unsigned ChangedVertex = 1;
	unsigned ChangedIndex = 1;
};

} // namespace collada
} // namespace engine
