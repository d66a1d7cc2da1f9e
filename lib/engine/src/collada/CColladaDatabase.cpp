#include "collada/CColladaDatabase.h"

#include <cstring>

#include "collada/CResFile.h"
#include "collada/CResFileManager.h"
#include "collada/SAutoUnloadOff.h"

namespace engine
{
namespace collada
{

unsigned char CColladaDatabase::VersionCheckBehavior = 0;

namespace
{

const res::File EmptyImage;

// First record of the table whose leading id text equals `id`.
template <class T>
const T* findById(const res::File& f, const res::vector<T>& table, const char* id, size_t idOffset = 0)
{
	if (!id)
		return nullptr;
	for (uint32_t i = 0; i < table.size(); ++i) {
		const T* r = table.get(f, i);
		const res::String* s = reinterpret_cast<const res::String*>(reinterpret_cast<const unsigned char*>(r) + idOffset);
		if (s->equals(f, id))
			return r;
	}
	return nullptr;
}

template <class T>
const T* byIndex(const res::File& f, const res::vector<T>& table, unsigned i)
{
	return i < table.size() ? table.get(f, i) : nullptr;
}

} // namespace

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

CColladaDatabase::CColladaDatabase(const CColladaDatabase& from, const char* name, CColladaFactory* factory)
	: File(CResFileManager::s_Inst ? CResFileManager::s_Inst->get(from.File, name, true) : nullptr), Factory(factory)
{
	grabFile();
}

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
		if (other.File)
			other.File->grab();
		releaseFile();
		File = other.File;
		Factory = other.Factory;
	}
	return *this;
}

CColladaDatabase::~CColladaDatabase()
{
	releaseFile();
}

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
	File = nullptr;
	// The name is needed after the drop when the cache is the last holder.
	const core::stringc name(f->getName());
	f->drop();
	CResFileManager* m = CResFileManager::s_Inst;
	if (m && m->getAutoUnload() && f->getReferenceCount() == 1 && m->get(name.c_str(), false) == f)
		m->unload(name.c_str(), false);
}

const res::File& CColladaDatabase::image() const
{
	return File ? File->getImage() : EmptyImage;
}

const SCollada* CColladaDatabase::getCollada() const
{
	return File ? File->getDataPtr() : nullptr;
}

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

const char* CColladaDatabase::getAbsoluteFilename() const
{
	return File ? File->getName() : nullptr;
}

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
	SAutoUnloadOff guard;
	CColladaDatabase other(*this, file);
	return other.getMaterial(id);
}

const SNode* CColladaDatabase::getNode(const char* id, const SNode* node) const
{
	if (!node || !id)
		return nullptr;
	if (node->Id.equals(image(), id))
		return node;
	for (uint32_t i = 0; i < node->Children.size(); ++i)
		if (const SNode* found = getNode(id, node->Children.get(image(), i)))
			return found;
	return nullptr;
}

const SNode* CColladaDatabase::getNode(const char* id) const
{
	const SVisualScene* scene = getVisualScene(0u);
	if (!scene)
		return nullptr;
	for (uint32_t i = 0; i < scene->Nodes.size(); ++i)
		if (const SNode* found = getNode(id, scene->Nodes.get(image(), i)))
			return found;
	return nullptr;
}

const void* CColladaDatabase::find(const char* id, unsigned& mask) const
{
	struct Kind
	{
		unsigned Bit;
		const void* (*Look)(const CColladaDatabase&, const char*);
	};
	static const Kind kinds[] = {
	    {EFK_ANIMATION, [](const CColladaDatabase& d, const char* i) -> const void* { return d.getAnimation(i); }},
	    {EFK_ANIMATION_CLIP, [](const CColladaDatabase& d, const char* i) -> const void* { return d.getAnimationClip(i); }},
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

int CColladaDatabase::getDefaultValue(const char* target, unsigned type, const void*& out, unsigned sub) const
{
	static const uint32_t zero = 0;
	out = nullptr;
	const res::File& f = image();
	auto colour = [&](const SColorOrTexture& ch) -> const void* { return ch.color(f); };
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
		out = t && t->size() > 0 ? static_cast<const void*>(t->get(f, 0)->Offset) : &zero;
		return 1;
	}
	return out ? 1 : 0;
}

const SImage* CColladaDatabase::getImage1Of(const SMaterial& material) const
{
	return material.Image1 < 0 ? nullptr : getImage(unsigned(material.Image1));
}

const SImage* CColladaDatabase::getImage2Of(const SMaterial& material) const
{
	return material.Image2 < 0 ? nullptr : getImage(unsigned(material.Image2));
}

const SImage* CColladaDatabase::getImageOf(const SEffect& effect, const STextureEntry& entry) const
{
	const res::File& f = image();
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
	const ptrdiff_t d = im - first;
	return d >= 0 && uint64_t(d) < c->Images.size() ? unsigned(d) : ~0u;
}

const char* CColladaDatabase::str(const res::String& s) const
{
	return s.c_str(image());
}

} // namespace collada
} // namespace engine
