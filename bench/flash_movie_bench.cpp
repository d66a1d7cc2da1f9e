// Loading and playing compressed movies whose single tags are megabytes long: a
// 4 MiB action block, and 2 MiB frame label, metadata, export name and placed
// name. Each iteration loads the movie afresh (nothing cached) and plays two
// frames. Reports the movie's inflated bytes per second.
#include "base/fl_file.h"
#include "base/log.h"
#include "flash/as_standard_member.h"
#include "flash/player.h"
#include "flash/root.h"
#include "flash/tag_loaders.h"

#include "flashplayer/support/SwfTagHeader.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;
const int MIB = 1 << 20;

void put16(Bytes& out, uint32_t v)
{
	out.push_back(uint8_t(v));
	out.push_back(uint8_t(v >> 8));
}

void put32(Bytes& out, uint32_t v)
{
	put16(out, v & 0xFFFF);
	put16(out, v >> 16);
}

// Wraps a body in a tag header carrying its code and byte count. The header comes from
// putLongTagHeader whatever the size, so empty tags such as tag(0, {}) take the same form as the
// megabyte ones.
Bytes tag(int code, const Bytes& body)
{
	Bytes out;
	flashtest::putLongTagHeader(out, uint32_t(code), uint32_t(body.size()));
	out.insert(out.end(), body.begin(), body.end());
	return out;
}

// The closing zero is extra: text(2 * MIB, 'L') is 2097153 bytes long.
Bytes text(int length, char letter)
{
	Bytes out(static_cast<size_t>(length), static_cast<uint8_t>(letter));
	out.push_back(0);
	return out;
}

Bytes with(Bytes head, const Bytes& tail)
{
	head.insert(head.end(), tail.begin(), tail.end());
	return head;
}

// A DefineShape with id 1: empty bounds, no styles, the end record.
Bytes shape() { return tag(2, {1, 0, 0, 0, 0, 0, 0}); }

// Version 8, 550 x 400 pixels, 12 frames a second, one frame; compressed.
Bytes movie(const std::vector<Bytes>& tags, size_t* inflated)
{
	// The frame rectangle: field size 16, then 0, 11000, 0, 8000 twips.
	Bytes body;
	{
		// Twips are twentieths of a pixel: 550 * 20 = 11000 and 400 * 20 = 8000. The fields are
		// signed, so a value must stay below 32768 to fit 16 bits.
		const uint32_t values[4] = {0, 11000, 0, 8000};
		std::string bits = "10000";
		for (uint32_t v : values)
			for (int b = 15; b >= 0; --b)
				bits += (v >> b) & 1 ? '1' : '0';
		// 5 + 4 * 16 = 69 bits, padded to 72: the rectangle fills 9 bytes and the next field
		// starts on a byte boundary.
		while (bits.size() % 8)
			bits += '0';
		for (size_t i = 0; i < bits.size(); i += 8)
			body.push_back(uint8_t(std::stoi(bits.substr(i, 8), nullptr, 2)));
	}
	// The rate is 8.8 fixed point, low byte first: 12 << 8 is written as 00 0C.
	put16(body, 12 << 8);
	put16(body, 1);
	for (const Bytes& t : tags)
		body.insert(body.end(), t.begin(), t.end());
	// ShowFrame, then End, follow the caller's tags, so these belong to the single frame.
	const Bytes end = with(tag(1, {}), tag(0, {}));
	body.insert(body.end(), end.begin(), end.end());
	*inflated = body.size() + 8;
	// These four bytes and the length after them stay uncompressed. The length counts the 8 header
	// bytes plus the body before compression.
	Bytes out = {'C', 'W', 'S', 8};
	put32(out, uint32_t(body.size() + 8));
	uLongf size = compressBound(uLong(body.size()));
	Bytes packed(size);
	// size goes in as the buffer's capacity and comes back as the packed length, so only that many
	// bytes are copied below.
	compress2(packed.data(), &size, body.data(), uLong(body.size()), 9);
	out.insert(out.end(), packed.begin(), packed.begin() + long(size));
	return out;
}

Bytes action_block()
{
	// Push with a 10-byte payload: type 0 (string), eight letters and the closing zero.
	const Bytes push = {0x96, 10, 0, 0, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0};
	Bytes step = push;
	step.push_back(0x17); // Pop
	Bytes actions;
	actions.reserve(size_t(4 * MIB) + 64);
	// A step is 14 bytes, so 299593 of them make 4194302 bytes; the ending adds 11, within the 64
	// spare bytes reserved. Each push is popped at once, so the stack doesn't grow.
	while (actions.size() + step.size() <= size_t(4 * MIB))
		actions.insert(actions.end(), step.begin(), step.end());
	const Bytes done = {0x96, 6, 0, 0, 'd', 'o', 'n', 'e', 0, 0x26, 0}; // trace("done"), End
	actions.insert(actions.end(), done.begin(), done.end());
	return tag(12, actions);
}

