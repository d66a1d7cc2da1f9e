#pragma once
// The vertex type code of each interleaved layout, and the copy of a vertex
// into another layout: the shared prefix (position, normal, colour, first
// texture coordinate) carries over, fields only the target has are zero.
#include "video/S3DVertex.h"

#include <type_traits>

namespace engine
{
namespace scene
{

template <class T>
struct VertexLayout;

template <>
struct VertexLayout<video::S3DVertex>
{
	static const video::E_VERTEX_TYPE Type = video::EVT_STANDARD;
};

template <>
struct VertexLayout<video::S3DVertex2TCoords>
{
	static const video::E_VERTEX_TYPE Type = video::EVT_2TCOORDS;
};

template <>
struct VertexLayout<video::S3DVertexTangents>
{
	static const video::E_VERTEX_TYPE Type = video::EVT_TANGENTS;
};

template <class To, class From>
To convertVertex(const From& from)
{
	if constexpr (std::is_same<To, From>::value)
		return from;
	else
	{
		To to;
		static_cast<video::S3DVertex&>(to) = static_cast<const video::S3DVertex&>(from);
		return to;
	}
}

} // namespace scene
} // namespace engine
