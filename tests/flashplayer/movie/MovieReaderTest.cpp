// Reading movies: the header, the tag loop, timelines and labels, the bounds
// on what a movie may ask for, and the tag stream of every corpus movie
// against an independent reading.
#include "../support/MovieFixture.h"

#include "flash/execute_tag.h"
#include "flash/generic_character.h"
#include "flash/sound.h"
#include "flash/movie_def_impl.h"
#include "flash/sprite_definition.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace flashtest;

namespace
{

flash::movie_def_impl* movieOf(flash::movie_definition* m) { return flash::cast_to<flash::movie_def_impl>(m); }

} // namespace

class MovieReader : public MovieTest
{
protected:
	flash::movie_def_impl* read(const Movie& movie)
	{
		addFile("m.swf", movie.bytes());
		return movieOf(m_player->create_movie("m.swf"));
	}
};

TEST_F(MovieReader, HeaderFieldsAsTheMovieStatesThem)
{
	struct Case
	{
		int frames;
		uint16_t rate;
		int width_twips;
		int expected_frames;
		float expected_rate;
		int expected_width;
	};
	const Case cases[] = {
	    {0, 0x0C00, 800 * 20, 1, 12.0f, 800},
	    {3, 0x0C80, 16010, 3, 12.5f, 801},
	    {65535, 0x1E00, 20, 65535, 30.0f, 1},
	};
	for (const Case& c : cases) {
		Movie movie;
		movie.frames = c.frames;
		movie.rate = c.rate;
		movie.width = 0;
		Bytes bytes = movie.bytes();
		// The width in twips, written directly into the rectangle.
		const Bytes r = rectRecord(0, c.width_twips, 0, 400);
		std::copy(r.begin(), r.end(), bytes.begin() + 8);
		addFile("h.swf", bytes);
		m_player->get_chardef_library().clear();
		flash::movie_def_impl* m = movieOf(m_player->create_movie("h.swf"));
		ASSERT_NE(m, nullptr);
		EXPECT_EQ(m->get_frame_count(), c.expected_frames);
		EXPECT_FLOAT_EQ(m->get_frame_rate(), c.expected_rate);
		EXPECT_EQ(m->get_width_pixels(), c.expected_width);
		EXPECT_TRUE(m->is_loaded());
	}
}

TEST_F(MovieReader, OnlyUpperCaseSignaturesAreMovies)
{
	for (const char* signature : {"fws", "cws", "FWT", "XYZ"}) {
		Movie movie(Timeline().trace("never"));
		Bytes bytes = movie.bytes();
		std::copy(signature, signature + 3, bytes.begin());
		addFile("bad.swf", bytes);
		m_player->get_chardef_library().clear();
		flash::movie_def_impl* m = movieOf(m_player->create_movie("bad.swf"));
		ASSERT_NE(m, nullptr) << signature;
		EXPECT_FALSE(m->is_loaded()) << signature;
		EXPECT_FLOAT_EQ(m->get_frame_rate(), 30.0f);
		EXPECT_EQ(m->get_playlist(0).size(), 0);
	}
	// Playing the empty definition touches no frame list.
	m_root = m_player->load_file("bad.swf");
	ASSERT_NE(m_root, nullptr);
	EXPECT_EQ(play(3), "");
}

TEST_F(MovieReader, CompressedBodyEndsAtTheHeaderLengthLessEight)
{
	// 1000 bytes claimed: the loop reads the body up to position 992 and no further,
	// though the tag after that point is there.
	Movie movie;
	movie.compressed = true;
	movie.end_tag = false;
	const int header_bytes = int(rectRecord(0, 1, 0, 1).size()) + 4;
	Bytes filler(992 - header_bytes - 6, 0x07);
	movie.timeline.tag(77, filler).trace("after the end");
	movie.length = 1000;
	flash::movie_def_impl* m = read(movie);
	ASSERT_NE(m, nullptr);
	EXPECT_EQ(m->get_loaded_bytes(), 992);
	EXPECT_EQ(m->get_file_bytes(), 1000);
	EXPECT_EQ(m->get_playlist(0).size(), 0);

	// The same movie plain and compressed reads the same tags.
	Movie plain(Timeline().trace("a").showFrame().trace("b"));
	plain.frames = 2;
	Movie packed = plain;
	packed.compressed = true;
	m_player->get_chardef_library().clear();
	EXPECT_EQ(read(plain)->get_playlist(1).size(), 1);
	m_player->get_chardef_library().clear();
	EXPECT_EQ(read(packed)->get_playlist(1).size(), 1);
}

