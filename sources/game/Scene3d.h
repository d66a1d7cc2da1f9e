#pragma once
// The game's layer over the engine's scene manager: it owns the scene camera,
// draws each 3D frame, loads compiled Collada files as mesh scene nodes with
// the game's material conventions, and offers recursive helpers over node trees.
// Made once by the first game state; it never owns the nodes it loads (the
// caller adds them to the scene and drops the creation reference).
// With bloom on, each frame is drawn inside the driver's post-process stage,
// which gets the sun glare and the bomb and hit flashes as factors (its drawing
// belongs to the driver).
#include "game/CSingleton.h"

#include "core/aabbox3d.h"
#include "core/array.h"
#include "core/CMatrix4.h"
#include "core/dimension2d.h"
#include "core/position2d.h"
#include "core/string.h"
#include "core/vector2d.h"
#include "scene/ECullingTypes.h"
#include "video/EMaterialFlags.h"

#include <vector>

namespace engine
{
namespace scene
{
class ICameraSceneNode;
class ISceneNode;
class ISceneNodeAnimator;
class ITriangleSelector;
} // namespace scene
namespace video
{
class IVideoDriver;
class SMaterial;
} // namespace video
} // namespace engine

// The frame flashes, written by gameplay: the bomb flash (bAtomicBomb, its
// strength fEffectAmountBomb) and the hit flash (bPlayerHit, its strength
// fEffectAmount, kHitFlashAtRest at rest). Loading and a respawn clear them.
const float kHitFlashAtRest = 0.5f;
extern bool bAtomicBomb;
extern bool bPlayerHit;
extern float fEffectAmount;
extern float fEffectAmountBomb;

class Scene3d : public CSingleton<Scene3d>
{
public:
    Scene3d();
    ~Scene3d() override;

    // Adds the one scene camera as camera 0.
    void Init();
    // Clears the scene manager and its mesh cache; no camera is left.
    void ClearScene();
    int GetCameraCount() const { return m_cameraCount; }
    int GetCurCameraIdx() const { return m_currentCamera; }
    bool SetCurCamera(int index);
    engine::scene::ICameraSceneNode* GetCurCameraNode() const;
    void SetCameraFarValue(float value);
    void Render();
    // What picks the rasteriser's program for one draw entry (a node drawn with one
    // material), as far as the scene can tell: the node's kind, the material's type,
    // flags and depth, its layers' textures (format, filters, wraps, whether each side
    // is a power of two) and moved matrices, and the lights when it is lit. Two entries with the same look cost one program at most: the
    // warm-ups' tests hold it to the rasteriser's model of a look (osp/GlLooks.h), in
    // which two entries of one WarmUpLook draw the same looks.
    struct WarmUpLook
    {
        unsigned nodeType = 0;
        bool hasMaterial = false;
        unsigned materialType = 0, flags = 0, depth = 0, lights = 0;
        float typeParams[4] = {};
        int textures[4] = {};      // colour format + 1; 0: none
        unsigned sampling[4] = {}; // filters, wraps and sides' powers of two (Scene3d.cpp)
        bool moved[4] = {};
        bool operator==(const WarmUpLook& other) const;
    };
    // Draws the whole scene once, hidden nodes too and nothing culled, into the back
    // buffer (the caller clears it): the rasteriser builds its program for every look
    // the mission has while it loads, not in the first frame that shows it. Neither
    // animates nor changes what is shown. Hidden lights (a launch's flash) stay off but
    // those whose bit is set in `lights` (bit k: the k-th in tree order), since each set
    // of lights on a lit model is a look of its own. `extra`: models outside the scene
    // (units spawned later, a cinematic's actors), drawn with it, fogged as a spawn
    // makes them with fogExtra, then taken out with their own flags back.
    // Which draw entries (of the solid and transparent passes) a warm-up takes: all;
    // those drawn lit (another set of lights gives the others nothing new); those of
    // the models in `extra` (the scene's own are drawn as they were).
    enum class WarmUpPart
    {
        Whole,
        Lit,
        Extra
    };
    // With count >= 0 only the entries [first, first + count) of the part are drawn
    // (the camera, lights and sky always are), so that a loading frame builds a few
    // programs only; the entries keep their order from one call to the next while the
    // scene stays as it is. `looks`, when given, receives every entry's look in that
    // order. Answers the number of entries.
    int WarmUp(unsigned lights = 0, const std::vector<engine::scene::ISceneNode*>& extra = {}, bool fogExtra = false,
               WarmUpPart part = WarmUpPart::Whole, int first = 0, int count = -1,
               std::vector<WarmUpLook>* looks = nullptr);
    // The scene's hidden lights, which WarmUp can light.
    int HiddenLightCount() const;
    // A warm-up spread over frames, a few entries at a time: its first step lists the
    // entries' looks, each next one draws entries up to `freshPerStep` looks not drawn
    // before by this spread (a look drawn before costs no program and goes along),
    // `entriesPerStep` entries at most. With `maskedFirst`, entries with a new look are
    // drawn a step earlier with colour writes off: a rasteriser that builds a look's
    // vertex and pixel programs apart then builds the first (and a pixel program that
    // writes nothing) in that step, and the look's own pixel program in the next, so
    // that neither step builds all of a new vertex layout's programs. Step answers true
    // once every entry is drawn; the next step starts a new pass, which may take other
    // arguments, and the looks drawn so far are kept until Reset.
    class WarmUpSpread
    {
    public:
        WarmUpSpread(int freshPerStep, int entriesPerStep, bool maskedFirst = false)
            : m_fresh(freshPerStep), m_entries(entriesPerStep), m_maskedFirst(maskedFirst)
        {}
        bool Step(unsigned lights, const std::vector<engine::scene::ISceneNode*>& models, bool fogExtra,
                  WarmUpPart part);
        void Reset();
        const std::vector<WarmUpLook>& Drawn() const { return m_drawn; }

