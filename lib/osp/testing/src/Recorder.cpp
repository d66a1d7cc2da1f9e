// The recording table: every call is kept with its arguments, and a small model of the GL
// state answers the getters the way a phone GPU would.
// Sections, in order:
//   helpers        matrices, capability and array kinds, sizes and reads of types, pixels and
//                  images, argument copies, the getter test
//   State          the model: capabilities, client arrays and buffers, textures,
//                  matrices and their stacks, lights, fog, blend and depth, the
//                  vertices a draw fetches
//   Recorder       set-up and answers given by the test; begin (a call recorded)
//   after          what a call does to the model, by family of calls: enables, names,
//                  buffers, vertices, matrix stacks, transforms, projections, values,
//                  lights and fog, texturing, pixels; then the getters that answer from it
//   the table      one recording entry per GL function, the dispatch, names
#include "osp/GlRecorder.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <type_traits>

namespace osp::gl {
namespace {

// --- helpers -----------------------------------------------------------------
// The recorder that the recording table talks to (null when none).
Recorder* g_recorder = nullptr;

// Sizes every per-unit array in the model and is also what unitOf returns for a unit that does not
// exist. GL_MAX_TEXTURE_UNITS answers with the same number, so code under test that respects the
// limit stays inside the arrays.
constexpr unsigned kUnits = 4;

using Matrix = std::array<float, 16>;

Matrix identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// Column-major a * b.
Matrix multiply(const Matrix& a, const Matrix& b)
{
    // Element (row, c) sits at c * 4 + row, so the inner sum walks a row of a and a column of b.
    // With a scale by 2 as a and a translation by (5, 0, 0) as b, r[12] is 2 * 5 = 10: b is
    // applied to a vertex first, then a.
    Matrix r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = s;
        }
    return r;
}

// GL_FIXED holds 16 integer and 16 fraction bits, so 98304 gives 1.5. The wide parameter takes a
// recorded integer argument as it is.
float fixedToFloat(int64_t v) { return static_cast<float>(v) / 65536.0f; }

// The first part goes in the high 32 bits, so equal enums of different units never collide: unit 1
// with GL_TEXTURE_2D (0x0DE1) gives 0x100000DE1. The lights map passes the light enum where a unit
// would go.
uint64_t key(unsigned unit, GLenum pname) { return uint64_t(unit) << 32 | pname; }

// Tells State::get which names are answered from the enabled set instead of the stored values. A
// capability absent here can still be enabled and queried through glIsEnabled, but glGet would not
// look it up in that set.
bool isCap(GLenum cap)
{
    // The capabilities as a list, several a line (the formatter would give each label a line).
    // clang-format off
    switch (cap) {
    case GL_ALPHA_TEST: case GL_BLEND: case GL_COLOR_LOGIC_OP: case GL_COLOR_MATERIAL:
    case GL_CULL_FACE: case GL_DEPTH_TEST: case GL_DITHER: case GL_FOG: case GL_LIGHTING:
    case GL_LINE_SMOOTH: case GL_MULTISAMPLE: case GL_NORMALIZE: case GL_POINT_SMOOTH:
    case GL_POINT_SPRITE_OES: case GL_POLYGON_OFFSET_FILL: case GL_RESCALE_NORMAL:
    case GL_SAMPLE_ALPHA_TO_COVERAGE: case GL_SAMPLE_ALPHA_TO_ONE: case GL_SAMPLE_COVERAGE:
    case GL_SCISSOR_TEST: case GL_STENCIL_TEST: case GL_TEXTURE_2D:
        return true;
    // clang-format on
    default: return (cap >= GL_CLIP_PLANE0 && cap < GL_CLIP_PLANE0 + 6) || (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + 8);
    }
}

// Separates the arrays kept in clientEnabled from the capabilities kept in enabled. Both
// State::get and Recorder::isEnabled choose the set to search by it.
bool isClientArray(GLenum a)
{
    return a == GL_VERTEX_ARRAY || a == GL_NORMAL_ARRAY || a == GL_COLOR_ARRAY || a == GL_TEXTURE_COORD_ARRAY ||
           a == GL_POINT_SIZE_ARRAY_OES;
}

// Size in bytes of one component. Zero marks a type the recorder does not read, and fetch gives up
// on it before it computes a stride.
size_t typeSize(GLenum type)
{
    switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE: return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT: return 2;
    case GL_FLOAT:
    case GL_FIXED:
    case GL_UNSIGNED_INT: return 4;
    default: return 0;
    }
}

// The value of type T at p, which need not be aligned.
template <class T>
T load(const uint8_t* p)
{
    // The copy avoids reading through a cast pointer, which would be undefined for an odd address,
    // such as a float that follows three colour bytes in an interleaved vertex.
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Gives the stored number without normalising it: a colour byte of 255 comes out as 255.0, not
// 1.0. Only GL_FIXED is scaled. A type that is not listed reads as 0.
float readComponent(const uint8_t* p, GLenum type)
{
    switch (type) {
    case GL_BYTE: return static_cast<float>(static_cast<int8_t>(*p));
    case GL_UNSIGNED_BYTE: return static_cast<float>(*p);
    case GL_SHORT: return load<int16_t>(p);
    case GL_UNSIGNED_SHORT: return load<uint16_t>(p);
    case GL_UNSIGNED_INT: return static_cast<float>(load<uint32_t>(p));
    case GL_FIXED: return fixedToFloat(load<int32_t>(p));
    case GL_FLOAT: return load<float>(p);
    default: return 0.0f;
    }
}

// Bytes of one pixel, or 0 for a combination the recorder does not know, which makes imageBytes
// answer 0 and so keeps the callers from touching the memory.
size_t pixelSize(GLenum format, GLenum type)
{
    // A packed type holds the whole pixel in one 16-bit value, so the format plays no part.
    if (type == GL_UNSIGNED_SHORT_5_6_5 || type == GL_UNSIGNED_SHORT_4_4_4_4 || type == GL_UNSIGNED_SHORT_5_5_5_1)
        return 2;
    if (type != GL_UNSIGNED_BYTE) return 0;
    switch (format) {
    case GL_ALPHA:
    case GL_LUMINANCE: return 1;
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_RGB: return 3;
    case GL_RGBA:
    case GL_BGRA_EXT: return 4;
    default: return 0;
    }
}

// Bytes GL reads or writes for a w x h image under the given row alignment.
size_t imageBytes(int64_t w, int64_t h, GLenum format, GLenum type, int64_t alignment)
{
    const size_t px = pixelSize(format, type);
    // The limit of 65536 a side bounds the products below, and the sign test must come before the
    // casts to size_t, where a negative size would turn huge.
    if (w <= 0 || h <= 0 || px == 0 || w > (1 << 16) || h > (1 << 16)) return 0;
    // An alignment that is zero or negative falls back to 4, the default of GL, which also keeps
    // the division below away from zero.
    const size_t a = alignment > 0 ? static_cast<size_t>(alignment) : 4;
    const size_t row = static_cast<size_t>(w) * px;
    const size_t stride = (row + a - 1) / a * a;
    // The last row is counted without its padding, because GL does not touch the bytes after it.
    // For 3 x 2 pixels of GL_RGB bytes at alignment 4 a row is 9 bytes and the stride 12, so the
    // result is 12 + 9 = 21, not 24.
    return stride * (static_cast<size_t>(h) - 1) + row;
}

// Number of values an array parameter carries.
size_t lightCount(GLenum pname)
{
    // The count decides how many values are read from the caller's pointer, so one too large would
    // read past the caller's array. Names that are not listed, such as the spot cutoff and the
    // attenuations, carry one value.
    switch (pname) {
    case GL_AMBIENT:
    case GL_DIFFUSE:
    case GL_SPECULAR:
    case GL_POSITION: return 4;
    case GL_SPOT_DIRECTION: return 3;
    default: return 1;
    }
}
// Every material name but the shininess is taken as a colour of four values, including
// GL_AMBIENT_AND_DIFFUSE.
size_t materialCount(GLenum pname) { return pname == GL_SHININESS ? 1 : 4; }
size_t fogCount(GLenum pname) { return pname == GL_FOG_COLOR ? 4 : 1; }
size_t lightModelCount(GLenum pname) { return pname == GL_LIGHT_MODEL_AMBIENT ? 4 : 1; }
size_t pointParameterCount(GLenum pname) { return pname == GL_POINT_DISTANCE_ATTENUATION ? 3 : 1; }
size_t texEnvCount(GLenum pname) { return pname == GL_TEXTURE_ENV_COLOR ? 4 : 1; }
size_t texParameterCount(GLenum pname) { return pname == GL_TEXTURE_CROP_RECT_OES ? 4 : 1; }

// Reads n values of 4 bytes each, as floats or as 16.16 fixed. A null pointer gives an empty
// vector, and callers take an empty result as nothing to store, so the model keeps its former
// value.
std::vector<float> copyFloats(const void* p, size_t n, bool fixed)
{
    std::vector<float> out;
    if (!p) return out;
    for (size_t k = 0; k < n; ++k) {
        const uint8_t* at = static_cast<const uint8_t*>(p) + 4 * k;
        out.push_back(fixed ? fixedToFloat(load<int32_t>(at)) : load<float>(at));
    }
    return out;
}

// Fills both number fields where it can, so that a reader may ask for an argument as an integer or
// a float whatever its declared type was. The kind remembers the declared type, which
// RecordedCall::text uses to print it.
template <class T>
RecordedArg makeArg(T v)
{
    RecordedArg a;
    if constexpr (std::is_pointer_v<T>) {
        a.kind = RecordedArg::Pointer;
        a.p = reinterpret_cast<const void*>(v);
        // The address is kept as a number too, since with a buffer object bound GL treats a
        // pointer argument as a byte offset.
        a.i = static_cast<int64_t>(reinterpret_cast<uintptr_t>(v));
    } else if constexpr (std::is_floating_point_v<T>) {
        a.kind = RecordedArg::Float;
        a.f = v;
        // Only values an integer can hold are converted (NaN and huge ones give 0).
        a.i = std::isfinite(v) && std::fabs(v) < 9.0e18 ? static_cast<int64_t>(v) : 0;
    } else {
        a.kind = RecordedArg::Int;
        a.i = static_cast<int64_t>(v);
        a.f = static_cast<double>(v);
    }
    return a;
}

// The braces keep the arguments in the order of the GL signature, so index k in the families below
// is parameter k. A function without parameters gives an empty list.
template <class... A>
std::vector<RecordedArg> makeArgs(A... a)
{
    return {makeArg(a)...};
}

// Turns the answer left in the recorder by after() into the return type of the GL function. The
// type picks the field: pointers come from answerPointer(), numbers and enums from answer().
template <class R>
R answerOf(const Recorder& r)
{
    if constexpr (std::is_void_v<R>)
        return;
    else if constexpr (std::is_pointer_v<R>)
        return static_cast<R>(r.answerPointer());
    else
        return static_cast<R>(r.answer());
}

// Judged by the name alone: glGetError and glIsTexture count as getters, while glGenTextures does
// not, as its fifth letter differs from that of glGet.
bool isGetter(Fn fn)
{
    const std::string n = functionName(fn);
    return n.compare(0, 5, "glGet") == 0 || n.compare(0, 4, "glIs") == 0;
}

}  // namespace

