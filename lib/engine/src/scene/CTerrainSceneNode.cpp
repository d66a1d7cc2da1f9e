/*
 * Turns a square height map into a terrain drawn with less detail further from the camera. Loading
 * builds two vertex sets: the mesh's buffer holds the grid in plain grid units, and RenderBuffer
 * holds the same vertices scaled, rotated and moved into the world. The grid is divided into
 * square patches; on each registration patches get a detail level or are hidden, and the index
 * list is written from these levels for render to draw. Moving the node recomputes RenderBuffer
 * from the untouched grid. Vertices are stored as x * gridSize + z, and patches likewise as x *
 * patchCount + z.
 */
#include "scene/CTerrainSceneNode.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "io/IAttributes.h"
#include "io/IFileSystem.h"
#include "io/IReadFile.h"
#include "os/Printer.h"
#include "os/Timer.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ISceneManager.h"
#include "scene/SViewFrustum.h"
#include "sceneAttributes.h"
#include "video/IImage.h"
#include "video/IVideoDriver.h"
#include "video/SMaterial.h"

namespace engine
{
namespace scene
{

namespace
{

bool isPatchSize(int size)
{
	return size == ETPS_9 || size == ETPS_17 || size == ETPS_33 || size == ETPS_65 || size == ETPS_129;
}

// Both coordinate sets of the grid vertices.
video::S3DVertex2TCoords& vertex2(CVertexBuffer& buffer, unsigned i)
{
	// The cast holds only for buffers created with EVT_2TCOORDS, as the grid and RenderBuffer both
	// are.
	return static_cast<video::S3DVertex2TCoords*>(buffer.pointer())[i];
}

// The index container's slots written in place, by width.
struct IndexWriter
{
	// Raw pointer into the index container, which must already be large enough: push does not
	// check. The pointer is good only until the container is resized.
	void* data;
	// True for 32-bit slots; it has to match the container's type, or the values land at wrong
	// offsets.
	bool wide;
	unsigned count;
	void push(unsigned value)
	{
		if (wide)
			static_cast<uint32_t*>(data)[count++] = value;
		else
			static_cast<uint16_t*>(data)[count++] = static_cast<uint16_t>(value);
	}
};

struct ArrayWriter
{
	// Writes by position, so the caller sizes the array first and reads the number of valid
	// entries from count.
	core::array<unsigned>& out;
	unsigned count;
	void push(unsigned value) { out[count++] = value; }
};

struct BufferWriter
{
	// Appends, so here the buffer grows by itself.
	CIndexBuffer& out;
	void push(unsigned value) { out.push_back(value); }
};

} // namespace

// patchStep is the number of cells along a patch side, one less than its vertices: a patch of 17
// spans 16 cells and shares its border vertices with its neighbours.
CTerrainSceneNode::STerrainData::STerrainData(int patchSize, int maxLOD, const core::vector3df& position,
                                              const core::quaternion& rotation, const core::vector3df& scale)
    : gridSize(0),
      position(position),
      rotation(rotation),
      rotationPivot(0.0f, 0.0f, 0.0f),
      scale(scale),
      patchSize(patchSize),
      patchStep(patchSize - 1),
      patchCount(0),
      maxLOD(maxLOD),
      boundingBox(core::vector3df(99999.9f, 99999.9f, 99999.9f), core::vector3df(-99999.9f, -99999.9f, -99999.9f))
{
}

// An unknown patch size becomes 17 and maxLOD is at least 1, since patchStep divides the grid
// later and level 0 must exist. The far-off old camera values make the first level calculation
// run.
CTerrainSceneNode::CTerrainSceneNode(io::IFileSystem* fs, int id, int maxLOD, E_TERRAIN_PATCH_SIZE patchSize,
                                     const core::vector3df& position, const core::quaternion& rotation,
                                     const core::vector3df& scale)
    : ITerrainSceneNode(id),
      TerrainData(isPatchSize(patchSize) ? patchSize : ETPS_17, maxLOD < 1 ? 1 : maxLOD, position, rotation, scale),
      Mesh(new SMesh()),
      RenderBuffer(new CDynamicMeshBuffer(video::EVT_2TCOORDS, video::EIT_16BIT)),
      FileSystem(fs),
      IndicesToRender(0),
      DynamicSelectorUpdate(false),
      OverrideDistanceThreshold(false),
      UseDefaultRotationPivot(true),
      ForceRecalculation(false),
      OldCameraPosition(-99999.9f, -99999.9f, -99999.9f),
      OldCameraRotation(-99999.9f, -99999.9f, -99999.9f),
      OldCameraFOV(0.0f),
      CameraMovementDelta(10.0f),
      CameraRotationDelta(1.0f),
      CameraFOVDelta(0.1f),
      TCoordScale1(1.0f),
      TCoordScale2(1.0f)
{
	if (!isPatchSize(patchSize))
		os::Printer::log("Terrain patch size must be 9, 17, 33, 65 or 129; 17 taken.", ELL_WARNING);
	if (FileSystem)
		FileSystem->grab();
	setAutomaticCulling(EAC_OFF);
}

CTerrainSceneNode::~CTerrainSceneNode()
{
	if (FileSystem)
		FileSystem->drop();
	RenderBuffer->drop();
	Mesh->drop();
}

// Null until a height map has been loaded, because the material belongs to the grid buffer.
video::SMaterial* CTerrainSceneNode::getMaterial(unsigned index)
{
	IMeshBuffer* buffer = Mesh->getMeshBuffer(index);
	return buffer ? &buffer->getMaterial() : nullptr;
}

// Empties the mesh and fixes the grid side before any vertex is made. A refused size leaves the
// node without terrain, which the other methods recognise by the missing buffer 0.
bool CTerrainSceneNode::beginLoading(int gridSize)
{
	Mesh->clear();
	if (gridSize < 2 || gridSize > MAX_GRID_SIZE) {
		os::Printer::log("Terrain height map side out of range (2 to 2049).", ELL_WARNING);
		return false;
	}
	TerrainData.gridSize = gridSize;
	// Keeps the coarsest level at two quads per patch side: a patch of 9 has 8 cells and at most
	// levels 0 to 2, so its widest step is 4. The limit only ever lowers maxLOD.
	int limit = 3;
	switch (TerrainData.patchSize) {
	case ETPS_9: limit = 3; break;
	case ETPS_17: limit = 4; break;
	case ETPS_33: limit = 5; break;
	case ETPS_65: limit = 6; break;
	case ETPS_129: limit = 7; break;
	default: break;
	}
	if (TerrainData.maxLOD > limit)
		TerrainData.maxLOD = limit;
	return true;
}

IDynamicMeshBuffer* CTerrainSceneNode::createGridBuffer() const
{
	const unsigned count = static_cast<unsigned>(TerrainData.gridSize * TerrainData.gridSize);
	// A grid of 255 by 255 has 65025 vertices and takes 16-bit indices; 256 by 256 already needs
	// 32 bits.
	const video::E_INDEX_TYPE indexType = count < 65535 ? video::EIT_16BIT : video::EIT_32BIT;
	// RenderBuffer will hold the same number of vertices, so its indices need the same width.
	RenderBuffer->getIndexBuffer().setType(indexType);
	CDynamicMeshBuffer* buffer = new CDynamicMeshBuffer(video::EVT_2TCOORDS, indexType);
	buffer->getVertexBuffer().reallocate(count);
	return buffer;
}

// Reads the heights from an image, whose width gives the side of the square grid. The image is
// decoded by the video driver, so the node must be attached to a scene manager first. The old
// terrain is gone even if loading fails.
bool CTerrainSceneNode::loadHeightMap(io::IReadFile* file, video::SColor vertexColor, int smoothFactor)
{
	if (!file)
		return false;
	Mesh->clear();
	const unsigned start = os::Timer::getRealTime();
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	video::IImage* image = driver ? driver->createImageFromFile(file) : nullptr;
	if (!image) {
		os::Printer::log("Unable to load heightmap.", ELL_INFORMATION);
		return false;
	}
	HeightmapFile = file->getFileName();
	if (!beginLoading(image->getDimension().Width)) {
		image->drop();
		return false;
	}
	const int size = TerrainData.gridSize;
	IDynamicMeshBuffer* buffer = createGridBuffer();
	const float step = 1.0f / static_cast<float>(size - 1);
	video::S3DVertex2TCoords vertex;
	vertex.Normal.set(0.0f, 1.0f, 0.0f);
	vertex.Color = vertexColor;
	for (int x = 0; x < size; ++x) {
		for (int z = 0; z < size; ++z) {
			// The picture is mirrored along x, and the texture coordinate below runs from 1 down
			// to 0 in step with it, so the same picture used as a texture lines up with the
			// heights.
			const video::SColor c = image->getPixel(static_cast<unsigned>(size - 1 - x), static_cast<unsigned>(z));
			// Weighted brightness; the weights add up to 1, so heights run from 0 to 255 before
			// scaling.
			const float height = 0.3f * c.getRed() + 0.59f * c.getGreen() + 0.11f * c.getBlue();
			vertex.Pos.set(static_cast<float>(x), height, static_cast<float>(z));
			vertex.TCoords.set(1.0f - static_cast<float>(x) * step, static_cast<float>(z) * step);
			vertex.TCoords2 = vertex.TCoords;
			// The loop order creates the x * size + z layout that all later index calculations
			// rely on.
			buffer->getVertexBuffer().push_back(vertex);
		}
	}
	image->drop();
	// Takes over the buffer's reference, so it must not be dropped here again.
	finishLoading(buffer, smoothFactor);
	RenderBuffer->setDirty(EBT_VERTEX_AND_INDEX);

	char line[128];
	std::snprintf(line, sizeof(line), "Generated terrain data (%dx%d) in %.4f seconds", size, size,
	              static_cast<double>(os::Timer::getRealTime() - start) / 1000.0);
	os::Printer::log(line, ELL_INFORMATION);
	return true;
}

// Reads bare samples of 8, 16 or 32 bits without a header, in the order of the vertices and
// without mirroring.
bool CTerrainSceneNode::loadHeightMapRAW(io::IReadFile* file, int bitsPerPixel, video::SColor vertexColor,
                                         int smoothFactor)
{
	if (!file)
		return false;
	// Other widths would divide by zero or leave samples unread.
	if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 32) {
		os::Printer::log("Heightmap RAW samples must be 8, 16 or 32 bits wide.", ELL_WARNING);
		return false;
	}
	const unsigned bytes = static_cast<unsigned>(bitsPerPixel / 8);
	const long fileSize = file->getSize();
	// The side is the root of the sample count, rounded down: 132098 bytes of 16 bits are 66049
	// samples, so 257.
	const int size = fileSize > 0 ? static_cast<int>(std::sqrt(static_cast<float>(fileSize / bytes))) : 0;
	const unsigned start = os::Timer::getTime();
	if (!beginLoading(size))
		return false;
	IDynamicMeshBuffer* buffer = createGridBuffer();
	const float step = 1.0f / static_cast<float>(size - 1);
	video::S3DVertex2TCoords vertex;
	vertex.Normal.set(0.0f, 1.0f, 0.0f);
	vertex.Color = vertexColor;
	for (int x = 0; x < size; ++x) {
		for (int z = 0; z < size; ++z) {
			unsigned char raw[4] = {0, 0, 0, 0};
			if (file->read(raw, bytes) != static_cast<int>(bytes)) {
				os::Printer::log("Error reading heightmap RAW file.", ELL_INFORMATION);
				// The buffer has not reached finishLoading yet, so its reference has to be given
				// back here.
				buffer->drop();
				return false;
			}
			float height = 0.0f;
			if (bytes == 1)
				height = raw[0];
			else if (bytes == 2)
				height = static_cast<float>(raw[0] | (raw[1] << 8)) / 256.0f;
			else {
				// Put together byte by byte, so the file is read as little-endian on every host;
				// memcpy then takes the bits as a float without breaking aliasing rules.
				const uint32_t bits = static_cast<uint32_t>(raw[0]) | (static_cast<uint32_t>(raw[1]) << 8) |
				                      (static_cast<uint32_t>(raw[2]) << 16) | (static_cast<uint32_t>(raw[3]) << 24);
				std::memcpy(&height, &bits, sizeof(height));
				// Samples that are no number or endless would spoil every box and normal.
				if (!std::isfinite(height))
					height = 0.0f;
			}
			vertex.Pos.set(static_cast<float>(x), height, static_cast<float>(z));
			vertex.TCoords.set(1.0f - static_cast<float>(x) * step, static_cast<float>(z) * step);
			vertex.TCoords2 = vertex.TCoords;
			buffer->getVertexBuffer().push_back(vertex);
		}
	}
	finishLoading(buffer, smoothFactor);

