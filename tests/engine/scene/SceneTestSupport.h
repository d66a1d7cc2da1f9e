/*
 * Lets scene graph tests run without a graphics device and read back what happened as plain
 * strings, lists and counters. SceneTest creates the driver and a scene manager on top of it; a
 * test hangs nodes under the root, updates or draws, and then checks the driver's Events and Drawn
 * or the log that the nodes wrote in render. Objects are reference counted: the mesh makers hand
 * their one reference to the caller, while addTestNode leaves the node to the tree. ScopedLog
 * replaces the global logger, so warnings can be counted while it lives.
 */
#pragma once
// Test doubles for the scene graph: a null driver that records what the scene
// asks of it (and has transparent renderers for the transparent built-in
// material types), a node that registers as told and records its renders,
// coloured box meshes, and a serializer that records its callbacks.
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "../os/CapturingLogger.h"
#include "io/IAttributes.h"
#include "os/Printer.h"
#include "scene/CMeshBuffer.h"
#include "scene/CSceneManager.h"
#include "scene/ISceneNode.h"
#include "scene/ISceneUserDataSerializer.h"
#include "scene/SAnimatedMesh.h"
#include "scene/SMesh.h"
#include "video/CNullDriver.h"
#include "video/S3DVertexComponentArrays.h"
#include "video/IMaterialRenderer.h"
#include "video/IImage.h"
#include "video/ITexture.h"
#include "video/SMaterial.h"

namespace scenetest
{

// A texture without pixels: a name and a size.
class TestTexture : public engine::video::ITexture
{
public:
	TestTexture(const char* name, engine::core::dimension2d<int> size) : ITexture(name), Size(size) {}
	void* lock(bool) override { return nullptr; }
	void unlock() override {}
	const engine::core::dimension2d<int>& getOriginalSize() const override { return Size; }
	const engine::core::dimension2d<int>& getSize() const override { return Size; }
	engine::video::E_DRIVER_TYPE getDriverType() const override { return engine::video::EDT_NULL; }
	engine::video::ECOLOR_FORMAT getColorFormat() const override { return engine::video::ECF_A8R8G8B8; }
	// Four bytes per pixel of A8R8G8B8 without padding: a width of 4 gives 16.
	unsigned getPitch() const override { return unsigned(Size.Width) * 4; }
	void regenerateMipMapLevels() override {}
	engine::core::dimension2d<int> Size;
};

class TestRenderer : public engine::video::IMaterialRenderer
{
public:
	explicit TestRenderer(bool transparent) : Transparent(transparent) {}
	bool isTransparent() const override { return Transparent; }
	unsigned getVertexAttributeMask() const override { return 0; }
	bool Transparent;
};

// A type missing from this list counts as solid, so a new transparent built-in type has to be
// added here before its renderer reports it as transparent.
inline bool isTransparentType(unsigned type)
{
	using namespace engine::video;
	switch (type) {
	case EMT_TRANSPARENT_ADD_COLOR:
	case EMT_TRANSPARENT_ALPHA_CHANNEL:
	case EMT_TRANSPARENT_ALPHA_CHANNEL_REF:
	case EMT_TRANSPARENT_VERTEX_ALPHA:
	case EMT_TRANSPARENT_REFLECTION_2_LAYER:
	case EMT_NORMAL_MAP_TRANSPARENT_ADD_COLOR:
	case EMT_NORMAL_MAP_TRANSPARENT_VERTEX_ALPHA:
	case EMT_PARALLAX_MAP_TRANSPARENT_ADD_COLOR:
	case EMT_PARALLAX_MAP_TRANSPARENT_VERTEX_ALPHA:
	case EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA: return true;
	default: return false;
	}
}

// The null driver, recording what the scene graph asks of it.
class RecordingDriver : public engine::video::CNullDriver
{
public:
	explicit RecordingDriver(engine::core::dimension2d<int> size = engine::core::dimension2d<int>(800, 480))
	    : CNullDriver(nullptr, size)
	{
		// A renderer's position has to match its type number, so one is added for each type in
		// ascending order, solid ones included; a skipped type would shift all later ones.
		for (unsigned i = 0; i < engine::video::EMT_BUILT_IN_COUNT; ++i)
			addAndDropMaterialRenderer(new TestRenderer(isTransparentType(i)));
	}

