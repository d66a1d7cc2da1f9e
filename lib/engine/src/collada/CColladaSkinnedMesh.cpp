/*
 * Deforms a source mesh by the joints of a scene node hierarchy. The tables in the resource file
 * are validated once at creation and kept as a view of raw pointers, which the skinning loop then
 * indexes without repeating the checks. Attaching a root node binds joint names to node
 * transforms; animating only marks the matrices and the bounding box dirty, and they are rebuilt
 * when next needed. Preparing a buffer first prepares the source, then asks the driver for memory
 * and skins into it through a callback. With skinning switched off, the source's own vertices are
 * shown instead.
 */
#include "collada/CColladaSkinnedMesh.h"

#include <cmath>
#include <string>

#include "collada/CColladaDatabase.h"
#include "engineMemory.h"
#include "os/Printer.h"
#include "scene/ISceneNode.h"
#include "video/IVideoDriver.h"
#include "video/SMaterial.h"

namespace engine
{
namespace collada
{

namespace
{
core::matrix4 toMatrix(const float* m)
{
	core::matrix4 out;
	for (unsigned i = 0; i < 16; ++i)
		out[i] = m[i];
	return out;
}

// Logs the reason and always returns false, so a check can refuse and return in one statement. A
// null id is logged as an empty name.
bool refuse(const char* id, const char* why)
{
	os::Printer::log("Skin refused", (std::string(id ? id : "") + ": " + why).c_str(), ELL_WARNING);
	return false;
}

// Reads vertex i of a float or 16-bit stream.
bool readVector(const video::S3DVertexComponentArrays::SComponent& c, const core::vector3df& scale,
                const core::vector3df& offset, unsigned i, core::vector3df& out)
{
	const unsigned char* p = static_cast<const unsigned char*>(c.Data) + size_t(i) * c.Stride;
	if (c.Type == video::ECT_FLOAT) {
		float v[3];
		std::memcpy(v, p, sizeof(v));
		out.set(v[0], v[1], v[2]);
		return true;
	}
	// Quantised values are expanded as offset + value * scale: with offset 1 and scale 0.5, a
	// stored 4 becomes 3.
	if (c.Type == video::ECT_SHORT) {
		int16_t v[3];
		std::memcpy(v, p, sizeof(v));
		out.set(offset.X + v[0] * scale.X, offset.Y + v[1] * scale.Y, offset.Z + v[2] * scale.Z);
		return true;
	}
	return false;
}
} // namespace

// Fills out only after every table has passed, so a refused skin leaves an empty view. The loops
// over influences elsewhere rely on these checks and must not be given a view that skipped them.
bool checkSkin(const res::File& f, const SSkinData* d, const char* id, SSkinView& out)
{
	out = SSkinView();
	if (!d)
		return refuse(id, "no skin data");
	const uint32_t joints = d->JointCount;
	// Only whole matrices of 16 floats count: 47 floats hold two, so a skin with three joints is
	// refused.
	if (joints == 0 || d->InverseBinds.size() / 16 < joints)
		return refuse(id, "inverse bind matrices missing");
	if (!d->InverseBinds.isValid(f) || !d->Weights.isValid(f) || !d->InfluenceCounts.isValid(f) ||
	    !d->Joints.isValid(f) || d->Joints.size() < joints)
		return refuse(id, "a table leaves the file");
	// Summed in 64 bits so that a large table cannot wrap the total and slip past the range check
	// below.
	uint64_t pairs = 0;
	const uint8_t* counts = d->InfluenceCounts.size() ? d->InfluenceCounts.get(f, 0) : nullptr;
	for (uint32_t v = 0; v < d->InfluenceCounts.size(); ++v)
		pairs += counts[v];
	const uint16_t* inf = nullptr;
	if (pairs) {
		// A pair is two 16-bit values, hence 4 bytes. The size is clamped before it is narrowed to
		// 32 bits, and the second test then refuses totals that needed clamping. The last test
		// keeps the uint16_t reads aligned.
		if (!f.contains(d->Influences, uint32_t(std::min<uint64_t>(pairs * 4, 0xFFFFFFFFu))) ||
		    pairs * 4 > 0xFFFFFFFFu || d->Influences % 2)
			return refuse(id, "influences leave the file");
		inf = f.at<uint16_t>(d->Influences);
	}
	// Each pair holds a joint index followed by a weight index. Both are checked here because
	// skinVertices uses them directly as array indices.
	for (uint64_t p = 0; p < pairs; ++p) {
		if (inf[2 * p] >= joints)
			return refuse(id, "an influence names a joint that does not exist");
		if (inf[2 * p + 1] >= d->Weights.size())
			return refuse(id, "an influence names a weight that does not exist");
	}
	const float* boxes = nullptr;
	if (d->HasJointBoxes) {
		// Six floats per joint make 24 bytes, and the offset must be a multiple of 4 for them to
		// be read in place.
		if (!f.contains(d->JointBoxes, joints * 24u) || d->JointBoxes % 4)
			return refuse(id, "joint boxes leave the file");
		boxes = f.at<float>(d->JointBoxes);
	}
	out.Data = d;
	out.BindShape = d->BindShape;
	out.JointCount = joints;
	out.InverseBinds = d->InverseBinds.get(f, 0);
	out.Weights = d->Weights.size() ? d->Weights.get(f, 0) : nullptr;
	out.WeightCount = d->Weights.size();
	out.Counts = counts;
	out.VertexCount = d->InfluenceCounts.size();
	out.Influences = inf;
	// The narrowing loses nothing, since the byte size of the pairs was shown above to fit in 32
	// bits.
	out.PairCount = unsigned(pairs);
	out.JointBoxes = boxes;
	return true;
}

// Expects one matrix per joint and a view filled by checkSkin. Influences are stored back to back
// with no per-vertex offset, so pairStart must be the sum of the counts of all vertices before
// start; a wrong value would give each vertex its neighbours' influences.
void skinVertices(const SSkinView& skin, const core::matrix4* matrices, unsigned start, unsigned end,
                  unsigned pairStart, const video::S3DVertexComponentArrays& src, video::S3DVertexComponentArrays& dst)
{
	if (!src.Position.Data || !dst.Position.Data)
		return;
	// Normals are skinned only from float streams. Since the type is settled here, the result of
	// reading a normal needs no test in the loop.
	const bool normals = src.Normal.Data && dst.Normal.Data && src.Normal.Type == video::ECT_FLOAT;
	const core::vector3df one(1, 1, 1), zero(0, 0, 0);
	unsigned pair = pairStart;
	for (unsigned v = start; v < end && v < skin.VertexCount; ++v) {
		core::vector3df pos(0, 0, 0), nrm(0, 0, 0), inPos, inNrm, t;
		if (!readVector(src.Position, src.PositionScale, src.PositionOffset, v, inPos))
			return;
		if (normals)
			readVector(src.Normal, one, zero, v, inNrm);
		float total = 0.0f;
		// pair advances in the loop header, so an influence skipped by continue is still consumed
		// and the next vertex starts at the right place.
		for (unsigned k = 0; k < skin.Counts[v] && pair < skin.PairCount; ++k, ++pair) {
			const float w = skin.Weights[skin.Influences[2 * pair + 1]];
			// Written as a negated comparison so that a NaN weight is skipped as well as a tiny or
			// negative one.
			if (!(w > 1e-5f))
				continue;
			const core::matrix4& m = matrices[skin.Influences[2 * pair]];
			m.transformVect(t, inPos);
			pos += t * w;
			if (normals) {
				m.rotateVect(t, inNrm);
				nrm += t * w;
			}
			total += w;
		}
		// Only totals above 1 are scaled back: weights 0.75 and 0.75 add up to 1.5, and the sum is
		// divided by that. Smaller totals are left as they are.
		if (total > 1.0f) {
			const float inv = 1.0f / total;
			pos *= inv;
			nrm *= inv;
		}
		float out[3] = {pos.X, pos.Y, pos.Z};
		std::memcpy(static_cast<unsigned char*>(dst.Position.Data) + size_t(v) * dst.Position.Stride, out, sizeof(out));
		if (normals) {
			float n[3] = {nrm.X, nrm.Y, nrm.Z};
			std::memcpy(static_cast<unsigned char*>(dst.Normal.Data) + size_t(v) * dst.Normal.Stride, n, sizeof(n));
		}
	}
}

// Returns null for a controller that is not a skin, for refused tables, or for source vertices
// without counts. A source that cannot be built is not a failure here: the mesh is returned
// without buffers. A null root leaves the joints unbound until attach() is called.
CColladaSkinnedMesh* CColladaSkinnedMesh::create(const CColladaDatabase& db, const SController* controller,
                                                 scene::ISceneNode* root, bool onDemand, video::IVideoDriver* driver)
{
	if (!controller || controller->Type != 0)
		return nullptr;
	const res::File& f = db.image();
	const char* id = controller->Id.c_str(f);
	SSkinView view;
	if (!checkSkin(f, f.at<SSkinData>(controller->Data), id, view))
		return nullptr;
	CColladaSkinnedMesh* mesh = new (EMH_DEFAULT) CColladaSkinnedMesh(db, controller, view);
	mesh->instanciateMesh();
	// The source's vertices must have influence counts: skinning reads one per
	// vertex, and the counts before a buffer's first vertex place its influences.
	for (unsigned i = 0; mesh->Source && i < mesh->Source->getMeshBufferCount(); ++i) {
		const scene::IMeshBuffer* buffer = mesh->Source->getMeshBuffer(i);
		if (buffer->getVertexIndexEnd() > view.VertexCount ||
		    buffer->getVertexIndexStart() > buffer->getVertexIndexEnd()) {
			refuse(id, "the geometry has vertices without influences");
			mesh->drop();
			return nullptr;
		}
	}
	// Has to follow the range check above, because it reads the influence count of each vertex
	// before a buffer's first one.
	mesh->prepareSkinBuffers(onDemand, driver);
	if (root)
		mesh->attach(root);
	return mesh;
}

CColladaSkinnedMesh::CColladaSkinnedMesh(const CColladaDatabase& db, const SController* controller,
                                         const SSkinView& skin)
    : IColladaSkinnedMesh(db, controller->Id.c_str(db.image())),
      Source(nullptr),
      Skin(skin),
      Root(nullptr),
      BindShape(toMatrix(skin.BindShape)),
      Dirty(true),
      BoxDirty(true),
      JointsStale(true),
      BindShapeIdentity(false),
      SourceTookDriverMemory(false)
{
	// Remembered so that the usual per-joint product with the bind shape can be skipped when it
	// would change nothing.
	BindShapeIdentity = BindShape.isIdentity();
	Cache.resize(Skin.JointCount);
	for (auto& e : Cache)
		e.Joint = nullptr;
}

CColladaSkinnedMesh::~CColladaSkinnedMesh()
{
	for (unsigned i = 0; i < Buffers.size(); ++i)
		Buffers[i].Buffer->drop();
	if (Source)
		Source->drop();
}

// The source may be geometry or another controller's mesh, so a skin can sit on top of a morph. On
// failure Source stays null, which the other methods test for or exclude by having no buffers.
void CColladaSkinnedMesh::instanciateMesh()
{
	const char* id = urlId(Database.image(), Skin.Data->Source);
	if (!id)
		return;
	Source = Database.constructGeometry(id, nullptr);
	if (!Source)
		Source = Database.constructController(Database.getController(id), nullptr);
	if (!Source)
		return;
	for (unsigned i = 0; i < Source->getMeshBufferCount(); ++i)
		Materials.push_back(nullptr);
	Box = Source->getBoundingBox();
}

void CColladaSkinnedMesh::prepareSkinBuffers(bool onDemand, video::IVideoDriver* driver)
{
	if (!Source)
		return;
	for (unsigned i = 0; i < Source->getMeshBufferCount(); ++i) {
		scene::IMeshBuffer* src = Source->getMeshBuffer(i);
		video::S3DVertexComponentArrays arrays;
		arrays.assign(src->getVertices(), src->getVertexType());
		CMeshBufferProxy* proxy = new (EMH_DEFAULT) CMeshBufferProxy(src, arrays, &Box);
		// Counts the influences before this buffer's first vertex. With counts 4, 2, 3 and a first
		// vertex of 2, start is 6 and the stored value 12, in 16-bit units; skin() halves it to
		// get pairs again.
		unsigned start = 0;
		for (unsigned v = 0; v < src->getVertexIndexStart(); ++v)
			start += Skin.Counts[v];
		Buffers.push_back({proxy, 2 * start});
		// Clearing the pointers keeps skinning from writing into the source's vertices, which the
		// arrays still refer to at this point.
		if (onDemand || !driver) {
			proxy->getArrays().Position.Data = nullptr;
			proxy->getArrays().Normal.Data = nullptr;
		} else {
			const unsigned mask = video::EVA_POSITION |
			                      (src->getMaterial().getFlag(video::EMF_LIGHTING) ? unsigned(video::EVA_NORMAL) : 0u);
			if (driver->getProcessBuffer(mask, video::EPBT_PERSISTENT, proxy, true) & EPR_DRAW_AND_RELEASE)
				VerticesHeld = true;
		}
	}
}

// The stale flag must be set before the lookup, which otherwise returns early and leaves pointers
// to the previous root's nodes.
void CColladaSkinnedMesh::attach(scene::ISceneNode* root)
{
	Root = root;
	Dirty = BoxDirty = true;
	JointsStale = true;
	prepareSkeletonMtxPtrCache();
}

void CColladaSkinnedMesh::prepareSkeletonMtxPtrCache()
{
	// While skinning is disabled the flag stays set, so the lookup happens on the first matrix
	// update after enabling.
	if (!SkinningEnabled || !JointsStale)
		return;
	const res::File& f = Database.image();
	for (unsigned j = 0; j < Skin.JointCount; ++j) {
		const res::String* name = Skin.Data->Joints.get(f, j);
		const char* scope = name ? name->c_str(f) : nullptr;
		scene::ISceneNode* node = Root && scope ? Root->getSceneNodeFromScopeID(scope) : nullptr;
		// Stores the address of the node's transform, not a copy, so later movement is seen
		// without another lookup. The nodes must therefore outlive this binding.
		Cache[j].Joint = node ? &node->getAbsoluteTransformation() : nullptr;
	}
	JointsStale = false;
}

// Builds each joint's matrix as joint transform * inverse bind * bind shape. When skinning is
// disabled it returns with Dirty still set, so the work is done once skinning is back on.
void CColladaSkinnedMesh::prepareSkeletonMtxCache() const
{
	if (!SkinningEnabled)
		return;
	const_cast<CColladaSkinnedMesh*>(this)->prepareSkeletonMtxPtrCache();
	for (unsigned j = 0; j < Skin.JointCount; ++j) {
		// A joint without a node keeps its bind pose (identity joint transform).
		static const core::matrix4 identity;
		const core::matrix4& joint = Cache[j].Joint ? *Cache[j].Joint : identity;
		core::matrix4 m;
		joint.mult34(toMatrix(Skin.InverseBinds + 16 * j), m);
		if (!BindShapeIdentity) {
			// The product goes to a temporary because m is still being read as its left operand.
			core::matrix4 b;
			m.mult34(BindShape, b);
			m = b;
		}
		Cache[j].Matrix = m;
	}
	Dirty = false;
}

// Source needs no null test here: buffers are created only when it exists, so the index check
// covers that case.
void CColladaSkinnedMesh::skin(unsigned i)
{
	if (i >= Buffers.size())
		return;
	// The first buffer skinned after an animation step rebuilds the matrices, and the remaining
	// buffers reuse them.
	if (Dirty)
		prepareSkeletonMtxCache();
	scene::IMeshBuffer* src = Source->getMeshBuffer(i);
	video::S3DVertexComponentArrays srcArrays;
	srcArrays.assign(src->getVertices(), src->getVertexType());
	// skinVertices takes a plain array of matrices, while the cache interleaves them with joint
	// pointers.
	std::vector<core::matrix4> matrices(Cache.size());
	for (size_t j = 0; j < Cache.size(); ++j)
		matrices[j] = Cache[j].Matrix;
	skinVertices(Skin, matrices.data(), src->getVertexIndexStart(), src->getVertexIndexEnd(),
	             Buffers[i].InfluenceStart / 2, srcArrays, Buffers[i].Buffer->getArrays());
}

// The source is animated too, since it may be a controller's mesh with its own state. The matrices
// are only marked here, so a mesh that is not drawn or measured costs no matrix work.
void CColladaSkinnedMesh::onAnimate(unsigned timeMs)
{
	if (Source)
		Source->onAnimate(timeMs);
	Dirty = BoxDirty = true;
}

int CColladaSkinnedMesh::onPrepareBufferForRendering(int step, video::IVideoDriver* driver, unsigned i)
{
	// The source goes first because skin() reads its vertices, which may themselves be produced in
	// this step.
	const int sourceResult = Source ? Source->onPrepareBufferForRendering(step, driver, i) : 0;
	if (step == 1 && (sourceResult & EPR_DRAW_AND_RELEASE))
		SourceTookDriverMemory = true;
	// With skinning off the source's answer stands for this mesh, and no memory is requested for
	// the proxy.
	if (!SkinningEnabled || i >= Buffers.size() || !driver)
		return sourceResult;
	CMeshBufferProxy* proxy = Buffers[i].Buffer;
	const unsigned mask =
	    video::EVA_POSITION | (proxy->getMaterial().getFlag(video::EMF_LIGHTING) ? unsigned(video::EVA_NORMAL) : 0u);
	const unsigned r =
	    driver->getProcessBuffer(mask, step == 0 ? video::EPBT_PERSISTENT : video::EPBT_TEMPORARY, proxy, true);
	return answerProcessBuffer(step, r, VerticesHeld, [this, i] { skin(i); });
}

void CColladaSkinnedMesh::releaseProcessBuffer(video::IVideoDriver* driver, unsigned i)
{
	if (SourceTookDriverMemory && Source) {
		Source->releaseProcessBuffer(driver, i);
		SourceTookDriverMemory = false;
	}
	if (i >= Buffers.size() || !driver)
		return;
	video::S3DVertexComponentArrays& a = Buffers[i].Buffer->getArrays();
	// The driver needs the pointer, so it is cleared only afterwards. A null position then makes
	// skinVertices return early until memory is assigned again.
	driver->releaseProcessBuffer(video::EPBT_TEMPORARY, a.Position.Data, Buffers[i].Buffer->getVertexIndexStart(),
	                             a.Position.Stride);
	a.Position.Data = nullptr;
	a.Normal.Data = nullptr;
	VerticesHeld = false;
}

void CColladaSkinnedMesh::setIsSkinningEnabled(bool enabled)
{
	// Only a change from off to on marks the caches, because joints may have moved while matrix
	// updates were being skipped.
	if (enabled && !SkinningEnabled)
		Dirty = BoxDirty = true;
	SkinningEnabled = enabled;
	// Arrays that currently refer to driver memory must keep their pointers, which
	// releaseProcessBuffer hands back.
	if (VerticesHeld)
		return;
	for (unsigned i = 0; i < Buffers.size(); ++i) {
		video::S3DVertexComponentArrays& a = Buffers[i].Buffer->getArrays();
		// While disabled, the arrays alias the source's vertices. They must be cleared on
		// enabling, or skinning would write its result over its own input.
		if (enabled) {
			a.Position.Data = nullptr;
			a.Normal.Data = nullptr;
		} else {
			video::S3DVertexComponentArrays src;
			src.assign(Source->getMeshBuffer(i)->getVertices(), Source->getMeshBuffer(i)->getVertexType());
			a.Position = src.Position;
			a.Normal = src.Normal;
			// The source may hold 16-bit positions, which mean nothing without the matching scale
			// and offset.
			a.PositionScale = src.PositionScale;
			a.PositionOffset = src.PositionOffset;
		}
	}
}

const core::aabbox3df& CColladaSkinnedMesh::getBoundingBox() const
{
	if (BoxDirty)
		computeBoundingBox();
	return Box;
}

void CColladaSkinnedMesh::computeBoundingBox() const
{
	// Called for its side effect of binding stale joint pointers, which the loop below reads. The
	// box uses the plain joint transforms, not the skinning matrices.
	prepareSkeletonMtxCache();
	const unsigned joints = std::min(Skin.JointCount % 256u, Skin.JointCount);
	static const core::matrix4 identity;
	for (unsigned j = 0; j < joints; ++j) {
		const core::matrix4& m = Cache[j].Joint ? *Cache[j].Joint : identity;
		if (Skin.JointBoxes) {
			// Each box is stored as its low corner followed by its high corner, six floats in all.
			const float* b = Skin.JointBoxes + 6 * j;
			core::vector3df lo(b[0], b[1], b[2]), hi(b[3], b[4], b[5]);
			m.transformVect(lo);
			m.transformVect(hi);
			// The first joint replaces the old box; merging into it would let the box grow with
			// every pose and never shrink.
			if (j == 0)
				Box.reset(lo);
			else
				Box.addInternalPoint(lo);
			Box.addInternalPoint(hi);
		} else if (j == 0) {
			// Without stored boxes only the joint positions are enclosed, so vertices lying away
			// from the joints can fall outside.
			Box.reset(m.getTranslation());
		} else {
			Box.addInternalPoint(m.getTranslation());
		}
	}
	BoxDirty = false;
}

} // namespace collada
} // namespace engine
