#pragma once
// What the rasteriser builds a program for, followed through the GL recorder: the
// looks (GL state combinations) the game draws in, so that a test can count those
// first drawn at a moment a player waits on. The suites that check the off-screen
// warm-ups of the loading and of the front end share it.
#include <osp/GlRecorder.h>
#include <osp/gles.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// What picks a program in a software rasteriser of fixed-function GL: the blend, alpha,
// depth, stencil and fog state, the lighting (only when on: which lights), the shading,
// the vertex arrays and their types, and per texture unit the environment, the
// texture's format, its filters and wraps and whether its matrix moves the coordinates.
// Colours, matrices and the geometry are left out: they are the program's inputs.
class LookTracker
{
public:
    explicit LookTracker(osp::gl::Recorder& rec) : m_rec(rec)
    {
        rec.setObserver([this](const osp::gl::RecordedCall& call) { Observe(call); });
    }
    ~LookTracker() { m_rec.setObserver(nullptr); }

    // Looks drawn from now on that were never drawn before are listed in Fresh().
    void StartListing() { m_listing = true; }
    // Looks first drawn since the last call.
    size_t TakeNew()
    {
        const size_t fresh = m_seen.size() - m_taken;
        m_taken = m_seen.size();
        return fresh;
    }
    const std::vector<std::string>& Fresh() const { return m_fresh; }
    size_t Seen() const { return m_seen.size(); }

private:
    using Fn = osp::gl::Fn;

    void Observe(const osp::gl::RecordedCall& c)
    {
        switch (c.fn) {
        case Fn::glActiveTexture:
            m_activeUnit = unsigned(c.i(0) - GL_TEXTURE0) % 4;
            break;
        case Fn::glClientActiveTexture:
            m_clientUnit = unsigned(c.i(0) - GL_TEXTURE0) % 4;
            break;
        case Fn::glTexImage2D:
            m_formats[Bound()] =
                "i" + std::to_string(c.i(2)) + "f" + std::to_string(c.i(6)) + "t" + std::to_string(c.i(7));
            break;
        case Fn::glCompressedTexImage2D:
            m_formats[Bound()] = "c" + std::to_string(c.i(2));
            break;
        case Fn::glColorPointer:
            m_colorArray = std::to_string(c.i(0)) + "x" + std::to_string(c.i(1));
            break;
        case Fn::glTexCoordPointer:
            m_texCoordArray[ClientUnit()] = std::to_string(c.i(0)) + "x" + std::to_string(c.i(1));
            break;
        case Fn::glVertexPointer:
            m_vertexArray = std::to_string(c.i(0)) + "x" + std::to_string(c.i(1));
            break;
        case Fn::glDrawArrays:
        case Fn::glDrawElements: {
            const std::string look = Look(static_cast<GLenum>(c.i(0)));
            if (m_seen.insert(look).second && m_listing)
                m_fresh.push_back(look);
            break;
        }
        default:
            break;
        }
    }

    // The recorder keeps the active units for its getters only: followed here.
    unsigned ClientUnit() const { return m_clientUnit; }
    GLuint Bound() const { return m_rec.boundTexture(m_activeUnit); }

    int Int(GLenum pname) const
    {
        const std::vector<float> v = m_rec.value(pname);
        return v.empty() ? -1 : int(v[0]);
    }

    std::string Look(GLenum mode) const
    {
        std::ostringstream k;
        k << (mode == GL_POINTS ? "points" : mode <= GL_LINE_STRIP ? "lines" : "triangles");
        k << " vertices " << m_vertexArray;
        if (m_rec.isEnabled(GL_BLEND))
            k << " blend " << Int(GL_BLEND_SRC) << "/" << Int(GL_BLEND_DST);
        if (m_rec.isEnabled(GL_ALPHA_TEST))
            k << " alpha test " << Int(GL_ALPHA_TEST_FUNC);
        if (m_rec.isEnabled(GL_DEPTH_TEST))
            k << " depth " << Int(GL_DEPTH_FUNC) << (Int(GL_DEPTH_WRITEMASK) ? " written" : "");
        if (m_rec.isEnabled(GL_STENCIL_TEST))
            k << " stencil";
        if (m_rec.isEnabled(GL_FOG))
            k << " fog " << Int(GL_FOG_MODE);
        const std::vector<float> mask = m_rec.value(GL_COLOR_WRITEMASK);
        for (float m : mask)
            k << (m != 0.f ? "" : " masked");
        k << " shading " << Int(GL_SHADE_MODEL);
        if (m_rec.isEnabled(GL_LIGHTING)) {
            k << " lit";
            for (unsigned l = 0; l < 8; ++l)
                if (m_rec.isEnabled(GL_LIGHT0 + l))
                    k << " light" << l;
            if (m_rec.isEnabled(GL_COLOR_MATERIAL))
                k << " colour material";
            if (m_rec.isEnabled(GL_NORMALIZE))
                k << " normalized";
            if (m_rec.isEnabled(GL_RESCALE_NORMAL))
                k << " rescaled";
        }
        if (m_rec.isClientStateEnabled(GL_COLOR_ARRAY))
            k << " colours " << m_colorArray;
        if (m_rec.isClientStateEnabled(GL_NORMAL_ARRAY))
            k << " normals";
        if (m_rec.isEnabled(GL_POINT_SPRITE_OES))
            k << " sprites";
        for (unsigned u = 0; u < 4; ++u) {
            if (!m_rec.isEnabled(GL_TEXTURE_2D, u))
                continue;
            const GLuint texture = m_rec.boundTexture(u);
            const auto format = m_formats.find(texture);
            k << " | unit " << u << " " << (format == m_formats.end() ? "no image" : format->second);
            const std::vector<float> env = m_rec.texEnv(u, GL_TEXTURE_ENV_MODE);
            const int mode = env.empty() ? GL_MODULATE : int(env[0]);
            k << " env " << mode;
            if (mode == GL_COMBINE)
                for (GLenum p : {GL_COMBINE_RGB, GL_COMBINE_ALPHA, GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB, GL_SRC0_ALPHA,
                                 GL_SRC1_ALPHA, GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND0_ALPHA, GL_RGB_SCALE}) {
                    const std::vector<float> v = m_rec.texEnv(u, p);
                    k << "," << (v.empty() ? -1 : int(v[0]));
                }
            for (GLenum p : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) {
                const std::vector<float> v = m_rec.texParameter(texture, p);
                k << " " << (v.empty() ? -1 : int(v[0]));
            }
            const std::vector<float> matrix = m_rec.matrix(GL_TEXTURE, u);
            for (size_t i = 0; i < matrix.size(); ++i)
                if (matrix[i] != (i % 5 == 0 ? 1.f : 0.f)) {
                    k << " moved";
                    break;
                }
            if (m_rec.isClientStateEnabled(GL_TEXTURE_COORD_ARRAY, u))
                k << " coordinates " << m_texCoordArray[u];
        }
        return k.str();
    }

    osp::gl::Recorder& m_rec;
    unsigned m_activeUnit = 0, m_clientUnit = 0;
    std::map<GLuint, std::string> m_formats;
    std::string m_colorArray, m_vertexArray, m_texCoordArray[4];
    std::set<std::string> m_seen;
    std::vector<std::string> m_fresh;
    bool m_listing = false;
    size_t m_taken = 0;
};

// The looks one a line, for a failure's message.
inline std::string Listed(const std::vector<std::string>& looks)
{
    std::string text;
    for (const std::string& look : looks)
        text += "\n  " + look;
    return text;
}
