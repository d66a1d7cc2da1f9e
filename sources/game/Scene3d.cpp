/*
 * Owns the game's camera, draws each frame with or without post-processing, and offers helpers
 * that walk a node tree to load, adjust, search or delete it. Render and WarmUp share
 * PreparePostProcess, which also moves the two screen flashes on, kept in the globals bPlayerHit,
 * bAtomicBomb and their amounts. WarmUpSpread cuts a WarmUp into several steps: one call lists
 * what would be drawn, later calls draw ranges of that list. Init must run before the camera
 * methods have a camera to work on, and again after ClearScene.
 */
#include "game/Scene3d.h"

#include "game/CEngine.h"
#include "game/CSettings.h"
#include "game/Effects/GameFx.h"
#include "game/Game_Design/GameDesign.h"
#include "game/Levels/CLevel.h"
#include "platform/CTouchScreen.h"
#include "platform/GamePadManager.h"
#include "game/VyreGame.h"
#include "LibEffects/Manager.h"
#include "game/Levels/CGameNodeFactory.h"
#include "game/Terrain/CustomMaterialRenderers.h"
#include "game/Levels/CTriangleAABBSelector.h"

#include "collada/CColladaDatabase.h"
#include "collada/CSceneNode.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneNodeAnimator.h"
#include "io/IAttributes.h"
#include "scene/IMeshCache.h"
#include "video/EDriverFeatures.h"
#include "scene/ISceneNode.h"
#include "video/ITexture.h"
#include "video/SMaterial.h"
#include "core/engineMath.h"
#include "scene/ISceneManager.h"
#include "video/IVideoDriver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <osp/Log.h>

#include <vector>

bool bAtomicBomb = false;
bool bPlayerHit = false;
float fEffectAmount = kHitFlashAtRest;
float fEffectAmountBomb = 0.f;

// The flash is as strong as the amount is far from kHitFlashAtRest. PreparePostProcess counts the
// amount down and ends the flash.
void Scene3d::StartScreenFlash(float amount)
{
    bPlayerHit = true;
    fEffectAmount = amount;
}

void Scene3d::ClearScreenFlashes()
{
    bAtomicBomb = false;
    bPlayerHit = false;
    fEffectAmount = kHitFlashAtRest;
    fEffectAmountBomb = 0.f;
}

// Needs the scene and driver of CEngine in place for its settings to take effect; whatever is null
// is passed over.
Scene3d::Scene3d()
{
    if (CEngine::s_scene) {
        engine::scene::ISceneNodeFactory* factory = new CGameNodeFactory(CEngine::s_scene);
        CEngine::s_scene->registerSceneNodeFactory(factory);
        // Gives up the reference that new made, so that the scene manager's hold on the factory is
        // the one left.
        factory->drop();
    }
    if (CEngine::s_driver)
        CEngine::s_driver->setOption(engine::video::EVDO_TEXTURE_MIPMAPS, false);
    if (CEngine::s_scene) {
        CEngine::s_scene->setAmbientLight(engine::video::SColorf(0.f, 0.f, 0.f, 1.f));
        CEngine::s_scene->getParameters()->setAttribute(engine::scene::ALLOW_ZWRITE_ON_TRANSPARENT, true);
    }
    // Not a GL driver (tests): the game's materials draw as solid.
    RegisterGameMaterialRenderers(CEngine::s_driver);
    // Makes PreparePostProcess fetch its three textures the first time it finds a post-process
    // manager.
    m_postEffectTexturesLoaded = false;
    m_postProcessEnabled = true;
    if (CEngine::s_driver)
        CEngine::s_driver->createPostProcess();
}

Scene3d::~Scene3d()
{
    ClearScene();
}

// The count is raised only once the camera exists, so after a failed Init the other camera methods
// see none and do nothing.
void Scene3d::Init()
{
    m_cameraCount = 0;
    m_currentCamera = 0;
    if (!CEngine::s_scene)
        return;
    engine::scene::ICameraSceneNode* camera = CEngine::s_scene->addCameraSceneNode(
        nullptr, engine::core::vector3df(0.f, 0.f, 0.f), engine::core::vector3df(0.f, 0.f, 100.f), -1);
    if (!camera)
        return;
    // In radians: 0.890118 is 51 degrees, measured from the bottom to the top of the picture, as
    // ConvertScreen2World uses it.
    camera->setFOV(0.890118f);
    camera->setFarValue(180000.f);
    camera->setNearValue(110.5f);
    m_cameras[0] = camera;
    m_cameraCount = 1;
    CEngine::s_scene->setActiveCamera(camera);
}

void Scene3d::ClearScene()
{
    if (CEngine::s_scene) {
        CEngine::s_scene->clear();
        CEngine::s_scene->getMeshCache()->clear();
    }
    // The camera was a node of the scene just cleared, so its pointer goes too. m_currentCamera
    // may keep its old value because it is read only while the count is above zero.
    m_cameraCount = 0;
    m_cameras[0] = nullptr;
}

