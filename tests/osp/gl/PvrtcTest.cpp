// PVRTC decoding against blocks worked out by hand. Colours: A opaque red is the colour word
// low half 0xFC00 (opaque bit, red 31); B opaque blue is the high half 0x801F (opaque bit,
// blue 31). A texel's channel is floor(v5 * 33 / 4) for an exact 5-bit value v5, and a
// modulation weight m (eighths) mixes A * (8 - m) + B * m before that widening.
#include "GlTestContext.h"

#include <array>

using osp_gl_test::pixelAt;
using osp_gl_test::Rgba;

namespace {

constexpr GLenum k4Rgba = GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG;
constexpr GLenum k4Rgb = GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG;
constexpr GLenum k2Rgba = GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG;

constexpr uint32_t kRedBlue = 0x801FFC00;  // colour word: A opaque red, B opaque blue, mode 0

void putBlock(std::vector<uint8_t>& data, size_t index, uint32_t modulation, uint32_t colour)
{
    if (data.size() < (index + 1) * 8) data.resize((index + 1) * 8);
    for (int k = 0; k < 4; ++k) {
        data[index * 8 + k] = static_cast<uint8_t>(modulation >> (8 * k));
        data[index * 8 + 4 + k] = static_cast<uint8_t>(colour >> (8 * k));
    }
}

std::vector<uint8_t> uniform(size_t blocks, uint32_t modulation, uint32_t colour)
{
    std::vector<uint8_t> data;
    for (size_t k = 0; k < blocks; ++k) putBlock(data, k, modulation, colour);
    return data;
}

Rgba decodeOne(GLenum format, int w, int h, const std::vector<uint8_t>& data, int x, int y)
{
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(osp::gl::decodePvrtc(format, w, h, data.data(), data.size(), rgba));
    if (rgba.size() != size_t(w) * size_t(h) * 4) return {-1, -1, -1, -1};
    return pixelAt(rgba, w, x, y);
}

TEST(Pvrtc, LevelSizesFollowTheBlockRule)
{
    EXPECT_EQ(osp::gl::pvrtcLevelSize(k4Rgb, 256, 256), 32768u);
    EXPECT_EQ(osp::gl::pvrtcLevelSize(k4Rgba, 4, 4), 32u);
    EXPECT_EQ(osp::gl::pvrtcLevelSize(k4Rgba, 1, 1), 32u);
    EXPECT_EQ(osp::gl::pvrtcLevelSize(k2Rgba, 8, 8), 32u);
    EXPECT_EQ(osp::gl::pvrtcLevelSize(k2Rgba, 64, 16), 256u);
    EXPECT_EQ(osp::gl::pvrtcLevelSize(GL_RGBA, 8, 8), 0u);
    EXPECT_EQ(osp::gl::pvrtcLevelSize(k4Rgba, 0, 8), 0u);
}

TEST(Pvrtc, UniformFourBitBlocksGiveTheModulatedColour)
{
    struct Case {
        uint32_t modulation;
        uint32_t colour;
        GLenum format;
        Rgba expected;
    };
    const Case cases[] = {
        {0x00000000, kRedBlue, k4Rgba, {255, 0, 0, 255}},   // all A
        {0xFFFFFFFF, kRedBlue, k4Rgba, {0, 0, 255, 255}},   // all B
        {0x55555555, kRedBlue, k4Rgba, {159, 0, 95, 255}},  // 3/8 B: 31*5/8*33/4, 31*3/8*33/4
        {0xAAAAAAAA, kRedBlue, k4Rgba, {95, 0, 159, 255}},  // 5/8 B
        // Mode bit set: value 1 is an even mix, value 2 the same mix made transparent.
        {0x55555555, kRedBlue | 1, k4Rgba, {127, 0, 127, 255}},
        {0xAAAAAAAA, kRedBlue | 1, k4Rgba, {127, 0, 127, 0}},
        {0xAAAAAAAA, kRedBlue | 1, k4Rgb, {127, 0, 127, 255}},  // RGB ignores alpha
        // Translucent A: alpha 7 -> 14 of 15 (238), red 15 -> 31; green 8 -> 17 (140).
        {0x00000000, 0x801F7F80, k4Rgba, {255, 140, 0, 238}},
        {0x00000000, 0x801F7F80, k4Rgb, {255, 140, 0, 255}},
        // Translucent B: alpha 3 -> 6 (102), red 0, green 15 -> 31, blue 1 -> 2 (16).
        {0xFFFFFFFF, 0x30F10000, k4Rgba, {0, 255, 16, 102}},
        // Opaque A's blue has four bits: 0xF -> 31.
        {0x00000000, 0x8000801E, k4Rgba, {0, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.modulation << " " << c.colour);
        const auto data = uniform(4, c.modulation, c.colour);
        for (auto [x, y] : {std::pair{0, 0}, {3, 5}, {7, 7}})
            EXPECT_EQ(decodeOne(c.format, 8, 8, data, x, y), c.expected);
    }
}

TEST(Pvrtc, BlocksSitInMortonOrderAndAreExactAtTheirCentres)
{
    // 16 x 16 texels, 4 x 4 blocks; the Morton index of block (x, y) puts y's bits in the
    // even positions and x's bits in the odd ones.
    const int morton[4][4] = {{0, 2, 8, 10}, {1, 3, 9, 11}, {4, 6, 12, 14}, {5, 7, 13, 15}};
    std::vector<uint8_t> data;
    for (int by = 0; by < 4; ++by)
        for (int bx = 0; bx < 4; ++bx) {
            // Colour A: red = 8 * bx + 1, green = 8 * by + 2, opaque.
            const uint32_t a = 0x8000 | uint32_t(8 * bx + 1) << 10 | uint32_t(8 * by + 2) << 5;
            putBlock(data, size_t(morton[by][bx]), 0, a);
        }
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(osp::gl::decodePvrtc(k4Rgba, 16, 16, data.data(), data.size(), rgba));
    for (int by = 0; by < 4; ++by)
        for (int bx = 0; bx < 4; ++bx) {
            const int r = 8 * bx + 1, g = 8 * by + 2;
            EXPECT_EQ(pixelAt(rgba, 16, bx * 4 + 2, by * 4 + 2), (Rgba{r * 33 / 4, g * 33 / 4, 0, 255}))
                << bx << "," << by;
        }
}

TEST(Pvrtc, RectangularBlockGridsKeepTheLongSideAboveTheInterleave)
{
    // 16 x 8 texels: 4 x 2 blocks; one interleaved bit (y, then x), then x's upper bits.
    const int morton[2][4] = {{0, 2, 4, 6}, {1, 3, 5, 7}};
    std::vector<uint8_t> data;
    for (int by = 0; by < 2; ++by)
        for (int bx = 0; bx < 4; ++bx) putBlock(data, size_t(morton[by][bx]), 0, 0x8000 | uint32_t(4 * bx + by) << 10);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(osp::gl::decodePvrtc(k4Rgba, 16, 8, data.data(), data.size(), rgba));
    for (int by = 0; by < 2; ++by)
        for (int bx = 0; bx < 4; ++bx)
            EXPECT_EQ(pixelAt(rgba, 16, bx * 4 + 2, by * 4 + 2).r, (4 * bx + by) * 33 / 4) << bx << "," << by;
}

TEST(Pvrtc, ColoursBlendBilinearlyBetweenBlockCentresAndWrap)
{
    // 8 x 8: left column of blocks red, right column black (colour A, no modulation).
    std::vector<uint8_t> data;
    putBlock(data, 0, 0, 0xFC00);  // (0, 0)
    putBlock(data, 1, 0, 0xFC00);  // (0, 1)
    putBlock(data, 2, 0, 0x8000);  // (1, 0)
    putBlock(data, 3, 0, 0x8000);  // (1, 1)
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(osp::gl::decodePvrtc(k4Rgba, 8, 8, data.data(), data.size(), rgba));
    EXPECT_EQ(pixelAt(rgba, 8, 2, 2).r, 255);  // red centre
    EXPECT_EQ(pixelAt(rgba, 8, 6, 2).r, 0);    // black centre
    EXPECT_EQ(pixelAt(rgba, 8, 4, 2).r, 127);  // half way: 31/2 * 33/4
    EXPECT_EQ(pixelAt(rgba, 8, 3, 5).r, 191);  // three quarters red: 31*3/4 * 33/4
    EXPECT_EQ(pixelAt(rgba, 8, 0, 2).r, 127);  // wraps to the black column on the left
    EXPECT_EQ(pixelAt(rgba, 8, 7, 2).r, 63);   // and back to red on the right: 31/4 * 33/4
}

TEST(Pvrtc, TwoBitDirectModeTakesOneBitPerTexel)
{
    // 16 x 8: 2 x 2 blocks of 8 x 4; bits 0-3 set: texels x 0..3 of each block's first row.
    const auto data = uniform(4, 0x0000000F, kRedBlue);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(osp::gl::decodePvrtc(k2Rgba, 16, 8, data.data(), data.size(), rgba));
    EXPECT_EQ(pixelAt(rgba, 16, 0, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(rgba, 16, 3, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(rgba, 16, 4, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(rgba, 16, 0, 1), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(rgba, 16, 9, 4), (Rgba{0, 0, 255, 255}));
}

TEST(Pvrtc, TwoBitInterpolatedModesFillTheOtherHalfFromNeighbours)
{
    // Stored texels (x + y even) of rows 0 and 2 hold 3 (weight 8), of rows 1 and 3 hold 0.
    // Bit 0 picks the fill mode (with bit 20: 0 horizontal, 1 vertical) and takes bit 1's
    // value; bit 20 takes bit 21's. Texel (1, 0) has stored neighbours of weight 8 left and
    // right and 0 above and below; texel (0, 1) the other way round.
    struct Case {
        const char* mode;
        uint32_t modulation;
        Rgba at10, at01;
    };
    const Case cases[] = {
        {"both axes", 0x00FF00FE, {127, 0, 127, 255}, {127, 0, 127, 255}},  // (8+8+0+0+2)/4 = 4
        {"horizontal", 0x00EF00FF, {0, 0, 255, 255}, {255, 0, 0, 255}},
        {"vertical", 0x00FF00FF, {255, 0, 0, 255}, {0, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const auto data = uniform(4, c.modulation, kRedBlue | 1);
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(osp::gl::decodePvrtc(k2Rgba, 16, 8, data.data(), data.size(), rgba));
        EXPECT_EQ(pixelAt(rgba, 16, 0, 0), (Rgba{0, 0, 255, 255}));  // stored 3
        EXPECT_EQ(pixelAt(rgba, 16, 1, 1), (Rgba{255, 0, 0, 255}));  // stored 0
        EXPECT_EQ(pixelAt(rgba, 16, 4, 2), (Rgba{0, 0, 255, 255}));  // the texel of bits 20-21
        EXPECT_EQ(pixelAt(rgba, 16, 1, 0), c.at10);
        EXPECT_EQ(pixelAt(rgba, 16, 0, 1), c.at01);
    }
}

TEST(Pvrtc, SmallLevelsDecodeFromTheirTwoByTwoBlocks)
{
    const auto data = uniform(4, 0xFFFFFFFF, kRedBlue);
    for (int size : {4, 2, 1}) {
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(osp::gl::decodePvrtc(k4Rgba, size, size, data.data(), data.size(), rgba));
        ASSERT_EQ(rgba.size(), size_t(size * size * 4));
        EXPECT_EQ(pixelAt(rgba, size, size - 1, size - 1), (Rgba{0, 0, 255, 255}));
    }
}

TEST(Pvrtc, RefusesBadSizesShortDataAndOtherFormats)
{
    const auto data = uniform(4, 0, kRedBlue);
    std::vector<uint8_t> rgba;
    EXPECT_FALSE(osp::gl::decodePvrtc(k4Rgba, 12, 8, data.data(), 1024, rgba));
    EXPECT_FALSE(osp::gl::decodePvrtc(k4Rgba, 8, 0, data.data(), data.size(), rgba));
    EXPECT_FALSE(osp::gl::decodePvrtc(k4Rgba, 16, 8, data.data(), data.size(), rgba));  // needs 64
    EXPECT_FALSE(osp::gl::decodePvrtc(k4Rgba, 8, 8, data.data(), data.size() - 1, rgba));
    EXPECT_FALSE(osp::gl::decodePvrtc(GL_RGBA, 8, 8, data.data(), data.size(), rgba));
    EXPECT_FALSE(osp::gl::decodePvrtc(k4Rgba, 8, 8, nullptr, 32, rgba));
}

}  // namespace