// The opener callback receives only a name, so load_and_play passes its movie through this
// pointer. It borrows that function's local buffer.
const Bytes* s_movie = nullptr;

struct memory_source
{
	const Bytes* bytes;
	size_t position;
};

// Ignores the name and opens the current movie at position 0. The fl_file's close callback deletes
// the source.
flash::fl_file* open_movie(const char*)
{
	memory_source* source = new memory_source{s_movie, 0};
	return new flash::fl_file(
	    source,
	    [](void* to, int n, void* d) -> int {
		    memory_source* s = static_cast<memory_source*>(d);
		    // Can't wrap below zero: reads are clamped to what is left and seeks past the end are
		    // refused.
		    const size_t left = s->bytes->size() - s->position;
		    const size_t count = size_t(n) < left ? size_t(n) : left;
		    std::memcpy(to, s->bytes->data() + s->position, count);
		    s->position += count;
		    return int(count);
	    },
	    [](const void*, int, void*) -> int { return 0; },
	    [](int position, void* d) -> int {
		    memory_source* s = static_cast<memory_source*>(d);
		    if (position < 0 || size_t(position) > s->bytes->size())
			    return 4;
		    s->position = size_t(position);
		    return 0;
	    },
	    [](void* d) -> int {
		    memory_source* s = static_cast<memory_source*>(d);
		    s->position = s->bytes->size();
		    return 0;
	    },
	    [](const void* d) -> int { return int(static_cast<const memory_source*>(d)->position); },
	    [](void* d) -> bool {
		    const memory_source* s = static_cast<const memory_source*>(d);
		    return s->position >= s->bytes->size();
	    },
	    [](void* d) -> int {
		    delete static_cast<memory_source*>(d);
		    return 0;
	    });
}

void quiet(bool, const char*) {}

void load_and_play(benchmark::State& state, const std::vector<Bytes>& tags)
{
	size_t inflated = 0;
	const Bytes file = movie(tags, &inflated);
	s_movie = &file;
	flash::register_log_callback(quiet);
	flash::register_file_opener_callback(open_movie);
	for (auto _ : state) {
		flash::standard_method_map_init();
		{
			// The inner scope releases the root and player before the method map and tag loaders
			// are cleared below.
			flash::smart_ptr<flash::player> p(new flash::player());
			flash::smart_ptr<flash::root> r = p->load_file("long.swf");
			if (!r) {
				state.SkipWithError("the movie did not load");
				break;
			}
			r->advance(r->get_frame_time());
			r->advance(r->get_frame_time());
		}
		flash::clear_standard_method_map();
		flash::clears_tag_loaders();
	}
	flash::register_file_opener_callback(nullptr);
	flash::register_log_callback(nullptr);
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(inflated));
	state.counters["file_bytes"] = double(file.size());
}

void BM_ActionBlock4MiB(benchmark::State& state) { load_and_play(state, {action_block()}); }

void BM_FrameLabel2MiB(benchmark::State& state) { load_and_play(state, {tag(43, text(2 * MIB, 'L'))}); }

void BM_Metadata2MiB(benchmark::State& state)
{
	// Tag 69 holds the file attributes; 0x10 flags that metadata is present.
	load_and_play(state, {tag(69, {0x10, 0, 0, 0}), tag(77, text(2 * MIB, 'm'))});
}

void BM_ExportName2MiB(benchmark::State& state)
{
	// One export: count 1, then character id 1, the shape defined just before, then its name.
	load_and_play(state, {shape(), tag(56, with({1, 0, 1, 0}, text(2 * MIB, 'e')))});
}

void BM_PlacedName2MiB(benchmark::State& state)
{
	// Flags 0x22 announce a character and a name; depth 1 and character id 1 follow, then the
	// name.
	load_and_play(state, {shape(), tag(26, with({0x22, 1, 0, 1, 0}, text(2 * MIB, 'p')))});
}

} // namespace

BENCHMARK(BM_ActionBlock4MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameLabel2MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Metadata2MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportName2MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlacedName2MiB)->Unit(benchmark::kMillisecond);
