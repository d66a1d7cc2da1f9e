/*
 * Builds, animates, draws, loads and saves a scene graph while serving as that graph's root. The
 * add calls make nodes and hang them in the tree, and the mesh cache keeps the geometry they use.
 * While drawing, nodes call back into registerNodeForRendering, which files an entry for a pass;
 * renderList then walks the lists while CurrentRenderPass and RenderedNodeInfo tell a node where
 * drawing stands. Entries hold bare node, data and material pointers, so all three must stay alive
 * until their list is drawn, and a queue takes the deletions that have to wait.
 */
#pragma once
// The scene manager, which is also the root node of its scene (type 'smgr',
// id -1). Each frame the game calls update (animators and transformations)
// and drawAll: every visible node registers entries in six render lists of
// fixed capacity, sorted as they fill, which are drawn in the pass order
// camera, light, sky, solid, shadow, transparent.
//
// Ownership: the manager holds one reference on the driver, the file system,
// the cursor control, the mesh cache, each mesh loader and factory, and the
// active camera (held even after it leaves the tree). Entries of a full list
// are dropped without notice.
//
// Determinism: where the solid order would compare node addresses it
// compares creation sequence numbers.
#include "core/array.h"
#include "core/sortedarray.h"
#include "core/unsortedarray.h"
#include "scene/ISceneManager.h"
#include "scene/ISceneNode.h"

namespace engine
{
namespace io
{
// Forward declarations are enough because this header uses these types only through pointers. A
// source file that calls their methods must include the real headers.
class IFileSystem;
class IXMLWriter;
template <class char_type, class super_class>
class IEngineXMLReader;
} // namespace io
namespace gui
{
class ICursorControl;
} // namespace gui

namespace scene
{

// With two polymorphic bases, the ISceneManager and ISceneNode pointers to one object generally
// hold different addresses. Let the compiler convert between them, and never pass one base through
// a void pointer and read it back as the other.
class CSceneManager : public ISceneManager, public ISceneNode
{
public:
	CSceneManager(video::IVideoDriver* driver, io::IFileSystem* fs, gui::ICursorControl* cursorControl,
	              IMeshCache* cache = nullptr, gui::IGUIEnvironment* guiEnvironment = nullptr);
	// The base node's destructor runs only after this class's members are gone. Work that still
	// needs the driver, the cache or the lists, such as removing child nodes that call back into
	// the manager, therefore has to happen in this destructor's own body.
	~CSceneManager() override;

	// Mesh, Collada, terrain and scene calls come in pairs, one taking a file name and one an open
	// file. A bare nullptr as that argument converts equally well to both and does not compile, so
	// cast it to the type that is meant.
	IAnimatedMesh* getMesh(const char* filename) override;
	IAnimatedMesh* getMesh(io::IReadFile* file) override;
	ISceneNode* loadColladaScene(const char* filename) override;
	ISceneNode* loadColladaScene(io::IReadFile* file) override;
	// This getter and the next two hand out the stored pointer without adding a reference. A
	// caller that wants to keep the object beyond the manager's life must grab it.
	IMeshCache* getMeshCache() override { return MeshCache; }
	video::IVideoDriver* getVideoDriver() override { return Driver; }
	gui::IGUIEnvironment* getGUIEnvironment() override { return GUIEnvironment; }

