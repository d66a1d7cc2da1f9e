#pragma once
// The handle through which everything is read and built from one loaded
// compiled scene file: the file's records by index or id, and (in the
// construct operations) scene nodes, meshes and materials made through a
// replaceable factory.
//
// A database is a value: construction and copying add one reference to its
// CResFile, destruction releases it, and when the cache is then the file's
// last holder and auto-unload is on, the file is unloaded. Records returned
// point into the file's image and live as long as some database holds it.
#include <cstdint>

#include "collada/SColladaRecords.h"

namespace engine
{
namespace io
{
class IReadFile;
} // namespace io
namespace scene
{
class ICameraSceneNode;
class ILightSceneNode;
class ISceneNode;
class ISceneNodeAnimator;
} // namespace scene

namespace collada
{

class CResFile;
class CColladaFactory;
class CImage;
class CMaterial;
class CRootSceneNode;
class IColladaMesh;
class IRootSceneNode;

class CColladaDatabase
{
public:
	CColladaDatabase() : File(nullptr), Factory(nullptr) {}
	//! Loads (or finds) the file by name through the resource-file cache.
	explicit CColladaDatabase(const char* name, CColladaFactory* factory = nullptr);
	CColladaDatabase(io::IReadFile* file, CColladaFactory* factory = nullptr, bool inPlace = false);
	//! The name resolved in the directory of the other database's file.
	CColladaDatabase(const CColladaDatabase& from, const char* name, CColladaFactory* factory = nullptr);
	explicit CColladaDatabase(CResFile* file, CColladaFactory* factory = nullptr);
	CColladaDatabase(const CColladaDatabase& other);
	CColladaDatabase& operator=(const CColladaDatabase& other);
	~CColladaDatabase();

	bool isValid() const { return File != nullptr; }
	CResFile* getResFile() const { return File; }
	//! The factory objects are made through (the default one when none was given).
	CColladaFactory* getFactory() const;
	//! The image the records live in; only meaningful while isValid().
	const res::File& image() const;

	const SCollada* getCollada() const;
	const char* getVersion() const;
	bool isSampled() const;
	unsigned getAnimationCount() const;
	const char* getAbsoluteFilename() const;
	const res::vector<SInstance>* getScene() const;
	const res::vector<SAnimationClip>* getAnimationClipLibrary() const;

	// By index; null when out of range.
	const SAnimation* getAnimation(unsigned i) const;
	const SAnimationClip* getAnimationClip(unsigned i) const;
	const SCamera* getCamera(unsigned i) const;
	const SLight* getLight(unsigned i) const;
	const SImage* getImage(unsigned i) const;
	const SEffect* getEffect(unsigned i) const;
	const SMaterial* getMaterial(unsigned i) const;
	const SGeometry* getGeometry(unsigned i) const;
	const SController* getController(unsigned i) const;
	const SEmitter* getEmitter(unsigned i) const;
	const SForce* getForce(unsigned i) const;
	const SVisualScene* getVisualScene(unsigned i) const;

	// By id: the first record whose id equals it; null when none.
	const SAnimation* getAnimation(const char* id) const;
	const SAnimationClip* getAnimationClip(const char* id) const;
	const SCamera* getCamera(const char* id) const;
	const SLight* getLight(const char* id) const;
	const SImage* getImage(const char* id) const;
	const SEffect* getEffect(const char* id) const;
	const SMaterial* getMaterial(const char* id) const;
	const SGeometry* getGeometry(const char* id) const;
	const SController* getController(const char* id) const;
	const SEmitter* getEmitter(const char* id) const;
	const SForce* getForce(const char* id) const;
	const SVisualScene* getVisualScene(const char* id) const;

	//! The material of that id in another file, loaded relative to this one.
	const SMaterial* getMaterial(const char* file, const char* id) const;
	//! Pre-order search of the first visual scene's nodes; null when none.
	const SNode* getNode(const char* id) const;
	const SNode* getNode(const char* id, const SNode* node) const;

	//! Kind bits of find(): the kind found replaces the mask.
	enum E_FIND_KIND
	{
		EFK_ANIMATION = 1,
		EFK_ANIMATION_CLIP = 2,
		EFK_IMAGE = 4,
		EFK_EFFECT = 8,
		EFK_MATERIAL = 16,
		EFK_GEOMETRY = 32,
		EFK_CONTROLLER = 64,
		EFK_VISUAL_SCENE = 128
	};
	const void* find(const char* id, unsigned& mask) const;

	//! The first animation whose first channel targets `target` with a matching type.
	const SAnimation* getAnimation(const char* target, unsigned type, unsigned sub) const;
	const SAnimation* getBlendableAnimation(const SChannel* channel) const;
	//! 1 and the address of an unanimated target's value, or 0 and null.
	int getDefaultValue(const char* target, unsigned type, const void*& out, unsigned sub = 0) const;

