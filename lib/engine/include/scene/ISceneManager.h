#pragma once
// The interface through which the game and the Collada layer build and run a
// scene: node creation, meshes and the mesh cache, animators, the active
// camera, scene files, and the frame (update, then drawAll).
//
// Ownership: the add... operations attach the new node to its parent (the
// root when null) and the tree holds it; the caller must not release it.
// create... operations hand one reference to the caller. get... answers
// objects the manager keeps. A null parent always means the root.
#include "IReferenceCounted.h"
#include "core/aabbox3d.h"
#include "core/array.h"
#include "core/dimension2d.h"
#include "core/vector3d.h"
#include "scene/ECullingTypes.h"
#include "scene/ESceneNodeAnimatorTypes.h"
#include "scene/ESceneNodeRenderPass.h"
#include "scene/ESceneNodeTypes.h"
#include "video/SColor.h"

namespace engine
{

struct SEvent;

namespace io
{
class IAttributes;
class IReadFile;
class IWriteFile;
} // namespace io

namespace gui
{
class IGUIEnvironment;
class IGUIFont;
} // namespace gui

namespace video
{
class IImage;
class ITexture;
class IVideoDriver;
class SMaterial;
} // namespace video

namespace scene
{

class IAnimatedMesh;
class IAnimatedMeshSceneNode;
class IBillboardSceneNode;
class ICameraSceneNode;
class IDummyTransformationSceneNode;
class ILightSceneNode;
class IMesh;
class IMeshCache;
class IMeshLoader;
class IMeshManipulator;
class IMeshSceneNode;
class IMeshWriter;
class IParticleSystemSceneNode;
class ISceneCollisionManager;
class ISceneNode;
class ISceneNodeAnimator;
class ISceneNodeAnimatorFactory;
class ISceneNodeFactory;
class ISceneUserDataSerializer;
class ITerrainSceneNode;
class ITextSceneNode;
class ITriangleSelector;
class IVolumeLightSceneNode;
struct SKeyMap;

//! Parameter: depth writes for transparent materials (bool, read at each draw).
const char* const ALLOW_ZWRITE_ON_TRANSPARENT = "Allow_ZWrite_On_Transparent";
//! Parameter: Collada scenes are built as instances (bool; false while a
//! scene file is read).
const char* const COLLADA_CREATE_SCENE_INSTANCES = "COLLADA_CreateSceneInstances";
//! Parameter: the manager serves an editor (bool; the delete animator does
//! not delete then).
const char* const ENGINE_SCENE_MANAGER_IS_EDITOR = "ENGINE_Editor";

//! Kinds of mesh writer; no writer exists.
enum EMESH_WRITER_TYPE
{
	EMWT_NONE = 0
};

class ISceneManager : public virtual IReferenceCounted
{
public:
	// Meshes.
	//! The cached mesh of that name, or one loaded from the file and cached;
	//! null (and a log line) when it cannot be loaded.
	virtual IAnimatedMesh* getMesh(const char* filename) = 0;
	virtual IAnimatedMesh* getMesh(io::IReadFile* file) = 0;
	//! The root node of a Collada scene built from the file, or null.
	virtual ISceneNode* loadColladaScene(const char* filename) = 0;
	virtual ISceneNode* loadColladaScene(io::IReadFile* file) = 0;
	virtual IMeshCache* getMeshCache() = 0;
	virtual video::IVideoDriver* getVideoDriver() = 0;
	virtual gui::IGUIEnvironment* getGUIEnvironment() = 0;

