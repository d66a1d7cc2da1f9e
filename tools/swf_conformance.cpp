// Plays every movie of a conformance corpus (folders holding test.swf,
// output.txt and test.toml, with input.json for some) and compares the trace
// lines each prints with the reference output:
//
//   swf_conformance DIR [--report] [--why] [--jobs N] [--verbose] [--trace] [--only NAME]
//
// DIR is a corpus, or one movie's folder (a corpus of one, named as the
// expected-failure list names it when the list has an entry DIR ends with).
// Each movie runs in a child process of its own, with no render handler, the
// player's action budget and a time limit, advanced num_frames (or num_ticks)
// times at its frame rate, with the input events of input.json between frames.
// Events of input.json: MouseMove, MouseDown and MouseUp (left button; a
// press or release elsewhere moves the pointer first), KeyDown and KeyUp (a
// named key or {"Char": c}, as key events), TextInput (a printable character
// below 256, what a key event holds, as a character event for the key-press
// listeners; control characters come with their key) and Wait (input up to it follows one frame). The player has
// no clipboard and no text fields, so SetClipboardText and TextControl reach
// nothing and are skipped, as are other buttons and kinds.
// The child's verdict comes through a pipe; a crash, a hang, a sanitizer report
// (a leak included) or any other ending without a verdict is always an
// unexpected failure and never stops the run. --report prints "pass NAME" or
// "fail NAME" per movie and a summary line, and ignores the expected-failure
// list. Otherwise the list in the repository (each line a movie and the reason
// it fails) is applied: the run fails when a movie not on the list fails, a
// listed movie passes, or any movie ends without a verdict, and prints one
// summary line. --why prints, for each listed movie, its first differing line
// beside the listed reason; --verbose shows that line for every failing movie;
// --trace prints each movie's whole trace. NAME is a movie's name (its folder
// relative to DIR).
#include "base/fl_file.h"
#include "base/log.h"
#include "child_verdicts.h"
#include "flash/as_standard_member.h"
#include "flash/character.h"
#include "flash/event_id.h"
#include "flash/listener.h"
#include "flash/player.h"
#include "flash/root.h"
#include "flash/tag_loaders.h"

#include <nlohmann/json.hpp>

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifndef SWF_CONFORMANCE_FAILURES
#define SWF_CONFORMANCE_FAILURES ""
#endif

namespace
{

// Seconds of wall-clock time one movie may take.
const unsigned TIME_LIMIT_SECONDS = 20;
// A line of a difference longer than this is cut.
const size_t MAX_SHOWN_LINE = 400;

struct options
{
    std::string dir;
    bool report = false;
    bool verbose = false;
    bool trace = false;
    bool why = false;
    int jobs = 0;
    std::string only;
};

// A movie: its name (as the expected-failure list names it) and its folder.
struct movie
{
    std::string name;
    std::string path;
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
    if (!relative.empty() && is_file(path + "/test.swf")) {
        out->push_back(relative);
        return;
    }
    DIR* d = opendir(path.c_str());
    if (!d)
        return;
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != ".." && is_dir(path + "/" + name))
            names.push_back(name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        find_movies(root, relative.empty() ? name : relative + "/" + name, out);
}

// The name of a single movie's folder: the longest listed name its path ends
// with (so the list applies to it), else the folder's own name.
std::string single_movie_name(const std::string& dir, const std::map<std::string, std::string>& listed)
{
    char resolved[PATH_MAX];
    std::string path = realpath(dir.c_str(), resolved) ? std::string(resolved) : dir;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    std::string best;
    for (const auto& entry : listed) {
        const std::string& name = entry.first;
        if (name.size() > best.size() && path.size() > name.size() &&
            path.compare(path.size() - name.size(), name.size(), name) == 0 &&
            path[path.size() - name.size() - 1] == '/')
            best = name;
    }
    if (!best.empty())
        return best;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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
    while (std::getline(in, line)) {
        const size_t key = line.find_first_not_of(" \t");
        if (key == std::string::npos)
            continue;
        if (line.compare(key, 10, "num_frames") == 0 || line.compare(key, 9, "num_ticks") == 0) {
            const size_t equals = line.find('=');
            if (equals != std::string::npos)
                return std::atoi(line.c_str() + equals + 1);
        }
    }
    return 1;
}

// The input events of an input.json.

enum class event_kind
{
    wait,
    mouse_move,
    mouse_down,
    mouse_up,
    key_down,
    key_up,
    text_input,
    unused, // kinds the player cannot take (clipboard, text editing commands)
};

struct input_event
{
    event_kind kind = event_kind::unused;
    bool has_pos = false;
    int x = 0;
    int y = 0;
    int key = 0;       // the player's key code (0: a key it has none for)
    uint32_t text = 0; // the character typed (text input)
};

// The first code point of UTF-8 text (0 when there is none).
uint32_t first_code_point(const std::string& text)
{
    if (text.empty())
        return 0;
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || text.size() < size_t(extra) + 1)
        return 0;
    uint32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i)
        c = (c << 6) | (static_cast<unsigned char>(text[size_t(i)]) & 0x3F);
    return c;
}

