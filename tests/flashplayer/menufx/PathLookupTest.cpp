// Path lookups over a movie's display tree: RenderFX::Find answers what the
// level-by-level walk answers (shallowest match, then display-list order, each
// ancestor taking the segment its name is), also when it answers from its list
// of the tree and the tree changes between lookups; and a run of lookups over an
// unchanged tree looks at each character about once.
#include "../support/MovieFixture.h"

#include "flash/as_value.h"
#include "flash/display_list.h"
#include "flash/root.h"
#include "flash/sprite_instance.h"
#include "menufx/RenderFX.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace flashtest;

namespace
{

flash::sprite_instance* AsClip(flash::character* ch)
{
	return ch ? flash::cast_to<flash::sprite_instance>(ch) : nullptr;
}

// The walk as the lookup is defined, over the tree as it is now.
flash::character* WalkedAnswer(const std::string& path, flash::character* start)
{
	std::vector<std::string> segments(1);
	for (char c : path)
		if (c == '.')
			segments.emplace_back();
		else
			segments.back() += c;
	struct Entry
	{
		flash::character* ch;
		size_t segment;
	};
	std::vector<Entry> level{{start, 0}};
	while (!level.empty()) {
		std::vector<Entry> next;
		for (const Entry& e : level) {
			const bool match =
			    std::string(e.ch->get_name().c_str(), size_t(e.ch->get_name().length())) == segments[e.segment];
			if (match && e.segment + 1 == segments.size())
				return e.ch;
			if (flash::sprite_instance* clip = AsClip(e.ch))
				for (int i = 0; i < clip->get_display_list().size(); ++i)
					next.push_back({clip->get_display_list().get_character(i), match ? e.segment + 1 : e.segment});
		}
		level.swap(next);
	}
	return nullptr;
}

// Names that repeat at every depth, the empty name among them.
const char* const kNames[] = {"a", "b", "c", "btn", ""};

class PathLookupTest : public MovieTest
{
protected:
	void SetUp() override
	{
		MovieTest::SetUp();
		flash::clear_standard_method_map();
		RenderFX::InitializationParameters parameters;
		RenderFX::Initialize(parameters);
		flash::register_file_opener_callback(&MovieTest::open);
		Timeline empty;
		empty.showFrame();
		addFile("tree.swf", Movie(empty).bytes());
		ASSERT_TRUE(fx.Load("tree.swf"));
		Grow(AsClip(fx.GetFlashRoot()), 600);
		// Paths of one to three segments over the names, and one no name has.
		std::vector<std::string> names(std::begin(kNames), std::end(kNames));
		names.push_back("zz");
		for (const std::string& x : names) {
			paths.push_back(x);
			for (const std::string& y : names) {
				paths.push_back(x + "." + y);
				for (const std::string& z : names)
					paths.push_back(x + "." + y + "." + z);
			}
		}
	}
	void TearDown() override
	{
		fx.Unload();
		RenderFX::Finalize();
		flash::standard_method_map_init();
		MovieTest::TearDown();
	}

	uint32_t Next()
	{
		seed = seed * 1664525u + 1013904223u;
		return seed >> 8;
	}

	// Adds count characters below top, each under a clip made earlier at a free
	// depth: half under one of the first clips, so that the tree is wide, half
	// under a recent one, so that it is deep. One in five is a text field.
	void Grow(flash::sprite_instance* top, int count)
	{
		std::vector<flash::sprite_instance*> clips{top};
		for (int i = 0; i < count; ++i) {
			const size_t recent = clips.size() > 8 ? clips.size() - 8 : 0;
			flash::sprite_instance* parent = Next() % 2 ? clips[recent + Next() % (clips.size() - recent)]
			                                            : clips[Next() % std::min<size_t>(clips.size(), 12)];
			const char* name = kNames[Next() % 5];
			const int depth = int(Next() % 10000);
			if (parent->get_display_list().get_character_at_depth(depth))
				continue;
			if (Next() % 5 == 0)
				parent->create_text_field(name, depth, 0, 0, 10, 10);
			else if (flash::sprite_instance* clip = parent->add_empty_movieclip(name, depth))
				clips.push_back(clip);
		}
	}

	// Starts: the root, clips at a few depths, and what Find(path) starts from.
	std::vector<flash::character*> Starts()
	{
		std::vector<flash::character*> starts{fx.GetFlashRoot()};
		for (const char* path : {"a", "b.c", "btn.a.b"})
			if (flash::character* ch = WalkedAnswer(path, fx.GetFlashRoot()))
				starts.push_back(ch);
		return starts;
	}

	// Every path from every start against the walk.
	void CheckAll(const char* when)
	{
		for (flash::character* start : Starts())
			for (const std::string& path : paths)
				EXPECT_EQ(fx.Find(path.c_str(), start), WalkedAnswer(path, start))
				    << when << ": \"" << path << "\" from " << start->get_target_path().c_str();
	}

