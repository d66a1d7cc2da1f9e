/*
 * Creates scene nodes from a type or a type name by calling the scene manager with default
 * settings. The constructor fills a table of type and name pairs, which serves both the lookups by
 * name and the listing by index. A name is first turned into a type through that table and then
 * takes the same path as a direct request. Being listed does not guarantee creation: text, water
 * surface and shadow volume have names but yield null.
 */
#include "scene/CDefaultSceneNodeFactory.h"
#include "scene/ITerrainSceneNode.h"

#include <cstring>

#include "scene/IAnimatedMeshSceneNode.h"
#include "scene/IBillboardSceneNode.h"
#include "scene/ICameraSceneNode.h"
#include "scene/IDummyTransformationSceneNode.h"
#include "scene/ILightSceneNode.h"
#include "scene/IMeshSceneNode.h"
#include "scene/IParticleSystemSceneNode.h"
#include "scene/ISceneManager.h"

namespace engine
{
namespace scene
{

CDefaultSceneNodeFactory::CDefaultSceneNodeFactory(ISceneManager* manager) : Manager(manager)
{
	// The order of this table sets the index used by the listing functions, so index 0 is the cube
	// and index 17 the FPS camera. A new type needs an entry here to be found by name and a case
	// in addSceneNode to be created.
	const SSceneNodeTypePair pairs[] = {
	    {ESNT_CUBE, "cube"},
	    {ESNT_SPHERE, "sphere"},
	    {ESNT_TEXT, "text"},
	    {ESNT_WATER_SURFACE, "waterSurface"},
	    {ESNT_TERRAIN, "terrain"},
	    {ESNT_SKY_BOX, "skyBox"},
	    {ESNT_SHADOW_VOLUME, "shadowVolume"},
	    {ESNT_OCT_TREE, "octTree"},
	    {ESNT_MESH, "mesh"},
	    {ESNT_LIGHT, "light"},
	    {ESNT_EMPTY, "empty"},
	    {ESNT_DUMMY_TRANSFORMATION, "dummyTransformation"},
	    {ESNT_CAMERA, "camera"},
	    {ESNT_BILLBOARD, "billBoard"},
	    {ESNT_ANIMATED_MESH, "animatedMesh"},
	    {ESNT_PARTICLE_SYSTEM, "particleSystem"},
	    {ESNT_CAMERA_MAYA, "cameraMaya"},
	    {ESNT_CAMERA_FPS, "cameraFPS"},
	};
	for (const SSceneNodeTypePair& pair : pairs)
		SupportedSceneNodeTypes.push_back(pair);
}

ISceneNode* CDefaultSceneNodeFactory::addSceneNode(ESCENE_NODE_TYPE type, ISceneNode* parent)
{
	const core::vector3df origin(0.0f, 0.0f, 0.0f);
	const core::vector3df unit(1.0f, 1.0f, 1.0f);
	switch (type) {
	case ESNT_CUBE: return Manager->addCubeSceneNode(10.0f, parent, -1, origin, origin, unit);
	case ESNT_SPHERE: return Manager->addSphereSceneNode(5.0f, 16, parent, -1, origin, origin, unit);
	case ESNT_TERRAIN:
		// The cast on nullptr states which overload is meant. The node starts without a height
		// map.
		return Manager->addTerrainSceneNode(static_cast<const char*>(nullptr), parent, -1, origin, origin, unit,
		                                    video::SColor(255, 255, 255, 255), 4, 17, 0, true);
	// The six null pointers stand for the six side textures of the box.
	case ESNT_SKY_BOX: return Manager->addSkyBoxSceneNode(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, parent);
	// Nodes that normally show a mesh are created with a null one, and the final true asks for the
	// node in spite of that.
	case ESNT_OCT_TREE: return Manager->addOctTreeSceneNode(static_cast<IMesh*>(nullptr), parent, -1, 128, true);
	case ESNT_MESH: return Manager->addMeshSceneNode(nullptr, parent, -1, origin, origin, unit, true);
	case ESNT_LIGHT: return Manager->addLightSceneNode(parent, origin, video::SColorf(1.0f, 1.0f, 1.0f, 1.0f), 100.0f);
	case ESNT_EMPTY: return Manager->addEmptySceneNode(parent);
	case ESNT_DUMMY_TRANSFORMATION: return Manager->addDummyTransformationSceneNode(parent);
	case ESNT_CAMERA: return Manager->addCameraSceneNode(parent);
	case ESNT_BILLBOARD: return Manager->addBillboardSceneNode(parent, core::dimension2d<float>(10.0f, 10.0f));
	case ESNT_ANIMATED_MESH: return Manager->addAnimatedMeshSceneNode(nullptr, parent, -1, origin, origin, unit, true);
	case ESNT_PARTICLE_SYSTEM: return Manager->addParticleSystemSceneNode(true, parent);
	case ESNT_CAMERA_MAYA: return Manager->addCameraSceneNodeMaya(parent);
	case ESNT_CAMERA_FPS: return Manager->addCameraSceneNodeFPS(parent);
	default:
		// Text nodes have no font, water surfaces no mesh, shadow volumes no caster.
		return nullptr;
	}
}

ISceneNode* CDefaultSceneNodeFactory::addSceneNode(const char* typeName, ISceneNode* parent)
{
	// An unknown or null name becomes ESNT_UNKNOWN, which falls into the default case and gives
	// null.
	return addSceneNode(getTypeFromName(typeName), parent);
}

ESCENE_NODE_TYPE CDefaultSceneNodeFactory::getTypeFromName(const char* name) const
{
	if (!name)
		return ESNT_UNKNOWN;
	// The name has to be spelled as in the table, for example billBoard with its inner capital.
	// The first match wins.
	for (unsigned i = 0; i < SupportedSceneNodeTypes.size(); ++i)
		if (SupportedSceneNodeTypes[i].TypeName == name)
			return SupportedSceneNodeTypes[i].Type;
	return ESNT_UNKNOWN;
}

ESCENE_NODE_TYPE CDefaultSceneNodeFactory::getCreateableSceneNodeType(unsigned index) const
{
	// The index is a position in the table, not an enum value, so the two must not be exchanged.
	return index < SupportedSceneNodeTypes.size() ? SupportedSceneNodeTypes[index].Type : ESNT_UNKNOWN;
}

const char* CDefaultSceneNodeFactory::getCreateableSceneNodeTypeName(unsigned index) const
{
	// The text belongs to the table entry, so the pointer must not be freed or used after the
	// factory is gone. An index past the end gives null.
	return index < SupportedSceneNodeTypes.size() ? SupportedSceneNodeTypes[index].TypeName.c_str() : nullptr;
}

const char* CDefaultSceneNodeFactory::getCreateableSceneNodeTypeName(ESCENE_NODE_TYPE type) const
{
	// A search is needed here because the table is not ordered by enum value.
	for (unsigned i = 0; i < SupportedSceneNodeTypes.size(); ++i)
		if (SupportedSceneNodeTypes[i].Type == type)
			return SupportedSceneNodeTypes[i].TypeName.c_str();
	return nullptr;
}

} // namespace scene
} // namespace engine
