/*
 * Checks a loaded image before a scene is built from it: tables, records and texts have to lie
 * inside the image and indices inside their tables. Checker::run validates the root tables first
 * and then visits their entries, so the helpers can read table entries without testing them again.
 * A failing check records its reason through fail and returns false, which ends the walk.
 * controllerChains comes after the controller loop because it reads morph records accepted there.
 */
#include "collada/checkCollada.h"

#include <cstdint>
#include <map>
#include <vector>

#include "collada/CAnimationRecord.h"
#include "collada/CEventsManager.h"
#include "collada/SColladaRecords.h"

namespace engine
{
namespace collada
{

namespace
{

// Bounds the recursion of node: the roots have depth 0, depth 256 still passes and 257 is refused.
const unsigned MAX_NODE_DEPTH = 256;
// Module slots past a modular skin's categories cost memory, not image bytes.
const unsigned MAX_EXTRA_MODULE_SLOTS = 256;
// Building a controller builds the one its source or base names first, one
// call nesting deeper each time; real files stack two or three.
const unsigned MAX_CONTROLLER_CHAIN = 32;

struct Checker
{
	const res::File& F;
	const SCollada* Root = nullptr;
	std::string Why;
	// Number of node visits still allowed; run sets it and node counts it down.
	uint64_t NodeBudget = 0;

	explicit Checker(const res::File& f) : F(f) {}

	bool fail(const std::string& why)
	{
		// The first reason is kept, as it lies closest to the cause. Returning false lets callers
		// write the failure as one expression.
		if (Why.empty())
			Why = why;
		return false;
	}

	// An empty range passes at any offset, even 0, while a non-empty one needs a non-zero offset.
	// The size is 64-bit so that a product cannot wrap: 0x40000001 entries of 4 bytes are
	// 0x100000004 bytes, which 32 bits would turn into 4.
	bool bytes(uint32_t offset, uint64_t size, unsigned align = 1)
	{
		if (size == 0)
			return true;
		return offset && size <= 0xFFFFFFFFu && F.contains(offset, uint32_t(size)) && offset % align == 0;
	}

	bool text(const res::String& s, bool optional, const char* what)
	{
		// Offset 0 means that there is no text, which passes only where it is optional.
		if (s.Offset == 0)
			return optional || fail(std::string(what) + " without a text");
		return s.c_str(F) || fail(std::string(what) + " text leaves the image");
	}

	bool url(const res::String& s, const char* what)
	{
		return urlId(F, s) || fail(std::string(what) + " url is not \"#id\"");
	}

	template <class T>
	bool vec(const res::vector<T>& v, const char* what)
	{
		return v.isValid(F) || fail(std::string(what) + " table leaves the image");
	}

	// Gives null after recording the reason, so a caller only has to return false.
	template <class T>
	const T* rec(uint32_t offset, const char* what)
	{
		const T* r = offset ? F.at<T>(offset) : nullptr;
		if (!r)
			fail(std::string(what) + " record leaves the image");
		return r;
	}

	bool index(uint32_t i, uint32_t count, const char* what)
	{
		return i < count || fail(std::string(what) + " index out of range");
	}

	bool optionalIndex(int32_t i, uint32_t count, const char* what)
	{
		// Only -1 stands for none; any other negative number is refused.
		return i == -1 || (i >= 0 && uint32_t(i) < count) || fail(std::string(what) + " index out of range");
	}

	// The root's animations: what evaluation will read.
	bool animation(const SAnimation& a)
	{
		// The same init runs when CSceneNodeAnimator builds its views, so a record accepted here
		// is judged by the same rules there.
		CAnimationRecord record;
		if (const char* why = record.init(F, &a))
			return fail(std::string("animation ") + why);
		return true;
	}

	// The frame table of an image file list.
	bool frames(const SAnimation& a)
	{
		if (!text(a.Id, true, "animation") || !vec(a.Sources, "animation source") ||
		    !vec(a.Samplers, "animation sampler") || !vec(a.Channels, "animation channel"))
			return false;
		const uint32_t sources = a.Sources.size();
		for (uint32_t i = 0; i < sources; ++i) {
			const SSource* s = a.Sources.get(F, i);
			// Counted as one byte per entry; the sources used as key times are measured again
			// below at four bytes per entry.
			if (!bytes(s->Data.Offset, s->Count, 1))
				return fail("animation source data leaves the image");
		}
		for (uint32_t i = 0; i < a.Samplers.size(); ++i) {
			const SSampler* s = a.Samplers.get(F, i);
			if (!index(s->Input, sources, "sampler input") || !index(s->Output, sources, "sampler output") ||
			    !optionalIndex(s->InTangent, sources, "sampler tangent") ||
			    !optionalIndex(s->OutTangent, sources, "sampler tangent"))
				return false;
			const SSource* in = a.Sources.get(F, s->Input);
			if (!bytes(in->Data.Offset, uint64_t(in->Count) * 4, 4))
				return fail("sampler key times leave the image");
		}
		for (uint32_t i = 0; i < a.Channels.size(); ++i)
			if (!text(a.Channels.get(F, i)->TargetId, true, "channel target"))
				return false;
		return true;
	}