	IVolumeLightSceneNode* addVolumeLightSceneNode(ISceneNode* parent = nullptr, int id = -1, unsigned subdivideU = 32,
	                                               unsigned subdivideV = 32,
	                                               video::SColor foot = video::SColor(51, 0, 230, 180),
	                                               video::SColor tail = video::SColor(0, 0, 0, 0),
	                                               const core::vector3df& position = core::vector3df(0, 0, 0),
	                                               const core::vector3df& rotation = core::vector3df(0, 0, 0),
	                                               const core::vector3df& scale = core::vector3df(1, 1, 1)) override;
	IMeshSceneNode* addCubeSceneNode(float size = 10.0f, ISceneNode* parent = nullptr, int id = -1,
	                                 const core::vector3df& position = core::vector3df(0, 0, 0),
	                                 const core::vector3df& rotation = core::vector3df(0, 0, 0),
	                                 const core::vector3df& scale = core::vector3df(1, 1, 1)) override;
	IMeshSceneNode* addSphereSceneNode(float radius = 5.0f, int polyCount = 16, ISceneNode* parent = nullptr,
	                                   int id = -1, const core::vector3df& position = core::vector3df(0, 0, 0),
	                                   const core::vector3df& rotation = core::vector3df(0, 0, 0),
	                                   const core::vector3df& scale = core::vector3df(1, 1, 1)) override;
	IAnimatedMeshSceneNode* addAnimatedMeshSceneNode(IAnimatedMesh* mesh, ISceneNode* parent = nullptr, int id = -1,
	                                                 const core::vector3df& position = core::vector3df(0, 0, 0),
	                                                 const core::vector3df& rotation = core::vector3df(0, 0, 0),
	                                                 const core::vector3df& scale = core::vector3df(1, 1, 1),
	                                                 bool alsoAddIfMeshPointerZero = false) override;
	IMeshSceneNode* addMeshSceneNode(IMesh* mesh, ISceneNode* parent = nullptr, int id = -1,
	                                 const core::vector3df& position = core::vector3df(0, 0, 0),
	                                 const core::vector3df& rotation = core::vector3df(0, 0, 0),
	                                 const core::vector3df& scale = core::vector3df(1, 1, 1),
	                                 bool alsoAddIfMeshPointerZero = false) override;
	ISceneNode* addWaterSurfaceSceneNode(IMesh* mesh, float waveHeight = 2.0f, float waveSpeed = 300.0f,
	                                     float waveLength = 10.0f, ISceneNode* parent = nullptr, int id = -1,
	                                     const core::vector3df& position = core::vector3df(0, 0, 0),
	                                     const core::vector3df& rotation = core::vector3df(0, 0, 0),
	                                     const core::vector3df& scale = core::vector3df(1, 1, 1)) override;
	// An animated mesh takes this overload with a default threshold of 512, while a static mesh
	// takes the next one with 256. The same geometry can thus be split differently by the two
	// calls unless the threshold is passed.
	ISceneNode* addOctTreeSceneNode(IAnimatedMesh* mesh, ISceneNode* parent = nullptr, int id = -1,
	                                int minimalPolysPerNode = 512, bool alsoAddIfMeshPointerZero = false) override;
	ISceneNode* addOctTreeSceneNode(IMesh* mesh, ISceneNode* parent = nullptr, int id = -1,
	                                int minimalPolysPerNode = 256, bool alsoAddIfMeshPointerZero = false) override;
	ICameraSceneNode* addCameraSceneNode(ISceneNode* parent = nullptr,
	                                     const core::vector3df& position = core::vector3df(0, 0, 0),
	                                     const core::vector3df& lookat = core::vector3df(0, 0, 100),
	                                     int id = -1) override;
	ICameraSceneNode* addCameraSceneNodeTargetTraker(ISceneNode* parent = nullptr,
	                                                 const core::vector3df& position = core::vector3df(0, 0, 0),
	                                                 ISceneNode* target = nullptr, int id = -1) override;
	ICameraSceneNode* addCameraSceneNodeMaya(ISceneNode* parent = nullptr, float rotateSpeed = -1500.0f,
	                                         float zoomSpeed = 200.0f, float translationSpeed = 1500.0f,
	                                         int id = -1) override;
	ICameraSceneNode* addCameraSceneNodeFPS(ISceneNode* parent = nullptr, float rotateSpeed = 100.0f,
	                                        float moveSpeed = 500.0f, int id = -1, SKeyMap* keyMapArray = nullptr,
	                                        int keyMapSize = 0, bool noVerticalMovement = false,
	                                        float jumpSpeed = 0.0f) override;
	ILightSceneNode* addLightSceneNode(ISceneNode* parent = nullptr,
	                                   const core::vector3df& position = core::vector3df(0, 0, 0),
	                                   video::SColorf color = video::SColorf(1.0f, 1.0f, 1.0f, 1.0f),
	                                   float radius = 100.0f, int id = -1) override;
	IBillboardSceneNode* addBillboardSceneNode(ISceneNode* parent = nullptr,
	                                           const core::dimension2d<float>& size = core::dimension2d<float>(10, 10),
	                                           const core::vector3df& position = core::vector3df(0, 0, 0), int id = -1,
	                                           video::SColor colorTop = video::SColor(255, 255, 255, 255),
	                                           video::SColor colorBottom = video::SColor(255, 255, 255, 255)) override;
	ISceneNode* addSkyBoxSceneNode(video::ITexture* top, video::ITexture* bottom, video::ITexture* left,
	                               video::ITexture* right, video::ITexture* front, video::ITexture* back,
	                               ISceneNode* parent = nullptr, int id = -1) override;
	ISceneNode* addSkyDomeSceneNode(video::ITexture* texture, unsigned horiRes = 16, unsigned vertRes = 8,
	                                float texturePercentage = 0.9f, float spherePercentage = 2.0f,
	                                ISceneNode* parent = nullptr, int id = -1) override;
	IParticleSystemSceneNode*
	addParticleSystemSceneNode(bool withDefaultEmitter = true, ISceneNode* parent = nullptr, int id = -1,
	                           const core::vector3df& position = core::vector3df(0, 0, 0),
	                           const core::vector3df& rotation = core::vector3df(0, 0, 0),
	                           const core::vector3df& scale = core::vector3df(1, 1, 1)) override;
	ITerrainSceneNode* addTerrainSceneNode(const char* heightMapFileName, ISceneNode* parent = nullptr, int id = -1,
	                                       const core::vector3df& position = core::vector3df(0, 0, 0),
	                                       const core::vector3df& rotation = core::vector3df(0, 0, 0),
	                                       const core::vector3df& scale = core::vector3df(1, 1, 1),
	                                       video::SColor vertexColor = video::SColor(255, 255, 255, 255),
	                                       int maxLOD = 5, int patchSize = 17, int smoothFactor = 0,
	                                       bool addAlsoIfHeightmapEmpty = false) override;
	ITerrainSceneNode* addTerrainSceneNode(io::IReadFile* heightMapFile, ISceneNode* parent = nullptr, int id = -1,
	                                       const core::vector3df& position = core::vector3df(0, 0, 0),
	                                       const core::vector3df& rotation = core::vector3df(0, 0, 0),
	                                       const core::vector3df& scale = core::vector3df(1, 1, 1),
	                                       video::SColor vertexColor = video::SColor(255, 255, 255, 255),
	                                       int maxLOD = 5, int patchSize = 17, int smoothFactor = 0,
	                                       bool addAlsoIfHeightmapEmpty = false) override;
	ISceneNode* addQuake3SceneNode(IMesh* mesh, ISceneNode* parent = nullptr, int id = -1) override;
	ISceneNode* addEmptySceneNode(ISceneNode* parent = nullptr, int id = -1) override;
	IDummyTransformationSceneNode* addDummyTransformationSceneNode(ISceneNode* parent = nullptr, int id = -1) override;
	ITextSceneNode* addTextSceneNode(gui::IGUIFont* font, const char16_t* text,
	                                 video::SColor color = video::SColor(100, 255, 255, 255),
	                                 ISceneNode* parent = nullptr,
	                                 const core::vector3df& position = core::vector3df(0, 0, 0), int id = -1) override;
	IBillboardSceneNode*
	addBillboardTextSceneNode(gui::IGUIFont* font, const char16_t* text, ISceneNode* parent = nullptr,
	                          const core::dimension2d<float>& size = core::dimension2d<float>(10, 10),
	                          const core::vector3df& position = core::vector3df(0, 0, 0), int id = -1,
	                          video::SColor colorTop = video::SColor(255, 255, 255, 255),
	                          video::SColor colorBottom = video::SColor(255, 255, 255, 255)) override;

