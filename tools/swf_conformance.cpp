// Plays every movie of a conformance corpus (folders holding test.swf,
// output.txt and test.toml, with input.json for some) and compares the trace
// lines each prints with the reference output:
//
//   swf_conformance DIR [--report] [--jobs N] [--verbose] [--trace] [--only NAME]
//
// Each movie runs in a child process of its own, with no render handler, the
// player's action budget and a time limit, advanced num_frames (or num_ticks)
// times at its frame rate; a crash, a hang or a leak counts as a failure and
// never stops the run. --report prints "pass NAME" or "fail NAME" per movie and
// a summary line, and ignores the expected-failure list. Otherwise the list in
// the repository (each line a movie and the reason it fails) is applied: the
// run fails when a movie not on the list fails or a listed movie passes, and
// prints one summary line. --verbose shows how each failing movie's output
// differs; --trace prints each movie's whole trace. NAME is a movie's folder
// relative to DIR.
#include "base/fl_file.h"
#include "base/log.h"
#include "flash/as_standard_member.h"
#include "flash/character.h"
#include "flash/event_id.h"
#include "flash/player.h"
#include "flash/root.h"
#include "flash/tag_loaders.h"

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifndef SWF_CONFORMANCE_FAILURES
#define SWF_CONFORMANCE_FAILURES ""
#endif

