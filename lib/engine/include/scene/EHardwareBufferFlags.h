#pragma once
// How a mesh buffer's data may be kept on the graphics side, and which of its
// two buffers an operation concerns.

namespace engine
{
namespace scene
{

enum E_HARDWARE_MAPPING
{
	//! Never kept there: the default of every buffer.
	EHM_NEVER = 0,
	EHM_STATIC,
	EHM_DYNAMIC,
	EHM_STREAM
};

enum E_BUFFER_TYPE
{
	EBT_NONE = 0,
	EBT_VERTEX,
	EBT_INDEX,
	EBT_VERTEX_AND_INDEX
};

} // namespace scene
} // namespace engine