// An index outside the cameras made so far changes nothing. After Init only 0 is accepted.
bool Scene3d::SetCurCamera(int index)
{
    if (index < 0 || index >= m_cameraCount)
        return false;
    m_currentCamera = index;
    if (CEngine::s_scene)
        CEngine::s_scene->setActiveCamera(m_cameras[index]);
    return true;
}

engine::scene::ICameraSceneNode* Scene3d::GetCurCameraNode() const
{
    return m_cameraCount > 0 ? m_cameras[m_currentCamera] : nullptr;
}

// Works on the first camera, whichever one is current.
void Scene3d::SetCameraFarValue(float value)
{
    if (m_cameraCount > 0)
        m_cameras[0]->setFarValue(value);
}

void Scene3d::Render()
{
    if (!CEngine::s_scene)
        return;
    CEngine::s_scene->update(-123456.0f, false);
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    // Decided once for the frame, so that beginPostProcess and endPostProcess come in pairs.
    // PreparePostProcess must run before the drawing because it sets the values the effect uses.
    const bool post = driver && m_postProcessEnabled && CSettings::GetInstance()->GetBloom();
    if (post) {
        PreparePostProcess(driver);
        driver->beginPostProcess();
    }
    CEngine::s_scene->drawAll();
    if (post)
        driver->endPostProcess();
}

namespace
{
// Visits a parent before its children and does nothing for null. The loop runs over the live child
// list, so f must not add or remove nodes; collect them first and change the tree afterwards.
template <class F>
void ForAll(engine::scene::ISceneNode* node, const F& f)
{
    if (!node)
        return;
    f(node);
    for (engine::scene::ISceneNode* child : node->getChildren())
        ForAll(child, f);
}

bool IsLight(const engine::scene::ISceneNode* node)
{
    return node->getType() == engine::scene::ESNT_LIGHT;
}

// Shows every hidden node but the hidden lights, which it lists in tree order.
void ShowHidden(engine::scene::ISceneNode* node, std::vector<engine::scene::ISceneNode*>& shown,
                std::vector<engine::scene::ISceneNode*>& lights)
{
    if (!node->isVisible()) {
        // A light's place in this list is its bit number in the mask given to WarmUp, so the order
        // of the walk matters.
        if (IsLight(node)) {
            lights.push_back(node);
        } else {
            node->setVisible(true);
            shown.push_back(node);
        }
    }
    for (engine::scene::ISceneNode* child : node->getChildren())
        ShowHidden(child, shown, lights);
}

// The warm-up's window over the draw entries, counted in registration order.
struct EntryWindow
{
    // Counts the entries that pass the part test, drawn or not; WarmUp answers this number.
    int next = 0;
    int first = 0;
    // Negative means no limit, while 0 admits nothing and so serves to list entries without
    // drawing them.
    int count = -1;
    unsigned lights = 0;
    Scene3d::WarmUpPart part = Scene3d::WarmUpPart::Whole;
    // Must be set when the part is Extra, since AdmitEntry then reads it unasked.
    const std::vector<engine::scene::ISceneNode*>* extra = nullptr;
    std::vector<Scene3d::WarmUpLook>* looks = nullptr;
};

// Whether the entry draws lit: its material's lighting or, for a node that draws its
// own materials, any of theirs.
bool DrawsLit(engine::scene::ISceneNode* node, const engine::video::SMaterial* material)
{
    if (material)
        return material->getFlag(engine::video::EMF_LIGHTING);
    for (unsigned i = 0; i < node->getMaterialCount(); ++i)
        if (const engine::video::SMaterial* own = node->getMaterial(i))
            if (own->getFlag(engine::video::EMF_LIGHTING))
                return true;
    // A node that lists no material gives nothing to judge by and counts as lit, so the Lit part
    // keeps it.
    return node->getMaterialCount() == 0;
}

// The list holds only the top nodes of the added models, so the search climbs from the entry's
// node through its parents.
bool InExtra(engine::scene::ISceneNode* node, const std::vector<engine::scene::ISceneNode*>& extra)
{
    for (; node; node = node->getParent())
        if (std::find(extra.begin(), extra.end(), node) != extra.end())
            return true;
    return false;
}

// A power of two has a single bit set: 64 & 63 is 0, but 96 & 95 is 64. Zero would pass the bit
// test and is ruled out first.
bool PowerOfTwo(int side)
{
    return side > 0 && (side & (side - 1)) == 0;
}

// How a texture is sampled, as the rasteriser builds it into a program: its filters
// and wraps, and whether each side is a power of two.
unsigned SamplingOf(const engine::video::ITexture* texture)
{
    const engine::core::dimension2d<int>& size = texture->getSize();
    // Packs the values side by side: bits 0 to 7 and 8 to 15 for the filters, 16 to 23 and 24 to
    // 29 for the wraps, 30 and 31 for the sides. A wrap T of 64 or more would run into the side
    // bits.
    return unsigned(texture->getMinFilter()) | unsigned(texture->getMagFilter()) << 8 |
           unsigned(texture->getWrapS()) << 16 | unsigned(texture->getWrapT()) << 24 |
           (PowerOfTwo(size.Width) ? 1u << 30 : 0u) | (PowerOfTwo(size.Height) ? 1u << 31 : 0u);
}

// Reduces a draw entry to the values WarmUpLook compares. An entry without any material keeps the
// defaults, so its node type alone tells it apart.
Scene3d::WarmUpLook LookOf(const engine::scene::ISceneNode* node, const engine::video::SMaterial* material,
                           unsigned lights)
{
    Scene3d::WarmUpLook look;
    look.nodeType = unsigned(node->getType());
    // A node that registers no material draws its own (the first stands for them).
    if (!material && node->getMaterialCount() > 0)
        material = const_cast<engine::scene::ISceneNode*>(node)->getMaterial(0);
    if (!material)
        return look;
    look.hasMaterial = true;
    look.materialType = material->MaterialType;
    look.flags = material->FlagWord;
    look.depth = material->DepthWord;
    // An unlit material gets 0 whatever the mask, so drawing it under lights 1 and later under
    // lights 3 gives one look, not two.
    look.lights = material->getFlag(engine::video::EMF_LIGHTING) ? lights : 0;
    for (int i = 0; i < 4; ++i)
        look.typeParams[i] = material->TypeParams[i];
    for (unsigned i = 0; i < 4 && i < engine::video::MATERIAL_MAX_TEXTURES; ++i) {
        const engine::video::SMaterialLayer& layer = material->Layers[i];
        // One is added so that 0 can stand for "no texture" even if a colour format has the number
        // 0.
        look.textures[i] = layer.Texture ? int(layer.Texture->getColorFormat()) + 1 : 0;
        look.sampling[i] = layer.Texture ? SamplingOf(layer.Texture) : 0;
        // Only whether the texture matrix differs from identity counts, not its values, so a
        // scrolling texture keeps one look from frame to frame.
        look.moved[i] = !layer.getTextureMatrix().isIdentity();
    }
    return look;
}

// The scene manager asks this for each draw entry while WarmUp has it set as the filter; false
// leaves the entry out. The part tests come before the counting, so indices run without gaps over
// the chosen part, and a listing pass and a later drawing pass number the entries alike.
bool AdmitEntry(engine::scene::ISceneNode* node, const engine::video::SMaterial* material, void*, void* context)
{
    EntryWindow* window = static_cast<EntryWindow*>(context);
    if (window->part == Scene3d::WarmUpPart::Lit && !DrawsLit(node, material))
        return false;
    if (window->part == Scene3d::WarmUpPart::Extra && !InExtra(node, *window->extra))
        return false;
    const int index = window->next++;
    if (window->looks)
        window->looks->push_back(LookOf(node, material, window->lights));
    // With first 10 and count 5 the entries 10 to 14 are drawn. The subtraction avoids first +
    // count, which could overflow.
    return window->count < 0 || (index >= window->first && index - window->first < window->count);
}

} // namespace

