/*
 * Places a mesh in the scene and draws it buffer by buffer. Registration sorts each mesh buffer
 * into the solid or transparent pass and queues it with its index as data, and render later draws
 * the one buffer that index names. Materials come from the root, where nodes share them by id, and
 * fall back to those of the mesh buffers. A changed material only sets a flag, and the sorting is
 * redone at the next registration.
 */
#include "collada/CColladaMeshSceneNode.h"

#include "collada/CMaterial.h"
#include "collada/CSceneNode.h"
#include "collada/IRootSceneNode.h"
#include "scene/IMeshBuffer.h"
#include "scene/ISceneManager.h"
#include "video/IMaterialRenderer.h"
#include "video/IVideoDriver.h"

namespace engine
{
namespace collada
{

// MaterialsChanged starts as true, so the first registration sorts the buffers. The material list
// stays empty until prepareMaterial runs, and the buffers' own materials serve until then.
CColladaMeshSceneNode::CColladaMeshSceneNode(IColladaMesh* mesh, IRootSceneNode* root, const SNode* record, int id,
                                             const core::vector3df& position, const core::quaternion& rotation,
                                             const core::vector3df& scale)
    : IMeshSceneNode(id, position, rotation, scale),
      Record(record),
      Mesh(mesh),
      Root(root),
      ReadOnlyMaterials(false),
      MaterialsChanged(true),
      TransparentCount(0),
      SolidCount(0)
{
	if (Mesh)
		Mesh->grab();
}

CColladaMeshSceneNode::~CColladaMeshSceneNode()
{
	for (unsigned i = 0; i < Materials.size(); ++i)
		if (Materials[i])
			Materials[i]->drop();
	if (Mesh)
		Mesh->drop();
}

const char* CColladaMeshSceneNode::getUID() const
{
	// The record's id goes first. A node made without a record is known by the UID of its mesh.
	if (Record && Mesh)
		if (const char* id = Mesh->getDatabase().str(Record->Id))
			return id;
	return Mesh ? Mesh->getObjectUID() : "";
}

scene::ESCENE_NODE_TYPE CColladaMeshSceneNode::getType() const { return scene::ESCENE_NODE_TYPE(ESNT_COLLADA_MESH); }

const core::aabbox3df& CColladaMeshSceneNode::getBoundingBox() const
{
	// The result is a reference, so the box for a node without a mesh has to outlive the call.
	static const core::aabbox3df none(0, 0, 0, 0, 0, 0);
	return Mesh ? Mesh->getBoundingBox() : none;
}

video::SMaterial* CColladaMeshSceneNode::getMaterial(unsigned i)
{
	return i < Materials.size() && Materials[i] ? &Materials[i]->get() : nullptr;
}

const video::SMaterial* CColladaMeshSceneNode::materialOf(unsigned i)
{
	scene::IMeshBuffer* b = Mesh ? Mesh->getMeshBuffer(i) : nullptr;
	// The node's own material wins unless ReadOnlyMaterials is set. A null entry falls through to
	// the material of the buffer.
	if (!ReadOnlyMaterials && i < Materials.size() && Materials[i])
		return &Materials[i]->get();
	return b ? &b->getMaterial() : nullptr;
}

// Can be called again: the old references are dropped and the list is rebuilt from the mesh.
void CColladaMeshSceneNode::prepareMaterial()
{
	for (unsigned i = 0; i < Materials.size(); ++i)
		if (Materials[i])
			Materials[i]->drop();
	Materials.clear();
	// Comes before the early return, so losing all materials also causes a new sorting.
	notifyMaterialChanged();
	if (!Mesh)
		return;
	CColladaDatabase db(Mesh->getDatabase());
	for (unsigned i = 0; i < Mesh->getMeshBufferCount(); ++i) {
		const SMaterial* record = Mesh->getMaterialRecord(i);
		CMaterial* m = nullptr;
		if (record && Root) {
			// Looks for the material by id first, so nodes under one root share a single object.
			m = Root->findMaterial(db.str(record->Id));
			if (!m) {
				m = db.constructMaterial(record, Root);
				if (m) {
					Root->addMaterial(m);
					// Gives up the reference from construction once the root has the material. The
					// node takes its own one below.
					m->drop();
				}
			}
		}
		if (m)
			m->grab();
		// Null is stored too, which keeps the list index equal to the buffer index.
		Materials.push_back(m);
	}
}

void CColladaMeshSceneNode::onMaterialChanged()
{
	MaterialsChanged = false;
	TransparentCount = SolidCount = 0;
	const unsigned count = Mesh ? Mesh->getMeshBufferCount() : 0;
	Transparent.clear();
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	for (unsigned i = 0; i < count; ++i) {
		const video::SMaterial* m = materialOf(i);
		// Without a material or driver there is no renderer to ask, and the buffer counts as
		// solid.
		video::IMaterialRenderer* r = m && driver ? driver->getMaterialRenderer(m->MaterialType) : nullptr;
		const bool transparent = r && r->isTransparent();
		Transparent.push_back(transparent ? 1 : 0);
		++(transparent ? TransparentCount : SolidCount);
	}
}

void CColladaMeshSceneNode::OnAnimate(unsigned timeMs)
{
	if (!isVisible())
		return;
	IMeshSceneNode::OnAnimate(timeMs);
	if (Mesh)
		Mesh->onAnimate(timeMs);
}

void CColladaMeshSceneNode::OnRegisterSceneNode()
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!isVisible() || !Mesh || !driver)
		return;
	// Has to happen before the loop below, which picks the render pass from Transparent.
	if (MaterialsChanged)
		onMaterialChanged();
	if (!SceneManager->isCulled(this)) {
		// The per-buffer entries are culled here once, not again per entry.
		const unsigned char culling = AutomaticCulling;
		AutomaticCulling = scene::EAC_OFF;
		for (unsigned i = 0; i < Mesh->getMeshBufferCount(); ++i) {
			if (!Mesh->getMeshBuffer(i))
				continue;
			const video::SMaterial* m = materialOf(i);
			// Step 0 prepares the buffer at registration time. Step 1 follows in render.
			const int result = Mesh->onPrepareBufferForRendering(0, driver, i);
			if (result == EPR_DRAW || result == EPR_DRAW_AND_RELEASE) {
				const bool transparent = i < Transparent.size() && Transparent[i];
				// The index is passed plus one, so buffer 0 does not become a null pointer. Buffer
				// 2 travels as 3, and render subtracts the one again.
				SceneManager->registerNodeForRendering(this, m, reinterpret_cast<void*>(uintptr_t(i) + 1),
				                                       transparent ? scene::ESNRP_TRANSPARENT : scene::ESNRP_SOLID,
				                                       nullptr, scene::ESNRP_NODE_LAYER);
			} else if (result == EPR_UPDATE_BOX) {
				Mesh->setBoundingBox(Mesh->getBoundingBox());
			}
		}
		// Puts back the node's own culling mode, which was switched off only for the registrations
		// above.
		AutomaticCulling = culling;
	}
	// Reached even when this node itself is culled.
	IMeshSceneNode::OnRegisterSceneNode();
}

void CColladaMeshSceneNode::render(void* data)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!Mesh || !driver)
		return;
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	const unsigned i = unsigned(reinterpret_cast<uintptr_t>(data)) - 1;
	scene::IMeshBuffer* b = Mesh->getMeshBuffer(i);
	if (!b)
		return;
	// A mesh with NoBufferPreparation skips step 1 and is treated as drawn and to be released.
	const int result =
	    Mesh->NoBufferPreparation ? int(EPR_DRAW_AND_RELEASE) : Mesh->onPrepareBufferForRendering(1, driver, i);
	if (const video::SMaterial* m = materialOf(i))
		driver->setMaterial(*m);
	driver->drawMeshBuffer(b);
	// Release comes after the draw, which still needs the prepared vertex memory.
	if (result & EPR_DRAW_AND_RELEASE)
		Mesh->releaseProcessBuffer(driver, i);
}

int CColladaMeshSceneNode::getRenderVertexCount(void* data) const
{
	const unsigned i = unsigned(reinterpret_cast<uintptr_t>(data)) - 1;
	const scene::IMeshBuffer* b = Mesh ? Mesh->getMeshBuffer(i) : nullptr;
	return b ? int(b->getVertexCount()) : 0;
}

} // namespace collada
} // namespace engine