	IAnimatedMesh*
	addHillPlaneMesh(const char* name, const core::dimension2d<float>& tileSize,
	                 const core::dimension2d<int>& tileCount, video::SMaterial* material = nullptr,
	                 float hillHeight = 0.0f,
	                 const core::dimension2d<float>& countHills = core::dimension2d<float>(0, 0),
	                 const core::dimension2d<float>& textureRepeatCount = core::dimension2d<float>(1, 1)) override;
	IAnimatedMesh*
	addTerrainMesh(const char* meshname, video::IImage* texture, video::IImage* heightmap,
	               const core::dimension2d<float>& stretchSize = core::dimension2d<float>(10, 10),
	               float maxHeight = 200.0f,
	               const core::dimension2d<int>& defaultVertexBlockSize = core::dimension2d<int>(64, 64)) override;
	IAnimatedMesh* addArrowMesh(const char* name, video::SColor vtxColor0 = video::SColor(255, 255, 255, 255),
	                            video::SColor vtxColor1 = video::SColor(255, 255, 255, 255),
	                            unsigned tesselationCylinder = 4, unsigned tesselationCone = 8, float height = 1.0f,
	                            float cylinderHeight = 0.6f, float width0 = 0.05f, float width1 = 0.3f) override;
	IAnimatedMesh* addSphereMesh(const char* name, float radius = 5.0f, unsigned polyCountX = 16,
	                             unsigned polyCountY = 16) override;

