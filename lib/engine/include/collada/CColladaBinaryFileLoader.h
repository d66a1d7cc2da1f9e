#pragma once
// The scene manager's mesh loader for compiled scene files (".bdae"): asking
// the scene manager for such a "mesh" builds the whole scene, with its
// animator, under the scene manager's root node and answers no mesh.
#include "scene/IMeshLoader.h"

namespace engine
{
namespace io
{
class IFileSystem;
} // namespace io
namespace scene
{
class ISceneManager;
class ISceneNode;
} // namespace scene

namespace collada
{

class CColladaBinaryFileLoader : public scene::IMeshLoader
{
public:
	//! Neither is held: the scene manager owns this loader.
	CColladaBinaryFileLoader(scene::ISceneManager* manager, io::IFileSystem* fileSystem);

	//! Any name containing ".bdae" (case as given).
	bool isALoadableFileExtension(const char* fileName) const override;
	//! Builds the scene under the manager's root; always null.
	scene::IAnimatedMesh* createMesh(io::IReadFile* file) override;
	scene::ISceneNode* createScene(io::IReadFile* file) { return nullptr; }
	const char* getDebugName() const { return "CColladaFileLoader"; }
	io::IFileSystem* getFileSystem() const { return FileSystem; }

private:
	scene::ISceneManager* Manager;
	io::IFileSystem* FileSystem;
};

} // namespace collada
} // namespace engine
