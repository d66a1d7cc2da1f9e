/*
 * Simulates and draws a fixed pool of flares as one transparent scene node, a glowing head and a
 * smoke ribbon for each. Release fills a slot, Update ages it and lays smoke points while it
 * burns, and render turns the live slots into camera-facing quads. Positions are kept as offsets
 * in a frame that starts at the release point and slides along the release heading, so head and
 * smoke are carried forward together. A slot counts as free once its age reaches kBurnMs +
 * kSmokeMs. The vertex and index arrays are shared by all flares and refilled from the start on
 * each render.
 */
#include "game/Effects/FlareFX.h"

#include "game/Effects/FxCommon.h"

#include "core/CMatrix4.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneManager.h"
#include "video/IVideoDriver.h"
#include "video/S3DVertexComponentArrays.h"

#include <algorithm>
#include <cmath>

namespace
{
typedef FlareFX::vec3 vec3;

// The air slows the dispenser's throw with this time (seconds).
const float kThrowTime = 0.55f;
// Units a second a second: the fall, the flare's and its smoke's drift back.
// Small for a flare thrown at the speed of a jet: these are what the chase
// camera, some 150 behind, sees of its falling behind.
const float kFall = 26.f;
// Used as an acceleration along the unit vector back: after 2 seconds the flare has dropped 0.5 *
// 16 * 4 = 32 units behind.
const float kDrift = 16.f;
const float kSmokeDrift = 10.f;
// The smoke's width at its birth and its growth a second, and its alpha.
const float kSmokeWidth = 5.f;
// One second after its birth a point of smoke is 5 + 14 = 19 units wide.
const float kSmokeGrowth = 14.f;
// The peak alpha, before AddTrail scales it down for age and for the first tenth of a second.
const float kSmokeAlpha = 210.f;
// Along the trail the smoke's texture repeats every this many units.
const float kSmokeRepeat = 90.f;
// The head's smallest radius on screen (pixels), so that a far flare still reads.
const float kCorePixels = 2.5f;
// The glow has a larger floor than the core, so a distant flare keeps its halo.
const float kGlowPixels = 9.f;

unsigned char Byte(float v)
{
    // Clamped before the cast, because converting a float outside the range of the type is
    // undefined.
    return static_cast<unsigned char>(std::max(0.f, std::min(255.f, v)));
}

// The two triangles of the quad of vertices first to first + 3 (two pairs
// across a strip, or a billboard's corners in the same order).
void AddQuad(unsigned first, unsigned short*& index)
{
    const unsigned short a = static_cast<unsigned short>(first);
    // The triangles share the diagonal from the second to the third vertex and wind the same way:
    // first = 4 gives 4, 5, 6 and 7, 6, 5.
    const unsigned short quad[6] = {a,
                                    static_cast<unsigned short>(a + 1),
                                    static_cast<unsigned short>(a + 2),
                                    static_cast<unsigned short>(a + 3),
                                    static_cast<unsigned short>(a + 2),
                                    static_cast<unsigned short>(a + 1)};
    std::copy(quad, quad + 6, index);
    // The cursor is the caller's own, so consecutive quads pack without gaps and its advance gives
    // the index count.
    index += 6;
}

vec3 Unit(vec3 v)
{
    v.normalize();
    return v;
}
} // namespace

FlareFX::FlareFX() : engine::scene::ISceneNode(-1)
{
    fx::SetEffectMaterial(m_smokeMaterial, engine::video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA,
                          fx::Texture("lineDustAnimBlack.tga"));
    fx::SetEffectMaterial(m_glowMaterial, engine::video::EMT_TRANSPARENT_ADD_COLOR, fx::Texture("Flare_1.tga"));
    fx::SetEffectMaterial(m_headMaterial, engine::video::EMT_TRANSPARENT_ADD_COLOR, fx::Texture("flareBall.png"));
    for (engine::video::SMaterial* m : {&m_smokeMaterial, &m_glowMaterial, &m_headMaterial}) {
        m->setFlag(engine::video::EMF_BACK_FACE_CULLING, false);
        m->setFlag(engine::video::EMF_ZBUFFER, true);
    }
    // The vertices are world positions that the node's own transform does not follow, so culling
    // by the node could hide visible flares.
    setAutomaticCulling(engine::scene::EAC_OFF);
    setVisible(false);
}