	// Node kinds.
	virtual IVolumeLightSceneNode* addVolumeLightSceneNode(ISceneNode* parent = nullptr, int id = -1,
	                                                       unsigned subdivideU = 32, unsigned subdivideV = 32,
	                                                       video::SColor foot = video::SColor(51, 0, 230, 180),
	                                                       video::SColor tail = video::SColor(0, 0, 0, 0),
	                                                       const core::vector3df& position = core::vector3df(0, 0, 0),
	                                                       const core::vector3df& rotation = core::vector3df(0, 0, 0),
	                                                       const core::vector3df& scale = core::vector3df(1, 1, 1)) = 0;
	virtual IMeshSceneNode* addCubeSceneNode(float size = 10.0f, ISceneNode* parent = nullptr, int id = -1,
	                                         const core::vector3df& position = core::vector3df(0, 0, 0),
	                                         const core::vector3df& rotation = core::vector3df(0, 0, 0),
	                                         const core::vector3df& scale = core::vector3df(1, 1, 1)) = 0;
	virtual IMeshSceneNode* addSphereSceneNode(float radius = 5.0f, int polyCount = 16, ISceneNode* parent = nullptr,
	                                           int id = -1, const core::vector3df& position = core::vector3df(0, 0, 0),
	                                           const core::vector3df& rotation = core::vector3df(0, 0, 0),
	                                           const core::vector3df& scale = core::vector3df(1, 1, 1)) = 0;
	//! Null when the mesh is null unless alsoAddIfMeshPointerZero.
	virtual IAnimatedMeshSceneNode* addAnimatedMeshSceneNode(IAnimatedMesh* mesh, ISceneNode* parent = nullptr,
	                                                         int id = -1,
	                                                         const core::vector3df& position = core::vector3df(0, 0, 0),
	                                                         const core::vector3df& rotation = core::vector3df(0, 0, 0),
	                                                         const core::vector3df& scale = core::vector3df(1, 1, 1),
	                                                         bool alsoAddIfMeshPointerZero = false) = 0;
	virtual IMeshSceneNode* addMeshSceneNode(IMesh* mesh, ISceneNode* parent = nullptr, int id = -1,
	                                         const core::vector3df& position = core::vector3df(0, 0, 0),
	                                         const core::vector3df& rotation = core::vector3df(0, 0, 0),
	                                         const core::vector3df& scale = core::vector3df(1, 1, 1),
	                                         bool alsoAddIfMeshPointerZero = false) = 0;
	virtual ISceneNode* addWaterSurfaceSceneNode(IMesh* mesh, float waveHeight = 2.0f, float waveSpeed = 300.0f,
	                                             float waveLength = 10.0f, ISceneNode* parent = nullptr, int id = -1,
	                                             const core::vector3df& position = core::vector3df(0, 0, 0),
	                                             const core::vector3df& rotation = core::vector3df(0, 0, 0),
	                                             const core::vector3df& scale = core::vector3df(1, 1, 1)) = 0;
	virtual ISceneNode* addOctTreeSceneNode(IAnimatedMesh* mesh, ISceneNode* parent = nullptr, int id = -1,
	                                        int minimalPolysPerNode = 512, bool alsoAddIfMeshPointerZero = false) = 0;
	virtual ISceneNode* addOctTreeSceneNode(IMesh* mesh, ISceneNode* parent = nullptr, int id = -1,
	                                        int minimalPolysPerNode = 256, bool alsoAddIfMeshPointerZero = false) = 0;
	//! The new camera becomes the active camera.
	virtual ICameraSceneNode* addCameraSceneNode(ISceneNode* parent = nullptr,
	                                             const core::vector3df& position = core::vector3df(0, 0, 0),
	                                             const core::vector3df& lookat = core::vector3df(0, 0, 100),
	                                             int id = -1) = 0;
	//! A camera looking at the target node; becomes the active camera.
	virtual ICameraSceneNode* addCameraSceneNodeTargetTraker(ISceneNode* parent = nullptr,
	                                                         const core::vector3df& position = core::vector3df(0, 0, 0),
	                                                         ISceneNode* target = nullptr, int id = -1) = 0;
	virtual ICameraSceneNode* addCameraSceneNodeMaya(ISceneNode* parent = nullptr, float rotateSpeed = -1500.0f,
	                                                 float zoomSpeed = 200.0f, float translationSpeed = 1500.0f,
	                                                 int id = -1) = 0;
	virtual ICameraSceneNode* addCameraSceneNodeFPS(ISceneNode* parent = nullptr, float rotateSpeed = 100.0f,
	                                                float moveSpeed = 500.0f, int id = -1,
	                                                SKeyMap* keyMapArray = nullptr, int keyMapSize = 0,
	                                                bool noVerticalMovement = false, float jumpSpeed = 0.0f) = 0;
	virtual ILightSceneNode* addLightSceneNode(ISceneNode* parent = nullptr,
	                                           const core::vector3df& position = core::vector3df(0, 0, 0),
	                                           video::SColorf color = video::SColorf(1.0f, 1.0f, 1.0f, 1.0f),
	                                           float radius = 100.0f, int id = -1) = 0;
	virtual IBillboardSceneNode*
	addBillboardSceneNode(ISceneNode* parent = nullptr,
	                      const core::dimension2d<float>& size = core::dimension2d<float>(10.0f, 10.0f),
	                      const core::vector3df& position = core::vector3df(0, 0, 0), int id = -1,
	                      video::SColor colorTop = video::SColor(255, 255, 255, 255),
	                      video::SColor colorBottom = video::SColor(255, 255, 255, 255)) = 0;
	virtual ISceneNode* addSkyBoxSceneNode(video::ITexture* top, video::ITexture* bottom, video::ITexture* left,
	                                       video::ITexture* right, video::ITexture* front, video::ITexture* back,
	                                       ISceneNode* parent = nullptr, int id = -1) = 0;
	virtual ISceneNode* addSkyDomeSceneNode(video::ITexture* texture, unsigned horiRes = 16, unsigned vertRes = 8,
	                                        float texturePercentage = 0.9f, float spherePercentage = 2.0f,
	                                        ISceneNode* parent = nullptr, int id = -1) = 0;
	virtual IParticleSystemSceneNode*
	addParticleSystemSceneNode(bool withDefaultEmitter = true, ISceneNode* parent = nullptr, int id = -1,
	                           const core::vector3df& position = core::vector3df(0, 0, 0),
	                           const core::vector3df& rotation = core::vector3df(0, 0, 0),
	                           const core::vector3df& scale = core::vector3df(1, 1, 1)) = 0;
	virtual ITerrainSceneNode* addTerrainSceneNode(const char* heightMapFileName, ISceneNode* parent = nullptr,
	                                               int id = -1,
	                                               const core::vector3df& position = core::vector3df(0, 0, 0),
	                                               const core::vector3df& rotation = core::vector3df(0, 0, 0),
	                                               const core::vector3df& scale = core::vector3df(1, 1, 1),
	                                               video::SColor vertexColor = video::SColor(255, 255, 255, 255),
	                                               int maxLOD = 5, int patchSize = 17, int smoothFactor = 0,
	                                               bool addAlsoIfHeightmapEmpty = false) = 0;
	virtual ITerrainSceneNode* addTerrainSceneNode(io::IReadFile* heightMapFile, ISceneNode* parent = nullptr,
	                                               int id = -1,
	                                               const core::vector3df& position = core::vector3df(0, 0, 0),
	                                               const core::vector3df& rotation = core::vector3df(0, 0, 0),
	                                               const core::vector3df& scale = core::vector3df(1, 1, 1),
	                                               video::SColor vertexColor = video::SColor(255, 255, 255, 255),
	                                               int maxLOD = 5, int patchSize = 17, int smoothFactor = 0,
	                                               bool addAlsoIfHeightmapEmpty = false) = 0;
	//! Not supported: null.
	virtual ISceneNode* addQuake3SceneNode(IMesh* mesh, ISceneNode* parent = nullptr, int id = -1) = 0;
	virtual ISceneNode* addEmptySceneNode(ISceneNode* parent = nullptr, int id = -1) = 0;
	virtual IDummyTransformationSceneNode* addDummyTransformationSceneNode(ISceneNode* parent = nullptr,
	                                                                       int id = -1) = 0;
	//! Null without a font (the engine has no font of its own).
	virtual ITextSceneNode* addTextSceneNode(gui::IGUIFont* font, const char16_t* text,
	                                         video::SColor color = video::SColor(100, 255, 255, 255),
	                                         ISceneNode* parent = nullptr,
	                                         const core::vector3df& position = core::vector3df(0, 0, 0),
	                                         int id = -1) = 0;
	virtual IBillboardSceneNode*
	addBillboardTextSceneNode(gui::IGUIFont* font, const char16_t* text, ISceneNode* parent = nullptr,
	                          const core::dimension2d<float>& size = core::dimension2d<float>(10.0f, 10.0f),
	                          const core::vector3df& position = core::vector3df(0, 0, 0), int id = -1,
	                          video::SColor colorTop = video::SColor(255, 255, 255, 255),
	                          video::SColor colorBottom = video::SColor(255, 255, 255, 255)) = 0;

