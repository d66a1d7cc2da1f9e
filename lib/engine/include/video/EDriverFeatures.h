#pragma once
// Enumerations of the driver interface: features, transformation states,
// screen orientations, option bits and process-buffer kinds.

namespace engine
{
namespace video
{

//! Features a driver may be asked about (queryFeature); the values are fixed,
//! only those the system tests are named.
enum E_VIDEO_DRIVER_FEATURE
{
	EVDF_MULTITEXTURE = 2,
	EVDF_STENCIL_BUFFER = 6,
	//! Textures whose sides are not powers of two.
	EVDF_TEXTURE_NPOT = 21,
	EVDF_FRAMEBUFFER_OBJECT = 22,
	EVDF_COUNT = 24
};

enum E_TRANSFORMATION_STATE
{
	ETS_VIEW = 0,
	ETS_WORLD,
	ETS_PROJECTION,
	ETS_TEXTURE_0,
	ETS_TEXTURE_1,
	ETS_TEXTURE_2,
	ETS_TEXTURE_3,
	ETS_COUNT
};

//! The screen turned by 0, 90, 180 or 270 degrees.
enum E_ORTHO_ORIENTATION
{
	EOO_0 = 0,
	EOO_90,
	EOO_180,
	EOO_270
};

//! Option bits (getOption / setOption). The four texture-depth and quality
//! bits exclude each other.
enum E_VIDEO_DRIVER_OPTION
{
	EVDO_TEXTURE_16BIT = 1,
	EVDO_TEXTURE_32BIT = 2,
	EVDO_TEXTURE_QUALITY = 4,
	EVDO_TEXTURE_SPEED = 8,
	//! New textures are flagged as mipmapped.
	EVDO_TEXTURE_MIPMAPS = 16,
	EVDO_TEXTURE_NO_ALPHA = 32,
	//! Transparent materials write depth too.
	EVDO_TRANSPARENT_DEPTH_WRITE = 64,
	//! Dynamic batching of small draws.
	EVDO_BATCHING = 128,
	//! A direct draw does not flush the batch first.
	EVDO_DIRECT_DRAW_NO_FLUSH = 256
};

//! Scratch vertex memory for one draw, or kept by a mesh buffer's binding.
enum E_PROCESS_BUFFER_TYPE
{
	EPBT_TEMPORARY = 0,
	EPBT_PERSISTENT = 1
};

//! Bits of clearBuffers.
enum E_CLEAR_BUFFER_FLAG
{
	ECBF_COLOR = 1,
	ECBF_DEPTH = 2
};

} // namespace video
} // namespace engine