// Step relies on this to recognise a look it has met, so a field added to WarmUpLook must be
// compared here as well, or entries that differ in it would pass for the same.
bool Scene3d::WarmUpLook::operator==(const WarmUpLook& other) const
{
    if (nodeType != other.nodeType || hasMaterial != other.hasMaterial || materialType != other.materialType ||
        flags != other.flags || depth != other.depth || lights != other.lights)
        return false;
    for (int i = 0; i < 4; ++i)
        if (typeParams[i] != other.typeParams[i] || textures[i] != other.textures[i] ||
            sampling[i] != other.sampling[i] || moved[i] != other.moved[i])
            return false;
    return true;
}

// Does one share of a round and answers true when the round is over. The arguments and the scene
// should stay the same during a round, because m_next is an index into the list made by its first
// call. m_entries and m_fresh must be at least 1, or a step could not move forward.
bool Scene3d::WarmUpSpread::Step(unsigned lights, const std::vector<engine::scene::ISceneNode*>& models, bool fogExtra,
                                 WarmUpPart part)
{
    Scene3d* scene = Scene3d::GetInstance();
    if (m_next < 0) {
        m_looks.clear();
        // A count of 0 draws no entry; this call only fills m_looks.
        scene->WarmUp(lights, models, fogExtra, part, 0, 0, &m_looks);
        m_next = 0;
        m_maskedEnd = -1;
        return m_looks.empty();
    }
    // The entries up to the first look past the step's share of new ones.
    const int count = int(m_looks.size());
    int end = m_next;
    std::vector<WarmUpLook> fresh;
    // The previous step drew this range with colour writes off. The same range is taken again, now
    // to be drawn in colour.
    if (m_maskedEnd >= 0) {
        end = m_maskedEnd;
        m_maskedEnd = -1;
    } else {
        // Two limits end the range: m_entries entries in all, or one new look more than m_fresh.
        // Known and repeated looks are free under the second. With m_fresh 2 and the looks A, A,
        // B, C, none drawn before, the range takes A, A, B and stops at C.
        for (; end < count && end - m_next < m_entries; ++end) {
            const WarmUpLook& look = m_looks[size_t(end)];
            if (std::find(m_drawn.begin(), m_drawn.end(), look) != m_drawn.end() ||
                std::find(fresh.begin(), fresh.end(), look) != fresh.end())
                continue;
            if (int(fresh.size()) == m_fresh)
                break;
            fresh.push_back(look);
        }
        engine::video::IVideoDriver* driver = CEngine::s_driver;
        // Spreads new looks over two steps, the first without colour. m_next stays put and the
        // looks are not yet noted as drawn, so the next call finishes the range. A range with
        // nothing new skips this.
        if (m_maskedFirst && !fresh.empty() && driver) {
            driver->setColorMask(false, false, false, false);
            scene->WarmUp(lights, models, fogExtra, part, m_next, end - m_next);
            // The mask is driver state and would blank later drawing if it were left off.
            driver->setColorMask(true, true, true, true);
            m_maskedEnd = end;
            return false;
        }
    }
    // The looks drawn outlast the round, so a later round with other lights or models spends its
    // share of new ones only on looks not met before.
    for (int i = m_next; i < end; ++i)
        if (std::find(m_drawn.begin(), m_drawn.end(), m_looks[size_t(i)]) == m_drawn.end())
            m_drawn.push_back(m_looks[size_t(i)]);
    scene->WarmUp(lights, models, fogExtra, part, m_next, end - m_next);
    if (end < count) {
        m_next = end;
        return false;
    }
    // Makes the next call start a new round with a fresh listing.
    m_next = -1;
    return true;
}

