// Writes the game's sound files under a home folder: every row of the sound table
// and the music table, as IMA-ADPCM WAV files that sox synthesises from tones and
// noise (effects short, voice clips and briefings longer, music a few seconds to
// loop). Existing files are kept. sox runs repeatable (-R): its noise and dither are
// drawn from a fixed seed, so every run writes the same bytes.
//
//   make_sound_files HOME_FOLDER
//   make_sound_files --list      prints the sound table's rows: index and file name
//
// sox is run directly (no shell), so no folder name can change what is run.
#include "CSoundPackDef.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{

bool RunSox(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    std::vector<std::string> copy = args;
    copy.insert(copy.begin(), "sox");
    for (std::string& a : copy)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "sox", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The synth effect's arguments for a row: a pitch that differs from row to row.
std::vector<std::string> Synth(int kind, int index)
{
    const std::string pitch = std::to_string(180 + (index * 37) % 1400);
    const std::string pitch2 = std::to_string(300 + (index * 53) % 2000);
    switch (kind) {
    case 0: // an effect: a tone over noise
        return {"0.4", "sine", pitch, "brownnoise", "fade", "0", "0.4", "0.1"};
    case 1: // a voice clip: a wavering tone
        return {"0.8", "sine", pitch + "-" + pitch2, "tremolo", "6", "60", "fade", "0.05", "0.8", "0.1"};
    case 2: // a briefing
        return {"1.5", "triangle", pitch, "tremolo", "3", "50"};
    default: // music: two tones that loop
        return {"3.0", "sine", pitch, "sine", pitch2, "tremolo", "2", "40"};
    }
}

bool Make(const std::filesystem::path& home, const char* name, int kind, int index)
{
    const std::filesystem::path path = home / name;
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        return true;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::vector<std::string> args = {"-R", "-n",        "-r", "22050", "-c",          "1",
                                     "-e", "ima-adpcm", "-t", "wav",   path.string(), "synth"};
    for (const std::string& a : Synth(kind, index))
        args.push_back(a);
    if (!RunSox(args)) {
        std::fprintf(stderr, "make_sound_files: sox could not write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sound_files HOME_FOLDER | --list\n");
        return 2;
    }
    CSoundPackDef table;
    if (std::string(argv[1]) == "--list") {
        for (int i = 0; i < table.GetSoundCount(); ++i)
            std::printf("%d %s\n", i, table.GetSoundFileName(i));
        return 0;
    }
    const std::filesystem::path home(argv[1]);
    for (int i = 0; i < table.GetSoundCount(); ++i) {
        const int kind = i < 25 ? 0 : i < 522 ? 1 : 2;
        if (!Make(home, table.GetSoundFileName(i), kind, i))
            return 1;
    }
    for (int i = 0; i < table.GetMusicCount(); ++i)
        if (!Make(home, table.GetMusicFileName(i), 3, i))
            return 1;
    return 0;
}