	// Generated meshes, cached under their names.
	virtual IAnimatedMesh*
	addHillPlaneMesh(const char* name, const core::dimension2d<float>& tileSize,
	                 const core::dimension2d<int>& tileCount, video::SMaterial* material = nullptr,
	                 float hillHeight = 0.0f,
	                 const core::dimension2d<float>& countHills = core::dimension2d<float>(0, 0),
	                 const core::dimension2d<float>& textureRepeatCount = core::dimension2d<float>(1, 1)) = 0;
	virtual IAnimatedMesh*
	addTerrainMesh(const char* meshname, video::IImage* texture, video::IImage* heightmap,
	               const core::dimension2d<float>& stretchSize = core::dimension2d<float>(10.0f, 10.0f),
	               float maxHeight = 200.0f,
	               const core::dimension2d<int>& defaultVertexBlockSize = core::dimension2d<int>(64, 64)) = 0;
	virtual IAnimatedMesh* addArrowMesh(const char* name, video::SColor vtxColor0 = video::SColor(255, 255, 255, 255),
	                                    video::SColor vtxColor1 = video::SColor(255, 255, 255, 255),
	                                    unsigned tesselationCylinder = 4, unsigned tesselationCone = 8,
	                                    float height = 1.0f, float cylinderHeight = 0.6f, float width0 = 0.05f,
	                                    float width1 = 0.3f) = 0;
	virtual IAnimatedMesh* addSphereMesh(const char* name, float radius = 5.0f, unsigned polyCountX = 16,
	                                     unsigned polyCountY = 16) = 0;

