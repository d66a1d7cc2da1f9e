// The intro clip made from a folder of pictures (tools/make_intro_clip --frames):
// PNG files drawn by ImageMagick, cropped, scaled and encoded, then read back by the
// platform's clip reader; and the folders and crops it refuses, leaving an older
// clip as it was.
#include "osp/MediaClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

int quietShell(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()); }

struct Folder {
    fs::path path;
    explicit Folder(const std::string& name)
        : path(fs::temp_directory_path() / ("intro-clip-" + std::to_string(::getpid()) + "-" + name))
    {
        fs::remove_all(path);
        fs::create_directories(path / "frames");
    }
    ~Folder() { fs::remove_all(path); }
};

const char* const kColours[] = {"#e01818", "#18c818", "#1818e0"};

// An 800x480 picture, magenta but for the 400x240 rectangle at (100, 80) the crop
// takes: the frame's colour with a white square in its top left corner.
void drawFrame(const fs::path& file, int i, const char* size = "800x480")
{
    ASSERT_EQ(quietShell(std::string("convert -size ") + size + " xc:magenta -fill '" + kColours[i % 3] +
                         "' -draw 'rectangle 100,80 499,319' -fill white -draw 'rectangle 100,80 139,119' '" +
                         file.string() + "'"),
              0);
}

int makeClip(const fs::path& out, const fs::path& frames, const std::string& crop = "100 80 400 240")
{
    const char* tools = std::getenv("VYRE_TOOLS_DIR");
    if (!tools) return -1;
    return quietShell("'" + std::string(tools) + "/make_intro_clip' '" + out.string() + "' --frames '" +
                      frames.string() + "'" + (crop.empty() ? "" : " --crop " + crop));
}

struct Rgb {
    int r, g, b;
};

const int kW = 800, kH = 480;  // the clip: the screen's size

Rgb at(const std::vector<std::uint16_t>& p, int x, int y)
{
    const std::uint16_t v = p[static_cast<std::size_t>(y * kW + x)];
    return {(v >> 11) << 3, ((v >> 5) & 63) << 2, (v & 31) << 3};
}

void expectNear(Rgb got, int r, int g, int b, const std::string& where)
{
    EXPECT_NEAR(got.r, r, 40) << where;
    EXPECT_NEAR(got.g, g, 40) << where;
    EXPECT_NEAR(got.b, b, 40) << where;
}

}  // namespace

TEST(IntroClip, FramesAreCroppedScaledAndKeptInNameOrderWithSound)
{
    Folder dir("frames");
    // Written out of order; a file that is no PNG stays out.
    for (int i : {4, 0, 3, 1, 5, 2, 6}) drawFrame(dir.path / "frames" / ("shot-" + std::to_string(i) + ".png"), i);
    std::ofstream(dir.path / "frames" / "notes.txt") << "not a frame";
    const fs::path clipFile = dir.path / "intro.avi";
    ASSERT_EQ(makeClip(clipFile, dir.path / "frames"), 0);

    osp::media::ClipReader clip;
    ASSERT_TRUE(clip.open(clipFile.string())) << clip.message();
    EXPECT_EQ(clip.width(), kW);
    EXPECT_EQ(clip.height(), kH);
    EXPECT_EQ(clip.frameMs(), 40) << "25 frames a second";
    std::vector<std::uint16_t> picture(kW * kH);
    long long ms = 0;
    int count = 0;
    const int expected[3][3] = {{224, 24, 24}, {24, 200, 24}, {24, 24, 224}};
    while (count < 100 && clip.nextVideoFrame(picture.data(), kW, kH, 2 * kW, ms)) {
        const std::string which = "frame " + std::to_string(count);
        EXPECT_EQ(ms, count * 40) << which;
        const int* c = expected[count % 3];
        // The 400x240 crop fills the screen: its 40-pixel white corner is 80 across.
        for (auto [x, y] : {std::pair{400, 240}, {790, 470}, {120, 10}, {10, 120}})
            expectNear(at(picture, x, y), c[0], c[1], c[2],
                       which + " at " + std::to_string(x) + "," + std::to_string(y));
        expectNear(at(picture, 20, 20), 255, 255, 255, which + ": the white corner");
        expectNear(at(picture, 70, 70), 255, 255, 255, which + ": the white corner, scaled");
        ++count;
    }
    EXPECT_EQ(count, 7);
    std::vector<std::int16_t> sound;
    while (sound.size() < 1000000 && clip.decodeAudio(sound, sound.size() + 4096)) {
    }
    EXPECT_EQ(sound.size(), 7u * 882u) << "the sound lasts as long as the pictures";
    int loudest = 0;
    for (std::int16_t s : sound) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    EXPECT_GT(loudest, 1000);
}

