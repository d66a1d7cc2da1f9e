#pragma once
// Makes animated meshes from files of the kinds it knows. The scene manager
// holds one reference on each registered loader and asks the newest first.
#include "IReferenceCounted.h"

namespace engine
{
namespace io
{
class IReadFile;
} // namespace io

namespace scene
{

class IAnimatedMesh;

class IMeshLoader : public virtual IReferenceCounted
{
public:
	//! Given the lower-cased file name.
	virtual bool isALoadableFileExtension(const char* fileName) const = 0;
	//! A new mesh with one reference for the caller, or null.
	virtual IAnimatedMesh* createMesh(io::IReadFile* file) = 0;

	virtual ~IMeshLoader() {}
};

} // namespace scene
} // namespace engine
