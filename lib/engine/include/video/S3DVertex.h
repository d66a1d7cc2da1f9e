#pragma once
// The three interleaved vertex layouts, handed to GL as they stand (so their
// byte layouts are fixed), and the vertex, index and primitive kinds of a draw.
#include "core/vector2d.h"
#include "core/vector3d.h"
#include "video/SColor.h"

namespace engine
{
namespace video
{

enum E_VERTEX_TYPE
{
	EVT_STANDARD = 0,
	EVT_2TCOORDS = 1,
	EVT_TANGENTS = 2,
	//! Separate component streams (S3DVertexComponentArrays).
	EVT_COMPONENT_ARRAYS = 3
};

enum E_INDEX_TYPE
{
	EIT_16BIT = 0,
	EIT_32BIT = 1
};

//! 36 bytes: position, normal, colour, texture coordinates.
struct S3DVertex
{
	//! Vectors zero; the colour is transparent black.
	S3DVertex() {}
	S3DVertex(const core::vector3df& pos, const core::vector3df& normal, SColor color, const core::vector2df& tcoords)
	    : Pos(pos), Normal(normal), Color(color), TCoords(tcoords)
	{
	}
	S3DVertex(float x, float y, float z, float nx, float ny, float nz, SColor color, float tu, float tv)
	    : Pos(x, y, z), Normal(nx, ny, nz), Color(color), TCoords(tu, tv)
	{
	}

	core::vector3df Pos;
	core::vector3df Normal;
	SColor Color;
	core::vector2df TCoords;
};

//! 44 bytes: S3DVertex, then a second pair of texture coordinates.
struct S3DVertex2TCoords : public S3DVertex
{
	S3DVertex2TCoords() {}
	//! The normal is zero.
	S3DVertex2TCoords(const core::vector3df& pos, SColor color, const core::vector2df& tcoords,
	                  const core::vector2df& tcoords2)
	    : S3DVertex(pos, core::vector3df(0.0f, 0.0f, 0.0f), color, tcoords), TCoords2(tcoords2)
	{
	}

	core::vector2df TCoords2;
};

//! 60 bytes: S3DVertex, then tangent and binormal.
struct S3DVertexTangents : public S3DVertex
{
	S3DVertexTangents() {}
	S3DVertexTangents(const core::vector3df& pos, const core::vector3df& normal, SColor color,
	                  const core::vector2df& tcoords, const core::vector3df& tangent, const core::vector3df& binormal)
	    : S3DVertex(pos, normal, color, tcoords), Tangent(tangent), Binormal(binormal)
	{
	}

	core::vector3df Tangent;
	core::vector3df Binormal;
};

static_assert(sizeof(S3DVertex) == 36, "S3DVertex is handed to GL as 36 bytes");
static_assert(sizeof(S3DVertex2TCoords) == 44, "S3DVertex2TCoords is handed to GL as 44 bytes");
static_assert(sizeof(S3DVertexTangents) == 60, "S3DVertexTangents is handed to GL as 60 bytes");

} // namespace video

namespace scene
{

//! The count passed with a draw is a number of primitives of this kind.
enum E_PRIMITIVE_TYPE
{
	EPT_POINTS = 0,
	EPT_LINE_STRIP,
	EPT_LINE_LOOP,
	EPT_LINES,
	EPT_TRIANGLE_STRIP,
	EPT_TRIANGLE_FAN,
	EPT_TRIANGLES,
	EPT_QUAD_STRIP,
	EPT_QUADS,
	EPT_POLYGON,
	EPT_POINT_SPRITES
};

//! The primitives that indexCount indices of the type make: what a draw of a whole
//! mesh buffer asks for (a third of the indices only for triangle lists).
inline unsigned getPrimitiveCount(E_PRIMITIVE_TYPE type, unsigned indexCount)
{
	switch (type) {
	case EPT_LINE_STRIP: return indexCount >= 2 ? indexCount - 1 : 0;
	case EPT_LINES: return indexCount / 2;
	case EPT_TRIANGLE_STRIP:
	case EPT_TRIANGLE_FAN: return indexCount >= 3 ? indexCount - 2 : 0;
	case EPT_TRIANGLES: return indexCount / 3;
	case EPT_QUAD_STRIP: return indexCount >= 4 ? (indexCount - 2) / 2 : 0;
	case EPT_QUADS: return indexCount / 4;
	default: // points, line loops, polygons, point sprites
		return indexCount;
	}
}

} // namespace scene
} // namespace engine