	bool channel(const SColorOrTexture& c, const SEffect& e)
	{
		// Kind 0 is a colour of four bytes that may be missing, kind 1 a list of textures. Other
		// kinds pass without their data being read.
		if (c.Kind == 0)
			return !c.Data || bytes(c.Data, 4) || fail("effect colour leaves the image");
		if (c.Kind != 1)
			return true;
		const res::vector<STextureEntry>* t = c.textures(F);
		if (!t)
			return fail("effect texture list leaves the image");
		if (!vec(*t, "effect texture"))
			return false;
		for (uint32_t i = 0; i < t->size(); ++i)
			if (!index(t->get(F, i)->Sampler, e.Samplers.size(), "texture sampler"))
				return false;
		return true;
	}

	bool effect(const SEffect& e)
	{
		if (!text(e.Id, false, "effect") || !vec(e.Samplers, "effect sampler") || !vec(e.ImageRefs, "effect image"))
			return false;
		// Textures lead to images in steps: a texture names a sampler, the sampler an entry of
		// ImageRefs, and that entry an image of the root. Each step is checked against its own
		// table.
		for (uint32_t i = 0; i < e.Samplers.size(); ++i)
			if (!index(*e.Samplers.get(F, i), e.ImageRefs.size(), "effect sampler"))
				return false;
		for (uint32_t i = 0; i < e.ImageRefs.size(); ++i)
			if (!index(*e.ImageRefs.get(F, i), Root->Images.size(), "effect image"))
				return false;
		return channel(e.Ambient, e) && channel(e.Diffuse, e) && channel(e.Specular, e) && channel(e.Emission, e) &&
		       channel(e.Reflective, e) && channel(e.Transparent, e);
	}

	bool image(const SImage& im)
	{
		// The file name may be missing only if Kind is not 0, when the frame list supplies the
		// names.
		if (!text(im.Id, false, "image") || !text(im.FileName, im.Kind != 0, "image file"))
			return false;
		if (im.Kind == 0)
			return true;
		const SImageIFL* list = rec<SImageIFL>(im.Data, "image list");
		if (!list || !frames(list->Frames))
			return false;
		if (list->Frames.Sources.size() < 3)
			return fail("image list without its three sources");
		const SSource* times = list->Frames.Sources.get(F, 0);
		const SSource* names = list->Frames.Sources.get(F, 2);
		// Source 0 holds the times and source 2 the names, one for each time. With 10 times there
		// must be at least 10 names, and 40 bytes are checked for each.
		if (!bytes(times->Data.Offset, uint64_t(times->Count) * 4, 4) || names->Count < times->Count ||
		    !bytes(names->Data.Offset, uint64_t(times->Count) * 4, 4))
			return fail("image list frames leave the image");
		for (uint32_t i = 0; i < times->Count; ++i) {
			const res::String* name = F.at<res::String>(names->Data.Offset + 4 * i);
			if (!text(*name, false, "image list frame"))
				return false;
		}
		return true;
	}

