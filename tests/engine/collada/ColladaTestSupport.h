#pragma once
// A scene manager over "/Home/" holding copies of the scene files bdae_writer
// made for the tests, a resource-file cache over the same file system and
// driver, and a logger that keeps every line.
#include <fstream>
#include <string>

#include "../os/CapturingLogger.h"
#include "../scene/SceneHomeTest.h"
#include "collada/CResFileManager.h"
#include "os/Printer.h"

namespace colladatest
{

inline std::string filesDir() { return VYRE_COLLADA_FILES; }

inline std::string readFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ColladaTest : public scenetest::SceneHomeTest
{
protected:
	void SetUp() override
	{
		SceneHomeTest::SetUp();
		for (const char* name : {"box.bdae", "box_interleaved.bdae", "box_plain.bdae", "billboard.bdae", "crate.png"})
			iotest::writeHostFile(Home + "/" + name, readFile(filesDir() + "/" + name));
		Log = new enginetest::CapturingLogger();
		engine::os::Printer::setLogger(Log);
		Manager = new engine::collada::CResFileManager(Fs, Driver);
	}

	void TearDown() override
	{
		Manager->drop();
		engine::os::Printer::setLogger(nullptr);
		Log->drop();
		SceneHomeTest::TearDown();
	}

	// Lines at warning level or above.
	std::vector<std::string> warnings() const
	{
		std::vector<std::string> out;
		for (const auto& l : Log->Lines)
			if (l.second >= engine::ELL_WARNING)
				out.push_back(l.first);
		return out;
	}

	enginetest::CapturingLogger* Log = nullptr;
	engine::collada::CResFileManager* Manager = nullptr;
};

} // namespace colladatest