	// The root is this very object seen through its node base, not a separate allocation. It lives
	// exactly as long as the manager, so do not release it as if it were an ordinary node.
	ISceneNode* getRootSceneNode() override { return this; }
	ISceneNode* getSceneNodeFromId(int id, ISceneNode* start = nullptr) override;
	ISceneNode* getSceneNodeFromUID(const char* uid, ISceneNode* start = nullptr) override;
	ISceneNode* getSceneNodeFromName(const char* name, ISceneNode* start = nullptr) override;
	ISceneNode* getSceneNodeFromType(ESCENE_NODE_TYPE type, ISceneNode* start = nullptr) override;
	void getSceneNodesFromType(ESCENE_NODE_TYPE type, core::array<ISceneNode*>& outNodes,
	                           ISceneNode* start = nullptr) override;
	// Can be null, for example after removeAll, so code that needs a view has to check. The
	// pointer comes without an added reference.
	ICameraSceneNode* getActiveCamera() const override { return ActiveCamera; }
	void setActiveCamera(ICameraSceneNode* camera) override;
	void setShadowColor(video::SColor color = video::SColor(150, 0, 0, 0)) override { ShadowColor = color; }
	video::SColor getShadowColor() const override { return ShadowColor; }

	// The material is passed on by address and not copied, so it must stay valid and unchanged in
	// its sort order until the list is drawn; a pointer to a local variable would dangle. The sort
	// position matters for transparent entries only, as addSolidEntry takes none. Leaving out the
	// layer passes ESNRP_NODE_LAYER, which the entry replaces by the node's own layer.
	bool registerNodeForRendering(ISceneNode* node, const video::SMaterial* material = nullptr, void* data = nullptr,
	                              E_SCENE_NODE_RENDER_PASS pass = ESNRP_AUTOMATIC,
	                              const core::vector3df* sortPosition = nullptr, int layer = ESNRP_NODE_LAYER) override;
	void drawAll(ISceneNode* root = nullptr) override;
	// Function and context are replaced together, so a filter is not left with the context of the
	// one before it. The context is a bare pointer that the manager does not own: the caller keeps
	// it alive for as long as the filter is set.
	void setEntryFilter(EntryFilter filter, void* context) override
	{
		Filter = filter;
		FilterContext = context;
	}
	// Belongs before drawAll in a frame. Transparent entries are sorted by world translation, so
	// without a fresh update they would be ordered by where the nodes stood at the previous one.
	void update(float time = -123456.0f, bool timeOnly = false) override;
	// Only flips a flag; entries already in the render lists are neither dropped nor added.
	void enableCulling() override { CullingEnabled = true; }
	void disableCulling() override { CullingEnabled = false; }
	bool isCullingEnabled() const override { return CullingEnabled; }