	engine::video::ITexture* createDeviceDependentTexture(engine::video::IImage* image, const char* name) override
	{
		return new TestTexture(name, image ? image->getDimension() : engine::core::dimension2d<int>(1, 1));
	}
	void setTransform(engine::video::E_TRANSFORMATION_STATE state, const engine::core::matrix4& mat) override
	{
		// Events keeps the order of all the calls, while Transforms keeps only the last matrix of
		// each state.
		Events.push_back(std::string("transform ") + std::to_string(int(state)));
		CNullDriver::setTransform(state, mat);
		Transforms[state] = mat;
	}
	void setMaterial(const engine::video::SMaterial& material) override
	{
		Events.push_back("material " + std::to_string(material.MaterialType));
		// Stored by value, so a test can still read it after the scene's own material has changed
		// or gone.
		LastMaterial = material;
		CNullDriver::setMaterial(material);
	}
	void drawMeshBuffer(const engine::scene::IMeshBuffer* buffer) override
	{
		Events.push_back("draw");
		Drawn.push_back(buffer);
		// Float positions and normals of component-array buffers as they are at the draw.
		std::vector<float> positions, normals;
		if (buffer && buffer->getVertexType() == engine::video::EVT_COMPONENT_ARRAYS) {
			const auto* a = static_cast<const engine::video::S3DVertexComponentArrays*>(buffer->getVertices());
			const auto copy = [buffer](const engine::video::S3DVertexComponentArrays::SComponent& c,
			                           std::vector<float>& out) {
				// Indices are absolute and the end is exclusive: a buffer from 10 to 14 copies
				// vertices 10 to 13. A component without data gives an empty list.
				for (unsigned v = buffer->getVertexIndexStart(); c.Data && v < buffer->getVertexIndexEnd(); ++v) {
					const auto* p = reinterpret_cast<const float*>(static_cast<const unsigned char*>(c.Data) +
					                                               size_t(v) * c.Stride);
					out.insert(out.end(), p, p + 3);
				}
			};
			copy(a->Position, positions);
			copy(a->Normal, normals);
		}
		// Pushed for each draw, empty or not, so index i means the same draw here and in Drawn.
		DrawnPositions.push_back(positions);
		DrawnNormals.push_back(normals);
	}
	// With ProvideProcessBuffers, vertex memory for software-computed
	// vertices: positions (and normals) packed as the GL driver packs them,
	// each request a block of its own kept until the driver goes.
	unsigned getProcessBuffer(unsigned start, unsigned end, unsigned mask, engine::video::E_PROCESS_BUFFER_TYPE type,
	                          engine::video::S3DVertexComponentArrays& arrays, engine::video::IDriverBinding** binding,
	                          bool allocate) override
	{
		// On refusal the arrays and Events stay untouched and 8 comes back, against 4 when a block
		// is handed out.
		if (!ProvideProcessBuffers || start >= end)
			return 8;
		const unsigned stride = (mask & engine::video::EVA_NORMAL) ? 24 : 12;
		// Start 10 and end 14 with normals make 4 * 24 / 4 + 1 = 25 floats. The fill of -1 helps a
		// vertex that was not written to stand out.
		Blocks.emplace_back(size_t(end - start) * stride / 4 + 1, -1.0f);
		// Shifts the base back by start vertices, so callers index with absolute numbers: with
		// start 10 and stride 24 it lies 240 bytes before the block, and vertex 10 falls on the
		// block's first float. The sum is done on integers because pointer arithmetic outside the
		// block is undefined.
		unsigned char* base = reinterpret_cast<unsigned char*>(reinterpret_cast<uintptr_t>(Blocks.back().data()) -
		                                                       uintptr_t(start) * stride);
		arrays.Position.Data = base;
		arrays.Position.Stride = stride;
		if (mask & engine::video::EVA_NORMAL) {
			arrays.Normal.Data = base + 12;
			arrays.Normal.Stride = stride;
		}
		Events.push_back(type == engine::video::EPBT_TEMPORARY ? "temporary vertices" : "persistent vertices");
		return 4;
	}
	void releaseProcessBuffer(engine::video::E_PROCESS_BUFFER_TYPE type, void* data, unsigned start,
	                          unsigned stride) override
	{
		// Frees nothing: the block stays in Blocks, so recorded pointers into it remain valid
		// until the driver goes.
		Events.push_back("release vertices");
	}
	void drawVertexPrimitiveList(const void* vertices, const void* indices, unsigned vertexStart, unsigned vertexEnd,
	                             unsigned primitiveCount, engine::video::E_VERTEX_TYPE vertexType,
	                             engine::scene::E_PRIMITIVE_TYPE primitiveType, engine::video::E_INDEX_TYPE indexType,
	                             engine::video::IDriverBinding** binding) override
	{
		Events.push_back("primitives " + std::to_string(primitiveCount));
	}
	void draw3DBox(const engine::core::aabbox3df& box, engine::video::SColor color) override
	{
		Events.push_back("box");
	}
	void draw3DLine(const engine::core::vector3df& start, const engine::core::vector3df& end,
	                engine::video::SColor color) override
	{
		Events.push_back("line");
	}
	void addDynamicLight(const engine::video::SLight& light) override
	{
		Events.push_back("light");
		CNullDriver::addDynamicLight(light);
	}
	unsigned getMaximalDynamicLightAmount() const override { return MaxLights; }
	void drawStencilShadow(bool clear, engine::video::SColor a, engine::video::SColor b, engine::video::SColor c,
	                       engine::video::SColor d) override
	{
		Events.push_back("stencil shadow");
	}
	void setOption(unsigned option, bool on) override
	{
		Events.push_back("option " + std::to_string(option) + (on ? " on" : " off"));
		CNullDriver::setOption(option, on);
	}