	// Records reached through an index field of another record; null for -1.
	const SEffect* getEffectOf(const SMaterial& material) const { return getEffect(material.Effect); }
	const SImage* getImage1Of(const SMaterial& material) const;
	const SImage* getImage2Of(const SMaterial& material) const;
	//! The image a texture entry names through its effect's sampler and image-reference tables.
	const SImage* getImageOf(const SEffect& effect, const STextureEntry& entry) const;
	//! The record index of an image record of this file (for the side tables).
	unsigned indexOf(const SImage* image) const;

	//! The textual value of a string link of this file, or null.
	const char* str(const res::String& s) const;

	// --- building (each answer carries one reference for the caller; null
	// when the record is missing or nothing is built) ---------------------------

	//! The whole scene under a new root, with its animator.
	static scene::ISceneNode* constructScene(const char* name, CColladaFactory* factory = nullptr);
	static scene::ISceneNode* constructScene(const char* name, bool withAnimator, CColladaFactory* factory);
	static scene::ISceneNode* constructScene(io::IReadFile* file, bool withAnimator, CColladaFactory* factory);
	static scene::ISceneNode* constructScene(io::IReadFile* file, bool withAnimator, bool inPlace,
	                                         CColladaFactory* factory);
	//! One node record and its subtree under a fresh root.
	static scene::ISceneNode* constructNode(const char* name, const char* nodeId, CColladaFactory* factory = nullptr);
	static scene::ISceneNode* constructNode(io::IReadFile* file, const char* nodeId, bool inPlace = false,
	                                        CColladaFactory* factory = nullptr);

	scene::ISceneNode* constructScene();
	scene::ISceneNode* constructScene(bool withAnimator);
	scene::ISceneNode* constructVisualScene(const SVisualScene* record, CRootSceneNode* root);
	scene::ISceneNode* constructVisualScene(const char* id, CRootSceneNode* root);
	scene::ISceneNode* constructNode(const SNode* record, CRootSceneNode* root);
	//! Under a new root (the answer).
	scene::ISceneNode* constructNode(const SNode* record);
	scene::ISceneNode* constructNode(const char* id);
	scene::ICameraSceneNode* constructCamera(const SCamera* record, IRootSceneNode* root);
	scene::ICameraSceneNode* constructCamera(const char* id, IRootSceneNode* root);
	scene::ILightSceneNode* constructLight(const SLight* record, IRootSceneNode* root);
	scene::ILightSceneNode* constructLight(const char* id, IRootSceneNode* root);
	IColladaMesh* constructGeometry(const SGeometry* record, IRootSceneNode* root);
	IColladaMesh* constructGeometry(const char* id, IRootSceneNode* root);
	//! A geometry of another file, loaded relative to this one.
	IColladaMesh* constructGeometry(const char* file, const char* id, IRootSceneNode* root);
	//! The instance's geometry with its material slots bound.
	IColladaMesh* constructGeometry(const SInstanceGeometry* instance, IRootSceneNode* root);
	IColladaMesh* constructController(const SController* record, IRootSceneNode* root);
	IColladaMesh* constructController(const SInstanceController* instance, IRootSceneNode* root);
	//! An emitter's placeholder node; `names` are the urls of the nodes whose
	//! force children act on it.
	scene::ISceneNode* constructEmitter(const SEmitter* record, const res::vector<res::String>* names,
	                                    IRootSceneNode* root);
	scene::ISceneNode* constructEmitter(const char* id, const res::vector<res::String>* names, IRootSceneNode* root);
	//! The instance's emitter with its names and bound material records.
	scene::ISceneNode* constructEmitter(const SInstanceEmitter* instance, IRootSceneNode* root);
	//! A force's placeholder node by its kind (gravity, wind, deflector; null otherwise).
	//! A modular skinned mesh of the instance (its modules are built under `root`).
	IColladaMesh* constructModularSkin(const SInstanceModularSkin* instance, IRootSceneNode* root);
	scene::ISceneNode* constructForce(const SForce* record, IRootSceneNode* root);
	scene::ISceneNode* constructForce(const char* id, IRootSceneNode* root);
	CMaterial* constructMaterial(const SMaterial* record, IRootSceneNode* root);
	CMaterial* constructMaterial(const char* id, IRootSceneNode* root);
	CImage* constructImage(const SImage* record, IRootSceneNode* root);
	//! The scene animator over this file's records (null when it has none).
	scene::ISceneNodeAnimator* constructAnimator();

	//! Class-wide: build a record with one instance as that instance's node alone.
	static bool OptimizeSceneNodes;
	static CColladaFactory DefaultFactory;

	//! Class-wide: 0 loads a file of another version anyway, 1 refuses it.
	static unsigned char VersionCheckBehavior;
	static void setVersionCheckBehavior(unsigned char behavior) { VersionCheckBehavior = behavior; }

private:
	void grabFile();
	void releaseFile();

	CResFile* File;
	CColladaFactory* Factory;
};

} // namespace collada
} // namespace engine
