/*
 * Accepts .bdae files and loads each as a scene placed under the manager's root node, not as a
 * mesh.
 */
#include "collada/CColladaBinaryFileLoader.h"

#include <cstring>

#include "collada/CColladaDatabase.h"
#include "scene/ISceneManager.h"
#include "scene/ISceneNode.h"

namespace engine
{
namespace collada
{

CColladaBinaryFileLoader::CColladaBinaryFileLoader(scene::ISceneManager* manager, io::IFileSystem* fileSystem)
    : Manager(manager), FileSystem(fileSystem)
{
}

bool CColladaBinaryFileLoader::isALoadableFileExtension(const char* fileName) const
{
	return fileName && std::strstr(fileName, ".bdae") != nullptr;
}

scene::IAnimatedMesh* CColladaBinaryFileLoader::createMesh(io::IReadFile* file)
{
	scene::ISceneNode* root = CColladaDatabase::constructScene(file, true, false, &CColladaDatabase::DefaultFactory);
	if (root) {
		if (Manager)
			Manager->getRootSceneNode()->addChild(root);
		// Gives up the builder's reference; the root node keeps the scene alive from here on.
		root->drop();
	}
	// Null is returned even when the scene was built and added, so it does not signal failure.
	return nullptr;
}

} // namespace collada
} // namespace engine
