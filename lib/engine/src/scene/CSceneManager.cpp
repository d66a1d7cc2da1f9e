// The scene manager: the node tree's root, its factories, the frame's passes
// and the scene files. Sections, in order:
//   the frame's registration statistics and construction
//   meshes: the mesh cache, Collada scenes, external loaders
//   adding nodes of each kind (volume light to text billboards) and the
//   geometry creator's meshes, cached by name
//   finding nodes by id, name or type; the active camera; clearing
//   the render passes: registering nodes by pass, sorting the solid and
//   transparent lists, drawAll, culling, the deletion queue
//   animators, triangle selectors, collision and the mesh manipulator
//   node and animator factories; new scene managers
//   scene files (".scn"): reading nodes, attributes, materials, animators and
//   user data without recursion; saving
// Over 1,200 lines on purpose: one class, the scene's root and its factories,
// whose node lists and caches every section reads.
#include "scene/CSceneManager.h"

#include <cstring>

#include "ICursorControl.h"
#include "io/CAttributes.h"
#include "io/CMemoryWriteFile.h"
#include "io/CXMLWriter.h"
#include "io/IFileSystem.h"
#include "io/IReadFile.h"
#include "io/IWriteFile.h"
#include "io/IXMLReader.h"
#include "os/Printer.h"
#include "os/Timer.h"
#include "scene/CAnimatedMeshSceneNode.h"
#include "scene/CBillboardSceneNode.h"
#include "scene/CCameraSceneNode.h"
#include "scene/CCameraTargetTrackerSceneNode.h"
#include "scene/CDefaultSceneNodeAnimatorFactory.h"
#include "scene/CDefaultSceneNodeFactory.h"
#include "scene/CCubeSceneNode.h"
#include "scene/CDummyTransformationSceneNode.h"
#include "scene/CEmptySceneNode.h"
#include "scene/CGeometryCreator.h"
#include "scene/CLightSceneNode.h"
#include "scene/CMeshCache.h"
#include "scene/CMeshSceneNode.h"
#include "scene/COctTreeSceneNode.h"
#include "scene/CParticleSystemSceneNode.h"
#include "scene/CSceneCollisionManager.h"
#include "scene/CSceneNodeAnimatorCameraFPS.h"
#include "scene/CSceneNodeAnimatorCameraMaya.h"
#include "scene/CSceneNodeAnimatorDelete.h"
#include "scene/CSceneNodeAnimatorFlyCircle.h"
#include "scene/CSceneNodeAnimatorFlyStraight.h"
#include "scene/CSceneNodeAnimatorFollowSpline.h"
#include "scene/CSceneNodeAnimatorCollisionResponse.h"
#include "scene/CSceneNodeAnimatorRotation.h"
#include "scene/CSceneNodeAnimatorTexture.h"
#include "scene/CSkyBoxSceneNode.h"
#include "scene/CSkyDomeSceneNode.h"
#include "scene/CSphereSceneNode.h"
#include "scene/CTerrainSceneNode.h"
#include "scene/CTriangleSelector.h"
#include "scene/CVolumeLightSceneNode.h"
#include "scene/CWaterSurfaceSceneNode.h"
#include "scene/IAnimatedMesh.h"
#include "collada/CColladaBinaryFileLoader.h"
#include "collada/CColladaDatabase.h"
#include "scene/IMeshLoader.h"
#include "scene/SAnimatedMesh.h"
#include "scene/ISceneNodeAnimator.h"
#include "scene/ISceneNodeAnimatorFactory.h"
#include "scene/ISceneNodeFactory.h"
#include "scene/ISceneUserDataSerializer.h"
#include "sceneAttributes.h"
#include "video/IVideoDriver.h"
#include "video/SMaterial.h"
#include "heldReference.h"
#include "meshNodeDrawing.h"
#include "nodeSearch.h"

namespace engine
{
namespace scene
{

namespace
{

// Registration statistics of the frame, one record for the whole program.
struct SStats
{
	// Calls counts registration attempts, also those with a null node. Culled counts the attempts
	// that were refused for whatever reason, not just those outside the view.
	int Calls;
	int Culled;