// Drops the round in progress and also the looks drawn in earlier rounds, so each look counts as
// new again.
void Scene3d::WarmUpSpread::Reset()
{
    m_next = -1;
    m_maskedEnd = -1;
    m_looks.clear();
    m_drawn.clear();
}

// Tells how many bits of WarmUp's light mask have a light behind them; WarmUp itself uses at most
// the first 32.
int Scene3d::HiddenLightCount() const
{
    int count = 0;
    if (CEngine::s_scene)
        ForAll(CEngine::s_scene->getRootSceneNode(),
               [&count](engine::scene::ISceneNode* node) { count += !node->isVisible() && IsLight(node); });
    return count;
}

// Draws the scene once with its hidden nodes shown, the chosen hidden lights on, the extra models
// joined and culling off, then puts these back. Answers how many entries the part holds, even
// those outside first and count; a plain call for the whole scene without a list or count sets no
// filter and answers 0.
int Scene3d::WarmUp(unsigned lights, const std::vector<engine::scene::ISceneNode*>& extra, bool fogExtra,
                    WarmUpPart part, int first, int count, std::vector<WarmUpLook>* looks)
{
    engine::scene::ISceneManager* scene = CEngine::s_scene;
    engine::video::IVideoDriver* driver = CEngine::s_driver;
    if (!scene || !driver)
        return 0;
    engine::scene::ISceneNode* root = scene->getRootSceneNode();
    std::vector<engine::scene::ISceneNode*> shown, hiddenLights;
    ShowHidden(root, shown, hiddenLights);
    // Bit k switches on the k-th hidden light: a mask of 5 shows the first and the third. The
    // bound of 32 keeps the shift within the mask's width.
    for (size_t k = 0; k < hiddenLights.size() && k < 32; ++k)
        if (lights & (1u << k)) {
            hiddenLights[k]->setVisible(true);
            shown.push_back(hiddenLights[k]);
        }
    // Models outside the scene join it for this draw, fogged as a spawn makes them
    // when asked; their own flags come back after.
    std::vector<engine::scene::ISceneNode*> added;
    std::vector<std::pair<engine::video::SMaterial*, bool>> fog;
    for (engine::scene::ISceneNode* node : extra) {
        // A model that already has a parent is left where it is; addChild would take it away from
        // there.
        if (!node || node->getParent())
            continue;
        root->addChild(node);
        added.push_back(node);
        ForAll(node, [&](engine::scene::ISceneNode* n) {
            // ShowHidden ran before the models joined, so their hidden nodes are shown here. Their
            // lights are included and have no bit in the mask.
            if (!n->isVisible()) {
                n->setVisible(true);
                shown.push_back(n);
            }
            if (!fogExtra)
                return;
            // The flags must be noted before setMaterialFlag overwrites them.
            for (unsigned i = 0; i < n->getMaterialCount(); ++i)
                if (engine::video::SMaterial* m = n->getMaterial(i))
                    fog.emplace_back(m, m->getFlag(engine::video::EMF_FOG_ENABLE));
            n->setMaterialFlag(engine::video::EMF_FOG_ENABLE, true);
        });
    }
    const bool culling = scene->isCullingEnabled();
    // With culling on, entries would depend on where the camera looks; off, what lies out of view
    // is also drawn and the indices hold from call to call.
    scene->disableCulling();
    EntryWindow window;
    window.first = first;
    window.count = count;
    window.lights = lights;
    window.part = part;
    window.extra = &added;
    window.looks = looks;
    // The filter is needed only to list, to limit or to choose a part.
    if (looks || count >= 0 || part != WarmUpPart::Whole)
        scene->setEntryFilter(AdmitEntry, &window);
    const bool post = m_postProcessEnabled && CSettings::GetInstance()->GetBloom();
    if (post) {
        PreparePostProcess(driver);
        driver->beginPostProcess();
    }
    scene->drawAll();
    if (post)
        driver->endPostProcess();
    // The filter points at a local variable, so it must be gone before this method returns.
    scene->setEntryFilter(nullptr, nullptr);
    if (culling)
        scene->enableCulling();
    for (engine::scene::ISceneNode* node : shown)
        node->setVisible(false);
    // Goes backwards because a material shared by two nodes was noted twice, the second time with
    // fog already on. For the notes false, true, the reverse order sets true and then false, the
    // value it began with.
    for (auto it = fog.rbegin(); it != fog.rend(); ++it)
        it->first->setFlag(engine::video::EMF_FOG_ENABLE, it->second);
    // Leaves the models without a parent again; otherwise the next call would pass them over.
    for (engine::scene::ISceneNode* node : added)
        node->remove();
    return window.next;
}

