/*
 * Joins several skinned meshes, one per slot, into as few drawable buffers as their materials
 * allow. Changing a slot runs updateBuffer, which groups the modules by material and copies their
 * optional streams and rebased indices into one block per group. Positions and normals are
 * normally left out of that block: at draw time the driver supplies memory and skin lets each
 * module write its own slice of it. The slices follow the order of modules in a group, so
 * updateBuffer and skin must step through them alike.
 */
#include "collada/CColladaModularSkinnedMesh.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "collada/CColladaDatabase.h"
#include "collada/CMaterial.h"
#include "collada/IRootSceneNode.h"
#include "scene/IMeshBuffer.h"
#include "video/IVideoDriver.h"

namespace engine
{
namespace collada
{

namespace
{

// A null name matches nothing, not even another null.
bool sameName(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// Bytes of one element of an optional stream, by component type and count.
unsigned elementSize(unsigned type, unsigned count)
{
	switch (type) {
	case video::ECT_BYTE:
	case video::ECT_UNSIGNED_BYTE: return count;
	case video::ECT_SHORT:
	case video::ECT_UNSIGNED_SHORT: return 2 * count;
	default: return 4 * count;
	}
}

// Each module contributes just its first mesh buffer. The result is null for an empty slot or a
// mesh without buffers.
scene::IMeshBuffer* firstBuffer(IColladaSkinnedMesh* m)
{
	return m && m->getMeshBufferCount() ? static_cast<scene::IMesh*>(m)->getMeshBuffer(0u) : nullptr;
}

} // namespace

CColladaModularSkinnedMesh::CColladaModularSkinnedMesh(const CColladaDatabase& db, const SInstanceModularSkin* instance,
                                                       IRootSceneNode* root, int policy, bool skinningEnabled,
                                                       video::IVideoDriver* driver)
    : IColladaSkinnedMesh(db, ""), Instance(instance), Root(root), ExactAllocation(policy == 0), BoxDirty(true)
{
	SkinningEnabled = skinningEnabled;
	// The slots must exist first, since setCategoryModule ignores a category that has no slot.
	setModuleCount(getCategoryCount() + (Instance ? Instance->ExtraSlots : 0u), false);
	// Slots past the categories have no default module: they start empty.
	for (unsigned i = 0; i < getCategoryCount(); ++i) {
		const SModularCategory* c = category(i);
		// A default name that is not found gives -1, which leaves the slot empty.
		setCategoryModule(int(i), getModuleId(Database.str(c->DefaultModule)));
	}
	computeBoundingBox();
}

CColladaModularSkinnedMesh::~CColladaModularSkinnedMesh()
{
	for (unsigned i = 0; i < Meshes.size(); ++i)
		if (Meshes[i])
			Meshes[i]->drop();
	// Merged buffers point into Storage, so they are dropped before it is freed. Storage comes
	// from realloc and therefore goes back through free.
	for (unsigned i = 0; i < Merged.size(); ++i) {
		if (Merged[i].Buffer)
			Merged[i].Buffer->drop();
		std::free(Merged[i].Storage);
	}
}

const SModularCategory* CColladaModularSkinnedMesh::category(unsigned i) const
{
	if (!Instance || i >= Instance->Categories.size())
		return nullptr;
	return Instance->Categories.get(Database.image(), i);
}

// Follows category, module and instance offset in turn. An index out of range gives null, which
// the callers take as no such module.
const SInstanceController* CColladaModularSkinnedMesh::moduleInstance(unsigned c, unsigned m) const
{
	const SModularCategory* cat = category(c);
	if (!cat || m >= cat->Modules.size())
		return nullptr;
	const SModularModule* module = cat->Modules.get(Database.image(), m);
	return module ? Database.image().at<SInstanceController>(module->Instance) : nullptr;
}

unsigned CColladaModularSkinnedMesh::getCategoryCount() const { return Instance ? Instance->Categories.size() : 0u; }

const char* CColladaModularSkinnedMesh::getCategoryName(unsigned i) const
{
	const SModularCategory* c = category(i);
	return c ? Database.str(c->Name) : nullptr;
}

// The first category with the name wins, and -1 means there is none.
int CColladaModularSkinnedMesh::getCategoryId(const char* name) const
{
	for (unsigned i = 0; i < getCategoryCount(); ++i)
		if (sameName(getCategoryName(i), name))
			return int(i);
	return -1;
}

unsigned CColladaModularSkinnedMesh::getCategoryModuleCount(unsigned i) const
{
	const SModularCategory* c = category(i);
	return c ? c->Modules.size() : 0u;
}

const char* CColladaModularSkinnedMesh::getModuleName(unsigned c, unsigned m) const
{
	const SInstanceController* in = moduleInstance(c, m);
	return in ? Database.str(in->Url) : nullptr;
}

// Searches category by category and returns the first match. The result is the position inside the
// category where the name was found, not a number that is unique across categories.
int CColladaModularSkinnedMesh::getModuleId(const char* name) const
{
	for (unsigned c = 0; c < getCategoryCount(); ++c)
		for (unsigned m = 0; m < getCategoryModuleCount(c); ++m)
			if (sameName(getModuleName(c, m), name))
				return int(m);
	return -1;
}

int CColladaModularSkinnedMesh::getCurrentModuleId(unsigned c) const
{
	return c < ModuleIds.size() ? ModuleIds[c] : -1;
}

const char* CColladaModularSkinnedMesh::getCurrentModuleName(unsigned c) const
{
	const int m = getCurrentModuleId(c);
	return m < 0 ? nullptr : getModuleName(c, unsigned(m));
}

// Dropping slots releases their meshes, and added slots start empty with id -1. The merge is
// redone only when slots were removed, because an empty slot adds nothing to it.
void CColladaModularSkinnedMesh::setModuleCount(unsigned n, bool update)
{
	const bool removed = n < Meshes.size();
	for (unsigned i = n; i < Meshes.size(); ++i)
		if (Meshes[i])
			Meshes[i]->drop();
	// Taken before set_used, as it marks where the uninitialised slots begin.
	const unsigned old = Meshes.size();
	Meshes.set_used(n);
	ModuleIds.set_used(n);
	for (unsigned i = old; i < n; ++i) {
		Meshes[i] = nullptr;
		ModuleIds[i] = -1;
	}
	if (update && removed)
		updateBuffer(!VerticesHeld);
}

void CColladaModularSkinnedMesh::setModule(unsigned slot, IColladaSkinnedMesh* mesh)
{
	if (slot >= Meshes.size() || Meshes[slot] == mesh)
		return;
	// The new mesh is grabbed before the old one is dropped, so it stays alive even if the old one
	// held the last other reference to it.
	if (mesh)
		mesh->grab();
	if (Meshes[slot])
		Meshes[slot]->drop();
	Meshes[slot] = mesh;
	updateBuffer(!VerticesHeld);
}

// A count of 0 means all current slots, and a null array empties them. The resize is told not to
// merge, so the whole change costs one merge at the end.
void CColladaModularSkinnedMesh::setModules(IColladaSkinnedMesh* const* meshes, unsigned n)
{
	if (n == 0)
		n = Meshes.size();
	setModuleCount(n, false);
	for (unsigned i = 0; i < n; ++i) {
		IColladaSkinnedMesh* mesh = meshes ? meshes[i] : nullptr;
		// Grabbing first matters when the slot already holds this mesh: dropping first could
		// destroy it.
		if (mesh)
			mesh->grab();
		if (Meshes[i])
			Meshes[i]->drop();
		Meshes[i] = mesh;
	}
	updateBuffer(!VerticesHeld);
}

void CColladaModularSkinnedMesh::setCategoryModule(int c, int m)
{
	if (c < 0 || unsigned(c) >= getCategoryCount() || unsigned(c) >= Meshes.size())
		return;
	// Nothing to do when the module is already in place. A slot whose mesh is missing is built
	// again even if the id matches.
	if (ModuleIds[c] == m && (m == -1 || Meshes[c]))
		return;
	if (Meshes[c])
		Meshes[c]->drop();
	// The slot is emptied before building, so a failed build leaves it empty with id -1.
	Meshes[c] = nullptr;
	ModuleIds[c] = -1;
	if (m != -1) {
		IColladaMesh* built =
		    m >= 0 ? CColladaDatabase(Database).constructController(moduleInstance(unsigned(c), unsigned(m)), Root)
		           : nullptr;
		// The cast below is unchecked, so only the two skinned kinds may pass. The slot takes over
		// the reference from construction without another grab, and other kinds are dropped.
		if (built && (built->getType() == ECMT_SKINNED || built->getType() == ECMT_MODULAR_SKINNED)) {
			Meshes[c] = static_cast<IColladaSkinnedMesh*>(built);
			ModuleIds[c] = m;
		} else if (built) {
			built->drop();
		}
	}
	updateBuffer(!VerticesHeld);
}

// An unknown category changes nothing, while an unknown module name becomes -1 and empties the
// slot.
void CColladaModularSkinnedMesh::setCategoryModule(const char* categoryName, const char* moduleName)
{
	setCategoryModule(getCategoryId(categoryName), getModuleId(moduleName));
}

// Works in two passes: first the slots are grouped by material, then each group is laid out and
// filled. When positions come from the driver, the block holds only texture coordinates, colours
// and indices. Returns 0, or 1 when memory runs out.
int CColladaModularSkinnedMesh::updateBuffer(bool positionsFromDriver)
{
	// Output buffers and storage of earlier merges are reused in order.
	const unsigned previous = Merged.size();
	core::array<SModularMeshBuffer> merged;
	Materials.clear();
	CColladaDatabase db(Database);
	for (unsigned slot = 0; slot < Meshes.size(); ++slot) {
		IColladaSkinnedMesh* mesh = Meshes[slot];
		scene::IMeshBuffer* src = firstBuffer(mesh);
		if (!src)
			continue;
		const SMaterial* record = mesh->getMaterialRecord(0);
		// The material of the mesh buffer stands in when there is no record, no root or no
		// material to be had from them.
		video::SMaterial material = src->getMaterial();
		if (record && Root) {
			CMaterial* m = Root->findMaterial(db.str(record->Id));
			if (!m) {
				m = db.constructMaterial(record, Root);
				if (m) {
					Root->addMaterial(m);
					m->drop();
				}
			}
			if (m)
				material = m->get();
		}
		unsigned b = 0;
		// Slots with equal materials share an output. Materials A, B, A in slots 0 to 2 give two
		// outputs, with modules 0 and 2 in the first and 1 in the second.
		while (b < merged.size() && merged[b].Material != material)
			++b;
		if (b == merged.size()) {
			SModularMeshBuffer entry;
			if (b < previous) {
				entry.Buffer = Merged[b].Buffer;
				entry.Storage = Merged[b].Storage;
				entry.Capacity = Merged[b].Capacity;
			}
			entry.Material = material;
			merged.push_back(entry);
			Materials.push_back(record);
		}
		merged[b].Modules.push_back(slot);
	}
	// Releases outputs that are no longer needed, such as the third when three groups became two.
	// It must precede the assignment below, which overwrites the only list that still knows them.
	for (unsigned i = merged.size(); i < previous; ++i) {
		if (Merged[i].Buffer)
			Merged[i].Buffer->drop();
		std::free(Merged[i].Storage);
	}
	Merged = merged;

	int result = 0;
	for (unsigned b = 0; b < Merged.size(); ++b) {
		SModularMeshBuffer& out = Merged[b];
		// The layout: each stream when some module of the buffer has it.
		video::S3DVertexComponentArrays layout;
		bool normals = false;
		const video::S3DVertexComponentArrays::SComponent* streams[4] = {};
		unsigned vertices = 0, indices = 0;
		for (unsigned k = 0; k < out.Modules.size(); ++k) {
			scene::IMeshBuffer* src = firstBuffer(Meshes[out.Modules[k]]);
			video::S3DVertexComponentArrays a;
			a.assign(src->getVertices(), src->getVertexType());
			normals = normals || a.Normal.Data;
			const video::S3DVertexComponentArrays::SComponent* s[4] = {&a.TexCoord[0], &a.TexCoord[1], &a.Color[0],
			                                                           &a.Color[1]};
			// The first module that has a stream decides its format for the whole output. Modules
			// with another format are passed over when copying.
			for (unsigned j = 0; j < 4; ++j)
				if (s[j]->Data && !streams[j]) {
					if (j < 2) {
						layout.TexCoord[j] = a.TexCoord[j];
					} else {
						layout.Color[j - 2] = a.Color[j - 2];
					}
					// After this loop only null or not null counts, because the arrays pointed to
					// last for a single pass.
					streams[j] = s[j];
				}
			vertices += src->getVertexCount();
			indices += src->getIndexCount();
		}
		// Bytes reserved per vertex: two floats for each texture coordinate set and four bytes for
		// each colour.
		const unsigned sizes[4] = {8, 8, 4, 4};
		unsigned offsets[4] = {};
		unsigned stride = 0;
		// Positions take 12 bytes and normals another 12. With normals, one texture set and one
		// colour, the offsets are 24 and 32 and the stride is 36. With positions from the driver
		// they are 0 and 8, and the stride is 12.
		if (!positionsFromDriver)
			stride = normals ? 24 : 12;
		for (unsigned j = 0; j < 4; ++j)
			if (streams[j]) {
				offsets[j] = stride;
				stride += sizes[j];
			}
		// Indices follow the vertices in the same block and start at a multiple of four. With
		// stride 36, 100 vertices and 300 indices take 3600 + 600 = 4200 bytes.
		const size_t vertexBytes = (size_t(stride) * vertices + 3) & ~size_t(3);
		const size_t bytes = vertexBytes + 2 * size_t(indices);
		// Storage normally only grows, which spares allocations when modules are swapped. With
		// ExactAllocation any difference in size reallocates it.
		if (bytes > out.Capacity || (ExactAllocation && bytes != out.Capacity)) {
			// At least one byte is requested, since a size of 0 may return null and would look
			// like a failure. On a real failure the old block stays valid and still belongs to the
			// output.
			void* grown = std::realloc(out.Storage, bytes ? bytes : 1);
			if (!grown) {
				result = 1;
				break;
			}
			out.Storage = static_cast<unsigned char*>(grown);
			out.Capacity = unsigned(bytes);
		}
		// Read only now, because realloc may have moved the block.
		unsigned char* base = out.Storage;
		layout.Position.Data = positionsFromDriver ? nullptr : base;
		layout.Position.Stride = stride;
		layout.Normal.Data = !positionsFromDriver && normals ? base + 12 : nullptr;
		layout.Normal.Stride = stride;
		video::S3DVertexComponentArrays::SComponent* dst[4] = {&layout.TexCoord[0], &layout.TexCoord[1],
		                                                       &layout.Color[0], &layout.Color[1]};
		for (unsigned j = 0; j < 4; ++j) {
			dst[j]->Data = streams[j] ? base + offsets[j] : nullptr;
			dst[j]->Stride = stride;
		}
		uint16_t* index = reinterpret_cast<uint16_t*>(base + vertexBytes);
		unsigned first = 0, at = 0;
		for (unsigned k = 0; k < out.Modules.size(); ++k) {
			scene::IMeshBuffer* src = firstBuffer(Meshes[out.Modules[k]]);
			video::S3DVertexComponentArrays a;
			a.assign(src->getVertices(), src->getVertexType());
			const unsigned start = src->getVertexIndexStart(), count = src->getVertexCount();
			// The streams hold the whole mesh from vertex 0 and the buffer's range starts at
			// `start`: only that range is there to copy (and is what the indices reach).
			const unsigned end = std::min(src->getVertexIndexEnd(), count);
			const unsigned copied = end > start ? end - start : 0;
			const video::S3DVertexComponentArrays::SComponent* s[4] = {&a.TexCoord[0], &a.TexCoord[1], &a.Color[0],
			                                                           &a.Color[1]};
			for (unsigned j = 0; j < 4; ++j) {
				// A stream the module lacks (or holds in another format) stays as it is.
				if (!s[j]->Data || !dst[j]->Data || s[j]->Type != dst[j]->Type)
					continue;
				// Never writes more than the bytes reserved for the stream, so the neighbouring
				// stream stays intact.
				const unsigned size = std::min(sizes[j], elementSize(s[j]->Type, j < 2 ? 2 : 4));
				for (unsigned v = 0; v < copied; ++v)
					std::memcpy(base + size_t(first + v) * stride + offsets[j],
					            static_cast<const unsigned char*>(s[j]->Data) + size_t(start + v) * s[j]->Stride, size);
			}
			const uint16_t* from = static_cast<const uint16_t*>(src->getIndices());
			// Moves indices from the module's range to its slice. With start 10 and first 50,
			// index 12 becomes 52.
			for (unsigned n = 0; from && n < src->getIndexCount(); ++n)
				index[at++] = uint16_t(from[n] - start + first);
			// Advances by the full vertex count, not by the number copied. This agrees with the
			// total used for the allocation and with the steps in skin.
			first += count;
		}
		video::SMaterial* material = &firstBuffer(Meshes[out.Modules[0]])->getMaterial();
		// An existing output object is redirected rather than replaced. All outputs share the box
		// of the whole mesh.
		if (out.Buffer)
			out.Buffer->setReferences(material, layout, 0, vertices, index, at, &Box);
		else
			out.Buffer = new (EMH_DEFAULT) CColladaMeshBufferRef(material, layout, 0, vertices, index, at, &Box);
	}
	BoxDirty = true;
	return result;
}

// Lends output memory to the modules: each one's position and normal pointers are aimed at its
// slice, the module skins itself, and its arrays are restored afterwards.
void CColladaModularSkinnedMesh::skin(unsigned i)
{
	if (i >= Merged.size())
		return;
	video::S3DVertexComponentArrays& out = Merged[i].Buffer->getArrays();
	unsigned first = 0;
	for (unsigned k = 0; k < Merged[i].Modules.size(); ++k) {
		IColladaSkinnedMesh* mesh = Meshes[Merged[i].Modules[k]];
		scene::IMeshBuffer* b = firstBuffer(mesh);
		video::S3DVertexComponentArrays* a = static_cast<video::S3DVertexComponentArrays*>(b->getVertices());
		const video::S3DVertexComponentArrays saved = *a;
		// Shifted back so that the module's vertex range lands on its slice.
		const ptrdiff_t shift = ptrdiff_t(first) - ptrdiff_t(b->getVertexIndexStart());
		const auto at = [shift](void* data, unsigned stride) -> void* {
			// Calculated on integers because the shifted address can lie outside the block. Only
			// the module's own range leads back into it.
			return data ? reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(data) + shift * ptrdiff_t(stride))
			            : nullptr;
		};
		a->Position.Data = at(out.Position.Data, out.Position.Stride);
		a->Position.Stride = out.Position.Stride;
		a->Normal.Data = at(out.Normal.Data, out.Normal.Stride);
		a->Normal.Stride = out.Normal.Stride;
		// Without position memory there is nowhere to write, and the module is left alone.
		if (a->Position.Data)
			mesh->skin(0);
		*a = saved;
		first += b->getVertexCount();
	}
}

int CColladaModularSkinnedMesh::onPrepareBufferForRendering(int step, video::IVideoDriver* driver, unsigned i)
{
	// With skinning off, no driver memory is requested.
	if (!SkinningEnabled)
		return EPR_DRAW_AND_RELEASE;
	if (i >= Merged.size() || !driver)
		return 0;
	CColladaMeshBufferRef* b = Merged[i].Buffer;
	// Normals are requested only when the material is lit.
	const unsigned mask =
	    video::EVA_POSITION | (b->getMaterial().getFlag(video::EMF_LIGHTING) ? unsigned(video::EVA_NORMAL) : 0u);
	const unsigned r =
	    driver->getProcessBuffer(mask, step == 0 ? video::EPBT_PERSISTENT : video::EPBT_TEMPORARY, b, true);
	// Skinning is passed as a callback, together with the driver's answer and the VerticesHeld
	// flag.
	return answerProcessBuffer(step, r, VerticesHeld, [this, i] { skin(i); });
}

void CColladaModularSkinnedMesh::releaseProcessBuffer(video::IVideoDriver* driver, unsigned i)
{
	if (i >= Merged.size() || !driver)
		return;
	video::S3DVertexComponentArrays& a = Merged[i].Buffer->getArrays();
	// The driver needs the address it gave out, so this call comes before the pointers are
	// cleared.
	driver->releaseProcessBuffer(video::EPBT_TEMPORARY, a.Position.Data, Merged[i].Buffer->getVertexIndexStart(),
	                             a.Position.Stride);
	// With null positions, skin leaves the modules alone until the driver supplies memory again.
	a.Position.Data = nullptr;
	a.Normal.Data = nullptr;
	VerticesHeld = false;
}

void CColladaModularSkinnedMesh::onAnimate(unsigned timeMs)
{
	for (unsigned i = 0; i < Meshes.size(); ++i)
		if (Meshes[i])
			Meshes[i]->onAnimate(timeMs);
	// The modules' boxes may have moved with the animation, so the joint box is recalculated when
	// next asked for.
	BoxDirty = true;
}

// Has no effect unless VerticesHeld is set. Otherwise the modules and this mesh change together.
void CColladaModularSkinnedMesh::setIsSkinningEnabled(bool enabled)
{
	if (!VerticesHeld)
		return;
	for (unsigned i = 0; i < Meshes.size(); ++i)
		if (Meshes[i])
			Meshes[i]->setIsSkinningEnabled(enabled);
	SkinningEnabled = enabled;
}

const core::aabbox3df& CColladaModularSkinnedMesh::getBoundingBox() const
{
	// The box is recalculated on demand. The merged buffers hold its address, so they see the new
	// values too.
	if (BoxDirty)
		computeBoundingBox();
	return Box;
}

// The first module's box replaces the old one, so nothing of an earlier pose remains, and later
// boxes extend it by their two corners. If all slots are empty, Box keeps its previous value.
void CColladaModularSkinnedMesh::computeBoundingBox() const
{
	bool first = true;
	for (unsigned i = 0; i < Meshes.size(); ++i) {
		if (!Meshes[i])
			continue;
		const core::aabbox3df& b = Meshes[i]->getBoundingBox();
		if (first) {
			Box = b;
			first = false;
		} else {
			Box.addInternalPoint(b.MinCorner);
			Box.addInternalPoint(b.MaxCorner);
		}
	}
	BoxDirty = false;
}

} // namespace collada
} // namespace engine
