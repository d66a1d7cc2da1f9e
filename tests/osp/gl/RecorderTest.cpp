// The recording table: what reaches it through the "_1" functions, and how its getters answer.
#include "GlTestContext.h"
#include "osp/GlRecorder.h"

#include <cmath>

using osp::gl::Recorder;

namespace {

// Each test gets its own fixture object, and so a fresh Recorder with default state and no calls.
// SetUp routes the "_1" functions to it, and TearDown switches back to Mesa while rec is still
// alive, since GoogleTest runs TearDown before the fixture's members are destroyed.
class Recording : public testing::Test {
protected:
    void SetUp() override { osp::gl::useRecorder(&rec); }
    void TearDown() override { osp::gl::useMesa(); }
    Recorder rec;
};

TEST_F(Recording, CallsArriveInOrderWithTheirArguments)
{
    glEnable_1(GL_BLEND);
    glBlendFunc_1(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor_1(0.25f, 0.5f, 0.75f, 1.0f);
    glBindTexture_1(GL_TEXTURE_2D, 3);
    glFlush_1();
    // Five entry points were called and five records exist; the checks below index into them by
    // position, so a call added above shifts those indices.
    ASSERT_EQ(rec.calls().size(), 5u);
    EXPECT_EQ(rec.names(),
              (std::vector<std::string>{"glEnable", "glBlendFunc", "glClearColor", "glBindTexture", "glFlush"}));
    // Enum and integer arguments are read back with i(), floating ones with f(); the index counts
    // from the first GL parameter.
    EXPECT_EQ(rec.calls()[1].i(0), GL_SRC_ALPHA);
    EXPECT_EQ(rec.calls()[1].i(1), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_DOUBLE_EQ(rec.calls()[2].f(1), 0.5);
    // The text form prints the enum in hex (GL_TEXTURE_2D is 0x0DE1) but the texture name in
    // decimal.
    EXPECT_EQ(rec.calls()[3].text(), "glBindTexture(0xde1, 3)");
    EXPECT_EQ(rec.calls()[2].text(), "glClearColor(0.25, 0.5, 0.75, 1)");
    EXPECT_EQ(rec.calls()[4].text(), "glFlush()");
    EXPECT_EQ(rec.count("glEnable"), 1u);
    rec.clearCalls();
    EXPECT_TRUE(rec.calls().empty());
    // Reading a float argument through i() must stay defined for any value: infinity answers 0,
    // and 2.5 is cut to 2.
    glClearColor_1(NAN, INFINITY, -1e30f, 2.5f);  // kept as floats, no integer overflow
    EXPECT_TRUE(std::isnan(rec.calls()[0].f(0)));
    EXPECT_EQ(rec.calls()[0].i(1), 0);
    EXPECT_EQ(rec.calls()[0].i(3), 2);
    rec.clearCalls();
    // GL_BLEND was enabled before both clearCalls(), which empty the call list and leave the
    // tracked state alone.
    EXPECT_TRUE(rec.isEnabled(GL_BLEND));  // the state stays
}

TEST_F(Recording, GettersAnswerTheTrackedState)
{
    GLint v[4] = {-1, -1, -1, -1};
    glGetIntegerv_1(GL_MAX_TEXTURE_UNITS, v);
    EXPECT_EQ(v[0], 4);
    // 4 is GL's initial unpack alignment, answered here before any glPixelStorei.
    glGetIntegerv_1(GL_UNPACK_ALIGNMENT, v);
    EXPECT_EQ(v[0], 4);
    glPixelStorei_1(GL_UNPACK_ALIGNMENT, 1);
    glGetIntegerv_1(GL_UNPACK_ALIGNMENT, v);
    EXPECT_EQ(v[0], 1);
    glViewport_1(1, 2, 300, 400);
    glGetIntegerv_1(GL_VIEWPORT, v);
    EXPECT_EQ(std::vector<GLint>(v, v + 4), (std::vector<GLint>{1, 2, 300, 400}));
    // A getter is recorded with its answers: ints holds the four values written to v, not the
    // queried enum.
    EXPECT_EQ(rec.last("glGetIntegerv")->ints, (std::vector<int64_t>{1, 2, 300, 400}));

    EXPECT_EQ(glIsEnabled_1(GL_DEPTH_TEST), GL_FALSE);
    glEnable_1(GL_DEPTH_TEST);
    EXPECT_EQ(glIsEnabled_1(GL_DEPTH_TEST), GL_TRUE);
    GLboolean b = GL_FALSE;
    // A capability can also be queried through glGetBooleanv, which has to agree with glIsEnabled.
    glGetBooleanv_1(GL_DEPTH_TEST, &b);
    EXPECT_EQ(b, GL_TRUE);
    glDisable_1(GL_DEPTH_TEST);
    EXPECT_EQ(glIsEnabled_1(GL_DEPTH_TEST), GL_FALSE);
    EXPECT_EQ(glIsEnabled_1(GL_DITHER), GL_TRUE);  // on from the start, as in GL

    GLfloat f[4] = {};
    glGetFloatv_1(GL_CURRENT_COLOR, f);
    EXPECT_EQ(std::vector<float>(f, f + 4), (std::vector<float>{1, 1, 1, 1}));
    glColor4ub_1(255, 0, 51, 255);
    glGetFloatv_1(GL_CURRENT_COLOR, f);
    // Byte colours are normalised to 0..1 when they become the current colour: 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(f[2], 0.2f);
    GLfixed x = 0;
    glGetFixedv_1(GL_LINE_WIDTH, &x);
    // The default line width of 1 comes back in 16.16 fixed point, 1 * 65536.
    EXPECT_EQ(x, 65536);
}

TEST_F(Recording, TextureNamesAndBindingsPerUnit)
{
    GLuint names[3] = {};
    glGenTextures_1(3, names);
    EXPECT_EQ(std::vector<GLuint>(names, names + 3), (std::vector<GLuint>{1, 2, 3}));
    // The names handed out are kept in the record, as a getter's answers are.
    EXPECT_EQ(rec.last("glGenTextures")->ints, (std::vector<int64_t>{1, 2, 3}));
    // Unit 0 is active at the start, so texture 2 lands there; after glActiveTexture, the bind of
    // 3 and the enable belong to unit 1 and must leave unit 0 untouched.
    glBindTexture_1(GL_TEXTURE_2D, 2);
    glActiveTexture_1(GL_TEXTURE1);
    glBindTexture_1(GL_TEXTURE_2D, 3);
    glEnable_1(GL_TEXTURE_2D);
    GLint bound = 0;
    glGetIntegerv_1(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 3);
    EXPECT_EQ(rec.boundTexture(0), 2u);
    EXPECT_EQ(rec.boundTexture(1), 3u);
    EXPECT_TRUE(rec.isEnabled(GL_TEXTURE_2D, 1));
    EXPECT_FALSE(rec.isEnabled(GL_TEXTURE_2D, 0));
    // Parameters belong to the texture object, not the unit: this one goes to texture 3, bound on
    // the active unit 1. Texture 2 therefore still shows GL's default minifying filter below.
    glTexParameteri_1(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    GLint p = 0;
    glGetTexParameteriv_1(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &p);
    EXPECT_EQ(p, GL_LINEAR);
    glGetTexParameteriv_1(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &p);
    EXPECT_EQ(p, GL_REPEAT);
    EXPECT_EQ(rec.texParameter(3, GL_TEXTURE_MIN_FILTER), (std::vector<float>{float(GL_LINEAR)}));
    EXPECT_EQ(rec.texParameter(2, GL_TEXTURE_MIN_FILTER), (std::vector<float>{float(GL_NEAREST_MIPMAP_LINEAR)}));

    const GLuint gone[] = {3};
    glDeleteTextures_1(1, gone);
    EXPECT_EQ(glIsTexture_1(3), GL_FALSE);
    EXPECT_EQ(glIsTexture_1(2), GL_TRUE);
    // Deleting a bound texture puts its unit's binding back to 0, as in GL.
    EXPECT_EQ(rec.boundTexture(1), 0u);
    EXPECT_EQ(rec.last("glDeleteTextures")->ints, (std::vector<int64_t>{3}));
    GLuint next = 0;
    glGenTextures_1(1, &next);
    // The freed name 3 is not handed out again; numbering goes on at 4.
    EXPECT_EQ(next, 4u);
}

TEST_F(Recording, StringsErrorsAndOverrides)
{
    const std::string ext = reinterpret_cast<const char*>(glGetString_1(GL_EXTENSIONS));
    // The space at the end of the search string makes the match stop at the end of the name, so a
    // longer extension name with the same beginning would not pass.
    EXPECT_NE(ext.find("GL_IMG_texture_compression_pvrtc "), std::string::npos);
    // Only the first 16 characters are compared, so whatever follows the version number is free to
    // change.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(glGetString_1(GL_VERSION))).substr(0, 16), "OpenGL ES-CM 1.1");
    rec.setString(GL_VERSION, "OpenGL ES-CM 1.0");
    EXPECT_STREQ(reinterpret_cast<const char*>(glGetString_1(GL_VERSION)), "OpenGL ES-CM 1.0");
    EXPECT_EQ(glGetString_1(0x1234), nullptr);

    EXPECT_EQ(glGetError_1(), GLenum(GL_NO_ERROR));
    // Pushed errors queue up and are read oldest first, one per glGetError, until GL_NO_ERROR
    // answers again.
    rec.pushError(GL_OUT_OF_MEMORY);
    rec.pushError(GL_INVALID_ENUM);
    EXPECT_EQ(glGetError_1(), GLenum(GL_OUT_OF_MEMORY));
    EXPECT_EQ(glGetError_1(), GLenum(GL_INVALID_ENUM));
    EXPECT_EQ(glGetError_1(), GLenum(GL_NO_ERROR));

    rec.setInteger(GL_MAX_TEXTURE_UNITS, {8});
    GLint units = 0;
    glGetIntegerv_1(GL_MAX_TEXTURE_UNITS, &units);
    EXPECT_EQ(units, 8);
    // Only getters were called in this test, and names(false) leaves them out, so the list is
    // empty although calls were made.
    EXPECT_EQ(rec.names(false), std::vector<std::string>{});
}

TEST_F(Recording, MatrixStacksFollowLoadsAndTransforms)
{
    glMatrixMode_1(GL_MODELVIEW);
    glLoadIdentity_1();
    glTranslatef_1(1, 2, 3);
    glPushMatrix_1();
    glScalef_1(2, 2, 2);
    GLfloat m[16];
    glGetFloatv_1(GL_MODELVIEW_MATRIX, m);
    // Matrices are column-major: the translation sits in elements 12 to 14. The scale is
    // multiplied on the right, so it doubles the diagonal but leaves 1, 2, 3 as they were.
    EXPECT_EQ(std::vector<float>(m, m + 16), (std::vector<float>{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1}));
    glPopMatrix_1();
    // The pop brings back the matrix as it was pushed, with the translation and without the scale.
    EXPECT_EQ(rec.matrix(GL_MODELVIEW), (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}));
    const GLfloat load[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    glMatrixMode_1(GL_PROJECTION);
    glLoadMatrixf_1(load);
    EXPECT_EQ(rec.last("glLoadMatrixf")->floats, std::vector<float>(load, load + 16));
    EXPECT_EQ(rec.matrix(GL_PROJECTION), std::vector<float>(load, load + 16));
    glOrthof_1(0, 800, 480, 0, -1, 1);
    const auto p = rec.matrix(GL_PROJECTION);
    // glOrthof multiplies onto the loaded matrix. That matrix has an identity upper 3 x 3, so the
    // scale terms are plain: 2 / (800 - 0) and 2 / (0 - 480), negative because bottom is 480 and
    // top is 0.
    EXPECT_FLOAT_EQ(p[0], 2.0f / 800);
    EXPECT_FLOAT_EQ(p[5], -2.0f / 480);
}

TEST_F(Recording, ArrayParametersAreCopied)
{
    const GLfloat pos[4] = {1, 2, 3, 0};
    glLightfv_1(GL_LIGHT1, GL_POSITION, pos);
    EXPECT_EQ(rec.last("glLightfv")->floats, (std::vector<float>{1, 2, 3, 0}));
    GLfloat back[4] = {};
    glGetLightfv_1(GL_LIGHT1, GL_POSITION, back);
    EXPECT_EQ(std::vector<float>(back, back + 4), (std::vector<float>{1, 2, 3, 0}));
    // The number of values copied depends on the parameter name: shininess has one, and reading
    // four here would run past this single float.
    const GLfloat shininess = 12;
    glMaterialfv_1(GL_FRONT_AND_BACK, GL_SHININESS, &shininess);
    EXPECT_EQ(rec.last("glMaterialfv")->floats, (std::vector<float>{12}));
    const GLfixed fog[4] = {65536, 0, 32768, 65536};
    glFogxv_1(GL_FOG_COLOR, fog);
    // Fixed-point input is kept as floats: 32768 / 65536 = 0.5.
    EXPECT_EQ(rec.value(GL_FOG_COLOR), (std::vector<float>{1, 0, 0.5f, 1}));
    glTexEnvi_1(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    EXPECT_EQ(rec.texEnv(0, GL_TEXTURE_ENV_MODE), (std::vector<float>{float(GL_COMBINE)}));
    // Pixel data is copied as GL would read it: rows of 3 RGB texels (9 bytes) padded to 12.
    std::vector<uint8_t> pixels(21);
    // The 21 bytes are one padded row of 12 plus a last row of 9, which needs no padding after it.
    // Distinct values would show a copy taken from the wrong offset.
    for (size_t k = 0; k < pixels.size(); ++k) pixels[k] = uint8_t(k);
    glTexImage2D_1(GL_TEXTURE_2D, 0, GL_RGB, 3, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(rec.last("glTexImage2D")->bytes, pixels);
    glPixelStorei_1(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D_1(GL_TEXTURE_2D, 0, GL_RGB, 3, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // With alignment 1 the rows are packed, so the copy is 2 * 9 = 18 bytes.
    EXPECT_EQ(rec.last("glTexImage2D")->bytes.size(), 18u);
    const uint8_t pvr[32] = {};
    // 8 x 8 texels at 4 bits each make 32 bytes, the size passed as imageSize.
    glCompressedTexImage2D_1(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 8, 8, 0, 32, pvr);
    EXPECT_EQ(rec.last("glCompressedTexImage2D")->bytes.size(), 32u);
}

TEST_F(Recording, DrawsKeepWhatTheyDrewFromClientArrays)
{
    float positions[] = {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0};
    const uint8_t colours[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 9};
    const GLshort uv[] = {0, 0, 1, 0, 1, 1, 0, 1};
    const GLushort indices[] = {0, 1, 2, 0, 2, 3};
    glEnableClientState_1(GL_VERTEX_ARRAY);
    glVertexPointer_1(3, GL_FLOAT, 0, positions);
    glEnableClientState_1(GL_COLOR_ARRAY);
    glColorPointer_1(4, GL_UNSIGNED_BYTE, 0, colours);
    // The client active unit decides which texture coordinate array the next two calls set up, so
    // only set 1 is filled and set 0 stays empty.
    glClientActiveTexture_1(GL_TEXTURE1);
    glEnableClientState_1(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer_1(2, GL_SHORT, 0, uv);
    glDrawElements_1(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, indices);
    positions[0] = 99;  // the record is a copy made at the call
    const osp::gl::DrawnVertices& d = rec.last("glDrawElements")->draw;
    EXPECT_EQ(d.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(d.positionSize, 3);
    // Attributes are stored once per index, not once per vertex: 6 indices * 3 components = 18
    // floats, with vertices 0 and 2 repeated.
    ASSERT_EQ(d.positions.size(), 18u);
    EXPECT_EQ(std::vector<float>(d.positions.begin(), d.positions.begin() + 6),
              (std::vector<float>{0, 0, 0, 10, 0, 0}));
    EXPECT_EQ(std::vector<float>(d.positions.begin() + 15, d.positions.end()), (std::vector<float>{0, 10, 0}));
    EXPECT_EQ(d.colorSize, 4);
    // Floats 4 to 7 are the second drawn vertex, index 1. Array colours keep their raw 0..255
    // values here, unlike the normalised current colour.
    EXPECT_EQ(std::vector<float>(d.colors.begin() + 4, d.colors.begin() + 8), (std::vector<float>{0, 255, 0, 255}));
    EXPECT_TRUE(d.texCoords[0].empty());
    EXPECT_EQ(d.texCoordSize[1], 2);
    // Floats 4 and 5 are the third drawn vertex, index 2, whose coordinates are (1, 1).
    EXPECT_EQ(std::vector<float>(d.texCoords[1].begin() + 4, d.texCoords[1].begin() + 6), (std::vector<float>{1, 1}));
    EXPECT_TRUE(d.normals.empty());
}

TEST_F(Recording, DrawsFetchFromBufferObjects)
{
    // Four vertices of 8 bytes each: (0, 0), (1, 0), (1, 1) and (0, 2).
    const GLfixed positions[] = {0, 0, 65536, 0, 65536, 65536, 0, 131072};  // 2D fixed point
    const GLubyte indices[] = {3, 1};
    GLuint buffers[2];
    glGenBuffers_1(2, buffers);
    glBindBuffer_1(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData_1(GL_ARRAY_BUFFER, sizeof positions, positions, GL_STATIC_DRAW);
    glEnableClientState_1(GL_VERTEX_ARRAY);
    glVertexPointer_1(2, GL_FIXED, 8, reinterpret_cast<const void*>(8));  // from vertex 1
    glBindBuffer_1(GL_ARRAY_BUFFER, 0);                                   // the pointer keeps its buffer
    glBindBuffer_1(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData_1(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
    // With an element buffer bound the last argument is a byte offset, so nullptr means its start.
    glDrawElements_1(GL_LINES, 2, GL_UNSIGNED_BYTE, nullptr);
    const osp::gl::DrawnVertices& d = rec.last("glDrawElements")->draw;
    // The index list is kept whole even when the vertex fetch fails. Index 3 starts at byte 8 + 3
    // * 8 = 32, exactly the buffer's size, and since it comes first, index 1 is not fetched
    // either.
    EXPECT_EQ(d.indices, (std::vector<uint32_t>{3, 1}));
    // Index 3 from vertex 1 is past the buffer's end: the fetch stops there.
    EXPECT_TRUE(d.positions.empty());
    glDrawArrays_1(GL_POINTS, 1, 2);
    const osp::gl::DrawnVertices& a = rec.last("glDrawArrays")->draw;
    EXPECT_EQ(a.indices, (std::vector<uint32_t>{1, 2}));
    // The pointer's offset shifts array vertices 1 and 2 to buffer vertices 2 and 3, converted
    // from fixed point to (1, 1) and (0, 2).
    EXPECT_EQ(a.positions, (std::vector<float>{1, 1, 0, 2}));
    GLint size = 0;
    glGetBufferParameteriv_1(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 2);
    const GLubyte replace[] = {2};
    glBufferSubData_1(GL_ELEMENT_ARRAY_BUFFER, 0, 1, replace);
    glDrawElements_1(GL_POINTS, 1, GL_UNSIGNED_BYTE, nullptr);
    // The draw reads the buffer's contents at the time of the call, so the replaced first byte
    // gives index 2 instead of 3.
    EXPECT_EQ(rec.last("glDrawElements")->draw.indices, (std::vector<uint32_t>{2}));
}

// A plain test without the fixture, because it switches recorders itself; it ends with Mesa in
// use, which later tests can start from.
TEST(RecorderSwitch, OnlyTheRecorderInUseHearsAndItsDestructionFallsBackToMesa)
{
    Recorder first, second;
    osp::gl::useRecorder(&first);
    glFlush_1();
    osp::gl::useRecorder(&second);
    glFinish_1();
    osp::gl::useMesa();
    glFlush_1();  // Mesa without a context: nothing happens
    // The first recorder misses both the glFinish sent to the second and the flush made after the
    // return to Mesa.
    EXPECT_EQ(first.names(), std::vector<std::string>{"glFlush"});
    EXPECT_EQ(second.names(), std::vector<std::string>{"glFinish"});
    EXPECT_EQ(&osp::gl::currentDispatch(), &osp::gl::mesaDispatch());
    {
        Recorder scoped;
        osp::gl::useRecorder(&scoped);
        EXPECT_EQ(&osp::gl::currentDispatch(), &osp::gl::recorderDispatch());
    }
    // No useMesa() was called in the block: the recorder's destructor has to switch back, or the
    // "_1" functions would go on writing to a dead object.
    EXPECT_EQ(&osp::gl::currentDispatch(), &osp::gl::mesaDispatch());
    glFlush_1();
    // The fallback goes to Mesa and not to an earlier recorder, so first still holds its single
    // flush.
    EXPECT_EQ(first.count("glFlush"), 1u);
}

}  // namespace