namespace
{
float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

float Clamp(float v, float low, float high)
{
    return std::min(high, std::max(low, v));
}

const uint32_t kKeyBombFlash = 1u << 24;
} // namespace

// Works out the effect values for this frame: first from the level and the view, then replaced by
// the bomb flash or, failing that, the hit flash. As it also moves the flashes on by the level's
// time step, it should run once per drawn frame.
void Scene3d::PreparePostProcess(engine::video::IVideoDriver* driver)
{
    CLevel* level = CLevel::PeekInstance();
    const bool loaded = level && level->m_loaded;

    // How much the camera looks into the sun.
    float s = 0.8f;
    if (loaded) {
        engine::core::vector3df view = level->m_cameraControl.m_lookAt - level->m_cameraControl.m_position;
        view.normalize();
        const GameFx* fx = GameFx::PeekInstance();
        const int sun = fx ? fx->GetSunIndex() : 0;
        // An index outside the table falls back to the first sun position.
        engine::core::vector3df toSun = SUN_POS[sun >= 0 && sun < GameDesign::kSunPosCount ? sun : 0];
        toSun.normalize();
        const float dot = view.dotProduct(toSun);
        // Both vectors have length 1, so the product is the cosine of the angle between them: 1
        // straight at the sun, 0.5 at 60 degrees. Looking away gives 0 rather than a negative
        // weight.
        s = dot >= std::numeric_limits<float>::min() ? dot : 0.f;
    }

    LibEffects::Manager* manager = driver->getPostProcess();
    // The flag is set only when there is a manager to take the textures, so a call without one
    // leaves the fetching for later.
    if (manager && !m_postEffectTexturesLoaded) {
        manager->GradientTexture = driver->getTexture("gradient.tga");
        manager->NoiseTexture = driver->getTexture("noise.tga");
        manager->VignetteTexture = driver->getTexture("vignette.tga");
        m_postEffectTexturesLoaded = true;
    }

    unsigned flags = 2;
    const int cameraType = level ? level->m_cameraControl.GetControlType() : 0;
    if (cameraType == 3 || cameraType == 4)
        flags |= 0x2A0;
    const float* factors = level ? level->m_postEffectFactors : nullptr;
    // Two ends for the colour factor, two for the bloom factor, then the threshold. Both pairs are
    // equal here, so without a level the sun has no influence.
    const float defaults[5] = {1.f, 1.f, 0.8f, 0.8f, 0.3f};
    if (!factors)
        factors = defaults;
    float colour = Lerp(factors[0], factors[1], s);
    float bloom = Lerp(factors[2], factors[3], s);
    float threshold = factors[4];
    // With no flash running, the manager gets back the amount it already had.
    float extra = manager ? manager->EffectAmount : 0.f;

    const GamePad* pad = GamePadManager::GetInstance()->GetGamePad(0);
    // Starts the bomb flash from zero, even if one is already running, and ends a hit flash.
    if (pad && (pad->GetKeysReleased() & kKeyBombFlash)) {
        bAtomicBomb = true;
        fEffectAmountBomb = 0.f;
        fEffectAmount = kHitFlashAtRest;
        if (level)
            level->m_flashStartTime = level->m_currentTime;
    }
    const float dt = level ? static_cast<float>(level->m_dt) : 0.f;
    // The bomb flash comes first and switches the hit flash off. Its amount grows by 0.0004 per
    // unit of m_dt: the colour factor stays at 1 until 2500 units have passed and reaches 6 at
    // 15000, while extra is full at 2 after 5000.
    if (bAtomicBomb) {
        // Never ends by itself: a respawn or the next load clears it.
        bPlayerHit = false;
        fEffectAmount = kHitFlashAtRest;
        flags |= 0x80;
        fEffectAmountBomb += dt * 0.0004f;
        bloom = 0.8f;
        colour = Clamp(fEffectAmountBomb, 1.f, 6.f);
        extra = Clamp(fEffectAmountBomb, 0.f, 2.f);
        threshold = 0.f;
    }
    // The amount sinks by 0.0002 per unit of m_dt, and its distance d from rest shapes the
    // picture: d of 0.2 gives bloom 0.7, colour 0.9 and extra 0.4. The frame that ends the flash
    // is already computed with d at 0.
    if (bPlayerHit) {
        flags |= 0x80;
        fEffectAmount -= dt * 0.0002f;
        if (fEffectAmount < 0.01f) {
            bPlayerHit = false;
            fEffectAmount = kHitFlashAtRest;
        }
        const float d = std::fabs(fEffectAmount - kHitFlashAtRest);
        bloom = 0.9f - d;
        colour = 0.5f + 2.f * d;
        extra = 0.6f - d;
    }
    // Comes this late so that the flashes move on even without a manager.
    if (!manager)
        return;
    manager->EffectFlags = flags;
    manager->EffectAmount = extra;
    manager->SetBloomThreshold(threshold);
    manager->SetBloomFactor(bloom);
    manager->SetColorSceneFactor(colour);
}

