#pragma once
// A dynamic light as the scene's light nodes hand it to the driver.
#include "core/CMatrix4.h"
#include "core/vector3d.h"
#include "video/SColor.h"

namespace engine
{
namespace video
{

enum E_LIGHT_TYPE
{
	ELT_POINT = 0,
	ELT_SPOT = 1,
	ELT_DIRECTIONAL = 2,
	ELT_AMBIENT = 3
};

//! Attribute literals of the light types, closed by a null entry.
inline const char* const LightTypeNames[] = {"Point", "Spot", "Directional", "Ambient", nullptr};

struct SLight
{
	SLight()
	    : AmbientColor(0.0f, 0.0f, 0.0f, 1.0f),
	      DiffuseColor(1.0f, 1.0f, 1.0f, 1.0f),
	      SpecularColor(1.0f, 1.0f, 1.0f, 1.0f),
	      Attenuation(1.0f, 0.0f, 0.0f),
	      Radius(100.0f),
	      OuterCone(45.0f),
	      InnerCone(0.0f),
	      Falloff(2.0f),
	      Position(0.0f, 0.0f, 0.0f),
	      Direction(0.0f, 0.0f, 1.0f),
	      Type(ELT_POINT),
	      CastShadows(1)
	{
	}

	SColorf AmbientColor;
	SColorf DiffuseColor;
	SColorf SpecularColor;
	//! Constant, linear and quadratic.
	core::vector3df Attenuation;
	float Radius;
	//! Cone angles in degrees.
	float OuterCone;
	float InnerCone;
	float Falloff;
	core::CMatrix4<float> Transformation;
	core::vector3df Position;
	core::vector3df Direction;
	//! An E_LIGHT_TYPE.
	unsigned char Type;
	unsigned char CastShadows;
};

} // namespace video
} // namespace engine
