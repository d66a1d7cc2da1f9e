#pragma once
// The meshes the scene manager has loaded or made, by name (compared in lower
// case). The cache holds one reference on each mesh.
#include "IReferenceCounted.h"

namespace engine
{
namespace scene
{

class IAnimatedMesh;
class IMesh;

class IMeshCache : public virtual IReferenceCounted
{
public:
	//! Takes a reference; names are not checked for duplicates.
	virtual void addMesh(const char* filename, IAnimatedMesh* mesh) = 0;
	//! Releases the first entry holding the mesh; null is ignored.
	virtual void removeMesh(const IAnimatedMesh* mesh) = 0;
	//! The first entry whose frame 0 is the mesh.
	virtual void removeMesh(const IMesh* mesh) = 0;
	virtual unsigned getMeshCount() const = 0;
	//! -1 when not cached.
	virtual int getMeshIndex(const IAnimatedMesh* mesh) const = 0;
	virtual int getMeshIndex(const IMesh* mesh) const = 0;
	//! Null out of range.
	virtual IAnimatedMesh* getMeshByIndex(unsigned index) = 0;
	virtual IAnimatedMesh* getMeshByFilename(const char* filename) = 0;
	//! Null when not found or out of range.
	virtual const char* getMeshFilename(unsigned index) const = 0;
	virtual const char* getMeshFilename(const IAnimatedMesh* mesh) const = 0;
	virtual const char* getMeshFilename(const IMesh* mesh) const = 0;
	//! Renames as given (not lower-cased); false when not found.
	virtual bool setMeshFilename(unsigned index, const char* filename) = 0;
	virtual bool setMeshFilename(const IAnimatedMesh* mesh, const char* filename) = 0;
	virtual bool setMeshFilename(const IMesh* mesh, const char* filename) = 0;
	virtual bool isMeshLoaded(const char* filename) = 0;
	virtual void clear() = 0;
	//! Releases every mesh nobody but the cache holds.
	virtual void clearUnusedMeshes() = 0;

	virtual ~IMeshCache() {}
};

} // namespace scene
} // namespace engine