	// The vertex count a buffer's position stream gives, checking every stream.
	bool meshBuffer(const SMesh& m, const SMeshBuffer& b)
	{
		if (b.Primitive > 4)
			return fail("unknown primitive kind");
		// Positions come first because in the separate layout they set the vertex count the later
		// streams are compared with. The flag marks streams that need a scale record when they are
		// not floats.
		struct Stream
		{
			int8_t Source;
			unsigned Components;
			bool Dequantized;
		} streams[] = {{b.PositionSource, 3, true},
		               {b.NormalSource, 3, false},
		               {b.TexCoord0Source, 2, true},
		               {b.TexCoord1Source, 2, false},
		               {b.ColorSource, 4, false}};
		uint64_t vertices = 0;
		// Interleaved meshes keep all streams in one block with a common stride; the others have a
		// source entry for each stream.
		if (m.Interleaved) {
			const SInterleavedSources* block = rec<SInterleavedSources>(m.Sources, "interleaved source");
			if (!block)
				return false;
			vertices = m.VertexCount;
			// A stride of 0 is tested by itself because it makes the size 0, which bytes would
			// accept.
			if (block->Stride == 0 || !bytes(block->Vertices, vertices * block->Stride, 4))
				return fail("interleaved vertices leave the image");
			for (const Stream& s : streams) {
				if (s.Source == -1)
					continue;
				if (s.Source < 0)
					return fail("bad source number");
				const uint32_t n = uint32_t(s.Source);
				// Both tables have one byte per source, so reading entry n takes n + 1 bytes.
				if (!bytes(block->Offsets, n + 1) || !bytes(block->Kinds, n + 1))
					return fail("interleaved source table leaves the image");
				const uint8_t offset = *F.at<uint8_t>(block->Offsets + n);
				const uint8_t kind = *F.at<uint8_t>(block->Kinds + n);
				const unsigned size = sourceKindSize(kind);
				// The size is tested first because the remainders divide by it. With 2-byte values
				// at offset 12, three components end at 18: a stride of 20 fits, 19 does not,
				// since the second vertex would then be misaligned.
				if (!size || offset % size != 0 || offset + size * s.Components > block->Stride ||
				    block->Stride % size != 0)
					return fail("interleaved source does not fit its vertex");
				if (s.Dequantized && kind != ESK_FLOAT) {
					if (!bytes(block->Dequantization, 4ull * (n + 1), 4))
						return fail("dequantisation table leaves the image");
					// The table holds one 32-bit offset per source, and the record it leads to has
					// to lie in the image too.
					const uint32_t link = F.readU32(block->Dequantization + 4 * n);
					if (!rec<SDequantization>(link, "dequantisation"))
						return false;
				}
			}
		} else {
			bool first = true;
			for (const Stream& s : streams) {
				if (s.Source == -1) {
					// Without positions the vertex count stays 0, so a buffer with any indices
					// fails the range test below.
					first = false;
					continue;
				}
				if (s.Source < 0)
					return fail("bad source number");
				// Entries are 12 bytes apart, so source 5 lies 60 bytes after the first. The sum
				// is formed in 64 bits to catch an offset past the 32-bit range.
				const uint64_t at = uint64_t(m.Sources) + 12ull * uint32_t(s.Source);
				if (!m.Sources || at > 0xFFFFFFFFu)
					return fail("mesh source leaves the image");
				const SSourceEntry* src = rec<SSourceEntry>(uint32_t(at), "mesh source");
				if (!src)
					return false;
				const unsigned size = sourceKindSize(src->Kind);
				if (!size || !bytes(src->Data, uint64_t(src->ValueCount) * size, size))
					return fail("mesh source data leaves the image");
				// Without an interleaved block there is no dequantisation record.
				if (s.Dequantized && src->Kind != ESK_FLOAT)
					return fail("integer positions or texture coordinates without a scale");
				// 100 position values make 33 vertices, so a colour stream then needs at least 132
				// values.
				if (first)
					vertices = src->ValueCount / 3;
				else if (src->ValueCount < vertices * s.Components)
					return fail("mesh source shorter than the positions");
				first = false;
			}
		}
		if (!vec(b.Indices, "index"))
			return false;
		if (b.Indices.size() == 0)
			return true;
		// The stated highest index has to be below the vertex count, so checking each index
		// against the stated range bounds it by the vertices as well.
		if (b.HighestIndex >= vertices || b.LowestIndex > b.HighestIndex)
			return fail("index range outside the vertices");
		const uint16_t* idx = b.Indices.get(F, 0);
		for (uint32_t i = 0; i < b.Indices.size(); ++i)
			if (idx[i] < b.LowestIndex || idx[i] > b.HighestIndex)
				return fail("vertex index outside the buffer's range");
		return true;
	}

	bool mesh(const SMesh& m)
	{
		if (!vec(m.Buffers, "mesh buffer"))
			return false;
		for (uint32_t i = 0; i < m.Buffers.size(); ++i) {
			const SMeshBuffer* b = m.Buffers.get(F, i)->get(F);
			if (!b)
				return fail("mesh buffer leaves the image");
			if (!meshBuffer(m, *b))
				return false;
		}
		return true;
	}