namespace
{
// Looks at the nodes below the given one, not at that node itself. It only collects, because
// removing a node inside the loop would disturb the child list being walked.
void CollectOfType(engine::scene::ISceneNode* node, unsigned type, std::vector<engine::scene::ISceneNode*>& out)
{
    for (engine::scene::ISceneNode* child : node->getChildren()) {
        if (static_cast<unsigned>(child->getType()) == type)
            out.push_back(child);
        CollectOfType(child, type, out);
    }
}

} // namespace

// Answers true even when the model could not be loaded; callers must test out for null.
bool Scene3d::LoadMeshSceneNode(const engine::core::stringc& file, engine::scene::ISceneNode*& out)
{
    engine::core::stringc name = file;
    // find answers a negative number when the text is absent, so "plane" becomes "plane.bdae" and
    // a name that has the ending stays as it is.
    if (name.find(".bdae") < 0)
        name += ".bdae";
    out = engine::collada::CColladaDatabase::constructScene(name.c_str());
    if (!out) {
        __App_info("Scene3d", __LINE__, "warning: model \"%s\" could not be loaded", name.c_str());
        return true;
    }
    std::vector<engine::scene::ISceneNode*> strip;
    CollectOfType(out, static_cast<unsigned>(engine::scene::ESNT_LIGHT), strip);
    CollectOfType(out, engine::collada::ESNT_COLLADA_CAMERA, strip);
    for (engine::scene::ISceneNode* node : strip)
        node->remove();
    out->setScale(engine::core::vector3df(1.f, 1.f, 1.f));
    out->OnAnimate(0);
    out->OnAnimate(0);
    engine::scene::ISceneNode* box = out->getSceneNodeFromName("bbox");
    // Hiding the root would hide the whole model, so a root with this name stays visible.
    if (box && box != out)
        box->setVisible(false);
    SetNodeCullMode(out, engine::scene::EAC_FRUSTUM_BOX);
    SetMaterialAll(out, true, true);
    RemoveLighting(out);
    return true;
}

// Only mesh nodes get the given mode; for the others automatic culling is turned off.
void Scene3d::SetNodeCullMode(engine::scene::ISceneNode* node, engine::scene::E_CULLING_TYPE culling)
{
    ForAll(node, [&](engine::scene::ISceneNode* n) {
        const bool mesh = static_cast<unsigned>(n->getType()) == engine::collada::ESNT_COLLADA_MESH;
        n->setAutomaticCulling(mesh ? culling : engine::scene::EAC_OFF);
    });
}

// Besides switching lighting off, picks the blending from the node's UID, compared in lower case:
// "_light" adds colour, "_alpha" uses the alpha channel. "_light" wins when both occur, and with
// neither the material type is kept.
void Scene3d::RemoveLighting(engine::scene::ISceneNode* node)
{
    ForAll(node, [&](engine::scene::ISceneNode* n) {
        engine::core::stringc id = n->getUID();
        id.make_lower();
        const bool light = id.find("_light") >= 0;
        const bool alpha = id.find("_alpha") >= 0;
        for (unsigned i = 0; i < n->getMaterialCount(); ++i) {
            engine::video::SMaterial* m = n->getMaterial(i);
            if (!m)
                continue;
            m->setFlag(engine::video::EMF_LIGHTING, false);
            if (light)
                m->setMaterialType(engine::video::EMT_TRANSPARENT_ADD_COLOR);
            else if (alpha)
                m->setMaterialType(engine::video::EMT_TRANSPARENT_ALPHA_CHANNEL);
        }
    });
}