// --- State -------------------------------------------------------------------
struct Recorder::State {
    // What one gl*Pointer call sets. The buffer is the one bound to GL_ARRAY_BUFFER at the time of
    // that call, and when it is not 0 the pointer is an offset into that buffer.
    struct ArrayPointer {
        GLint size = 4;
        GLenum type = GL_FLOAT;
        GLsizei stride = 0;
        const void* pointer = nullptr;
        GLuint buffer = 0;
    };
    struct Buffer {
        std::vector<uint8_t> data;
        GLenum usage = GL_STATIC_DRAW;
    };

    // Answers forced by the test through setInteger and setFloat. State::get looks here before
    // anything else, while calls under test never write here, so a forced answer stays whatever
    // the code sets.
    std::map<GLenum, std::vector<float>> overrides;
    std::map<GLenum, std::vector<float>> values;  // set by the state setters, by glGet name
    std::map<GLenum, std::string> strings;
    // Errors queued by the test, handed out oldest first, one for each glGetError. The model adds
    // none of its own.
    std::deque<GLenum> errors;
    std::set<uint64_t> enabled;        // key(unit, cap); unit only for GL_TEXTURE_2D
    std::set<uint64_t> clientEnabled;  // key(unit, array); unit only for texture coordinates
    // Names start at 1 because 0 means no object in GL.
    GLuint nextTexture = 1, nextBuffer = 1;
    // Parameters set for each texture. An entry with no parameters still means that the name
    // exists, which glIsTexture and textureExists rely on.
    std::map<GLuint, std::map<GLenum, std::vector<float>>> textures;
    std::map<GLuint, Recorder::TextureImage> images;  // level 0 of each texture
    std::map<GLuint, Buffer> buffers;
    unsigned activeUnit = 0, clientUnit = 0;
    // The texture bound to GL_TEXTURE_2D on each unit, with 0 for none.
    GLuint bound[kUnits] = {0, 0, 0, 0};
    GLuint arrayBuffer = 0, elementBuffer = 0;
    std::map<uint64_t, std::vector<float>> texEnv;  // key(unit, pname)
    std::map<uint64_t, std::vector<float>> lights;  // key(light, pname)
    std::map<GLenum, std::vector<float>> material;
    std::map<GLenum, std::vector<float>> clipPlanes;
    // Each stack starts with one identity matrix and is never emptied, since glPopMatrix leaves
    // the last one in place. That lets top() and the matrix getters call back() without a test.
    std::vector<Matrix> modelview{identity()}, projection{identity()};
    std::vector<Matrix> texture[kUnits] = {{identity()}, {identity()}, {identity()}, {identity()}};
    GLenum matrixMode = GL_MODELVIEW;
    // These are kept by value, so the state of an array survives while it is disabled and is used
    // again when it is enabled.
    ArrayPointer vertex, normal, color, pointSize, texCoord[kUnits];

    // Sets the parts of the initial GL state that differ from an empty model: dithering and
    // multisampling start enabled, and a normal has three components.
    State()
    {
        enabled.insert(key(0, GL_DITHER));
        enabled.insert(key(0, GL_MULTISAMPLE));
        normal.size = 3;
        strings[GL_VENDOR] = "osp";
        strings[GL_RENDERER] = "osp recorder";
        strings[GL_VERSION] = "OpenGL ES-CM 1.1 osp-recorder";
        // The adjoining literals become one string, so the space at the end of the first one is
        // needed to keep two extension names from running together.
        strings[GL_EXTENSIONS] = "GL_OES_point_sprite GL_OES_point_size_array GL_OES_matrix_palette "
                                 "GL_IMG_texture_compression_pvrtc GL_EXT_texture_format_BGRA8888 ";
    }

    // Picks the stack by mode, with the texture stack taken from the active unit, not the client
    // unit. Any mode other than projection and texture leads to the modelview stack.
    std::vector<Matrix>& stack(GLenum mode)
    {
        if (mode == GL_PROJECTION) return projection;
        if (mode == GL_TEXTURE) return texture[activeUnit];
        return modelview;
    }
    Matrix& top() { return stack(matrixMode).back(); }
    // The new matrix goes on the right, as GL specifies, so the transform given last is the first
    // one applied to a vertex. The product is finished in a separate matrix before it replaces the
    // top.
    void multiplyTop(const Matrix& m) { top() = multiply(top(), m); }

    // The unit index of GL_TEXTUREi, or kUnits when out of range.
    static unsigned unitOf(int64_t textureEnum)
    {
        // GL_TEXTURE0 + 2 gives 2, while GL_TEXTURE0 + 4 gives kUnits and the caller then leaves
        // the active unit as it was. A value below GL_TEXTURE0 gives a negative u and is turned
        // down too.
        const int64_t u = textureEnum - GL_TEXTURE0;
        return u >= 0 && u < kUnits ? static_cast<unsigned>(u) : kUnits;
    }

    // Answers for names that no call has set yet. An empty vector means that the name has no entry
    // here. State::get turns that into a single 0, while Recorder::value passes it on, so a test
    // can tell the two apart.
    std::vector<float> defaultValue(GLenum pname) const
    {
        switch (pname) {
        case GL_MATRIX_MODE: return {float(GL_MODELVIEW)};
        case GL_UNPACK_ALIGNMENT:
        case GL_PACK_ALIGNMENT: return {4};
        case GL_DEPTH_FUNC: return {float(GL_LESS)};
        case GL_BLEND_SRC: return {float(GL_ONE)};
        case GL_BLEND_DST: return {float(GL_ZERO)};
        case GL_CULL_FACE_MODE: return {float(GL_BACK)};
        case GL_FRONT_FACE: return {float(GL_CCW)};
        case GL_SHADE_MODEL: return {float(GL_SMOOTH)};
        case GL_VIEWPORT:
        // The viewport and the scissor box start as a whole surface of 800 x 480.
        case GL_SCISSOR_BOX: return {0, 0, 800, 480};
        case GL_DEPTH_WRITEMASK: return {1};
        case GL_COLOR_WRITEMASK: return {1, 1, 1, 1};
        case GL_CURRENT_COLOR: return {1, 1, 1, 1};
        case GL_CURRENT_NORMAL: return {0, 0, 1};
        case GL_DEPTH_RANGE: return {0, 1};
        case GL_DEPTH_CLEAR_VALUE: return {1};
        case GL_COLOR_CLEAR_VALUE: return {0, 0, 0, 0};
        case GL_ALPHA_TEST_FUNC: return {float(GL_ALWAYS)};
        case GL_LINE_WIDTH:
        case GL_POINT_SIZE: return {1};
        case GL_STENCIL_FUNC: return {float(GL_ALWAYS)};
        case GL_STENCIL_VALUE_MASK:
        // All bits set, written as -1 because masks are kept as signed integers; glStencilMask and
        // glStencilFunc store theirs the same way.
        case GL_STENCIL_WRITEMASK: return {-1};
        case GL_STENCIL_FAIL:
        case GL_STENCIL_PASS_DEPTH_FAIL:
        case GL_STENCIL_PASS_DEPTH_PASS: return {float(GL_KEEP)};
        case GL_FOG_MODE: return {float(GL_EXP)};
        case GL_FOG_DENSITY:
        case GL_FOG_END: return {1};
        case GL_LIGHT_MODEL_AMBIENT: return {0.2f, 0.2f, 0.2f, 1.0f};
        case GL_POINT_SIZE_MAX: return {64};
        case GL_POINT_SIZE_MIN: return {0};
        case GL_POINT_DISTANCE_ATTENUATION: return {1, 0, 0};
        case GL_POINT_FADE_THRESHOLD_SIZE: return {1};
        case GL_SAMPLE_COVERAGE_VALUE: return {1};
        case GL_LOGIC_OP_MODE: return {float(GL_COPY)};
        case GL_PERSPECTIVE_CORRECTION_HINT:
        case GL_POINT_SMOOTH_HINT:
        case GL_LINE_SMOOTH_HINT:
        case GL_FOG_HINT:
        case GL_GENERATE_MIPMAP_HINT: return {float(GL_DONT_CARE)};
        // Limits of a small phone GPU.
        case GL_MAX_TEXTURE_UNITS: return {float(kUnits)};
        case GL_MAX_LIGHTS: return {8};
        case GL_MAX_CLIP_PLANES: return {6};
        case GL_MAX_TEXTURE_SIZE: return {2048};
        case GL_MAX_VIEWPORT_DIMS: return {2048, 2048};
        case GL_MAX_MODELVIEW_STACK_DEPTH: return {16};
        case GL_MAX_PROJECTION_STACK_DEPTH:
        case GL_MAX_TEXTURE_STACK_DEPTH: return {2};
        case GL_MAX_PALETTE_MATRICES_OES: return {9};
        case GL_MAX_VERTEX_UNITS_OES: return {3};
        case GL_SUBPIXEL_BITS: return {4};
        case GL_RED_BITS:
        case GL_BLUE_BITS: return {5};
        case GL_GREEN_BITS: return {6};
        case GL_DEPTH_BITS: return {16};
        case GL_ALPHA_BITS:
        case GL_STENCIL_BITS: return {0};
        case GL_ALIASED_POINT_SIZE_RANGE:
        case GL_SMOOTH_POINT_SIZE_RANGE: return {1, 64};
        case GL_ALIASED_LINE_WIDTH_RANGE:
        case GL_SMOOTH_LINE_WIDTH_RANGE: return {1, 1};
        case GL_NUM_COMPRESSED_TEXTURE_FORMATS: return {4};
        case GL_COMPRESSED_TEXTURE_FORMATS:
            // The number of formats here must agree with GL_NUM_COMPRESSED_TEXTURE_FORMATS above,
            // since callers size their array by that count.
            return {float(GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG), float(GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG),
                    float(GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG), float(GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG)};
        case GL_IMPLEMENTATION_COLOR_READ_FORMAT_OES: return {float(GL_RGBA)};
        case GL_IMPLEMENTATION_COLOR_READ_TYPE_OES: return {float(GL_UNSIGNED_BYTE)};
        default: return {};
        }
    }

