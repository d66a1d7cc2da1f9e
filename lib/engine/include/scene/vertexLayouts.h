#pragma once
// The vertex type code of each interleaved layout, the texture coordinates of
// a layer in a vertex, and the copy of a vertex into another layout: the
// shared prefix (position, normal, colour, first texture coordinate) carries
// over, fields only the target has are zero.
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

//! The texture coordinates of layer 1 or 2 (the mesh buffers' numbering) in
//! vertex v of the given layout; null for a layer the layout has none for.
inline core::vector2df* layerTCoords(video::S3DVertex& v, video::E_VERTEX_TYPE type, unsigned layer)
{
	if (layer == 1)
		return &v.TCoords;
	if (layer == 2 && type == video::EVT_2TCOORDS)
		return &static_cast<video::S3DVertex2TCoords&>(v).TCoords2;
	return nullptr;
}

template <class To, class From>
To convertVertex(const From& from)
{
	if constexpr (std::is_same<To, From>::value)
		return from;
	else {
		To to;
		static_cast<video::S3DVertex&>(to) = static_cast<const video::S3DVertex&>(from);
		return to;
	}
}

} // namespace scene
} // namespace engine
