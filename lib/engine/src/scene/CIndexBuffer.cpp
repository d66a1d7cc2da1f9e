/*
 * Stores indices in a list of 16-bit or 32-bit elements picked at run time, with 16 bits for every
 * type other than EIT_32BIT.
 */
#include "scene/CIndexBuffer.h"

namespace engine
{
namespace scene
{

namespace
{

CIndexBuffer::IIndexList* makeIndexList(video::E_INDEX_TYPE type)
{
	if (type == video::EIT_32BIT)
		return new CIndexBuffer::CSpecificIndexList<uint32_t>();
	return new CIndexBuffer::CSpecificIndexList<uint16_t>();
}

} // namespace

CIndexBuffer::CIndexBuffer(video::E_INDEX_TYPE type)
    : Indices(makeIndexList(type)), MappingHint(EHM_NEVER), ChangedID(1)
{
}

CIndexBuffer::~CIndexBuffer() { delete Indices; }

void CIndexBuffer::setType(video::E_INDEX_TYPE type)
{
	IIndexList* converted = makeIndexList(type);
	const unsigned count = Indices->size();
	converted->reallocate(count);
	for (unsigned i = 0; i < count; ++i)
		converted->push_back((*Indices)[i]);
	// The old list can go only now, because the loop above read its values.
	delete Indices;
	Indices = converted;
}

} // namespace scene
} // namespace engine