	char line[128];
	std::snprintf(line, sizeof(line), "Generated terrain data (%dx%d) in %.4f seconds", size, size,
	              static_cast<double>(os::Timer::getTime() - start) / 1000.0);
	os::Printer::log(line, ELL_INFORMATION);
	return true;
}

// Makes a filled grid ready for drawing. The order matters: smoothing before normals, vertices
// before patches, and patch boxes before the centre that serves as pivot for the rotation.
void CTerrainSceneNode::finishLoading(IDynamicMeshBuffer* buffer, int smoothFactor)
{
	smoothTerrain(buffer, smoothFactor);
	calculateNormals(buffer);
	Mesh->addMeshBuffer(buffer);

	CVertexBuffer& target = RenderBuffer->getVertexBuffer();
	const unsigned count = buffer->getVertexCount();
	target.set_used(0);
	target.reallocate(count);
	for (unsigned i = 0; i < count; ++i) {
		// A copy is changed, so the grid itself stays in plain units for getHeight and later
		// transformations.
		video::S3DVertex2TCoords v = vertex2(buffer->getVertexBuffer(), i);
		v.Pos *= TerrainData.scale;
		v.Pos += TerrainData.position;
		target.push_back(v);
	}
	// The mesh keeps the buffer from here on; this gives back the reference from createGridBuffer.
	buffer->drop();

	calculateDistanceThresholds(false);
	createPatches();
	calculatePatchData();
	TerrainData.rotationPivot = TerrainData.center;
	// Rewrites the RenderBuffer positions with the rotation applied and renews the patch boxes.
	setRotation(TerrainData.rotation);

	// Room for all patches at full detail, the most that preRenderIndicesCalculations writes: a
	// 257 grid with patches of 17 needs 16 * 16 * 16 * 16 * 6 = 393216.
	const unsigned indices = static_cast<unsigned>(TerrainData.patchCount * TerrainData.patchCount *
	                                               TerrainData.patchStep * TerrainData.patchStep * 6);
	RenderBuffer->getIndexBuffer().set_used(indices);
}

// Replaces each inner height by the mean of its four neighbours, once per pass. Border vertices
// keep their heights, which also keeps the neighbour indices within the grid; a factor of 0 or
// less changes nothing.
void CTerrainSceneNode::smoothTerrain(IDynamicMeshBuffer* buffer, int smoothFactor)
{
	const int size = TerrainData.gridSize;
	CVertexBuffer& v = buffer->getVertexBuffer();
	for (int pass = 0; pass < smoothFactor; ++pass) {
		for (int x = 1; x < size - 1; ++x) {
			for (int z = 1; z < size - 1; ++z) {
				const unsigned i = static_cast<unsigned>(x * size + z);
				const unsigned s = static_cast<unsigned>(size);
				// Works in place, so the neighbours before this vertex already carry this pass's
				// values.
				v[i].Pos.Y = 0.25f * (v[i - 1].Pos.Y + v[i + 1].Pos.Y + v[i - s].Pos.Y + v[i + s].Pos.Y);
			}
		}
	}
}

void CTerrainSceneNode::calculateNormals(IDynamicMeshBuffer* buffer)
{
	const int size = TerrainData.gridSize;
	CVertexBuffer& v = buffer->getVertexBuffer();
	auto P = [&](int i, int j) -> const core::vector3df& { return v[static_cast<unsigned>(i * size + j)].Pos; };
	auto unit = [](const core::vector3df& a, const core::vector3df& b, const core::vector3df& c) {
		core::vector3df n = (b - a).crossProduct(c - a);
		// Normalized before summing, so large and small triangles count alike.
		n.normalize();
		return n;
	};
	for (int x = 0; x < size; ++x) {
		for (int z = 0; z < size; ++z) {
			int count = 0;
			core::vector3df sum(0.0f, 0.0f, 0.0f);
			// Each of the four tests admits one neighbouring cell with two triangles, so a corner
			// vertex uses one cell and an inner vertex four, and nothing is read beyond the grid.
			if (x > 0 && z > 0) {
				sum += unit(P(x - 1, z - 1), P(x - 1, z), P(x, z));
				sum += unit(P(x - 1, z - 1), P(x, z - 1), P(x, z));
				count += 2;
			}
			if (x > 0 && z < size - 1) {
				sum += unit(P(x - 1, z), P(x - 1, z + 1), P(x, z + 1));
				sum += unit(P(x - 1, z), P(x, z + 1), P(x, z));
				count += 2;
			}
			if (x < size - 1 && z < size - 1) {
				sum += unit(P(x, z + 1), P(x, z), P(x + 1, z + 1));
				sum += unit(P(x, z + 1), P(x + 1, z + 1), P(x + 1, z));
				count += 2;
			}
			if (x < size - 1 && z > 0) {
				sum += unit(P(x, z - 1), P(x, z), P(x + 1, z));
				sum += unit(P(x, z - 1), P(x + 1, z), P(x + 1, z - 1));
				count += 2;
			}
			if (count > 0)
				sum.normalize();
			else
				sum.set(0.0f, 1.0f, 0.0f);
			v[static_cast<unsigned>(x * size + z)].Normal = sum;
		}
	}
}

void CTerrainSceneNode::setPosition(const core::vector3df& position)
{
	TerrainData.position = position;
	applyTransformation();
	// applyTransformation puts all patches back to level 0; without this flag they would stay
	// there until the camera moved far enough.
	ForceRecalculation = true;
}

void CTerrainSceneNode::setRotation(const core::quaternion& rotation)
{
	TerrainData.rotation = rotation;
	applyTransformation();
	ForceRecalculation = true;
}

void CTerrainSceneNode::setScale(const core::vector3df& scale)
{
	TerrainData.scale = scale;
	applyTransformation();
	ForceRecalculation = true;
}

void CTerrainSceneNode::setRotationPivot(const core::vector3df& pivot)
{
	// Stops calculatePatchData from putting the pivot back to the centre. The vertices move only
	// with the next change of position, rotation or scale.
	UseDefaultRotationPivot = false;
	TerrainData.rotationPivot = pivot;
}

// Computes every world position from the grid and not from the previous result, so repeated
// changes pile up no rounding errors. Does nothing before a map is loaded; the stored values are
// then used by loading.
void CTerrainSceneNode::applyTransformation()
{
	IMeshBuffer* grid = Mesh->getMeshBuffer(0);
	if (!grid)
		return;
	core::matrix4 m;
	TerrainData.rotation.getMatrix(m);
	CVertexBuffer& target = RenderBuffer->getVertexBuffer();
	const unsigned count = grid->getVertexCount() < target.size() ? grid->getVertexCount() : target.size();
	for (unsigned i = 0; i < count; ++i) {
		const core::vector3df& v = grid->getPosition(i);
		// Scale and position come first; the rotation then turns the placed terrain around the
		// pivot.
		core::vector3df p = v * TerrainData.scale + TerrainData.position;
		p -= TerrainData.rotationPivot;
		const core::vector3df r(p.X * m[0] + p.Y * m[1] + p.Z * m[2], p.X * m[4] + p.Y * m[5] + p.Z * m[6],
		                        p.X * m[8] + p.Y * m[9] + p.Z * m[10]);
		target[i].Pos = r + TerrainData.rotationPivot;
	}
	// Thresholds depend on the scale, and patch boxes on the positions just written.
	calculateDistanceThresholds(true);
	calculatePatchData();
	RenderBuffer->setDirty(EBT_VERTEX);
}

// Fills the distances from which each level applies, as squares. Once overrideLODDistance has been
// called, the list is left as it is.
void CTerrainSceneNode::calculateDistanceThresholds(bool)
{
	if (OverrideDistanceThreshold)
		return;
	TerrainData.lodDistanceThreshold.set_used(0);
	const float size =
	    static_cast<float>(TerrainData.patchSize * TerrainData.patchSize) * TerrainData.scale.X * TerrainData.scale.Z;
	for (int i = 0; i < TerrainData.maxLOD; ++i) {
		// Gives 1, 2, 4, 5, 7 for levels 0 to 4. With patches of 17 and scale 1 the squares are
		// 289, 1156, 4624 and 7225, thus distances of 17, 34, 68 and 85.
		const int f = i + 1 + i / 2;
		TerrainData.lodDistanceThreshold.push_back(static_cast<double>(f * f) * static_cast<double>(size));
	}
}

void CTerrainSceneNode::createPatches()
{
	// Whole patches only: a grid of 257 with patches of 17 gives 16 per side, while 256 gives 15
	// and leaves the last 15 cells of each row in no patch.
	TerrainData.patchCount = (TerrainData.gridSize - 1) / TerrainData.patchStep;
	TerrainData.patches.clear();
	TerrainData.patches.reallocate(static_cast<unsigned>(TerrainData.patchCount * TerrainData.patchCount));
	for (int i = 0; i < TerrainData.patchCount * TerrainData.patchCount; ++i)
		TerrainData.patches.push_back(SPatch());
}

// Recomputes the box, centre and neighbours of each patch from the world positions, then the box
// of the whole terrain. The neighbour pointers lead into the patches array, so that array must not
// be resized without running this again.
void CTerrainSceneNode::calculatePatchData()
{
	// Starts inside out, so that the first box added sets both corners.
	TerrainData.boundingBox = core::aabbox3df(core::vector3df(999999.9f, 999999.9f, 999999.9f),
	                                          core::vector3df(-999999.9f, -999999.9f, -999999.9f));
	const int count = TerrainData.patchCount;
	const int step = TerrainData.patchStep;
	CVertexBuffer& v = RenderBuffer->getVertexBuffer();
	for (int x = 0; x < count; ++x) {
		for (int z = 0; z < count; ++z) {
			SPatch& patch = TerrainData.patches[static_cast<unsigned>(x * count + z)];
			patch.currentLOD = 0;
			patch.boundingBox = core::aabbox3df(core::vector3df(999999.9f, 999999.9f, 999999.9f),
			                                    core::vector3df(-999999.9f, -999999.9f, -999999.9f));
			// The upper bounds are inclusive because a patch owns its border vertices together
			// with its neighbour.
			for (int xx = x * step; xx <= (x + 1) * step; ++xx)
				for (int zz = z * step; zz <= (z + 1) * step; ++zz)
					patch.boundingBox.addInternalPoint(v[static_cast<unsigned>(xx * TerrainData.gridSize + zz)].Pos);
			TerrainData.boundingBox.addInternalBox(patch.boundingBox);
			patch.center = patch.boundingBox.getCenter();
			// Top and bottom are neighbours along x, left and right along z; null marks the
			// terrain's edge, where getIndex has nothing to match.
			patch.top = x > 0 ? &TerrainData.patches[static_cast<unsigned>((x - 1) * count + z)] : nullptr;
			patch.bottom = x < count - 1 ? &TerrainData.patches[static_cast<unsigned>((x + 1) * count + z)] : nullptr;
			patch.left = z > 0 ? &TerrainData.patches[static_cast<unsigned>(x * count + z - 1)] : nullptr;
			patch.right = z < count - 1 ? &TerrainData.patches[static_cast<unsigned>(x * count + z + 1)] : nullptr;
		}
	}
	TerrainData.center = TerrainData.boundingBox.getCenter();
	if (UseDefaultRotationPivot)
		TerrainData.rotationPivot = TerrainData.center;
}

void CTerrainSceneNode::OnRegisterSceneNode()
{
	if (!isVisible() || !SceneManager || !SceneManager->getActiveCamera())
		return;
	// Without a height map there is no material to register with, nor anything to draw.
	if (Mesh->getMeshBuffer(0)) {
		// Levels first, because the index list is written from them.
		preRenderLODCalculations();
		preRenderIndicesCalculations();
	}
	ISceneNode::OnRegisterSceneNode();
	// Cleared only here, so a request made while the node is hidden or has no camera waits for the
	// next visible frame.
	ForceRecalculation = false;
}

void CTerrainSceneNode::preRenderLODCalculations()
{
	IMeshBuffer* grid = Mesh->getMeshBuffer(0);
	ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
	if (!grid || !camera)
		return;
	// Registered ahead of the movement test, since a terrain whose levels stay the same must still
	// be drawn.
	SceneManager->registerNodeForRendering(this, &grid->getMaterial(), reinterpret_cast<void*>(1), ESNRP_AUTOMATIC,
	                                       nullptr, ESNRP_NODE_LAYER);

	const core::vector3df position = camera->getAbsolutePosition();
	const core::vector3df rotation = (camera->getTarget() - position).getHorizontalAngle();
	const float fov = camera->getFOV();
	// With a nearly still camera the old levels are kept, including those set through
	// setLODOfPatch.
	if (!ForceRecalculation && std::fabs(rotation.X - OldCameraRotation.X) < CameraRotationDelta &&
	    std::fabs(rotation.Y - OldCameraRotation.Y) < CameraRotationDelta &&
	    std::fabs(position.X - OldCameraPosition.X) < CameraMovementDelta &&
	    std::fabs(position.Y - OldCameraPosition.Y) < CameraMovementDelta &&
	    std::fabs(position.Z - OldCameraPosition.Z) < CameraMovementDelta &&
	    std::fabs(fov - OldCameraFOV) < CameraFOVDelta)
		return;
	// Stored only when levels are recalculated, so that slow movement adds up until it passes the
	// limits.
	OldCameraPosition = position;
	OldCameraRotation = rotation;
	OldCameraFOV = fov;

	const core::aabbox3df& viewBox = camera->getViewFrustum()->getBoundingBox();
	for (unsigned j = 0; j < TerrainData.patches.size(); ++j) {
		SPatch& patch = TerrainData.patches[j];
		// Tested against the box around the view frustum, which is cheap but lets some unseen
		// patches through. Level -1 means not drawn.
		if (!patch.boundingBox.intersectsWithBox(viewBox)) {
			patch.currentLOD = -1;
			continue;
		}
		const float distance = position.getDistanceFromSQ(patch.center);
		patch.currentLOD = 0;
		// Searches from the coarsest level down and takes the first whose threshold is reached:
		// with the squares 289, 1156, 4624 and 7225, a squared distance of 5000 gives level 2.
		// Below all thresholds level 0 remains.
		for (int i = TerrainData.maxLOD - 1; i >= 0; --i) {
			if (distance >= TerrainData.lodDistanceThreshold[static_cast<unsigned>(i)]) {
				patch.currentLOD = i;
				break;
			}
		}
	}
}

int CTerrainSceneNode::stepOfLevel(int level, int patchStep)
{
	// Levels set from outside may exceed what a patch can take; a step wider
	// than the patch draws it as one quad.
	if (level >= 16)
		return patchStep;
	// Level 0 gives 1 and level 3 gives 8. A negative level must not get here; callers skip hidden
	// patches first.
	return 1 << level;
}

// Turns a place within a patch into a vertex index, with u counting along z and v along x. On a
// border with a coarser neighbour the place is pulled back to a vertex the neighbour uses as well,
// which closes cracks between the levels. Only the finer side adapts.
unsigned CTerrainSceneNode::getIndex(int patchColumn, int patchRow, int patchIndex, int u, int v) const
{
	const SPatch& patch = TerrainData.patches[static_cast<unsigned>(patchIndex)];
	const int step = TerrainData.patchStep;
	if (v == 0) {
		if (patch.top && patch.top->currentLOD > patch.currentLOD)
			u -= u % stepOfLevel(patch.top->currentLOD, step);
	} else if (v == step) {
		if (patch.bottom && patch.bottom->currentLOD > patch.currentLOD)
			u -= u % stepOfLevel(patch.bottom->currentLOD, step);
	}
	if (u == 0) {
		if (patch.left && patch.left->currentLOD > patch.currentLOD)
			v -= v % stepOfLevel(patch.left->currentLOD, step);
	} else if (u == step) {
		if (patch.right && patch.right->currentLOD > patch.currentLOD)
			v -= v % stepOfLevel(patch.right->currentLOD, step);
	}
	// A step wider than the patch would reach into the next one: in a patch of 9 a step of 16 is
	// brought back to 8.
	if (v >= TerrainData.patchSize)
		v = step;
	if (u >= TerrainData.patchSize)
		u = step;
	// For grid 257, patch 17, row 1, column 2, u = 3 and v = 4 this is (4 + 16) * 257 + 32 + 3 =
	// 5175.
	return static_cast<unsigned>((v + step * patchRow) * TerrainData.gridSize + step * patchColumn + u);
}

template <class Out>
void CTerrainSceneNode::writePatch(Out& out, int row, int column, int step) const
{
	// Writes two triangles for each quad of the patch, through any writer with a push method. step
	// must be at least 1 or the loop would not end; 16 cells at step 8 make four quads and 24
	// indices.
	const int index = row * TerrainData.patchCount + column;
	const int patchStep = TerrainData.patchStep;
	int u = 0;
	int v = 0;
	while (v < patchStep) {
		const unsigned i11 = getIndex(column, row, index, u, v);
		const unsigned i21 = getIndex(column, row, index, u + step, v);
		const unsigned i12 = getIndex(column, row, index, u, v + step);
		const unsigned i22 = getIndex(column, row, index, u + step, v + step);
		// Both triangles share the diagonal from i11 to i22, the same split getHeight assumes.
		out.push(i12);
		out.push(i11);
		out.push(i22);
		out.push(i22);
		out.push(i11);
		out.push(i21);
		u += step;
		if (u >= patchStep) {
			u = 0;
			v += step;
		}
	}
}

// Rewrites the index list from the current levels on every registration, directly into the room
// finishLoading reserved. Hidden patches are left out, so the used part varies from frame to
// frame.
void CTerrainSceneNode::preRenderIndicesCalculations()
{
	CIndexBuffer& indices = RenderBuffer->getIndexBuffer();
	IndexWriter writer{indices.pointer(), indices.getType() == video::EIT_32BIT, 0};
	const int count = TerrainData.patchCount;
	for (int r = 0; r < count; ++r) {
		for (int c = 0; c < count; ++c) {
			const int level = TerrainData.patches[static_cast<unsigned>(r * count + c)].currentLOD;
			if (level < 0)
				continue;
			writePatch(writer, r, c, stepOfLevel(level, TerrainData.patchStep));
		}
	}
	IndicesToRender = writer.count;
	RenderBuffer->setDirty(EBT_INDEX);
	// No triangle selector of this system can take its triangles again, so
	// DynamicSelectorUpdate has nothing to refresh.
}

void CTerrainSceneNode::render(void* data)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	IMeshBuffer* grid = Mesh->getMeshBuffer(0);
	if (!isVisible() || !driver || !SceneManager->getActiveCamera() || !grid)
		return;
	// RenderBuffer already holds world positions, so a node transformation would move them twice.
	driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
	if (!data)
		return;
	driver->setMaterial(grid->getMaterial());
	CIndexBuffer& indices = RenderBuffer->getIndexBuffer();
	const unsigned full = indices.size();
	// Shortened for the draw call so the driver sees only the indices written this time; the full
	// size is restored afterwards because the next rewrite fills the container without growing it.
	indices.set_used(IndicesToRender);
	driver->drawMeshBuffer(RenderBuffer);
	indices.set_used(full);
}

