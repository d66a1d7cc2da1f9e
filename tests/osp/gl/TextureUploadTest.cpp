// Texture uploads that Mesa's GLES1 does not take as the phone did, drawn for real on
// llvmpipe and read back from the R5G6B5 surface. Only full-intensity channels are used, so
// the 16-bit surface returns them exactly.
#include "GlTestContext.h"

using osp_gl_test::GlContext;
using osp_gl_test::pixelAt;
using osp_gl_test::Rgba;

namespace {

class TextureUpload : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.create()) << osp::gl::failure();
        glGenTextures_1(1, &texture);
        glBindTexture_1(GL_TEXTURE_2D, texture);
        glTexParameteri_1(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri_1(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }

    // Clears to magenta, draws the bound texture over the whole surface (texture row 0 at
    // the bottom) with alpha test > 0.5, and reads the frame top row first.
    void draw()
    {
        glViewport_1(0, 0, 800, 480);
        glClearColor_1(1, 0, 1, 1);
        glClear_1(GL_COLOR_BUFFER_BIT);
        glEnable_1(GL_TEXTURE_2D);
        glEnable_1(GL_ALPHA_TEST);
        glAlphaFunc_1(GL_GREATER, 0.5f);
        glTexEnvi_1(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        static const float v[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        static const float t[] = {0, 0, 1, 0, 0, 1, 1, 1};
        glEnableClientState_1(GL_VERTEX_ARRAY);
        glVertexPointer_1(2, GL_FLOAT, 0, v);
        glEnableClientState_1(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer_1(2, GL_FLOAT, 0, t);
        glDrawArrays_1(GL_TRIANGLE_STRIP, 0, 4);
        ASSERT_TRUE(osp::gl::readFrame(frame, width, height)) << osp::gl::failure();
    }

    // The colour drawn for texel (i, j) of a w x h texture.
    Rgba texel(int i, int j, int w, int h) const
    {
        const int x = (2 * i + 1) * width / (2 * w);
        const int y = height - 1 - (2 * j + 1) * height / (2 * h);
        return pixelAt(frame, width, x, y);
    }

    // Every texel of a w x h texture against expected, texture row 0 first.
    void expectTexels(int w, int h, const std::vector<Rgba>& expected) const
    {
        ASSERT_EQ(expected.size(), size_t(w) * size_t(h));
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                EXPECT_EQ(texel(i, j, w, h), expected[size_t(j) * size_t(w) + size_t(i)]) << "texel " << i << ", " << j;
    }

    GlContext gl;
    GLuint texture = 0;
    std::vector<uint8_t> frame;
    int width = 0, height = 0;
};

const Rgba kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kBlack{0, 0, 0, 255}, kMagenta{255, 0, 255, 255};

TEST(TextureConversion, A1R5G5B5WordsBecomeRgba5551)
{
    struct Case {
        uint16_t in, out;
    };
    const Case cases[] = {
        {0xFFFF, 0xFFFF}, {0x7FFF, 0xFFFE}, {0x8000, 0x0001}, {0x0000, 0x0000}, {0xFC00, 0xF801},  // red
        {0x83E0, 0x07C1},                                                                          // green
        {0x801F, 0x003F},                                                                          // blue
        {0x4210, 0x8420},  // red 16, green 16, blue 16, transparent
    };
    for (const Case& c : cases) EXPECT_EQ(osp::gl::a1r5g5b5ToRgba5551(c.in), c.out) << std::hex << c.in;
}

// A 3 x 2 A1R5G5B5 image under every unpack alignment: rows of 6 bytes are padded to the
// alignment, and the layer must read them that way and leave the alignment as it was.
TEST_F(TextureUpload, Bgra5551UploadsUnderEveryAlignment)
{
    const uint16_t rows[2][3] = {{0xFFFF, 0xFC00, 0x83E0}, {0x801F, 0x7FFF, 0x8000}};
    for (GLint alignment : {1, 2, 4, 8}) {
        SCOPED_TRACE(alignment);
        const size_t stride = (6 + size_t(alignment) - 1) / size_t(alignment) * size_t(alignment);
        std::vector<uint8_t> data(stride * 2, 0xAB);
        for (int y = 0; y < 2; ++y) std::memcpy(&data[size_t(y) * stride], rows[y], 6);
        glPixelStorei_1(GL_UNPACK_ALIGNMENT, alignment);
        glTexImage2D_1(GL_TEXTURE_2D, 0, GL_RGBA, 3, 2, 0, GL_BGRA_EXT, GL_UNSIGNED_SHORT_5_5_5_1, data.data());
        EXPECT_EQ(glGetError_1(), GLenum(GL_NO_ERROR));
        GLint after = 0;
        glGetIntegerv_1(GL_UNPACK_ALIGNMENT, &after);
        EXPECT_EQ(after, alignment);
        draw();
        // the magenta texel had its alpha bit clear: the alpha test drops it
        expectTexels(3, 2, {kWhite, kRed, kGreen, kBlue, kMagenta, kBlack});
    }
}

TEST_F(TextureUpload, Bgra5551EmptyImageThenSubImages)
{
    glTexImage2D_1(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_BGRA_EXT, GL_UNSIGNED_SHORT_5_5_5_1, nullptr);
    EXPECT_EQ(glGetError_1(), GLenum(GL_NO_ERROR));
    const uint16_t all[4] = {0x801F, 0x801F, 0x801F, 0x801F};
    glTexSubImage2D_1(GL_TEXTURE_2D, 0, 0, 0, 2, 2, GL_BGRA_EXT, GL_UNSIGNED_SHORT_5_5_5_1, all);
    const uint16_t one = 0xFC00;
    glTexSubImage2D_1(GL_TEXTURE_2D, 0, 1, 1, 1, 1, GL_BGRA_EXT, GL_UNSIGNED_SHORT_5_5_5_1, &one);
    EXPECT_EQ(glGetError_1(), GLenum(GL_NO_ERROR));
    draw();
    expectTexels(2, 2, {kBlue, kBlue, kBlue, kRed});
}

TEST_F(TextureUpload, Bgra8888AsTheLockImagesUploadIt)
{
    // A8R8G8B8 words in memory: blue, green, red, alpha bytes.
    const uint8_t data[] = {0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255};
    glTexImage2D_1(GL_TEXTURE_2D, 0, GL_BGRA_EXT, 2, 2, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, data);
    EXPECT_EQ(glGetError_1(), GLenum(GL_NO_ERROR));
    draw();
    expectTexels(2, 2, {kRed, kBlue, kMagenta, kWhite});
}

TEST_F(TextureUpload, OversizedBgra5551GoesToMesaForItsError)
{
    const uint16_t word = 0xFFFF;
    glTexImage2D_1(GL_TEXTURE_2D, 0, GL_RGBA, 1 << 20, 1, 0, GL_BGRA_EXT, GL_UNSIGNED_SHORT_5_5_5_1, &word);
    EXPECT_NE(glGetError_1(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(glGetError_1(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureUpload, PvrtcLevelsAreDecodedAndDrawn)
{
    // 8 x 8, four blocks: colour A opaque red, B opaque blue; modulation 0 on the left
    // column of blocks (all A), all 3 on the right (all B). Morton: (0,0) 0, (0,1) 1,
    // (1,0) 2, (1,1) 3.
    std::vector<uint8_t> data(32, 0);
    const uint32_t colour = 0x801FFC00;
    for (int k = 0; k < 4; ++k) {
        const uint32_t mod = k < 2 ? 0 : 0xFFFFFFFF;
        for (int b = 0; b < 4; ++b) {
            data[size_t(k) * 8 + size_t(b)] = uint8_t(mod >> (8 * b));
            data[size_t(k) * 8 + 4 + size_t(b)] = uint8_t(colour >> (8 * b));
        }
    }
    glCompressedTexImage2D_1(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 8, 8, 0, 32, data.data());
    EXPECT_EQ(glGetError_1(), GLenum(GL_NO_ERROR));
    draw();
    EXPECT_EQ(texel(1, 1, 8, 8), kRed);
    EXPECT_EQ(texel(2, 6, 8, 8), kRed);
    EXPECT_EQ(texel(5, 1, 8, 8), kBlue);
    EXPECT_EQ(texel(7, 7, 8, 8), kBlue);
}

TEST_F(TextureUpload, BadPvrtcLevelsAreGlErrorsNotCrashes)
{
    std::vector<uint8_t> data(32, 0);
    struct Case {
        const char* what;
        GLenum target;
        GLint level, border;
        GLsizei w, h, size;
        const void* p;
        GLenum error;
    };
    const Case cases[] = {
        {"short data", GL_TEXTURE_2D, 0, 0, 16, 16, 32, data.data(), GL_INVALID_VALUE},
        {"not a power of two", GL_TEXTURE_2D, 0, 0, 12, 8, 32, data.data(), GL_INVALID_VALUE},
        {"no data", GL_TEXTURE_2D, 0, 0, 8, 8, 32, nullptr, GL_INVALID_VALUE},
        {"border", GL_TEXTURE_2D, 0, 1, 8, 8, 32, data.data(), GL_INVALID_VALUE},
        {"negative level", GL_TEXTURE_2D, -1, 0, 8, 8, 32, data.data(), GL_INVALID_VALUE},
        {"negative size", GL_TEXTURE_2D, 0, 0, 8, 8, -1, data.data(), GL_INVALID_VALUE},
        {"wrong target", GL_TEXTURE_CUBE_MAP_OES, 0, 0, 8, 8, 32, data.data(), GL_INVALID_ENUM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        glCompressedTexImage2D_1(c.target, c.level, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, c.w, c.h, c.border, c.size,
                                 c.p);
        EXPECT_EQ(glGetError_1(), c.error);
        EXPECT_EQ(glGetError_1(), GLenum(GL_NO_ERROR));
    }
}

}  // namespace
