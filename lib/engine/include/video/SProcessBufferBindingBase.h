#pragma once
// Process buffers: scratch vertex storage for code that computes vertices on
// the CPU (skinning). The layout packs only the streams an attribute mask asks
// for; the binding below keeps one such buffer across frames for its mesh
// buffer and frees it when cleared or destroyed.
#include "engineMemory.h"
#include "video/S3DVertexComponentArrays.h"

#include <cstdint>

namespace engine
{
namespace video
{

//! Answers of getProcessBuffer.
enum E_PROCESS_BUFFER_RESULT
{
	//! The description points into a buffer, to be given back after drawing.
	EPBR_PROVIDED = 4,
	//! The description points into a compiled batch.
	EPBR_COMPILED = 5,
	//! Nothing was provided.
	EPBR_NONE = 8,
	//! A persistent buffer is held for another range or mask.
	EPBR_HELD_ELSEWHERE = 9,
	//! The binding holds what the caller draws from; nothing changed.
	EPBR_HELD = 16
};

namespace detail
{

//! The stride of the process-buffer layout for mask. Masks 1 and 3 set the
//! position (and normal) strides; any other mask interleaves position, normal,
//! colour 0 and the texture layers in this order, each only when asked for,
//! and writes each stream's byte offset into its pointer field.
inline unsigned getStrides(unsigned mask, S3DVertexComponentArrays& arrays)
{
	if (mask == EVA_POSITION) {
		arrays.Position.Stride = 12;
		return 12;
	}
	if (mask == (EVA_POSITION | EVA_NORMAL)) {
		arrays.Position.Stride = arrays.Normal.Stride = 24;
		return 24;
	}
	const auto offset = [](unsigned bytes) { return reinterpret_cast<void*>(static_cast<uintptr_t>(bytes)); };
	unsigned stride = 0;
	if (mask & EVA_POSITION) {
		arrays.Position.Data = offset(stride);
		stride += 12;
	}
	if (mask & EVA_NORMAL) {
		arrays.Normal.Data = offset(stride);
		stride += 12;
	}
	if (mask & EVA_COLOR) {
		arrays.Color[0].Data = offset(stride);
		stride += 4;
	}
	for (unsigned layer = 0; layer < 4; ++layer)
		if (mask & (EVA_TEXCOORD0 << layer)) {
			if (layer < 2)
				arrays.TexCoord[layer].Data = offset(stride);
			stride += 8;
		}
	return stride;
}

//! Turns the layout of getStrides into pointers from base.
inline void assignPointers(unsigned char* base, unsigned stride, unsigned mask, S3DVertexComponentArrays& arrays)
{
	if (mask == EVA_POSITION) {
		arrays.Position.Data = base;
		return;
	}
	if (mask == (EVA_POSITION | EVA_NORMAL)) {
		arrays.Position.Data = base;
		arrays.Normal.Data = base + 12;
		return;
	}
	const auto place = [base, stride](S3DVertexComponentArrays::SComponent& c) {
		c.Data = base + reinterpret_cast<uintptr_t>(c.Data);
		c.Stride = stride;
	};
	if (mask & EVA_POSITION)
		place(arrays.Position);
	if (mask & EVA_NORMAL)
		place(arrays.Normal);
	if (mask & EVA_COLOR)
		place(arrays.Color[0]);
	for (unsigned layer = 0; layer < 2; ++layer)
		if (mask & (EVA_TEXCOORD0 << layer))
			place(arrays.TexCoord[layer]);
}

//! The address that puts vertex index first on block (computed without
//! forming a pointer before the block).
inline unsigned char* baseFor(void* block, unsigned first, unsigned stride)
{
	return reinterpret_cast<unsigned char*>(reinterpret_cast<uintptr_t>(block) - uintptr_t(first) * stride);
}

} // namespace detail

//! Keeps one persistent process buffer with its vertex range, mask and stride.
template <class TDerived, class TBinding>
struct SProcessBufferBindingBase : public TBinding
{
	SProcessBufferBindingBase() : Buffer(nullptr), Start(0), End(0), Mask(0), Stride(0) {}
	~SProcessBufferBindingBase() override { clearProcessBuffer(); }

	SProcessBufferBindingBase(const SProcessBufferBindingBase&) = delete;
	SProcessBufferBindingBase& operator=(const SProcessBufferBindingBase&) = delete;

	//! The held buffer when range and mask match (4); else, without allocate,
	//! 9 when a buffer is held and 16 when none; with allocate, a new buffer
	//! for the range and mask (4), or 8 when none could be made.
	unsigned getProcessBuffer(unsigned start, unsigned end, unsigned mask, S3DVertexComponentArrays& arrays,
	                          bool allocate)
	{
		if (Buffer && start == Start && end == End && mask == Mask) {
			Stride = detail::getStrides(mask, arrays);
			detail::assignPointers(detail::baseFor(Buffer, start, Stride), Stride, mask, arrays);
			return EPBR_PROVIDED;
		}
		if (!allocate)
			return Buffer ? EPBR_HELD_ELSEWHERE : EPBR_HELD;
		clearProcessBuffer();
		if (!mask || start >= end)
			return EPBR_NONE;
		const unsigned stride = detail::getStrides(mask, arrays);
		Buffer = engineAlloc(size_t(end - start) * stride, EMH_DEFAULT);
		if (!Buffer)
			return EPBR_NONE;
		Start = start;
		End = end;
		Mask = mask;
		Stride = stride;
		detail::assignPointers(detail::baseFor(Buffer, start, stride), stride, mask, arrays);
		return EPBR_PROVIDED;
	}

	void clearProcessBuffer()
	{
		engineFree(Buffer);
		Buffer = nullptr;
		Start = End = Mask = Stride = 0;
	}

	bool holdsProcessBuffer() const override { return Buffer != nullptr; }

	void* Buffer;
	unsigned Start;
	unsigned End;
	unsigned Mask;
	unsigned Stride;
};

} // namespace video
} // namespace engine