	ISceneNodeAnimator* createRotationAnimator(const core::vector3df& rotationPerSecond) override;
	ISceneNodeAnimator* createFlyCircleAnimator(const core::vector3df& center = core::vector3df(0, 0, 0),
	                                            float radius = 100.0f, float speed = 0.001f,
	                                            const core::vector3df& direction = core::vector3df(0, 1, 0)) override;
	ISceneNodeAnimator* createFlyStraightAnimator(const core::vector3df& startPoint, const core::vector3df& endPoint,
	                                              unsigned timeForWay, bool loop = false) override;
	ISceneNodeAnimator* createTextureAnimator(const core::array<video::ITexture*>& textures, int timePerFrame,
	                                          bool loop = true) override;
	ISceneNodeAnimator* createDeleteAnimator(unsigned timeMs) override;
	// The ellipsoid is given by its radii, so the default (30, 60, 30) is a body 60 wide, 120 high
	// and 60 deep. Default gravity points down the y axis.
	ISceneNodeAnimator*
	createCollisionResponseAnimator(ITriangleSelector* world, ISceneNode* sceneNode,
	                                const core::vector3df& ellipsoidRadius = core::vector3df(30, 60, 30),
	                                const core::vector3df& gravityPerSecond = core::vector3df(0, -100.0f, 0),
	                                const core::vector3df& ellipsoidTranslation = core::vector3df(0, 0, 0),
	                                float slidingValue = 0.0005f) override;
	ISceneNodeAnimator* createFollowSplineAnimator(int startTime, const core::array<core::vector3df>& points,
	                                               float speed = 1.0f, float tightness = 0.5f) override;
	ITriangleSelector* createTriangleSelector(IMesh* mesh, ISceneNode* node) override;
	void addExternalMeshLoader(IMeshLoader* externalLoader) override;
	ISceneCollisionManager* getSceneCollisionManager() override;
	IMeshManipulator* getMeshManipulator() override;
	// For a node that must go while the tree or the render lists are still in use, as when an
	// animator removes its own node. The call only queues it; clearDeletionList does the removal.
	void addToDeletionQueue(ISceneNode* node) override;
	bool postEventFromUser(const SEvent& event) override;
	void clear() override;
	io::IAttributes* getParameters() override { return Parameters; }
	// A node registered in both the solid and the transparent pass is rendered once for each, and
	// asks here which of its buffers to draw this time. CMeshSceneNode is such a node.
	E_SCENE_NODE_RENDER_PASS getSceneNodeRenderPass() const override { return CurrentRenderPass; }
	E_SCENE_NODE_RENDER_PASS setSceneNodeRenderPass(E_SCENE_NODE_RENDER_PASS pass) override;

	// The default is simply slot 0 of the list, so the factory meant as the default has to be
	// registered before the others. The animator factories follow the same rule.
	ISceneNodeFactory* getDefaultSceneNodeFactory() override { return getSceneNodeFactory(0); }
	void registerSceneNodeFactory(ISceneNodeFactory* factoryToAdd) override;
	unsigned getRegisteredSceneNodeFactoryCount() const override { return SceneNodeFactoryList.size(); }
	ISceneNodeFactory* getSceneNodeFactory(unsigned index) override;
	ISceneNodeAnimatorFactory* getDefaultSceneNodeAnimatorFactory() override { return getSceneNodeAnimatorFactory(0); }
	void registerSceneNodeAnimatorFactory(ISceneNodeAnimatorFactory* factoryToAdd) override;
	unsigned getRegisteredSceneNodeAnimatorFactoryCount() const override { return SceneNodeAnimatorFactoryList.size(); }
	ISceneNodeAnimatorFactory* getSceneNodeAnimatorFactory(unsigned index) override;
	const char* getSceneNodeTypeName(ESCENE_NODE_TYPE type) override;
	ISceneNode* addSceneNode(const char* sceneNodeTypeName, ISceneNode* parent = nullptr) override;
	ISceneManager* createNewSceneManager(bool cloneContent = false) override;

	bool loadScene(const char* filename, ISceneUserDataSerializer* userDataSerializer = nullptr) override;
	bool loadScene(io::IReadFile* file, ISceneUserDataSerializer* userDataSerializer = nullptr) override;
	bool saveScene(io::IWriteFile* file, ISceneUserDataSerializer* userDataSerializer = nullptr) override;
	bool saveScene(const char* filename, ISceneUserDataSerializer* userDataSerializer = nullptr) override;
	// Answers null for each writer type, so a caller must check the result before using it.
	IMeshWriter* createMeshWriter(EMESH_WRITER_TYPE type) override { return nullptr; }