	// Publishes the counters as attributes before clearing them, so the values that can be read
	// belong to the last finished frame. Without parameters it only clears.
	void reset(io::IAttributes* parameters)
	{
		if (parameters) {
			parameters->setAttribute("calls", Calls);
			parameters->setAttribute("culled", Culled);
		}
		Calls = 0;
		Culled = 0;
	}
};

SStats Stats = {0, 0};

// The bits of -123456.0f: update takes the engine timer's time.
const uint32_t MAGIC_TIME_BITS = 0xC7F12000u;

const char MESH_NOT_OPENED[] = "Could not load mesh, because file could not be opened.";
const char MESH_UNSUPPORTED[] = "Could not load mesh, file format seems to be unsupported";

// Case-sensitive comparison. A null name equals nothing, not even another null, so an XML item
// without a name matches no element.
bool sameName(const char16_t* a, const char16_t* b)
{
	if (!a || !b)
		return false;
	for (; *a && *a == *b; ++a, ++b) {
	}
	// The loop stops at the first difference or at the end of a. The two characters are equal here
	// only if both strings ended together.
	return *a == *b;
}

core::stringw widen(const char* text)
{
	core::stringw wide;
	// One character per byte. The step through unsigned char keeps bytes above 127 from being
	// sign-extended: 0xE9 becomes 0x00E9, not 0xFFE9.
	for (const char* p = text; p && *p; ++p)
		wide.append(static_cast<char16_t>(static_cast<unsigned char>(*p)));
	return wide;
}

// A null name gives an empty string, so callers can search the result without a test of their own.
core::stringc lowerName(const char* name)
{
	core::stringc lower(name ? name : "");
	lower.make_lower();
	return lower;
}

} // namespace

CSceneManager::CSceneManager(video::IVideoDriver* driver, io::IFileSystem* fs, gui::ICursorControl* cursorControl,
                             IMeshCache* cache, gui::IGUIEnvironment* guiEnvironment)
    : ISceneNode(nullptr, nullptr, -1, core::vector3df(0.0f, 0.0f, 0.0f), core::quaternion(),
                 core::vector3df(1.0f, 1.0f, 1.0f)),
      Driver(driver),
      FileSystem(fs),
      GUIEnvironment(guiEnvironment),
      CursorControl(cursorControl),
      CollisionManager(nullptr),
      ActiveCamera(nullptr),
      Parameters(new io::CAttributes()),
      MeshCache(cache),
      CurrentRenderPass(ESNRP_NONE),
      AmbientLight(0.0f, 0.0f, 0.0f, 0.0f),
      ShadowColor(150, 0, 0, 0),
      CullingEnabled(true),
      RegisterTransparentAsSolid(false),
      SceneTime(0.0f)
{
	// The root belongs to its own manager.
	SceneManager = this;

	// The lists get their capacity once, here. renderList skips a list that has no storage, and
	// uses a free slot after the last entry while drawing.
	CameraList.initialize(CAMERA_LIST_SIZE);
	LightList.initialize(LIGHT_LIST_SIZE);
	SkyBoxList.initialize(SKY_BOX_LIST_SIZE);
	SolidNodeList.initialize(SOLID_LIST_SIZE);
	ShadowNodeList.initialize(SHADOW_LIST_SIZE);
	TransparentNodeList.initialize(TRANSPARENT_LIST_SIZE);

	if (Driver)
		Driver->grab();
	if (FileSystem)
		FileSystem->grab();
	if (CursorControl)
		CursorControl->grab();
	// No GUI environment is ever made, so there is no reference to take.

	if (MeshCache)
		MeshCache->grab();
	else
		MeshCache = new CMeshCache();

	CollisionManager = new CSceneCollisionManager(this, Driver);
	// The list takes its own reference, so the one from creation is given up and the destructor's
	// drop is the last one. The factories below follow the same pattern.
	IMeshLoader* colladaLoader = new collada::CColladaBinaryFileLoader(this, FileSystem);
	addExternalMeshLoader(colladaLoader);
	colladaLoader->drop();

	// The default factory is registered first. Node factories are searched from the last one back,
	// so one added later can take over a type name. Animator factories are searched from the
	// front, so there the default one answers first.
	ISceneNodeFactory* nodeFactory = new CDefaultSceneNodeFactory(this);
	registerSceneNodeFactory(nodeFactory);
	nodeFactory->drop();
	ISceneNodeAnimatorFactory* animatorFactory = new CDefaultSceneNodeAnimatorFactory(this, CursorControl);
	registerSceneNodeAnimatorFactory(animatorFactory);
	animatorFactory->drop();
}

CSceneManager::~CSceneManager()
{
	// Queued nodes carry an extra reference, which has to be given back before the tree is taken
	// down.
	clearDeletionList();

	if (FileSystem)
		FileSystem->drop();
	if (CursorControl)
		CursorControl->drop();
	for (unsigned i = 0; i < MeshLoaderList.size(); ++i)
		MeshLoaderList[i]->drop();
	setActiveCamera(nullptr);
	if (CollisionManager)
		CollisionManager->drop();
	if (MeshCache)
		MeshCache->drop();
	for (unsigned i = 0; i < SceneNodeFactoryList.size(); ++i)
		SceneNodeFactoryList[i]->drop();
	for (unsigned i = 0; i < SceneNodeAnimatorFactoryList.size(); ++i)
		SceneNodeAnimatorFactoryList[i]->drop();

	// Children and animators go while this manager still holds its parameters and driver, which
	// are released last.
	removeAll();
	removeAnimators();
	Parameters->drop();
	if (Driver)
		Driver->drop();
}

// --- meshes ------------------------------------------------------------------

template <class Load>
auto CSceneManager::withFile(const char* filename, const char* notOpened, Load load) -> decltype(load(nullptr))
{
	// Opens a file, hands it to load and closes it again. A null name, a missing file system and a
	// file that does not open are treated alike: the given message is logged and load is not
	// called.
	io::IReadFile* file = filename && FileSystem ? FileSystem->createAndOpenFile(filename) : nullptr;
	if (!file) {
		os::Printer::log(notOpened, filename ? filename : "", ELL_ERROR);
		// The empty value of whatever load returns: null for a pointer, false for a bool.
		return decltype(load(nullptr))();
	}
	// The file is dropped straight after this call, so load must not keep the pointer without a
	// reference of its own.
	const auto result = load(file);
	file->drop();
	return result;
}

IAnimatedMesh* CSceneManager::getMesh(const char* filename)
{
	if (!filename)
		return nullptr;
	// Looked up by the name as given, which saves opening the file. The overload for an open file
	// looks again under the file's own name, which need not be the same.
	if (IAnimatedMesh* cached = MeshCache->getMeshByFilename(filename))
		return cached;
	return withFile(filename, MESH_NOT_OPENED, [this](io::IReadFile* file) { return getMesh(file); });
}

// The mesh returned belongs to the cache. A caller that wants it to outlive its cache entry has to
// grab it.
IAnimatedMesh* CSceneManager::getMesh(io::IReadFile* file)
{
	if (!file)
		return nullptr;
	const char* name = file->getFileName();
	if (IAnimatedMesh* cached = MeshCache->getMeshByFilename(name))
		return cached;

	const core::stringc lower = lowerName(name);
	IAnimatedMesh* mesh = nullptr;
	// Goes from the last loader registered to the first, so an added loader comes before the
	// built-in one. A loader that accepts the extension but returns no mesh passes the file on to
	// the next.
	for (unsigned i = MeshLoaderList.size(); i-- > 0;) {
		if (!MeshLoaderList[i]->isALoadableFileExtension(lower.c_str()))
			continue;
		// An earlier loader may have read part of the file before giving up.
		file->seek(0);
		mesh = MeshLoaderList[i]->createMesh(file);
		if (mesh) {
			MeshCache->addMesh(name, mesh);
			// Gives up the creation reference, so the mesh lives on through the cache's own.
			mesh->drop();
			break;
		}
	}
	if (mesh)
		os::Printer::log("Loaded mesh", name, ELL_INFORMATION);
	else
		os::Printer::log(MESH_UNSUPPORTED, name, ELL_ERROR);
	return mesh;
}

ISceneNode* CSceneManager::loadColladaScene(const char* filename)
{
	return withFile(filename, MESH_NOT_OPENED, [this](io::IReadFile* file) { return loadColladaScene(file); });
}

ISceneNode* CSceneManager::loadColladaScene(io::IReadFile* file)
{
	if (!file)
		return nullptr;
	// The flag is forced on for this load and put back afterwards, whether the load succeeded or
	// not, because it is shared with everything else that reads these parameters.
	const bool instances = Parameters->getAttributeAsBool(COLLADA_CREATE_SCENE_INSTANCES);
	Parameters->setAttribute(COLLADA_CREATE_SCENE_INSTANCES, true);
	ISceneNode* root = nullptr;
	// The extension is searched for anywhere in the lower-case name. A file without it is not
	// parsed at all and ends in the error message.
	if (lowerName(file->getFileName()).find(".bdae") >= 0)
		root = collada::CColladaDatabase::constructScene(file, true, false, &collada::CColladaDatabase::DefaultFactory);
	if (root)
		os::Printer::log("Loaded mesh", file->getFileName(), ELL_INFORMATION);
	else
		os::Printer::log(MESH_UNSUPPORTED, file->getFileName(), ELL_ERROR);
	Parameters->setAttribute(COLLADA_CREATE_SCENE_INSTANCES, instances);
	return root;
}

void CSceneManager::addExternalMeshLoader(IMeshLoader* externalLoader)
{
	if (!externalLoader)
		return;
	// Held until the destructor drops it. Nothing checks for duplicates, so a loader added twice
	// is asked twice.
	externalLoader->grab();
	MeshLoaderList.push_back(externalLoader);
}

// --- node kinds ----------------------------------------------------------------

template <class T>
T* CSceneManager::attach(T* node, ISceneNode* parent)
{
	// Takes a freshly made node and gives it to its parent, or to the root if there is none. The
	// parent's reference replaces the one from creation, so the pointer returned is borrowed and
	// stays valid only while something holds the node.
	if (!parent)
		parent = this;
	parent->addChild(node);
	node->drop();
	return node;
}

IVolumeLightSceneNode* CSceneManager::addVolumeLightSceneNode(ISceneNode* parent, int id, unsigned subdivideU,
                                                              unsigned subdivideV, video::SColor foot,
                                                              video::SColor tail, const core::vector3df& position,
                                                              const core::vector3df& rotation,
                                                              const core::vector3df& scale)
{
	return attach(new CVolumeLightSceneNode(id, subdivideU, subdivideV, foot, tail, position, rotation, scale), parent);
}

IMeshSceneNode* CSceneManager::addCubeSceneNode(float size, ISceneNode* parent, int id, const core::vector3df& position,
                                                const core::vector3df& rotation, const core::vector3df& scale)
{
	return attach(new CCubeSceneNode(size, id, position, rotation, scale), parent);
}

IMeshSceneNode* CSceneManager::addSphereSceneNode(float radius, int polyCount, ISceneNode* parent, int id,
                                                  const core::vector3df& position, const core::vector3df& rotation,
                                                  const core::vector3df& scale)
{
	// A negative count would turn into a huge unsigned one, so it becomes 0. The same count serves
	// both directions of the sphere.
	const unsigned count = polyCount > 0 ? static_cast<unsigned>(polyCount) : 0u;
	return attach(new CSphereSceneNode(radius, count, count, id, position, rotation, scale), parent);
}

IAnimatedMeshSceneNode* CSceneManager::addAnimatedMeshSceneNode(IAnimatedMesh* mesh, ISceneNode* parent, int id,
                                                                const core::vector3df& position,
                                                                const core::vector3df& rotation,
                                                                const core::vector3df& scale,
                                                                bool alsoAddIfMeshPointerZero)
{
	// A node without a mesh is made only on request, for callers that set the mesh later.
	// Otherwise null comes back and nothing is added.
	if (!mesh && !alsoAddIfMeshPointerZero)
		return nullptr;
	return attach(new CAnimatedMeshSceneNode(mesh, id, position, core::quaternion(rotation), scale), parent);
}

IMeshSceneNode* CSceneManager::addMeshSceneNode(IMesh* mesh, ISceneNode* parent, int id,
                                                const core::vector3df& position, const core::vector3df& rotation,
                                                const core::vector3df& scale, bool alsoAddIfMeshPointerZero)
{
	if (!mesh && !alsoAddIfMeshPointerZero)
		return nullptr;
	return attach(new CMeshSceneNode(mesh, id, position, core::quaternion(rotation), scale), parent);
}

ISceneNode* CSceneManager::addWaterSurfaceSceneNode(IMesh* mesh, float waveHeight, float waveSpeed, float waveLength,
                                                    ISceneNode* parent, int id, const core::vector3df& position,
                                                    const core::vector3df& rotation, const core::vector3df& scale)
{
	// Unlike the other mesh nodes, this one has no option to be added without a mesh.
	if (!mesh)
		return nullptr;
	return attach(new CWaterSurfaceSceneNode(waveHeight, waveSpeed, waveLength, mesh, id, position, rotation, scale),
	              parent);
}

ISceneNode* CSceneManager::addOctTreeSceneNode(IAnimatedMesh* mesh, ISceneNode* parent, int id, int minimalPolysPerNode,
                                               bool alsoAddIfMeshPointerZero)
{
	if (!alsoAddIfMeshPointerZero && (!mesh || !mesh->getFrameCount()))
		return nullptr;
	// The tree is built from the mesh of frame 0 alone, so an animated mesh stands still in it.
	return addOctTreeSceneNode(mesh ? mesh->getMesh(0, 255, -1, -1) : nullptr, parent, id, minimalPolysPerNode,
	                           alsoAddIfMeshPointerZero);
}

ISceneNode* CSceneManager::addOctTreeSceneNode(IMesh* mesh, ISceneNode* parent, int id, int minimalPolysPerNode,
                                               bool alsoAddIfMeshPointerZero)
{
	if (!mesh && !alsoAddIfMeshPointerZero)
		return nullptr;
	// The node joins its parent before the tree is built. If there is no mesh it stays in the
	// scene with an empty tree.
	COctTreeSceneNode* node = attach(new COctTreeSceneNode(id, minimalPolysPerNode), parent);
	if (mesh)
		node->createTree(mesh);
	return node;
}

ICameraSceneNode* CSceneManager::addCameraSceneNode(ISceneNode* parent, const core::vector3df& position,
                                                    const core::vector3df& lookat, int id)
{
	CCameraSceneNode* camera = attach(new CCameraSceneNode(id, position, lookat), parent);
	// A new camera becomes the active one at once. A caller that adds a second view has to set the
	// old camera back itself.
	setActiveCamera(camera);
	return camera;
}

ICameraSceneNode* CSceneManager::addCameraSceneNodeTargetTraker(ISceneNode* parent, const core::vector3df& position,
                                                                ISceneNode* target, int id)
{
	CCameraTargetTrackerSceneNode* camera = attach(new CCameraTargetTrackerSceneNode(target, position, id), parent);
	setActiveCamera(camera);
	return camera;
}

ICameraSceneNode* CSceneManager::addCameraSceneNodeMaya(ISceneNode* parent, float rotateSpeed, float zoomSpeed,
                                                        float translationSpeed, int id)
{
	// The camera starts at the origin looking along the positive z axis, and the animator then
	// steers it. addCameraSceneNode has already made it active.
	ICameraSceneNode* camera =
	    addCameraSceneNode(parent, core::vector3df(0.0f, 0.0f, 0.0f), core::vector3df(0.0f, 0.0f, 100.0f), id);
	ISceneNodeAnimator* animator =
	    new CSceneNodeAnimatorCameraMaya(CursorControl, rotateSpeed, zoomSpeed, translationSpeed);
	// The camera takes its own reference to the animator, so the creation reference is dropped.
	camera->addAnimator(animator);
	animator->drop();
	return camera;
}

ICameraSceneNode* CSceneManager::addCameraSceneNodeFPS(ISceneNode* parent, float rotateSpeed, float moveSpeed, int id,
                                                       SKeyMap* keyMapArray, int keyMapSize, bool noVerticalMovement,
                                                       float jumpSpeed)
{
	ICameraSceneNode* camera =
	    addCameraSceneNode(parent, core::vector3df(0.0f, 0.0f, 0.0f), core::vector3df(0.0f, 0.0f, 100.0f), id);
	ISceneNodeAnimator* animator = new CSceneNodeAnimatorCameraFPS(CursorControl, rotateSpeed, moveSpeed, jumpSpeed,
	                                                               keyMapArray, keyMapSize, noVerticalMovement);
	camera->addAnimator(animator);
	animator->drop();
	return camera;
}

ILightSceneNode* CSceneManager::addLightSceneNode(ISceneNode* parent, const core::vector3df& position,
                                                  video::SColorf color, float radius, int id)
{
	return attach(new CLightSceneNode(id, position, color, radius), parent);
}

IBillboardSceneNode* CSceneManager::addBillboardSceneNode(ISceneNode* parent, const core::dimension2d<float>& size,
                                                          const core::vector3df& position, int id,
                                                          video::SColor colorTop, video::SColor colorBottom)
{
	return attach(new CBillboardSceneNode(id, position, size, colorTop, colorBottom), parent);
}

ISceneNode* CSceneManager::addSkyBoxSceneNode(video::ITexture* top, video::ITexture* bottom, video::ITexture* left,
                                              video::ITexture* right, video::ITexture* front, video::ITexture* back,
                                              ISceneNode* parent, int id)
{
	return attach(new CSkyBoxSceneNode(top, bottom, left, right, front, back, id), parent);
}

ISceneNode* CSceneManager::addSkyDomeSceneNode(video::ITexture* texture, unsigned horiRes, unsigned vertRes,
                                               float texturePercentage, float spherePercentage, ISceneNode* parent,
                                               int id)
{
	return attach(new CSkyDomeSceneNode(texture, horiRes, vertRes, texturePercentage, spherePercentage, id), parent);
}

IParticleSystemSceneNode* CSceneManager::addParticleSystemSceneNode(bool withDefaultEmitter, ISceneNode* parent, int id,
                                                                    const core::vector3df& position,
                                                                    const core::vector3df& rotation,
                                                                    const core::vector3df& scale)
{
	return attach(new CParticleSystemSceneNode(withDefaultEmitter, id, position, rotation, scale), parent);
}

ITerrainSceneNode* CSceneManager::addTerrainSceneNode(const char* heightMapFileName, ISceneNode* parent, int id,
                                                      const core::vector3df& position, const core::vector3df& rotation,
                                                      const core::vector3df& scale, video::SColor vertexColor,
                                                      int maxLOD, int patchSize, int smoothFactor,
                                                      bool addAlsoIfHeightmapEmpty)
{
	// Opened here and not through withFile, because a missing file is no error when an empty
	// terrain is allowed.
	io::IReadFile* file = heightMapFileName && FileSystem ? FileSystem->createAndOpenFile(heightMapFileName) : nullptr;
	if (!file && !addAlsoIfHeightmapEmpty) {
		os::Printer::log("Could not load terrain, because file could not be opened.",
		                 heightMapFileName ? heightMapFileName : "", ELL_ERROR);
		return nullptr;
	}
	// The file may be null at this point, which the other overload accepts under the same flag.
	ITerrainSceneNode* terrain = addTerrainSceneNode(file, parent, id, position, rotation, scale, vertexColor, maxLOD,
	                                                 patchSize, smoothFactor, addAlsoIfHeightmapEmpty);
	if (file)
		file->drop();
	return terrain;
}

ITerrainSceneNode* CSceneManager::addTerrainSceneNode(io::IReadFile* heightMapFile, ISceneNode* parent, int id,
                                                      const core::vector3df& position, const core::vector3df& rotation,
                                                      const core::vector3df& scale, video::SColor vertexColor,
                                                      int maxLOD, int patchSize, int smoothFactor,
                                                      bool addAlsoIfHeightmapEmpty)
{
	if (!heightMapFile && !addAlsoIfHeightmapEmpty) {
		os::Printer::log("Could not load terrain, because file could not be opened.", "", ELL_ERROR);
		return nullptr;
	}
	CTerrainSceneNode* terrain =
	    attach(new CTerrainSceneNode(FileSystem, id, maxLOD, static_cast<E_TERRAIN_PATCH_SIZE>(patchSize), position,
	                                 core::quaternion(rotation), scale),
	           parent);
	// The node is already in the tree while its heights load. If that fails and an empty terrain
	// is not wanted, it is taken out again, after which the pointer must not be used because the
	// parent held the only reference.
	const bool loaded = heightMapFile && terrain->loadHeightMap(heightMapFile, vertexColor, smoothFactor);
	if (!loaded && !addAlsoIfHeightmapEmpty) {
		terrain->remove();
		return nullptr;
	}
	return terrain;
}

ISceneNode* CSceneManager::addQuake3SceneNode(IMesh* mesh, ISceneNode* parent, int id) { return nullptr; }

ISceneNode* CSceneManager::addEmptySceneNode(ISceneNode* parent, int id)
{
	return attach(new CEmptySceneNode(id), parent);
}

IDummyTransformationSceneNode* CSceneManager::addDummyTransformationSceneNode(ISceneNode* parent, int id)
{
	return attach(new CDummyTransformationSceneNode(id), parent);
}

ITextSceneNode* CSceneManager::addTextSceneNode(gui::IGUIFont* font, const char16_t* text, video::SColor color,
                                                ISceneNode* parent, const core::vector3df& position, int id)
{
	// Text nodes need a GUI font, which the engine does not have.
	return nullptr;
}

IBillboardSceneNode* CSceneManager::addBillboardTextSceneNode(gui::IGUIFont* font, const char16_t* text,
                                                              ISceneNode* parent, const core::dimension2d<float>& size,
                                                              const core::vector3df& position, int id,
                                                              video::SColor colorTop, video::SColor colorBottom)
{
	return nullptr;
}

// --- generated meshes ----------------------------------------------------------

IAnimatedMesh* CSceneManager::addHillPlaneMesh(const char* name, const core::dimension2d<float>& tileSize,
                                               const core::dimension2d<int>& tileCount, video::SMaterial* material,
                                               float hillHeight, const core::dimension2d<float>& countHills,
                                               const core::dimension2d<float>& textureRepeatCount)
{
	if (!name)
		return nullptr;
	// The name alone is the key. A second call with the same name returns the first mesh, even if
	// the sizes or the material differ.
	if (IAnimatedMesh* known = MeshCache->getMeshByFilename(name))
		return known;
	const core::dimension2d<unsigned> count(static_cast<unsigned>(tileCount.Width),
	                                        static_cast<unsigned>(tileCount.Height));
	return cacheGenerated(name, CGeometryCreator::createHillPlaneMesh(tileSize, count, material, hillHeight, countHills,
	                                                                  textureRepeatCount));
}

IAnimatedMesh* CSceneManager::addTerrainMesh(const char* meshname, video::IImage* texture, video::IImage* heightmap,
                                             const core::dimension2d<float>& stretchSize, float maxHeight,
                                             const core::dimension2d<int>& defaultVertexBlockSize)
{
	if (!meshname)
		return nullptr;
	if (IAnimatedMesh* known = MeshCache->getMeshByFilename(meshname))
		return known;
	return cacheGenerated(meshname, CGeometryCreator::createTerrainMesh(texture, heightmap, stretchSize, maxHeight,
	                                                                    Driver, defaultVertexBlockSize));
}

IAnimatedMesh* CSceneManager::addArrowMesh(const char* name, video::SColor vtxColor0, video::SColor vtxColor1,
                                           unsigned tesselationCylinder, unsigned tesselationCone, float height,
                                           float cylinderHeight, float width0, float width1)
{
	if (!name)
		return nullptr;
	if (IAnimatedMesh* known = MeshCache->getMeshByFilename(name))
		return known;
	return cacheGenerated(name,
	                      CGeometryCreator::createArrowMesh(tesselationCylinder, tesselationCone, height,
	                                                        cylinderHeight, width0, width1, vtxColor0, vtxColor1));
}

IAnimatedMesh* CSceneManager::addSphereMesh(const char* name, float radius, unsigned polyCountX, unsigned polyCountY)
{
	if (!name)
		return nullptr;
	// The radius and polygon counts are not compared, so another sphere needs another name.
	if (IAnimatedMesh* known = MeshCache->getMeshByFilename(name))
		return known;
	return cacheGenerated(name, CGeometryCreator::createSphereMesh(radius, polyCountX, polyCountY));
}

IAnimatedMesh* CSceneManager::cacheGenerated(const char* name, IMesh* mesh)
{
	// Takes over the caller's reference to the mesh. A null mesh from the generator is passed on
	// as null and leaves no cache entry, so the same name can be tried again.
	if (!mesh)
		return nullptr;
	SAnimatedMesh* animated = new SAnimatedMesh(mesh);
	mesh->drop();
	// Done before the mesh is shared, so whoever finds it in the cache sees a box that matches its
	// geometry.
	animated->recalculateBoundingBox();
	MeshCache->addMesh(name, animated);
	animated->drop();
	return animated;
}

// --- the tree --------------------------------------------------------------------

ISceneNode* CSceneManager::getSceneNodeFromId(int id, ISceneNode* start)
{
	// A null start searches from the root. If several nodes carry the id, the first one met is
	// returned.
	return findFirstNode(start ? start : getRootSceneNode(), [id](ISceneNode* node) { return node->getID() == id; });
}

ISceneNode* CSceneManager::getSceneNodeFromUID(const char* uid, ISceneNode* start)
{
	return (start ? start : getRootSceneNode())->getSceneNodeFromUID(uid);
}

ISceneNode* CSceneManager::getSceneNodeFromName(const char* name, ISceneNode* start)
{
	return (start ? start : getRootSceneNode())->getSceneNodeFromName(name);
}

ISceneNode* CSceneManager::getSceneNodeFromType(ESCENE_NODE_TYPE type, ISceneNode* start)
{
	return (start ? start : getRootSceneNode())->getSceneNodeFromType(type);
}

void CSceneManager::getSceneNodesFromType(ESCENE_NODE_TYPE type, core::array<ISceneNode*>& outNodes, ISceneNode* start)
{
	(start ? start : getRootSceneNode())->getSceneNodesFromType(type, outNodes);
}

// Null is allowed and means no camera. isCulled then keeps everything, and drawAll measures
// distances from the origin.
void CSceneManager::setActiveCamera(ICameraSceneNode* camera) { replaceHeld(ActiveCamera, camera); }

void CSceneManager::removeAll()
{
	// The camera is held separately from the tree, so emptying the tree alone would leave a
	// removed camera active and alive.
	ISceneNode::removeAll();
	setActiveCamera(nullptr);
}

void CSceneManager::clear()
{
	// A scene loaded after this starts from nothing: animators a file put on the
	// root would otherwise pile up, load after load.
	removeAll();
	removeAnimators();
}

const core::aabbox3df& CSceneManager::getBoundingBox() const
{
	// The root has no geometry of its own. The box is static because a reference to it is
	// returned.
	static const core::aabbox3df empty(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
	return empty;
}

// --- render entries -------------------------------------------------------------

CSceneManager::SDefaultNodeEntry::SDefaultNodeEntry(ISceneNode* node, const video::SMaterial* material, void* data,
                                                    int layer)
    : Node(node),
      RenderData(data),
      Material(material),
      Layer(layer == ESNRP_NODE_LAYER ? node->getRenderingLayer() : layer)
{
}

// Order of the solid list: higher layers first, then by material so that equal materials are drawn
// one after another, then fewer vertices first.
bool CSceneManager::SDefaultNodeEntry::operator<(const SDefaultNodeEntry& other) const
{
	if (Layer != other.Layer)
		return Layer > other.Layer;
	if (Material && other.Material) {
		if (*Material != *other.Material)
			return *Material < *other.Material;
		return Node->getRenderVertexCount(RenderData) < other.Node->getRenderVertexCount(other.RenderData);
	}
	// A missing material goes first; two missing ones in creation order (not by address).
	if (Material == other.Material)
		return Node->getCreationSequence() < other.Node->getCreationSequence();
	return !Material;
}

CSceneManager::STransparentNodeEntry::STransparentNodeEntry(ISceneNode* node, const core::vector3df& cameraPosition,
                                                            const video::SMaterial* material, void* data,
                                                            const core::vector3df* sortPosition, int layer)
    : SDefaultNodeEntry(node, material, data, layer)
{
	// A caller can give its own sort position, for instance for one part of a large node.
	// Otherwise the node's origin counts.
	const core::vector3df position = sortPosition ? *sortPosition : node->getAbsoluteTransformation().getTranslation();
	// The distance stays squared, and the node's offset is added to the square. A node 5 away with
	// an offset of 2 gets 27, so the offset is not in plain world units.
	Distance = position.getDistanceFromSQ(cameraPosition) + node->getCameraOffset();
}

// Within a layer the farther entry comes first, so nearer surfaces blend over those behind them. A
// distance of 100 is drawn before 25. Equal distances fall back to the order of the solid list.
bool CSceneManager::STransparentNodeEntry::operator<(const STransparentNodeEntry& other) const
{
	if (Layer != other.Layer)
		return Layer > other.Layer;
	if (Distance != other.Distance)
		return Distance > other.Distance;
	return SDefaultNodeEntry::operator<(other);
}

// --- the frame --------------------------------------------------------------------

namespace
{

// Distance entries report layer 0 to the rendered-node record.
int entryLayer(const CSceneManager::SDistanceNodeEntry&) { return 0; }

// Overloaded with the version above so that one renderList template can serve lists whose entries
// have no layer.
int entryLayer(const CSceneManager::SDefaultNodeEntry& entry) { return entry.Layer; }

} // namespace

void CSceneManager::addSolidEntry(ISceneNode* node, const video::SMaterial* material, void* data, int layer)
{
	// An optional callback may turn the entry away. The registration still counts as taken, so
	// neither the return value nor the statistics show it.
	if (Filter && !Filter(node, material, data, FilterContext))
		return;
	SolidNodeList.push_back(SDefaultNodeEntry(node, material, data, layer));
}

void CSceneManager::addTransparentEntry(ISceneNode* node, const video::SMaterial* material, void* data,
                                        const core::vector3df* sortPosition, int layer)
{
	if (Filter && !Filter(node, material, data, FilterContext))
		return;
	// The distance is worked out now from CamWorldPos, which is why drawAll sets that before it
	// lets the tree register.
	TransparentNodeList.push_back(STransparentNodeEntry(node, CamWorldPos, material, data, sortPosition, layer));
}

// Puts a node into the list of its pass and tells whether it was taken. Nodes call this from
// OnRegisterSceneNode, and nothing is drawn until drawAll goes through the lists.
bool CSceneManager::registerNodeForRendering(ISceneNode* node, const video::SMaterial* material, void* data,
                                             E_SCENE_NODE_RENDER_PASS pass, const core::vector3df* sortPosition,
                                             int layer)
{
	++Stats.Calls;
	bool taken = false;
	if (node) {
		switch (pass) {
		case ESNRP_CAMERA: {
			taken = true;
			// drawAll registers the active camera itself and then the whole tree, so a camera in
			// the tree arrives twice and must be kept once.
			for (int i = 0; i < CameraList.size(); ++i)
				if (CameraList[i].Node == node)
					taken = false;
			if (taken)
				CameraList.push_back(SUnsortedNodeEntry(node, data));
			break;
		}
		case ESNRP_LIGHT: {
			// Squares in single precision, their difference in double.
			const float distance = node->getAbsoluteTransformation().getTranslation().getDistanceFromSQ(CamWorldPos);
			const float extent = node->getBoundingBox().getExtent().getLengthSQ();
			// Half the squared size of the box is taken off, so a large light ranks as nearer than
			// a small one at the same place. A squared distance of 100 and a squared extent of 40
			// give 80.
			LightList.push_back(
			    SDistanceNodeEntry(node, data, static_cast<double>(distance) - 0.5 * static_cast<double>(extent)));
			taken = true;
			break;
		}
		// Sky boxes, like cameras and lights, are not tested against the view.
		case ESNRP_SKY_BOX:
			SkyBoxList.push_back(SUnsortedNodeEntry(node, data));
			taken = true;
			break;
		case ESNRP_AUTOMATIC:
			if (isCulled(node))
				break;
			taken = true;
			// The material decides the list. A node without a material counts as solid.
			if (material && isTransparentMaterial(Driver, *material) && !RegisterTransparentAsSolid)
				addTransparentEntry(node, material, data, sortPosition, layer);
			else
				addSolidEntry(node, material, data, layer);
			break;
		case ESNRP_SOLID:
			if (isCulled(node))
				break;
			taken = true;
			addSolidEntry(node, material, data, layer);
			break;
		case ESNRP_SHADOW:
			if (isCulled(node))
				break;
			taken = true;
			ShadowNodeList.push_back(SUnsortedNodeEntry(node, data));
			break;
		case ESNRP_TRANSPARENT:
			if (isCulled(node))
				break;
			taken = true;
			// With this flag set, transparent nodes are sorted by material like solid ones, not
			// from back to front.
			if (RegisterTransparentAsSolid)
				addSolidEntry(node, material, data, layer);
			else
				addTransparentEntry(node, material, data, sortPosition, layer);
			break;
		default: break;
		}
	}
	// Covers culled nodes, a null node, a camera registered twice and a pass with no list here.
	if (!taken)
		++Stats.Culled;
	return taken;
}

template <class T>
void CSceneManager::renderList(E_SCENE_NODE_RENDER_PASS pass, core::sortedarray<T>& list)
{
	// Set even if the list turns out to be empty, so code that asks for the current pass sees the
	// right one.
	CurrentRenderPass = pass;
	if (list.allocated_size() == 0)
		return;
	// Counted before the extra entry is added, so that entry is seen as a successor but is not
	// drawn. In an empty list it fills slot 0, which is read next.
	const int count = list.size();
	// An empty entry after the last one, so the last node sees no next node.
	if (count < list.allocated_size())
		list.push_back_unsorted(T());
	// setNext moves the former next node to current. For nodes A and B, this call makes A next,
	// the first round makes A current and B next, and the second makes B current with the empty
	// entry after it.
	RenderedNodeInfo.setNext(list[0].Node, list[0].RenderData, entryLayer(list[0]));
	for (int i = 0; i < count; ++i) {
		T& next = list[i + 1];
		RenderedNodeInfo.setNext(next.Node, next.RenderData, entryLayer(next));
		RenderedNodeInfo.CurrentNode->render(RenderedNodeInfo.CurrentData);
	}
	RenderedNodeInfo.setNext(nullptr, nullptr, 0);
	// Emptied for the next frame. Without this, nodes would be drawn again from stale entries.
	list.reset();
}

void CSceneManager::renderList(E_SCENE_NODE_RENDER_PASS pass, core::unsortedarray<SUnsortedNodeEntry>& list)
{
	// The same walk as in the sorted version, for lists that keep the order of registration. These
	// entries report layer 0.
	CurrentRenderPass = pass;
	if (list.allocated_size() == 0)
		return;
	const int count = list.size();
	if (count < list.allocated_size())
		list.push_back(SUnsortedNodeEntry());
	RenderedNodeInfo.setNext(list[0].Node, list[0].RenderData, 0);
	for (int i = 0; i < count; ++i) {
		SUnsortedNodeEntry& next = list[i + 1];
		RenderedNodeInfo.setNext(next.Node, next.RenderData, 0);
		RenderedNodeInfo.CurrentNode->render(RenderedNodeInfo.CurrentData);
	}
	SUnsortedNodeEntry& last = list[list.size() - 1];
	RenderedNodeInfo.setNext(last.Node, last.RenderData, 0);
	list.reset();
}

// Registers the nodes below root, or the whole scene if it is null, then draws the lists pass by
// pass. Each pass depends on state left by the ones before it, so their order matters.
void CSceneManager::drawAll(ISceneNode* root)
{
	// Without a driver nothing is registered or drawn, and the deletion queue is not worked off
	// either.
	if (!Driver)
		return;

	Parameters->setAttribute("drawn", 0);
	// Read anew for each frame, so a changed parameter takes effect with the next draw.
	Driver->setOption(video::EVDO_TRANSPARENT_DEPTH_WRITE, Parameters->getAttributeAsBool(ALLOW_ZWRITE_ON_TRANSPARENT));

	// The camera registers first and its position is read after that. Lights and transparent nodes
	// in the tree need this position for their sort distance.
	CamWorldPos.set(0.0f, 0.0f, 0.0f);
	if (ActiveCamera) {
		ActiveCamera->OnRegisterSceneNode();
		CamWorldPos = ActiveCamera->getAbsolutePosition();
	}
	(root ? root : getRootSceneNode())->OnRegisterSceneNode();

	renderList(ESNRP_CAMERA, CameraList);

	// The lights of the previous frame go before the light pass, otherwise they would pile up in
	// the driver.
	Driver->deleteAllDynamicLights();
	Driver->setAmbientLight(AmbientLight);
	const int maxLights = static_cast<int>(Driver->getMaximalDynamicLightAmount());
	// Cut to what the driver can handle, which drops the end of the list. With 12 lights and a
	// limit of 8, the first 8 stay.
	LightList.set_used(maxLights < LightList.size() ? maxLights : LightList.size());
	renderList(ESNRP_LIGHT, LightList);

	renderList(ESNRP_SKY_BOX, SkyBoxList);

	// The many solid draws need not flush the batch one by one.
	Driver->setOption(video::EVDO_DIRECT_DRAW_NO_FLUSH, true);
	renderList(ESNRP_SOLID, SolidNodeList);
	// Switched back so that the later passes draw with the driver's usual flushing.
	Driver->setOption(video::EVDO_DIRECT_DRAW_NO_FLUSH, false);

	// Has to be read before the pass, because renderList empties the list.
	const bool shadows = ShadowNodeList.size() > 0;
	renderList(ESNRP_SHADOW, ShadowNodeList);
	if (shadows)
		Driver->drawStencilShadow(true, ShadowColor, ShadowColor, ShadowColor, ShadowColor);

	// Transparent nodes come after everything solid, as they blend with what is already on the
	// screen.
	renderList(ESNRP_TRANSPARENT, TransparentNodeList);

	// Nodes queued during registration or drawing are removed only now, when the pass lists no
	// longer refer to them.
	clearDeletionList();
	CurrentRenderPass = ESNRP_NONE;
	Stats.reset(Parameters);
}

void CSceneManager::update(float time, bool timeOnly)
{
	// The special value is recognised by its exact bits, copied out with memcpy because reading a
	// float through an integer pointer is undefined in C++.
	uint32_t bits;
	std::memcpy(&bits, &time, sizeof(bits));
	if (bits == MAGIC_TIME_BITS)
		SceneTime = static_cast<float>(os::Timer::getTime());
	else
		SceneTime += time;
	const unsigned t = core::toU32(SceneTime);
	// With timeOnly the nodes are told the new time through OnUpdateTime in place of the full
	// OnAnimate.
	if (timeOnly)
		OnUpdateTime(t);
	else
		OnAnimate(t);
}

bool CSceneManager::isCulled(const ISceneNode* node)
{
	// Without an active camera there is no view to test against, so everything is kept.
	if (!CullingEnabled || !ActiveCamera || !node)
		return false;
	const core::aabbox3df& box = node->getTransformedBoundingBox();
	const E_CULLING_TYPE type = node->getAutomaticCulling();
	if (type != EAC_FRUSTUM_BOX_3)
		return CSceneManager::isCulled(box, type);
	const SViewFrustum* frustum = ActiveCamera->getViewFrustum();
	// This type checks the frustum's bounding box and three of its planes. The near, top and
	// bottom planes are left to the coarser box test, so some nodes outside the view may be kept.
	return !(box.intersectsWithBox(frustum->getBoundingBox()) && frustum->testPlane(SViewFrustum::VF_LEFT_PLANE, box) &&
	         frustum->testPlane(SViewFrustum::VF_RIGHT_PLANE, box) &&
	         frustum->testPlane(SViewFrustum::VF_FAR_PLANE, box));
}

bool CSceneManager::isCulled(const core::aabbox3df& box, E_CULLING_TYPE type)
{
	if (!ActiveCamera)
		return false;
	const SViewFrustum* frustum = ActiveCamera->getViewFrustum();
	switch (type) {
	case EAC_BOX: return !box.intersectsWithBox(frustum->getBoundingBox());
	case EAC_FRUSTUM_BOX: return !frustum->intersects(box);
	// Other types count as visible. That includes EAC_FRUSTUM_BOX_3 when this overload is called
	// directly, since its planes are tested only in the overload for nodes.
	default: return false;
	}
}

ISceneNode* CSceneManager::getCurrentRenderedNode(void** data, int* layer)
{
	// Meaningful from within a node's render call, where it names the node being drawn. Both out
	// pointers are optional.
	if (data)
		*data = RenderedNodeInfo.CurrentData;
	if (layer)
		*layer = RenderedNodeInfo.CurrentLayer;
	return RenderedNodeInfo.CurrentNode;
}

ISceneNode* CSceneManager::getNextRenderedNode(void** data, int* layer)
{
	if (data)
		*data = RenderedNodeInfo.NextData;
	if (layer)
		*layer = RenderedNodeInfo.NextLayer;
	return RenderedNodeInfo.NextNode;
}

E_SCENE_NODE_RENDER_PASS CSceneManager::setSceneNodeRenderPass(E_SCENE_NODE_RENDER_PASS pass)
{
	// The former pass is returned so that a caller who changes it for a while can put it back.
	const E_SCENE_NODE_RENDER_PASS previous = CurrentRenderPass;
	CurrentRenderPass = pass;
	return previous;
}

void CSceneManager::addToDeletionQueue(ISceneNode* node)
{
	if (!node)
		return;
	// The extra reference keeps the node valid until the queue is worked off, even if its parent
	// lets it go earlier.
	node->grab();
	DeletionList.push_back(node);
}

void CSceneManager::clearDeletionList()
{
	// The size is read again in each round, so nodes queued while others are being removed are
	// handled as well. remove comes before drop, since drop may free the node.
	for (unsigned i = 0; i < DeletionList.size(); ++i) {
		DeletionList[i]->remove();
		DeletionList[i]->drop();
	}
	DeletionList.clear();
}

bool CSceneManager::postEventFromUser(const SEvent& event)
{
	// Events go to the active camera alone. Without one the event counts as not handled.
	return ActiveCamera ? ActiveCamera->OnEvent(event) : false;
}

// --- animators ------------------------------------------------------------------

ISceneNodeAnimator* CSceneManager::createRotationAnimator(const core::vector3df& rotationPerSecond)
{
	// The caller owns the animator returned by this and the other create methods. After adding it
	// to a node it should drop it, as addCameraSceneNodeMaya does.
	return new CSceneNodeAnimatorRotation(os::Timer::getTime(), core::quaternion(rotationPerSecond));
}

ISceneNodeAnimator* CSceneManager::createFlyCircleAnimator(const core::vector3df& center, float radius, float speed,
                                                           const core::vector3df& direction)
{
	return new CSceneNodeAnimatorFlyCircle(os::Timer::getTime(), center, radius, speed, direction);
}

ISceneNodeAnimator* CSceneManager::createFlyStraightAnimator(const core::vector3df& startPoint,
                                                             const core::vector3df& endPoint, unsigned timeForWay,
                                                             bool loop)
{
	return new CSceneNodeAnimatorFlyStraight(startPoint, endPoint, timeForWay, loop, os::Timer::getTime());
}

ISceneNodeAnimator* CSceneManager::createTextureAnimator(const core::array<video::ITexture*>& textures,
                                                         int timePerFrame, bool loop)
{
	return new CSceneNodeAnimatorTexture(textures, timePerFrame, loop, os::Timer::getTime());
}

ISceneNodeAnimator* CSceneManager::createDeleteAnimator(unsigned timeMs)
{
	// Turns the delay into a point on the engine timer: at 5000, a delay of 2000 deletes the node
	// at 7000.
	return new CSceneNodeAnimatorDelete(this, os::Timer::getTime() + timeMs);
}

ISceneNodeAnimator* CSceneManager::createCollisionResponseAnimator(ITriangleSelector* world, ISceneNode* sceneNode,
                                                                   const core::vector3df& ellipsoidRadius,
                                                                   const core::vector3df& gravityPerSecond,
                                                                   const core::vector3df& ellipsoidTranslation,
                                                                   float slidingValue)
{
	return new CSceneNodeAnimatorCollisionResponse(this, world, sceneNode, ellipsoidRadius, gravityPerSecond,
	                                               ellipsoidTranslation, slidingValue);
}

ISceneNodeAnimator* CSceneManager::createFollowSplineAnimator(int startTime, const core::array<core::vector3df>& points,
                                                              float speed, float tightness)
{
	// Here the start time comes from the caller and not from the timer, so it has to be on the
	// same clock as the times the animator is given later.
	return new CSceneNodeAnimatorFollowSpline(static_cast<unsigned>(startTime), points, speed, tightness);
}

ITriangleSelector* CSceneManager::createTriangleSelector(IMesh* mesh, ISceneNode* node)
{
	// Returned with its creation reference, which the caller has to drop.
	return new CTriangleSelector(mesh, node);
}

ISceneCollisionManager* CSceneManager::getSceneCollisionManager() { return CollisionManager; }

IMeshManipulator* CSceneManager::getMeshManipulator() { return Driver ? Driver->getMeshManipulator() : nullptr; }

// --- factories -------------------------------------------------------------------

void CSceneManager::registerSceneNodeFactory(ISceneNodeFactory* factoryToAdd)
{
	if (!factoryToAdd)
		return;
	// Held until the destructor. The position in the list matters: addSceneNode,
	// getSceneNodeTypeName and scene loading all start at the end.
	factoryToAdd->grab();
	SceneNodeFactoryList.push_back(factoryToAdd);
}

ISceneNodeFactory* CSceneManager::getSceneNodeFactory(unsigned index)
{
	return index < SceneNodeFactoryList.size() ? SceneNodeFactoryList[index] : nullptr;
}

void CSceneManager::registerSceneNodeAnimatorFactory(ISceneNodeAnimatorFactory* factoryToAdd)
{
	if (!factoryToAdd)
		return;
	// Also held until the destructor, but this list is searched from the front, so an added
	// factory is asked only for types the earlier ones do not know.
	factoryToAdd->grab();
	SceneNodeAnimatorFactoryList.push_back(factoryToAdd);
}

ISceneNodeAnimatorFactory* CSceneManager::getSceneNodeAnimatorFactory(unsigned index)
{
	return index < SceneNodeAnimatorFactoryList.size() ? SceneNodeAnimatorFactoryList[index] : nullptr;
}

const char* CSceneManager::getSceneNodeTypeName(ESCENE_NODE_TYPE type)
{
	// Same direction as addSceneNode, so the factory that names a type when saving is asked first
	// when loading too.
	for (unsigned i = SceneNodeFactoryList.size(); i-- > 0;)
		if (const char* name = SceneNodeFactoryList[i]->getCreateableSceneNodeTypeName(type))
			return name;
	return nullptr;
}

const char* CSceneManager::getAnimatorTypeName(ESCENE_NODE_ANIMATOR_TYPE type)
{
	// Searched from the front, as readAnimators does when it creates them.
	for (unsigned i = 0; i < SceneNodeAnimatorFactoryList.size(); ++i)
		if (const char* name = SceneNodeAnimatorFactoryList[i]->getCreateableSceneNodeAnimatorTypeName(type))
			return name;
	return nullptr;
}

ISceneNode* CSceneManager::addSceneNode(const char* sceneNodeTypeName, ISceneNode* parent)
{
	// The first factory that returns a node wins. The parent is passed on as given, also when it
	// is null.
	for (unsigned i = SceneNodeFactoryList.size(); i-- > 0;)
		if (ISceneNode* node = SceneNodeFactoryList[i]->addSceneNode(sceneNodeTypeName, parent))
			return node;
	return nullptr;
}

ISceneManager* CSceneManager::createNewSceneManager(bool cloneContent)
{
	// The new manager shares the driver, file system, cursor control and mesh cache with this one,
	// so a mesh loaded through either is found by both. The caller owns the manager returned.
	CSceneManager* manager = new CSceneManager(Driver, FileSystem, CursorControl, MeshCache, GUIEnvironment);
	if (cloneContent) {
		manager->cloneMembers(this);
		// Taking the members cleared the root's manager; the copies belong to the new one.
		manager->setSceneManager(manager);
	}
	return manager;
}

// --- attributes of the root --------------------------------------------------------

void CSceneManager::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	// Nothing else is written for the root: its position, rotation and scale are fixed, and
	// loading sets them back to their defaults.
	out->addString("Name", Name.c_str());
	out->addInt("Id", ID);
	out->addColorf("AmbientLight", AmbientLight);
}

void CSceneManager::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	// An attribute missing from the file leaves the present value alone, so loading a partial
	// block does not wipe the name, id or light.
	if (hasAttribute(in, "Name"))
		Name = in->getAttributeAsString("Name");
	if (hasAttribute(in, "Id"))
		ID = in->getAttributeAsInt("Id");
	if (hasAttribute(in, "AmbientLight"))
		AmbientLight = in->getAttributeAsColorf("AmbientLight");