// Gives the terrain's height at a world x and z from the full-detail grid, whatever level is being
// drawn. Returns 0 without a map and -999999.9 outside the grid.
float CTerrainSceneNode::getHeight(float x, float z) const
{
	const IMeshBuffer* grid = Mesh->getMeshBuffer(0);
	if (!grid)
		return 0.0f;
	core::matrix4 m;
	TerrainData.rotation.getMatrix(m);
	core::vector3df p(x * m[0] + z * m[8], x * m[1] + z * m[9], x * m[2] + z * m[10]);
	p -= TerrainData.position;
	// Back to grid units: unrotated, with position.X 100 and scale.X 4, x = 110 gives 2.5, so cell
	// 2 and dx = 0.5.
	p.set(p.X / TerrainData.scale.X, p.Y / TerrainData.scale.Y, p.Z / TerrainData.scale.Z);
	const float fx = std::floor(p.X);
	const float fz = std::floor(p.Z);
	const int size = TerrainData.gridSize;
	// The last row and column are excluded because the cell also needs its far corners. The
	// negated form turns NaN away before the casts.
	if (!(fx >= 0.0f && fx < static_cast<float>(size - 1) && fz >= 0.0f && fz < static_cast<float>(size - 1)))
		return -999999.9f;
	const int X = static_cast<int>(fx);
	const int Z = static_cast<int>(fz);
	const float a = grid->getPosition(static_cast<unsigned>(X * size + Z)).Y;
	const float b = grid->getPosition(static_cast<unsigned>((X + 1) * size + Z)).Y;
	const float c = grid->getPosition(static_cast<unsigned>(X * size + Z + 1)).Y;
	const float d = grid->getPosition(static_cast<unsigned>((X + 1) * size + Z + 1)).Y;
	const float dx = p.X - fx;
	const float dz = p.Z - fz;
	// Picks the triangle on the point's side of the diagonal and interpolates in its plane. With a
	// = 0, b = 4, d = 12, dx = 0.5 and dz = 0.25 the height is 0 + 8 * 0.25 + 4 * 0.5 = 4.
	const float h = dx > dz ? a + (d - b) * dz + (b - a) * dx : a + (d - c) * dx + (c - a) * dz;
	return TerrainData.position.Y + TerrainData.scale.Y * h;
}

