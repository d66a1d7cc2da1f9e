#pragma once
// A scene manager over the engine's file system, with "/Home/" a fresh
// folder of the build tree for the duration of each test.
#include <string>

#include "../io/IoTestSupport.h"
#include "SceneTestSupport.h"
#include "io/CFileSystem.h"
#include "osp/HostControl.h"

namespace scenetest
{

class SceneHomeTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Home = iotest::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
		Run = new osp::control::HeadlessRun(Home);
		Fs = new engine::io::CFileSystem();
		Driver = new RecordingDriver();
		Smgr = new engine::scene::CSceneManager(Driver, Fs, nullptr);
	}

	void TearDown() override
	{
		Smgr->drop();
		Driver->drop();
		Fs->drop();
		delete Run;
		iotest::removeDir(Home);
	}

	std::string Home;
	osp::control::HeadlessRun* Run = nullptr;
	engine::io::CFileSystem* Fs = nullptr;
	RecordingDriver* Driver = nullptr;
	engine::scene::CSceneManager* Smgr = nullptr;
};

} // namespace scenetest