    // The one source for the glGet value getters. It tries the forced answers, then state held in
    // its own fields, then enables, then stored values, then the defaults. The order matters: a
    // name with its own field must not fall through to a default that the calls have since
    // changed.
    std::vector<float> get(GLenum pname) const
    {
        auto o = overrides.find(pname);
        if (o != overrides.end()) return o->second;
        switch (pname) {
        case GL_TEXTURE_BINDING_2D: return {float(bound[activeUnit])};
        case GL_ARRAY_BUFFER_BINDING: return {float(arrayBuffer)};
        case GL_ELEMENT_ARRAY_BUFFER_BINDING: return {float(elementBuffer)};
        case GL_ACTIVE_TEXTURE: return {float(GL_TEXTURE0 + activeUnit)};
        case GL_CLIENT_ACTIVE_TEXTURE: return {float(GL_TEXTURE0 + clientUnit)};
        case GL_MATRIX_MODE: return {float(matrixMode)};
        case GL_MODELVIEW_MATRIX: return {modelview.back().begin(), modelview.back().end()};
        case GL_PROJECTION_MATRIX: return {projection.back().begin(), projection.back().end()};
        case GL_TEXTURE_MATRIX: return {texture[activeUnit].back().begin(), texture[activeUnit].back().end()};
        // Depth counts the matrix in use, so it is 1 before any push, as in GL.
        case GL_MODELVIEW_STACK_DEPTH: return {float(modelview.size())};
        case GL_PROJECTION_STACK_DEPTH: return {float(projection.size())};
        case GL_TEXTURE_STACK_DEPTH: return {float(texture[activeUnit].size())};
        default: break;
        }
        if (isCap(pname)) return {enabledCap(pname) ? 1.0f : 0.0f};
        if (isClientArray(pname)) return {clientEnabled.count(clientKey(pname)) ? 1.0f : 0.0f};
        auto v = values.find(pname);
        if (v != values.end()) return v->second;
        std::vector<float> d = defaultValue(pname);
        // An unknown name answers one zero, so a getter writes one value to the caller's array
        // instead of leaving it untouched.
        return d.empty() ? std::vector<float>{0.0f} : d;
    }

    // Only GL_TEXTURE_2D is enabled for each unit. Every other capability is filed under unit 0,
    // and glEnable builds its key by the same rule; the two must stay in step or an enabled
    // capability would read as off.
    bool enabledCap(GLenum cap) const { return enabled.count(key(cap == GL_TEXTURE_2D ? activeUnit : 0, cap)) != 0; }
    // Texture coordinate arrays follow glClientActiveTexture, not glActiveTexture, hence
    // clientUnit. The other arrays are filed under unit 0.
    uint64_t clientKey(GLenum array) const { return key(array == GL_TEXTURE_COORD_ARRAY ? clientUnit : 0, array); }

    std::vector<float> texParameterDefault(GLenum pname) const
    {
        switch (pname) {
        case GL_TEXTURE_MIN_FILTER: return {float(GL_NEAREST_MIPMAP_LINEAR)};
        case GL_TEXTURE_MAG_FILTER: return {float(GL_LINEAR)};
        case GL_TEXTURE_WRAP_S:
        case GL_TEXTURE_WRAP_T: return {float(GL_REPEAT)};
        case GL_TEXTURE_CROP_RECT_OES: return {0, 0, 0, 0};
        default: return {0};
        }
    }

    std::vector<float> texEnvDefault(GLenum pname) const
    {
        switch (pname) {
        case GL_TEXTURE_ENV_MODE:
        case GL_COMBINE_RGB:
        case GL_COMBINE_ALPHA: return {float(GL_MODULATE)};
        case GL_TEXTURE_ENV_COLOR: return {0, 0, 0, 0};
        case GL_SRC0_RGB:
        case GL_SRC0_ALPHA: return {float(GL_TEXTURE)};
        case GL_SRC1_RGB:
        case GL_SRC1_ALPHA: return {float(GL_PREVIOUS)};
        case GL_SRC2_RGB:
        case GL_SRC2_ALPHA: return {float(GL_CONSTANT)};
        case GL_OPERAND0_RGB:
        case GL_OPERAND1_RGB: return {float(GL_SRC_COLOR)};
        case GL_OPERAND2_RGB:
        case GL_OPERAND0_ALPHA:
        case GL_OPERAND1_ALPHA:
        case GL_OPERAND2_ALPHA: return {float(GL_SRC_ALPHA)};
        case GL_RGB_SCALE:
        case GL_ALPHA_SCALE: return {1};
        default: return {0};
        }
    }

    std::vector<float> lightDefault(GLenum light, GLenum pname) const
    {
        switch (pname) {
        case GL_AMBIENT: return {0, 0, 0, 1};
        case GL_DIFFUSE:
        // Light 0 alone starts white; the others start black, so enabling one of them without
        // setting its colours adds no diffuse or specular light.
        case GL_SPECULAR: return light == GL_LIGHT0 ? std::vector<float>{1, 1, 1, 1} : std::vector<float>{0, 0, 0, 1};
        case GL_POSITION: return {0, 0, 1, 0};
        case GL_SPOT_DIRECTION: return {0, 0, -1};
        case GL_SPOT_CUTOFF: return {180};
        case GL_CONSTANT_ATTENUATION: return {1};
        default: return {0};
        }
    }

    std::vector<float> materialDefault(GLenum pname) const
    {
        switch (pname) {
        case GL_AMBIENT: return {0.2f, 0.2f, 0.2f, 1.0f};
        case GL_DIFFUSE: return {0.8f, 0.8f, 0.8f, 1.0f};
        case GL_SPECULAR:
        case GL_EMISSION: return {0, 0, 0, 1};
        default: return {0};
        }
    }

    template <class M, class K, class D>
    static std::vector<float> lookup(const M& map, const K& k, D fallback)
    {
        // The fallback is a callable, so the default is built only when the key is missing. The
        // result is a copy, and the map gains no entry from being asked.
        auto it = map.find(k);
        return it != map.end() ? it->second : fallback();
    }

    // Bytes a buffer object or client memory offers from pointer `p` (null when unknown).
    const uint8_t* source(GLuint buffer, const void* p, size_t& available) const
    {
        // Client memory carries no length, so SIZE_MAX stands for an unknown one and the callers
        // skip their bounds test when they see it. A null client pointer comes back as null.
        if (buffer == 0) {
            available = SIZE_MAX;
            return static_cast<const uint8_t*>(p);
        }
        auto it = buffers.find(buffer);
        // With a buffer bound the pointer is an offset. One equal to the buffer's size passes with
        // 0 bytes available, and the callers' size tests then reject any read.
        const size_t offset = reinterpret_cast<uintptr_t>(p);
        if (it == buffers.end() || offset > it->second.data.size()) return nullptr;
        available = it->second.data.size() - offset;
        return it->second.data.data() + offset;
    }

    // Appends size components for each index to out, in the order of the indices, so vertices used
    // twice appear twice. The result is flat: vertex k of a three-component array starts at out[3
    // * k].
    void fetch(const ArrayPointer& a, const std::vector<uint32_t>& indices, int size, std::vector<float>& out) const
    {
        const size_t ts = typeSize(a.type);
        // Pointer 0 is a valid offset when a buffer is attached, so null ends the fetch only for
        // client memory.
        if (ts == 0 || size <= 0 || (!a.pointer && a.buffer == 0)) return;
        size_t available = 0;
        const uint8_t* base = source(a.buffer, a.pointer, available);
        if (!base) return;
        // Stride 0 means tightly packed: three floats give 12 bytes. With a stride of 20, index 2
        // starts at byte 40 and needs the buffer to hold 52.
        const size_t stride = a.stride > 0 ? static_cast<size_t>(a.stride) : ts * size_t(size);
        for (uint32_t i : indices) {
            const size_t at = size_t(i) * stride;
            // The first vertex outside the buffer ends the fetch, and those already read stay. A
            // list shorter than the index count times the size therefore shows that the draw
            // reached past its data.
            if (available != SIZE_MAX && at + ts * size_t(size) > available) return;
            for (int c = 0; c < size; ++c) out.push_back(readComponent(base + at + ts * size_t(c), a.type));
        }
    }