const core::aabbox3df& CTerrainSceneNode::getBoundingBox(int patchX, int patchZ) const
{
	const int count = TerrainData.patchCount;
	// Indices outside the patch grid ask for the whole terrain's box.
	if (patchX < 0 || patchZ < 0 || patchX >= count || patchZ >= count)
		return TerrainData.boundingBox;
	return TerrainData.patches[static_cast<unsigned>(patchX * count + patchZ)].boundingBox;
}

// Levels set here last until preRenderLODCalculations chooses them anew.
void CTerrainSceneNode::setCurrentLODOfPatches(int LOD)
{
	for (unsigned i = 0; i < TerrainData.patches.size(); ++i)
		TerrainData.patches[i].currentLOD = LOD;
}

void CTerrainSceneNode::setCurrentLODOfPatches(const core::array<int>& LODs)
{
	// A shorter list leaves the remaining patches unchanged.
	for (unsigned i = 0; i < TerrainData.patches.size() && i < LODs.size(); ++i)
		TerrainData.patches[i].currentLOD = LODs[i];
}

int CTerrainSceneNode::getCurrentLODOfPatches(core::array<int>& LODs) const
{
	LODs.set_used(0);
	for (unsigned i = 0; i < TerrainData.patches.size(); ++i)
		LODs.push_back(TerrainData.patches[i].currentLOD);
	return static_cast<int>(LODs.size());
}

