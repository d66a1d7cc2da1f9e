// The one model of a look (osp/GlLooks.h): a draw that differs from another only in state
// the rasteriser builds a program for is another look, one that differs only in the
// program's inputs is the same; and the tracker's counts of the looks drawn.
#include "osp/GlLooks.h"
#include "osp/GlRecorder.h"
#include "osp/gles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const float kTriangle[6] = {0, 0, 1, 0, 0, 1};
const float kCoords[6] = {0, 0, 1, 0, 0, 1};
const float kOtherTriangle[6] = {0, 0, 2, 0, 0, 2};
const GLubyte kTexels[16 * 16 * 4] = {};

// The bound texture's image: w x h texels of 32 bits.
void picture(int w, int h) { glTexImage2D_1(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, kTexels); }

// A textured triangle, blended: the look each case changes one thing of.
void baseState()
{
    GLuint texture = 0;
    glGenTextures_1(1, &texture);
    glBindTexture_1(GL_TEXTURE_2D, texture);
    picture(4, 8);
    glTexParameteri_1(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri_1(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glEnable_1(GL_TEXTURE_2D);
    glEnable_1(GL_BLEND);
    glBlendFunc_1(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState_1(GL_VERTEX_ARRAY);
    glVertexPointer_1(2, GL_FLOAT, 0, kTriangle);
    glEnableClientState_1(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer_1(2, GL_FLOAT, 0, kCoords);
}

struct Change {
    const char* what;
    std::function<void()> apply;
    bool anotherLook;
};

TEST(Looks, TellApartWhatTheRasteriserBuildsAProgramFor)
{
    const std::vector<Change> changes = {
        {"a picture's width not a power of two", [] { picture(3, 8); }, true},
        {"a picture's height not a power of two", [] { picture(4, 6); }, true},
        {"both sides not powers of two", [] { picture(5, 7); }, true},
        {"faces culled", [] { glEnable_1(GL_CULL_FACE); }, true},
        {"the scissor on", [] { glEnable_1(GL_SCISSOR_TEST); }, true},
        {"polygon offset on", [] { glEnable_1(GL_POLYGON_OFFSET_FILL); }, true},
        {"another blend", [] { glBlendFunc_1(GL_ONE, GL_ONE); }, true},
        {"the depth test on", [] { glEnable_1(GL_DEPTH_TEST); }, true},
        {"alpha test on", [] { glEnable_1(GL_ALPHA_TEST); }, true},
        {"colour writes off", [] { glColorMask_1(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE); }, true},
        {"fog on", [] { glEnable_1(GL_FOG); }, true},
        {"lit", [] { glEnable_1(GL_LIGHTING); }, true},
        {"repeated", [] { glTexParameteri_1(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT); }, true},
        {"nearest", [] { glTexParameteri_1(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST); }, true},
        {"an alpha picture",
         [] { glTexImage2D_1(GL_TEXTURE_2D, 0, GL_ALPHA, 4, 8, 0, GL_ALPHA, GL_UNSIGNED_BYTE, kTexels); }, true},
        {"replaced by the picture", [] { glTexEnvi_1(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE); }, true},
        {"a moved texture matrix",
         [] {
             glMatrixMode_1(GL_TEXTURE);
             glTranslatef_1(0.5f, 0, 0);
         },
         true},
        {"coordinates of three components", [] { glTexCoordPointer_1(3, GL_FLOAT, 0, kCoords); }, true},
        {"a colour array",
         [] {
             glEnableClientState_1(GL_COLOR_ARRAY);
             glColorPointer_1(4, GL_UNSIGNED_BYTE, 0, kTexels);
         },
         true},
        {"no texture", [] { glDisable_1(GL_TEXTURE_2D); }, true},
        // The program's inputs.
        {"a picture of other power-of-two sides", [] { picture(16, 2); }, false},
        {"another colour", [] { glColor4f_1(1, 0, 0, 0.5f); }, false},
        {"a moved model view", [] { glTranslatef_1(3, 4, 0); }, false},
        {"other vertices", [] { glVertexPointer_1(2, GL_FLOAT, 0, kOtherTriangle); }, false},
        {"another scissor box, unused", [] { glScissor_1(1, 2, 30, 40); }, false},
        {"another polygon offset, unused", [] { glPolygonOffset_1(1, 2); }, false},
        {"another viewport", [] { glViewport_1(0, 0, 2, 2); }, false},
    };
    for (const Change& change : changes) {
        osp::gl::Recorder rec;
        osp::gl::useRecorder(&rec);
        baseState();
        const std::string before = osp::gl::lookOf(rec, GL_TRIANGLES);
        change.apply();
        const std::string after = osp::gl::lookOf(rec, GL_TRIANGLES);
        EXPECT_EQ(before != after, change.anotherLook) << change.what << ":\n  " << before << "\n  " << after;
        osp::gl::useMesa();
    }
}

// The tracker counts each look once, however often drawn, and lists those first drawn
// once it lists; the recorder it follows announces npot textures as the rasteriser does.
TEST(Looks, TheTrackerCountsEachLookOnce)
{
    osp::gl::Recorder rec;
    osp::gl::useRecorder(&rec);
    {
        osp::gl::LookTracker looks(rec);
        EXPECT_NE(std::string(reinterpret_cast<const char*>(glGetString_1(GL_EXTENSIONS))).find("GL_OES_texture_npot"),
                  std::string::npos);
        baseState();
        glDrawArrays_1(GL_TRIANGLES, 0, 3);
        glDrawArrays_1(GL_TRIANGLES, 0, 3);
        glDrawArrays_1(GL_LINES, 0, 2);
        EXPECT_EQ(looks.takeNew(), 2u);
        EXPECT_EQ(looks.takeDrawn().size(), 2u);
        looks.startListing();
        glDrawArrays_1(GL_TRIANGLES, 0, 3);
        EXPECT_EQ(looks.takeNew(), 0u);
        EXPECT_EQ(looks.takeDrawn().size(), 1u);
        picture(3, 3);
        const GLubyte indices[3] = {0, 1, 2};
        glDrawElements_1(GL_TRIANGLES, 3, GL_UNSIGNED_BYTE, indices);
        EXPECT_EQ(looks.takeNew(), 1u);
        ASSERT_EQ(looks.fresh().size(), 1u);
        EXPECT_NE(looks.fresh()[0].find("sides npot/npot"), std::string::npos) << looks.fresh()[0];
        EXPECT_EQ(looks.seen(), 3u);
    }
    glDrawArrays_1(GL_POINTS, 0, 1);  // no tracker follows the recorder any more
    osp::gl::useMesa();
}

}  // namespace
