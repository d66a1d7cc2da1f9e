#pragma once
// A character assembled from interchangeable skinned parts: the instance
// record lists categories (head, body...), each with alternative modules,
// every module a skinned mesh over the same skeleton. The mesh holds the
// chosen module of each slot and merges the modules that share a render
// material into one storage block, so a whole character draws with one draw
// call per material; at draw time each module skins straight into its slice.
//
// Owns its module meshes (grabbed), its merged storage and output buffers.
// The instance record stays in the file's image and is never written; the
// modules' material records are looked up among (or added to) the root's
// materials. Module indices of the record are checked by checkCollada.
#include "collada/CColladaMeshBufferRef.h"
#include "collada/CColladaSkinnedMesh.h"
#include "video/SMaterial.h"

namespace engine
{
namespace collada
{

class IRootSceneNode;

//! One merged buffer: its output buffer (owned), the material its modules
//! share, the module slots merged into it and their storage.
struct SModularMeshBuffer
{
	CColladaMeshBufferRef* Buffer = nullptr;
	video::SMaterial Material;
	core::array<unsigned> Modules;
	unsigned char* Storage = nullptr;
	unsigned Capacity = 0;
};

class CColladaModularSkinnedMesh : public IColladaSkinnedMesh
{
public:
	//! `policy` 0 reallocates storage to the exact size at every merge, any
	//! other value only when it is too small.
	CColladaModularSkinnedMesh(const CColladaDatabase& db, const SInstanceModularSkin* instance, IRootSceneNode* root,
	                           int policy, bool skinningEnabled, video::IVideoDriver* driver);
	~CColladaModularSkinnedMesh() override;

	int getType() const override { return ECMT_MODULAR_SKINNED; }
	unsigned getMeshBufferCount() const override { return Merged.size(); }
	scene::IMeshBuffer* getMeshBuffer(unsigned i) const override
	{
		return i < Merged.size() ? Merged[i].Buffer : nullptr;
	}
	using IColladaSkinnedMesh::getMeshBuffer;
	const core::aabbox3df& getBoundingBox() const override;

	void setModuleCount(unsigned n, bool update);
	void setModule(unsigned slot, IColladaSkinnedMesh* mesh);
	//! `n` 0 means the current slot count.
	void setModules(IColladaSkinnedMesh* const* meshes, unsigned n);
	void setCategoryModule(int category, int module);
	void setCategoryModule(const char* category, const char* module);

	unsigned getCategoryCount() const;
	const char* getCategoryName(unsigned i) const;
	int getCategoryId(const char* name) const;
	unsigned getCategoryModuleCount(unsigned i) const;
	const char* getModuleName(unsigned category, unsigned module) const;
	int getModuleId(const char* name) const;
	int getCurrentModuleId(unsigned category) const;
	const char* getCurrentModuleName(unsigned category) const;
	unsigned getModuleCount() const { return Meshes.size(); }
	IColladaSkinnedMesh* getModule(unsigned slot) const { return slot < Meshes.size() ? Meshes[slot] : nullptr; }

	//! Re-merges the modules; 0, or 1 when storage could not be allocated.
	int updateBuffer(bool positionsFromDriver);

	void onAnimate(unsigned timeMs) override;
	int onPrepareBufferForRendering(int step, video::IVideoDriver* driver, unsigned buffer) override;
	void releaseProcessBuffer(video::IVideoDriver* driver, unsigned buffer) override;
	void skin(unsigned buffer) override;
	void setIsSkinningEnabled(bool enabled) override;

private:
	const SModularCategory* category(unsigned i) const;
	const SInstanceController* moduleInstance(unsigned category, unsigned module) const;
	void computeBoundingBox() const;

	const SInstanceModularSkin* Instance;
	IRootSceneNode* Root;
	core::array<int> ModuleIds;
	core::array<IColladaSkinnedMesh*> Meshes;
	core::array<SModularMeshBuffer> Merged;
	bool ExactAllocation;
	mutable core::aabbox3df Box;
	mutable bool BoxDirty;
};

} // namespace collada
} // namespace engine
