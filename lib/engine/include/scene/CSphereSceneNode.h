#pragma once
// A sphere of a given radius and tessellation, its mesh made by the geometry
// creator and owned by the node. The mesh cannot be replaced from outside.
#include "scene/IMeshSceneNode.h"

namespace engine
{
namespace scene
{

class CSphereSceneNode : public IMeshSceneNode
{
public:
	//! The rotation is in Euler angles (degrees).
	CSphereSceneNode(float radius, unsigned polyCountX, unsigned polyCountY, int id = -1,
	                 const core::vector3df& position = core::vector3df(0, 0, 0),
	                 const core::vector3df& rotation = core::vector3df(0, 0, 0),
	                 const core::vector3df& scale = core::vector3df(1.0f, 1.0f, 1.0f));
	~CSphereSceneNode() override;

	void OnRegisterSceneNode() override;
	void render(void* data) override;
	//! The mesh's box, or (-1, -1, -1)-(1, 1, 1) without a mesh.
	const core::aabbox3df& getBoundingBox() const override;
	video::SMaterial* getMaterial(unsigned index) override;
	unsigned getMaterialCount() const override { return 1; }
	ESCENE_NODE_TYPE getType() const override { return ESNT_SPHERE; }
	void setMesh(IMesh* mesh) override {}
	IMesh* getMesh() override { return Mesh; }
	void setReadOnlyMaterials(bool readonly) override {}
	bool isReadOnlyMaterials() const override { return false; }
	//! After the node's: "Radius", "PolyCountX", "PolyCountY".
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	//! Also reads "PolyCount" for both counts when both read as 0; a changed
	//! radius or count rebuilds the mesh.
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	//! A new sphere of the same shape at the same place; the caller owns it.
	ISceneNode* clone() override;

	float getRadius() const { return Radius; }
	unsigned getPolyCountX() const { return PolyCountX; }
	unsigned getPolyCountY() const { return PolyCountY; }

private:
	IMesh* Mesh;
	core::aabbox3df Box;
	float Radius;
	unsigned PolyCountX;
	unsigned PolyCountY;
};

} // namespace scene
} // namespace engine