void Scene3d::SetDebugDataBoxAll(engine::scene::ISceneNode* node)
{
    ForAll(node, [](engine::scene::ISceneNode* n) { n->setDebugDataVisible(1); });
}

// Answers the first animator met going down the tree, the node's own before those of its children,
// or null. No reference is added for the caller.
engine::scene::ISceneNodeAnimator* Scene3d::GetAnimator(engine::scene::ISceneNode* node)
{
    if (!node)
        return nullptr;
    if (!node->getAnimators().empty())
        return *node->getAnimators().begin();
    for (engine::scene::ISceneNode* child : node->getChildren())
        if (engine::scene::ISceneNodeAnimator* animator = GetAnimator(child))
            return animator;
    return nullptr;
}

// The search begins with the node itself and ignores case; of several nodes with the same name,
// the first in tree order is found.
engine::scene::ISceneNode* Scene3d::findChildByName(engine::scene::ISceneNode* node, const engine::core::stringc& name)
{
    if (!node)
        return nullptr;
    if (name.equals_ignore_case(engine::core::stringc(node->getName())))
        return node;
    for (engine::scene::ISceneNode* child : node->getChildren())
        if (engine::scene::ISceneNode* found = findChildByName(child, name))
            return found;
    return nullptr;
}

// The caller receives the reference that new made and has to drop it.
engine::scene::ITriangleSelector* Scene3d::CreateTriSelectorFromAABBox(const engine::core::aabbox3df& box)
{
    return new CTriangleAABBSelector(box);
}

void Scene3d::SetMaterialAll(engine::scene::ISceneNode* node, bool backFaceCulling, bool keepDepth)
{
    ForAll(node, [&](engine::scene::ISceneNode* n) {
        for (unsigned i = 0; i < n->getMaterialCount(); ++i) {
            engine::video::SMaterial* m = n->getMaterial(i);
            if (!m)
                continue;
            // keepDepth true leaves the depth flags as they are; it does not switch them on.
            if (!keepDepth) {
                m->setFlag(engine::video::EMF_ZBUFFER, false);
                m->setFlag(engine::video::EMF_ZWRITE_ENABLE, false);
            }
            m->setFlag(engine::video::EMF_LIGHTING, false);
            m->setFlag(engine::video::EMF_BACK_FACE_CULLING, backFaceCulling);
        }
    });
}

void Scene3d::SetMaterialFlagAll(engine::scene::ISceneNode* node, engine::video::E_MATERIAL_FLAG flag, bool value)
{
    ForAll(node, [&](engine::scene::ISceneNode* n) {
        for (unsigned i = 0; i < n->getMaterialCount(); ++i)
            if (n->getMaterial(i))
                n->getMaterial(i)->setFlag(flag, value);
    });
}

void Scene3d::SetFogToAll(engine::scene::ISceneNode* node, bool fog)
{
    ForAll(node, [&](engine::scene::ISceneNode* n) { n->setMaterialFlag(engine::video::EMF_FOG_ENABLE, fog); });
}

// Adds to the list without clearing it. A material shared by several nodes, or already in the
// list, is entered once.
void Scene3d::GetMaterialAll(engine::scene::ISceneNode* node, engine::core::array<engine::video::SMaterial*>& materials)
{
    ForAll(node, [&](engine::scene::ISceneNode* n) {
        for (unsigned i = 0; i < n->getMaterialCount(); ++i) {
            engine::video::SMaterial* material = n->getMaterial(i);
            if (!material)
                continue;
            bool listed = false;
            for (unsigned j = 0; j < materials.size() && !listed; ++j)
                listed = materials[j] == material;
            if (!listed)
                materials.push_back(material);
        }
    });
}

