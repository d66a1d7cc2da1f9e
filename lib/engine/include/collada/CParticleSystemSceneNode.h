#pragma once
// Placeholder nodes for the emitters and forces of a scene file. They keep
// their records, names, transforms and materials so that scenes holding them
// build and can be searched, but simulate and draw nothing: the game's
// particle effects use the scene graph's own particle systems.
//
// An emitter node (type 'daep') appends itself to its root's particle-system
// list (not grabbed: the root outlives the nodes of its scene) and holds one
// reference on each of its materials, shared through the root's library, and
// on each force node bound to it. A force node (type 'daef') holds nothing
// but its record.
#include "collada/IObject.h"
#include "core/array.h"
#include "scene/ISceneNode.h"

namespace engine
{
namespace collada
{

class CMaterial;
class IRootSceneNode;

const unsigned ESNT_COLLADA_PARTICLE_SYSTEM = scene::makeSceneNodeType('p', 'e', 'a', 'd');
const unsigned ESNT_COLLADA_FORCE = scene::makeSceneNodeType('f', 'e', 'a', 'd');

class CParticleSystemSceneNode;

namespace particle_system
{

class CForceSceneNode : public scene::ISceneNode, public IObject
{
public:
	CForceSceneNode(const CColladaDatabase& db, const SForce* force);

	scene::ESCENE_NODE_TYPE getType() const override { return scene::ESCENE_NODE_TYPE(ESNT_COLLADA_FORCE); }
	const char* getUID() const override { return UID; }
	const core::aabbox3df& getBoundingBox() const override;
	void render(void* data) override {}
	//! Forces act on nothing here.
	virtual void bind(CParticleSystemSceneNode* particleSystem) {}

	const SForce* getRecord() const { return Record; }

protected:
	const SForce* Record;
};

class CGravityForceSceneNode : public CForceSceneNode
{
public:
	using CForceSceneNode::CForceSceneNode;
};

class CWindForceSceneNode : public CForceSceneNode
{
public:
	using CForceSceneNode::CForceSceneNode;
};

class CDeflectorForceSceneNode : public CForceSceneNode
{
public:
	using CForceSceneNode::CForceSceneNode;
};

} // namespace particle_system

class CParticleSystemSceneNode : public scene::ISceneNode, public IObject
{
public:
	//! Appends itself to the root's particle-system list.
	CParticleSystemSceneNode(const CColladaDatabase& db, const SEmitter* emitter, const res::vector<res::String>* names,
	                         IRootSceneNode* root);
	~CParticleSystemSceneNode() override;

	void initParticleSystem() {}
	unsigned getParticleCount() const { return 0; }

	scene::ESCENE_NODE_TYPE getType() const override { return scene::ESCENE_NODE_TYPE(ESNT_COLLADA_PARTICLE_SYSTEM); }
	const char* getUID() const override { return UID; }
	//! Registers nothing: the node is never drawn.
	void OnRegisterSceneNode() override {}
	void render(void* data) override {}
	const core::aabbox3df& getBoundingBox() const override;
	unsigned getMaterialCount() const override { return Materials.size(); }
	video::SMaterial* getMaterial(unsigned i) override;

	//! A material record bound by the instance (materials are made by prepareMaterial).
	void addMaterialRecord(const SMaterial* record) { MaterialRecords.push_back(record); }
	//! Takes the root's material of each bound record, building (and
	//! registering) the missing ones; a newly built transparent material draws
	//! as a one-texture blend.
	void prepareMaterial();
	//! Binds the force children of the nodes its names vector names.
	void attach(scene::ISceneNode* root);

	const SEmitter* getRecord() const { return Record; }
	unsigned getForceCount() const { return Forces.size(); }

private:
	const SEmitter* Record;
	const res::vector<res::String>* Names;
	IRootSceneNode* Root;
	core::array<const SMaterial*> MaterialRecords;
	core::array<CMaterial*> Materials;
	core::array<particle_system::CForceSceneNode*> Forces;
};

} // namespace collada
} // namespace engine