	std::vector<std::string> Events;
	std::vector<const engine::scene::IMeshBuffer*> Drawn;
	std::vector<std::vector<float>> DrawnPositions, DrawnNormals;
	bool ProvideProcessBuffers = false;
	std::list<std::vector<float>> Blocks;
	engine::core::matrix4 Transforms[engine::video::ETS_COUNT];
	engine::video::SMaterial LastMaterial;
	unsigned MaxLights = 8;
};

// A node that registers as told and records each render in a shared log.
class TestNode : public engine::scene::ISceneNode
{
public:
	// The log and the material are borrowed and must outlive their use by the node. The node
	// starts detached, with one reference for the caller.
	TestNode(std::vector<std::string>* log, const char* name, engine::scene::E_SCENE_NODE_RENDER_PASS pass,
	         const engine::video::SMaterial* material = nullptr, int layer = engine::scene::ESNRP_NODE_LAYER)
	    : Log(log), Pass(pass), Material(material), Layer(layer)
	{
		setName(name);
		Box = engine::core::aabbox3df(-1, -1, -1, 1, 1, 1);
	}

	void OnRegisterSceneNode() override
	{
		// Returning before the base call also leaves the children out, since that call passes the
		// registration on to them.
		if (!isVisible())
			return;
		if (SceneManager)
			Registered = SceneManager->registerNodeForRendering(this, Material, Data, Pass, SortPosition, Layer);
		ISceneNode::OnRegisterSceneNode();
	}
	void render(void* data) override
	{
		++Renders;
		std::string entry = getName();
		// What the manager reports about the current render is meant for this moment, so it is
		// copied into fields for later checks. Without a manager the layer and pass keep their -1
		// defaults.
		if (SceneManager) {
			engine::scene::ISceneNode* next = SceneManager->getNextRenderedNode();
			NextSeen = next;
			int layer = 0;
			SceneManager->getCurrentRenderedNode(nullptr, &layer);
			CurrentLayerSeen = layer;
			PassSeen = SceneManager->getSceneNodeRenderPass();
		}
		if (Log)
			Log->push_back(entry);
	}
	int getRenderVertexCount(void* data) const override { return VertexCount; }
	const engine::core::aabbox3df& getBoundingBox() const override { return Box; }
	engine::scene::ESCENE_NODE_TYPE getType() const override { return Type; }
	engine::scene::ISceneNode* clone() override
	{
		if (!Clonable)
			return nullptr;
		// The caller gets the one reference to the copy. cloneMembers takes over what the base
		// class knows; Type, Data and VertexCount belong to this class and stay at their defaults,
		// which is also why Clonable is set by hand.
		TestNode* copy = new TestNode(Log, getName(), Pass, Material, Layer);
		copy->cloneMembers(this);
		copy->Clonable = true;
		return copy;
	}

