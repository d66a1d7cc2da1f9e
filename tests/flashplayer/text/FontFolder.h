#pragma once
// The TrueType font of the text tests: Liberation Sans from fonts-liberation2
// (or another font given, such as IPAGothic for Japanese text),
// also put in a folder under the name the game's font hook answers, with that
// folder as the engine's working directory while a test runs. Each process has a
// folder of its own: test shards run side by side.
#include "base/player_hooks.h"
#include "io/CFileSystem.h"
#include "menufx/player_hooks.h"

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace flashtest
{

class FontFolder
{
public:
	static std::string liberationSans() { return "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"; }

	static std::string ipaGothic() { return "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"; }

	explicit FontFolder(const std::string& font = liberationSans(), const char* tag = "fonts-")
	{
		m_fs = new engine::io::CFileSystem();
		m_directory = std::string(VYRE_TEST_BUILD_DIR) + "/" + tag + std::to_string(getpid()) + "/";
		std::system(("mkdir -p " + m_directory + " && cp -f " + font + " " + m_directory + "Arial.ttf").c_str());
		m_previous = m_fs->getWorkingDirectory();
		m_fs->changeWorkingDirectoryTo(m_directory.c_str());
		SetPlayerFileSystem(m_fs);
	}
	~FontFolder()
	{
		m_fs->changeWorkingDirectoryTo(m_previous.c_str());
		SetPlayerFileSystem(nullptr);
		m_fs->drop();
		std::system(("rm -rf " + m_directory).c_str());
	}
	FontFolder(const FontFolder&) = delete;
	FontFolder& operator=(const FontFolder&) = delete;

private:
	engine::io::CFileSystem* m_fs;
	std::string m_directory;
	std::string m_previous;
};

} // namespace flashtest