// The player's key code of a key that types character c on a US keyboard
// (shifted characters give their key's code).
int key_code_of_character(uint32_t c)
{
    if (c >= 'a' && c <= 'z')
        return int(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return int(c);
    static const std::map<uint32_t, int> keys = {
        {' ', 32},  {';', 186}, {':', 186}, {'=', 187},  {'+', 187}, {',', 188}, {'<', 188}, {'-', 189}, {'_', 189},
        {'.', 190}, {'>', 190}, {'/', 191}, {'?', 191},  {'`', 192}, {'~', 192}, {'[', 219}, {'{', 219}, {'\\', 220},
        {'|', 220}, {']', 221}, {'}', 221}, {'\'', 222}, {'"', 222}, {')', '0'}, {'!', '1'}, {'@', '2'}, {'#', '3'},
        {'$', '4'}, {'%', '5'}, {'^', '6'}, {'&', '7'},  {'*', '8'}, {'(', '9'},
    };
    const auto it = keys.find(c);
    return it == keys.end() ? 0 : it->second;
}

// The player's key code of a named key (0: unknown).
int key_code(const std::string& name)
{
    static const std::map<std::string, int> names = {
        {"Backspace", 8},  {"Tab", 9},         {"Enter", 13},     {"Return", 13},      {"Shift", 16},
        {"LeftShift", 16}, {"RightShift", 16}, {"Control", 17},   {"LeftControl", 17}, {"RightControl", 17},
        {"Alt", 18},       {"LeftAlt", 18},    {"RightAlt", 18},  {"Pause", 19},       {"CapsLock", 20},
        {"Escape", 27},    {"Space", 32},      {"PageUp", 33},    {"PageDown", 34},    {"End", 35},
        {"Home", 36},      {"Left", 37},       {"ArrowLeft", 37}, {"Up", 38},          {"ArrowUp", 38},
        {"Right", 39},     {"ArrowRight", 39}, {"Down", 40},      {"ArrowDown", 40},   {"Insert", 45},
        {"Delete", 46},
    };
    const auto it = names.find(name);
    if (it != names.end())
        return it->second;
    if (name.size() == 1)
        return key_code_of_character(static_cast<unsigned char>(name[0]));
    return 0;
}

std::string string_member(const nlohmann::json& object, const char* name)
{
    const auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The events of an input.json (an array of objects); false with a reason for
// text that is no such array.
bool parse_input(const std::string& text, std::vector<input_event>* events, std::string* error)
{
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_array()) {
        *error = "input.json is not a JSON array";
        return false;
    }
    for (const nlohmann::json& item : document) {
        if (!item.is_object()) {
            *error = "input.json holds an event that is not an object";
            return false;
        }
        input_event ev;
        const std::string type = string_member(item, "type");
        static const std::map<std::string, event_kind> kinds = {
            {"Wait", event_kind::wait},
            {"MouseMove", event_kind::mouse_move},
            {"MouseDown", event_kind::mouse_down},
            {"MouseUp", event_kind::mouse_up},
            {"KeyDown", event_kind::key_down},
            {"KeyUp", event_kind::key_up},
            {"TextInput", event_kind::text_input},
        };
        const auto kind = kinds.find(type);
        ev.kind = kind == kinds.end() ? event_kind::unused : kind->second;
        const auto pos = item.find("pos");
        if (pos != item.end() && pos->is_array() && pos->size() == 2 && (*pos)[0].is_number() &&
            (*pos)[1].is_number()) {
            ev.has_pos = true;
            ev.x = int((*pos)[0].get<double>());
            ev.y = int((*pos)[1].get<double>());
        }
        // Only the left button exists for the player's mouse.
        if ((ev.kind == event_kind::mouse_down || ev.kind == event_kind::mouse_up) && item.contains("btn") &&
            string_member(item, "btn") != "Left")
            ev.kind = event_kind::unused;
        const auto key = item.find("key");
        if (key != item.end()) {
            if (key->is_string())
                ev.key = key_code(key->get<std::string>());
            else if (key->is_object())
                ev.key = key_code_of_character(first_code_point(string_member(*key, "Char")));
        }
        ev.text = first_code_point(string_member(item, "codepoint"));
        events->push_back(ev);
    }
    return true;
}

// The child's side: one movie.

std::string s_trace;
std::string s_movie_dir;

void collect_trace(bool is_error, const char* text)
{
    if (!is_error)
        s_trace += text;
}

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
        if (under != m_hover) {
            if (m_hover)
                m_hover->on_event(flash::event_id(m_buttons ? flash::event_id::DRAG_OUT : flash::event_id::ROLL_OUT));
            if (under)
                under->on_event(flash::event_id(m_buttons ? flash::event_id::DRAG_OVER : flash::event_id::ROLL_OVER));
            m_hover = under;
        }
    }

    // A press or release at another place moves the pointer there first.
    void move_if_elsewhere(flash::root* r, const input_event& ev)
    {
        if (ev.has_pos && (ev.x != m_x || ev.y != m_y))
            move(r, ev.x, ev.y);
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
            m_pressed->on_event(
                flash::event_id(under == m_pressed ? flash::event_id::RELEASE : flash::event_id::RELEASE_OUTSIDE));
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

void deliver(flash::player* p, flash::root* r, mouse_feeder* mouse, const input_event& ev)
{
    flash::smart_ptr<flash::root> hold(r);
    switch (ev.kind) {
    case event_kind::mouse_move:
        if (ev.has_pos)
            mouse->move(r, ev.x, ev.y);
        break;
    case event_kind::mouse_down:
        mouse->move_if_elsewhere(r, ev);
        mouse->down(r);
        break;
    case event_kind::mouse_up:
        mouse->move_if_elsewhere(r, ev);
        mouse->up(r);
        break;
    case event_kind::key_down:
    case event_kind::key_up:
        if (ev.key)
            p->notify_key_event(ev.key, ev.kind == event_kind::key_down);
        break;
    case event_kind::text_input:
        // A typed character reaches the key-press listeners (buttons' key
        // conditions); control characters come with their key's own press.
        if (ev.text >= 32 && ev.text < 256 && ev.text != 127)
            r->get_keypress_listeners().notify(flash::event_id(flash::event_id::KEY_PRESS, uint8_t(ev.text)));
        break;
    case event_kind::wait:
    case event_kind::unused:
        break;
    }
}

std::string shown(const std::string& line)
{
    return line.size() <= MAX_SHOWN_LINE ? line : line.substr(0, MAX_SHOWN_LINE) + "...";
}

// "line N", the expected and the actual line: the first place two traces part.
std::string first_difference(const std::string& expected, const std::string& actual)
{
    std::istringstream want(expected), got(actual);
    std::string a, b;
    for (int line = 1;; ++line) {
        const bool more_a = bool(std::getline(want, a));
        const bool more_b = bool(std::getline(got, b));
        if (!more_a && !more_b)
            return "";
        if (!more_a || !more_b || a != b)
            return "line " + std::to_string(line) + "\n  expected: " + (more_a ? shown(a) : "(end)") +
                   "\n  got:      " + (more_b ? shown(b) : "(end)");
    }
}

// Runs one movie; answers whether its trace equals output.txt, and where not,
// the first differing line.
child_verdicts::answer run_movie(const std::string& dir, bool trace)
{
    child_verdicts::answer a;
    s_movie_dir = dir;
    const int frames = frame_count(read_text(dir + "/test.toml"));
    std::vector<input_event> events;
    std::string error;
    if (is_file(dir + "/input.json") && !parse_input(read_text(dir + "/input.json"), &events, &error)) {
        a.unjudged = true;
        a.text = error;
        return a;
    }

    flash::standard_method_map_init();
    flash::register_log_callback(collect_trace);
    flash::register_file_opener_callback(open_in_movie_dir);
    {
        flash::smart_ptr<flash::player> p(new flash::player());
        flash::smart_ptr<flash::root> r = p->load_file("test.swf");
        mouse_feeder mouse;
        size_t next_event = 0;
        for (int frame = 0; frame < frames && r; ++frame) {
            r->advance(r->get_frame_time());
            // A movie loaded into level 0 replaces the root; the new one is held
            // before the old one, which keeps it, goes.
            flash::smart_ptr<flash::root> current(p->get_root());
            if (current && current != r)
                r = current;
            // Input follows the frame, up to the next wait (the reference feeds
            // it so).
            while (next_event < events.size() && events[next_event].kind != event_kind::wait)
                deliver(p.get_ptr(), r.get_ptr(), &mouse, events[next_event++]);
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
    for (std::string* text : {&expected, &actual}) {
        text->erase(std::remove(text->begin(), text->end(), '\r'), text->end());
        while (!text->empty() && text->back() == '\n')
            text->pop_back();
    }
    a.pass = expected == actual;
    if (trace)
        std::printf("%s\n", actual.c_str());
    if (!a.pass)
        a.text = first_difference(expected, actual);
    return a;
}

// "NAME reason" lines; "#" starts a comment.
std::map<std::string, std::string> read_expected_failures(const std::string& path, bool* ok)
{
    std::map<std::string, std::string> list;
    std::ifstream in(path);
    *ok = bool(in);
    std::string line;
    while (std::getline(in, line)) {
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
    std::fprintf(stderr,
                 "usage: swf_conformance DIR [--report] [--why] [--jobs N] [--verbose] [--trace] [--only NAME]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--report")
            opt.report = true;
        else if (arg == "--verbose")
            opt.verbose = true;
        else if (arg == "--trace")
            opt.trace = true;
        else if (arg == "--why")
            opt.why = true;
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
    if (!is_dir(opt.dir)) {
        std::fprintf(stderr, "swf_conformance: corpus folder %s is missing\n", opt.dir.c_str());
        return 2;
    }
    if (opt.jobs < 1)
        opt.jobs = int(sysconf(_SC_NPROCESSORS_ONLN));
    if (opt.jobs < 1)
        opt.jobs = 1;

    bool listed = false;
    const std::map<std::string, std::string> expected = read_expected_failures(SWF_CONFORMANCE_FAILURES, &listed);
    if (!listed && !opt.report) {
        std::fprintf(stderr, "swf_conformance: expected-failure list %s cannot be read\n", SWF_CONFORMANCE_FAILURES);
        return 2;
    }

    std::vector<movie> movies;
    if (is_file(opt.dir + "/test.swf"))
        movies.push_back(movie{single_movie_name(opt.dir, expected), opt.dir});
    else {
        std::vector<std::string> names;
        find_movies(opt.dir, "", &names);
        for (const std::string& name : names)
            movies.push_back(movie{name, opt.dir + "/" + name});
    }
    if (!opt.only.empty())
        movies.erase(std::remove_if(movies.begin(), movies.end(), [&](const movie& m) { return m.name != opt.only; }),
                     movies.end());
    if (movies.empty()) {
        std::fprintf(stderr, "swf_conformance: no movie (test.swf) in or below %s\n", opt.dir.c_str());
        return 2;
    }

    const auto start = std::chrono::steady_clock::now();
    const std::vector<child_verdicts::ending> endings =
        child_verdicts::run(int(movies.size()), opt.jobs, TIME_LIMIT_SECONDS,
                            [&](int index) { return run_movie(movies[size_t(index)].path, opt.trace); });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // By name, so that reports come out in the order of the names.
    std::map<std::string, const child_verdicts::ending*> results;
    for (size_t i = 0; i < movies.size(); ++i)
        results[movies[i].name] = &endings[i];
    int passed = 0;
    for (const auto& r : results)
        passed += r.second->has_verdict && r.second->pass;

    if (opt.verbose)
        for (const auto& r : results)
            if (r.second->has_verdict && !r.second->pass)
                std::fprintf(stderr, "%s: %s\n", r.first.c_str(), r.second->text.c_str());
    if (opt.why)
        for (const auto& r : results) {
            const auto entry = expected.find(r.first);
            if (entry == expected.end())
                continue;
            const child_verdicts::ending& e = *r.second;
            const std::string what = !e.has_verdict ? "no verdict: " + e.why : e.pass ? std::string("passes") : e.text;
            std::printf("%s: %s\n  listed:   %s\n", r.first.c_str(), what.c_str(), entry->second.c_str());
        }

    if (opt.report) {
        for (const auto& r : results) {
            const bool pass = r.second->has_verdict && r.second->pass;
            std::printf("%s %s%s%s\n", pass ? "pass" : "fail", r.first.c_str(), r.second->why.empty() ? "" : " # ",
                        r.second->why.c_str());
        }
        std::printf("swf_conformance: %d movies, %d passed, %d failed (%.1f s)\n", int(results.size()), passed,
                    int(results.size()) - passed, seconds);
        return 0;
    }

    int expected_failures = 0;
    int unexpected = 0;
    for (const auto& r : results) {
        const child_verdicts::ending& e = *r.second;
        const bool listed_movie = expected.count(r.first) > 0;
        // A crash, a hang, a sanitizer report or any ending without a verdict is
        // never expected.
        if (!e.has_verdict) {
            std::printf("unexpected fail %s: %s\n", r.first.c_str(), e.why.c_str());
            ++unexpected;
        } else if (e.pass && listed_movie) {
            std::printf("unexpected pass %s (listed: %s)\n", r.first.c_str(), expected.at(r.first).c_str());
            ++unexpected;
        } else if (!e.pass && !listed_movie) {
            std::printf("unexpected fail %s\n", r.first.c_str());
            ++unexpected;
        } else if (!e.pass)
            ++expected_failures;
    }
    std::printf("swf_conformance: %d passed, %d failed as expected, %d unexpected (%.1f s)\n", passed,
                expected_failures, unexpected, seconds);
    return unexpected ? 1 : 0;
}