	std::vector<std::string>* Log;
	engine::scene::E_SCENE_NODE_RENDER_PASS Pass;
	const engine::video::SMaterial* Material;
	int Layer;
	// Passed to the manager at each registration; the node neither owns nor reads it.
	void* Data = nullptr;
	const engine::core::vector3df* SortPosition = nullptr;
	int VertexCount = -1;
	engine::core::aabbox3df Box;
	engine::scene::ESCENE_NODE_TYPE Type = engine::scene::ESNT_UNKNOWN;
	bool Clonable = false;
	bool Registered = false;
	int Renders = 0;
	engine::scene::ISceneNode* NextSeen = nullptr;
	int CurrentLayerSeen = -1;
	int PassSeen = -1;
};

// A TestNode made and attached under the parent (the root when null), held by the tree.
inline TestNode* addTestNode(engine::scene::ISceneManager* smgr, std::vector<std::string>* log, const char* name,
                             engine::scene::E_SCENE_NODE_RENDER_PASS pass,
                             const engine::video::SMaterial* material = nullptr,
                             engine::scene::ISceneNode* parent = nullptr)
{
	TestNode* node = new TestNode(log, name, pass, material);
	(parent ? parent : smgr->getRootSceneNode())->addChild(node);
	// The parent took its reference in addChild. Dropping the one from new leaves the tree as sole
	// holder, so the returned pointer is good only while the node stays attached or someone grabs
	// it.
	node->drop();
	return node;
}

// A mesh buffer holding an axis-aligned box of twelve triangles.
inline engine::scene::SMeshBuffer* makeBoxBuffer(const engine::core::vector3df& min, const engine::core::vector3df& max,
                                                 engine::video::SColor color = engine::video::SColor(255, 255, 255,
                                                                                                     255),
                                                 unsigned materialType = engine::video::EMT_SOLID)
{
	using engine::core::vector3df;
	engine::scene::SMeshBuffer* buffer = new engine::scene::SMeshBuffer();
	// The bits of i choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. For i = 5 that is
	// max X, min Y, max Z.
	for (int i = 0; i < 8; ++i) {
		const vector3df p((i & 1) ? max.X : min.X, (i & 2) ? max.Y : min.Y, (i & 4) ? max.Z : min.Z);
		buffer->Vertices.push_back(
		    engine::video::S3DVertex(p, vector3df(0, 0, -1), color, engine::core::vector2df(0, 0)));
	}
	// Each triangle a, b, c is wound so that the cross product of b - a and c - a points out of
	// the box, given min below max. For 0, 2, 1 in a unit box, (0, 1, 0) and (1, 0, 0) give (0, 0,
	// -1), the side at min Z. Code that works from the facing of triangles, such as shadow
	// volumes, depends on this order.
	const unsigned short faces[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
	                                  2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
	for (unsigned short index : faces)
		buffer->Indices.push_back(index);
	buffer->recalculateBoundingBox();
	buffer->Material.setMaterialType(materialType);
	buffer->Material.setFlag(engine::video::EMF_LIGHTING, false);
	return buffer;
}

// A mesh of one box per given material type; one reference for the caller.
inline engine::scene::SMesh* makeBoxMesh(const std::vector<unsigned>& materialTypes,
                                         engine::video::SColor color = engine::video::SColor(255, 255, 255, 255))
{
	engine::scene::SMesh* mesh = new engine::scene::SMesh();
	// The boxes are 2 wide and their centres 3 apart, so they span -1 to 1, 2 to 4 and so on
	// without touching.
	float x = 0.0f;
	for (unsigned type : materialTypes) {
		engine::scene::SMeshBuffer* buffer =
		    makeBoxBuffer(engine::core::vector3df(x - 1, -1, -1), engine::core::vector3df(x + 1, 1, 1), color, type);
		mesh->addMeshBuffer(buffer);
		buffer->drop();
		x += 3.0f;
	}
	mesh->recalculateBoundingBox();
	return mesh;
}

// An animated mesh of frameCount frames, frame i a box of i + 1 units; one
// reference for the caller.
inline engine::scene::SAnimatedMesh* makeFramedMesh(unsigned frameCount)
{
	engine::scene::SAnimatedMesh* animated = new engine::scene::SAnimatedMesh();
	for (unsigned i = 0; i < frameCount; ++i) {
		engine::scene::SMesh* mesh = new engine::scene::SMesh();
		// Half the edge length: frame 0 reaches from -1 to 1 and frame 2 from -3 to 3, so a
		// bounding box tells which frame it came from.
		const float s = float(i + 1);
		engine::scene::SMeshBuffer* buffer =
		    makeBoxBuffer(engine::core::vector3df(-s, -s, -s), engine::core::vector3df(s, s, s));
		mesh->addMeshBuffer(buffer);
		buffer->drop();
		mesh->recalculateBoundingBox();
		animated->addMesh(mesh);
		mesh->drop();
	}
	animated->recalculateBoundingBox();
	return animated;
}

// Records the scene-file callbacks: "create <name>" and "data <name> <attribute count>".
class RecordingSerializer : public engine::scene::ISceneUserDataSerializer
{
public:
	void OnCreateNode(engine::scene::ISceneNode* node) override
	{
		Calls.push_back(std::string("create ") + node->getName());
	}
	void OnReadUserData(engine::scene::ISceneNode* node, engine::io::IAttributes* userData) override
	{
		Calls.push_back(std::string("data ") + node->getName() + " " + std::to_string(userData->getAttributeCount()));
		// Only nodes whose data has this attribute leave an entry here, as "name=value"; the line
		// above logs the others too.
		if (userData->existsAttribute("Kind"))
			Kinds.push_back(std::string(node->getName()) + "=" + userData->getAttributeAsString("Kind").c_str());
	}
	engine::io::IAttributes* createUserData(engine::scene::ISceneNode* node) override { return nullptr; }

	std::vector<std::string> Calls;
	std::vector<std::string> Kinds;
};

// A scene manager over the recording driver, without a file system.
class SceneTest : public ::testing::Test
{
protected:
	// Members are initialised in the order of their declaration, so Driver must stay declared
	// before Smgr, whose constructor receives it.
	SceneTest() : Driver(new RecordingDriver()), Smgr(new engine::scene::CSceneManager(Driver, nullptr, nullptr)) {}
	~SceneTest() override
	{
		// The manager goes first, while the driver it was built on still exists.
		Smgr->drop();
		Driver->drop();
	}

	RecordingDriver* Driver;
	engine::scene::CSceneManager* Smgr;
};

// Installs a capturing logger for the scope.
class ScopedLog
{
public:
	// The logger is global, and the destructor sets it to null instead of an earlier one, so these
	// scopes must not be nested.
	ScopedLog() : Logger(new enginetest::CapturingLogger()) { engine::os::Printer::setLogger(Logger); }
	~ScopedLog()
	{
		// Uninstalled before the drop, so the printer is not left pointing at a deleted logger.
		engine::os::Printer::setLogger(nullptr);
		Logger->drop();
	}
	int count(engine::ELOG_LEVEL level) const
	{
		int n = 0;
		for (const auto& line : Logger->Lines)
			n += line.second == level;
		return n;
	}
	bool contains(const std::string& text) const
	{
		for (const auto& line : Logger->Lines)
			if (line.first.find(text) != std::string::npos)
				return true;
		return false;
	}
	enginetest::CapturingLogger* Logger;
};

} // namespace scenetest