    // Resolves the vertices at the moment of the draw, because client arrays and buffers may be
    // overwritten or freed right after the call. Arrays that are not enabled leave their lists
    // empty.
    void recordDraw(RecordedCall& c, std::vector<uint32_t> indices) const
    {
        DrawnVertices& d = c.draw;
        d.indices = std::move(indices);
        if (clientEnabled.count(key(0, GL_VERTEX_ARRAY))) {
            d.positionSize = vertex.size;
            fetch(vertex, d.indices, vertex.size, d.positions);
        }
        // The size is fixed at 3, as glNormalPointer has no size parameter.
        if (clientEnabled.count(key(0, GL_NORMAL_ARRAY))) fetch(normal, d.indices, 3, d.normals);
        if (clientEnabled.count(key(0, GL_COLOR_ARRAY))) {
            d.colorSize = color.size;
            fetch(color, d.indices, color.size, d.colors);
        }
        // Looks at every unit by its own key, not through clientKey, since a draw uses all enabled
        // units and not just the one selected for glTexCoordPointer.
        for (unsigned u = 0; u < kUnits; ++u)
            if (clientEnabled.count(key(u, GL_TEXTURE_COORD_ARRAY))) {
                d.texCoordSize[u] = texCoord[u].size;
                fetch(texCoord[u], d.indices, texCoord[u].size, d.texCoords[u]);
            }
    }
};

// --- Recorder ----------------------------------------------------------------
Recorder::Recorder() : state_(std::make_unique<State>()) {}

Recorder::~Recorder()
{
    // Only the recorder in use takes itself out of the dispatch. Destroying an earlier one after a
    // newer has been installed must not switch the newer one off.
    if (g_recorder == this) useRecorder(nullptr);
}

size_t Recorder::count(const std::string& name) const
{
    size_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& c : calls_) n += c.name == name;
    return n;
}

// The pointers lead into the recorder's own list of calls and are not copies, so they must not
// outlive it.
std::vector<const RecordedCall*> Recorder::named(const std::string& name) const
{
    std::vector<const RecordedCall*> out;
    for (const auto& c : calls_)
        if (c.name == name) out.push_back(&c);
    return out;
}

// Searches from the newest call back and answers null when the name was never called, so test the
// result before use.
const RecordedCall* Recorder::last(const std::string& name) const
{
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

// Getters can be left out so that a test compares only the calls that change state or draw.
std::vector<std::string> Recorder::names(bool withGetters) const
{
    std::vector<std::string> out;
    for (const auto& c : calls_)
        if (withGetters || !isGetter(c.fn)) out.push_back(c.name);
    return out;
}

// Replaces the text that glGetString answers. A pointer handed out earlier for the same name may
// no longer be valid afterwards.
void Recorder::setString(GLenum name, const std::string& text) { state_->strings[name] = text; }

std::string Recorder::string(GLenum name) const
{
    auto it = state_->strings.find(name);
    return it != state_->strings.end() ? it->second : std::string();
}

// The list is the whole answer for pname, so its length decides how many values a glGet call
// writes to the caller's array. It affects the value getters only: isEnabled and value() do not
// read forced answers.
void Recorder::setInteger(GLenum pname, std::vector<GLint> values)
{
    state_->overrides[pname] = std::vector<float>(values.begin(), values.end());
}

void Recorder::setFloat(GLenum pname, std::vector<GLfloat> values) { state_->overrides[pname] = std::move(values); }

void Recorder::pushError(GLenum error) { state_->errors.push_back(error); }

// For GL_TEXTURE_2D and the texture coordinate array this answers for the unit now selected; the
// overloads with a unit let a test ask about another one.
bool Recorder::isEnabled(GLenum cap) const
{
    if (isClientArray(cap)) return state_->clientEnabled.count(state_->clientKey(cap)) != 0;
    return state_->enabledCap(cap);
}

bool Recorder::isEnabled(GLenum cap, unsigned unit) const
{
    return state_->enabled.count(key(cap == GL_TEXTURE_2D ? unit : 0, cap)) != 0;
}

bool Recorder::isClientStateEnabled(GLenum array, unsigned unit) const
{
    return state_->clientEnabled.count(key(array == GL_TEXTURE_COORD_ARRAY ? unit : 0, array)) != 0;
}

// A unit out of range answers 0, the same as a unit with nothing bound.
GLuint Recorder::boundTexture(unsigned unit) const { return unit < kUnits ? state_->bound[unit] : 0; }

// A target that is neither of the two answers 0. The buffer families use this to find their
// buffer, so for such a target they leave the model alone.
GLuint Recorder::boundBuffer(GLenum target) const
{
    return target == GL_ARRAY_BUFFER           ? state_->arrayBuffer
           : target == GL_ELEMENT_ARRAY_BUFFER ? state_->elementBuffer
                                               : 0;
}

bool Recorder::textureExists(GLuint name) const { return state_->textures.count(name) != 0; }

// Reads what the setters stored or else the default, passing by forced answers and state held in
// its own fields, such as bindings and matrices. Those have functions of their own here.
std::vector<float> Recorder::value(GLenum pname) const
{
    auto v = state_->values.find(pname);
    if (v != state_->values.end()) return v->second;
    return state_->defaultValue(pname);
}

std::vector<float> Recorder::texParameter(GLuint texture, GLenum pname) const
{
    auto t = state_->textures.find(texture);
    // An empty result means that the texture does not exist. A texture that exists without this
    // parameter set gives the GL default instead.
    if (t == state_->textures.end()) return {};
    return State::lookup(t->second, pname, [&] { return state_->texParameterDefault(pname); });
}

std::vector<float> Recorder::texEnv(unsigned unit, GLenum pname) const
{
    return State::lookup(state_->texEnv, key(unit, pname), [&] { return state_->texEnvDefault(pname); });
}

// Gives the top of the stack in column-major order, whatever the current matrix mode is. A unit
// out of range reads unit 0.
std::vector<float> Recorder::matrix(GLenum mode, unsigned unit) const
{
    const Matrix& m = mode == GL_PROJECTION ? state_->projection.back()
                      : mode == GL_TEXTURE  ? state_->texture[unit < kUnits ? unit : 0].back()
                                            : state_->modelview.back();
    return {m.begin(), m.end()};
}

Recorder::TextureImage Recorder::textureImage(GLuint texture) const
{
    auto i = state_->images.find(texture);
    return i != state_->images.end() ? i->second : TextureImage{};
}

// Reports the size and type last set for an array, or the initial ones: four floats, or three for
// normals. A name that is not listed gives the vertex array.
Recorder::ArrayFormat Recorder::arrayFormat(GLenum array, unsigned unit) const
{
    const State& s = *state_;
    const State::ArrayPointer& a = array == GL_COLOR_ARRAY           ? s.color
                                   : array == GL_NORMAL_ARRAY        ? s.normal
                                   : array == GL_TEXTURE_COORD_ARRAY ? s.texCoord[unit < kUnits ? unit : 0]
                                                                     : s.vertex;
    return {a.size, a.type};
}

// First step of every recorded call. The entry is added before the model changes, so the families
// can write copies of data and answers into it.
RecordedCall& Recorder::begin(Fn fn)
{
    calls_.emplace_back();
    RecordedCall& c = calls_.back();
    c.fn = fn;
    c.name = functionName(fn);
    // Cleared for each call, so a function whose family sets no answer returns 0 or null and not
    // the answer of the call before.
    answer_ = 0;
    answerPointer_ = nullptr;
    return c;
}

// Makes a line to compare or print, such as glEnable(0xbe2) for GL_BLEND. Pointers show only as
// ptr or null, because their addresses change from run to run.
std::string RecordedCall::text() const
{
    std::string s = name + "(";
    char buf[64];
    for (size_t k = 0; k < args.size(); ++k) {
        const RecordedArg& a = args[k];
        if (a.kind == RecordedArg::Pointer)
            std::snprintf(buf, sizeof buf, "%s", a.p ? "ptr" : "null");
        else if (a.kind == RecordedArg::Float)
            std::snprintf(buf, sizeof buf, "%g", a.f);
        else if (a.i >= 0x100)
            std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(a.i));
        else
            std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(a.i));
        s += (k ? ", " : "") + std::string(buf);
    }
    return s + ")";
}

// --- after -------------------------------------------------------------------
// One recorded call, the model it changes and the recorder that answers it. Each family
// below takes the calls it records and returns false for any other call.
struct Recorder::Call {
    // The three references hold for a single after() and are not kept beyond it.
    Recorder& rec;
    State& s;
    RecordedCall& c;

    GLenum en(size_t k) const { return static_cast<GLenum>(c.i(k)); }
    // For the x functions, whose arguments are recorded as raw integers: 32768 reads as 0.5. Using
    // fl() on such an argument would give 32768.
    float fx(size_t k) const { return fixedToFloat(c.i(k)); }
    float fl(size_t k) const { return static_cast<float>(c.f(k)); }
    // The argument was a writable pointer in the GL signature and was made const only to be
    // recorded, so writing through it is allowed for output parameters. It may be null.
    void* out(size_t k) const { return const_cast<void*>(c.p(k)); }
    void put(GLenum pname, std::vector<float> v) { s.values[pname] = std::move(v); }
    // Write answered values to a getter's output array and keep them in the call.
    void answerFloats(void* to, const std::vector<float>& v)
    {
        if (to) std::memcpy(to, v.data(), v.size() * sizeof(float));
        c.floats = v;
    }
    void answerFixed(void* to, const std::vector<float>& v)
    {
        for (size_t k = 0; k < v.size(); ++k) {
            // Rounded to the nearest step and not cut off, so a value that came from fixed returns
            // as the same integer: 0.5 gives 32768.
            const int32_t x = static_cast<int32_t>(std::lround(v[k] * 65536.0f));
            if (to) std::memcpy(static_cast<uint8_t*>(to) + 4 * k, &x, 4);
            // The integers are kept even when the caller passed null, so a test can see what the
            // model would have answered.
            c.ints.push_back(x);
        }
    }
    void answerInts(void* to, const std::vector<float>& v)
    {
        for (size_t k = 0; k < v.size(); ++k) {
            const GLint x = static_cast<GLint>(std::lround(v[k]));
            if (to) std::memcpy(static_cast<uint8_t*>(to) + 4 * k, &x, 4);
            c.ints.push_back(x);
        }
    }
    std::map<GLenum, std::vector<float>>* boundParams()
    {
        // Null when nothing is bound to the active unit, in which case a parameter has nowhere to
        // go and is dropped. Otherwise the entry is made if it is missing.
        const GLuint t = s.bound[s.activeUnit];
        return t ? &s.textures[t] : nullptr;
    }
    void setArray(State::ArrayPointer& a, GLint size, GLenum type, GLsizei stride, const void* p)
    {
        // The array keeps the buffer bound now. A later glBindBuffer does not move an array
        // already set, which is how GL defines it.
        a = {size, type, stride, p, s.arrayBuffer};
    }