	// The tree.
	virtual ISceneNode* getRootSceneNode() = 0;
	// Depth-first searches from the start node (null: the root), the start node first.
	virtual ISceneNode* getSceneNodeFromId(int id, ISceneNode* start = nullptr) = 0;
	virtual ISceneNode* getSceneNodeFromUID(const char* uid, ISceneNode* start = nullptr) = 0;
	//! The name is compared without regard to case.
	virtual ISceneNode* getSceneNodeFromName(const char* name, ISceneNode* start = nullptr) = 0;
	//! ESNT_ANY matches every node.
	virtual ISceneNode* getSceneNodeFromType(ESCENE_NODE_TYPE type, ISceneNode* start = nullptr) = 0;
	virtual void getSceneNodesFromType(ESCENE_NODE_TYPE type, core::array<ISceneNode*>& outNodes,
	                                   ISceneNode* start = nullptr) = 0;
	//! The active camera (the manager holds one reference), or null.
	virtual ICameraSceneNode* getActiveCamera() const = 0;
	virtual void setActiveCamera(ICameraSceneNode* camera) = 0;
	virtual void setShadowColor(video::SColor color = video::SColor(150, 0, 0, 0)) = 0;
	virtual video::SColor getShadowColor() const = 0;

	// The frame.
	//! One draw entry for the node in the pass; the node's render(data) is
	//! called later with data. layer ESNRP_NODE_LAYER takes the node's own
	//! layer. False when culled, a listed camera, or an unknown pass.
	virtual bool registerNodeForRendering(ISceneNode* node, const video::SMaterial* material = nullptr,
	                                      void* data = nullptr, E_SCENE_NODE_RENDER_PASS pass = ESNRP_AUTOMATIC,
	                                      const core::vector3df* sortPosition = nullptr,
	                                      int layer = ESNRP_NODE_LAYER) = 0;
	//! Registers and draws the tree from root (null: the whole scene).
	virtual void drawAll(ISceneNode* root = nullptr) = 0;
	//! While set, an entry of the solid or transparent pass joins its list only
	//! when filter(node, material, data, context) answers true, so that a scene
	//! can be drawn a few entries at a time; null: every entry joins.
	typedef bool (*EntryFilter)(ISceneNode* node, const video::SMaterial* material, void* data, void* context);
	virtual void setEntryFilter(EntryFilter filter, void* context) = 0;
	//! Advances the scene clock by time ms (the magic -123456.0 takes the
	//! engine timer's time) and animates the tree; timeOnly passes time only.
	virtual void update(float time = -123456.0f, bool timeOnly = false) = 0;
	virtual void enableCulling() = 0;
	virtual void disableCulling() = 0;
	virtual bool isCullingEnabled() const = 0;