void CTerrainSceneNode::setLODOfPatch(int patchX, int patchZ, int LOD)
{
	const int count = TerrainData.patchCount;
	if (patchX < 0 || patchZ < 0 || patchX >= count || patchZ >= count)
		return;
	TerrainData.patches[static_cast<unsigned>(patchX * count + patchZ)].currentLOD = LOD;
}

bool CTerrainSceneNode::overrideLODDistance(int LOD, double newDistance)
{
	// From now on a change of scale no longer recomputes the thresholds.
	OverrideDistanceThreshold = true;
	if (LOD < 0 || LOD > TerrainData.maxLOD - 1 ||
	    static_cast<unsigned>(LOD) >= TerrainData.lodDistanceThreshold.size())
		return false;
	// Squared, since the level search compares squared distances: 50 is stored as 2500.
	TerrainData.lodDistanceThreshold[static_cast<unsigned>(LOD)] = newDistance * newDistance;
	return true;
}

// Writes the triangles of one patch and returns the number of indices, -1 for arguments out of
// range or -2 for a hidden patch. LOD -1 stands for the patch's current level.
int CTerrainSceneNode::getIndicesForPatch(core::array<unsigned>& indices, int patchX, int patchZ, int LOD)
{
	const int count = TerrainData.patchCount;
	if (patchX < 0 || patchZ < 0 || patchX >= count || patchZ >= count || LOD < -1 || LOD > TerrainData.maxLOD - 1)
		return -1;
	core::array<int> saved;
	if (LOD != -1) {
		getCurrentLODOfPatches(saved);
		// All patches get the same level for the moment, so getIndex finds no coarser neighbour to
		// adapt to; the saved levels are put back below.
		setCurrentLODOfPatches(LOD);
	}
	const int level = TerrainData.patches[static_cast<unsigned>(patchX * count + patchZ)].currentLOD;
	int written = -2;
	if (level >= 0) {
		// Larger than ever needed: a patch of 17 gets 1734 entries and uses at most 1536. Callers
		// must go by the returned count, not the array's size.
		indices.set_used(static_cast<unsigned>(TerrainData.patchSize * TerrainData.patchSize * 6));
		ArrayWriter writer{indices, 0};
		writePatch(writer, patchX, patchZ, stepOfLevel(level, TerrainData.patchStep));
		written = static_cast<int>(writer.count);
	}
	if (LOD != -1)
		setCurrentLODOfPatches(saved);
	return written;
}

