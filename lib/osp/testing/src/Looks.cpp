/*
 * Turns the recorder's state at a draw into a text key, and collects the keys of the draws made.
 * The tracker's observer builds a key for each draw call and puts it in two sets: one only grows
 * and decides what is new, the other is emptied whenever it is read. The tracker keeps a reference
 * to the recorder, which must outlive it, and must exist before a driver reads the extension
 * string.
 */
#include "osp/GlLooks.h"

#include <sstream>

namespace osp::gl {

namespace {

// Three floats per vertex read "3x5126", the type being the GL constant in decimal.
std::string arrayText(const Recorder::ArrayFormat& a) { return std::to_string(a.size) + "x" + std::to_string(a.type); }

// A power of two shares no bit with the number below it: 64 & 63 is 0, while 48 & 47 is 32. Zero
// would pass that test, hence the check before it.
bool powerOfTwo(int side) { return side > 0 && (side & (side - 1)) == 0; }

// A texture's image: its kind and format, and its sides, power of two or not (a
// rasteriser samples the two apart: wraps and coordinates of a power-of-two side are
// masks, of another side divisions).
std::string imageText(const Recorder::TextureImage& image)
{
    std::ostringstream k;
    switch (image.source) {
    case Recorder::TextureImage::None: return "no image";
    case Recorder::TextureImage::Pixels:
        k << "i" << image.internalFormat << "f" << image.format << "t" << image.type;
        break;
    case Recorder::TextureImage::Compressed: k << "c" << image.internalFormat; break;
    case Recorder::TextureImage::Copied: k << "copied " << image.internalFormat; break;
    }
    k << " sides " << (powerOfTwo(image.width) ? "pot" : "npot") << "/" << (powerOfTwo(image.height) ? "pot" : "npot");
    return k.str();
}

// A value the recorder does not know reads -1, so that it stays apart from a real 0.
int intValue(const Recorder& rec, GLenum pname)
{
    const std::vector<float> v = rec.value(pname);
    return v.empty() ? -1 : int(v[0]);
}

}  // namespace

std::string lookOf(const Recorder& rec, GLenum mode)
{
    std::ostringstream k;
    // Relies on the order of the GL constants: points 0, the three line modes 1 to 3, triangles
    // from 4.
    k << (mode == GL_POINTS ? "points" : mode <= GL_LINE_STRIP ? "lines" : "triangles");
    k << " vertices " << arrayText(rec.arrayFormat(GL_VERTEX_ARRAY));
    // Here and below, a setting is named only while its feature is on; otherwise values left over
    // from earlier draws would split one look into several.
    if (rec.isEnabled(GL_BLEND)) k << " blend " << intValue(rec, GL_BLEND_SRC) << "/" << intValue(rec, GL_BLEND_DST);
    if (rec.isEnabled(GL_ALPHA_TEST)) k << " alpha test " << intValue(rec, GL_ALPHA_TEST_FUNC);
    if (rec.isEnabled(GL_DEPTH_TEST))
        k << " depth " << intValue(rec, GL_DEPTH_FUNC) << (intValue(rec, GL_DEPTH_WRITEMASK) ? " written" : "");
    if (rec.isEnabled(GL_STENCIL_TEST)) k << " stencil";
    if (rec.isEnabled(GL_FOG)) k << " fog " << intValue(rec, GL_FOG_MODE);
    // Adds one " masked" per channel with writes off, so a draw with all colour writes off carries
    // four.
    for (float m : rec.value(GL_COLOR_WRITEMASK)) k << (m != 0.f ? "" : " masked");
    k << " shading " << intValue(rec, GL_SHADE_MODEL);
    // Triangle set-up: which faces are dropped, the scissor's edges, the depth offset.
    if (rec.isEnabled(GL_CULL_FACE))
        k << " cull " << intValue(rec, GL_CULL_FACE_MODE) << " front " << intValue(rec, GL_FRONT_FACE);
    if (rec.isEnabled(GL_SCISSOR_TEST)) k << " scissor";
    if (rec.isEnabled(GL_POLYGON_OFFSET_FILL)) k << " offset";
    if (rec.isEnabled(GL_LIGHTING)) {
        k << " lit";
        for (unsigned l = 0; l < 8; ++l)
            if (rec.isEnabled(GL_LIGHT0 + l)) k << " light" << l;
        if (rec.isEnabled(GL_COLOR_MATERIAL)) k << " colour material";
        if (rec.isEnabled(GL_NORMALIZE)) k << " normalized";
        if (rec.isEnabled(GL_RESCALE_NORMAL)) k << " rescaled";
    }
    if (rec.isClientStateEnabled(GL_COLOR_ARRAY)) k << " colours " << arrayText(rec.arrayFormat(GL_COLOR_ARRAY));
    if (rec.isClientStateEnabled(GL_NORMAL_ARRAY)) k << " normals";
    if (rec.isEnabled(GL_POINT_SPRITE_OES)) k << " sprites";
    for (unsigned u = 0; u < 4; ++u) {
        if (!rec.isEnabled(GL_TEXTURE_2D, u)) continue;
        const GLuint texture = rec.boundTexture(u);
        k << " | unit " << u << " " << imageText(rec.textureImage(texture));
        const std::vector<float> env = rec.texEnv(u, GL_TEXTURE_ENV_MODE);
        // GL_MODULATE is GL's initial environment, so a unit never given one reads the same as one
        // set to it.
        const int envMode = env.empty() ? GL_MODULATE : int(env[0]);
        k << " env " << envMode;
        if (envMode == GL_COMBINE)
            for (GLenum p : {GL_COMBINE_RGB, GL_COMBINE_ALPHA, GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB, GL_SRC0_ALPHA,
                             GL_SRC1_ALPHA, GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND0_ALPHA, GL_RGB_SCALE}) {
                const std::vector<float> v = rec.texEnv(u, p);
                k << "," << (v.empty() ? -1 : int(v[0]));
            }
        for (GLenum p : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) {
            const std::vector<float> v = rec.texParameter(texture, p);
            k << " " << (v.empty() ? -1 : int(v[0]));
        }
        const std::vector<float> matrix = rec.matrix(GL_TEXTURE, u);
        // In a 4x4 matrix the diagonal stands at 0, 5, 10 and 15, the multiples of 5. One entry
        // off the identity is enough, and its value is left out: shifts of 0.25 and 0.5 are the
        // same look.
        for (size_t i = 0; i < matrix.size(); ++i)
            if (matrix[i] != (i % 5 == 0 ? 1.f : 0.f)) {
                k << " moved";
                break;
            }
        if (rec.isClientStateEnabled(GL_TEXTURE_COORD_ARRAY, u))
            k << " coordinates " << arrayText(rec.arrayFormat(GL_TEXTURE_COORD_ARRAY, u));
    }
    return k.str();
}

LookTracker::LookTracker(Recorder& rec) : rec_(rec)
{
    const std::string extensions = rec.string(GL_EXTENSIONS);
    // The search includes the closing space, so a longer name that merely starts the same does not
    // match.
    if (extensions.find("GL_OES_texture_npot ") == std::string::npos)
        rec.setString(GL_EXTENSIONS, extensions + (extensions.empty() || extensions.back() == ' ' ? "" : " ") +
                                         "GL_OES_texture_npot ");
    // The observer captures this, so the destructor has to remove it before the tracker is gone.
    rec.setObserver([this](const RecordedCall& c) {
        if (c.fn != Fn::glDrawArrays && c.fn != Fn::glDrawElements) return;
        const std::string look = lookOf(rec_, static_cast<GLenum>(c.i(0)));
        drawn_.insert(look);
        // The insert stands first so that looks drawn before listing starts are remembered too;
        // otherwise their next draw would be listed as fresh.
        if (seen_.insert(look).second && listing_) fresh_.push_back(look);
    });
}

LookTracker::~LookTracker() { rec_.setObserver(nullptr); }

size_t LookTracker::takeNew()
{
    // The set of seen looks never shrinks, so the difference is what came since: 5 seen and 3
    // taken answers 2, and 0 if asked again.
    const size_t count = seen_.size() - taken_;
    taken_ = seen_.size();
    return count;
}

std::set<std::string> LookTracker::takeDrawn()
{
    std::set<std::string> drawn;
    drawn.swap(drawn_);
    return drawn;
}

std::string listed(const std::vector<std::string>& looks)
{
    std::string text;
    // Each look brings its own line break in front, so the list can follow a message directly; no
    // looks give an empty text.
    for (const std::string& look : looks) text += "\n  " + look;
    return text;
}

}  // namespace osp::gl