	void setAmbientLight(const video::SColorf& ambientColor) override { AmbientLight = ambientColor; }
	// Returns a reference to the member, so a later setAmbientLight shows through it. Copy the
	// colour if the old value is needed, for instance to restore it.
	const video::SColorf& getAmbientLight() const override { return AmbientLight; }
	bool isCulled(const ISceneNode* node) override;
	bool isCulled(const core::aabbox3df& box, E_CULLING_TYPE type) override;
	ISceneNode* getCurrentRenderedNode(void** data = nullptr, int* layer = nullptr) override;
	ISceneNode* getNextRenderedNode(void** data = nullptr, int* layer = nullptr) override;
	bool isTransparentPassRegisteredAsSolid() const override { return RegisterTransparentAsSolid; }
	// Sets the flag alone: entries that were registered before the call stay in the list they are
	// in.
	void setRegisterTransparentPassAsSolid(bool value) override { RegisterTransparentAsSolid = value; }

	// The root node.
	void render(void* data) override {}
	//! Never asked: an empty box.
	const core::aabbox3df& getBoundingBox() const override;
	//! Also leaves no active camera.
	void removeAll() override;
	ESCENE_NODE_TYPE getType() const override { return ESNT_SCENE_MANAGER; }
	//! "Name", "Id", "AmbientLight".
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	//! Reads them and puts the root back at the origin, visible and unscaled.
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	//! Asks the animator factories, first registered first; null when none knows the type.
	const char* getAnimatorTypeName(ESCENE_NODE_ANIMATOR_TYPE type);

	// Render-list entries.
	struct SUnsortedNodeEntry
	{
		// Not explicit, so a bare node pointer converts to an entry with null data. Neither
		// pointer is owned, and nothing is grabbed or released when entries are copied or moved
		// within a list.
		SUnsortedNodeEntry(ISceneNode* node = nullptr, void* data = nullptr) : Node(node), RenderData(data) {}
		ISceneNode* Node;
		void* RenderData;
	};

	//! Lights, nearest first.
	struct SDistanceNodeEntry
	{
		SDistanceNodeEntry(ISceneNode* node = nullptr, void* data = nullptr, double distance = 0.0)
		    : Node(node), RenderData(data), Distance(distance)
		{
		}
		// Less means drawn earlier: a light at distance 4 comes before one at 9. At equal
		// distances neither is less than the other, which leaves their order to the list.
		bool operator<(const SDistanceNodeEntry& other) const { return Distance < other.Distance; }
		ISceneNode* Node;
		void* RenderData;
		double Distance;
	};

	//! Solid entries: higher layer first; then materials (equal ones by
	//! ascending render vertex count); a missing material first, two missing
	//! ones in node creation order.
	struct SDefaultNodeEntry
	{
		// Fills an empty slot. A null Node marks it as unused, and it must not be compared or
		// drawn as a real entry.
		SDefaultNodeEntry() : Node(nullptr), RenderData(nullptr), Material(nullptr), Layer(0) {}
		//! layer ESNRP_NODE_LAYER takes the node's own.
		SDefaultNodeEntry(ISceneNode* node, const video::SMaterial* material, void* data, int layer);
		// Less means drawn earlier, so an entry on layer 5 is less than one on layer 2. Any change
		// must keep this a strict weak ordering, with no entry less than itself and no two each
		// less than the other, or the sorted list loses its order.
		bool operator<(const SDefaultNodeEntry& other) const;
		ISceneNode* Node;
		void* RenderData;
		// Borrowed from whoever registered the entry, and null when no material was given, so the
		// comparison has to test it before reading it.
		const video::SMaterial* Material;
		// A real layer number: the constructor has already replaced ESNRP_NODE_LAYER, so
		// comparisons need not know that marker.
		int Layer;
	};