// Fills the given buffer with the terrain at one level for all patches. The vertices come from the
// grid, so they lack the node's scale, rotation and position. The level is clamped to the existing
// ones.
void CTerrainSceneNode::getMeshBufferForLOD(IDynamicMeshBuffer& mb, int LOD) const
{
	const IMeshBuffer* grid = Mesh->getMeshBuffer(0);
	if (!grid)
		return;
	if (LOD < 0)
		LOD = 0;
	if (LOD > TerrainData.maxLOD - 1)
		LOD = TerrainData.maxLOD - 1;
	CVertexBuffer& source = static_cast<const IDynamicMeshBuffer*>(grid)->getVertexBuffer();
	CVertexBuffer& target = mb.getVertexBuffer();
	target.set_used(0);
	target.reallocate(source.size());
	for (unsigned i = 0; i < source.size(); ++i)
		target.push_back(vertex2(source, i));
	// Same width as RenderBuffer, chosen for the same number of vertices.
	mb.getIndexBuffer().setType(RenderBuffer->getIndexBuffer().getType());
	BufferWriter writer{mb.getIndexBuffer()};
	const int count = TerrainData.patchCount;
	for (int r = 0; r < count; ++r)
		for (int c = 0; c < count; ++c)
			writePatch(writer, r, c, stepOfLevel(LOD, TerrainData.patchStep));
}

