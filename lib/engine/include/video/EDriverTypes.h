#pragma once

namespace engine
{
namespace video
{

// Driver types: the creation parameters name the driver to build; getDriverType
// of a driver (and of its textures and bindings) answers which part made it.
enum E_DRIVER_TYPE
{
	EDT_NULL = 0,
	EDT_COMMON_GL = 8,
	EDT_OGLES1 = 9,
	EDT_OGLES1_DRIVER = 10,
	EDT_DIRECT3D8 = 16,
	EDT_DIRECT3D9 = 24
};

} // namespace video
} // namespace engine