    // The families, in the order after() offers them a call.
    bool enables();
    bool names();
    bool buffers();
    bool vertices();
    bool matrixStacks();
    bool transforms();
    bool projections();
    bool values();
    bool lightsAndFog();
    bool texturing();
    bool pixels();
    bool getters();
    bool parameterGetters();
};

// Runs once the arguments are in the call, since every family reads them by index. The chain stops
// at the first family that returns true; a new GL function must therefore be handled in just one
// of them, and a family must return false only for calls it has not acted on.
void Recorder::after(RecordedCall& c)
{
    // A call is taken by one family at most; a call none takes (glFlush, glFinish) changes nothing.
    Call call{*this, *state_, c};
    (void)(call.enables() || call.names() || call.buffers() || call.vertices() || call.matrixStacks() ||
           call.transforms() || call.projections() || call.values() || call.lightsAndFog() || call.texturing() ||
           call.pixels() || call.getters() || call.parameterGetters());
}

// glEnable and glEnableClientState with their Disable; the active texture units.
bool Recorder::Call::enables()
{
    switch (c.fn) {
    case Fn::glEnable:
    case Fn::glDisable: {
        const GLenum cap = en(0);
        // Has to follow the same rule as enabledCap, or a later query would miss the entry.
        // Enabling twice leaves one entry, so a single glDisable turns it off.
        const uint64_t k = key(cap == GL_TEXTURE_2D ? s.activeUnit : 0, cap);
        if (c.fn == Fn::glEnable)
            s.enabled.insert(k);
        else
            s.enabled.erase(k);
        break;
    }
    case Fn::glEnableClientState:
    case Fn::glDisableClientState: {
        const uint64_t k = s.clientKey(en(0));
        if (c.fn == Fn::glEnableClientState)
            s.clientEnabled.insert(k);
        else
            s.clientEnabled.erase(k);
        break;
    }
    case Fn::glActiveTexture:
        // An enum outside the modelled units leaves the selection unchanged, so activeUnit can
        // index the per-unit arrays without a further test.
        if (State::unitOf(c.i(0)) < kUnits) s.activeUnit = State::unitOf(c.i(0));
        break;
    case Fn::glClientActiveTexture:
        if (State::unitOf(c.i(0)) < kUnits) s.clientUnit = State::unitOf(c.i(0));
        break;
    default: return false;
    }
    return true;
}

// Texture and buffer names bound, made and deleted.
bool Recorder::Call::names()
{
    switch (c.fn) {
    case Fn::glBindTexture:
        if (en(0) == GL_TEXTURE_2D) {
            s.bound[s.activeUnit] = static_cast<GLuint>(c.i(1));
            // The bare subscript creates the entry if it is missing: GL allows binding a name that
            // glGenTextures never gave, and the bind brings the object into being. Name 0 is left
            // out, so it never counts as an existing texture.
            if (c.i(1)) s.textures[static_cast<GLuint>(c.i(1))];
        }
        break;
    case Fn::glBindBuffer:
        if (en(0) == GL_ARRAY_BUFFER) s.arrayBuffer = static_cast<GLuint>(c.i(1));
        if (en(0) == GL_ELEMENT_ARRAY_BUFFER) s.elementBuffer = static_cast<GLuint>(c.i(1));
        // Creates an empty buffer under a name not seen before and leaves the data of a known one
        // alone.
        if (c.i(1)) s.buffers[static_cast<GLuint>(c.i(1))];
        break;
    case Fn::glGenTextures:
    case Fn::glGenBuffers: {
        const bool tex = c.fn == Fn::glGenTextures;
        auto* names = static_cast<GLuint*>(out(1));
        // Tests the pointer with the count, so a null array hands out no names and the counters
        // stay where they are.
        for (int64_t k = 0; k < c.i(0) && names; ++k) {
            const GLuint n = tex ? s.nextTexture++ : s.nextBuffer++;
            names[k] = n;
            c.ints.push_back(n);
            // The name exists in the model from here on, before any bind.
            if (tex)
                s.textures[n];
            else
                s.buffers[n];
        }
        break;
    }
    case Fn::glDeleteTextures:
    case Fn::glDeleteBuffers: {
        const auto* names = static_cast<const GLuint*>(c.p(1));
        for (int64_t k = 0; k < c.i(0) && names; ++k) {
            const GLuint n = names[k];
            // The names are copied into the call because the caller may reuse the array at once. A
            // 0 is recorded too but then skipped, as GL ignores it.
            c.ints.push_back(n);
            if (n == 0) continue;
            if (c.fn == Fn::glDeleteTextures) {
                s.textures.erase(n);
                s.images.erase(n);
                // GL returns every binding of a deleted texture to 0. Here that covers all the
                // units, so that a binding does not name a texture that is gone.
                for (auto& b : s.bound)
                    if (b == n) b = 0;
            } else {
                // Arrays set from this buffer keep its name. A draw that uses one finds no buffer
                // in source() and fetches nothing for it.
                s.buffers.erase(n);
                if (s.arrayBuffer == n) s.arrayBuffer = 0;
                if (s.elementBuffer == n) s.elementBuffer = 0;
            }
        }
        break;
    }
    default: return false;
    }
    return true;
}

// Buffer data, whole or in part, kept in the bound buffer.
bool Recorder::Call::buffers()
{
    switch (c.fn) {
    case Fn::glBufferData: {
        // The buffer comes from the binding of the target. With none bound the bytes are still
        // kept in the call, but no buffer changes.
        const GLuint b = rec.boundBuffer(en(0));
        const size_t n = c.i(1) > 0 ? static_cast<size_t>(c.i(1)) : 0;
        if (c.p(2)) c.bytes.assign(static_cast<const uint8_t*>(c.p(2)), static_cast<const uint8_t*>(c.p(2)) + n);
        if (b) {
            auto& buf = s.buffers[b];
            // Null data means storage without contents. It is filled with zeros so that its size
            // counts in later bounds tests. Whatever the buffer held before is replaced.
            buf.data = c.p(2) ? c.bytes : std::vector<uint8_t>(n, 0);
            buf.usage = en(3);
        }
        break;
    }
    case Fn::glBufferSubData: {
        const GLuint b = rec.boundBuffer(en(0));
        const size_t n = c.i(2) > 0 ? static_cast<size_t>(c.i(2)) : 0;
        if (c.p(3)) c.bytes.assign(static_cast<const uint8_t*>(c.p(3)), static_cast<const uint8_t*>(c.p(3)) + n);
        auto it = s.buffers.find(b);
        // The update must fit in the storage that glBufferData made; one that reaches past the end
        // is recorded but changes nothing. In a buffer of 16 bytes, 8 bytes at offset 8 fit and at
        // offset 12 do not. The sign is tested first because the cast would turn a negative offset
        // huge.
        if (it != s.buffers.end() && c.i(1) >= 0 && size_t(c.i(1)) + c.bytes.size() <= it->second.data.size())
            std::copy(c.bytes.begin(), c.bytes.end(), it->second.data.begin() + c.i(1));
        break;
    }
    default: return false;
    }
    return true;
}

// What a vertex is drawn from: the arrays, the current colour and normal; the draws.
bool Recorder::Call::vertices()
{
    switch (c.fn) {
    case Fn::glVertexPointer: setArray(s.vertex, GLint(c.i(0)), en(1), GLsizei(c.i(2)), c.p(3)); break;
    case Fn::glColorPointer: setArray(s.color, GLint(c.i(0)), en(1), GLsizei(c.i(2)), c.p(3)); break;
    case Fn::glTexCoordPointer:
        // Goes to the unit chosen by glClientActiveTexture.
        setArray(s.texCoord[s.clientUnit], GLint(c.i(0)), en(1), GLsizei(c.i(2)), c.p(3));
        break;
    case Fn::glNormalPointer: setArray(s.normal, 3, en(0), GLsizei(c.i(1)), c.p(2)); break;
    case Fn::glPointSizePointerOES: setArray(s.pointSize, 1, en(0), GLsizei(c.i(1)), c.p(2)); break;
    case Fn::glColor4f: put(GL_CURRENT_COLOR, {fl(0), fl(1), fl(2), fl(3)}); break;
    case Fn::glColor4x: put(GL_CURRENT_COLOR, {fx(0), fx(1), fx(2), fx(3)}); break;
    case Fn::glColor4ub:
        // Bytes are mapped to 0 to 1, the scale that the float forms use: 255 gives 1.0 and 51
        // gives 0.2.
        put(GL_CURRENT_COLOR, {c.i(0) / 255.0f, c.i(1) / 255.0f, c.i(2) / 255.0f, c.i(3) / 255.0f});
        break;
    case Fn::glNormal3f: put(GL_CURRENT_NORMAL, {fl(0), fl(1), fl(2)}); break;
    case Fn::glNormal3x: put(GL_CURRENT_NORMAL, {fx(0), fx(1), fx(2)}); break;
    case Fn::glMultiTexCoord4f:
    // Taken so that the search ends here. The values stay only in the recorded arguments; the
    // model does not hold them.
    case Fn::glMultiTexCoord4x: break;
    case Fn::glDrawArrays: {
        std::vector<uint32_t> idx;
        // A draw from 10 with a count of 3 gives the indices 10, 11 and 12. A negative start or
        // count gives none, and the draw is recorded with empty lists.
        for (int64_t k = 0; k < c.i(2) && c.i(1) >= 0; ++k) idx.push_back(static_cast<uint32_t>(c.i(1) + k));
        s.recordDraw(c, std::move(idx));
        break;
    }
    case Fn::glDrawElements: {
        const GLenum type = en(2);
        const size_t ts = typeSize(type);
        std::vector<uint32_t> idx;
        size_t available = 0;
        // With an element buffer bound the last argument is an offset into it; otherwise it is the
        // caller's memory.
        const uint8_t* src = s.source(s.elementBuffer, c.p(3), available);
        const bool known = type == GL_UNSIGNED_BYTE || type == GL_UNSIGNED_SHORT || type == GL_UNSIGNED_INT;
        const size_t n = c.i(1) > 0 ? static_cast<size_t>(c.i(1)) : 0;
        // The index list is read whole or not at all: if the buffer is too short for n indices, or
        // the type is not one of the three, the draw is recorded without vertices.
        if (src && known && (available == SIZE_MAX || n * ts <= available))
            for (size_t k = 0; k < n; ++k) idx.push_back(static_cast<uint32_t>(readComponent(src + k * ts, type)));
        s.recordDraw(c, std::move(idx));
        break;
    }
    default: return false;
    }
    return true;
}

