#pragma once
// Shared helpers of the file tests: a logger that keeps warnings, scratch
// folders in the build tree and whole-file helpers on the host.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "ILogger.h"
#include "io/IReadFile.h"
#include "os/Printer.h"

namespace iotest
{

class CaptureLogger : public engine::ILogger
{
public:
	engine::ELOG_LEVEL getLogLevel() const override { return engine::ELL_INFORMATION; }
	void setLogLevel(engine::ELOG_LEVEL) override {}
	void log(const char* text, engine::ELOG_LEVEL level) override { keep(text, nullptr, level); }
	void log(const char* text, const char* hint, engine::ELOG_LEVEL level) override { keep(text, hint, level); }
	void log(const char16_t*, const char16_t*, engine::ELOG_LEVEL level) override { keep("(wide)", nullptr, level); }
	void log(const char16_t*, engine::ELOG_LEVEL level) override { keep("(wide)", nullptr, level); }

	std::vector<std::string> warnings;

private:
	void keep(const char* text, const char* hint, engine::ELOG_LEVEL level)
	{
		if (level < engine::ELL_WARNING)
			return;
		std::string line = text ? text : "";
		if (hint)
			line += std::string(" ") + hint;
		warnings.push_back(line);
	}
};

//! Installs a capturing logger for the life of the object.
class ScopedLogCapture
{
public:
	ScopedLogCapture() : Logger(new CaptureLogger()) { engine::os::Printer::setLogger(Logger); }
	~ScopedLogCapture()
	{
		engine::os::Printer::setLogger(nullptr);
		Logger->drop();
	}
	const std::vector<std::string>& warnings() const { return Logger->warnings; }

private:
	CaptureLogger* Logger;
};

inline std::string buildDir() { return VYRE_TEST_BUILD_DIR; }

inline bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

//! A fresh, empty scratch folder under the build tree, private to this
//! process (tests run in parallel processes).
inline std::string freshDir(const std::string& name)
{
	const std::string dir = buildDir() + "/io_scratch/" + name + "." + std::to_string(getpid());
	run("rm -rf '" + dir + "' && mkdir -p '" + dir + "'");
	return dir;
}

inline void removeDir(const std::string& dir) { run("rm -rf '" + dir + "'"); }

//! A scratch folder removed again at the end of the scope.
class ScratchDir
{
public:
	explicit ScratchDir(const std::string& name) : Path(freshDir(name)) {}
	~ScratchDir() { removeDir(Path); }
	const std::string& path() const { return Path; }

private:
	std::string Path;
};

inline void writeHostFile(const std::string& path, const std::string& bytes)
{
	std::ofstream out(path, std::ios::binary);
	out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readHostFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

//! Deterministic bytes that do not compress (a small linear congruential stream).
inline std::string noiseBytes(size_t n, unsigned seed)
{
	std::string s(n, '\0');
	unsigned x = seed * 2654435761u + 1u;
	for (size_t i = 0; i < n; ++i) {
		x = x * 1103515245u + 12345u;
		s[i] = static_cast<char>(x >> 24);
	}
	return s;
}

//! Text that compresses well.
inline std::string textBytes(size_t lines)
{
	std::string s;
	for (size_t i = 0; i < lines; ++i)
		s += "line " + std::to_string(i) + " of a compressible text file\n";
	return s;
}

//! Reads a file from its current position to its end.
inline std::string readRest(engine::io::IReadFile* file)
{
	std::string out;
	char buffer[777];
	for (;;) {
		const int n = file->read(buffer, sizeof(buffer));
		if (n <= 0)
			break;
		out.append(buffer, static_cast<size_t>(n));
	}
	return out;
}

} // namespace iotest
