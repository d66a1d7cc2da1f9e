#pragma once
// Vertices described as separate component streams (vertex type 3): positions,
// normals, two texture-coordinate sets and two colour sets, each with its own
// element kind, pointer and stride. Integer positions and texture coordinates
// decode as offset + value x scale. The description only points at memory; it
// owns nothing, and whoever fills it keeps the memory alive while it is drawn.
#include "core/vector3d.h"
#include "video/S3DVertex.h"
#include "video/SColor.h"

#include <cstddef>
#include <cstring>

namespace engine
{
namespace video
{

//! Element kinds: the GL element type minus 0x1400.
enum E_COMPONENT_TYPE
{
	ECT_BYTE = 0,
	ECT_UNSIGNED_BYTE = 1,
	ECT_SHORT = 2,
	ECT_UNSIGNED_SHORT = 3,
	ECT_INT = 4,
	ECT_UNSIGNED_INT = 5,
	ECT_FLOAT = 6
};

//! Bits of a vertex attribute mask: which streams a draw uses.
enum E_VERTEX_ATTRIBUTE
{
	EVA_POSITION = 1,
	EVA_NORMAL = 2,
	EVA_COLOR = 4,
	//! Shifted left by the texture layer (layers 0 to 3).
	EVA_TEXCOORD0 = 0x10
};

//! A read view on one stream: element i is at Data + i x Stride.
struct SAccessorBase
{
	unsigned Type = ECT_FLOAT;
	unsigned Stride = 0;
	const void* Data = nullptr;
	core::vector3df Scale = core::vector3df(1.0f, 1.0f, 1.0f);
	core::vector3df Offset = core::vector3df(0.0f, 0.0f, 0.0f);

	const unsigned char* element(unsigned i) const
	{
		return static_cast<const unsigned char*>(Data) + size_t(i) * Stride;
	}
};

//! Three-component elements of TElement, read as offset + value x scale.
template <template <class> class TVector, class TElement>
struct SAccessorEx : SAccessorBase
{
	void get(unsigned i, TVector<float>& out) const
	{
		TElement v[3];
		std::memcpy(v, element(i), sizeof(v));
		out.X = Offset.X + static_cast<float>(v[0]) * Scale.X;
		out.Y = Offset.Y + static_cast<float>(v[1]) * Scale.Y;
		out.Z = Offset.Z + static_cast<float>(v[2]) * Scale.Z;
	}
};

//! Whole values (colours) as they are stored.
template <class TValue>
struct SAccessor : SAccessorBase
{
	TValue get(unsigned i) const
	{
		TValue v;
		std::memcpy(&v, element(i), sizeof(v));
		return v;
	}
};

struct S3DVertexComponentArrays
{
	//! One stream: kind, address of element 0 (null when absent), stride in bytes.
	struct SComponent
	{
		unsigned Type;
		void* Data;
		unsigned Stride;
	};
	//! A texture-coordinate stream with the decoding of integer coordinates.
	struct STexCoordComponent : SComponent
	{
		core::vector3df Scale;
		core::vector3df Offset;
	};

	S3DVertexComponentArrays()
	    : Position{ECT_FLOAT, nullptr, 12},
	      Normal{ECT_FLOAT, nullptr, 12},
	      TexCoord{texCoordStream(nullptr, 8), texCoordStream(nullptr, 8)},
	      Color{{ECT_UNSIGNED_BYTE, nullptr, 4}, {ECT_UNSIGNED_BYTE, nullptr, 4}},
	      PositionScale(0.0f, 0.0f, 0.0f),
	      PositionOffset(0.0f, 0.0f, 0.0f)
	{
	}

	S3DVertexComponentArrays(const S3DVertexComponentArrays& other) = default;
	S3DVertexComponentArrays& operator=(const S3DVertexComponentArrays& other) = default;

	//! Describes standard vertices; the second texture stream repeats the first.
	S3DVertexComponentArrays& operator=(const S3DVertex* v) { return interleaved(v, sizeof(S3DVertex), true); }
	S3DVertexComponentArrays& operator=(const S3DVertex2TCoords* v)
	{
		interleaved(v, sizeof(S3DVertex2TCoords), false);
		// The second pair follows the standard vertex.
		TexCoord[1].Data = v ? bytes(v) + sizeof(S3DVertex) : nullptr;
		return *this;
	}
	//! Tangent vertices carry one set of texture coordinates.
	S3DVertexComponentArrays& operator=(const S3DVertexTangents* v)
	{
		return interleaved(v, sizeof(S3DVertexTangents), false);
	}

