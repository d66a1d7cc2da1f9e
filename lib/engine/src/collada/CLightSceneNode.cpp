/*
 * Fills the engine's light data from a light record, choosing by Kind which colours and parameters
 * apply. A null record leaves the white light set up by the base constructor.
 */
#include "collada/CLightSceneNode.h"

namespace engine
{
namespace collada
{

CLightSceneNode::CLightSceneNode(const CColladaDatabase& db, const SLight* light)
    : scene::CLightSceneNode(-1, core::vector3df(0, 0, 0), video::SColorf(1, 1, 1, 1), 1.0f),
      IObject(db, light ? db.str(light->Id) : ""),
      Record(light)
{
	if (!light)
		return;
	// Intensity 255 keeps the colour as it is and 51 scales it to a fifth, alpha included.
	const float k = light->Intensity / 255.0f;
	const video::SColorf c(light->Color[0] * k, light->Color[1] * k, light->Color[2] * k, light->Color[3] * k);
	const video::SColorf black(0, 0, 0, 1);
	const SLightParameters* p = light->Parameters.get(db.image());
	video::SLight& data = getLightData();
	// Clears what the base constructor set, so fields not assigned below hold their defaults.
	data = video::SLight();
	switch (light->Kind) {
	case 0:
		data.Type = video::ELT_AMBIENT;
		data.AmbientColor = c;
		data.DiffuseColor = black;
		data.SpecularColor = black;
		break;
	case 1:
	case 2:
		data.Type = light->Kind == 1 ? video::ELT_POINT : video::ELT_SPOT;
		data.DiffuseColor = c;
		data.SpecularColor = c;
		// Without parameters, attenuation and cone keep those defaults.
		if (p) {
			data.Attenuation = core::vector3df(p->Constant, p->Linear, p->Quadratic);
			if (light->Kind == 2) {
				data.OuterCone = p->FalloffAngle;
				data.Falloff = p->FalloffExponent;
			}
		}
		break;
	case 3:
		data.Type = video::ELT_DIRECTIONAL;
		data.DiffuseColor = c;
		data.SpecularColor = c;
		break;
	default: data.SpecularColor = c; break;
	}
	// Comes last because it works from the light data filled above.
	doLightRecalc();
}

} // namespace collada
} // namespace engine