    private:
        int m_fresh;
        int m_entries;
        bool m_maskedFirst;
        // The pass's next entry (-1: its looks not listed yet) and its entries' looks.
        int m_next = -1;
        std::vector<WarmUpLook> m_looks;
        std::vector<WarmUpLook> m_drawn;
        // The end of the entries drawn with colour writes off, to draw as they are next
        // (-1: none).
        int m_maskedEnd = -1;
    };
    // Starts the hit flash at a strength (a missile on the player, a strike's
    // detonation); ClearScreenFlashes ends both flashes and puts their strengths at rest.
    static void StartScreenFlash(float amount);
    static void ClearScreenFlashes();

    // ".bdae" is appended when the name lacks it. out is null (with a warning)
    // when the file cannot be loaded.
    bool LoadMeshSceneNode(const engine::core::stringc& file, engine::scene::ISceneNode*& out);
    // A selector of the box's 12 surface triangles, for no node; the caller
    // holds its one reference.
    static engine::scene::ITriangleSelector* CreateTriSelectorFromAABBox(const engine::core::aabbox3df& box);

    static void SetMaterialAll(engine::scene::ISceneNode* node, bool backFaceCulling, bool keepDepth);
    static void SetMaterialFlagAll(engine::scene::ISceneNode* node, engine::video::E_MATERIAL_FLAG flag, bool value);
    static void SetFogToAll(engine::scene::ISceneNode* node, bool fog);
    // Collada mesh nodes get that automatic culling, every other node none.
    static void SetNodeCullMode(engine::scene::ISceneNode* node, engine::scene::E_CULLING_TYPE culling);
    // Lighting off everywhere; nodes whose id holds "_light" draw added to the
    // scene, those holding "_alpha" through their texture's alpha.
    static void RemoveLighting(engine::scene::ISceneNode* node);
    static void SetDebugDataBoxAll(engine::scene::ISceneNode* node);
    // The first animator of the node or, depth first, of a descendant; null when none.
    static engine::scene::ISceneNodeAnimator* GetAnimator(engine::scene::ISceneNode* node);
    // The node or the first descendant (depth first) named so, whatever the case.
    static engine::scene::ISceneNode* findChildByName(engine::scene::ISceneNode* node,
                                                      const engine::core::stringc& name);
    // Appends every material of the node and its descendants not yet listed.
    static void GetMaterialAll(engine::scene::ISceneNode* node,
                               engine::core::array<engine::video::SMaterial*>& materials);
    // The pixel of a world point through the matrix (projection x view) on a
    // viewport; (-10000, -10000) behind the eye.
    static engine::core::position2d<int> GetScreenPos(const engine::core::vector3df& p,
                                                      const engine::core::matrix4& viewProjection,
                                                      const engine::core::dimension2d<int>& viewport);
    // The same through the scene's active camera; (-10000, -10000) without one.
    static engine::core::position2d<int> GetScreenPos(const engine::core::vector3df& p);
    // The pixels of the points in front of the active camera, in their order.
    static void GetScreenPos(const engine::core::array<engine::core::vector3df>& points,
                             engine::core::array<engine::core::position2d<int>>& out);
    // A screen point (scaled in place to the screen's pixels) at a depth before
    // the scene camera, as a world point.
    engine::core::vector3df ConvertScreen2World(engine::core::vector2d<int>& point, float depth);

    // While clear, the next render loads the post-effect textures.
    bool m_postEffectTexturesLoaded = false;
    bool m_postProcessEnabled = true;

    // Material type numbers of the game's own renderers, set when they are
    // registered with the driver (0, solid, until then).
    inline static int m_customMaterialType_Detail = 0;
    inline static int m_customMaterialType_Lighting = 0;

private:
    // The post-process stage's textures, flags and factors for this frame; the
    // frame flashes move on by the level's frame time.
    void PreparePostProcess(engine::video::IVideoDriver* driver);

    engine::scene::ICameraSceneNode* m_cameras[6] = {};
    int m_cameraCount = 0;
    int m_currentCamera = 0;
};

// Removes the node with its children from the scene and destroys it whatever
// other references exist; the pointer becomes null.
void DeleteSceneNode(engine::scene::ISceneNode*& node);