// Sets how often each of the two textures repeats across the terrain. Only RenderBuffer changes;
// the grid keeps its original coordinates.
void CTerrainSceneNode::scaleTexture(float resolution, float resolution2)
{
	TCoordScale1 = resolution;
	TCoordScale2 = resolution2;
	const int size = TerrainData.gridSize;
	// Before a map is loaded the values are only remembered, and the division below would have no
	// valid side.
	if (size < 2)
		return;
	const float r1 = resolution / static_cast<float>(size - 1);
	const float r2 = resolution2 / static_cast<float>(size - 1);
	CVertexBuffer& v = RenderBuffer->getVertexBuffer();
	unsigned index = 0;
	for (int x = 0; x < size; ++x) {
		for (int z = 0; z < size && index < v.size(); ++z, ++index) {
			video::S3DVertex2TCoords& vertex = vertex2(v, index);
			// With grid 257 and resolution 4 the step is 1/64, so u falls from 1 at x = 0 to 0 at
			// x = 64, one full repeat.
			vertex.TCoords.set(1.0f - static_cast<float>(x) * r1, static_cast<float>(z) * r1);
			// A second resolution of 0 means that both layers share the first one's coordinates.
			if (resolution2 == 0.0f)
				vertex.TCoords2 = vertex.TCoords;
			else
				vertex.TCoords2.set(1.0f - static_cast<float>(x) * r2, static_cast<float>(z) * r2);
		}
	}
	RenderBuffer->setDirty(EBT_VERTEX);
}

void CTerrainSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	ISceneNode::serializeAttributes(out, options);
	out->addString("Heightmap", HeightmapFile.c_str());
	out->addFloat("TextureScale1", TCoordScale1);
	out->addFloat("TextureScale2", TCoordScale2);
}

void CTerrainSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	const core::stringc name = in->getAttributeAsString("Heightmap");
	float scale1 = in->getAttributeAsFloat("TextureScale1");
	float scale2 = in->getAttributeAsFloat("TextureScale2");
	// An empty or unchanged name spares the costly reload.
	if (name.size() && name != HeightmapFile) {
		io::IReadFile* file = FileSystem ? FileSystem->createAndOpenFile(name.c_str()) : nullptr;
		if (file) {
			loadHeightMap(file, video::SColor(255, 255, 255, 255), 0);
			file->drop();
		} else
			os::Printer::log("could not open heightmap", name.c_str(), ELL_INFORMATION);
	}
	// Zero would stretch a single texel over the terrain, so it is read as no scaling.
	if (core::equals(scale1, 0.0f))
		scale1 = 1.0f;
	if (core::equals(scale2, 0.0f))
		scale2 = 1.0f;
	// Follows the loading, which refills RenderBuffer with the grid's unscaled coordinates.
	if (!core::equals(scale1, TCoordScale1) || !core::equals(scale2, TCoordScale2))
		scaleTexture(scale1, scale2);
	ISceneNode::deserializeAttributes(in, options);
}

ISceneNode* CTerrainSceneNode::clone(ISceneNode*, ISceneManager* newManager)
{
	CTerrainSceneNode* copy = new CTerrainSceneNode(FileSystem, ID, 4, ETPS_17, TerrainData.position,
	                                                TerrainData.rotation, TerrainData.scale);
	copy->cloneMembers(this);
	// The height map is read through a manager's video driver, which an unattached copy lacks.
	if (!copy->getSceneManager())
		copy->setSceneManager(newManager ? newManager : SceneManager);
	// The copy reads the height map file again, so it has a grid of its own and shares no
	// vertices.
	if (HeightmapFile.size() && FileSystem) {
		io::IReadFile* file = FileSystem->createAndOpenFile(HeightmapFile.c_str());
		if (file) {
			copy->loadHeightMap(file, video::SColor(255, 255, 255, 255), 0);
			file->drop();
		}
	}
	// Must follow loadHeightMap, which would overwrite the scaled coordinates.
	copy->scaleTexture(TCoordScale1, TCoordScale2);
	// Loading gave the copy a fresh grid buffer, so materials are carried over last. render draws
	// with the grid's material; RenderBuffer's is kept equal to it.
	for (unsigned i = 0; i < Mesh->getMeshBufferCount(); ++i) {
		if (IMeshBuffer* target = copy->Mesh->getMeshBuffer(i))
			target->getMaterial() = Mesh->getMeshBuffer(i)->getMaterial();
		copy->RenderBuffer->getMaterial() = Mesh->getMeshBuffer(i)->getMaterial();
	}
	return copy;
}

} // namespace scene
} // namespace engine
