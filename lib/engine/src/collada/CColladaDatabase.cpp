/*
 * Gives access to the records of one loaded resource file by index, id or animation target, and
 * turns them into scene nodes, meshes, materials and animators. A database holds a counted
 * reference to its file, and releasing it may unload the file from the cache. The static builders
 * load a file, wrap it in a short-lived database and call the member builders, which walk the
 * scene and node records and leave object creation to the factory, images apart. The root node
 * gathers cameras, lights, skins and morphs on the way, and skins are attached once the tree is
 * complete.
 */
#include "collada/CColladaDatabase.h"

#include <cstring>

#include "collada/CColladaFactory.h"
#include "collada/CParticleSystemSceneNode.h"
#include "collada/CColladaMeshSceneNode.h"
#include "collada/CImage.h"
#include "collada/CMaterial.h"
#include "collada/CResFile.h"
#include "collada/CResFileManager.h"
#include "collada/CRootSceneNode.h"
#include "collada/IColladaMesh.h"
#include "collada/SAutoUnloadOff.h"
#include "engineMemory.h"
#include "os/Printer.h"
#include "scene/ICameraSceneNode.h"
#include "scene/ILightSceneNode.h"
#include "scene/ISceneNodeAnimator.h"

namespace engine
{
namespace collada
{

unsigned char CColladaDatabase::VersionCheckBehavior = 0;
// When set, constructNode lets the object built for a node's only instance stand in for the node
// itself, which saves one level in the tree.
bool CColladaDatabase::OptimizeSceneNodes = false;
// Shared by databases that were given no factory of their own; see getFactory. A database never
// deletes the factory it points to.
CColladaFactory CColladaDatabase::DefaultFactory;

namespace
{

// Lets image() return a valid reference when no file is loaded.
const res::File EmptyImage;

// First record of the table whose leading id text equals `id`.
template <class T>
const T* findById(const res::File& f, const res::vector<T>& table, const char* id, size_t idOffset = 0)
{
	if (!id)
		return nullptr;
	for (uint32_t i = 0; i < table.size(); ++i) {
		const T* r = table.get(f, i);
		// The id is read idOffset bytes into the record. With the default offset of 0 the record
		// type must therefore begin with its id string; a type that keeps it elsewhere has to pass
		// the offset, as getController does.
		const res::String* s =
		    reinterpret_cast<const res::String*>(reinterpret_cast<const unsigned char*>(r) + idOffset);
		if (s->equals(f, id))
			return r;
	}
	return nullptr;
}

// An index past the end gives null, so callers may pass an index taken from a record without
// checking it first.
template <class T>
const T* byIndex(const res::File& f, const res::vector<T>& table, unsigned i)
{
	return i < table.size() ? table.get(f, i) : nullptr;
}

} // namespace

// Without a file manager, or when the load yields nothing, File stays null. The database can still
// be used: its lookups then return null or zero, and so do the builders that rest on them.
CColladaDatabase::CColladaDatabase(const char* name, CColladaFactory* factory)
    : File(CResFileManager::s_Inst ? CResFileManager::s_Inst->load(name, false) : nullptr), Factory(factory)
{
	grabFile();
}

CColladaDatabase::CColladaDatabase(io::IReadFile* file, CColladaFactory* factory, bool inPlace)
    : File(CResFileManager::s_Inst ? CResFileManager::s_Inst->load(file, false, nullptr, inPlace) : nullptr),
      Factory(factory)
{
	grabFile();
}

// Only the file comes by way of `from`; its factory is not taken over.
CColladaDatabase::CColladaDatabase(const CColladaDatabase& from, const char* name, CColladaFactory* factory)
    : File(CResFileManager::s_Inst ? CResFileManager::s_Inst->get(from.File, name, true) : nullptr), Factory(factory)
{
	grabFile();
}

// Shares a file that is already loaded and adds a reference of its own, so the caller's reference
// is not used up.
CColladaDatabase::CColladaDatabase(CResFile* file, CColladaFactory* factory) : File(file), Factory(factory)
{
	grabFile();
}

CColladaDatabase::CColladaDatabase(const CColladaDatabase& other) : File(other.File), Factory(other.Factory)
{
	grabFile();
}

CColladaDatabase& CColladaDatabase::operator=(const CColladaDatabase& other)
{
	if (this != &other) {
		// The new file is grabbed before the old one is released. Both databases may share one
		// file, and releasing first could then unload it just before it is taken over.
		if (other.File)
			other.File->grab();
		releaseFile();
		File = other.File;
		Factory = other.Factory;
	}
	return *this;
}

CColladaDatabase::~CColladaDatabase() { releaseFile(); }

void CColladaDatabase::grabFile()
{
	if (File)
		File->grab();
}

void CColladaDatabase::releaseFile()
{
	if (!File)
		return;
	CResFile* f = File;
	// Cleared before the drop, so a second call finds nothing to release.
	File = nullptr;
	// The name is needed after the drop when the cache is the last holder.
	const core::stringc name(f->getName());
	f->drop();
	CResFileManager* m = CResFileManager::s_Inst;
	// One reference left means that only the cache still holds the file. With two databases and
	// the cache the count is 3: the first release leaves 2 and keeps the file, the second leaves 1
	// and unloads it. The lookup by name makes sure that the cache entry is this very file and not
	// another one under the same name.
	if (m && m->getAutoUnload() && f->getReferenceCount() == 1 && m->get(name.c_str(), false) == f)
		m->unload(name.c_str(), false);
}

CColladaFactory* CColladaDatabase::getFactory() const { return Factory ? Factory : &DefaultFactory; }

// Strings and tables inside records are resolved against this image, so a record has to be read
// with the image of the file it came from.
const res::File& CColladaDatabase::image() const { return File ? File->getImage() : EmptyImage; }

const SCollada* CColladaDatabase::getCollada() const { return File ? File->getDataPtr() : nullptr; }

const char* CColladaDatabase::getVersion() const
{
	const SCollada* c = getCollada();
	return c ? c->Version.c_str(image()) : nullptr;
}

bool CColladaDatabase::isSampled() const
{
	const SCollada* c = getCollada();
	return c && c->Sampled != 0;
}

unsigned CColladaDatabase::getAnimationCount() const
{
	const SCollada* c = getCollada();
	return c ? c->Animations.size() : 0;
}

const char* CColladaDatabase::getAbsoluteFilename() const { return File ? File->getName() : nullptr; }

const res::vector<SInstance>* CColladaDatabase::getScene() const
{
	const SCollada* c = getCollada();
	return c ? &c->Scene : nullptr;
}

const res::vector<SAnimationClip>* CColladaDatabase::getAnimationClipLibrary() const
{
	const SCollada* c = getCollada();
	return c ? &c->AnimationClips : nullptr;
}

// This and the indexed getters after it return null both without a file and for an index beyond
// the table. The result points into the file's own data and carries no reference, so it is valid
// only while the file stays loaded.
const SAnimation* CColladaDatabase::getAnimation(unsigned i) const
{
	const SCollada* c = getCollada();
	return c ? byIndex(image(), c->Animations, i) : nullptr;
}
const SAnimationClip* CColladaDatabase::getAnimationClip(unsigned i) const
{
	const SCollada* c = getCollada();
	return c ? byIndex(image(), c->AnimationClips, i) : nullptr;
}
const SCamera* CColladaDatabase::getCamera(unsigned i) const
{
	const SCollada* c = getCollada();
	return c ? byIndex(image(), c->Cameras, i) : nullptr;
}
const SLight* CColladaDatabase::getLight(unsigned i) const
{
	const SCollada* c = getCollada();
	return c ? byIndex(image(), c->Lights, i) : nullptr;
}
const SImage* CColladaDatabase::getImage(unsigned i) const
{
	const SCollada* c = getCollada();
	return c ? byIndex(image(), c->Images, i) : nullptr;
}
const SEffect* CColladaDatabase::getEffect(unsigned i) const
{
	const SCollada* c = getCollada();
	return c ? byIndex(image(), c->Effects, i) : nullptr;
}
const SMaterial* CColladaDatabase::getMaterial(unsigned i) const
{
	const SCollada* c = getCollada();
	return c ? byIndex(image(), c->Materials, i) : nullptr;
}
const SGeometry* CColladaDatabase::getGeometry(unsigned i) const
{
	const SCollada* c = getCollada();
	return c ? byIndex(image(), c->Geometries, i) : nullptr;
}
const SController* CColladaDatabase::getController(unsigned i) const
{
	const SCollada* c = getCollada();
	return c ? byIndex(image(), c->Controllers, i) : nullptr;
}
const SEmitter* CColladaDatabase::getEmitter(unsigned i) const
{
	const SCollada* c = getCollada();
	return c ? byIndex(image(), c->Emitters, i) : nullptr;
}
const SForce* CColladaDatabase::getForce(unsigned i) const
{
	const SCollada* c = getCollada();
	return c ? byIndex(image(), c->Forces, i) : nullptr;
}
const SVisualScene* CColladaDatabase::getVisualScene(unsigned i) const
{
	const SCollada* c = getCollada();
	return c ? byIndex(image(), c->VisualScenes, i) : nullptr;
}

// The lookups by id scan their table from the start, so the cost grows with its size and the first
// of several equal ids wins. A null or unknown id gives null, which the builders further down
// accept as "nothing to build".
const SAnimation* CColladaDatabase::getAnimation(const char* id) const
{
	const SCollada* c = getCollada();
	return c ? findById(image(), c->Animations, id) : nullptr;
}
const SAnimationClip* CColladaDatabase::getAnimationClip(const char* id) const
{
	const SCollada* c = getCollada();
	return c ? findById(image(), c->AnimationClips, id) : nullptr;
}
const SCamera* CColladaDatabase::getCamera(const char* id) const
{
	const SCollada* c = getCollada();
	return c ? findById(image(), c->Cameras, id) : nullptr;
}
const SLight* CColladaDatabase::getLight(const char* id) const
{
	const SCollada* c = getCollada();
	return c ? findById(image(), c->Lights, id) : nullptr;
}
const SImage* CColladaDatabase::getImage(const char* id) const
{
	const SCollada* c = getCollada();
	return c ? findById(image(), c->Images, id) : nullptr;
}
const SEffect* CColladaDatabase::getEffect(const char* id) const
{
	const SCollada* c = getCollada();
	return c ? findById(image(), c->Effects, id) : nullptr;
}
const SMaterial* CColladaDatabase::getMaterial(const char* id) const
{
	const SCollada* c = getCollada();
	return c ? findById(image(), c->Materials, id) : nullptr;
}
const SGeometry* CColladaDatabase::getGeometry(const char* id) const
{
	const SCollada* c = getCollada();
	return c ? findById(image(), c->Geometries, id) : nullptr;
}
const SController* CColladaDatabase::getController(const char* id) const
{
	const SCollada* c = getCollada();
	// The controller's id is its second field.
	return c ? findById(image(), c->Controllers, id, offsetof(SController, Id)) : nullptr;
}
const SEmitter* CColladaDatabase::getEmitter(const char* id) const
{
	const SCollada* c = getCollada();
	return c ? findById(image(), c->Emitters, id) : nullptr;
}
const SForce* CColladaDatabase::getForce(const char* id) const
{
	const SCollada* c = getCollada();
	return c ? findById(image(), c->Forces, id) : nullptr;
}
const SVisualScene* CColladaDatabase::getVisualScene(const char* id) const
{
	const SCollada* c = getCollada();
	return c ? findById(image(), c->VisualScenes, id) : nullptr;
}

const SMaterial* CColladaDatabase::getMaterial(const char* file, const char* id) const
{
	if (!File || !file)
		return nullptr;
	// Declared before the other database and so destroyed after it: the file is released while the
	// guard still stands. The record returned lies in that other file, which an automatic unload
	// at this point would take away.
	SAutoUnloadOff guard;
	CColladaDatabase other(*this, file);
	return other.getMaterial(id);
}

const SNode* CColladaDatabase::getNode(const char* id, const SNode* node) const
{
	if (!node || !id)
		return nullptr;
	// Depth first, with the node itself tested before its children, so of several nodes with the
	// same id the first in document order is found.
	if (node->Id.equals(image(), id))
		return node;
	for (uint32_t i = 0; i < node->Children.size(); ++i)
		if (const SNode* found = getNode(id, node->Children.get(image(), i)))
			return found;
	return nullptr;
}

const SNode* CColladaDatabase::getNode(const char* id) const
{
	// Only the first visual scene is searched. The index is written 0u because a plain 0 would fit
	// the overload that takes an id just as well and make the call ambiguous.
	const SVisualScene* scene = getVisualScene(0u);
	if (!scene)
		return nullptr;
	for (uint32_t i = 0; i < scene->Nodes.size(); ++i)
		if (const SNode* found = getNode(id, scene->Nodes.get(image(), i)))
			return found;
	return nullptr;
}

// On entry mask holds the kinds to search; on success it is narrowed to the one kind found, which
// tells the caller what type the returned pointer has. When nothing is found mask is left
// unchanged.
const void* CColladaDatabase::find(const char* id, unsigned& mask) const
{
	struct Kind
	{
		unsigned Bit;
		const void* (*Look)(const CColladaDatabase&, const char*);
	};
	// The order of this table decides which record wins when an id occurs in several kinds. If
	// mask asks for images and materials and both have the id, the image is returned and mask
	// becomes EFK_IMAGE. Cameras, lights, emitters and forces are not searched.
	static const Kind kinds[] = {
	    {EFK_ANIMATION, [](const CColladaDatabase& d, const char* i) -> const void* { return d.getAnimation(i); }},
	    {EFK_ANIMATION_CLIP,
	     [](const CColladaDatabase& d, const char* i) -> const void* { return d.getAnimationClip(i); }},
	    {EFK_IMAGE, [](const CColladaDatabase& d, const char* i) -> const void* { return d.getImage(i); }},
	    {EFK_EFFECT, [](const CColladaDatabase& d, const char* i) -> const void* { return d.getEffect(i); }},
	    {EFK_MATERIAL, [](const CColladaDatabase& d, const char* i) -> const void* { return d.getMaterial(i); }},
	    {EFK_GEOMETRY, [](const CColladaDatabase& d, const char* i) -> const void* { return d.getGeometry(i); }},
	    {EFK_CONTROLLER, [](const CColladaDatabase& d, const char* i) -> const void* { return d.getController(i); }},
	    {EFK_VISUAL_SCENE, [](const CColladaDatabase& d, const char* i) -> const void* { return d.getVisualScene(i); }},
	};
	for (const Kind& k : kinds) {
		if (!(mask & k.Bit))
			continue;
		if (const void* r = k.Look(*this, id)) {
			mask = k.Bit;
			return r;
		}
	}
	return nullptr;
}

namespace
{

// Some types stand for a whole group: a request for 2 accepts a channel of type 4, and 5 and 9
// accept each other. A request for 256 takes any channel with bit 0x100 set, such as 257. In these
// groups sub is ignored; elsewhere both type and sub must be equal, so type 14 with sub 1 does not
// match type 14 with sub 0.
bool typeMatches(unsigned requested, const SChannel& c, unsigned sub)
{
	const unsigned t = c.ChannelType;
	if (requested >= 1 && requested <= 4)
		return t >= 1 && t <= 4;
	if (requested == 5 || requested == 9)
		return t == 5 || t == 9;
	if (requested == 256)
		return (t & 0x100) != 0;
	return t == requested && c.SubIndex == sub;
}

} // namespace

const SAnimation* CColladaDatabase::getAnimation(const char* target, unsigned type, unsigned sub) const
{
	const SCollada* c = getCollada();
	if (!c || !target)
		return nullptr;
	for (uint32_t i = 0; i < c->Animations.size(); ++i) {
		const SAnimation* a = c->Animations.get(image(), i);
		// Only the first channel of an animation is compared below, so one without channels can
		// never match and is passed over.
		if (a->Channels.size() == 0)
			continue;
		const SChannel* ch = a->Channels.get(image(), 0);
		if (ch->TargetId.equals(image(), target) && typeMatches(type, *ch, sub))
			return a;
	}
	return nullptr;
}

const SAnimation* CColladaDatabase::getBlendableAnimation(const SChannel* channel) const
{
	return channel ? getAnimation(channel->TargetId.c_str(image()), channel->ChannelType, channel->SubIndex) : nullptr;
}

// Finds the value the file itself stores for an animated property. On success it returns 1 and out
// points into the record, not at a copy, so the caller must know from type how to read it. When
// the target or its value is missing it returns 0 with out null.
int CColladaDatabase::getDefaultValue(const char* target, unsigned type, const void*& out, unsigned sub) const
{
	static const uint32_t zero = 0;
	out = nullptr;
	const res::File& f = image();
	auto colour = [&](const SColorOrTexture& ch) -> const void* { return ch.color(f); };
	// Of the node types, 1 to 4 share the position, 5 and 9 the rotation, and 10 and 11 the start
	// of the scale. Types 12 and 13 point at its second and third component, which leaves 20 for
	// the final else.
	if ((type >= 1 && type <= 5) || (type >= 9 && type <= 13) || type == 20) {
		const SNode* n = getNode(target);
		if (!n)
			return 0;
		if (type <= 4)
			out = n->Position;
		else if (type == 5 || type == 9)
			out = n->Rotation;
		else if (type == 10 || type == 11)
			out = &n->Scale[0];
		else if (type == 12)
			out = &n->Scale[1];
		else if (type == 13)
			out = &n->Scale[2];
		else
			out = &n->Visibility;
	} else if (type == 14) {
		const SController* c = getController(target);
		// Only a controller of type 1 has morph data, the same test by which constructController
		// builds a morph. The weights are 4-byte floats, so sub 3 is read 12 bytes after Weights;
		// sub must be below TargetCount.
		const SMorphData* d = c && c->Type == 1 ? f.at<SMorphData>(c->Data) : nullptr;
		if (d && sub < d->TargetCount)
			out = f.at<float>(d->Weights + 4 * sub);
	} else if (type == 16) {
		const SLight* l = getLight(target);
		if (l)
			out = l->Color;
	} else if ((type >= 21 && type <= 26) || (type >= 47 && type <= 56)) {
		const SEffect* e = getEffect(target);
		if (e) {
			// The enclosing condition has already ruled out 27 to 46, so the test for 51 covers
			// just 47 to 51, and 52 to 56 fall to the last branch. If the chosen channel yields no
			// colour, out stays null and the call returns 0.
			if (type <= 25)
				out = colour(e->Diffuse);
			else if (type == 26)
				out = &e->Transparency;
			else if (type <= 51)
				out = colour(e->Ambient);
			else
				out = colour(e->Specular);
		}
	} else if (type >= 257 && type <= 261) {
		const SEffect* e = getEffect(target);
		const res::vector<STextureEntry>* t = e ? e->Diffuse.textures(f) : nullptr;
		// This group reports success even without an effect or texture, by pointing at zero. That
		// variable is static so that its address is still valid after the return.
		out = t && t->size() > 0 ? static_cast<const void*>(t->get(f, 0)->Offset) : &zero;
		return 1;
	}
	return out ? 1 : 0;
}

const SImage* CColladaDatabase::getImage1Of(const SMaterial& material) const
{
	// A negative index marks a material that has no such image.
	return material.Image1 < 0 ? nullptr : getImage(unsigned(material.Image1));
}

const SImage* CColladaDatabase::getImage2Of(const SMaterial& material) const
{
	return material.Image2 < 0 ? nullptr : getImage(unsigned(material.Image2));
}

const SImage* CColladaDatabase::getImageOf(const SEffect& effect, const STextureEntry& entry) const
{
	const res::File& f = image();
	// Follows two tables within the effect before reaching the image table. With entry.Sampler 1,
	// Samplers[1] = 0 and ImageRefs[0] = 7 the result is image 7. An index out of range at any
	// step gives null.
	const uint32_t* sampler = entry.Sampler < effect.Samplers.size() ? effect.Samplers.get(f, entry.Sampler) : nullptr;
	const uint32_t* ref = sampler && *sampler < effect.ImageRefs.size() ? effect.ImageRefs.get(f, *sampler) : nullptr;
	return ref ? getImage(*ref) : nullptr;
}

unsigned CColladaDatabase::indexOf(const SImage* im) const
{
	const SCollada* c = getCollada();
	if (!c || !im || c->Images.size() == 0)
		return ~0u;
	const SImage* first = c->Images.get(image(), 0);
	// The index is the distance in records from the start of the table, so the third image gives
	// 2. im has to point at a record of this file's image table; ~0u stands for "no index".
	const ptrdiff_t d = im - first;
	return d >= 0 && uint64_t(d) < c->Images.size() ? unsigned(d) : ~0u;
}

const char* CColladaDatabase::str(const res::String& s) const { return s.c_str(image()); }

// --- building -------------------------------------------------------------------

namespace
{

core::vector3df vec3(const float v[3]) { return core::vector3df(v[0], v[1], v[2]); }

// Builds under a guard with a temporary database over the loaded file.
template <class Build>
scene::ISceneNode* withFile(CResFile* file, CColladaFactory* factory, Build build)
{
	if (!file)
		return nullptr;
	// The guard is declared before db and so outlives it: when db releases the file on the way
	// out, the guard is still in force.
	SAutoUnloadOff guard;
	CColladaDatabase db(file, factory);
	return build(db);
}

CResFile* loadByName(const char* name)
{
	return CResFileManager::s_Inst ? CResFileManager::s_Inst->load(name, false) : nullptr;
}

CResFile* loadFile(io::IReadFile* file, bool inPlace)
{
	return CResFileManager::s_Inst ? CResFileManager::s_Inst->load(file, false, nullptr, inPlace) : nullptr;
}

} // namespace

scene::ISceneNode* CColladaDatabase::constructScene(const char* name, CColladaFactory* factory)
{
	return constructScene(name, true, factory);
}

scene::ISceneNode* CColladaDatabase::constructScene(const char* name, bool withAnimator, CColladaFactory* factory)
{
	// withFile sets up a guard too, but only after its arguments have been evaluated. This one
	// also covers the load.
	SAutoUnloadOff guard;
	return withFile(loadByName(name), factory, [&](CColladaDatabase& db) { return db.constructScene(withAnimator); });
}

scene::ISceneNode* CColladaDatabase::constructScene(io::IReadFile* file, bool withAnimator, CColladaFactory* factory)
{
	return constructScene(file, withAnimator, false, factory);
}

scene::ISceneNode* CColladaDatabase::constructScene(io::IReadFile* file, bool withAnimator, bool inPlace,
                                                    CColladaFactory* factory)
{
	SAutoUnloadOff guard;
	return withFile(loadFile(file, inPlace), factory,
	                [&](CColladaDatabase& db) { return db.constructScene(withAnimator); });
}

scene::ISceneNode* CColladaDatabase::constructNode(const char* name, const char* nodeId, CColladaFactory* factory)
{
	SAutoUnloadOff guard;
	return withFile(loadByName(name), factory, [&](CColladaDatabase& db) { return db.constructNode(nodeId); });
}

scene::ISceneNode* CColladaDatabase::constructNode(io::IReadFile* file, const char* nodeId, bool inPlace,
                                                   CColladaFactory* factory)
{
	SAutoUnloadOff guard;
	return withFile(loadFile(file, inPlace), factory, [&](CColladaDatabase& db) { return db.constructNode(nodeId); });
}

// Builds every visual scene the file instances under one new root. A scene that cannot be built is
// left out and the root is returned all the same, possibly empty. The caller receives the root
// with a reference that it has to drop.
scene::ISceneNode* CColladaDatabase::constructScene()
{
	const SCollada* c = getCollada();
	if (!c)
		return nullptr;
	CRootSceneNode* root = getFactory()->createScene(*this);
	if (!root)
		return nullptr;
	for (uint32_t i = 0; i < c->Scene.size(); ++i) {
		const SInstance* entry = c->Scene.get(image(), i);
		if (entry->Type != EIT_VISUAL_SCENE)
			continue;
		const SInstanceUrl* url = image().at<SInstanceUrl>(entry->Record);
		if (scene::ISceneNode* node = constructVisualScene(url ? urlId(image(), url->Url) : nullptr, root)) {
			root->addChild(node);
			// The parent holds the node by now, so the reference from the builder is given up. The
			// same pairing of addChild and drop recurs throughout the builders.
			node->drop();
		}
	}
	// Must follow the loop: a skin can be met in the walk before nodes that come later in the
	// tree, so the skins collected in the root are attached only when all nodes exist.
	root->Built = true;
	root->attachSkinnedMeshes();
	return root;
}

scene::ISceneNode* CColladaDatabase::constructScene(bool withAnimator)
{
	scene::ISceneNode* root = constructScene();
	if (root && withAnimator) {
		// A missing animator is not an error; the scene is then returned without one.
		if (scene::ISceneNodeAnimator* animator = constructAnimator()) {
			root->addAnimator(animator);
			animator->drop();
		}
	}
	return root;
}

scene::ISceneNode* CColladaDatabase::constructVisualScene(const char* id, CRootSceneNode* root)
{
	return constructVisualScene(getVisualScene(id), root);
}

scene::ISceneNode* CColladaDatabase::constructVisualScene(const SVisualScene* record, CRootSceneNode* root)
{
	if (!record)
		return nullptr;
	// A visual scene has no node record of its own, so its group node is created from null and
	// gets only a name.
	scene::ISceneNode* group = getFactory()->createNode(*this, nullptr);
	if (!group)
		return nullptr;
	if (const char* name = str(record->Name))
		group->setName(name);
	for (uint32_t i = 0; i < record->Nodes.size(); ++i) {
		if (scene::ISceneNode* node = constructNode(record->Nodes.get(image(), i), root)) {
			group->addChild(node);
			node->drop();
		}
	}
	return group;
}

// Builds one node record with its instances and then, by recursion, its children. An instance that
// yields nothing is skipped. The root is passed down so that the builders can register what they
// create with it.
scene::ISceneNode* CColladaDatabase::constructNode(const SNode* record, CRootSceneNode* root)
{
	if (!record)
		return nullptr;
	const res::File& f = image();
	CColladaFactory* factory = getFactory();
	// Example: a record with a single geometry gives a plain node with a mesh node below it when
	// the option is off. With the option on, the mesh node takes the plain node's place and
	// receives the record's name, transform and children.
	const bool single = OptimizeSceneNodes && record->Instances.size() == 1;
	scene::ISceneNode* node = nullptr;
	if (!single)
		node =
		    record->Billboard.isNull() ? factory->createNode(*this, record) : factory->createBillboard(*this, record);

	const char* user = str(record->UserProperty);
	for (uint32_t i = 0; i < record->Instances.size(); ++i) {
		const SInstance* in = record->Instances.get(f, i);
		scene::ISceneNode* built = nullptr;
		switch (in->Type) {
		case EIT_CAMERA: {
			const SInstanceUrl* r = f.at<SInstanceUrl>(in->Record);
			built = constructCamera(r ? urlId(f, r->Url) : nullptr, root);
			break;
		}
		case EIT_LIGHT: {
			const SInstanceUrl* r = f.at<SInstanceUrl>(in->Record);
			built = constructLight(r ? urlId(f, r->Url) : nullptr, root);
			break;
		}
		case EIT_GEOMETRY: {
			const SInstanceGeometry* r = f.at<SInstanceGeometry>(in->Record);
			IColladaMesh* mesh = constructGeometry(r, root);
			if (!mesh)
				break;
			built = factory->createMeshNode(*this, mesh, root, user);
			// The mesh node has been created with the mesh by now, so the builder's own reference
			// can go. This also frees the mesh if no node was made.
			mesh->drop();
			if (built) {
				// r cannot be null here, since constructGeometry returns no mesh for a null
				// instance. The controller, emitter and modular skin cases below rely on the same
				// reasoning.
				built->setRenderingLayer(r->RenderingLayer);
				// The factory's result is only known as a scene node, hence the cast. Materials
				// are prepared last, after constructGeometry has given the mesh its material
				// records.
				if (CColladaMeshSceneNode* m = dynamic_cast<CColladaMeshSceneNode*>(built))
					m->prepareMaterial();
			}
			break;
		}
		case EIT_CONTROLLER: {
			const SInstanceController* r = f.at<SInstanceController>(in->Record);
			IColladaMesh* mesh = constructController(r, root);
			if (!mesh)
				break;
			// The mesh, not the instance, decides the node type: skinned and modular skinned
			// meshes get a skin node, anything else a controller yields gets a plain mesh node.
			const int type = mesh->getType();
			built = type == ECMT_SKINNED || type == ECMT_MODULAR_SKINNED
			            ? factory->createSkinNode(*this, mesh, root, user)
			            : factory->createMeshNode(*this, mesh, root, user);
			mesh->drop();
			if (built) {
				built->setRenderingLayer(r->RenderingLayer);
				if (CColladaMeshSceneNode* m = dynamic_cast<CColladaMeshSceneNode*>(built))
					m->prepareMaterial();
				built->setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
			}
			break;
		}
		case EIT_EMITTER: {
			const SInstanceEmitter* r = f.at<SInstanceEmitter>(in->Record);
			built = constructEmitter(r, root);
			if (built) {
				built->setRenderingLayer(r->RenderingLayer);
				if (CParticleSystemSceneNode* ps = dynamic_cast<CParticleSystemSceneNode*>(built))
					ps->prepareMaterial();
			}
			break;
		}
		case EIT_FORCE: {
			const SInstanceUrl* r = f.at<SInstanceUrl>(in->Record);
			built = constructForce(r ? urlId(f, r->Url) : nullptr, root);
			break;
		}
		case EIT_MODULAR_SKIN: {
			const SInstanceModularSkin* r = f.at<SInstanceModularSkin>(in->Record);
			IColladaMesh* mesh = constructModularSkin(r, root);
			if (!mesh)
				break;
			built = factory->createModularSkinNode(*this, mesh, root, user);
			mesh->drop();
			if (built) {
				built->setRenderingLayer(r->RenderingLayer);
				if (CColladaMeshSceneNode* m = dynamic_cast<CColladaMeshSceneNode*>(built))
					m->prepareMaterial();
				built->setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
			}
			break;
		}
		default: break;
		}
		if (!built)
			continue;
		if (single) {
			// The builder's reference passes on to node and from there to the caller, so there is
			// no drop on this path.
			node = built;
			break;
		}
		node->addChild(built);
		built->drop();
	}
	if (!node)
		return nullptr;
	if (const char* name = str(record->Name))
		node->setName(name);
	// Set after the instances, because in the single case node is the instance's own object and
	// the record's transform has to replace the one it was created with.
	node->setPosition(vec3(record->Position));
	node->setRotation(
	    core::quaternion(record->Rotation[0], record->Rotation[1], record->Rotation[2], record->Rotation[3]));
	node->setScale(vec3(record->Scale));
	for (uint32_t i = 0; i < record->Children.size(); ++i) {
		if (scene::ISceneNode* child = constructNode(record->Children.get(f, i), root)) {
			node->addChild(child);
			child->drop();
		}
	}
	return node;
}

// Wraps the node in a root of its own, since cameras, lights, skins and morphs below it need a
// place to be registered. The caller therefore gets the root, with the requested node as its
// child, and not the node itself.
scene::ISceneNode* CColladaDatabase::constructNode(const SNode* record)
{
	if (!record)
		return nullptr;
	CRootSceneNode* root = getFactory()->createScene(*this);
	if (!root)
		return nullptr;
	if (scene::ISceneNode* node = constructNode(record, root)) {
		root->addChild(node);
		node->drop();
	}
	root->Built = true;
	root->attachSkinnedMeshes();
	return root;
}

scene::ISceneNode* CColladaDatabase::constructNode(const char* id) { return constructNode(getNode(id)); }

scene::ICameraSceneNode* CColladaDatabase::constructCamera(const SCamera* record, IRootSceneNode* root)
{
	if (!record)
		return nullptr;
	scene::ICameraSceneNode* camera = getFactory()->createCameraNode(*this, record);
	// The root is optional. Without one the camera is still built and returned, but is not listed
	// anywhere; lights, skins and morphs are treated the same way.
	if (camera && root)
		root->Cameras.push_back(camera);
	return camera;
}

scene::ICameraSceneNode* CColladaDatabase::constructCamera(const char* id, IRootSceneNode* root)
{
	return constructCamera(getCamera(id), root);
}

scene::ILightSceneNode* CColladaDatabase::constructLight(const SLight* record, IRootSceneNode* root)
{
	if (!record)
		return nullptr;
	scene::ILightSceneNode* light = getFactory()->createLight(*this, record);
	if (light && root)
		root->Lights.push_back(light);
	return light;
}

scene::ILightSceneNode* CColladaDatabase::constructLight(const char* id, IRootSceneNode* root)
{
	return constructLight(getLight(id), root);
}

IColladaMesh* CColladaDatabase::constructGeometry(const SGeometry* record, IRootSceneNode* root)
{
	// A record can be marked as not to be built. It then counts as absent, and an instance of it
	// adds no mesh node.
	if (!record || record->NotBuilt)
		return nullptr;
	return getFactory()->createGeometry(*this, record);
}

IColladaMesh* CColladaDatabase::constructGeometry(const char* id, IRootSceneNode* root)
{
	return constructGeometry(getGeometry(id), root);
}

IColladaMesh* CColladaDatabase::constructGeometry(const char* file, const char* id, IRootSceneNode* root)
{
	SAutoUnloadOff guard;
	// The geometry comes from another file and is built with the default factory, whatever factory
	// this database uses. The root passed on below is still the one of the scene being built.
	CColladaDatabase other(*this, file, &DefaultFactory);
	if (!other.isValid()) {
		os::Printer::log("File not found", file ? file : "", ELL_ERROR);
		return nullptr;
	}
	IColladaMesh* mesh = other.constructGeometry(id, root);
	if (!mesh) {
		os::Printer::log("Geometry not found", file ? file : "", ELL_ERROR);
		os::Printer::log(id ? id : "", ELL_ERROR);
	}
	return mesh;
}

IColladaMesh* CColladaDatabase::constructGeometry(const SInstanceGeometry* instance, IRootSceneNode* root)
{
	if (!instance)
		return nullptr;
	const char* file = str(instance->File);
	const char* id = urlId(image(), instance->Url);
	IColladaMesh* mesh = file ? constructGeometry(file, id, root) : constructGeometry(id, root);
	if (!mesh)
		return nullptr;
	for (uint32_t i = 0; i < instance->Bindings.size(); ++i) {
		const SMaterialBinding* b = instance->Bindings.get(image(), i);
		const char* bindingFile = str(b->File);
		// The position of a binding is the material slot it fills. A binding that names a file is
		// looked up there by id; otherwise its index refers to this file's table, so binding 0
		// with Index 3 puts material 3 into slot 0.
		mesh->setMaterialRecord(i,
		                        bindingFile ? getMaterial(bindingFile, urlId(image(), b->Url)) : getMaterial(b->Index));
	}
	return mesh;
}

IColladaMesh* CColladaDatabase::constructController(const SController* record, IRootSceneNode* root)
{
	if (!record)
		return nullptr;
	if (record->Type == 0) {
		IColladaMesh* skin = getFactory()->createSkin(*this, record, nullptr, root);
		// Skins are only collected here; constructScene and constructNode attach them once the
		// tree is complete.
		if (skin && root)
			root->addSkinnedMesh(skin);
		return skin;
	}
	if (record->Type == 1) {
		IColladaMesh* morph = getFactory()->createMorph(*this, record);
		if (morph && root)
			root->MorphingMeshes.push_back(morph);
		return morph;
	}
	return nullptr;
}

IColladaMesh* CColladaDatabase::constructController(const SInstanceController* instance, IRootSceneNode* root)
{
	if (!instance)
		return nullptr;
	IColladaMesh* mesh = constructController(getController(urlId(image(), instance->Url)), root);
	// Unlike those of a geometry, these bindings are resolved by index in this file only. The loop
	// condition also covers a controller that gave no mesh.
	for (uint32_t i = 0; mesh && i < instance->Bindings.size(); ++i)
		mesh->setMaterialRecord(i, getMaterial(instance->Bindings.get(image(), i)->Index));
	return mesh;
}

scene::ISceneNode* CColladaDatabase::constructEmitter(const SEmitter* record, const res::vector<res::String>* names,
                                                      IRootSceneNode* root)
{
	return record ? getFactory()->createParticleSystem(*this, record, names, root) : nullptr;
}

scene::ISceneNode* CColladaDatabase::constructEmitter(const char* id, const res::vector<res::String>* names,
                                                      IRootSceneNode* root)
{
	return constructEmitter(getEmitter(id), names, root);
}

scene::ISceneNode* CColladaDatabase::constructEmitter(const SInstanceEmitter* instance, IRootSceneNode* root)
{
	if (!instance)
		return nullptr;
	scene::ISceneNode* node = constructEmitter(urlId(image(), instance->Url), &instance->Names, root);
	// The cast gives null for a failed emitter as well as for another node type, so materials are
	// added only to a real particle system. They have to be in place before constructNode calls
	// prepareMaterial.
	if (CParticleSystemSceneNode* ps = dynamic_cast<CParticleSystemSceneNode*>(node))
		for (uint32_t i = 0; i < instance->Bindings.size(); ++i)
			ps->addMaterialRecord(getMaterial(instance->Bindings.get(image(), i)->Index));
	return node;
}

IColladaMesh* CColladaDatabase::constructModularSkin(const SInstanceModularSkin* instance, IRootSceneNode* root)
{
	return instance ? getFactory()->createModularSkin(*this, instance, root) : nullptr;
}

scene::ISceneNode* CColladaDatabase::constructForce(const SForce* record, IRootSceneNode* root)
{
	if (!record)
		return nullptr;
	switch (record->Kind) {
	case 0: return getFactory()->createParticleSystemGravityForce(*this, record);
	case 1: return getFactory()->createParticleSystemWindForce(*this, record);
	case 2: return getFactory()->createParticleSystemDeflectorForce(*this, record);
	// An unknown kind builds nothing, and constructNode then skips the instance.
	default: return nullptr;
	}
}

scene::ISceneNode* CColladaDatabase::constructForce(const char* id, IRootSceneNode* root)
{
	return constructForce(getForce(id), root);
}

CMaterial* CColladaDatabase::constructMaterial(const SMaterial* record, IRootSceneNode* root)
{
	return record ? getFactory()->createMaterial(*this, record, root) : nullptr;
}

CMaterial* CColladaDatabase::constructMaterial(const char* id, IRootSceneNode* root)
{
	return constructMaterial(getMaterial(id), root);
}

CImage* CColladaDatabase::constructImage(const SImage* record, IRootSceneNode* root)
{
	// Images are created directly on the default heap and not through the factory, so a custom
	// factory has no say in their type.
	return record ? new (EMH_DEFAULT) CImage(*this, record) : nullptr;
}

scene::ISceneNodeAnimator* CColladaDatabase::constructAnimator()
{
	const SCollada* c = getCollada();
	// The animator is given the whole clip table, even if that is empty; only a database without a
	// file gives null before the factory is asked.
	return c ? getFactory()->createAnimator(*this, &c->AnimationClips) : nullptr;
}

} // namespace collada
} // namespace engine