// Shots cross-faded, the clip faded in from black and out to it, a title card
// closing it, and a sound of its own: two shots of ten frames (red, then blue),
// three-frame fades, a grey title card of one second, a ramp of samples.
TEST(IntroClip, ShotsCrossFadeIntoATitleCardWithTheirOwnSound)
{
    const char* tools = std::getenv("VYRE_TOOLS_DIR");
    ASSERT_NE(tools, nullptr);
    Folder dir("fades");
    for (int i = 0; i < 10; ++i) {
        for (const char* shot : {"a", "b"}) {
            const fs::path file = dir.path / "frames" / (std::string(shot) + "-" + std::to_string(i) + ".png");
            ASSERT_EQ(quietShell("convert -size 800x480 xc:'" + std::string(*shot == 'a' ? "#e01818" : "#1818e0") +
                                 "' '" + file.string() + "'"),
                      0);
        }
    }
    // The title card is another size: it is scaled whole.
    ASSERT_EQ(quietShell("convert -size 400x240 xc:'#c0c0c0' '" + (dir.path / "title.png").string() + "'"), 0);
    // 30 frames' worth of samples, a ramp: the clip is longer, the rest silent.
    std::vector<std::int16_t> ramp(30 * 882);
    for (std::size_t k = 0; k < ramp.size(); ++k) ramp[k] = static_cast<std::int16_t>(k % 20000);
    {
        std::ofstream raw(dir.path / "sound.raw", std::ios::binary);
        for (std::int16_t v : ramp) {
            const char bytes[2] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
            raw.write(bytes, 2);
        }
    }
    const fs::path clipFile = dir.path / "intro.avi";
    ASSERT_EQ(quietShell("'" + std::string(tools) + "/make_intro_clip' '" + clipFile.string() + "' --frames '" +
                         (dir.path / "frames").string() + "' --fade 3 --title '" + (dir.path / "title.png").string() +
                         "' 1 --sound '" + (dir.path / "sound.raw").string() + "'"),
              0);
    osp::media::ClipReader clip;
    ASSERT_TRUE(clip.open(clipFile.string())) << clip.message();
    std::vector<std::vector<std::uint16_t>> frames;
    std::vector<std::uint16_t> picture(kW * kH);
    long long ms = 0;
    while (frames.size() < 100 && clip.nextVideoFrame(picture.data(), kW, kH, 2 * kW, ms)) frames.push_back(picture);
    // Ten and ten frames overlapping by three, then 25 of the title card
    // overlapping the second shot's last three.
    ASSERT_EQ(frames.size(), 10u + 10u - 3u - 3u + 25u);
    struct Expect {
        int frame;
        int r, g, b;
        const char* what;
    };
    const Expect expected[] = {
        {0, 56, 6, 6, "fading in from black: a quarter of the way"},           {4, 224, 24, 24, "the first shot"},
        {8, 124, 24, 124, "halfway from the first shot to the second"},        {11, 24, 24, 224, "the second shot"},
        {15, 108, 108, 208, "halfway from the second shot to the title card"}, {25, 192, 192, 192, "the title card"},
        {38, 48, 48, 48, "fading out to black: a quarter of the way from it"},
    };
    for (const Expect& e : expected)
        expectNear(at(frames[static_cast<std::size_t>(e.frame)], 400, 240), e.r, e.g, e.b,
                   "frame " + std::to_string(e.frame) + ", " + e.what);
    std::vector<std::int16_t> sound;
    while (sound.size() < 1000000 && clip.decodeAudio(sound, sound.size() + 4096)) {
    }
    ASSERT_EQ(sound.size(), frames.size() * 882u) << "the sound lasts as long as the pictures";
    EXPECT_TRUE(std::equal(ramp.begin(), ramp.end(), sound.begin())) << "the samples given, as given";
    EXPECT_TRUE(std::all_of(sound.begin() + static_cast<std::ptrdiff_t>(ramp.size()), sound.end(), [](std::int16_t v) {
        return v == 0;
    })) << "then silence";

    // A shot no longer than two fades has nothing left between them: refused.
    EXPECT_NE(quietShell("'" + std::string(tools) + "/make_intro_clip' '" + clipFile.string() + "' --frames '" +
                         (dir.path / "frames").string() + "' --fade 5"),
              0);
}

