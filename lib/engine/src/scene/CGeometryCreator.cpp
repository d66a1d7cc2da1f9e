/*
 * Builds meshes for planes, terrains, cones, cylinders, arrows and spheres. Each builder first
 * checks or limits its counts to what 16-bit indices can address, then fills vertices and
 * triangles, and finally computes the boxes, the buffer's before the mesh's. Most shapes fit in
 * one buffer; a terrain uses one per block, and an arrow joins the buffers of a cylinder and a
 * cone. The caller receives the mesh with its creation reference and has to drop it.
 */
#include "scene/CGeometryCreator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/plane3d.h"
#include "os/Printer.h"
#include "os/Timer.h"
#include "scene/CMeshBuffer.h"
#include "scene/SMesh.h"
#include "video/IImage.h"
#include "video/ITexture.h"
#include "video/IVideoDriver.h"

namespace engine
{
namespace scene
{

namespace
{

const video::SColor White(255, 255, 255, 255);

// 16-bit indices reach this many vertices of a buffer.
const uint64_t MAX_VERTICES = 65536;

// A tessellation whose vertices 16-bit indices would not reach is cut, with a warning.
unsigned fitTessellation(const char* what, unsigned tesselation, unsigned verticesPerStep, unsigned extra)
{
	// Extra counts the vertices that do not grow with the tessellation. A cone with 2 a step and 2
	// extra allows 65534 / 2 = 32767 steps, exactly 65536 vertices; a cylinder with 4 a step
	// allows 16383.
	const unsigned most = unsigned((MAX_VERTICES - extra) / verticesPerStep);
	if (tesselation <= most)
		return tesselation;
	char line[128];
	std::snprintf(line, sizeof(line), "%s tessellation %u cut to %u: 16-bit indices reach 65536 vertices", what,
	              tesselation, most);
	os::Printer::log(line, ELL_WARNING);
	return most;
}

// Each triangle in index order gives its three vertices its plane normal.
void setFlatNormals(SMeshBuffer* buffer)
{
	// Adding to i instead of subtracting from the size keeps an empty index list from wrapping
	// around. An incomplete last triple is ignored. A vertex shared by several triangles ends up
	// with the normal of the last one.
	for (unsigned i = 0; i + 2 < buffer->Indices.size(); i += 3) {
		video::S3DVertex& a = buffer->Vertices[buffer->Indices[i]];
		video::S3DVertex& b = buffer->Vertices[buffer->Indices[i + 1]];
		video::S3DVertex& c = buffer->Vertices[buffer->Indices[i + 2]];
		const core::vector3df n = core::plane3df(a.Pos, b.Pos, c.Pos).Normal;
		a.Normal = n;
		b.Normal = n;
		c.Normal = n;
	}
}

// The cast cuts the index to 16 bits without notice, 65536 becoming 0, so callers have to limit
// their vertex count beforehand.
void addTriangle(SMeshBuffer* buffer, unsigned a, unsigned b, unsigned c)
{
	buffer->Indices.push_back(static_cast<unsigned short>(a));
	buffer->Indices.push_back(static_cast<unsigned short>(b));
	buffer->Indices.push_back(static_cast<unsigned short>(c));
}

// Takes over the caller's reference: the mesh acquires its own, and the drop leaves the mesh as
// the owner. The buffer's box must already be computed, as the mesh's box is formed from it.
SMesh* meshOf(SMeshBuffer* buffer)
{
	SMesh* mesh = new SMesh();
	mesh->addMeshBuffer(buffer);
	buffer->drop();
	mesh->recalculateBoundingBox();
	return mesh;
}

// The parameter is a copy, so the position passed in keeps its length.
core::vector3df normalised(core::vector3df v) { return v.normalize(); }

} // namespace

// Lays out a grid centred on the origin in the XZ plane, raises it by a sine and cosine product,
// and gives it flat normals once the heights and indices are complete.
IMesh* CGeometryCreator::createHillPlaneMesh(const core::dimension2d<float>& tileSize,
                                             const core::dimension2d<unsigned>& tileCount,
                                             const video::SMaterial* material, float hillHeight,
                                             const core::dimension2d<float>& countHills,
                                             const core::dimension2d<float>& textureRepeatCount)
{
	// More tiles than 16-bit indices reach are cut, the tiles enlarged so that
	// the plane keeps its extent (and so its hills).
	core::dimension2d<unsigned> count = tileCount;
	core::dimension2d<float> tile = tileSize;
	// A grid has one more vertex than tiles along each side. The product is taken in 64 bits so
	// that large counts cannot wrap and pass the test.
	if ((uint64_t(count.Width) + 1) * (uint64_t(count.Height) + 1) > MAX_VERTICES) {
		const bool wide = count.Width >= count.Height;
		unsigned& more = wide ? count.Width : count.Height;
		unsigned& fewer = wide ? count.Height : count.Width;
		if (fewer > 255)
			fewer = 255;
		// The shorter side keeps its count up to 255 and the longer one gets what remains. 1000 x
		// 100 tiles become 65536 / 101 - 1 = 647 x 100, or 648 * 101 = 65448 vertices; 300 x 300
		// becomes 255 x 255, exactly 65536.
		more = unsigned(MAX_VERTICES / (fewer + 1) - 1);
		// With 1000 tiles cut to 647, each tile grows by 1000 / 647, about 1.55, and the total
		// width is unchanged.
		if (count.Width != tileCount.Width)
			tile.Width *= static_cast<float>(tileCount.Width) / static_cast<float>(count.Width);
		if (count.Height != tileCount.Height)
			tile.Height *= static_cast<float>(tileCount.Height) / static_cast<float>(count.Height);
		char line[128];
		std::snprintf(line, sizeof(line), "Hill plane of %ux%u tiles cut to %ux%u: 16-bit indices reach 65536 vertices",
		              tileCount.Width, tileCount.Height, count.Width, count.Height);
		os::Printer::log(line, ELL_WARNING);
	}
	core::dimension2d<float> hills = countHills;
	// Hill counts below 0.01, zero and negatives included, are treated as one hill.
	if (hills.Width < 0.01f)
		hills.Width = 1.0f;
	if (hills.Height < 0.01f)
		hills.Height = 1.0f;
	const float halfX = tile.Width * static_cast<float>(count.Width) * 0.5f;
	const float halfZ = tile.Height * static_cast<float>(count.Height) * 0.5f;
	const float stepX = textureRepeatCount.Width / static_cast<float>(count.Width);
	const float stepY = textureRepeatCount.Height / static_cast<float>(count.Height);

	SMeshBuffer* buffer = new SMeshBuffer();
	buffer->Vertices.reallocate((count.Width + 1) * (count.Height + 1));
	for (unsigned x = 0; x <= count.Width; ++x) {
		for (unsigned y = 0; y <= count.Height; ++y) {
			video::S3DVertex v;
			v.Color = White;
			v.Pos.set(static_cast<float>(x) * tile.Width - halfX, 0.0f, static_cast<float>(y) * tile.Height - halfZ);
			// V starts at 1 on the edge with the lowest Z and falls as Z grows, reaching 0 at the
			// far edge for a repeat count of 1.
			v.TCoords.set(static_cast<float>(x) * stepX, 1.0f - static_cast<float>(y) * stepY);
			// X runs from -halfX to halfX, so the sine passes through one full period per hill.
			// With one hill the peak of hillHeight lies at X = halfX / 2, Z = 0.
			if (hillHeight != 0.0f)
				v.Pos.Y = std::sin(v.Pos.X * hills.Width * core::PI / halfX) *
				          std::cos(v.Pos.Z * hills.Height * core::PI / halfZ) * hillHeight;
			buffer->Vertices.push_back(v);
		}
	}
	const unsigned n = count.Height + 1;
	buffer->Indices.reallocate(count.Width * count.Height * 6);
	for (unsigned x = 0; x < count.Width; ++x) {
		for (unsigned y = 0; y < count.Height; ++y) {
			// Vertices were stored column by column, so the neighbour in Z is one further and the
			// neighbour in X is n further. With 2 x 2 tiles n is 3, and the first tile gives
			// triangles 0, 1, 3 and 1, 4, 3, both wound the same way.
			const unsigned v = y + n * x;
			addTriangle(buffer, v, v + 1, v + n);
			addTriangle(buffer, v + 1, v + 1 + n, v + n);
		}
	}
	setFlatNormals(buffer);
	if (material)
		buffer->Material = *material;
	buffer->recalculateBoundingBox();
	return meshOf(buffer);
}

// Splits the height map into blocks, each with its own buffer and its own cut of the texture. A
// missing image or an unusable block size gives null.
IMesh* CGeometryCreator::createTerrainMesh(video::IImage* texture, video::IImage* heightmap,
                                           const core::dimension2d<float>& stretchSize, float maxHeight,
                                           video::IVideoDriver* driver,
                                           const core::dimension2d<int>& defaultVertexBlockSize, bool debugBorders)
{
	if (!texture || !heightmap)
		return nullptr;
	// Neighbouring blocks normally share a row and column of vertices: 8 wide blocks start at 0, 7
	// and 14. With debugBorders they start at 0, 8 and 16, which leaves a visible gap between
	// them.
	const int skip = debugBorders ? 0 : 1;
	// A block that does not advance past its shared border would repeat forever.
	if (defaultVertexBlockSize.Width - skip <= 0 || defaultVertexBlockSize.Height - skip <= 0) {
		os::Printer::log("Could not create terrain mesh: vertex block too small.", ELL_WARNING);
		return nullptr;
	}
	const unsigned seconds = os::Timer::getRealTime() / 1000;
	const core::dimension2d<int> hMapSize = heightmap->getDimension();
	// The largest block, the default one cut at the map's edge.
	const uint64_t blockVertices = uint64_t(std::min(defaultVertexBlockSize.Width, hMapSize.Width)) *
	                               uint64_t(std::min(defaultVertexBlockSize.Height, hMapSize.Height));
	// The sizes are tested first because a negative one would turn into a huge unsigned number. A
	// map with no pixels passes on and gives an empty mesh, as the loops below add no block.
	if (hMapSize.Width > 0 && hMapSize.Height > 0 && blockVertices > MAX_VERTICES) {
		os::Printer::log("Could not create terrain mesh: vertex block too large for 16-bit indices.", ELL_WARNING);
		return nullptr;
	}
	const core::dimension2d<int> tMapSize = texture->getDimension();
	// Texture pixels per height map pixel: a 512 wide texture on a 128 wide map gives 4, so a
	// block starting at column 7 takes its cut from texture column 28.
	const core::dimension2d<float> ratio(static_cast<float>(tMapSize.Width) / static_cast<float>(hMapSize.Width),
	                                     static_cast<float>(tMapSize.Height) / static_cast<float>(hMapSize.Height));
	const float heightScale = maxHeight / 255.0f;

	SMesh* mesh = new SMesh();
	for (int y0 = 0; y0 < hMapSize.Height; y0 += defaultVertexBlockSize.Height - skip) {
		for (int x0 = 0; x0 < hMapSize.Width; x0 += defaultVertexBlockSize.Width - skip) {
			core::dimension2d<int> block = defaultVertexBlockSize;
			// The last block is cut at the map's edge and may be a single vertex wide: an 8 wide
			// map with 8 wide blocks has a second block at column 7. Such a block gets vertices
			// but no triangles.
			if (x0 + block.Width > hMapSize.Width)
				block.Width = hMapSize.Width - x0;
			if (y0 + block.Height > hMapSize.Height)
				block.Height = hMapSize.Height - y0;

			SMeshBuffer* buffer = new SMeshBuffer();
			buffer->setHardwareMappingHint(EHM_STATIC);
			buffer->Vertices.reallocate(static_cast<unsigned>(block.Width * block.Height));
			for (int y = 0; y < block.Height; ++y) {
				for (int x = 0; x < block.Width; ++x) {
					const video::SColor c =
					    heightmap->getPixel(static_cast<unsigned>(x0 + x), static_cast<unsigned>(y0 + y));
					// The mean of the three channels is the height, so pure red gives 85, a third
					// of maxHeight, and white gives maxHeight.
					const unsigned grey = (c.getRed() + c.getGreen() + c.getBlue()) / 3;
					video::S3DVertex v;
					v.Color = White;
					v.Pos.set(static_cast<float>(x0 + x) * stretchSize.Width, static_cast<float>(grey) * heightScale,
					          static_cast<float>(y0 + y) * stretchSize.Height);
					// Coordinates refer to the block's own texture cut. The half step keeps them
					// away from its borders: a block 8 wide runs from 0.0625 to 0.9375.
					v.TCoords.set((static_cast<float>(x) + 0.5f) / static_cast<float>(block.Width),
					              (static_cast<float>(y) + 0.5f) / static_cast<float>(block.Height));
					buffer->Vertices.push_back(v);
				}
			}
			for (int y = 0; y + 1 < block.Height; ++y) {
				for (int x = 0; x + 1 < block.Width; ++x) {
					const unsigned c = static_cast<unsigned>(x + y * block.Width);
					const unsigned w = static_cast<unsigned>(block.Width);
					// Vertices here run row by row, so the next row is w further on. Both
					// triangles are wound to face up.
					addTriangle(buffer, c, c + w, c + 1);
					addTriangle(buffer, c + 1, c + w, c + 1 + w);
				}
			}
			setFlatNormals(buffer);

			if (!buffer->Vertices.empty()) {
				char name[64];
				// Time in seconds plus the number of buffers so far distinguishes the blocks of
				// one mesh, as in terrain12_0 and terrain12_1.
				std::snprintf(name, sizeof(name), "terrain%u_%u", seconds, mesh->getMeshBufferCount());
				// Without a driver there is no cut and no texture; an error is logged and the
				// block still joins the mesh untextured.
				video::IImage* cut =
				    driver
				        ? driver->createImage(
				              texture,
				              core::position2d<int>(static_cast<int>(static_cast<float>(x0) * ratio.Width),
				                                    static_cast<int>(static_cast<float>(y0) * ratio.Height)),
				              core::dimension2d<int>(static_cast<int>(static_cast<float>(block.Width) * ratio.Width),
				                                     static_cast<int>(static_cast<float>(block.Height) * ratio.Height)))
				        : nullptr;
				video::ITexture* tex = cut ? driver->addTexture(name, cut) : nullptr;
				if (tex) {
					buffer->Material.setTexture(0, tex);
					char line[160];
					std::snprintf(line, sizeof(line), "Generated terrain texture (%dx%d): %s", tex->getSize().Width,
					              tex->getSize().Height, name);
					os::Printer::log(line, ELL_INFORMATION);
				} else
					os::Printer::log("Could not create terrain texture.", name, ELL_ERROR);
				// The image was needed just to make the texture, so this reference to it ends
				// here.
				if (cut)
					cut->drop();
			}
			buffer->recalculateBoundingBox();
			mesh->addMeshBuffer(buffer);
			buffer->drop();
		}
	}
	mesh->recalculateBoundingBox();
	return mesh;
}

IMesh* CGeometryCreator::createConeMesh(float radius, float length, unsigned tesselation, video::SColor colorTop,
                                        video::SColor colorBottom, float oblique)
{
	// At least one step is needed, since the angle below is divided by the count.
	if (tesselation == 0)
		tesselation = 1;
	// Two ring vertices a step, the apex and the bottom centre.
	tesselation = fitTessellation("Cone", tesselation, 2, 2);
	SMeshBuffer* buffer = new SMeshBuffer();
	const float step = 2.0f * core::PI / static_cast<float>(tesselation);
	for (unsigned i = 0; i < tesselation; ++i) {
		// Each step yields two ring vertices, one at its start and one halfway: four steps give
		// eight vertices 45 degrees apart.
		const float angles[2] = {static_cast<float>(i) * step, static_cast<float>(i) * step + step / 2.0f};
		for (float a : angles) {
			video::S3DVertex v;
			v.Pos.set(std::cos(a) * radius, 0.0f, std::sin(a) * radius);
			v.Normal = normalised(v.Pos);
			v.Color = colorTop;
			buffer->Vertices.push_back(v);
		}
	}
	const unsigned n = buffer->Vertices.size();

	const unsigned apex = n;
	// Oblique shifts the tip along X while the base stays centred, which makes the cone lean.
	buffer->Vertices.push_back(video::S3DVertex(core::vector3df(oblique, length, 0.0f), core::vector3df(0, 1, 0),
	                                            colorTop, core::vector2df(0, 0)));
	for (unsigned i = 0; i + 1 < n; ++i)
		addTriangle(buffer, i, apex, i + 1);
	// The loop joins neighbours up to the last ring vertex; this triangle closes the gap back to
	// vertex 0.
	addTriangle(buffer, n - 1, apex, 0);

	const unsigned centre = buffer->Vertices.size();
	buffer->Vertices.push_back(
	    video::S3DVertex(core::vector3df(0, 0, 0), core::vector3df(0, -1, 0), colorBottom, core::vector2df(0, 0)));
	// The base reuses the ring vertices, so the bottom colour is held by the centre alone and
	// blends into colorTop at the rim. The order of the corners makes the base face down.
	for (unsigned i = 0; i + 1 < n; ++i)
		addTriangle(buffer, centre, i, i + 1);
	addTriangle(buffer, centre, n - 1, 0);

	buffer->recalculateBoundingBox();
	return meshOf(buffer);
}

IMesh* CGeometryCreator::createCylinderMesh(float radius, float length, unsigned tesselation, video::SColor color,
                                            bool closeTop, float oblique)
{
	if (tesselation == 0)
		tesselation = 1;
	// Four side vertices a step and the two centres.
	tesselation = fitTessellation("Cylinder", tesselation, 4, 2);
	SMeshBuffer* buffer = new SMeshBuffer();
	const float step = 2.0f * core::PI / static_cast<float>(tesselation);
	const float u = 1.0f / static_cast<float>(tesselation);
	for (unsigned i = 0; i < tesselation; ++i) {
		const float angles[2] = {static_cast<float>(i) * step, static_cast<float>(i) * step + step / 2.0f};
		const float tcX[2] = {static_cast<float>(i) * u, static_cast<float>(i) * u + u / 2.0f};
		// Each angle stores a bottom vertex followed by its top vertex, so even indices are the
		// lower ring and odd ones the upper. The faces and caps below depend on this alternation.
		for (int k = 0; k < 2; ++k) {
			video::S3DVertex v;
			v.Color = color;
			v.Pos.set(std::cos(angles[k]) * radius, 0.0f, std::sin(angles[k]) * radius);
			v.Normal = normalised(v.Pos);
			v.TCoords.set(tcX[k], 0.0f);
			buffer->Vertices.push_back(v);
			v.Pos.X += oblique;
			v.Pos.Y = length;
			v.Normal = normalised(v.Pos);
			v.TCoords.set(tcX[k], 1.0f);
			buffer->Vertices.push_back(v);
		}
	}
	const unsigned n = buffer->Vertices.size();
	// Each side quad joins the pair at j with the pair at j + 2. The test adds to j, and the last
	// pair, at n - 2, is left for the two triangles after the loop, which join it to vertices 0
	// and 1.
	for (unsigned j = 0; j + 4 <= n; j += 2) {
		addTriangle(buffer, j + 2, j, j + 1);
		addTriangle(buffer, j + 2, j + 1, j + 3);
	}
	addTriangle(buffer, 0, n - 2, n - 1);
	addTriangle(buffer, 0, n - 1, 1);

	const unsigned bottom = buffer->Vertices.size();
	buffer->Vertices.push_back(
	    video::S3DVertex(core::vector3df(0, 0, 0), core::vector3df(0, -1, 0), color, core::vector2df(1, 1)));
	// The bottom fan steps by two through the even vertices, and the triangle after it closes the
	// circle.
	for (unsigned k = 0; k + 4 <= n; k += 2)
		addTriangle(buffer, bottom, k, k + 2);
	addTriangle(buffer, bottom, n - 2, 0);

	// An open top saves one vertex and its triangles, which suits a caller that covers the end
	// with something else, as the arrow does.
	if (closeTop) {
		const unsigned top = buffer->Vertices.size();
		buffer->Vertices.push_back(video::S3DVertex(core::vector3df(oblique, length, 0), core::vector3df(0, 1, 0),
		                                            color, core::vector2df(0, 0)));
		// Adding 1 to the even counter selects the upper ring. The centre sits in the middle of
		// each triple so that the cap faces up.
		for (unsigned l = 0; l + 4 <= n; l += 2)
			addTriangle(buffer, l + 1, top, l + 3);
		addTriangle(buffer, n - 1, top, 1);
	}
	buffer->recalculateBoundingBox();
	return meshOf(buffer);
}

// Stands a cone on an open cylinder. With a height of 1 and a cylinder of 0.6 the cone is 0.4 long
// and its tip ends at 1.
IMesh* CGeometryCreator::createArrowMesh(unsigned tesselationCylinder, unsigned tesselationCone, float height,
                                         float cylinderHeight, float width0, float width1, video::SColor vtxColor0,
                                         video::SColor vtxColor1)
{
	// The cast holds because createCylinderMesh returns the SMesh made by meshOf; it has to be
	// revisited if that changes.
	SMesh* mesh =
	    static_cast<SMesh*>(createCylinderMesh(width0, cylinderHeight, tesselationCylinder, vtxColor0, false, 0.0f));
	IMesh* cone = createConeMesh(width1, height - cylinderHeight, tesselationCone, vtxColor1, vtxColor0, 0.0f);
	for (unsigned i = 0; i < cone->getMeshBufferCount(); ++i) {
		SMeshBuffer* buffer = static_cast<SMeshBuffer*>(cone->getMeshBuffer(i));
		// The cone was built with its base at Y = 0, so its vertices are lifted to the cylinder's
		// end and its box is computed again.
		for (unsigned j = 0; j < buffer->Vertices.size(); ++j)
			buffer->Vertices[j].Pos.Y += cylinderHeight;
		buffer->recalculateBoundingBox();
		mesh->addMeshBuffer(buffer);
	}
	// The arrow takes its reference to each buffer before the cone is released, otherwise the
	// buffers would be destroyed with it.
	cone->drop();
	mesh->recalculateBoundingBox();
	return mesh;
}

IMesh* CGeometryCreator::createSphereMesh(float radius, unsigned polyCountX, unsigned polyCountY)
{
	const unsigned askedX = polyCountX, askedY = polyCountY;
	if (polyCountX < 2)
		polyCountX = 2;
	if (polyCountY < 2)
		polyCountY = 2;
	// The product is taken in 64 bits to avoid wrapping. 200 x 200 gives 40000, so Y becomes 32767
	// / 201 = 163; 300 x 200 cuts X instead, to 32767 / 200 - 1 = 162.
	if (uint64_t(polyCountX) * polyCountY >= 32768) {
		if (polyCountX <= polyCountY)
			polyCountY = 32767 / (polyCountX + 1);
		else
			polyCountX = 32767 / polyCountY - 1;
	}
	// Very uneven requests can still be cut below two; keep the minimum.
	if (polyCountX < 2)
		polyCountX = 2;
	if (polyCountY < 2)
		polyCountY = 2;
	// A count so large that the other was cut below two is cut the same way.
	if ((uint64_t(polyCountX) + 1) * polyCountY + 2 > MAX_VERTICES) {
		// For 40000 x 40000 the first cut brings Y to 0, raised to 2, which still needs 80004
		// vertices. X then becomes 32767 / 2 - 1 = 16382, and 32768 vertices remain.
		if (polyCountX == 2)
			polyCountY = 32767 / 3;
		else
			polyCountX = 32767 / polyCountY - 1;
		char line[128];
		std::snprintf(line, sizeof(line), "Sphere of %ux%u polygons cut to %ux%u: 16-bit indices reach 65536 vertices",
		              askedX, askedY, polyCountX, polyCountY);
		os::Printer::log(line, ELL_WARNING);
	}
	const unsigned x = polyCountX;
	const unsigned y = polyCountY;
	const video::SColor color(100, 255, 255, 255);

	SMeshBuffer* buffer = new SMeshBuffer();
	buffer->Vertices.reallocate((x + 1) * y + 2);
	buffer->Indices.reallocate(x * y * 6);

	const double angleX = 2.0 * core::PI / static_cast<double>(x);
	const double angleY = core::PI / static_cast<double>(y);
	for (unsigned i = 0; i < y; ++i) {
		// Rings are counted from below the top pole: with y = 8 the first lies at 22.5 degrees and
		// the last at 180, where its radius has shrunk to practically nothing.
		const double ay = static_cast<double>(i + 1) * angleY;
		const double sinay = std::sin(ay);
		const unsigned ring = i * (x + 1);
		for (unsigned j = 0; j < x; ++j) {
			const double axz = static_cast<double>(j) * angleX;
			const core::vector3df pos(static_cast<float>(radius * std::cos(axz) * sinay),
			                          static_cast<float>(radius * std::cos(ay)),
			                          static_cast<float>(radius * std::sin(axz) * sinay));
			core::vector3df normal = pos;
			normal.normalize();
			float tu = 0.5f;
			if (i == 0) {
				if (normal.Y != -1.0f && normal.Y != 1.0f) {
					// Dividing by the ring's radius leaves the cosine of the angle around the
					// axis. Rounding can push it just past 1, where acos would give NaN, hence the
					// clamp.
					double c = normal.X / sinay;
					c = c < -1.0 ? -1.0 : (c > 1.0 ? 1.0 : c);
					tu = static_cast<float>(std::acos(c) / (2.0 * core::PI));
					// The arc cosine covers half a turn, so negative Z selects the other half: a
					// quarter turn gives 0.25, and three quarters give 1 - 0.25 = 0.75.
					if (normal.Z <= -1.17549435e-38f)
						tu = 1.0f - tu;
				}
			} else
				tu = buffer->Vertices[ring - (x + 1) + j].TCoords.X;
			buffer->Vertices.push_back(
			    video::S3DVertex(pos, normal, color, core::vector2df(tu, static_cast<float>(ay / core::PI))));
		}
		// The first vertex of the ring is repeated with U = 1, so the last strip of texture runs
		// on to the edge instead of back to 0. This is why a ring has x + 1 vertices.
		video::S3DVertex seam = buffer->Vertices[ring];
		seam.TCoords.X = 1.0f;
		buffer->Vertices.push_back(seam);
	}
	// The poles follow the rings: p is the top one and p + 1 the bottom one.
	const unsigned p = (x + 1) * y;
	buffer->Vertices.push_back(video::S3DVertex(0.0f, radius, 0.0f, 0.0f, 1.0f, 0.0f, color, 0.5f, 0.0f));
	buffer->Vertices.push_back(video::S3DVertex(0.0f, -radius, 0.0f, 0.0f, -1.0f, 0.0f, color, 0.5f, 1.0f));

	const unsigned e = x + 1;
	// Quads join each ring to the next, e vertices further on. Reaching j + 1 = x uses the
	// repeated seam vertex, so no wrap back to the start is needed.
	for (unsigned i = 0; i + 1 < y; ++i) {
		const unsigned o = i * (x + 1);
		for (unsigned j = 0; j < x; ++j) {
			addTriangle(buffer, o + e + j, o + j, o + j + 1);
			addTriangle(buffer, o + e + j, o + j + 1, o + e + j + 1);
		}
	}
	for (unsigned j = 0; j < x; ++j)
		addTriangle(buffer, p, j + 1, j);
	// First vertex of the last ring, which the bottom fan joins to the lower pole.
	const unsigned b = (x + 1) * (y - 1);
	for (unsigned j = 0; j + 1 < x; ++j)
		addTriangle(buffer, b + j, b + j + 1, p + 1);
	addTriangle(buffer, b + x - 1, b, p + 1);

	// The box comes from the radius, not the vertices, because a coarse sphere may have none at
	// the extremes: with x = 5 no vertex reaches X = -radius.
	buffer->BoundingBox.reset(core::vector3df(0.0f, radius, 0.0f));
	buffer->BoundingBox.addInternalPoint(core::vector3df(0.0f, -radius, 0.0f));
	buffer->BoundingBox.addInternalPoint(core::vector3df(radius, 0.0f, 0.0f));
	buffer->BoundingBox.addInternalPoint(core::vector3df(-radius, 0.0f, 0.0f));
	buffer->BoundingBox.addInternalPoint(core::vector3df(0.0f, 0.0f, radius));
	buffer->BoundingBox.addInternalPoint(core::vector3df(0.0f, 0.0f, -radius));

	SMesh* mesh = new SMesh();
	mesh->addMeshBuffer(buffer);
	buffer->drop();
	mesh->recalculateBoundingBox();
	return mesh;
}

} // namespace scene
} // namespace engine