	bool bindings(const res::vector<SMaterialBinding>& v, bool externalAllowed)
	{
		if (!vec(v, "material binding"))
			return false;
		for (uint32_t i = 0; i < v.size(); ++i) {
			const SMaterialBinding* b = v.get(F, i);
			// A binding with a file names its material by url, so its index is not checked. Only
			// geometry instances permit this.
			if (externalAllowed && b->File.Offset) {
				if (!text(b->File, false, "binding file") || !url(b->Url, "material binding"))
					return false;
			} else if (!index(b->Index, Root->Materials.size(), "material binding")) {
				return false;
			}
		}
		return true;
	}

	bool controllerInstance(uint32_t offset)
	{
		const SInstanceController* r = rec<SInstanceController>(offset, "controller instance");
		return r && url(r->Url, "controller instance") && bindings(r->Bindings, false);
	}

	bool modularSkin(uint32_t offset)
	{
		const SInstanceModularSkin* r = rec<SInstanceModularSkin>(offset, "modular skin instance");
		if (!r || !vec(r->Categories, "modular skin category"))
			return false;
		if (r->ExtraSlots > MAX_EXTRA_MODULE_SLOTS)
			return fail("too many extra module slots");
		for (uint32_t i = 0; i < r->Categories.size(); ++i) {
			const SModularCategory* c = r->Categories.get(F, i);
			if (!text(c->Name, false, "modular skin category") || !text(c->DefaultModule, true, "default module") ||
			    !vec(c->Modules, "module"))
				return false;
			for (uint32_t k = 0; k < c->Modules.size(); ++k)
				if (!controllerInstance(c->Modules.get(F, k)->Instance))
					return false;
		}
		return true;
	}

	bool instance(const SInstance& in)
	{
		// The type decides which layout the record is read with, so each case checks its own
		// record.
		switch (in.Type) {
		case EIT_CAMERA:
		case EIT_LIGHT:
		case EIT_FORCE:
		case EIT_VISUAL_SCENE: {
			const SInstanceUrl* r = rec<SInstanceUrl>(in.Record, "instance");
			return r && url(r->Url, "instance");
		}
		case EIT_GEOMETRY: {
			const SInstanceGeometry* r = rec<SInstanceGeometry>(in.Record, "geometry instance");
			return r && text(r->File, true, "geometry file") && url(r->Url, "geometry instance") &&
			       bindings(r->Bindings, true);
		}
		case EIT_CONTROLLER: return controllerInstance(in.Record);
		case EIT_EMITTER: {
			const SInstanceEmitter* r = rec<SInstanceEmitter>(in.Record, "emitter instance");
			if (!r || !url(r->Url, "emitter instance") || !bindings(r->Bindings, false) ||
			    !vec(r->Names, "emitter name"))
				return false;
			for (uint32_t i = 0; i < r->Names.size(); ++i)
				if (!text(*r->Names.get(F, i), false, "emitter name"))
					return false;
			return true;
		}
		case EIT_MODULAR_SKIN: return modularSkin(in.Record);
		default: return true; // skipped by the construction
		}
	}

	bool node(const SNode& n, unsigned depth)
	{
		// A child table leading back to an ancestor would recurse without end; the depth limit
		// stops it.
		if (depth > MAX_NODE_DEPTH)
			return fail("node tree too deep");
		// Tables shared between nodes could multiply the visits at a small depth, so the total is
		// limited as well.
		if (NodeBudget == 0)
			return fail("more nodes than the image can hold");
		--NodeBudget;
		if (!text(n.Id, true, "node") || !text(n.Name, true, "node name") || !text(n.ScopeId, true, "node scope") ||
		    !text(n.UserProperty, true, "user property") || !vec(n.Children, "node child") ||
		    !vec(n.Instances, "node instance"))
			return false;
		// A missing billboard is fine; one that is given has to resolve.
		if (!n.Billboard.isNull() && !n.Billboard.get(F))
			return fail("billboard record leaves the image");
		for (uint32_t i = 0; i < n.Instances.size(); ++i)
			if (!instance(*n.Instances.get(F, i)))
				return false;
		for (uint32_t i = 0; i < n.Children.size(); ++i)
			if (!node(*n.Children.get(F, i), depth + 1))
				return false;
		return true;
	}

