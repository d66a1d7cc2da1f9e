/*
 * Keeps loaded meshes under file names and holds one reference for each entry, taken in addMesh
 * and released on removal or clearing. Lookup by name lowers the case and runs a binary search,
 * while lookup by mesh walks the list. Indices are positions in that list, so removing or renaming
 * an entry can make an index found earlier point elsewhere.
 */
#include "scene/CMeshCache.h"

#include "core/heapsort.h"
#include "scene/IAnimatedMesh.h"

namespace engine
{
namespace scene
{

namespace
{

core::stringc lowerName(const char* name)
{
	// A null name counts as the empty one.
	core::stringc lower(name ? name : "");
	lower.make_lower();
	return lower;
}

} // namespace

CMeshCache::~CMeshCache() { clear(); }

void CMeshCache::addMesh(const char* filename, IAnimatedMesh* mesh)
{
	if (!mesh)
		return;
	// Duplicates are not looked for: a mesh added twice has two entries and two references, and
	// removeMesh takes away just the first.
	mesh->grab();
	Meshes.push_back(MeshEntry(lowerName(filename), mesh));
}

void CMeshCache::removeMesh(const IAnimatedMesh* mesh)
{
	if (!mesh)
		return;
	for (unsigned i = 0; i < Meshes.size(); ++i) {
		if (Meshes[i].Mesh == mesh) {
			Meshes[i].Mesh->drop();
			Meshes.erase(i);
			return;
		}
	}
}

void CMeshCache::removeMesh(const IMesh* mesh)
{
	const int index = getMeshIndex(mesh);
	if (index >= 0) {
		Meshes[index].Mesh->drop();
		Meshes.erase(index);
	}
}

unsigned CMeshCache::getMeshCount() const { return Meshes.size(); }

int CMeshCache::getMeshIndex(const IAnimatedMesh* mesh) const
{
	if (!mesh)
		return -1;
	for (unsigned i = 0; i < Meshes.size(); ++i)
		if (Meshes[i].Mesh == mesh)
			return static_cast<int>(i);
	return -1;
}

int CMeshCache::getMeshIndex(const IMesh* mesh) const
{
	if (!mesh)
		return -1;
	// A plain mesh is recognised as the one an entry returns for frame 0, so the mesh of a later
	// frame may give -1.
	for (unsigned i = 0; i < Meshes.size(); ++i)
		if (Meshes[i].Mesh->getMesh(0, 255, -1, -1) == mesh)
			return static_cast<int>(i);
	return -1;
}

IAnimatedMesh* CMeshCache::getMeshByIndex(unsigned index)
{
	return index < Meshes.size() ? Meshes[index].Mesh : nullptr;
}

IAnimatedMesh* CMeshCache::getMeshByFilename(const char* filename)
{
	const int index = Meshes.binary_search(MeshEntry(lowerName(filename), nullptr));
	return index >= 0 ? Meshes[index].Mesh : nullptr;
}

const char* CMeshCache::getMeshFilename(unsigned index) const
{
	return index < Meshes.size() ? Meshes[index].Name.c_str() : nullptr;
}

const char* CMeshCache::getMeshFilename(const IAnimatedMesh* mesh) const
{
	const int index = getMeshIndex(mesh);
	return index >= 0 ? Meshes[index].Name.c_str() : nullptr;
}

const char* CMeshCache::getMeshFilename(const IMesh* mesh) const
{
	const int index = getMeshIndex(mesh);
	return index >= 0 ? Meshes[index].Name.c_str() : nullptr;
}

bool CMeshCache::setMeshFilename(unsigned index, const char* filename)
{
	if (index >= Meshes.size())
		return false;
	Meshes[index].Name = filename ? filename : "";
	// A new name can break the sorted order that the binary search in getMeshByFilename depends
	// on.
	core::heapsort(Meshes.pointer(), static_cast<int>(Meshes.size()));
	return true;
}

bool CMeshCache::setMeshFilename(const IAnimatedMesh* mesh, const char* filename)
{
	const int index = getMeshIndex(mesh);
	return index >= 0 && setMeshFilename(static_cast<unsigned>(index), filename);
}

bool CMeshCache::setMeshFilename(const IMesh* mesh, const char* filename)
{
	const int index = getMeshIndex(mesh);
	return index >= 0 && setMeshFilename(static_cast<unsigned>(index), filename);
}

bool CMeshCache::isMeshLoaded(const char* filename) { return getMeshByFilename(filename) != nullptr; }

void CMeshCache::clear()
{
	for (unsigned i = 0; i < Meshes.size(); ++i)
		Meshes[i].Mesh->drop();
	Meshes.clear();
}

void CMeshCache::clearUnusedMeshes()
{
	for (unsigned i = 0; i < Meshes.size();) {
		// A count of 1 means the cache holds the last reference. The position stays put after an
		// erase because the next entry moves into it.
		if (Meshes[i].Mesh->getReferenceCount() == 1) {
			Meshes[i].Mesh->drop();
			Meshes.erase(i);
		} else
			++i;
	}
}

} // namespace scene
} // namespace engine
