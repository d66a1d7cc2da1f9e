/*
 * Builds SWF files byte by byte and plays them through the real player. Timeline appends encoded
 * tags to one buffer, Movie wraps that buffer in a file header and optionally compresses it, and
 * MovieTest stores the result under a name. Loading makes the player call the static opener, which
 * looks the name up and hands back a memory file. Opener and log callbacks reach the running test
 * through a static pointer, so one fixture is active at a time.
 */
#pragma once
// Small SWF movies written in tests (header, tags, timelines, place records,
// buttons) and a player that opens them from memory by name, counting how
// often each is opened, with trace lines and warnings collected from the log.
#include "ActionAssembler.h"
#include "BitWriter.h"
#include "MemoryFile.h"
#include "ShapeWriter.h"
#include "SwfTagHeader.h"
#include "base/log.h"
#include "flash/as_standard_member.h"
#include "flash/event_id.h"
#include "flash/player.h"
#include "flash/root.h"
#include "flash/sprite_instance.h"
#include "flash/tag_loaders.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace flashtest
{

inline Bytes rectRecord(int xmin, int xmax, int ymin, int ymax)
{
	BitWriter w;
	// Each coordinate gets a 16-bit signed field, so the record is 5 + 4 * 16 = 69 bits, padded to
	// 9 bytes. Values must fit -32768 to 32767 twips.
	w.put(16, 5);
	for (int v : {xmin, xmax, ymin, ymax})
		w.put(uint32_t(v) & 0xFFFF, 16);
	return w.bytes();
}

// A translation only (twips).
inline Bytes matrixRecord(int tx, int ty)
{
	BitWriter w;
	// Two clear bits say that neither scale nor rotation follows. The translation fields are 17
	// bits signed, which limits each to -65536 to 65535 twips.
	w.put(0, 1);
	w.put(0, 1);
	w.put(17, 5);
	w.put(uint32_t(tx) & 0x1FFFF, 17);
	w.put(uint32_t(ty) & 0x1FFFF, 17);
	return w.bytes();
}

inline Bytes tagBytes(int code, const Bytes& body, bool long_form = false)
{
	Bytes out;
	// The short header keeps the length in its low 6 bits, and 63 there announces a long header,
	// so 62 is the longest short body. ShowFrame with no body becomes 1 << 6 = 0x0040.
	if (body.size() >= 63 || long_form)
		putLongTagHeader(out, uint32_t(code), uint32_t(body.size()));
	else
		putU16(out, uint32_t(code << 6) | uint32_t(body.size()));
	out.insert(out.end(), body.begin(), body.end());
	return out;
}

inline Bytes concat(std::initializer_list<Bytes> parts)
{
	Bytes out;
	for (const Bytes& p : parts)
		out.insert(out.end(), p.begin(), p.end());
	return out;
}

// A timeline's tags (a movie's or a sprite's).
class Timeline
{
public:
	Timeline& tag(int code, const Bytes& body)
	{
		const Bytes t = tagBytes(code, body);
		m_tags.insert(m_tags.end(), t.begin(), t.end());
		return *this;
	}
	// Appends the bytes as they are, with no header added, so the caller supplies complete tags or
	// deliberately odd data.
	Timeline& raw(const Bytes& bytes)
	{
		m_tags.insert(m_tags.end(), bytes.begin(), bytes.end());
		return *this;
	}
	Timeline& showFrame() { return tag(1, {}); }
	Timeline& action(const Asm& code) { return tag(12, code.program()); }
	Timeline& trace(const std::string& text) { return action(Asm().push({S(text)}).a(Trace)); }
	Timeline& label(const std::string& name)
	{
		Bytes b;
		putString(b, name);
		return tag(43, b);
	}
	// PlaceObject2: a new character (id > 0) or a move (id 0), optionally named
	// and translated (pixels).
	Timeline& place(int depth, int id, const std::string& name = "", int x = 0, int y = 0, bool move = false)
	{
		Bytes b;
		const bool has_matrix = x != 0 || y != 0;
		// The flags announce which fields follow, in the order depth, id, matrix, name. Placing id
		// 5 named "a" at x 10 gives 0x20 | 0x04 | 0x02 = 0x26. The move bit comes from the move
		// argument alone, and x = y = 0 writes no matrix at all.
		b.push_back(uint8_t((name.empty() ? 0 : 0x20) | (has_matrix ? 0x04 : 0) | (id ? 0x02 : 0) | (move ? 0x01 : 0)));
		putU16(b, uint32_t(depth));
		if (id)
			putU16(b, uint32_t(id));
		if (has_matrix) {
			const Bytes m = matrixRecord(x * 20, y * 20);
			b.insert(b.end(), m.begin(), m.end());
		}
		if (!name.empty())
			putString(b, name);
		return tag(26, b);
	}
	Timeline& remove(int depth)
	{
		Bytes b;
		putU16(b, uint32_t(depth));
		return tag(28, b);
	}
	// DefineSprite of a nested timeline.
	Timeline& sprite(int id, int frames, const Timeline& inner)
	{
		Bytes b;
		putU16(b, uint32_t(id));
		putU16(b, uint32_t(frames));
		b.insert(b.end(), inner.m_tags.begin(), inner.m_tags.end());
		// A sprite's tag list needs its own End tag, added here, so the inner timeline must not
		// carry one.
		const Bytes end = tagBytes(0, {});
		b.insert(b.end(), end.begin(), end.end());
		return tag(39, b);
	}
	// A DefineShape: a filled rectangle of w x h pixels at the origin.
	Timeline& shape(int id, int w, int h)
	{
		Bytes b;
		putU16(b, uint32_t(id));
		const Bytes body = filledRectShape(w * 20, h * 20);
		b.insert(b.end(), body.begin(), body.end());
		return tag(2, b);
	}
	Timeline& exportAs(int id, const std::string& name)
	{
		Bytes b;
		// The count of entries; each call writes a tag with a single one.
		putU16(b, 1);
		putU16(b, uint32_t(id));
		putString(b, name);
		return tag(56, b);
	}
	Timeline& importFrom(const std::string& url, int id, const std::string& name)
	{
		Bytes b;
		putString(b, url);
		putU16(b, 1);
		putU16(b, uint32_t(id));
		putString(b, name);
		return tag(57, b);
	}

	Bytes m_tags;
};

struct Movie
{
	Movie() {}
	explicit Movie(const Timeline& t) : timeline(t) {}

	// The whole file: header, rectangle, rate, count, tags, End.
	Bytes bytes() const
	{
		Bytes body = rectRecord(0, width * 20, 0, height * 20);
		// The rate is 8.8 fixed point stored low byte first: the default 0x0C00 is 12 frames per
		// second.
		putU16(body, rate);
		putU16(body, uint32_t(frames));
		body.insert(body.end(), timeline.m_tags.begin(), timeline.m_tags.end());
		if (end_tag) {
			const Bytes end = tagBytes(0, {});
			body.insert(body.end(), end.begin(), end.end());
		}
		Bytes out = {uint8_t(compressed ? 'C' : 'F'), 'W', 'S', uint8_t(version)};
		// The length counts the 8 header bytes plus the body before compression, also for a
		// compressed file. A nonzero length member is written unchanged, so a test can declare a
		// size that differs from the real one.
		putU32(out, length ? length : uint32_t(body.size() + 8));
		if (!compressed) {
			out.insert(out.end(), body.begin(), body.end());
			return out;
		}
		// compressBound gives the worst case for the buffer; compress then lowers size to what it
		// really wrote, and only that many bytes are appended. The 8 header bytes stay
		// uncompressed.
		uLongf size = compressBound(uLong(body.size()));
		Bytes packed(size);
		compress(packed.data(), &size, body.data(), uLong(body.size()));
		out.insert(out.end(), packed.begin(), packed.begin() + long(size));
		return out;
	}

	Timeline timeline;
	int version = 8;
	int frames = 1;
	uint16_t rate = 0x0C00;
	int width = 550;
	int height = 400;
	bool compressed = false;
	bool end_tag = true;
	uint32_t length = 0; // 0: the real length
};

class MovieTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Set before the callbacks are registered, because both find the fixture through it and do
		// nothing while it is null.
		s_current = this;
		flash::standard_method_map_init();
		flash::register_log_callback(&MovieTest::capture);
		flash::register_file_opener_callback(&MovieTest::open);
		m_player = new flash::player();
	}

	void TearDown() override
	{
		// The root and then the player are let go while the callbacks are still registered, so log
		// lines printed on the way out still have a fixture to land in.
		m_root = nullptr;
		m_player = nullptr;
		flash::register_file_opener_callback(nullptr);
		flash::register_log_callback(nullptr);
		flash::clear_standard_method_map();
		flash::clears_tag_loaders();
		flash::set_verbose_parse(false);
		s_current = nullptr;
	}

	void addFile(const std::string& name, const Bytes& bytes) { m_files[name] = bytes; }

	// Loads the movie as name and keeps its root.
	flash::root* load(const Movie& movie, const std::string& name = "test.swf")
	{
		addFile(name, movie.bytes());
		m_root = m_player->load_file(name.c_str());
		return m_root.get_ptr();
	}

	flash::sprite_instance* timeline() const
	{
		return flash::cast_to<flash::sprite_instance>(m_root->get_root_movie());
	}

	// Plays n frames at the movie's rate; answers the trace lines printed.
	std::string play(int n = 1)
	{
		// Traces start afresh on each call, which also drops those printed during load; warnings
		// pile up for the whole test.
		m_traces.clear();
		for (int i = 0; i < n; ++i)
			m_root->advance(m_root->get_frame_time());
		return m_traces;
	}

	bool warned(const std::string& part) const { return m_warnings.find(part) != std::string::npos; }

	static flash::fl_file* open(const char* path)
	{
		if (!s_current)
			return nullptr;
		// Counted before the lookup, so attempts to open a name that was never added show up too.
		++s_current->m_opens[path];
		const auto it = s_current->m_files.find(path);
		if (it == s_current->m_files.end())
			return nullptr;
		// Every open gets its own source with a copy of the bytes, so position and counters start
		// at zero and writes do not reach m_files. Holding it by unique_ptr keeps its address
		// fixed when the vector grows, which the open file's raw pointer relies on.
		s_current->m_sources.push_back(std::make_unique<MemorySource>());
		s_current->m_sources.back()->bytes = it->second;
		return openMemoryFile(s_current->m_sources.back().get());
	}

	static void capture(bool is_error, const char* line)
	{
		if (s_current)
			(is_error ? s_current->m_warnings : s_current->m_traces) += line;
	}

	flash::smart_ptr<flash::player> m_player;
	flash::smart_ptr<flash::root> m_root;
	std::map<std::string, Bytes> m_files;
	std::map<std::string, int> m_opens;
	std::vector<std::unique_ptr<MemorySource>> m_sources;
	std::string m_traces;
	std::string m_warnings;

	static MovieTest* s_current;
};

inline MovieTest* MovieTest::s_current = nullptr;

} // namespace flashtest