	//! Transparent entries: higher layer first, then back to front, then as
	//! solid entries.
	struct STransparentNodeEntry : public SDefaultNodeEntry
	{
		STransparentNodeEntry() : Distance(0.0f) {}
		//! The distance is the squared one from the camera to the sort position
		//! (the node's world translation without one) plus the node's camera offset.
		STransparentNodeEntry(ISceneNode* node, const core::vector3df& cameraPosition, const video::SMaterial* material,
		                      void* data, const core::vector3df* sortPosition, int layer);
		// Within a layer the larger distance is less and is drawn first. With the camera at the
		// origin, a node at (3, 0, 4) has 9 + 16 = 25 and one at (0, 0, 10) has 100, so the second
		// is drawn first. A camera offset of 80 lifts the first to 105 and turns the order round.
		bool operator<(const STransparentNodeEntry& other) const;
		// Squared length plus offset, not a length. The offset is added after squaring, so the
		// same offset outweighs a larger gap in world units near the camera than far from it.
		float Distance;
	};

	//! The node being rendered and the one after it.
	struct SRenderedNodeInfo
	{
		// Both nodes start as null, so a query made before any entry has been announced finds
		// nothing.
		SRenderedNodeInfo()
		    : CurrentNode(nullptr),
		      CurrentData(nullptr),
		      CurrentLayer(0),
		      NextNode(nullptr),
		      NextData(nullptr),
		      NextLayer(0)
		{
		}
		// Moves the window on by one entry, so it runs one call ahead of drawing. For entries A
		// and B, setNext(A) leaves no current node and A as next; setNext(B) makes A current and B
		// next; a last call with a null node makes B current with nothing after it. Without that
		// last call the final entry would never become current.
		void setNext(ISceneNode* node, void* data, int layer)
		{
			// The three Next fields must be copied out before they are overwritten below; in the
			// other order current and next would be the same entry.
			CurrentNode = NextNode;
			CurrentData = NextData;
			CurrentLayer = NextLayer;
			NextNode = node;
			NextData = data;
			NextLayer = layer;
		}
		ISceneNode* CurrentNode;
		void* CurrentData;
		int CurrentLayer;
		ISceneNode* NextNode;
		void* NextData;
		int NextLayer;
	};

	// Fixed capacities of the render lists.
	static constexpr int CAMERA_LIST_SIZE = 16;
	static constexpr int LIGHT_LIST_SIZE = 32;
	static constexpr int SKY_BOX_LIST_SIZE = 16;
	// Capacities count entries, not nodes: a node that registers twice for a pass takes two
	// places.
	static constexpr int SOLID_LIST_SIZE = 1024;
	static constexpr int SHADOW_LIST_SIZE = 16;
	static constexpr int TRANSPARENT_LIST_SIZE = 4096;
	//! Nodes nested deeper in a scene file are read over.
	static constexpr int MAX_SCENE_FILE_DEPTH = 256;

private:
	// Serves the sorted lists, while the overload after it serves the camera, sky and shadow
	// lists. Light entries carry no Layer, unlike solid and transparent ones, so a body common to
	// all sorted types can count on Node and RenderData only.
	template <class T>
	void renderList(E_SCENE_NODE_RENDER_PASS pass, core::sortedarray<T>& list);
	void renderList(E_SCENE_NODE_RENDER_PASS pass, core::unsortedarray<SUnsortedNodeEntry>& list);
	// Must not run while a render list still holds a queued node, because the entries keep bare
	// pointers that would then dangle.
	void clearDeletionList();
	// Takes no sort position, unlike addTransparentEntry, because solid entries are ordered by
	// layer and material and not by distance.
	void addSolidEntry(ISceneNode* node, const video::SMaterial* material, void* data, int layer);
	void addTransparentEntry(ISceneNode* node, const video::SMaterial* material, void* data,
	                         const core::vector3df* sortPosition, int layer);
	//! load(file) on the named file opened through the file system; without
	//! the file, the line notOpened and load's empty answer.
	template <class Load>
	auto withFile(const char* filename, const char* notOpened, Load load) -> decltype(load(nullptr));
	//! Attaches a new node under the parent (the root when null) and lets go
	//! of the creation reference.
	template <class T>
	T* attach(T* node, ISceneNode* parent);
	//! Wraps a generated mesh (taking its reference) as the one frame of a new
	//! animated mesh kept by the cache under the name; null stays null.
	IAnimatedMesh* cacheGenerated(const char* name, IMesh* mesh);