namespace
{

// Seconds of wall-clock time one movie may take.
const int TIME_LIMIT_SECONDS = 20;
const int EXIT_PASS = 0;
const int EXIT_FAIL = 1;

struct options
{
	std::string dir;
	bool report = false;
	bool verbose = false;
	bool trace = false;
	int jobs = 0;
	std::string only;
};

bool is_file(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_dir(const std::string& path)
{
	struct stat st;
	return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Every folder below root holding a test.swf, as paths relative to root.
void find_movies(const std::string& root, const std::string& relative, std::vector<std::string>* out)
{
	const std::string path = relative.empty() ? root : root + "/" + relative;
	if (!relative.empty() && is_file(path + "/test.swf"))
	{
		out->push_back(relative);
		return;
	}
	DIR* d = opendir(path.c_str());
	if (!d)
		return;
	std::vector<std::string> names;
	while (dirent* e = readdir(d))
	{
		const std::string name = e->d_name;
		if (name != "." && name != ".." && is_dir(path + "/" + name))
			names.push_back(name);
	}
	closedir(d);
	std::sort(names.begin(), names.end());
	for (const std::string& name : names)
		find_movies(root, relative.empty() ? name : relative + "/" + name, out);
}

std::string read_text(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

// num_frames or num_ticks of a test.toml; 1 when neither is there.
int frame_count(const std::string& toml)
{
	std::istringstream in(toml);
	std::string line;
	while (std::getline(in, line))
	{
		const size_t key = line.find_first_not_of(" \t");
		if (key == std::string::npos)
			continue;
		if (line.compare(key, 10, "num_frames") == 0 || line.compare(key, 9, "num_ticks") == 0)
		{
			const size_t equals = line.find('=');
			if (equals != std::string::npos)
				return std::atoi(line.c_str() + equals + 1);
		}
	}
	return 1;
}

// One scripted input event of an input.json.
struct input_event
{
	std::string type;
	std::string key;
	double x = 0;
	double y = 0;
};

std::string json_string_after(const std::string& object, const char* name)
{
	const size_t at = object.find(std::string("\"") + name + "\"");
	if (at == std::string::npos)
		return "";
	const size_t open = object.find('"', object.find(':', at) + 1);
	const size_t close = open == std::string::npos ? open : object.find('"', open + 1);
	return close == std::string::npos ? "" : object.substr(open + 1, close - open - 1);
}

// The flat objects of the array, with the fields the runner uses.
std::vector<input_event> parse_input(const std::string& json)
{
	std::vector<input_event> events;
	size_t at = 0;
	while ((at = json.find('{', at)) != std::string::npos)
	{
		const size_t end = json.find('}', at);
		if (end == std::string::npos)
			break;
		const std::string object = json.substr(at, end - at + 1);
		input_event ev;
		ev.type = json_string_after(object, "type");
		ev.key = json_string_after(object, "key");
		const size_t pos = object.find("\"pos\"");
		if (pos != std::string::npos)
		{
			const size_t bracket = object.find('[', pos);
			if (bracket != std::string::npos)
				std::sscanf(object.c_str() + bracket + 1, "%lf , %lf", &ev.x, &ev.y);
		}
		events.push_back(ev);
		at = end + 1;
	}
	return events;
}

// The player's key code of a key name of input.json (0: unknown).
int key_code(const std::string& name)
{
	static const std::map<std::string, int> names = {
		{"Backspace", 8}, {"Tab", 9},    {"Enter", 13},    {"Return", 13}, {"Shift", 16},  {"Control", 17},
		{"Alt", 18},      {"Escape", 27}, {"Space", 32},   {"PageUp", 33}, {"PageDown", 34}, {"End", 35},
		{"Home", 36},     {"Left", 37},   {"ArrowLeft", 37}, {"Up", 38},   {"ArrowUp", 38},  {"Right", 39},
		{"ArrowRight", 39}, {"Down", 40}, {"ArrowDown", 40}, {"Insert", 45}, {"Delete", 46},
	};
	const auto it = names.find(name);
	if (it != names.end())
		return it->second;
	if (name.size() == 1)
		return std::toupper(static_cast<unsigned char>(name[0]));
	return 0;
}

// The child's side: one movie.

std::string s_trace;
std::string s_movie_dir;

void collect_trace(bool is_error, const char* text)
{
	if (!is_error)
		s_trace += text;
}

struct stdio_file
{
	FILE* f;
};

flash::fl_file* open_in_movie_dir(const char* path)
{
	const std::string full = s_movie_dir + "/" + path;
	FILE* f = std::fopen(full.c_str(), "rb");
	if (!f)
		return nullptr;
	return new flash::fl_file(
		f, [](void* to, int n, void* d) -> int { return int(std::fread(to, 1, size_t(n), static_cast<FILE*>(d))); },
		[](const void*, int, void*) -> int { return 0; },
		[](int position, void* d) -> int { return std::fseek(static_cast<FILE*>(d), position, SEEK_SET) == 0 ? 0 : 4; },
		[](void* d) -> int { return std::fseek(static_cast<FILE*>(d), 0, SEEK_END) == 0 ? 0 : 4; },
		[](const void* d) -> int { return int(std::ftell(static_cast<FILE*>(const_cast<void*>(d)))); },
		[](void* d) -> bool {
			FILE* file = static_cast<FILE*>(d);
			const long at = std::ftell(file);
			std::fseek(file, 0, SEEK_END);
			const bool end = std::ftell(file) == at;
			std::fseek(file, at, SEEK_SET);
			return end;
		},
		[](void* d) -> int { return std::fclose(static_cast<FILE*>(d)); });
}

// Feeds mouse events the way the menu layer does: the character under the
// pointer hears roll over and out, press, release and release outside.
class mouse_feeder
{
public:
	void move(flash::root* r, int x, int y)
	{
		m_x = x;
		m_y = y;
		r->notify_mouse_state(x, y, m_buttons);
		flash::smart_ptr<flash::character> under(entity_at(r));
		if (under != m_hover)
		{
			if (m_hover)
				m_hover->on_event(flash::event_id(m_buttons ? flash::event_id::DRAG_OUT : flash::event_id::ROLL_OUT));
			if (under)
				under->on_event(flash::event_id(m_buttons ? flash::event_id::DRAG_OVER : flash::event_id::ROLL_OVER));
			m_hover = under;
		}
	}

	void down(flash::root* r)
	{
		m_buttons = 1;
		r->notify_mouse_state(m_x, m_y, m_buttons);
		m_pressed = entity_at(r);
		if (m_pressed)
			m_pressed->on_event(flash::event_id(flash::event_id::PRESS));
	}

	void up(flash::root* r)
	{
		m_buttons = 0;
		r->notify_mouse_state(m_x, m_y, m_buttons);
		flash::smart_ptr<flash::character> under(entity_at(r));
		if (m_pressed)
			m_pressed->on_event(flash::event_id(under == m_pressed ? flash::event_id::RELEASE
			                                                        : flash::event_id::RELEASE_OUTSIDE));
		m_pressed = nullptr;
	}

private:
	flash::character* entity_at(flash::root* r)
	{
		flash::character* movie = r->get_root_movie();
		if (!movie)
			return nullptr;
		flash::character* ch = movie->get_topmost_mouse_entity(float(m_x) * 20.0f, float(m_y) * 20.0f);
		return ch && ch->can_handle_mouse_event() ? ch : nullptr;
	}

	int m_x = 0;
	int m_y = 0;
	int m_buttons = 0;
	flash::smart_ptr<flash::character> m_hover;
	flash::smart_ptr<flash::character> m_pressed;
};

// Runs one movie; answers whether its trace equals output.txt.
bool run_movie(const std::string& dir, bool verbose, bool trace)
{
	s_movie_dir = dir;
	const int frames = frame_count(read_text(dir + "/test.toml"));
	std::vector<input_event> events;
	if (is_file(dir + "/input.json"))
		events = parse_input(read_text(dir + "/input.json"));

	flash::standard_method_map_init();
	flash::register_log_callback(collect_trace);
	flash::register_file_opener_callback(open_in_movie_dir);
	{
		flash::smart_ptr<flash::player> p(new flash::player());
		flash::smart_ptr<flash::root> r = p->load_file("test.swf");
		mouse_feeder mouse;
		size_t next_event = 0;
		for (int frame = 0; frame < frames && r; ++frame)
		{
			r->advance(r->get_frame_time());
			// A movie loaded into level 0 replaces the root; the new one is held
			// before the old one, which keeps it, goes.
			flash::smart_ptr<flash::root> current(p->get_root());
			if (current && current != r)
				r = current;
			// Input follows the frame, up to the next wait (the reference feeds
			// it so).
			while (next_event < events.size() && events[next_event].type != "Wait")
			{
				const input_event& ev = events[next_event++];
				if (ev.type == "MouseMove")
					mouse.move(r.get_ptr(), int(ev.x), int(ev.y));
				else if (ev.type == "MouseDown")
					mouse.down(r.get_ptr());
				else if (ev.type == "MouseUp")
					mouse.up(r.get_ptr());
				else if (ev.type == "KeyDown" || ev.type == "KeyUp")
					p->notify_key_event(key_code(ev.key), ev.type == "KeyDown");
			}
			if (next_event < events.size())
				++next_event;
		}
		r = nullptr;
	}
	flash::register_log_callback(nullptr);
	flash::clear_standard_method_map();
	flash::clears_tag_loaders();

	std::string expected = read_text(dir + "/output.txt");
	std::string actual = s_trace;
	// Line ends and a missing last newline do not count.
	for (std::string* text : {&expected, &actual})
	{
		text->erase(std::remove(text->begin(), text->end(), '\r'), text->end());
		while (!text->empty() && text->back() == '\n')
			text->pop_back();
	}
	const bool pass = expected == actual;
	if (trace)
		std::printf("%s\n", actual.c_str());
	if (!pass && verbose)
	{
		std::istringstream want(expected), got(actual);
		std::string a, b;
		for (int line = 1;; ++line)
		{
			const bool more_a = bool(std::getline(want, a));
			const bool more_b = bool(std::getline(got, b));
			if (!more_a && !more_b)
				break;
			if (!more_a || !more_b || a != b)
			{
				std::fprintf(stderr, "%s: line %d\n  expected: %s\n  got:      %s\n", dir.c_str(), line,
				             more_a ? a.c_str() : "(end)", more_b ? b.c_str() : "(end)");
				break;
			}
		}
	}
	return pass;
}

// The parent's side: children, results, the list.

struct result
{
	bool pass = false;
	std::string why;   // for failures that are not plain output differences
};

result outcome(int status)
{
	result r;
	if (WIFEXITED(status))
	{
		r.pass = WEXITSTATUS(status) == EXIT_PASS;
		if (WEXITSTATUS(status) != EXIT_PASS && WEXITSTATUS(status) != EXIT_FAIL)
			r.why = "exit status " + std::to_string(WEXITSTATUS(status));
	}
	else if (WIFSIGNALED(status))
		r.why = WTERMSIG(status) == SIGALRM ? "time limit" : std::string("signal ") + strsignal(WTERMSIG(status));
	return r;
}

std::map<std::string, result> run_all(const options& opt, const std::vector<std::string>& movies)
{
	std::map<std::string, result> results;
	std::map<pid_t, std::string> running;
	size_t next = 0;
	std::fflush(nullptr);
	while (next < movies.size() || !running.empty())
	{
		while (next < movies.size() && int(running.size()) < opt.jobs)
		{
			const std::string name = movies[next++];
			const pid_t pid = fork();
			if (pid == 0)
			{
				alarm(TIME_LIMIT_SECONDS);
				const bool pass = run_movie(opt.dir + "/" + name, opt.verbose, opt.trace);
				std::fflush(nullptr);
				std::exit(pass ? EXIT_PASS : EXIT_FAIL);
			}
			if (pid < 0)
			{
				results[name].why = "could not start";
				continue;
			}
			running[pid] = name;
		}
		int status = 0;
		const pid_t pid = waitpid(-1, &status, 0);
		if (pid <= 0)
			break;
		const auto it = running.find(pid);
		if (it == running.end())
			continue;
		results[it->second] = outcome(status);
		running.erase(it);
	}
	return results;
}

// "NAME reason" lines; "#" starts a comment.
std::map<std::string, std::string> read_expected_failures(const std::string& path, bool* ok)
{
	std::map<std::string, std::string> list;
	std::ifstream in(path);
	*ok = bool(in);
	std::string line;
	while (std::getline(in, line))
	{
		const size_t start = line.find_first_not_of(" \t");
		if (start == std::string::npos || line[start] == '#')
			continue;
		const size_t space = line.find_first_of(" \t", start);
		const std::string name = line.substr(start, space == std::string::npos ? std::string::npos : space - start);
		const size_t reason = space == std::string::npos ? space : line.find_first_not_of(" \t", space);
		list[name] = reason == std::string::npos ? "" : line.substr(reason);
	}
	return list;
}

int usage()
{
	std::fprintf(stderr, "usage: swf_conformance DIR [--report] [--jobs N] [--verbose] [--trace] [--only NAME]\n");
	return 2;
}

} // namespace

int main(int argc, char** argv)
{
	options opt;
	for (int i = 1; i < argc; ++i)
	{
		const std::string arg = argv[i];
		if (arg == "--report")
			opt.report = true;
		else if (arg == "--verbose")
			opt.verbose = true;
		else if (arg == "--trace")
			opt.trace = true;
		else if (arg == "--jobs" && i + 1 < argc)
			opt.jobs = std::atoi(argv[++i]);
		else if (arg == "--only" && i + 1 < argc)
			opt.only = argv[++i];
		else if (!arg.empty() && arg[0] != '-' && opt.dir.empty())
			opt.dir = arg;
		else
			return usage();
	}
	if (opt.dir.empty())
		return usage();
	if (!is_dir(opt.dir))
	{
		std::fprintf(stderr, "swf_conformance: corpus folder %s is missing\n", opt.dir.c_str());
		return 2;
	}
	if (opt.jobs < 1)
		opt.jobs = int(sysconf(_SC_NPROCESSORS_ONLN));
	if (opt.jobs < 1)
		opt.jobs = 1;

	std::vector<std::string> movies;
	find_movies(opt.dir, "", &movies);
	if (!opt.only.empty())
		movies.erase(std::remove_if(movies.begin(), movies.end(), [&](const std::string& m) { return m != opt.only; }),
		             movies.end());
	if (movies.empty())
	{
		std::fprintf(stderr, "swf_conformance: no movie (test.swf) below %s\n", opt.dir.c_str());
		return 2;
	}

	const auto start = std::chrono::steady_clock::now();
	const std::map<std::string, result> results = run_all(opt, movies);
	const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	int passed = 0;
	for (const auto& r : results)
		passed += r.second.pass;

	if (opt.report)
	{
		for (const auto& r : results)
			std::printf("%s %s%s%s\n", r.second.pass ? "pass" : "fail", r.first.c_str(), r.second.why.empty() ? "" : " # ",
			            r.second.why.c_str());
		std::printf("swf_conformance: %d movies, %d passed, %d failed (%.1f s)\n", int(results.size()), passed,
		            int(results.size()) - passed, seconds);
		return 0;
	}

	bool listed = false;
	const std::map<std::string, std::string> expected = read_expected_failures(SWF_CONFORMANCE_FAILURES, &listed);
	if (!listed)
	{
		std::fprintf(stderr, "swf_conformance: expected-failure list %s cannot be read\n", SWF_CONFORMANCE_FAILURES);
		return 2;
	}
	int expected_failures = 0;
	int unexpected = 0;
	for (const auto& r : results)
	{
		const bool listed_movie = expected.count(r.first) > 0;
		// A crash, hang or leak is never expected.
		if (!r.second.why.empty())
		{
			std::printf("unexpected fail %s: %s\n", r.first.c_str(), r.second.why.c_str());
			++unexpected;
		}
		else if (r.second.pass && listed_movie)
		{
			std::printf("unexpected pass %s (listed: %s)\n", r.first.c_str(), expected.at(r.first).c_str());
			++unexpected;
		}
		else if (!r.second.pass && !listed_movie)
		{
			std::printf("unexpected fail %s\n", r.first.c_str());
			++unexpected;
		}
		else if (!r.second.pass)
			++expected_failures;
	}
	std::printf("swf_conformance: %d passed, %d failed as expected, %d unexpected (%.1f s)\n", passed,
	            expected_failures, unexpected, seconds);
	return unexpected ? 1 : 0;
}
