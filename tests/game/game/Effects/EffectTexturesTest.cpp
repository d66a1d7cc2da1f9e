// The effect textures the content build draws, read back by ImageMagick: the
// tracer and trail bands lie the way the game lays their quads out.
#include "CommandOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

struct Picture
{
    int width = 0, height = 0;
    std::vector<unsigned char> level; // one 8-bit value a pixel, rows top first
    int At(int x, int y) const { return level[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};

// The file's grey level (or its alpha) as ImageMagick reads it.
Picture Read(const fs::path& file, bool alpha)
{
    Picture p;
    std::istringstream size(CommandOutput("identify -format '%w %h' '" + file.string() + "'"));
    size >> p.width >> p.height;
    const std::string channel = alpha ? "-alpha extract" : "-colorspace Gray";
    const std::string bytes = CommandOutput("convert '" + file.string() + "' " + channel + " -depth 8 gray:-");
    p.level.assign(bytes.begin(), bytes.end());
    return p;
}

// A tracer quad has u across the shot and v along it; a trail strip has u
// along the trail and v across it. Every line across the band is dark at both
// edges and bright in its middle, so the band has soft sides wherever it is
// cut (a trail texture turned a quarter faded along the trail instead: flat,
// hard-edged ribbons; a missing tracer texture drew flat white blocks).
TEST(EffectTexturesTest, TracerAndTrailBandsFadeToBothSidesAcrossTheirQuads)
{
    struct Case
    {
        const char* name;
        bool alpha;     // the vertex-alpha trail shows by its alpha
        bool acrossIsU; // the tracer's band runs down the columns
    };
    const Case cases[] = {
        {"cannonBullet.png", false, true}, {"lineDustAnim.tga", false, false}, {"lineDustAnimBlack.tga", true, false}};
    const fs::path effects = fs::path(VYRE_MOVIES_DIR) / ".." / "effects";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(fs::exists(effects / c.name));
        const Picture p = Read(effects / c.name, c.alpha);
        ASSERT_GT(p.width, 4);
        ASSERT_GT(p.height, 4);
        ASSERT_EQ(p.level.size(), static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
        const int lines = c.acrossIsU ? p.height : p.width;
        const int length = c.acrossIsU ? p.width : p.height;
        auto at = [&](int line, int k) { return c.acrossIsU ? p.At(k, line) : p.At(line, k); };
        int brightestMiddle = 0;
        // The tracer's ends fade along the shot: its lines there are dark throughout.
        for (int line = c.acrossIsU ? lines / 4 : 0; line < (c.acrossIsU ? lines * 3 / 4 : lines); ++line) {
            const int middle = std::max(at(line, length / 2), at(line, (length - 1) / 2));
            brightestMiddle = std::max(brightestMiddle, middle);
            EXPECT_LE(at(line, 0), middle / 8 + 2) << "line " << line;
            EXPECT_LE(at(line, length - 1), middle / 8 + 2) << "line " << line;
            EXPECT_GE(middle, 30) << "line " << line;
        }
        EXPECT_GE(brightestMiddle, 120);
    }
}

// A zone's walls repeat their texture up to ten times on their height and are
// drawn opaque by their vertices near the camera: the texture alone makes them
// see-through, and each column is the same all the way up (a bright foot drew
// yellow stripes, and an opaque wall hid the world while the player flew through
// the zone).
TEST(EffectTexturesTest, ZoneWallsAreASeeThroughCurtainWithoutStripes)
{
    const fs::path file = fs::path(VYRE_MOVIES_DIR) / ".." / "effects" / "zone.tga";
    ASSERT_TRUE(fs::exists(file));
    const Picture p = Read(file, true);
    ASSERT_GT(p.width, 4);
    ASSERT_EQ(p.level.size(), static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
    long sum = 0;
    for (int x = 0; x < p.width; ++x)
        for (int y = 0; y < p.height; ++y) {
            EXPECT_LE(std::abs(p.At(x, y) - p.At(x, 0)), 2) << "column " << x << " row " << y;
            EXPECT_LE(p.At(x, y), 128) << "column " << x << " row " << y;
            sum += p.At(x, y);
        }
    EXPECT_LT(sum / (p.width * p.height), 40) << "mostly clear";
    EXPECT_GT(sum / (p.width * p.height), 8) << "still seen";
}

} // namespace