void FlareFX::Release(const vec3& at, const vec3& heading, float speed, const vec3& eject, const vec3& back)
{
    // The next slot, or the oldest one when every flare is still in use.
    int slot = m_next;
    for (int k = 0; k < kFlares; ++k)
        if (m_flares[(m_next + k) % kFlares].age >= kBurnMs + kSmokeMs) {
            slot = (m_next + k) % kFlares;
            break;
        }
    // The search starts after the slot last handed out, so slots are used in turn and m_next falls
    // on the earliest release when none is free.
    m_next = (slot + 1) % kFlares;
    Flare& f = m_flares[slot];
    f.origin = at;
    // Made a unit vector because it is multiplied by travelled, a length. The eject vector keeps
    // its length, which is the speed of the throw.
    f.heading = Unit(heading);
    f.speed = speed;
    f.travelled = 0.f;
    f.eject = eject;
    f.back = Unit(back);
    f.age = 0;
    // Differs by slot, so flares released together do not flicker in step.
    f.phase = slot;
    // The slot may still hold the smoke of the flare it replaces; without this the new ribbon
    // would include those points.
    f.trailCount = 0;
    setVisible(true);
}

// The flare's place in its moving frame, t seconds after release, in closed form so that it does
// not depend on the frame rate. The throw tends to 0.55 times eject; after 1 second it has covered
// about 0.46 of it, with 13 units of fall and 8 of drift.
FlareFX::vec3 FlareFX::Offset(const Flare& f, float t)
{
    const float thrown = kThrowTime * (1.f - std::exp(-t / kThrowTime));
    return f.eject * thrown + vec3(0.f, 0.f, -0.5f * kFall * t * t) + f.back * (0.5f * kDrift * t * t);
}

void FlareFX::Update(unsigned dt, float carrier)
{
    bool any = false;
    for (Flare& f : m_flares) {
        if (f.age >= kBurnMs + kSmokeMs)
            continue;
        // A negative carrier speed selects the speed given at release. At 200 units a second, 20
        // ms adds 4 units.
        f.travelled += (carrier >= 0.f ? carrier : f.speed) * static_cast<float>(dt) / 1000.f;
        const int before = f.age;
        // Held at the end value, which is exactly what marks the slot as free.
        f.age = std::min(kBurnMs + kSmokeMs, f.age + static_cast<int>(dt));
        // A point of smoke at each step the burn passed.
        for (int step = before / kTrailStepMs + 1; step * kTrailStepMs <= std::min(f.age, kBurnMs); ++step) {
            // The oldest point, at index 0, makes way. The array stays ordered from oldest to
            // newest, which AddTrail relies on.
            if (f.trailCount == kTrailPoints) {
                std::copy(f.trail + 1, f.trail + kTrailPoints, f.trail);
                std::copy(f.trailAge + 1, f.trailAge + kTrailPoints, f.trailAge);
                --f.trailCount;
            }
            // The point belongs to the step's own time, not the frame's, so spacing stays even
            // when a long frame passes several steps.
            const int at = step * kTrailStepMs;
            f.trail[f.trailCount] = Offset(f, static_cast<float>(at) / 1000.f);
            f.trailAge[f.trailCount] = at;
            ++f.trailCount;
        }
        any = any || f.age < kBurnMs + kSmokeMs;
    }
    setVisible(any);
}

int FlareFX::BurningCount() const
{
    int n = 0;
    for (int i = 0; i < kFlares; ++i)
        n += IsBurning(i) ? 1 : 0;
    return n;
}

FlareFX::vec3 FlareFX::HeadPosition(int i) const
{
    if (i < 0 || i >= kFlares)
        return vec3();
    // After the burn the offset stays at its last value, while the frame still moves on with
    // travelled.
    const Flare& f = m_flares[i];
    const float t = static_cast<float>(std::min(f.age, kBurnMs)) / 1000.f;
    return f.origin + f.heading * f.travelled + Offset(f, t);
}

float FlareFX::HeadBrightness(int i) const
{
    if (!IsBurning(i))
        return 0.f;
    const Flare& f = m_flares[i];
    const float a = static_cast<float>(f.age);
    const float p = static_cast<float>(f.phase);
    // Magnesium burns unevenly: two slow waves, never below 70 %.
    const float flicker = 0.85f + 0.15f * std::sin(a * 0.043f + p * 2.1f) * std::cos(a * 0.017f + p * 0.7f);
    // Starts at 0.4 and reaches full strength after 72 ms.
    const float ignition = std::min(1.f, 0.4f + a / 120.f);
    // Falls in a straight line to zero over the last kFadeMs of the burn.
    const float fade = std::min(1.f, static_cast<float>(kBurnMs - f.age) / static_cast<float>(kFadeMs));
    return flicker * ignition * fade;
}

void FlareFX::OnRegisterSceneNode()
{
    if (!isVisible())
        return;
    // One registration covers smoke and heads. The smoke material stands for the node here, and
    // render sets the materials itself.
    if (SceneManager)
        SceneManager->registerNodeForRendering(this, &m_smokeMaterial, nullptr, engine::scene::ESNRP_TRANSPARENT,
                                               nullptr, engine::scene::ESNRP_NODE_LAYER);
    ISceneNode::OnRegisterSceneNode();
}

