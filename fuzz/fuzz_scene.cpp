// Reads arbitrary bytes as a scene file through a memory file, runs one frame
// of what was built (animators, registration, the passes) and writes the scene
// back. Nothing is read from the disk: the file system answers no file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "io/CFileSystem.h"
#include "io/IAttributes.h"
#include "io/IReadFile.h"
#include "io/CMemoryWriteFile.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneUserDataSerializer.h"
#include "video/IVideoDriver.h"
#include "fuzz_scene_world.h"

using namespace engine;

namespace
{

// A file system without files: texture and mesh names in the scene open nothing.
// Touches what the serializer is handed.
class TouchingSerializer : public scene::ISceneUserDataSerializer
{
public:
	void OnCreateNode(scene::ISceneNode* node) override { Sink = Sink + node->getType(); }
	void OnReadUserData(scene::ISceneNode*, io::IAttributes* userData) override
	{
		for (int i = 0; i < userData->getAttributeCount(); ++i)
			Sink = Sink + userData->getAttributeAsString(i).size();
	}
	io::IAttributes* createUserData(scene::ISceneNode*) override { return nullptr; }
	volatile size_t Sink = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static fuzzworld::Scene scene;
	std::vector<char> copy(data, data + size);
	io::IReadFile* file = io::createMemoryReadFile(copy.data(), long(size), "fuzz.scn", false);
	if (!file)
		return 0;
	TouchingSerializer serializer;
	scene.Smgr->loadScene(file, &serializer);
	file->drop();

	scene.Smgr->update(16.0f);
	scene.Smgr->drawAll();
	io::CMemoryWriteFile* out = new io::CMemoryWriteFile();
	scene.Smgr->saveScene(out);
	out->drop();
	scene.Smgr->clear();
	return 0;
}