	RenderFX fx;
	uint32_t seed = 12345;
	std::vector<std::string> paths;
};

TEST_F(PathLookupTest, AnswersAsTheWalkWhileTheTreeChangesBetweenLookups)
{
	CheckAll("as grown");
	flash::character* root = fx.GetFlashRoot();
	flash::display_list& top = AsClip(root)->get_display_list();
	auto answer = [&](const char* path) { return WalkedAnswer(path, root); };
	auto parentOf = [](flash::character* ch) { return AsClip(ch->get_parent()); };
	// The root's children named as an earlier one is.
	auto repeated = [&](std::vector<flash::character*>* firsts) {
		std::vector<flash::character*> later;
		for (int i = 0; i < top.size(); ++i)
			for (int j = 0; j < i; ++j)
				if (top.get_character(i)->get_name().length() > 0 &&
				    top.get_character(i)->get_name() == top.get_character(j)->get_name())
				{
					later.push_back(top.get_character(i));
					if (firsts)
						firsts->push_back(top.get_character(j));
					break;
				}
		return later;
	};
	flash::character* deep = nullptr;
	// Each change is made while the lookups answer from their list of the tree,
	// and moves the answer to its probe.
	struct Change
	{
		const char* name;
		std::function<void()> make;
		std::function<std::string()> probe;
	};
	auto fixed = [](const char* path) { return [path] { return std::string(path); }; };
	auto repeatedName = [&](size_t i) {
		return [&, i] { return std::string(repeated(nullptr).at(i)->get_name().c_str()); };
	};
	const Change changes[] = {
	    {"renamed", [&] { answer("a.b")->set_name("zz"); }, fixed("a.b")},
	    {"renamed by a script", [&] { answer("b.c")->set_member(flash::fl_stringi("_name"), flash::as_value("a")); },
	     fixed("b.c")},
	    {"removed", [&] { parentOf(answer("c"))->remove_display_object(answer("c")); }, fixed("c")},
	    {"swapped with a sibling of its name",
	     [&] {
		     std::vector<flash::character*> firsts;
		     flash::character* later = repeated(&firsts).at(0);
		     top.swap_characters(firsts[0], later);
	     },
	     repeatedName(0)},
	    {"moved below its siblings",
	     [&] {
		     flash::character* later = repeated(nullptr).at(1);
		     ASSERT_GT(top.get_character(0)->get_depth(), 0);
		     top.change_character_depth(later, top.get_character(0)->get_depth() - 1);
	     },
	     repeatedName(1)},
	    {"added deep",
	     [&] {
		     deep = answer("a.a.a");
		     AsClip(deep)->add_empty_movieclip("new", 3);
	     },
	     fixed("a.a.a.new")},
	    {"emptied", [&] { AsClip(deep)->clear_display_objects(); }, fixed("a.a.a.new")},
	};
	for (const Change& change : changes) {
		SCOPED_TRACE(change.name);
		const std::string probe = change.probe();
		flash::character* was = answer(probe.c_str());
		change.make();
		ASSERT_NE(answer(probe.c_str()), was) << "the change shows nothing at \"" << probe << "\"";
		EXPECT_EQ(fx.Find(probe.c_str(), root), answer(probe.c_str())) << probe;
		CheckAll(change.name);
	}
}

TEST_F(PathLookupTest, ARunOfLookupsOverAnUnchangedTreeLooksAtEachCharacterAboutOnce)
{
	int characters = 0;
	for (flash::character* ch : {fx.GetFlashRoot()}) {
		std::vector<flash::character*> todo{ch};
		while (!todo.empty()) {
			flash::character* c = todo.back();
			todo.pop_back();
			++characters;
			if (flash::sprite_instance* clip = AsClip(c))
				for (int i = 0; i < clip->get_display_list().size(); ++i)
					todo.push_back(clip->get_display_list().get_character(i));
		}
	}
	ASSERT_GT(characters, 500);
	// Paths not there, as a screen's texts ask for names its movie lacks: each
	// walk would look at every character twice (the context, then the root movie).
	const int64_t before = RenderFX::GetFindSteps();
	for (int i = 0; i < 200; ++i)
		EXPECT_EQ(fx.Find(("missing" + std::to_string(i) + ".text").c_str()), nullptr);
	const int64_t steps = RenderFX::GetFindSteps() - before;
	EXPECT_LT(steps, 4 * characters) << "200 walks would take " << 200 * characters;
	// A changed tree is walked again until the walks have paid for a new list.
	fx.GetFlashRoot()->set_name("root");
	const int64_t changed = RenderFX::GetFindSteps();
	EXPECT_EQ(fx.Find("missing.text"), nullptr);
	EXPECT_EQ(RenderFX::GetFindSteps() - changed, characters) << "one walk";
}

// A start outside the loaded movie (another menu's clip) is walked.
TEST_F(PathLookupTest, AStartOutsideTheMovieIsWalked)
{
	RenderFX other;
	ASSERT_TRUE(other.Load("tree.swf"));
	flash::sprite_instance* top = AsClip(other.GetFlashRoot());
	flash::sprite_instance* a = top->add_empty_movieclip("a", 1);
	a->add_empty_movieclip("b", 1);
	flash::character* b = a->get_display_list().get_character(0);
	CheckAll("built");
	for (int i = 0; i < 3; ++i) {
		EXPECT_EQ(fx.Find("a.b", top), b);
		EXPECT_EQ(fx.Find("b", a), b);
		EXPECT_EQ(fx.Find("a.zz", top), nullptr);
	}
	other.Unload();
}

} // namespace
