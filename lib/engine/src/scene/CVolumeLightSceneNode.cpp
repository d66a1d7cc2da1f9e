/*
 * Draws a shaft of light as a foot rectangle at y = 0 with upright, translucent slices crossing it
 * in two directions. The constructor, the setters and deserializeAttributes change the shape or
 * colour fields and then run constructLight, which rebuilds the whole mesh in node space. Its
 * corners pass through addToBuffer, which shares equal vertices. Drawing only reads the finished
 * buffer: the node registers for the transparent pass and render submits it.
 */
#include "scene/CVolumeLightSceneNode.h"

#include <cmath>

#include "io/IAttributes.h"
#include "os/Printer.h"
#include "scene/ISceneManager.h"
#include "sceneAttributes.h"
#include "video/IVideoDriver.h"

namespace engine
{
namespace scene
{

namespace
{

// More slices than this would outgrow the 16-bit indices.
const unsigned MaxSubdivisions = 2048;

// Keeps a count within 1 to 2048. With both counts at the maximum, constructLight adds 12 * (2049
// + 2049) + 6 = 49182 corners, which still fits 16-bit indices.
unsigned atLeastOne(unsigned count)
{
	if (count > MaxSubdivisions) {
		os::Printer::log("Volume light: subdivisions above 2048 taken as 2048.", ELL_WARNING);
		return MaxSubdivisions;
	}
	if (count)
		return count;
	os::Printer::log("Volume light: 0 subdivisions would divide by zero; 1 taken.", ELL_WARNING);
	return 1;
}

} // namespace

CVolumeLightSceneNode::CVolumeLightSceneNode(int id, unsigned subdivideU, unsigned subdivideV, video::SColor foot,
                                             video::SColor tail, const core::vector3df& position,
                                             const core::vector3df& rotation, const core::vector3df& scale)
    : IVolumeLightSceneNode(id, position, core::quaternion(rotation), scale),
      Buffer(new SMeshBuffer()),
      LPDistance(8.0f),
      SubdivideU(atLeastOne(subdivideU)),
      SubdivideV(atLeastOne(subdivideV)),
      FootColour(foot),
      TailColour(tail),
      LightDimensions(1.0f, 1.2f, 1.0f)
{
	Buffer->setHardwareMappingHint(EHM_STATIC, EBT_VERTEX_AND_INDEX);
	// Needs the buffer, dimensions, colours and clamped counts, all set by the initialisers above.
	constructLight();
}

CVolumeLightSceneNode::~CVolumeLightSceneNode() { Buffer->drop(); }

// Appends exactly one index per call, so three calls in a row make one triangle. A vertex is
// reused only if position, normal, colour and texture coordinates all match. The six corners of
// the default foot thus give four vertices and the indices 0, 1, 2, 2, 3, 0.
void CVolumeLightSceneNode::addToBuffer(const video::S3DVertex& vertex)
{
	// The search runs from the newest vertex back, as repeats tend to come soon after the first
	// use. Testing before decrementing lets the unsigned counter stop at 0 and copes with an empty
	// buffer.
	for (unsigned i = Buffer->Vertices.size(); i-- > 0;) {
		const video::S3DVertex& v = Buffer->Vertices[i];
		if (v.Pos == vertex.Pos && v.Normal == vertex.Normal && v.Color == vertex.Color &&
		    v.TCoords.X == vertex.TCoords.X && v.TCoords.Y == vertex.TCoords.Y)
		{
			Buffer->Indices.push_back(static_cast<unsigned short>(i));
			return;
		}
	}
	Buffer->Indices.push_back(static_cast<unsigned short>(Buffer->Vertices.size()));
	Buffer->Vertices.push_back(vertex);
}

void CVolumeLightSceneNode::constructLight()
{
	const core::vector3df zero(0.0f, 0.0f, 0.0f);
	const float ax = LightDimensions.X * 0.5f;
	const float az = LightDimensions.Z * 0.5f;
	// The slices fan out from this point below the foot. With the defaults it lies at y = -8 * 1.2
	// = -9.6.
	const core::vector3df lightPoint(0.0f, -LPDistance * LightDimensions.Y, 0.0f);
	const video::SColor F = FootColour;
	const video::SColor T = TailColour;

	// Emptied first, because addToBuffer would otherwise match and extend the previous geometry.
	Buffer->Vertices.set_used(0);
	Buffer->Indices.set_used(0);
	const unsigned reserve = 12 * (SubdivideU + SubdivideV) + 6;
	Buffer->Vertices.reallocate(reserve);
	Buffer->Indices.reallocate(reserve);

	auto add = [&](const core::vector3df& pos, video::SColor colour, float u, float v) {
		addToBuffer(video::S3DVertex(pos, zero, colour, core::vector2df(u, v)));
	};
	// Extends the ray from lightPoint through a foot point by LightDimensions.Y. By default the
	// foot corner (0.5, 0, 0.5) gets its tail at about (0.562, 1.197, 0.562), so the shaft widens
	// upwards.
	auto tailOf = [&](const core::vector3df& footPoint) {
		core::vector3df direction = footPoint - lightPoint;
		direction.normalize();
		return direction * LightDimensions.Y + footPoint;
	};
	// A half turn about the Y axis. As lightPoint lies on that axis, the mirrored tail of a foot
	// point is the tail of the opposite foot point.
	auto mirror = [](const core::vector3df& p) { return core::vector3df(-p.X, p.Y, -p.Z); };

	// The foot.
	add(core::vector3df(-ax, 0, az), F, 0, 1);
	add(core::vector3df(ax, 0, az), F, 1, 1);
	add(core::vector3df(ax, 0, -az), F, 1, 0);
	add(core::vector3df(ax, 0, -az), F, 1, 0);
	add(core::vector3df(-ax, 0, -az), F, 0, 0);
	add(core::vector3df(-ax, 0, az), F, 0, 1);

	// Slices across X.
	float bx = -ax;
	float tu = 0.0f;
	const float stepX = LightDimensions.X / static_cast<float>(SubdivideU);
	const float stepU = 1.0f / static_cast<float>(SubdivideU);
	// The bound is inclusive so that both edges get a slice: width 1 with 4 subdivisions puts bx
	// at -0.5, -0.25, 0, 0.25 and 0.5. Each pass adds a quad at bx and its half-turned twin at
	// -bx, so over the loop each plane gets two quads facing opposite ways.
	for (unsigned i = 0; i <= SubdivideU; ++i) {
		const core::vector3df e2 = tailOf(core::vector3df(bx, 0, az));
		const core::vector3df e1 = tailOf(core::vector3df(bx, 0, -az));
		add(core::vector3df(bx, 0, az), F, tu, 1);
		add(core::vector3df(bx, 0, -az), F, tu, 0);
		add(e2, T, tu, 1);
		add(core::vector3df(bx, 0, -az), F, tu, 0);
		add(e1, T, tu, 0);
		add(e2, T, tu, 1);
		add(mirror(e2), T, tu, 1);
		add(core::vector3df(-bx, 0, -az), F, tu, 1);
		add(core::vector3df(-bx, 0, az), F, tu, 0);
		add(core::vector3df(-bx, 0, az), F, tu, 0);
		add(mirror(e1), T, tu, 0);
		add(mirror(e2), T, tu, 1);
		bx += stepX;
		tu += stepU;
	}

	// Slices across Z.
	float bz = -az;
	float tv = 0.0f;
	const float stepZ = LightDimensions.Z / static_cast<float>(SubdivideV);
	const float stepV = 1.0f / static_cast<float>(SubdivideV);
	// Same scheme with the axes swapped: e3 and e4 are the tails at +ax and -ax, and the twin quad
	// stands at -bz.
	for (unsigned i = 0; i <= SubdivideV; ++i) {
		const core::vector3df e3 = tailOf(core::vector3df(ax, 0, bz));
		const core::vector3df e4 = tailOf(core::vector3df(-ax, 0, bz));
		add(core::vector3df(-ax, 0, bz), F, 0, tv);
		add(core::vector3df(ax, 0, bz), F, 1, tv);
		add(e3, T, 1, tv);
		add(e3, T, 1, tv);
		add(e4, T, 0, tv);
		add(core::vector3df(-ax, 0, bz), F, 0, tv);
		add(core::vector3df(ax, 0, -bz), F, 0, tv);
		add(core::vector3df(-ax, 0, -bz), F, 1, tv);
		add(mirror(e3), T, 1, tv);
		add(mirror(e3), T, 1, tv);
		add(mirror(e4), T, 0, tv);
		add(core::vector3df(ax, 0, -bz), F, 0, tv);
		bz += stepZ;
		tv += stepV;
	}

	Buffer->recalculateBoundingBox();
	video::SMaterial& material = Buffer->Material;
	if (material.MaterialType != video::EMT_ONETEXTURE_BLEND)
		material.setMaterialType(video::EMT_ONETEXTURE_BLEND);
	material.setMaterialTypeParam(0, 66566.0f);
	// The vertices carry zero normals, so lighting has nothing to work with and the vertex colours
	// are used directly.
	material.setFlag(video::EMF_LIGHTING, false);
	// Slices overlap; writing depth would let one hide others drawn after it.
	material.setFlag(video::EMF_ZWRITE_ENABLE, false);
	// Marks both vertices and indices as changed, since the static mapping hint lets a driver keep
	// an earlier copy.
	Buffer->setDirty(EBT_VERTEX_AND_INDEX);
}

void CVolumeLightSceneNode::OnRegisterSceneNode()
{
	if (!isVisible())
		return;
	if (SceneManager)
		SceneManager->registerNodeForRendering(this, &Buffer->Material, nullptr, ESNRP_TRANSPARENT, nullptr,
		                                       ESNRP_NODE_LAYER);
	ISceneNode::OnRegisterSceneNode();
}

void CVolumeLightSceneNode::render(void* data)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!driver)
		return;
	// The mesh is in node space, so the world transformation has to be set before the draw.
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	driver->setMaterial(Buffer->Material);
	driver->drawMeshBuffer(Buffer);
}

