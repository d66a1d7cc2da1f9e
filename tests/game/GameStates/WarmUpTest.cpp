// The loading's off-screen draws: every GL state the first mission's flight draws in
// (its radio line, a missile and its light, flares, the cannon, an explosion, the
// cockpit view, the pause screen) was drawn before the flight began, so the
// rasteriser builds no program while the player flies; and they are spread over the
// loading's frames, so that no loading frame builds many (each costs the rasteriser
// some 10 to 30 ms of CPU). Every GL call goes to the recorder, which follows the
// state each draw is made in.
#include "GameRun.h"

#include "GameStates/GSLoadLevel.h"
#include "game/Controllers/PlayerController.h"
#include "game/Effects/GameFx.h"
#include "game/Levels/CLevel.h"
#include "game/Objects/CDynamicObject.h"
#include "game/UI_SWF/SWFHudMenu.h"

#include <osp/GlRecorder.h>
#include <osp/gles.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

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

    unsigned Unit(GLenum pname) const
    {
        const std::vector<float> v = m_rec.value(pname);
        return v.empty() ? 0u : unsigned(v[0]) - GL_TEXTURE0;
    }
    unsigned ClientUnit() const { return Unit(GL_CLIENT_ACTIVE_TEXTURE) % 4; }
    GLuint Bound() const { return m_rec.boundTexture(Unit(GL_ACTIVE_TEXTURE) % 4); }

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
    std::map<GLuint, std::string> m_formats;
    std::string m_colorArray, m_vertexArray, m_texCoordArray[4];
    std::set<std::string> m_seen;
    std::vector<std::string> m_fresh;
    bool m_listing = false;
    size_t m_taken = 0;
};

class WarmUpTest : public GameRun
{
protected:
    void SetUp() override
    {
        GameRun::SetUp();
        const fs::path movies = fs::path(VYRE_TEST_BUILD_DIR) / ".." / "content" / "movies";
        for (const char* movie : {"VYREhud.swf", "VYREload.swf"})
            fs::copy_file(movies / movie, fs::path(run->home()) / movie);
        osp::gl::useRecorder(&rec);
    }
    void TearDown() override
    {
        GameRun::TearDown();
        osp::gl::useMesa();
    }

    // Frames with the recorded calls let go after each (the tracker has read them).
    void Frames(size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            RunFrames(1);
            rec.clearCalls();
        }
    }

    void Tap(int x, int y)
    {
        run->TouchPressed(x, y, 3);
        Frames(2);
        run->TouchReleased(x, y, 3);
        Frames(2);
    }

    osp::gl::Recorder rec;
};

std::string Listed(const std::vector<std::string>& looks)
{
    std::string text;
    for (const std::string& look : looks)
        text += "\n  " + look;
    return text;
}

TEST_F(WarmUpTest, TheFlightDrawsOnlyLooksTheLoadingDrew)
{
    LookTracker looks(rec);
    ASSERT_NO_FATAL_FAILURE(Launch());
    run->Foreground();
    Frames(2);
    looks.TakeNew();
    // Each loading frame, until every look is drawn, builds a few programs at most
    // (3 here; the whole scene drawn in one frame drew 14 looks first).
    Enter(new GSLoadLevel());
    rec.clearCalls();
    auto* loading = static_cast<GSLoadLevel*>(Game()->GetCurrentState());
    size_t most = looks.TakeNew(), frames = 1;
    for (; frames < 1000 && !(loading->IsLoaded() && loading->IsWarm()); ++frames) {
        Frames(1);
        most = std::max(most, looks.TakeNew());
    }
    ASSERT_TRUE(loading->IsWarm()) << "the loading was not over after " << frames << " frames";
    EXPECT_LE(most, 6u) << "the most looks one loading frame drew first";
    // The loading screen's tap is taken once its input block is over.
    Frames(GSLoadLevel::kInputBlockUpdates + 5);
    const size_t loaded = looks.Seen();
    looks.StartListing();
    run->TouchReleased(5, 5, 0);
    Frames(1);
    ASSERT_TRUE(RunUntil("GSLevel", 10));
    Frames(2);
    // The calibration screen's tap starts the flight and its first radio line.
    CLevel* level = CLevel::GetInstance();
    for (int i = 0; i < 20 && !level->m_running; ++i)
        Tap(400, 240);
    MenuFX::State* top = Game()->m_hud->m_pMenuFX->GetCurrentState();
    ASSERT_TRUE(level->m_running) << (top ? top->GetName() : "no menu");
    Frames(60);
    SWFHudMenu* hud = Game()->m_hud;
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->m_pMenuFX->IsVisible("HUD_DIALOG.btnDialog")) << "the first radio line is on";

    auto* player = static_cast<PlayerController*>(level->m_playerController);
    ASSERT_NE(player, nullptr);
    bool fired = false;
    for (int i = 0; i < 100 && !fired; ++i) {
        fired = player->FireMissile();
        Frames(1);
    }
    EXPECT_TRUE(fired) << "no missile left its launcher";
    player->FireFlares();
    player->FireCannon();
    Frames(10);
    const CDynamicObject* aircraft = player->GetObject();
    ASSERT_NE(aircraft, nullptr);
    GameFx::GetInstance()->CreateNewBigExplo(aircraft->m_position + engine::core::vector3df(0.f, 0.f, 3000.f), 1.f);
    Frames(60);
    // The cockpit view, then the window minimised and restored: the pause screen.
    level->m_cameraControl.m_cockpitVisible = true;
    Frames(5);
    level->m_cameraControl.m_cockpitVisible = false;
    run->Background();
    run->Foreground();
    Frames(10);
    ASSERT_TRUE(Game()->IsPaused());

    EXPECT_GT(loaded, 10u) << "the loading drew the mission";
    EXPECT_TRUE(looks.Fresh().empty()) << looks.Fresh().size()
                                       << " looks first drawn in flight:" << Listed(looks.Fresh());
}

} // namespace