TEST_F(MovieReader, ShowFrameAdvancesTheLoadingFrameWhateverItHolds)
{
	Movie movie(Timeline().trace("0").tag(1, Bytes(5, 0x12)).trace("1"));
	movie.frames = 3;
	flash::movie_def_impl* m = read(movie);
	ASSERT_NE(m, nullptr);
	EXPECT_EQ(m->get_loading_frame(), 1);
	EXPECT_EQ(m->get_playlist(0).size(), 1);
	EXPECT_EQ(m->get_playlist(1).size(), 1);
	EXPECT_EQ(m->get_playlist(2).size(), 0);
}

TEST_F(MovieReader, FrameLabelsNameTheLoadingFrameInAnyCaseLatestWins)
{
	Timeline inner;
	inner.label("inside").showFrame().label("inside").showFrame();
	Timeline t;
	t.sprite(5, 2, inner).showFrame().showFrame().label("Here").label("twice").showFrame().label("TWICE");
	Movie movie(t);
	movie.frames = 4;
	flash::movie_def_impl* m = read(movie);
	ASSERT_NE(m, nullptr);
	int frame = -1;
	for (const char* spelling : {"here", "HERE", "Here"}) {
		EXPECT_TRUE(m->get_labeled_frame(spelling, &frame)) << spelling;
		EXPECT_EQ(frame, 2);
	}
	EXPECT_TRUE(m->get_labeled_frame("twice", &frame));
	EXPECT_EQ(frame, 3);
	EXPECT_FALSE(m->get_labeled_frame("inside", &frame));

	flash::sprite_definition* sprite = flash::cast_to<flash::sprite_definition>(m->get_character_def(5));
	ASSERT_NE(sprite, nullptr);
	EXPECT_TRUE(sprite->get_labeled_frame("INSIDE", &frame));
	EXPECT_EQ(frame, 1);
	EXPECT_FALSE(sprite->get_labeled_frame("here", &frame));
	// A sprite asks its movie for the dictionary.
	EXPECT_EQ(sprite->get_character_def(5), sprite);
}

TEST_F(MovieReader, AbsurdSizesAreRefusedBeforeAnythingIsAllocated)
{
	// A header length beyond the limit: nothing is read.
	Movie huge(Timeline().trace("x"));
	huge.length = flash::MAX_MOVIE_BYTES + 1;
	flash::movie_def_impl* m = read(huge);
	ASSERT_NE(m, nullptr);
	EXPECT_FALSE(m->is_loaded());
	EXPECT_TRUE(warned("refused"));

	// Scene and label counts of 2^32 - 1 in a short tag end with the tag.
	Bytes scenes = {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x00};
	m_player->get_chardef_library().clear();
	m = read(Movie(Timeline().tag(86, scenes).trace("after")));
	ASSERT_NE(m, nullptr);
	EXPECT_EQ(m->get_playlist(0).size(), 1);

	// The same counts in a last tag that states more bytes than the file holds: the
	// entries stop where the data does (reads past it move nothing).
	Bytes cut;
	putLongTagHeader(cut, 86, 4096);
	cut.insert(cut.end(), {0xF0, 0xFF, 0xFF, 0xFF, 0x0F, 0x00, 'a', 0x00});
	Movie truncated(Timeline().trace("before").raw(cut));
	truncated.end_tag = false;
	m_player->get_chardef_library().clear();
	m = read(truncated);
	ASSERT_NE(m, nullptr);
	EXPECT_EQ(m->get_playlist(0).size(), 1);

	// A 65535 x 65535 lossless bitmap from a few bytes: an empty bitmap of the id.
	m_warnings.clear();
	Bytes bitmap;
	putU16(bitmap, 9);
	bitmap.push_back(5);
	putU16(bitmap, 65535);
	putU16(bitmap, 65535);
	bitmap.insert(bitmap.end(), {0x78, 0x9C, 0x03, 0x00});
	m_player->get_chardef_library().clear();
	m = read(Movie(Timeline().tag(36, bitmap)));
	ASSERT_NE(m, nullptr);
	ASSERT_NE(m->get_bitmap_character(9), nullptr);
	EXPECT_EQ(m->get_bitmap_character(9)->get_bitmap_info()->get_width(), 0);
	EXPECT_TRUE(warned("bitmap 9"));

	// A native image claiming 4 GiB.
	m_warnings.clear();
	Bytes native;
	putU16(native, 3);
	putU16(native, 2);
	putU16(native, 2);
	native.push_back(0);
	putU32(native, 0xFFFFFFFFu);
	m_player->get_chardef_library().clear();
	m = read(Movie(Timeline().tag(200, native)));
	ASSERT_NE(m, nullptr);
	EXPECT_NE(m->get_bitmap_character(3), nullptr);
	EXPECT_TRUE(warned("refused"));
}

