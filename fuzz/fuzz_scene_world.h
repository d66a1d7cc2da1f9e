#pragma once
// A scene manager over the null driver and a file system that opens nothing, so a
// fuzzed scene file can name any texture or model without touching the disk.
// Made once per fuzz process; never released (the process ends with it).
#include "io/CFileSystem.h"
#include "scene/CSceneManager.h"
#include "video/IVideoDriver.h"

namespace fuzzworld
{

class NoFilesFileSystem : public engine::io::CFileSystem
{
public:
	engine::io::IReadFile* createAndOpenFile(const char*) override { return nullptr; }
	bool existFile(const char*) const override { return false; }
};

struct Scene
{
	Scene()
	    : Fs(new NoFilesFileSystem()),
	      Driver(engine::video::createNullDriver(Fs, engine::core::dimension2d<int>(800, 480))),
	      Smgr(new engine::scene::CSceneManager(Driver, Fs, nullptr))
	{
	}
	engine::io::CFileSystem* Fs;
	engine::video::IVideoDriver* Driver;
	engine::scene::CSceneManager* Smgr;
};

} // namespace fuzzworld
