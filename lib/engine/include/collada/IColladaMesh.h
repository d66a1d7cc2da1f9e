#pragma once
// The mesh interface of the Collada layer: an engine mesh whose buffers come
// from a scene file's geometry, with one material record per buffer (bound
// by the instance that placed it) and per-buffer rendering hooks the mesh
// node calls around each draw.
//
// A mesh holds its file through its database; its buffers point into the
// file's image and never copy or write it (writers get their own copies, see
// CColladaMeshBuffer).
#include "collada/IObject.h"
#include "core/array.h"
#include "scene/IMesh.h"

namespace engine
{
namespace video
{
class IVideoDriver;
} // namespace video

namespace collada
{

//! Mesh type codes (getType).
enum E_COLLADA_MESH_TYPE
{
	ECMT_STATIC = 0,
	ECMT_MORPHING = 1,
	ECMT_SKINNED = 2,
	ECMT_MODULAR_SKINNED = 3
};

//! Answers of onPrepareBufferForRendering.
enum E_PREPARE_RESULT
{
	//! Register or draw the buffer.
	EPR_DRAW = 4,
	//! Bring the mesh's box up to date instead of registering.
	EPR_UPDATE_BOX = 5,
	//! Bit 4: draw, then releaseProcessBuffer.
	EPR_DRAW_AND_RELEASE = 16
};

//! Turns the driver's answer to a request for vertex memory of one buffer
//! (persistent at registration, step 0; temporary at drawing, step 1) into
//! the mesh node's: memory provided is filled by `fill` and drawn, temporary
//! memory then given back (EPR_DRAW_AND_RELEASE); a persistent buffer the
//! binding already holds was filled at registration and is drawn as it is;
//! anything else is the driver's answer (nothing to draw from).
template <class TFill>
int answerProcessBuffer(int step, unsigned driverAnswer, bool& verticesHeld, TFill fill)
{
	const unsigned provided = 4, held = 16;
	if (driverAnswer == provided) {
		verticesHeld = true;
		fill();
		return step == 0 ? EPR_DRAW : EPR_DRAW_AND_RELEASE;
	}
	if (driverAnswer == held && step == 1)
		return EPR_DRAW;
	return int(driverAnswer);
}

class IColladaMesh : public scene::IMesh, public IObject
{
public:
	IColladaMesh(const CColladaDatabase& db, const char* uid) : IObject(db, uid), NoBufferPreparation(false) {}

	virtual int getType() const = 0;
	virtual void onAnimate(unsigned timeMs) {}
	//! step 0 at registration, 1 before drawing.
	virtual int onPrepareBufferForRendering(int step, video::IVideoDriver* driver, unsigned buffer)
	{
		return EPR_DRAW_AND_RELEASE;
	}
	virtual void releaseProcessBuffer(video::IVideoDriver* driver, unsigned buffer) {}

	//! The vertex count of buffer 0 (0 without buffers).
	unsigned getVertexCount() const;

	//! The material record bound to buffer i, or null.
	const SMaterial* getMaterialRecord(unsigned i) const { return i < Materials.size() ? Materials[i] : nullptr; }
	void setMaterialRecord(unsigned i, const SMaterial* material)
	{
		if (i < Materials.size())
			Materials[i] = material;
	}
	unsigned getMaterialRecordCount() const { return Materials.size(); }

	bool NoBufferPreparation;

protected:
	core::array<const SMaterial*> Materials;
};

} // namespace collada
} // namespace engine