// The matrix stacks: the mode, loading, pushing and popping.
bool Recorder::Call::matrixStacks()
{
    switch (c.fn) {
    case Fn::glMatrixMode: s.matrixMode = en(0); break;
    case Fn::glLoadIdentity: s.top() = identity(); break;
    case Fn::glLoadMatrixf:
    case Fn::glLoadMatrixx:
    case Fn::glMultMatrixf:
    case Fn::glMultMatrixx: {
        const bool fixed = c.fn == Fn::glLoadMatrixx || c.fn == Fn::glMultMatrixx;
        // Sixteen values, or none for a null pointer, in which case the current matrix stays as it
        // is. The copy in the call holds floats for the fixed forms too.
        c.floats = copyFloats(c.p(0), 16, fixed);
        if (c.floats.size() == 16) {
            Matrix m;
            std::copy(c.floats.begin(), c.floats.end(), m.begin());
            if (c.fn == Fn::glLoadMatrixf || c.fn == Fn::glLoadMatrixx)
                s.top() = m;
            else
                s.multiplyTop(m);
        }
        break;
    }
    // Duplicates the top, so the current transform is unchanged until the next load or multiply.
    // Passing the vector an element of its own is allowed even when it has to grow. No depth limit
    // is applied here.
    case Fn::glPushMatrix: s.stack(s.matrixMode).push_back(s.top()); break;
    case Fn::glPopMatrix:
        // The last matrix of a stack is never removed, because top() needs one to be there.
        if (s.stack(s.matrixMode).size() > 1) s.stack(s.matrixMode).pop_back();
        break;
    default: return false;
    }
    return true;
}

// Translations, scales and rotations multiplied onto the current matrix.
bool Recorder::Call::transforms()
{
    switch (c.fn) {
    case Fn::glTranslatef:
    case Fn::glTranslatex:
    case Fn::glScalef:
    case Fn::glScalex: {
        const bool x = c.fn == Fn::glTranslatex || c.fn == Fn::glScalex;
        // a translation fills the last column, a scale the diagonal
        static const size_t kTranslate[3] = {12, 13, 14}, kScale[3] = {0, 5, 10};
        const size_t* at = c.fn == Fn::glTranslatef || c.fn == Fn::glTranslatex ? kTranslate : kScale;
        Matrix m = identity();
        // Three arguments go into three places of an identity matrix, for example glTranslatef(5,
        // 0, 0) into elements 12, 13 and 14, and glScalef into 0, 5 and 10.
        for (size_t k = 0; k < 3; ++k) m[at[k]] = x ? fx(k) : fl(k);
        s.multiplyTop(m);
        break;
    }
    case Fn::glRotatef:
    case Fn::glRotatex: {
        const bool x = c.fn == Fn::glRotatex;
        const float deg = x ? fx(0) : fl(0);
        float ax = x ? fx(1) : fl(1), ay = x ? fx(2) : fl(2), az = x ? fx(3) : fl(3);
        // GL takes an axis of any length, while the formula below holds only for length 1. An axis
        // of length 0 has no direction, so that call leaves the matrix alone and avoids a division
        // by zero.
        const float len = std::sqrt(ax * ax + ay * ay + az * az);
        if (len > 0) {
            ax /= len;
            ay /= len;
            az /= len;
            // The angle comes in degrees and the functions want radians. For 90 degrees about z,
            // cs is about 0 and sn is 1, so the first column becomes (0, 1, 0, 0): the x axis
            // turns onto the y axis.
            const float a = deg * 3.14159265358979f / 180.0f, cs = std::cos(a), sn = std::sin(a), t = 1 - cs;
            // Its four columns, one a line (the formatter would give each element a line).
            // clang-format off
            const Matrix m = {t * ax * ax + cs,      t * ax * ay + sn * az, t * ax * az - sn * ay, 0,
                              t * ax * ay - sn * az, t * ay * ay + cs,      t * ay * az + sn * ax, 0,
                              t * ax * az + sn * ay, t * ay * az - sn * ax, t * az * az + cs,      0,
                              0,                     0,                     0,                     1};
            // clang-format on
            s.multiplyTop(m);
        }
        break;
    }
    default: return false;
    }
    return true;
}

// Orthographic and perspective projections multiplied onto the current matrix.
bool Recorder::Call::projections()
{
    switch (c.fn) {
    case Fn::glOrthof:
    case Fn::glOrthox:
    case Fn::glFrustumf:
    case Fn::glFrustumx: {
        const bool x = c.fn == Fn::glOrthox || c.fn == Fn::glFrustumx;
        float v[6];
        for (size_t k = 0; k < 6; ++k) v[k] = x ? fx(k) : fl(k);
        const float l = v[0], r = v[1], b = v[2], t = v[3], n = v[4], f = v[5];
        // Equal planes would divide by zero below. The call is recorded and taken, but the matrix
        // stays as it was.
        if (r == l || t == b || f == n) break;
        Matrix m{};
        if (c.fn == Fn::glOrthof || c.fn == Fn::glOrthox) {
            m = identity();
            // For l = 0, r = 800, b = 480, t = 0, element 0 is 0.0025 and element 12 is -1, so x =
            // 800 lands on 1. Element 5 is negative and element 13 is 1, so y = 0 lands on 1, the
            // top edge.
            m[0] = 2 / (r - l);
            m[5] = 2 / (t - b);
            m[10] = -2 / (f - n);
            m[12] = -(r + l) / (r - l);
            m[13] = -(t + b) / (t - b);
            m[14] = -(f + n) / (f - n);
        } else {
            m[0] = 2 * n / (r - l);
            m[5] = 2 * n / (t - b);
            m[8] = (r + l) / (r - l);
            m[9] = (t + b) / (t - b);
            m[10] = -(f + n) / (f - n);
            // Starts from a zero matrix, so element 15 stays 0 and element 11 makes w equal to -z.
            // With n = 1 and f = 3, element 10 is -2 and element 14 is -3: z = -1 ends at -1 / 1 =
            // -1 and z = -3 at 3 / 3 = 1.
            m[11] = -1;
            m[14] = -2 * f * n / (f - n);
        }
        s.multiplyTop(m);
        break;
    }
    default: return false;
    }
    return true;
}

// The state setters whose values a glGet name answers.
bool Recorder::Call::values()
{
    switch (c.fn) {
    case Fn::glViewport: put(GL_VIEWPORT, {float(c.i(0)), float(c.i(1)), float(c.i(2)), float(c.i(3))}); break;
    case Fn::glScissor: put(GL_SCISSOR_BOX, {float(c.i(0)), float(c.i(1)), float(c.i(2)), float(c.i(3))}); break;
    case Fn::glDepthFunc: put(GL_DEPTH_FUNC, {float(c.i(0))}); break;
    // Any nonzero flag is stored as 1, so that the getters answer a plain true or false.
    case Fn::glDepthMask: put(GL_DEPTH_WRITEMASK, {float(c.i(0) != 0)}); break;
    case Fn::glColorMask:
        put(GL_COLOR_WRITEMASK, {float(c.i(0) != 0), float(c.i(1) != 0), float(c.i(2) != 0), float(c.i(3) != 0)});
        break;
    case Fn::glBlendFunc:
        put(GL_BLEND_SRC, {float(c.i(0))});
        put(GL_BLEND_DST, {float(c.i(1))});
        break;
    case Fn::glCullFace: put(GL_CULL_FACE_MODE, {float(c.i(0))}); break;
    case Fn::glFrontFace: put(GL_FRONT_FACE, {float(c.i(0))}); break;
    case Fn::glShadeModel: put(GL_SHADE_MODEL, {float(c.i(0))}); break;
    // The target itself is the glGet name of a hint, so it serves as the key.
    case Fn::glHint: put(en(0), {float(c.i(1))}); break;
    case Fn::glLogicOp: put(GL_LOGIC_OP_MODE, {float(c.i(0))}); break;
    // Stored under the same name that glGet uses. The pixels family reads both alignments back
    // from here to work out how many bytes an image takes.
    case Fn::glPixelStorei: put(en(0), {float(c.i(1))}); break;
    case Fn::glClearStencil: put(GL_STENCIL_CLEAR_VALUE, {float(c.i(0))}); break;
    // A mask of all ones is recorded as 4294967295, and the cast makes it -1. That is exact as a
    // float and matches the default, while the unsigned value would round up to 4294967296.
    case Fn::glStencilMask: put(GL_STENCIL_WRITEMASK, {float(static_cast<GLint>(c.i(0)))}); break;
    case Fn::glStencilFunc:
        put(GL_STENCIL_FUNC, {float(c.i(0))});
        put(GL_STENCIL_REF, {float(c.i(1))});
        put(GL_STENCIL_VALUE_MASK, {float(static_cast<GLint>(c.i(2)))});
        break;
    case Fn::glStencilOp:
        put(GL_STENCIL_FAIL, {float(c.i(0))});
        put(GL_STENCIL_PASS_DEPTH_FAIL, {float(c.i(1))});
        put(GL_STENCIL_PASS_DEPTH_PASS, {float(c.i(2))});
        break;
    case Fn::glAlphaFunc:
        put(GL_ALPHA_TEST_FUNC, {float(c.i(0))});
        put(GL_ALPHA_TEST_REF, {fl(1)});
        break;
    case Fn::glAlphaFuncx:
        put(GL_ALPHA_TEST_FUNC, {float(c.i(0))});
        put(GL_ALPHA_TEST_REF, {fx(1)});
        break;
    case Fn::glClearColor: put(GL_COLOR_CLEAR_VALUE, {fl(0), fl(1), fl(2), fl(3)}); break;
    case Fn::glClearColorx: put(GL_COLOR_CLEAR_VALUE, {fx(0), fx(1), fx(2), fx(3)}); break;
    case Fn::glClearDepthf: put(GL_DEPTH_CLEAR_VALUE, {fl(0)}); break;
    case Fn::glClearDepthx: put(GL_DEPTH_CLEAR_VALUE, {fx(0)}); break;
    case Fn::glDepthRangef: put(GL_DEPTH_RANGE, {fl(0), fl(1)}); break;
    case Fn::glDepthRangex: put(GL_DEPTH_RANGE, {fx(0), fx(1)}); break;
    case Fn::glLineWidth: put(GL_LINE_WIDTH, {fl(0)}); break;
    case Fn::glLineWidthx: put(GL_LINE_WIDTH, {fx(0)}); break;
    case Fn::glPointSize: put(GL_POINT_SIZE, {fl(0)}); break;
    case Fn::glPointSizex: put(GL_POINT_SIZE, {fx(0)}); break;
    case Fn::glPolygonOffset:
        put(GL_POLYGON_OFFSET_FACTOR, {fl(0)});
        put(GL_POLYGON_OFFSET_UNITS, {fl(1)});
        break;
    case Fn::glPolygonOffsetx:
        put(GL_POLYGON_OFFSET_FACTOR, {fx(0)});
        put(GL_POLYGON_OFFSET_UNITS, {fx(1)});
        break;
    case Fn::glSampleCoverage:
        put(GL_SAMPLE_COVERAGE_VALUE, {fl(0)});
        put(GL_SAMPLE_COVERAGE_INVERT, {float(c.i(1) != 0)});
        break;
    case Fn::glSampleCoveragex:
        put(GL_SAMPLE_COVERAGE_VALUE, {fx(0)});
        put(GL_SAMPLE_COVERAGE_INVERT, {float(c.i(1) != 0)});
        break;
    default: return false;
    }
    return true;
}