TEST_F(MovieReader, SpritesNestedTooDeepAreSkippedWithAWarning)
{
	Timeline t;
	for (int level = 0; level < 40; ++level) {
		Timeline outer;
		outer.sprite(level + 1, 1, t).showFrame();
		t = outer;
	}
	flash::movie_def_impl* m = read(Movie(t));
	ASSERT_NE(m, nullptr);
	EXPECT_NE(m->get_character_def(40), nullptr);
	EXPECT_TRUE(warned("nested deeper"));
}

TEST_F(MovieReader, ActionBlocksAndStringsEndWithTheirTag)
{
	// A DoAction without its End action followed by a trace: the first block stops
	// at its tag's end and the second tag is read on its own.
	Bytes unended = {Push, 6, 0, 0, 'a', 'b', 'c', 'd', 0};
	unended.resize(6);
	Movie movie(Timeline().tag(12, unended).trace("second"));
	flash::movie_def_impl* m = read(movie);
	ASSERT_NE(m, nullptr);
	ASSERT_EQ(m->get_playlist(0).size(), 2);
	const flash::do_action* first = static_cast<const flash::do_action*>(m->get_playlist(0)[0]);
	EXPECT_EQ(first->get_buffer().size(), 1); // just the End the reader added
	// A frame label without its terminator ends at the tag's end.
	m_player->get_chardef_library().clear();
	m = read(Movie(Timeline().tag(43, Bytes{'a', 'b'}).trace("x")));
	int frame = -1;
	EXPECT_TRUE(m->get_labeled_frame("ab", &frame));
}

TEST_F(MovieReader, LongTagsAreReadWhole)
{
	// Texts and action blocks far longer than the readers' small steps: every
	// byte arrives (the readers grow by half, not a step at a time).
	const std::string label(100000, 'L');
	const std::string symbol(70000, 'S');
	const std::string placed(70000, 'p');
	Bytes metadata(90000, 'm');
	metadata.push_back(0);
	// 5,000 pushes of a 9-character text, each popped, then one trace.
	Asm code;
	for (int i = 0; i < 5000; ++i)
		code.push({S("x" + std::to_string(100000000 + i).substr(1))}).a(Pop);
	code.push({S("end")}).a(Trace);
	const Bytes actions = code.program();
	Timeline t;
	t.shape(1, 10, 10).exportAs(1, symbol).tag(77, metadata).label(label).place(1, 1, placed).tag(12, actions);
	Movie movie(t.showFrame());
	movie.compressed = true;
	flash::movie_def_impl* m = read(movie);
	ASSERT_NE(m, nullptr);
	int frame = -1;
	EXPECT_TRUE(m->get_labeled_frame(label.c_str(), &frame));
	EXPECT_EQ(frame, 0);
	EXPECT_NE(m->get_exported_resource(flash::fl_string(symbol.c_str())), nullptr);
	const flash::array<flash::execute_tag*>& tags = m->get_playlist(0);
	ASSERT_EQ(tags.size(), 2);
	const flash::do_action* block = static_cast<const flash::do_action*>(tags[1]);
	EXPECT_EQ(block->get_buffer().size(), int(actions.size()));

	m_player->get_chardef_library().clear();
	ASSERT_NE(load(movie), nullptr);
	EXPECT_EQ(play(), "end\n");
	EXPECT_NE(timeline()->get_display_list().get_character_by_name(flash::fl_string(placed.c_str())), nullptr);
}

TEST_F(MovieReader, SoundTagsAreDroppedWithoutASoundHandler)
{
	Bytes define;
	putU16(define, 4);
	define.push_back(0x3E); // uncompressed, 44 kHz, 16-bit, mono
	putU32(define, 100);
	define.insert(define.end(), 40, 0);
	Bytes start;
	putU16(start, 4);
	start.push_back(0x04); // has loops
	putU16(start, 2);
	flash::movie_def_impl* m = read(Movie(Timeline().tag(14, define).tag(15, start).trace("on")));
	ASSERT_NE(m, nullptr);
	EXPECT_EQ(m->get_sound_sample(4), nullptr);
	EXPECT_EQ(m->get_playlist(0).size(), 1);
	EXPECT_EQ(flash::get_sample_rate(2), 22050);
}