	//! Vertex types 0 to 2 as above, 3 a copy of the description the pointer
	//! designates; other types change nothing.
	void assign(const void* vertices, E_VERTEX_TYPE type)
	{
		switch (type) {
		case EVT_STANDARD: *this = static_cast<const S3DVertex*>(vertices); break;
		case EVT_2TCOORDS: *this = static_cast<const S3DVertex2TCoords*>(vertices); break;
		case EVT_TANGENTS: *this = static_cast<const S3DVertexTangents*>(vertices); break;
		case EVT_COMPONENT_ARRAYS:
			if (vertices)
				*this = *static_cast<const S3DVertexComponentArrays*>(vertices);
			break;
		default: break;
		}
	}

	//! Null when positions are float.
	const core::vector3df* getPositionScale() const { return Position.Type == ECT_FLOAT ? nullptr : &PositionScale; }
	const core::vector3df* getPositionOffset() const { return Position.Type == ECT_FLOAT ? nullptr : &PositionOffset; }
	const core::vector3df* getTexCoordScale(unsigned i) const
	{
		return i < 2 && TexCoord[i].Type != ECT_FLOAT ? &TexCoord[i].Scale : nullptr;
	}
	const core::vector3df* getTexCoordOffset(unsigned i) const
	{
		return i < 2 && TexCoord[i].Type != ECT_FLOAT ? &TexCoord[i].Offset : nullptr;
	}

	//! 0 and the float positions, or -1 when they are absent or not float.
	int getPositionAccessor(SAccessorEx<core::vector3d, float>& out) const
	{
		if (!Position.Data || Position.Type != ECT_FLOAT)
			return -1;
		out = SAccessorEx<core::vector3d, float>();
		out.Type = Position.Type;
		out.Stride = Position.Stride;
		out.Data = Position.Data;
		return 0;
	}
	//! 0 and the 16-bit positions with their scale and offset, or -1.
	int getPositionAccessor(SAccessorEx<core::vector3d, short>& out) const
	{
		if (!Position.Data || Position.Type != ECT_SHORT)
			return -1;
		out.Type = Position.Type;
		out.Stride = Position.Stride;
		out.Data = Position.Data;
		out.Scale = PositionScale;
		out.Offset = PositionOffset;
		return 0;
	}
	//! 0 and colour stream 0 when it holds bytes, or -1.
	int getColor0Accessor(SAccessor<SColor>& out) const
	{
		if (!Color[0].Data || (Color[0].Type != ECT_BYTE && Color[0].Type != ECT_UNSIGNED_BYTE))
			return -1;
		out = SAccessor<SColor>();
		out.Type = Color[0].Type;
		out.Stride = Color[0].Stride;
		out.Data = Color[0].Data;
		return 0;
	}

	SComponent Position;
	SComponent Normal;
	STexCoordComponent TexCoord[2];
	SComponent Color[2];
	core::vector3df PositionScale;
	core::vector3df PositionOffset;

private:
	static STexCoordComponent texCoordStream(void* data, unsigned stride)
	{
		STexCoordComponent c;
		c.Type = ECT_FLOAT;
		c.Data = data;
		c.Stride = stride;
		c.Scale = core::vector3df(0.0f, 0.0f, 0.0f);
		c.Offset = core::vector3df(0.0f, 0.0f, 0.0f);
		return c;
	}

	static unsigned char* bytes(const void* p) { return static_cast<unsigned char*>(const_cast<void*>(p)); }

	//! The streams of a vertex that starts with S3DVertex; scale and offset stay.
	S3DVertexComponentArrays& interleaved(const void* v, unsigned stride, bool repeatTexCoord)
	{
		unsigned char* base = bytes(v);
		const auto at = [base](size_t offset) -> void* { return base ? base + offset : nullptr; };
		Position = {ECT_FLOAT, at(offsetof(S3DVertex, Pos)), stride};
		Normal = {ECT_FLOAT, at(offsetof(S3DVertex, Normal)), stride};
		for (unsigned i = 0; i < 2; ++i) {
			TexCoord[i].Type = ECT_FLOAT;
			TexCoord[i].Stride = stride;
		}
		TexCoord[0].Data = at(offsetof(S3DVertex, TCoords));
		TexCoord[1].Data = repeatTexCoord ? TexCoord[0].Data : nullptr;
		Color[0] = {ECT_UNSIGNED_BYTE, at(offsetof(S3DVertex, Color)), stride};
		Color[1] = {ECT_UNSIGNED_BYTE, nullptr, stride};
		return *this;
	}
};

} // namespace video
} // namespace engine
