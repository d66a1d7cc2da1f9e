#pragma once
// The engine's height-map terrain node (see ITerrainSceneNode). It owns the
// unscaled grid mesh and the render buffer of transformed vertices, whose
// index array is sized once at load and refilled in place every frame.
// It holds a reference on the file system it reloads height maps through.
#include "scene/CDynamicMeshBuffer.h"
#include "scene/ITerrainSceneNode.h"
#include "scene/SMesh.h"

namespace engine
{
namespace io
{
class IFileSystem;
} // namespace io

namespace scene
{

class CTerrainSceneNode : public ITerrainSceneNode
{
public:
	struct SPatch
	{
		SPatch() : currentLOD(-1), top(nullptr), bottom(nullptr), right(nullptr), left(nullptr) {}
		int currentLOD;
		core::aabbox3df boundingBox;
		core::vector3df center;
		SPatch* top;
		SPatch* bottom;
		SPatch* right;
		SPatch* left;
	};

	struct STerrainData
	{
		STerrainData(int patchSize, int maxLOD, const core::vector3df& position, const core::quaternion& rotation,
		             const core::vector3df& scale);
		int gridSize;
		core::vector3df position;
		core::quaternion rotation;
		core::vector3df rotationPivot;
		core::vector3df scale;
		core::vector3df center;
		int patchSize;
		int patchStep;
		int patchCount;
		int maxLOD;
		core::aabbox3df boundingBox;
		core::array<double> lodDistanceThreshold;
		core::array<SPatch> patches;
	};

	//! A patch size that is not one of E_TERRAIN_PATCH_SIZE becomes 17; a
	//! maximum level below 1 becomes 1.
	CTerrainSceneNode(io::IFileSystem* fs, int id = -1, int maxLOD = 5, E_TERRAIN_PATCH_SIZE patchSize = ETPS_17,
	                  const core::vector3df& position = core::vector3df(0, 0, 0),
	                  const core::quaternion& rotation = core::quaternion(),
	                  const core::vector3df& scale = core::vector3df(1.0f, 1.0f, 1.0f));
	~CTerrainSceneNode() override;

	//! The largest grid side a height map may give (larger ones are refused).
	static const int MAX_GRID_SIZE = 2049;

	// ISceneNode
	void OnRegisterSceneNode() override;
	void render(void* data) override;
	const core::aabbox3df& getBoundingBox() const override { return TerrainData.boundingBox; }
	video::SMaterial* getMaterial(unsigned index) override;
	unsigned getMaterialCount() const override { return Mesh->getMeshBufferCount(); }
	ESCENE_NODE_TYPE getType() const override { return ESNT_TERRAIN; }
	const core::vector3df& getPosition() const override { return TerrainData.position; }
	const core::quaternion& getRotation() const override { return TerrainData.rotation; }
	const core::vector3df& getScale() const override { return TerrainData.scale; }
	void setPosition(const core::vector3df& position) override;
	void setRotation(const core::quaternion& rotation) override;
	void setScale(const core::vector3df& scale) override;
	//! After the node's: "Heightmap", "TextureScale1", "TextureScale2".
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	// ITerrainSceneNode
	const core::aabbox3df& getBoundingBox(int patchX, int patchZ) const override;
	unsigned getIndexCount() const override { return IndicesToRender; }
	IMesh* getMesh() override { return Mesh; }
	IDynamicMeshBuffer* getRenderBuffer() override { return RenderBuffer; }
	void getMeshBufferForLOD(IDynamicMeshBuffer& mb, int LOD = 0) const override;
	int getIndicesForPatch(core::array<unsigned>& indices, int patchX, int patchZ, int LOD = 0) override;
	int getCurrentLODOfPatches(core::array<int>& LODs) const override;
	void setLODOfPatch(int patchX, int patchZ, int LOD = 0) override;
	const core::vector3df& getTerrainCenter() const override { return TerrainData.center; }
	float getHeight(float x, float z) const override;
	void setCameraMovementDelta(float delta) override { CameraMovementDelta = delta; }
	void setCameraRotationDelta(float delta) override { CameraRotationDelta = delta; }
	void setDynamicSelectorUpdate(bool bVal) override { DynamicSelectorUpdate = bVal; }
	bool overrideLODDistance(int LOD, double newDistance) override;
	void scaleTexture(float resolution = 1.0f, float resolution2 = 0.0f) override;
	//! Grey value 0.3 R + 0.59 G + 0.11 B of each pixel; the image's width is the grid side.
	bool loadHeightMap(io::IReadFile* file, video::SColor vertexColor = video::SColor(255, 255, 255, 255),
	                   int smoothFactor = 0) override;
	//! Square grid of 8-bit (value), 16-bit (little-endian, value / 256) or
	//! 32-bit (little-endian float) samples; other widths are refused.
	bool loadHeightMapRAW(io::IReadFile* file, int bitsPerPixel = 16,
	                      video::SColor vertexColor = video::SColor(255, 255, 255, 255), int smoothFactor = 0) override;
	void setRotationPivot(const core::vector3df& pivot) override;
	ISceneNode* clone(ISceneNode* newParent, ISceneManager* newManager) override;
	ISceneNode* clone() override { return clone(nullptr, nullptr); }
	void preRenderLODCalculations() override;
	void preRenderIndicesCalculations() override;

	void setCurrentLODOfPatches(int LOD);
	void setCurrentLODOfPatches(const core::array<int>& LODs);
	const STerrainData& getTerrainData() const { return TerrainData; }

private:
	//! Steps shared by both loaders once the grid buffer is filled.
	void finishLoading(IDynamicMeshBuffer* buffer, int smoothFactor);
	//! Empties the mesh, fixes the grid size and levels; false for a grid it refuses.
	bool beginLoading(int gridSize);
	IDynamicMeshBuffer* createGridBuffer() const;
	void applyTransformation();
	void calculateDistanceThresholds(bool scaleChanged = false);
	void createPatches();
	void calculatePatchData();
	void smoothTerrain(IDynamicMeshBuffer* buffer, int smoothFactor);
	void calculateNormals(IDynamicMeshBuffer* buffer);
	unsigned getIndex(int patchColumn, int patchRow, int patchIndex, int u, int v) const;
	//! Appends one patch's six-index pattern at the step to the output.
	template <class Out>
	void writePatch(Out& out, int row, int column, int step) const;
	static int stepOfLevel(int level, int patchStep);

	STerrainData TerrainData;
	SMesh* Mesh;
	CDynamicMeshBuffer* RenderBuffer;
	io::IFileSystem* FileSystem;
	unsigned IndicesToRender;
	bool DynamicSelectorUpdate;
	bool OverrideDistanceThreshold;
	bool UseDefaultRotationPivot;
	bool ForceRecalculation;
	core::vector3df OldCameraPosition;
	core::vector3df OldCameraRotation;
	float OldCameraFOV;
	float CameraMovementDelta;
	float CameraRotationDelta;
	float CameraFOVDelta;
	float TCoordScale1;
	float TCoordScale2;
	core::stringc HeightmapFile;
};

} // namespace scene
} // namespace engine