// Every corpus movie's tag stream, as this reader lists it with verbose parsing
// on, against the listing of tools/swf_actions.py (Python's standard library).
TEST(MovieCorpus, TagStreamsEqualAnIndependentReading)
{
	// Beside the checkout, as the test command finds it (VYRE_CORPUS_DIR overrides).
	const char* override_dir = std::getenv("VYRE_CORPUS_DIR");
	const std::string corpus =
	    override_dir ? std::string(override_dir) : std::string(VYRE_SOURCE_DIR) + "/../shared/corpus/avm1-peer";
	struct stat st;
	if (stat(corpus.c_str(), &st) != 0)
		GTEST_SKIP() << "no corpus at " << corpus;
	std::vector<std::string> movies;
	const std::string list = std::string(VYRE_TEST_BUILD_DIR) + "/corpus_movies.txt";
	const std::string cmd = "find " + corpus + " -name test.swf | sort > " + list;
	ASSERT_EQ(std::system(cmd.c_str()), 0);
	std::ifstream names(list);
	for (std::string line; std::getline(names, line);)
		movies.push_back(line);
	ASSERT_GT(movies.size(), 300u);

	const std::string listing = std::string(VYRE_TEST_BUILD_DIR) + "/corpus_tags.txt";
	std::string python = "/usr/bin/python3 " + std::string(VYRE_SOURCE_DIR) + "/tools/swf_actions.py";
	for (const std::string& m : movies)
		python += " " + m;
	ASSERT_EQ(std::system((python + " > " + listing).c_str()), 0);
	std::map<std::string, std::string> expected;
	{
		std::ifstream in(listing);
		std::string current;
		for (std::string line; std::getline(in, line);) {
			if (line.rfind("# ", 0) == 0)
				current = line.substr(2);
			else
				expected[current] += line + "\n";
		}
	}

	static std::string s_listing;
	// Only the tag lines: the reader's other remarks start with a word or "***".
	flash::register_log_callback([](bool is_error, const char* text) {
		if (!is_error && (text[0] == ' ' || (text[0] >= '0' && text[0] <= '9')))
			s_listing += text;
	});
	flash::set_verbose_parse(true);
	static std::string s_dir;
	flash::register_file_opener_callback([](const char* path) -> flash::fl_file* {
		FILE* f = std::fopen((s_dir + "/" + path).c_str(), "rb");
		if (!f)
			return nullptr;
		std::string bytes;
		char chunk[4096];
		for (size_t n; (n = std::fread(chunk, 1, sizeof(chunk), f)) > 0;)
			bytes.append(chunk, n);
		std::fclose(f);
		static std::vector<std::unique_ptr<MemorySource>> sources;
		sources.push_back(std::make_unique<MemorySource>());
		sources.back()->bytes.assign(bytes.begin(), bytes.end());
		return openMemoryFile(sources.back().get());
	});
	int compared = 0;
	for (const std::string& m : movies) {
		s_dir = m.substr(0, m.size() - std::string("/test.swf").size());
		s_listing.clear();
		flash::smart_ptr<flash::player> p(new flash::player());
		flash::movie_def_impl* def = flash::cast_to<flash::movie_def_impl>(p->create_movie("test.swf"));
		ASSERT_NE(def, nullptr) << m;
		ASSERT_TRUE(def->is_loaded()) << m;
		const std::string& want = expected[m];
		// A header length shorter than the file ends the reading early.
		if (m.find("length_too_short") != std::string::npos) {
			EXPECT_EQ(want.rfind(s_listing, 0), 0u) << m;
			continue;
		}
		// A last tag cut by the end of the file: the independent reading lists the
		// bytes that are there, this reader the length the tag states.
		std::string ours = s_listing;
		const size_t ours_last = ours.rfind(' ', ours.size() - 2);
		const size_t want_last = want.rfind(' ', want.size() - 2);
		if (ours != want && ours_last != std::string::npos && want_last != std::string::npos &&
		    ours.compare(0, ours_last, want, 0, want_last) == 0 &&
		    std::atoi(ours.c_str() + ours_last) > std::atoi(want.c_str() + want_last))
			ours = want;
		EXPECT_EQ(ours, want) << m;
		++compared;
	}
	flash::set_verbose_parse(false);
	flash::register_log_callback(nullptr);
	flash::register_file_opener_callback(nullptr);
	flash::clears_tag_loaders();
	EXPECT_GT(compared, 370);
}