	// Animators, with one reference for the caller.
	//! The Euler vector (radians) becomes the quaternion step; starts now.
	virtual ISceneNodeAnimator* createRotationAnimator(const core::vector3df& rotationPerSecond) = 0;
	virtual ISceneNodeAnimator*
	createFlyCircleAnimator(const core::vector3df& center = core::vector3df(0, 0, 0), float radius = 100.0f,
	                        float speed = 0.001f, const core::vector3df& direction = core::vector3df(0, 1, 0)) = 0;
	virtual ISceneNodeAnimator* createFlyStraightAnimator(const core::vector3df& startPoint,
	                                                      const core::vector3df& endPoint, unsigned timeForWay,
	                                                      bool loop = false) = 0;
	virtual ISceneNodeAnimator* createTextureAnimator(const core::array<video::ITexture*>& textures, int timePerFrame,
	                                                  bool loop = true) = 0;
	//! Deletes the node timeMs after now.
	virtual ISceneNodeAnimator* createDeleteAnimator(unsigned timeMs) = 0;
	virtual ISceneNodeAnimator*
	createCollisionResponseAnimator(ITriangleSelector* world, ISceneNode* sceneNode,
	                                const core::vector3df& ellipsoidRadius = core::vector3df(30, 60, 30),
	                                const core::vector3df& gravityPerSecond = core::vector3df(0, -100.0f, 0),
	                                const core::vector3df& ellipsoidTranslation = core::vector3df(0, 0, 0),
	                                float slidingValue = 0.0005f) = 0;
	virtual ISceneNodeAnimator* createFollowSplineAnimator(int startTime, const core::array<core::vector3df>& points,
	                                                       float speed = 1.0f, float tightness = 0.5f) = 0;
	//! Null unless both are given.
	virtual ITriangleSelector* createTriangleSelector(IMesh* mesh, ISceneNode* node) = 0;
	//! Takes a reference; null is ignored. Newer loaders are asked first.
	virtual void addExternalMeshLoader(IMeshLoader* externalLoader) = 0;
	virtual ISceneCollisionManager* getSceneCollisionManager() = 0;
	virtual IMeshManipulator* getMeshManipulator() = 0;
	//! The node is removed after the frame's last pass; null is ignored.
	virtual void addToDeletionQueue(ISceneNode* node) = 0;
	//! Handed to the active camera; false without one.
	virtual bool postEventFromUser(const SEvent& event) = 0;
	//! Removes every node and the root's animators (a scene file gives the root
	//! animators too); no active camera afterwards.
	virtual void clear() = 0;
	virtual io::IAttributes* getParameters() = 0;
	virtual E_SCENE_NODE_RENDER_PASS getSceneNodeRenderPass() const = 0;
	//! The previous pass.
	virtual E_SCENE_NODE_RENDER_PASS setSceneNodeRenderPass(E_SCENE_NODE_RENDER_PASS pass) = 0;