	// A skin's source and a morph's base are built before the controller itself,
	// looked up as the construction looks them up: a geometry of that id that is
	// built ends the chain, otherwise the first controller of that id follows.
	// A chain that comes back to a controller would never end.
	bool controllerChains()
	{
		const SCollada& r = *Root;
		std::map<std::string, bool> geometries; // the first of each id: built?
		for (uint32_t i = 0; i < r.Geometries.size(); ++i) {
			const SGeometry* g = r.Geometries.get(F, i);
			if (const char* id = g->Id.c_str(F))
				geometries.emplace(id, g->NotBuilt == 0);
		}
		std::map<std::string, uint32_t> controllers;
		for (uint32_t i = 0; i < r.Controllers.size(); ++i)
			if (const char* id = r.Controllers.get(F, i)->Id.c_str(F))
				controllers.emplace(id, i);

		const uint32_t n = r.Controllers.size();
		const uint32_t none = 0xFFFFFFFFu;
		// Holds for each controller the index of the one built before it, or none where the chain
		// ends.
		std::vector<uint32_t> next(n, none);
		for (uint32_t i = 0; i < n; ++i) {
			const SController* c = r.Controllers.get(F, i);
			const res::String* link = nullptr;
			if (c->Type == 0) {
				// A skin record that does not fit is refused when its mesh is made, before its source.
				if (const SSkinData* d = F.at<SSkinData>(c->Data))
					link = &d->Source;
			} else if (c->Type == 1) {
				// No null test is needed: run has passed every morph record through rec before
				// calling this.
				link = &F.at<SMorphData>(c->Data)->Base;
			}
			const char* id = link ? urlId(F, *link) : nullptr;
			if (!id)
				continue;
			const auto g = geometries.find(id);
			// A geometry that is not built does not end the chain; the search goes on among the
			// controllers.
			if (g != geometries.end() && g->second)
				continue;
			const auto k = controllers.find(id);
			if (k != controllers.end())
				next[i] = k->second;
		}

		// Links followed from each controller before the chain ends; each path is walked once.
		enum : uint8_t
		{
			Unseen,
			OnPath,
			Done
		};
		// OnPath marks the current walk only, so meeting it means a loop, while Done marks
		// controllers finished by an earlier walk.
		std::vector<uint8_t> state(n, Unseen);
		std::vector<uint32_t> depth(n, 0);
		std::vector<uint32_t> path;
		for (uint32_t i = 0; i < n; ++i) {
			path.clear();
			uint32_t j = i;
			while (j != none && state[j] == Unseen) {
				state[j] = OnPath;
				path.push_back(j);
				j = next[j];
			}
			if (j != none && state[j] == OnPath)
				return fail("controller source or base leads back to the controller");
			// Depths are given out from the end of the path backwards. If A leads to B and B to C,
			// C gets 0, B 1 and A 2; a later D leading to A starts at 3. Depths 0 to 31 pass, so a
			// chain has at most 32 controllers.
			uint32_t d = j == none ? 0 : depth[j] + 1;
			for (size_t p = path.size(); p-- > 0; ++d) {
				if (d >= MAX_CONTROLLER_CHAIN)
					return fail("controller chain too long");
				depth[path[p]] = d;
				state[path[p]] = Done;
			}
		}
		return true;
	}