void CVolumeLightSceneNode::setSubDivideU(unsigned count)
{
	// Every setter call rebuilds the full mesh, even if the value is unchanged.
	SubdivideU = atLeastOne(count);
	constructLight();
}

void CVolumeLightSceneNode::setSubDivideV(unsigned count)
{
	SubdivideV = atLeastOne(count);
	constructLight();
}

void CVolumeLightSceneNode::setFootColour(video::SColor colour)
{
	FootColour = colour;
	constructLight();
}

void CVolumeLightSceneNode::setTailColour(video::SColor colour)
{
	TailColour = colour;
	constructLight();
}

void CVolumeLightSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	ISceneNode::serializeAttributes(out, options);
	out->addFloat("lpDistance", LPDistance);
	out->addInt("subDivideU", static_cast<int>(SubdivideU));
	out->addInt("subDivideV", static_cast<int>(SubdivideV));
	out->addColor("footColour", FootColour);
	out->addColor("tailColour", TailColour);
	out->addVector3d("lightDimension", LightDimensions);
}

void CVolumeLightSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	if (in->existsAttribute("lpDistance")) {
		LPDistance = in->getAttributeAsFloat("lpDistance");
		// Written as a negated comparison so that NaN fails it too; 5 becomes 8, while 20 is kept.
		if (!(LPDistance >= 8.0f) || !std::isfinite(LPDistance))
			LPDistance = 8.0f;
	}
	if (in->existsAttribute("subDivideU")) {
		const int u = in->getAttributeAsInt("subDivideU");
		// The sign is tested before the cast, as -3 would turn into a huge unsigned value and be
		// clamped to 2048 instead of 1.
		SubdivideU = u > 0 ? atLeastOne(static_cast<unsigned>(u)) : 1u;
	}
	if (in->existsAttribute("subDivideV")) {
		const int v = in->getAttributeAsInt("subDivideV");
		SubdivideV = v > 0 ? atLeastOne(static_cast<unsigned>(v)) : 1u;
	}
	if (in->existsAttribute("footColour"))
		FootColour = in->getAttributeAsColor("footColour");
	if (in->existsAttribute("tailColour"))
		TailColour = in->getAttributeAsColor("tailColour");
	if (in->existsAttribute("lightDimension")) {
		LightDimensions = in->getAttributeAsVector3d("lightDimension");
		// Non-finite sizes would spoil every position and the box.
		if (!std::isfinite(LightDimensions.X) || !std::isfinite(LightDimensions.Y) || !std::isfinite(LightDimensions.Z))
			LightDimensions.set(1.0f, 1.2f, 1.0f);
	}
	// One rebuild serves all the values read above; attributes that are absent keep their current
	// value.
	constructLight();
	ISceneNode::deserializeAttributes(in, options);
}

ISceneNode* CVolumeLightSceneNode::clone()
{
	CVolumeLightSceneNode* copy =
	    new CVolumeLightSceneNode(ID, SubdivideU, SubdivideV, FootColour, TailColour, RelativeTranslation);
	copy->cloneMembers(this);
	// The copy has its own buffer, whose material was set up by its constructor, so this must come
	// after construction.
	copy->Buffer->Material = Buffer->Material;
	return copy;
}

} // namespace scene
} // namespace engine