// Writes a pair of vertices for each point from n onwards and answers the new count. Fewer than
// two points make no ribbon, and then n and the index cursor are returned untouched.
unsigned FlareFX::AddTrail(const Flare& f, const vec3& eye, unsigned n, unsigned short*& index)
{
    // From the head (while it burns) to the oldest point: positions, widths, alphas.
    const float now = static_cast<float>(f.age) / 1000.f;
    const vec3 frame = f.origin + f.heading * f.travelled;
    vec3 points[kTrailPoints + 1];
    float widths[kTrailPoints + 1], alphas[kTrailPoints + 1];
    int count = 0;
    if (f.age < kBurnMs) {
        points[count] = frame + Offset(f, now);
        widths[count] = kSmokeWidth;
        // Nothing at the head itself: its glow covers the smoke's start.
        alphas[count] = 0.f;
        ++count;
    }
    for (int k = f.trailCount - 1; k >= 0; --k) {
        const int age = f.age - f.trailAge[k];
        // The points further on in this loop are older still, so they have all expired too.
        if (age >= kSmokeMs)
            break;
        const float s = static_cast<float>(age) / 1000.f;
        // Smoke keeps falling back after it is laid, by 5 units in its first second.
        points[count] = frame + f.trail[k] + f.back * (0.5f * kSmokeDrift * s * s);
        widths[count] = kSmokeWidth + kSmokeGrowth * s;
        // Past the first 100 ms, a point halfway through its life has 0.5 to the power 1.5, about
        // 0.35, of 210: an alpha near 74.
        const float life = 1.f - static_cast<float>(age) / static_cast<float>(kSmokeMs);
        // Fresh smoke thickens over its first tenth of a second.
        alphas[count] = kSmokeAlpha * std::pow(life, 1.5f) * std::min(1.f, static_cast<float>(age) / 100.f);
        ++count;
    }
    if (count < 2)
        return n;
    float u = 0.f;
    for (int k = 0; k < count; ++k) {
        // The direction between the neighbours on both sides, which smooths the joints; the end
        // points use their single neighbour. With three points the middle one takes the third
        // minus the first.
        const vec3 along = points[std::min(k + 1, count - 1)] - points[std::max(k - 1, 0)];
        // Square to both the trail and the line of sight, so the ribbon turns its full width to
        // the camera.
        vec3 side = along.crossProduct(eye - points[k]);
        // The product vanishes when the trail runs straight at the eye or the neighbours coincide;
        // any fixed side will do then, as a zero vector has no direction.
        if (side.getLengthSQ() <= 0.f)
            side = vec3(0.f, 0.f, 1.f);
        side = Unit(side) * (widths[k] * 0.5f);
        if (k > 0)
            u += (points[k] - points[k - 1]).getLength() / kSmokeRepeat;
        const engine::video::SColor c(Byte(alphas[k]), 236, 234, 230);
        m_positions[n] = points[k] - side;
        m_positions[n + 1] = points[k] + side;
        m_tcoords[n].set(u, 0.f);
        m_tcoords[n + 1].set(u, 1.f);
        m_colors[n] = m_colors[n + 1] = c;
        // Joins this pair to the one before it. The first pair has none, which also keeps one
        // flare's ribbon apart from the next.
        if (k > 0)
            AddQuad(n - 2, index);
        n += 2;
    }
    return n;
}