TEST(IntroClip, ACropOfAnotherShapeKeepsItsShapeBetweenBlackBars)
{
    Folder dir("wide");
    drawFrame(dir.path / "frames" / "shot-0.png", 0);
    const fs::path clipFile = dir.path / "intro.avi";
    // 400x120 inside the red rectangle: twice as wide for its height as the screen.
    ASSERT_EQ(makeClip(clipFile, dir.path / "frames", "100 200 400 120"), 0);
    osp::media::ClipReader clip;
    ASSERT_TRUE(clip.open(clipFile.string())) << clip.message();
    std::vector<std::uint16_t> picture(kW * kH);
    long long ms = 0;
    ASSERT_TRUE(clip.nextVideoFrame(picture.data(), kW, kH, 2 * kW, ms));
    // Scaled to 800x240, centred: black above and below, red across the middle.
    for (auto [x, y] : {std::pair{400, 20}, {400, 100}, {400, 380}, {400, 460}})
        expectNear(at(picture, x, y), 0, 0, 0, "a bar at " + std::to_string(x) + "," + std::to_string(y));
    for (auto [x, y] : {std::pair{400, 240}, {20, 140}, {780, 340}})
        expectNear(at(picture, x, y), 224, 24, 24, "the picture at " + std::to_string(x) + "," + std::to_string(y));
}

TEST(IntroClip, BadFoldersAndCropsAreRefusedAndTheOldClipKept)
{
    struct Case {
        const char* name;
        std::vector<std::string> files;  // "good" draws a frame, "small" one of another size, else bytes
        std::string crop;
    };
    const Case cases[] = {
        {"an empty folder", {}, ""},
        {"a picture of another size", {"good", "small"}, ""},
        {"a crop beyond the picture", {"good"}, "500 80 400 240"},
        {"a crop of no width", {"good"}, "0 0 0 240"},
        {"a PNG name on other bytes", {"good", "not a picture"}, ""},
    };
    for (const Case& c : cases) {
        Folder dir("bad");
        int i = 0;
        for (const std::string& f : c.files) {
            const fs::path file = dir.path / "frames" / ("shot-" + std::to_string(i) + ".png");
            if (f == "good")
                drawFrame(file, i);
            else if (f == "small")
                drawFrame(file, i, "640x480");
            else
                std::ofstream(file) << f;
            ++i;
        }
        const fs::path clipFile = dir.path / "intro.avi";
        std::ofstream(clipFile) << "the older clip";
        EXPECT_NE(makeClip(clipFile, dir.path / "frames", c.crop), 0) << c.name;
        std::ifstream in(clipFile);
        std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, "the older clip") << c.name;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 2)
            << c.name << ": a file left behind";
    }
}