	bool run()
	{
		Root = F.root<SCollada>();
		if (!Root)
			return fail("no root record");
		const SCollada& r = *Root;
		if (!text(r.Version, false, "version"))
			return false;
		// All tables come before any entry because entries refer across them: an effect, for
		// example, is checked against the size of the image table.
		if (!vec(r.Animations, "animation") || !vec(r.AnimationClips, "clip") || !vec(r.Cameras, "camera") ||
		    !vec(r.Lights, "light") || !vec(r.Images, "image") || !vec(r.Effects, "effect") ||
		    !vec(r.Materials, "material") || !vec(r.Geometries, "geometry") || !vec(r.Controllers, "controller") ||
		    !vec(r.Emitters, "emitter") || !vec(r.Forces, "force") || !vec(r.VisualScenes, "visual scene") ||
		    !vec(r.Scene, "scene"))
			return false;
		if (!r.Events.isNull() && !r.Events.get(F))
			return fail("events record leaves the image");
		if (const SAnimationEvents* events = r.Events.get(F)) {
			const char* why = nullptr;
			// The manager is built only to learn whether the events are accepted, then dropped.
			CEventsManager* manager = CEventsManager::create(F, events, &why);
			if (!manager)
				return fail(std::string("animation events: ") + why);
			manager->drop();
		}
		// The image has room for no more separate node records than this. An image of 100000 bytes
		// would allow 1000 visits if a record took 100.
		NodeBudget = F.getImageSize() / sizeof(SNode);

		for (uint32_t i = 0; i < r.Animations.size(); ++i)
			if (!animation(*r.Animations.get(F, i)))
				return false;
		for (uint32_t i = 0; i < r.AnimationClips.size(); ++i)
			if (!text(r.AnimationClips.get(F, i)->Name, true, "clip"))
				return false;
		for (uint32_t i = 0; i < r.Cameras.size(); ++i)
			if (!text(r.Cameras.get(F, i)->Id, false, "camera"))
				return false;
		for (uint32_t i = 0; i < r.Lights.size(); ++i) {
			const SLight* l = r.Lights.get(F, i);
			if (!text(l->Id, false, "light"))
				return false;
			// Kind 2 reads 20 bytes of parameters and kind 1 reads 12. Other kinds need none, and
			// bytes accepts a size of 0 at any offset.
			const uint64_t params = l->Kind == 2 ? 20 : l->Kind == 1 ? 12 : 0;
			if (!bytes(l->Parameters.Offset, params, 4))
				return fail("light parameters leave the image");
		}
		for (uint32_t i = 0; i < r.Images.size(); ++i)
			if (!image(*r.Images.get(F, i)))
				return false;
		for (uint32_t i = 0; i < r.Effects.size(); ++i)
			if (!effect(*r.Effects.get(F, i)))
				return false;
		for (uint32_t i = 0; i < r.Materials.size(); ++i) {
			const SMaterial* m = r.Materials.get(F, i);
			if (!text(m->Id, false, "material") || !index(m->Effect, r.Effects.size(), "material effect") ||
			    !optionalIndex(m->Image1, r.Images.size(), "material image") ||
			    !optionalIndex(m->Image2, r.Images.size(), "material image"))
				return false;
		}
		for (uint32_t i = 0; i < r.Geometries.size(); ++i) {
			const SGeometry* g = r.Geometries.get(F, i);
			if (!text(g->Id, false, "geometry"))
				return false;
			if (g->Mesh.isNull()) {
				// Only a geometry marked as not built may lack its mesh.
				if (!g->NotBuilt)
					return fail("geometry without a mesh");
				continue;
			}
			const SMesh* m = g->Mesh.get(F);
			if (!m)
				return fail("mesh record leaves the image");
			if (!mesh(*m))
				return false;
		}
		for (uint32_t i = 0; i < r.Controllers.size(); ++i) {
			const SController* c = r.Controllers.get(F, i);
			if (!text(c->Id, false, "controller"))
				return false;
			// Of controllers other than morphs only the id is checked in this loop.
			if (c->Type != 1)
				continue;
			const SMorphData* d = rec<SMorphData>(c->Data, "morph");
			if (!d)
				return false;
			// Targets and weights are parallel arrays with four bytes per target; each target is
			// an index into the geometries.
			if (!bytes(d->Targets, uint64_t(d->TargetCount) * 4, 4) ||
			    !bytes(d->Weights, uint64_t(d->TargetCount) * 4, 4))
				return fail("morph targets leave the image");
			for (uint32_t t = 0; t < d->TargetCount; ++t)
				if (!index(F.readU32(d->Targets + 4 * t), r.Geometries.size(), "morph target"))
					return false;
		}
		if (!controllerChains())
			return false;
		for (uint32_t i = 0; i < r.Emitters.size(); ++i)
			if (!text(r.Emitters.get(F, i)->Id, false, "emitter"))
				return false;
		for (uint32_t i = 0; i < r.Forces.size(); ++i)
			if (!text(r.Forces.get(F, i)->Id, false, "force"))
				return false;
		for (uint32_t i = 0; i < r.VisualScenes.size(); ++i) {
			const SVisualScene* v = r.VisualScenes.get(F, i);
			if (!text(v->Id, false, "visual scene") || !text(v->Name, true, "visual scene name") ||
			    !vec(v->Nodes, "visual scene node"))
				return false;
			for (uint32_t n = 0; n < v->Nodes.size(); ++n)
				if (!node(*v->Nodes.get(F, n), 0))
					return false;
		}
		for (uint32_t i = 0; i < r.Scene.size(); ++i) {
			const SInstance* in = r.Scene.get(F, i);
			// Scene entries of other types pass without their records being read.
			if (in->Type == EIT_VISUAL_SCENE && !instance(*in))
				return false;
		}
		return true;
	}
};

} // namespace

// Returns whether the image passed. The reason is written only on failure, and why may be null.
bool checkCollada(const res::File& image, std::string* why)
{
	Checker c(image);
	const bool ok = c.run();
	if (!ok && why)
		*why = c.Why;
	return ok;
}

} // namespace collada
} // namespace engine
