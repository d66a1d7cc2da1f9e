/*
 * Places a light in the scene and hands it to the driver each time the node is rendered. LightData
 * holds the settings, and doLightRecalc derives the transformation, position, direction and
 * culling box from them and from the node's place in the scene. Registration repeats that step
 * before the node is queued for rendering, so a changed type, radius or transformation reaches the
 * derived values at the next registration.
 */
#include "scene/CLightSceneNode.h"

#include "io/IAttributes.h"
#include "scene/ISceneManager.h"
#include "sceneAttributes.h"
#include "video/IVideoDriver.h"
#include "video/SMaterial.h"

namespace engine
{
namespace scene
{

CLightSceneNode::CLightSceneNode(int id, const core::vector3df& position, video::SColorf color, float radius)
    : ILightSceneNode(id, position)
{
	LightData.DiffuseColor = color;
	LightData.Radius = radius;
	// Each channel is drawn towards white by c * 0.7 + 0.3, so 0 becomes 0.3 and 1 stays 1.
	LightData.SpecularColor =
	    video::SColorf(color.r * 0.7f + 0.3f, color.g * 0.7f + 0.3f, color.b * 0.7f + 0.3f, color.a * 0.7f + 0.3f);
	doLightRecalc();
}

void CLightSceneNode::doLightRecalc()
{
	LightData.Transformation = getAbsoluteTransformation();
	const unsigned type = LightData.Type;
	if (type == video::ELT_SPOT || type == video::ELT_DIRECTIONAL) {
		const float* m = LightData.Transformation.M;
		// The third row of the matrix is where the node's local Z axis points in the world;
		// normalizing removes any scaling.
		LightData.Direction = core::vector3df(m[8], m[9], m[10]);
		LightData.Direction.normalize();
	}
	if (type == video::ELT_POINT || type == video::ELT_SPOT) {
		// The box is centred on the node's origin, and half its side is half the squared radius:
		// radius 4 gives corners at -8 and 8.
		const float h = LightData.Radius * LightData.Radius * 0.5f;
		BBox.MinCorner = core::vector3df(-h, -h, -h);
		BBox.MaxCorner = core::vector3df(h, h, h);
		setAutomaticCulling(EAC_BOX);
		LightData.Position = getAbsolutePosition();
	}
	if (type == video::ELT_DIRECTIONAL) {
		// A directional light reaches everything wherever its node stands, so culling by a box
		// must not remove it.
		BBox.reset(0.0f, 0.0f, 0.0f);
		setAutomaticCulling(EAC_OFF);
	}
}

void CLightSceneNode::OnRegisterSceneNode()
{
	doLightRecalc();
	if (isVisible() && SceneManager)
		SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_LIGHT, nullptr, ESNRP_NODE_LAYER);
	ISceneNode::OnRegisterSceneNode();
}

void CLightSceneNode::render(void* data)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!driver)
		return;
	if (DebugDataVisible & 1) {
		driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
		video::SMaterial material;
		// Lighting is off so that the debug shape shows the light's own diffuse colour.
		material.setFlag(video::EMF_LIGHTING, false);
		driver->setMaterial(material);
		const video::SColor color = LightData.DiffuseColor.toSColor();
		if (LightData.Type == video::ELT_DIRECTIONAL)
			driver->draw3DLine(core::vector3df(0.0f, 0.0f, 0.0f), LightData.Direction * LightData.Radius, color);
		else if (LightData.Type == video::ELT_POINT || LightData.Type == video::ELT_SPOT)
			driver->draw3DBox(BBox, color);
	}
	driver->addDynamicLight(LightData);
}

ISceneNode* CLightSceneNode::clone(ISceneNode* newParent, ISceneManager* newManager)
{
	if (!newParent)
		newParent = Parent;
	if (!newManager)
		newManager = SceneManager;
	// The constructor takes only part of the settings; type, cones, falloff and the rest follow
	// when LightData is assigned whole below.
	CLightSceneNode* copy = new CLightSceneNode(ID, RelativeTranslation, LightData.DiffuseColor, LightData.Radius);
	if (newParent)
		newParent->addChild(copy);
	copy->cloneMembers(this);
	// Taking the members cleared the manager; the copy belongs to the one asked for.
	copy->setSceneManager(newManager);
	copy->LightData = LightData;
	copy->BBox = BBox;
	// The parent took its own reference in addChild, so the one from new is given up; without a
	// parent the caller keeps it.
	if (newParent)
		copy->drop();
	return copy;
}

void CLightSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	ISceneNode::serializeAttributes(out, options);
	out->addColorf("AmbientColor", LightData.AmbientColor);
	out->addColorf("DiffuseColor", LightData.DiffuseColor);
	out->addColorf("SpecularColor", LightData.SpecularColor);
	out->addVector3d("Attenuation", LightData.Attenuation);
	out->addFloat("Radius", LightData.Radius);
	out->addFloat("OuterCone", LightData.OuterCone);
	out->addFloat("InnerCone", LightData.InnerCone);
	out->addFloat("Falloff", LightData.Falloff);
	out->addBool("CastShadows", LightData.CastShadows != 0);
	out->addEnum("LightType", LightData.Type, video::LightTypeNames);
}

void CLightSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	if (hasAttribute(in, "AmbientColor"))
		LightData.AmbientColor = in->getAttributeAsColorf("AmbientColor");
	if (hasAttribute(in, "DiffuseColor"))
		LightData.DiffuseColor = in->getAttributeAsColorf("DiffuseColor");
	if (hasAttribute(in, "SpecularColor"))
		LightData.SpecularColor = in->getAttributeAsColorf("SpecularColor");
	// These four may be left out of a file.
	if (in->existsAttribute("Attenuation"))
		LightData.Attenuation = in->getAttributeAsVector3d("Attenuation");
	if (in->existsAttribute("OuterCone"))
		LightData.OuterCone = in->getAttributeAsFloat("OuterCone");
	if (in->existsAttribute("InnerCone"))
		LightData.InnerCone = in->getAttributeAsFloat("InnerCone");
	if (in->existsAttribute("Falloff"))
		LightData.Falloff = in->getAttributeAsFloat("Falloff");
	if (hasAttribute(in, "Radius"))
		LightData.Radius = in->getAttributeAsFloat("Radius");
	if (hasAttribute(in, "CastShadows"))
		LightData.CastShadows = in->getAttributeAsBool("CastShadows") ? 1 : 0;
	if (hasAttribute(in, "LightType")) {
		// A negative result means the name is not in LightTypeNames. It must not reach the cast,
		// since -1 would turn into 255 in an unsigned char.
		const int type = in->getAttributeAsEnumeration("LightType", video::LightTypeNames);
		if (type >= 0)
			LightData.Type = static_cast<unsigned char>(type);
		else
			os::Printer::log("Unknown light type, type kept", in->getAttributeAsEnumeration("LightType"), ELL_WARNING);
	}
	ISceneNode::deserializeAttributes(in, options);
}

} // namespace scene
} // namespace engine
