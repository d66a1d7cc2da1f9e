#pragma once
// Shared by the image loader and driver tests: whole files from the host,
// loading through a memory file, reference pixels and a log of the lines at
// warning level and above.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../os/CapturingLogger.h"
#include "io/IReadFile.h"
#include "os/Printer.h"
#include "video/IImage.h"
#include "video/IImageLoader.h"

namespace videotest
{

inline std::vector<unsigned char> readHostFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string imagesDir() { return VYRE_VIDEO_IMAGES; }

//! The bytes as an engine file named name (the bytes must outlive the file).
inline engine::io::IReadFile* memoryFile(std::vector<unsigned char>& bytes, const std::string& name)
{
	static unsigned char empty = 0;
	return engine::io::createMemoryReadFile(bytes.empty() ? &empty : bytes.data(), long(bytes.size()), name.c_str(),
	                                        false);
}

//! What loader makes of the bytes, read as a file named name.
inline engine::video::IImage* loadBytes(const engine::video::IImageLoader& loader, std::vector<unsigned char>& bytes,
                                        const std::string& name = "image")
{
	engine::io::IReadFile* file = memoryFile(bytes, name);
	engine::video::IImage* image = loader.loadImage(file);
	file->drop();
	return image;
}

//! Counts the log lines at warning level and above while it lives.
class WarningCount
{
public:
	WarningCount() : Logger(new enginetest::CapturingLogger()) { engine::os::Printer::setLogger(Logger); }
	~WarningCount()
	{
		engine::os::Printer::setLogger(nullptr);
		Logger->drop();
	}
	int count() const
	{
		int n = 0;
		for (const auto& line : Logger->Lines)
			n += line.second >= engine::ELL_WARNING ? 1 : 0;
		return n;
	}
	std::string lines() const
	{
		std::string all;
		for (const auto& line : Logger->Lines)
			all += line.first + "\n";
		return all;
	}
	bool contains(const std::string& text, engine::ELOG_LEVEL level) const { return Logger->contains(text, level); }
	void reset() { Logger->Lines.clear(); }

private:
	enginetest::CapturingLogger* Logger;
};

//! Compares every pixel with reference RGBA bytes: exactly, or on the top
//! bits only for channels the image keeps in 5 bits, or within a tolerance.
inline void expectPixels(engine::video::IImage* image, const std::vector<unsigned char>& rgba, int width, int height,
                         const std::string& what, int tolerance = 0)
{
	ASSERT_NE(nullptr, image) << what;
	ASSERT_EQ(width, image->getDimension().Width) << what;
	ASSERT_EQ(height, image->getDimension().Height) << what;
	ASSERT_EQ(size_t(width) * height * 4, rgba.size()) << what;
	const bool fiveBits = image->getColorFormat() == engine::video::ECF_A1R5G5B5;
	int mismatches = 0;
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x) {
			const engine::video::SColor c = image->getPixel(x, y);
			const unsigned char* want = &rgba[(size_t(y) * width + x) * 4];
			const int got[4] = {c.R, c.G, c.B, c.A};
			for (int k = 0; k < 4; ++k) {
				int expected = want[k];
				int actual = got[k];
				if (fiveBits && k < 3) {
					expected >>= 3;
					actual >>= 3;
				}
				if (std::abs(expected - actual) > tolerance && mismatches++ < 5)
					ADD_FAILURE() << what << " pixel (" << x << ", " << y << ") channel " << k << ": " << actual
					              << " for " << expected;
			}
		}
}

} // namespace videotest
