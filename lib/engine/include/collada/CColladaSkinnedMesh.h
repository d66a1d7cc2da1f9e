#pragma once
// Skinned meshes: a skin controller deforms a source mesh by joint nodes of
// the same scene. Output buffers (CMeshBufferProxy) get their positions and
// normals recomputed in software from the joints' absolute transformations,
// into vertex memory the driver gives for each draw.
//
// The mesh holds its source mesh and output buffers; joint nodes are not
// grabbed: they belong to the attached root's scene, which outlives the mesh
// it draws. Skin data is read where it lies in the file's image, never copied
// or written; its joint and weight indices are checked once when the mesh is
// made (checkSkin), so skinning never reads outside the tables.
#include <vector>

#include "collada/CMeshBufferProxy.h"
#include "collada/IColladaMesh.h"
#include "core/CMatrix4.h"

namespace engine
{
namespace scene
{
class ISceneNode;
} // namespace scene

namespace collada
{

//! A checked view of a skin controller's data.
struct SSkinView
{
	const SSkinData* Data = nullptr;
	const float* BindShape = nullptr;
	unsigned JointCount = 0;
	const float* InverseBinds = nullptr; //!< 16 floats per joint
	const float* Weights = nullptr;
	unsigned WeightCount = 0;
	const uint8_t* Counts = nullptr; //!< influences per source vertex
	unsigned VertexCount = 0;
	const uint16_t* Influences = nullptr; //!< {joint, weight} pairs
	unsigned PairCount = 0;
	const float* JointBoxes = nullptr; //!< six floats per joint, or null
};

//! Fills `out` from the controller data; false, with one warning naming
//! `id`, when a table leaves the image or an influence names a joint or a
//! weight that does not exist.
bool checkSkin(const res::File& f, const SSkinData* data, const char* id, SSkinView& out);

//! Skins vertices [start, end) of `src` into `dst` (float streams), reading
//! influence pairs from `pairStart` on: each vertex is the sum of its
//! weighted joint-transformed positions (weights at or below 1e-5 skipped,
//! the sum divided by the total weight only when that exceeds 1). `matrices`
//! holds one skin matrix per joint. The view must have passed checkSkin and
//! cover the range.
void skinVertices(const SSkinView& skin, const core::matrix4* matrices, unsigned start, unsigned end,
                  unsigned pairStart, const video::S3DVertexComponentArrays& src, video::S3DVertexComponentArrays& dst);

//! The interface shared by plain and modular skinned meshes.
class IColladaSkinnedMesh : public IColladaMesh
{
public:
	IColladaSkinnedMesh(const CColladaDatabase& db, const char* uid)
	    : IColladaMesh(db, uid), SkinningEnabled(true), VerticesHeld(false)
	{
	}

	scene::IMeshBuffer* getMeshBuffer(const video::SMaterial& material) const override { return nullptr; }
	void setBoundingBox(const core::aabbox3df& box) override {}
	void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool value) override {}

	virtual void skin(unsigned buffer) = 0;
	virtual void setIsSkinningEnabled(bool enabled) { SkinningEnabled = enabled; }
	bool isSkinningEnabled() const { return SkinningEnabled; }
	bool areVerticesHeld() const { return VerticesHeld; }

protected:
	bool SkinningEnabled;
	bool VerticesHeld;
};

class CColladaSkinnedMesh : public IColladaSkinnedMesh
{
public:
	//! Use create: a skin whose data fails checkSkin makes no mesh.
	static CColladaSkinnedMesh* create(const CColladaDatabase& db, const SController* controller,
	                                   scene::ISceneNode* root, bool onDemand, video::IVideoDriver* driver);
	~CColladaSkinnedMesh() override;

	int getType() const override { return ECMT_SKINNED; }
	unsigned getMeshBufferCount() const override { return Buffers.size(); }
	scene::IMeshBuffer* getMeshBuffer(unsigned i) const override
	{
		return i < Buffers.size() ? Buffers[i].Buffer : nullptr;
	}
	using IColladaSkinnedMesh::getMeshBuffer;
	const core::aabbox3df& getBoundingBox() const override;

	//! Looks the joints up under `root` (not grabbed).
	void attach(scene::ISceneNode* root);
	void onAnimate(unsigned timeMs) override;
	int onPrepareBufferForRendering(int step, video::IVideoDriver* driver, unsigned buffer) override;
	void releaseProcessBuffer(video::IVideoDriver* driver, unsigned buffer) override;
	void skin(unsigned buffer) override;
	void setIsSkinningEnabled(bool enabled) override;

	IColladaMesh* getSourceMesh() const { return Source; }
	const SSkinView& getSkin() const { return Skin; }
	bool isBindShapeIdentity() const { return BindShapeIdentity; }
	const core::matrix4& getBindShape() const { return BindShape; }
	//! The current skin matrix of joint j (after the joints were brought up to date).
	const core::matrix4& getSkinMatrix(unsigned j) const { return Cache[j].Matrix; }

private:
	struct SBuffer
	{
		CMeshBufferProxy* Buffer;
		unsigned InfluenceStart; //!< in 16-bit values
	};
	struct SMatrixCacheEntry
	{
		core::matrix4 Matrix;
		const core::matrix4* Joint;
	};

	CColladaSkinnedMesh(const CColladaDatabase& db, const SController* controller, const SSkinView& skin);
	void instanciateMesh();
	void prepareSkinBuffers(bool onDemand, video::IVideoDriver* driver);
	void prepareSkeletonMtxPtrCache();
	void prepareSkeletonMtxCache() const;
	void computeBoundingBox() const;

	IColladaMesh* Source;
	SSkinView Skin;
	scene::ISceneNode* Root;
	core::array<SBuffer> Buffers;
	mutable std::vector<SMatrixCacheEntry> Cache;
	core::matrix4 BindShape;
	mutable core::aabbox3df Box;
	mutable bool Dirty;
	// Apart from Dirty: skinning brings the matrices up to date, not the box.
	mutable bool BoxDirty;
	bool JointsStale;
	bool BindShapeIdentity;
	bool SourceTookDriverMemory;
};

} // namespace collada
} // namespace engine
