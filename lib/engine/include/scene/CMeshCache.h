#pragma once
// The scene manager's mesh cache: entries {lower-cased name, mesh} kept
// unsorted while meshes are added and sorted by name on the first lookup.
#include "core/array.h"
#include "core/string.h"
#include "scene/IMeshCache.h"

namespace engine
{
namespace scene
{

class CMeshCache : public IMeshCache
{
public:
	~CMeshCache() override;

	void addMesh(const char* filename, IAnimatedMesh* mesh) override;
	void removeMesh(const IAnimatedMesh* mesh) override;
	void removeMesh(const IMesh* mesh) override;
	unsigned getMeshCount() const override;
	int getMeshIndex(const IAnimatedMesh* mesh) const override;
	int getMeshIndex(const IMesh* mesh) const override;
	IAnimatedMesh* getMeshByIndex(unsigned index) override;
	IAnimatedMesh* getMeshByFilename(const char* filename) override;
	const char* getMeshFilename(unsigned index) const override;
	const char* getMeshFilename(const IAnimatedMesh* mesh) const override;
	const char* getMeshFilename(const IMesh* mesh) const override;
	bool setMeshFilename(unsigned index, const char* filename) override;
	bool setMeshFilename(const IAnimatedMesh* mesh, const char* filename) override;
	bool setMeshFilename(const IMesh* mesh, const char* filename) override;
	bool isMeshLoaded(const char* filename) override;
	void clear() override;
	void clearUnusedMeshes() override;

	struct MeshEntry
	{
		MeshEntry() : Mesh(nullptr) {}
		MeshEntry(const core::stringc& name, IAnimatedMesh* mesh) : Name(name), Mesh(mesh) {}

		//! Names compared as signed characters, a shorter name first.
		bool operator<(const MeshEntry& other) const { return Name < other.Name; }

		core::stringc Name;
		IAnimatedMesh* Mesh;
	};

private:
	core::array<MeshEntry> Meshes;
};

} // namespace scene
} // namespace engine