void FlareFX::render(void*)
{
    engine::video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    engine::scene::ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
    if (!driver || !camera)
        return;
    const vec3 eye = camera->getAbsolutePosition();
    unsigned n = 0;
    unsigned short* index = m_indices;
    for (const Flare& f : m_flares)
        if (f.age < kBurnMs + kSmokeMs)
            n = AddTrail(f, eye, n, index);
    // Taken before the heads are added, since they go on in the same arrays.
    const unsigned smokeIndices = static_cast<unsigned>(index - m_indices);
    const unsigned smokeVertices = n;

    // The heads: a soft warm glow, then a white-hot core over it, each a quad
    // facing the camera.
    const engine::core::matrix4& view = camera->getViewMatrix();
    // The camera's right and up axes in world space, read from the rotation part of the view
    // matrix.
    const vec3 right(view[0], view[4], view[8]), up(view[1], view[5], view[9]);
    const engine::core::dimension2d<int> screen = driver->getScreenSize();
    // The focal length in pixels: a height of 600 and a right-angled field of view give 300. The
    // floor on the angle keeps the divisor above zero.
    const float focal = 0.5f * static_cast<float>(screen.Height > 0 ? screen.Height : 480) /
                        std::tan(0.5f * std::max(0.1f, camera->getFOV()));
    unsigned short* layers[2] = {nullptr, nullptr};
    unsigned layerIndices[2] = {0, 0};
    // All glows come before all cores, so each layer is one run of indices and one draw call.
    for (int q = 0; q < 2; ++q) {
        layers[q] = index;
        for (int i = 0; i < kFlares; ++i) {
            const float b = HeadBrightness(i);
            if (b <= 0.f)
                continue;
            const vec3 p = HeadPosition(i);
            const float d = std::max(1.f, (p - eye).getLength());
            // A size in pixels times d / focal is a size in the world: at 1000 units and a focal
            // length of 300, the glow's 9 pixels need a radius of 30. The larger of this and the
            // flare's own radius is used.
            const float radius = q == 0 ? std::max(kGlowRadius * (0.7f + 0.3f * b), kGlowPixels * d / focal)
                                        : std::max(kCoreRadius * (0.8f + 0.2f * b), kCorePixels * d / focal);
            // The core is at full alpha from a brightness of about 0.77, so flicker shows mostly
            // in the glow.
            const engine::video::SColor colour =
                q == 0 ? engine::video::SColor(Byte(255.f * b), 255, 168, 72)
                       : engine::video::SColor(Byte(255.f * std::min(1.f, b * 1.3f)), 255, 252, 240);
            const vec3 r = right * radius, u = up * radius;
            m_positions[n] = p - r - u;
            m_positions[n + 1] = p + r - u;
            m_positions[n + 2] = p - r + u;
            m_positions[n + 3] = p + r + u;
            m_tcoords[n].set(0.f, 1.f);
            m_tcoords[n + 1].set(1.f, 1.f);
            m_tcoords[n + 2].set(0.f, 0.f);
            m_tcoords[n + 3].set(1.f, 0.f);
            for (unsigned k = 0; k < 4; ++k)
                m_colors[n + k] = colour;
            AddQuad(n, index);
            n += 4;
        }
        layerIndices[q] = static_cast<unsigned>(index - layers[q]);
    }
    // The vertices are already in world space.
    driver->setTransform(engine::video::ETS_WORLD, engine::core::IdentityMatrix);
    // Smoke first, then glow, then core, so that the light is added over the smoke and not covered
    // by it.
    if (smokeIndices > 0)
        Draw(driver, m_smokeMaterial, smokeVertices, m_indices, smokeIndices / 3);
    if (layerIndices[0] > 0)
        Draw(driver, m_glowMaterial, n, layers[0], layerIndices[0] / 3);
    if (layerIndices[1] > 0)
        Draw(driver, m_headMaterial, n, layers[1], layerIndices[1] / 3);
}

// Indices count from the start of the shared arrays in every layer, so vertices is the total
// filled up to that layer and not the layer's own number.
void FlareFX::Draw(engine::video::IVideoDriver* driver, const engine::video::SMaterial& material, unsigned vertices,
                   const unsigned short* indices, unsigned triangles)
{
    engine::video::S3DVertexComponentArrays arrays;
    arrays.Position.Data = m_positions;
    arrays.TexCoord[0].Data = m_tcoords;
    arrays.Color[0].Data = m_colors;
    driver->setMaterial(material);
    driver->drawVertexPrimitiveList(&arrays, indices, 0, vertices, triangles, engine::video::EVT_COMPONENT_ARRAYS,
                                    engine::scene::EPT_TRIANGLES, engine::video::EIT_16BIT, nullptr);
}

// Draws one unit quad at the world origin with each of the three materials. It takes the driver
// from fx, so it needs no scene manager, and it overwrites the first four shared vertices, which
// render fills again before using them.
void FlareFX::DrawOffScreen()
{
    engine::video::IVideoDriver* driver = fx::Driver();
    if (!driver)
        return;
    static const unsigned short quad[6] = {0, 1, 2, 3, 2, 1};
    for (int k = 0; k < 4; ++k) {
        // The low bit of k gives X and the high bit Y: k = 2 is the corner (0, 1), the vertex
        // order AddQuad expects.
        m_positions[k] = vec3(static_cast<float>(k & 1), static_cast<float>(k >> 1), 0.f);
        m_tcoords[k].set(static_cast<float>(k & 1), static_cast<float>(k >> 1));
        m_colors[k] = engine::video::SColor(255, 255, 255, 255);
    }
    driver->setTransform(engine::video::ETS_WORLD, engine::core::IdentityMatrix);
    Draw(driver, m_smokeMaterial, 4, quad, 2);
    Draw(driver, m_glowMaterial, 4, quad, 2);
    Draw(driver, m_headMaterial, 4, quad, 2);
}