	// Factories: the manager holds one reference on each.
	virtual ISceneNodeFactory* getDefaultSceneNodeFactory() = 0;
	virtual void registerSceneNodeFactory(ISceneNodeFactory* factoryToAdd) = 0;
	virtual unsigned getRegisteredSceneNodeFactoryCount() const = 0;
	virtual ISceneNodeFactory* getSceneNodeFactory(unsigned index) = 0;
	virtual ISceneNodeAnimatorFactory* getDefaultSceneNodeAnimatorFactory() = 0;
	virtual void registerSceneNodeAnimatorFactory(ISceneNodeAnimatorFactory* factoryToAdd) = 0;
	virtual unsigned getRegisteredSceneNodeAnimatorFactoryCount() const = 0;
	virtual ISceneNodeAnimatorFactory* getSceneNodeAnimatorFactory(unsigned index) = 0;
	//! Asks the node factories, newest first; null when none knows the type.
	virtual const char* getSceneNodeTypeName(ESCENE_NODE_TYPE type) = 0;
	//! Asks the node factories, newest first; the first node made wins.
	virtual ISceneNode* addSceneNode(const char* sceneNodeTypeName, ISceneNode* parent = nullptr) = 0;
	//! A new manager over the same driver, file system and mesh cache; with
	//! cloneContent its root copies this one's copyable subtrees.
	virtual ISceneManager* createNewSceneManager(bool cloneContent = false) = 0;

	// Scene files.
	//! Reads a ".scn" file into the tree; false when it cannot be opened.
	virtual bool loadScene(const char* filename, ISceneUserDataSerializer* userDataSerializer = nullptr) = 0;
	//! False for a null file or when it is not XML; true otherwise.
	virtual bool loadScene(io::IReadFile* file, ISceneUserDataSerializer* userDataSerializer = nullptr) = 0;
	//! Writes the tree as a scene file that loadScene reads back; the
	//! serializer's createUserData gives each node's user data. False when
	//! the file is null or a write failed.
	virtual bool saveScene(io::IWriteFile* file, ISceneUserDataSerializer* userDataSerializer = nullptr) = 0;
	//! The same into the named disk file, replaced whole (io::replaceFile).
	virtual bool saveScene(const char* filename, ISceneUserDataSerializer* userDataSerializer = nullptr) = 0;
	//! No writers: null.
	virtual IMeshWriter* createMeshWriter(EMESH_WRITER_TYPE type) = 0;

	virtual void setAmbientLight(const video::SColorf& ambientColor) = 0;
	virtual const video::SColorf& getAmbientLight() const = 0;
	virtual bool isCulled(const ISceneNode* node) = 0;
	virtual bool isCulled(const core::aabbox3df& box, E_CULLING_TYPE type) = 0;
	//! The node being rendered and the one after it in the same pass, with
	//! their data and layer (each out-pointer may be null).
	virtual ISceneNode* getCurrentRenderedNode(void** data = nullptr, int* layer = nullptr) = 0;
	virtual ISceneNode* getNextRenderedNode(void** data = nullptr, int* layer = nullptr) = 0;
	virtual bool isTransparentPassRegisteredAsSolid() const = 0;
	virtual void setRegisterTransparentPassAsSolid(bool value) = 0;

	virtual ~ISceneManager() {}
};

} // namespace scene
} // namespace engine