// Multiplies the point by the combined matrix, divides by w and maps the result to pixels with y
// downwards. In an 800 by 480 viewport, 0.5 and 0.5 after the division give (600, 120).
engine::core::position2d<int> Scene3d::GetScreenPos(const engine::core::vector3df& p, const engine::core::matrix4& m,
                                                    const engine::core::dimension2d<int>& viewport)
{
    const float x = m[0] * p.X + m[4] * p.Y + m[8] * p.Z + m[12];
    const float y = m[1] * p.X + m[5] * p.Y + m[9] * p.Z + m[13];
    const float w = m[3] * p.X + m[7] * p.Y + m[11] * p.Z + m[15];
    // A point behind the camera has a negative w and would be mirrored onto the screen, so it gets
    // a position far outside as a mark.
    if (engine::core::isNegativeExp(w))
        return engine::core::position2d<int>(-10000, -10000);
    // Avoids dividing by a w that is practically zero.
    const float q = engine::core::isPositiveExp(w) ? 1.f / w : 1.f;
    const int w2 = viewport.Width / 2;
    const int h2 = viewport.Height / 2;
    int sx = static_cast<int>(std::lround(w2 * x * q)) + w2;
    int sy = h2 - static_cast<int>(std::lround(h2 * y * q));
    const engine::video::IVideoDriver* driver = CEngine::s_driver;
    // Turns the position to suit the driver's orientation. The point (600, 120) from above becomes
    // (360, 600) in case 1, (200, 360) in case 2 and (120, 200) in case 3.
    switch (driver ? static_cast<int>(driver->getOrthoOrientation()) : 0) {
    case 1: {
        const int t = sx;
        sx = viewport.Height - sy;
        sy = t;
        break;
    }
    case 2:
        sx = viewport.Width - sx;
        sy = viewport.Height - sy;
        break;
    case 3: {
        const int t = sx;
        sx = sy;
        sy = viewport.Width - t;
        break;
    }
    default:
        break;
    }
    return engine::core::position2d<int>(sx, sy);
}

// Uses the scene's active camera. Without a camera or driver it answers the same mark as for a
// point behind the camera.
engine::core::position2d<int> Scene3d::GetScreenPos(const engine::core::vector3df& p)
{
    const engine::scene::ICameraSceneNode* camera = CEngine::s_scene ? CEngine::s_scene->getActiveCamera() : nullptr;
    if (!camera || !CEngine::s_driver)
        return engine::core::position2d<int>(-10000, -10000);
    // The view matrix stands on the right because it has to act on the point first.
    const engine::core::matrix4 m = camera->getProjectionMatrix() * camera->getViewMatrix();
    const engine::core::rect<int>& port = CEngine::s_driver->getViewPort();
    return GetScreenPos(p, m, engine::core::dimension2d<int>(port.getWidth(), port.getHeight()));
}

void Scene3d::GetScreenPos(const engine::core::array<engine::core::vector3df>& points,
                           engine::core::array<engine::core::position2d<int>>& out)
{
    out.clear();
    const engine::scene::ICameraSceneNode* camera = CEngine::s_scene ? CEngine::s_scene->getActiveCamera() : nullptr;
    if (!camera || !CEngine::s_driver)
        return;
    const engine::core::matrix4 m = camera->getProjectionMatrix() * camera->getViewMatrix();
    const engine::core::rect<int>& port = CEngine::s_driver->getViewPort();
    const engine::core::dimension2d<int> viewport(port.getWidth(), port.getHeight());
    for (unsigned i = 0; i < points.size(); ++i) {
        const engine::core::position2d<int> p = GetScreenPos(points[i], m, viewport);
        // Drops points behind the camera, so out can be shorter than points and its indices need
        // not match.
        if (p.X >= -9999)
            out.push_back(p);
    }
}

// Scales the caller's point in place, so passing the same variable a second time scales it again.
// Without a camera the answer is the origin.
engine::core::vector3df Scene3d::ConvertScreen2World(engine::core::vector2d<int>& point, float depth)
{
    const int scale = static_cast<int>(g_fScreenScale);
    point.X *= scale;
    point.Y *= scale;
    const engine::scene::ICameraSceneNode* camera = m_cameraCount > 0 ? m_cameras[0] : nullptr;
    if (!camera)
        return engine::core::vector3df(0.f, 0.f, 0.f);
    const float a = camera->getAspectRatio();
    // t times depth is half the height of the view at that distance, and the aspect ratio turns it
    // into half the width. The screen's centre gives no offset, the right edge exactly t * depth *
    // a.
    const float t = std::tan(camera->getFOV() / 2.f);
    const float w2 = static_cast<float>(VyreGame::kScreenDimensions[0]) / 2.f;
    const float h2 = static_cast<float>(VyreGame::kScreenDimensions[1]) / 2.f;
    engine::core::vector3df v(-depth, t * depth * a * (static_cast<float>(point.X) - w2) / w2,
                              t * depth * (static_cast<float>(point.Y) - h2) / h2);
    camera->getViewMatrix().transformVect(v);
    return engine::core::vector3df(-v.Z, v.X, -v.Y);
}

// Destroys the whole subtree and sets the caller's pointer to null. Nobody else may still use a
// node of it, since the references of other holders are dropped as well.
void DeleteSceneNode(engine::scene::ISceneNode*& node)
{
    if (!node)
        return;
    // Ends because each call takes its child out of this list; the begin iterator is fetched anew
    // because the old one is then invalid.
    while (!node->getChildren().empty()) {
        engine::scene::ISceneNode* child = *node->getChildren().begin();
        DeleteSceneNode(child);
    }
    node->removeAnimators();
    // The extra reference keeps the node alive through remove, which gives up the parent's. After
    // that drop is repeated until it reports that the node is gone.
    node->grab();
    node->remove();
    while (!node->drop()) {
    }
    node = nullptr;
}
