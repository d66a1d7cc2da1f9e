#pragma once
// A render handler that records the shape drawing calls tests look at, and a
// stream over bytes in memory (optionally inside one open tag).
#include "../support/MemoryFile.h"
#include "../support/NullRenderHandler.h"
#include "../support/SwfTagHeader.h"
#include "flash/image.h"
#include "flash/stream.h"

#include <memory>
#include <string>
#include <vector>

namespace flashtest
{

class RenderRecorder : public NullRenderHandler
{
public:
	RenderRecorder() { flash::s_render_handler = this; }
	~RenderRecorder() override { flash::s_render_handler = nullptr; }

	void set_matrix(const flash::matrix& m) override { matrices.push_back(m); }
	void draw_mesh_strip(const void* coords, int count) override
	{
		const float* f = static_cast<const float*>(coords);
		strips.emplace_back(f, f + count * 2);
		calls.push_back("mesh " + std::to_string(count));
	}
	void draw_line_strip(const void* coords, int count) override
	{
		const float* f = static_cast<const float*>(coords);
		lines.emplace_back(f, f + count * 2);
		calls.push_back("line " + std::to_string(count));
	}
	void fill_style_color(int, const flash::rgba& c) override
	{
		calls.push_back("color " + std::to_string(c.m_r) + "," + std::to_string(c.m_g) + "," + std::to_string(c.m_b) +
		                "," + std::to_string(c.m_a));
	}
	void fill_style_bitmap(int, flash::bitmap_info*, const flash::matrix&, bitmap_wrap_mode wrap) override
	{
		calls.push_back(wrap == WRAP_REPEAT ? "bitmap repeat" : "bitmap clamp");
	}
	void line_style_color(flash::rgba c) override
	{
		calls.push_back("line color " + std::to_string(c.m_r) + "," + std::to_string(c.m_g) + "," +
		                std::to_string(c.m_b) + "," + std::to_string(c.m_a));
	}
	void line_style_width(float w) override { calls.push_back("line width " + std::to_string(int(w))); }
	// Keeps the pixels of the last RGBA bitmap made.
	flash::bitmap_info* create_bitmap_info_rgba(flash::image_rgba* image) override
	{
		rgba_width = image->m_width;
		rgba_height = image->m_height;
		rgba.clear();
		for (int y = 0; y < image->m_height; ++y) {
			const uint8_t* row = flash::scanline(image, y);
			rgba.insert(rgba.end(), row, row + image->m_width * 4);
		}
		return new flash::bitmap_info;
	}

	std::vector<std::string> calls;
	std::vector<std::vector<float>> strips;
	std::vector<std::vector<float>> lines;
	std::vector<flash::matrix> matrices;
	std::vector<uint8_t> rgba;
	int rgba_width = 0;
	int rgba_height = 0;
};

// A stream over bytes; with tag_code >= 0 the bytes are the body of one tag,
// which is opened.
struct StreamOver
{
	explicit StreamOver(std::vector<unsigned char> bytes, int tag_code = -1)
	{
		if (tag_code >= 0) {
			std::vector<unsigned char> tagged;
			flashtest::putLongTagHeader(tagged, uint32_t(tag_code), uint32_t(bytes.size()));
			tagged.insert(tagged.end(), bytes.begin(), bytes.end());
			// Whatever follows the tag, for readers that run past its end.
			for (int i = 0; i < 64; ++i)
				tagged.push_back(0xFF);
			bytes = tagged;
		}
		source.bytes = std::move(bytes);
		file.reset(openMemoryFile(&source));
		in.reset(new flash::stream(file.get()));
		if (tag_code >= 0)
			in->open_tag();
	}
	MemorySource source;
	std::unique_ptr<flash::fl_file> file;
	std::unique_ptr<flash::stream> in;
};

} // namespace flashtest