	// Whatever the file says, the root keeps an identity transformation and default flags, since
	// all nodes are placed relative to it.
	setPosition(core::vector3df(0.0f, 0.0f, 0.0f));
	setRotation(core::quaternion());
	setScale(core::vector3df(1.0f, 1.0f, 1.0f));
	setVisible(true);
	setAutomaticCulling(EAC_BOX);
	setDebugDataVisible(0);
	setIsDebugObject(false);
	// Comes after the three setters, because the absolute transformation is derived from them.
	updateAbsolutePosition(false);
}

} // namespace scene
} // namespace engine

namespace engine
{
namespace scene
{

// --- scene files -------------------------------------------------------------------

namespace
{

// Both names open a level of nesting, so code that counts levels has to treat them alike.
bool isNodeElement(const char16_t* name) { return sameName(name, u"node") || sameName(name, u"scene"); }

// Reads over a node element and everything in it, without recursion (the
// reader gives an empty element an end too).
void skipSubtree(io::IEngineXMLReader<char16_t, IReferenceCounted>* reader)
{
	// Starts at 1 because the caller has already read the opening tag. With one child inside, the
	// count goes 2, 1, 0 and stops on the tag that closes the outer element. The end of the file
	// stops it too.
	int depth = 1;
	while (depth > 0 && reader->read()) {
		if (!isNodeElement(reader->getNodeName()))
			continue;
		if (reader->getNodeType() == io::XML_NODE_ELEMENT)
			++depth;
		else if (reader->getNodeType() == io::XML_NODE_ELEMENT_END)
			--depth;
	}
}

} // namespace

bool CSceneManager::loadScene(const char* filename, ISceneUserDataSerializer* userDataSerializer)
{
	return withFile(filename, "Unable to open scene file",
	                [this, userDataSerializer](io::IReadFile* file) { return loadScene(file, userDataSerializer); });
}

bool CSceneManager::loadScene(io::IReadFile* file, ISceneUserDataSerializer* userDataSerializer)
{
	if (!file || !FileSystem)
		return false;
	// The reader is made by the file system and carries a reference that has to be dropped below.
	XMLReader* reader = FileSystem->createXMLReader(file);
	if (!reader) {
		os::Printer::log("Scene file is not XML", file->getFileName(), ELL_ERROR);
		return false;
	}
	// The opposite of loadColladaScene: the flag is forced off while the file is read and then put
	// back to its former value.
	const bool instances = Parameters->getAttributeAsBool(COLLADA_CREATE_SCENE_INSTANCES);
	Parameters->setAttribute(COLLADA_CREATE_SCENE_INSTANCES, false);
	// An item ahead of the scene element, such as a comment, starts a call without a node. That
	// call reads on and meets the scene element one level further down.
	while (reader->read())
		readSceneNode(reader, nullptr, userDataSerializer, 0);
	Parameters->setAttribute(COLLADA_CREATE_SCENE_INSTANCES, instances);
	reader->drop();
	// True says that the file was read as XML. Unknown node types and dropped materials are only
	// logged.
	return true;
}

io::IAttributes* CSceneManager::readAttributeBlock(XMLReader* reader)
{
	// The caller receives the creation reference and has to drop the attributes after use.
	io::IAttributes* attributes = FileSystem->createEmptyAttributes(Driver);
	attributes->read(reader, true);
	return attributes;
}

// Reads one element up to its closing tag, with the reader standing on the opening one. This
// happens even if no node could be made, because the reader must end up behind the element for the
// siblings to be read correctly.
void CSceneManager::readSceneNode(XMLReader* reader, ISceneNode* parent, ISceneUserDataSerializer* serializer,
                                  int depth)
{
	ISceneNode* node = nullptr;
	const bool element = reader->getNodeType() == io::XML_NODE_ELEMENT;
	// Without a parent only a scene element yields a node, namely the root itself. A node element
	// below an unknown type therefore makes no node, nor do the node elements inside it.
	if (!parent) {
		if (element && sameName(reader->getNodeName(), u"scene"))
			node = getRootSceneNode();
	} else if (element && sameName(reader->getNodeName(), u"node")) {
		const core::stringc typeName(reader->getAttributeValueSafe(u"type"));
		for (unsigned i = SceneNodeFactoryList.size(); i-- > 0 && !node;)
			node = SceneNodeFactoryList[i]->addSceneNode(typeName.c_str(), parent);
		if (!node)
			os::Printer::log("Scene node of unknown type read over with its children", typeName.c_str(), ELL_WARNING);
	}

	while (reader->read()) {
		const char16_t* name = reader->getNodeName();
		// A closing node tag seen here belongs to this element, as those of inner nodes are
		// consumed by the nested call or by skipSubtree.
		if (reader->getNodeType() == io::XML_NODE_ELEMENT_END) {
			if (isNodeElement(name))
				break;
			continue;
		}
		if (reader->getNodeType() != io::XML_NODE_ELEMENT)
			continue;
		if (sameName(name, u"attributes")) {
			// Parsed even if there is no node, to move the reader past the block.
			io::IAttributes* attributes = readAttributeBlock(reader);
			if (node)
				node->deserializeAttributes(attributes);
			attributes->drop();
		} else if (sameName(name, u"materials"))
			readMaterials(reader, node);
		else if (sameName(name, u"animators"))
			readAnimators(reader, node);
		else if (sameName(name, u"userData"))
			readUserData(reader, node, serializer);
		else if (isNodeElement(name)) {
			// Each level of the file costs a level of the call stack, so the limit keeps a deeply
			// nested file from exhausting it.
			if (depth < MAX_SCENE_FILE_DEPTH)
				readSceneNode(reader, node, serializer, depth + 1);
			else {
				os::Printer::log("Scene file nested too deeply, inner nodes read over", ELL_WARNING);
				skipSubtree(reader);
			}
		}
	}

	// Called once the element is complete, so the serializer sees a node with its attributes and
	// children in place, and children are reported before their parent. The root is reported as
	// well.
	if (node && serializer)
		serializer->OnCreateNode(node);
}

template <class Use>
void CSceneManager::readAttributeBlocks(XMLReader* reader, const char16_t* closing, Use use)
{
	// Hands each attributes block inside a wrapper element to use, until the wrapper's closing tag
	// or the end of the file. The block is dropped afterwards, so use must not keep the pointer.
	while (reader->read()) {
		const char16_t* name = reader->getNodeName();
		if (reader->getNodeType() == io::XML_NODE_ELEMENT_END && sameName(name, closing))
			break;
		if (reader->getNodeType() != io::XML_NODE_ELEMENT || !sameName(name, u"attributes"))
			continue;
		io::IAttributes* attributes = readAttributeBlock(reader);
		use(attributes);
		attributes->drop();
	}
}

void CSceneManager::readMaterials(XMLReader* reader, ISceneNode* node)
{
	// Blocks are matched to materials by position: the third block fills material 2. The counter
	// is captured by reference because it has to survive from one block to the next.
	unsigned index = 0;
	readAttributeBlocks(reader, u"materials", [this, node, &index](io::IAttributes* attributes) {
		if (node && index < node->getMaterialCount()) {
			video::SMaterial* material = node->getMaterial(index);
			if (material && Driver)
				Driver->fillMaterialStructureFromAttributes(*material, attributes);
		} else if (node)
			os::Printer::log("Material beyond the node's materials dropped", node->getName(), ELL_WARNING);
		// Counted even if the block was not applied, so the blocks after it still meet their own
		// materials.
		++index;
	});
}

void CSceneManager::readAnimators(XMLReader* reader, ISceneNode* node)
{
	readAttributeBlocks(reader, u"animators", [this, node](io::IAttributes* attributes) {
		// Leaves only this block. The reader still goes through the remaining ones.
		if (!node)
			return;
		// The name that writeSceneNode stores in front of the animator's own attributes.
		const core::stringc typeName = attributes->getAttributeAsString("Type");
		ISceneNodeAnimator* animator = nullptr;
		for (unsigned i = 0; i < SceneNodeAnimatorFactoryList.size() && !animator; ++i)
			animator = SceneNodeAnimatorFactoryList[i]->createSceneNodeAnimator(typeName.c_str(), node);
		if (animator) {
			animator->deserializeAttributes(attributes);
			// Gives up the creation reference. This relies on the factory having attached the
			// animator to the node it was passed.
			animator->drop();
		} else
			os::Printer::log("Animator of unknown type dropped", typeName.c_str(), ELL_WARNING);
	});
}

void CSceneManager::readUserData(XMLReader* reader, ISceneNode* node, ISceneUserDataSerializer* serializer)
{
	readAttributeBlocks(reader, u"userData", [node, serializer](io::IAttributes* attributes) {
		// Without a serializer the blocks are read and thrown away, so a file with user data still
		// loads.
		if (node && serializer)
			serializer->OnReadUserData(node, attributes);
	});
}

// Writes the root's attributes directly inside the scene element, followed by its children as
// nested node elements. This is the layout readSceneNode expects.
bool CSceneManager::saveScene(io::IWriteFile* file, ISceneUserDataSerializer* userDataSerializer)
{
	if (!file || !FileSystem)
		return false;
	io::CXMLWriter* writer = new io::CXMLWriter(file);
	writer->putHeader();
	writer->putElement(u"scene");
	writer->putLineBreak();

	io::IAttributes* attributes = FileSystem->createEmptyAttributes(Driver);
	// The root is the manager itself, so it is written here and not through writeSceneNode, for
	// which a factory would have to know its type.
	serializeAttributes(attributes);
	attributes->write(writer);
	attributes->drop();

	for (NodeList::ConstIterator it = Children.begin(); it != Children.end(); ++it)
		writeSceneNode(writer, *it, userDataSerializer);

	writer->putClosingTag(u"scene");
	writer->putLineBreak();
	// Write errors are not checked piece by piece but asked for once at the end, before the writer
	// is dropped.
	const bool written = !writer->hasFailed();
	if (!written)
		os::Printer::log("Scene file not written whole", file->getFileName(), ELL_ERROR);
	writer->drop();
	return written;
}

bool CSceneManager::saveScene(const char* filename, ISceneUserDataSerializer* userDataSerializer)
{
	if (!filename)
		return false;
	// The scene is first written to memory. The file on disk is replaced only if that succeeded,
	// so a failed save does not leave a half-written scene in place of the old one.
	io::CMemoryWriteFile* memory = new io::CMemoryWriteFile(filename);
	const bool written =
	    saveScene(memory, userDataSerializer) && io::replaceFile(filename, memory->getData(), memory->getSize());
	memory->drop();
	return written;
}

void CSceneManager::writeSceneNode(io::IXMLWriter* writer, ISceneNode* node, ISceneUserDataSerializer* serializer)
{
	// A node is created again by its type name, so one without a name cannot be loaded. It is left
	// out together with its children, and a warning is logged.
	const char* typeName = getSceneNodeTypeName(node->getType());
	if (!typeName) {
		os::Printer::log("Scene node of a type no factory names not written", node->getName(), ELL_WARNING);
		return;
	}
	const core::stringw type = widen(typeName);
	writer->putElement(u"node", false, u"type", type.c_str());
	writer->putLineBreak();

	io::IAttributes* attributes = FileSystem->createEmptyAttributes(Driver);
	node->serializeAttributes(attributes);
	attributes->write(writer);
	attributes->drop();

	// The driver converts materials to attributes, so without one the whole block is missing.
	if (node->getMaterialCount() && Driver) {
		writer->putElement(u"materials");
		writer->putLineBreak();
		for (unsigned i = 0; i < node->getMaterialCount(); ++i) {
			const video::SMaterial* material = node->getMaterial(i);
			io::IAttributes* materialAttributes =
			    Driver->createAttributesFromMaterial(material ? *material : video::SMaterial());
			materialAttributes->write(writer);
			materialAttributes->drop();
		}
		writer->putClosingTag(u"materials");
		writer->putLineBreak();
	}

	const AnimatorList& animators = node->getAnimators();
	if (!animators.empty()) {
		writer->putElement(u"animators");
		writer->putLineBreak();
		for (AnimatorList::ConstIterator it = animators.begin(); it != animators.end(); ++it) {
			const char* animatorName = getAnimatorTypeName((*it)->getType());
			if (!animatorName) {
				os::Printer::log("Animator of a type no factory names not written", node->getName(), ELL_WARNING);
				// The other animators of the node are still written. They are not matched by
				// position, so a gap does no harm.
				continue;
			}
			io::IAttributes* animatorAttributes = FileSystem->createEmptyAttributes(Driver);
			// Stored as an attribute, because readAnimators needs it to find a factory before the
			// rest can be applied.
			animatorAttributes->addString("Type", animatorName);
			(*it)->serializeAttributes(animatorAttributes);
			animatorAttributes->write(writer);
			animatorAttributes->drop();
		}
		writer->putClosingTag(u"animators");
		writer->putLineBreak();
	}

	// The serializer may return null for a node without data, and then no element is written.
	// Otherwise the attributes belong to this method, which drops them.
	if (io::IAttributes* userData = serializer ? serializer->createUserData(node) : nullptr) {
		writer->putElement(u"userData");
		writer->putLineBreak();
		userData->write(writer);
		userData->drop();
		writer->putClosingTag(u"userData");
		writer->putLineBreak();
	}

	const NodeList& children = node->getChildren();
	// Written before this node's closing tag, so the nesting in the file mirrors the tree and
	// gives each child its parent on loading.
	for (NodeList::ConstIterator it = children.begin(); it != children.end(); ++it)
		writeSceneNode(writer, *it, serializer);

	writer->putClosingTag(u"node");
	writer->putLineBreak();
}

} // namespace scene
} // namespace engine