// Fog, the light model, point parameters, lights, materials and clip planes.
bool Recorder::Call::lightsAndFog()
{
    switch (c.fn) {
    case Fn::glFogf:
    case Fn::glLightModelf:
    // The parameter name is also the glGet name, so these values share the map of the other
    // setters.
    case Fn::glPointParameterf: put(en(0), {fl(1)}); break;
    case Fn::glFogx:
    case Fn::glLightModelx:
    case Fn::glPointParameterx:
        // GL_FOG_MODE and similar enums pass through the fixed form unscaled.
        put(en(0), {en(0) == GL_FOG_MODE ? float(c.i(1)) : fx(1)});
        break;
    case Fn::glFogfv:
    case Fn::glFogxv:
    case Fn::glLightModelfv:
    case Fn::glLightModelxv:
    case Fn::glPointParameterfv:
    case Fn::glPointParameterxv: {
        const bool fog = c.fn == Fn::glFogfv || c.fn == Fn::glFogxv;
        const bool model = c.fn == Fn::glLightModelfv || c.fn == Fn::glLightModelxv;
        const bool fixed = c.fn == Fn::glFogxv || c.fn == Fn::glLightModelxv || c.fn == Fn::glPointParameterxv;
        // The same enum test cannot serve the three groups, so the function decides first which
        // count applies.
        const size_t n = fog ? fogCount(en(0)) : model ? lightModelCount(en(0)) : pointParameterCount(en(0));
        // The fog mode is an enum even in the fixed form. Scaling it would divide it by 65536 and
        // lose the value, so it is meant to be read as a number of its own.
        c.floats = copyFloats(c.p(1), n, fixed && !(fog && en(0) == GL_FOG_MODE));
        if (!c.floats.empty()) put(en(0), c.floats);
        break;
    }
    case Fn::glLightf: s.lights[key(en(0), en(1))] = {fl(2)}; break;
    case Fn::glLightx: s.lights[key(en(0), en(1))] = {fx(2)}; break;
    case Fn::glLightfv:
    case Fn::glLightxv:
        // Kept by light and name together, so GL_DIFFUSE of light 0 and of light 1 are separate
        // entries. The call keeps the values as well, since the caller's array may change later.
        c.floats = copyFloats(c.p(2), lightCount(en(1)), c.fn == Fn::glLightxv);
        if (!c.floats.empty()) s.lights[key(en(0), en(1))] = c.floats;
        break;
    case Fn::glMaterialf:
    case Fn::glMaterialx:
    case Fn::glMaterialfv:
    case Fn::glMaterialxv: {
        std::vector<float> v;
        if (c.fn == Fn::glMaterialf)
            v = {fl(2)};
        else if (c.fn == Fn::glMaterialx)
            v = {fx(2)};
        else
            v = copyFloats(c.p(2), materialCount(en(1)), c.fn == Fn::glMaterialxv);
        if (c.fn == Fn::glMaterialfv || c.fn == Fn::glMaterialxv) c.floats = v;
        if (v.empty()) break;
        // Split into the two names it sets, because the getters ask for GL_AMBIENT or GL_DIFFUSE,
        // and each may be changed on its own afterwards.
        if (en(1) == GL_AMBIENT_AND_DIFFUSE) {
            s.material[GL_AMBIENT] = v;
            s.material[GL_DIFFUSE] = v;
        } else
            s.material[en(1)] = v;
        break;
    }
    case Fn::glClipPlanef:
    case Fn::glClipPlanex:
        // The four coefficients of the plane equation, kept under the enum of the plane.
        c.floats = copyFloats(c.p(1), 4, c.fn == Fn::glClipPlanex);
        if (!c.floats.empty()) s.clipPlanes[en(0)] = c.floats;
        break;
    default: return false;
    }
    return true;
}

// Texture environments and the bound texture's parameters.
bool Recorder::Call::texturing()
{
    switch (c.fn) {
    case Fn::glTexEnvf:
    case Fn::glTexEnvi:
    case Fn::glTexEnvx: {
        // Enum-valued parameters pass through the fixed form unscaled.
        const bool scaled = c.fn == Fn::glTexEnvx && (en(1) == GL_RGB_SCALE || en(1) == GL_ALPHA_SCALE);
        // A scale of 2 given to glTexEnvx arrives as 131072 and is stored as 2, while GL_MODULATE
        // given the same way is stored as it came. The key uses the active unit, as each unit has
        // an environment of its own.
        s.texEnv[key(s.activeUnit, en(1))] = {c.fn == Fn::glTexEnvf ? fl(2) : scaled ? fx(2) : float(c.i(2))};
        break;
    }
    case Fn::glTexEnvfv:
    case Fn::glTexEnvxv:
    case Fn::glTexEnviv: {
        const size_t n = texEnvCount(en(1));
        if (c.fn == Fn::glTexEnvfv) {
            c.floats = copyFloats(c.p(2), n, false);
        } else {
            // Integer and fixed arrays share the 32-bit layout; only the fixed colour is scaled.
            const bool scaled = c.fn == Fn::glTexEnvxv && en(1) == GL_TEXTURE_ENV_COLOR;
            const auto* p = static_cast<const GLint*>(c.p(2));
            for (size_t k = 0; p && k < n; ++k) {
                // The raw integers are kept beside the floats, so a test can check what was passed
                // as well as what the model took from it.
                c.ints.push_back(p[k]);
                c.floats.push_back(scaled ? fixedToFloat(p[k]) : float(p[k]));
            }
        }
        if (!c.floats.empty()) s.texEnv[key(s.activeUnit, en(1))] = c.floats;
        break;
    }
    case Fn::glTexParameterf:
    case Fn::glTexParameteri:
    case Fn::glTexParameterx:
        // Parameters belong to the bound texture and not to the unit, so they stay with it when it
        // is bound elsewhere.
        if (auto* params = boundParams()) (*params)[en(1)] = {c.fn == Fn::glTexParameterf ? fl(2) : float(c.i(2))};
        break;
    case Fn::glTexParameterfv:
    case Fn::glTexParameteriv:
    case Fn::glTexParameterxv: {
        const size_t n = texParameterCount(en(1));
        if (c.fn == Fn::glTexParameterfv) {
            c.floats = copyFloats(c.p(2), n, false);
        } else {
            const auto* p = static_cast<const GLint*>(c.p(2));
            for (size_t k = 0; p && k < n; ++k) {
                c.ints.push_back(p[k]);
                c.floats.push_back(float(p[k]));
            }
        }
        // The values are kept in the call even with no texture bound; only the model needs one.
        if (auto* params = boundParams(); params && !c.floats.empty()) (*params)[en(1)] = c.floats;
        break;
    }
    default: return false;
    }
    return true;
}

