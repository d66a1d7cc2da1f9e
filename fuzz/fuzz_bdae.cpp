// Loads arbitrary bytes as a compiled scene file through a memory file (once
// copied, once in place), builds its scene with the animator, and runs one
// animation step over it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "collada/CColladaDatabase.h"
#include "collada/CResFileManager.h"
#include "io/CMemoryReadFile.h"
#include "os/Printer.h"
#include "scene/ISceneNode.h"
#include "scene/ISceneNodeAnimator.h"

using namespace engine;

namespace
{

void buildAndStep(io::IReadFile* file, bool inPlace)
{
	scene::ISceneNode* root =
	    collada::CColladaDatabase::constructScene(file, true, inPlace, &collada::CColladaDatabase::DefaultFactory);
	if (!root)
		return;
	for (scene::ISceneNodeAnimator* animator : root->getAnimators())
		animator->animateNode(root, 40);
	root->OnAnimate(40);
	root->drop();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static bool quiet = (os::Printer::setLogLevel(ELL_NONE), true);
	(void)quiet;
	collada::CResFileManager* manager = new collada::CResFileManager(nullptr, nullptr);
	// Word-aligned, as a file loaded into memory is.
	std::vector<uint32_t> words((size + 3) / 4);
	for (int pass = 0; pass < 2; ++pass) {
		if (size)
			std::memcpy(words.data(), data, size);
		io::IReadFile* file = new io::CMemoryReadFile(words.data(), long(size), "/Home/fuzz.bdae", false);
		buildAndStep(file, pass == 1);
		manager->unloadAll();
		file->drop();
	}
	manager->drop();
	return 0;
}