	// Scene files.
	typedef io::IEngineXMLReader<char16_t, IReferenceCounted> XMLReader;
	// Calls itself for nested nodes with a greater depth, and MAX_SCENE_FILE_DEPTH bounds that
	// recursion and so the stack a file can use. Elements beyond the limit still have to be
	// consumed up to their closing tag, or the reader would take their contents for those of an
	// outer node.
	void readSceneNode(XMLReader* reader, ISceneNode* parent, ISceneUserDataSerializer* serializer, int depth);
	// All the read helpers share one forward-only reader. Each must stop at the end of its own
	// element: stopping early or reading past it makes the caller misread what follows.
	void readMaterials(XMLReader* reader, ISceneNode* node);
	void readAnimators(XMLReader* reader, ISceneNode* node);
	void readUserData(XMLReader* reader, ISceneNode* node, ISceneUserDataSerializer* serializer);
	io::IAttributes* readAttributeBlock(XMLReader* reader);
	//! use(attributes) for each <attributes> block up to the end of the
	//! element named closing; the block is released after use.
	template <class Use>
	void readAttributeBlocks(XMLReader* reader, const char16_t* closing, Use use);
	// The counterpart of readSceneNode. The element names and nesting written here have to be the
	// ones that the read helpers look for, so change both sides together.
	void writeSceneNode(io::IXMLWriter* writer, ISceneNode* node, ISceneUserDataSerializer* serializer);

	video::IVideoDriver* Driver;
	io::IFileSystem* FileSystem;
	gui::IGUIEnvironment* GUIEnvironment;
	gui::ICursorControl* CursorControl;
	// Owned by this manager. Its pointer back to the manager carries no reference, so the two do
	// not keep each other alive, and it must not be used after the manager is gone.
	ISceneCollisionManager* CollisionManager;
	core::array<IMeshLoader*> MeshLoaderList;
	// Order matters: the position is the index that getSceneNodeFactory takes, and slot 0 is the
	// default factory.
	core::array<ISceneNodeFactory*> SceneNodeFactoryList;
	core::array<ISceneNodeAnimatorFactory*> SceneNodeAnimatorFactoryList;
	ICameraSceneNode* ActiveCamera;
	io::IAttributes* Parameters;
	// The constructor accepts an existing cache, so this one may be shared with other managers.
	// Clearing it then takes the meshes out of the cache for them as well.
	IMeshCache* MeshCache;

	// The capacity is not part of the list types, so it has to be set from the constants above at
	// run time. The entries are good for one drawing only, and each list must be empty before
	// nodes register again.
	core::unsortedarray<SUnsortedNodeEntry> CameraList;
	core::sortedarray<SDistanceNodeEntry> LightList;
	core::unsortedarray<SUnsortedNodeEntry> SkyBoxList;
	core::sortedarray<SDefaultNodeEntry> SolidNodeList;
	core::unsortedarray<SUnsortedNodeEntry> ShadowNodeList;
	core::sortedarray<STransparentNodeEntry> TransparentNodeList;
	// Nodes waiting for clearDeletionList. They stay in the tree meanwhile, so a search can still
	// find them.
	core::array<ISceneNode*> DeletionList;

	// Must be up to date before nodes register, since a transparent entry computes its distance in
	// its constructor. Changing it later does not reorder entries already in a list.
	core::vector3df CamWorldPos;
	E_SCENE_NODE_RENDER_PASS CurrentRenderPass;
	SRenderedNodeInfo RenderedNodeInfo;
	video::SColorf AmbientLight;
	video::SColor ShadowColor;
	// Has no initialiser, like the other plain fields here apart from Filter and FilterContext, so
	// the constructor must give it a value.
	bool CullingEnabled;
	bool RegisterTransparentAsSolid;
	// Null until setEntryFilter is called, so it has to be tested before each use.
	EntryFilter Filter = nullptr;
	void* FilterContext = nullptr;
	float SceneTime;
};

} // namespace scene
} // namespace engine