// Images passed in (their bytes kept) and read back.
bool Recorder::Call::pixels()
{
    switch (c.fn) {
    case Fn::glTexImage2D: {
        // The alignment comes from get(), so a value forced by the test counts here too. A format
        // or type that is unknown gives 0 bytes, and the image is then recorded without its data.
        const size_t n = imageBytes(c.i(3), c.i(4), en(6), en(7), s.get(GL_UNPACK_ALIGNMENT)[0]);
        if (c.p(8) && n) c.bytes.assign(static_cast<const uint8_t*>(c.p(8)), static_cast<const uint8_t*>(c.p(8)) + n);
        // Only level 0 describes the texture; the smaller levels of a mipmap must not replace its
        // size. The description is stored even when the data pointer is null, as that is how a
        // texture is allocated for later updates.
        if (c.i(1) == 0)
            s.images[s.bound[s.activeUnit]] = {TextureImage::Pixels, en(2), en(6), en(7), int(c.i(3)), int(c.i(4))};
        break;
    }
    case Fn::glTexSubImage2D: {
        // Only the bytes are kept, in the call; the description of the texture stays, since a
        // partial update changes neither its size nor its format.
        const size_t n = imageBytes(c.i(4), c.i(5), en(6), en(7), s.get(GL_UNPACK_ALIGNMENT)[0]);
        if (c.p(8) && n) c.bytes.assign(static_cast<const uint8_t*>(c.p(8)), static_cast<const uint8_t*>(c.p(8)) + n);
        break;
    }
    case Fn::glCompressedTexImage2D:
        // The size of compressed data is given by the caller, so no row alignment enters into it.
        if (c.p(7) && c.i(6) > 0)
            c.bytes.assign(static_cast<const uint8_t*>(c.p(7)), static_cast<const uint8_t*>(c.p(7)) + c.i(6));
        if (c.i(1) == 0)
            s.images[s.bound[s.activeUnit]] = {TextureImage::Compressed, en(2), 0, 0, int(c.i(3)), int(c.i(4))};
        break;
    case Fn::glCopyTexImage2D:
        if (c.i(1) == 0)
            s.images[s.bound[s.activeUnit]] = {TextureImage::Copied, en(2), 0, 0, int(c.i(5)), int(c.i(6))};
        break;
    case Fn::glCompressedTexSubImage2D:
        if (c.p(8) && c.i(7) > 0)
            c.bytes.assign(static_cast<const uint8_t*>(c.p(8)), static_cast<const uint8_t*>(c.p(8)) + c.i(7));
        break;
    case Fn::glReadPixels: {
        // The recorder has no pixels: it answers transparent black.
        const size_t n = imageBytes(c.i(2), c.i(3), en(4), en(5), s.get(GL_PACK_ALIGNMENT)[0]);
        // Clears just the bytes GL would write, under the pack alignment and without padding after
        // the last row, so a buffer of the exact size is not overrun.
        if (out(6) && n) std::memset(out(6), 0, n);
        break;
    }
    default: return false;
    }
    return true;
}

// Getters of the error queue, strings, enables, names, glGet values and array pointers.
bool Recorder::Call::getters()
{
    switch (c.fn) {
    case Fn::glGetError:
        if (!s.errors.empty()) {
            // Each call takes one error off the queue, so a loop that reads until GL_NO_ERROR
            // comes to an end.
            rec.answer_ = s.errors.front();
            s.errors.pop_front();
        } else
            rec.answer_ = GL_NO_ERROR;
        break;
    case Fn::glGetString: {
        auto it = s.strings.find(en(0));
        // The pointer leads into the model's own string and is valid while the recorder lives and
        // that string is not replaced. An unknown name answers null.
        rec.answerPointer_ = it != s.strings.end() ? it->second.c_str() : nullptr;
        break;
    }
    // Goes through Recorder::isEnabled, so array names work as well as capabilities, and a forced
    // glGet answer has no effect on it.
    case Fn::glIsEnabled: rec.answer_ = rec.isEnabled(en(0)); break;
    case Fn::glIsTexture: rec.answer_ = c.i(0) != 0 && s.textures.count(static_cast<GLuint>(c.i(0))); break;
    case Fn::glIsBuffer: rec.answer_ = c.i(0) != 0 && s.buffers.count(static_cast<GLuint>(c.i(0))); break;
    case Fn::glGetIntegerv: answerInts(out(1), s.get(en(0))); break;
    case Fn::glGetFloatv: answerFloats(out(1), s.get(en(0))); break;
    case Fn::glGetFixedv: answerFixed(out(1), s.get(en(0))); break;
    case Fn::glGetBooleanv: {
        const std::vector<float> v = s.get(en(0));
        for (size_t k = 0; k < v.size(); ++k) {
            // A GLboolean is one byte, so the values are written by index through its own type and
            // not in steps of four bytes as in answerInts.
            if (out(1)) static_cast<GLboolean*>(out(1))[k] = v[k] != 0 ? GL_TRUE : GL_FALSE;
            c.ints.push_back(v[k] != 0);
        }
        break;
    }
    case Fn::glGetPointerv: {
        const void* p = nullptr;
        switch (en(0)) {
        case GL_VERTEX_ARRAY_POINTER: p = s.vertex.pointer; break;
        case GL_NORMAL_ARRAY_POINTER: p = s.normal.pointer; break;
        case GL_COLOR_ARRAY_POINTER: p = s.color.pointer; break;
        // Follows the client unit, like the glTexCoordPointer that set it.
        case GL_TEXTURE_COORD_ARRAY_POINTER: p = s.texCoord[s.clientUnit].pointer; break;
        case GL_POINT_SIZE_ARRAY_POINTER_OES: p = s.pointSize.pointer; break;
        default: break;
        }
        // For an array set from a buffer this is the offset that was passed, not an address.
        if (out(1)) *static_cast<void**>(out(1)) = const_cast<void*>(p);
        break;
    }
    default: return false;
    }
    return true;
}

// Getters of clip planes, lights, materials, texture environments and parameters, buffers.
bool Recorder::Call::parameterGetters()
{
    switch (c.fn) {
    case Fn::glGetClipPlanef:
    case Fn::glGetClipPlanex: {
        const auto v = State::lookup(s.clipPlanes, en(0), [] { return std::vector<float>{0, 0, 0, 0}; });
        if (c.fn == Fn::glGetClipPlanef)
            answerFloats(out(1), v);
        else
            answerFixed(out(1), v);
        break;
    }
    case Fn::glGetLightfv:
    case Fn::glGetLightxv: {
        // The key must be built as glLightfv builds it. A light that was never set gives its
        // default, which differs between light 0 and the others.
        const auto v = State::lookup(s.lights, key(en(0), en(1)), [&] { return s.lightDefault(en(0), en(1)); });
        if (c.fn == Fn::glGetLightfv)
            answerFloats(out(2), v);
        else
            answerFixed(out(2), v);
        break;
    }
    case Fn::glGetMaterialfv:
    case Fn::glGetMaterialxv: {
        const auto v = State::lookup(s.material, en(1), [&] { return s.materialDefault(en(1)); });
        if (c.fn == Fn::glGetMaterialfv)
            answerFloats(out(2), v);
        else
            answerFixed(out(2), v);
        break;
    }
    case Fn::glGetTexEnvfv:
    case Fn::glGetTexEnviv:
    case Fn::glGetTexEnvxv: {
        const auto v = rec.texEnv(s.activeUnit, en(1));
        if (c.fn == Fn::glGetTexEnvfv)
            answerFloats(out(2), v);
        else if (c.fn == Fn::glGetTexEnvxv && en(1) == GL_TEXTURE_ENV_COLOR)
            answerFixed(out(2), v);
        else
            answerInts(out(2), v);
        break;
    }
    case Fn::glGetTexParameterfv:
    case Fn::glGetTexParameteriv:
    case Fn::glGetTexParameterxv: {
        auto v = rec.texParameter(s.bound[s.activeUnit], en(1));
        // With no texture bound, texParameter answers empty, and the defaults stand in so that the
        // caller's array is still written.
        if (v.empty()) v = s.texParameterDefault(en(1));
        if (c.fn == Fn::glGetTexParameterfv)
            answerFloats(out(2), v);
        else
            answerInts(out(2), v);
        break;
    }
    case Fn::glGetBufferParameteriv: {
        const GLuint b = rec.boundBuffer(en(0));
        auto it = s.buffers.find(b);
        float v = 0;
        // With no buffer bound, b is 0, which never has an entry, and the answer is 0.
        if (it != s.buffers.end())
            v = en(1) == GL_BUFFER_SIZE    ? float(it->second.data.size())
                : en(1) == GL_BUFFER_USAGE ? float(it->second.usage)
                                           : 0;
        answerInts(out(2), {v});
        break;
    }
    default: return false;
    }
    return true;
}

// --- the table ---------------------------------------------------------------
namespace {

// The value a table function returns when no recorder is in use: 0, null, or nothing for void.
template <class R>
R zero()
{
    if constexpr (!std::is_void_v<R>) return R{};
}

// Makes one function for each GL entry, with the real signature. The order inside matters: begin()
// adds the call and clears the answer, the arguments are stored, after() changes the model and
// sets the answer, observe() sees the finished call, and the answer is returned last. With no
// recorder it does nothing, so a table pointer still held after useRecorder(nullptr) can be
// called.
#define OSP_GL_RECORD(R, N, P, A)                                                                                      \
    R rec_##N P                                                                                                        \
    {                                                                                                                  \
        Recorder* rec_ = g_recorder;                                                                                   \
        if (!rec_) return zero<R>();                                                                                   \
        RecordedCall& call_ = rec_->begin(Fn::N);                                                                      \
        call_.args = makeArgs A;                                                                                       \
        rec_->after(call_);                                                                                            \
        rec_->observe(call_);                                                                                          \
        return answerOf<R>(*rec_);                                                                                     \
    }
OSP_GL_FUNCTIONS(OSP_GL_RECORD)
#undef OSP_GL_RECORD

}  // namespace

const Dispatch& recorderDispatch()
{
    // Filled from the same list that defines the functions, so the entries follow the order of
    // that list, and the members of Dispatch have to follow it too. Being static, the table is
    // built once and its address stays valid to the end of the program.
    static const Dispatch table{
#define OSP_GL_REC_ENTRY(ret, name, params, args) &rec_##name,
        OSP_GL_FUNCTIONS(OSP_GL_REC_ENTRY)
#undef OSP_GL_REC_ENTRY
    };
    return table;
}

void useRecorder(Recorder* recorder)
{
    // The recorder is set before the dispatch is switched, so that the first call through the new
    // table finds it. The recorder is not owned: it must live while it is in use, and its
    // destructor removes it. Passing null ends the recording.
    g_recorder = recorder;
    setDispatch(recorder ? &recorderDispatch() : nullptr);
}

const char* functionName(Fn fn)
{
    // Indexed by the value of Fn, which has to number the functions in the order of the same list.
    static const char* const names[] = {
#define OSP_GL_NAME(ret, name, params, args) #name,
        OSP_GL_FUNCTIONS(OSP_GL_NAME)
#undef OSP_GL_NAME
    };
    const int k = static_cast<int>(fn);
    // A number outside the list gives "?" and not a read past the array.
    return k >= 0 && k < static_cast<int>(Fn::Count) ? names[k] : "?";
}

}  // namespace osp::gl
