#pragma once
// The null video driver with the built-in null renderers, recording what the
// Flash render handler asks of it: each indexed draw (vertex and primitive
// counts, primitive type, the material set before it with its texture's wrap
// mode, positions and colours),
// colour masks, depth clears, transforms, the screen orientation and the
// images handed in for textures.
#include "../../engine/video/VideoTestSupport.h"
#include "video/S3DVertexComponentArrays.h"

#include <cstring>
#include <vector>

namespace flashtest
{

class RecordingDriver : public videotest::TextureDriver
{
public:
	struct Draw
	{
		unsigned vertices = 0;
		unsigned primitives = 0;
		engine::scene::E_PRIMITIVE_TYPE type = engine::scene::EPT_POINTS;
		engine::video::SMaterial material;
		std::vector<engine::core::vector3df> positions; // in index order
		std::vector<engine::video::SColor> colors;
		std::vector<unsigned> indices;
		int wrap = -1; // layer 0's texture wrap when drawn, -1 without a texture
	};

	void setMaterial(const engine::video::SMaterial& m) override { Material = m; }
	void setTransform(engine::video::E_TRANSFORMATION_STATE state, const engine::core::CMatrix4<float>& m) override
	{
		Transforms[state] = m;
	}
	const engine::core::CMatrix4<float>& getTransform(engine::video::E_TRANSFORMATION_STATE state) const override
	{
		return Transforms[state];
	}
	void setOrthoOrientation(engine::video::E_ORTHO_ORIENTATION o) override { Orientation = o; }
	engine::video::E_ORTHO_ORIENTATION getOrthoOrientation() const override { return Orientation; }
	void setColorMask(bool r, bool g, bool b, bool a) override { ColorMasks.push_back(r && g && b && a); }
	void clearBuffers(int flags) override { Clears.push_back(flags); }

	void drawVertexPrimitiveList(const void* vertices, const void* indices, unsigned vertexStart, unsigned vertexEnd,
	                             unsigned primitiveCount, engine::video::E_VERTEX_TYPE vertexType,
	                             engine::scene::E_PRIMITIVE_TYPE primitiveType, engine::video::E_INDEX_TYPE indexType,
	                             engine::video::IDriverBinding** binding) override
	{
		(void)vertexStart;
		(void)binding;
		Draw d;
		d.vertices = vertexEnd;
		d.primitives = primitiveCount;
		d.type = primitiveType;
		d.material = Material;
		if (Material.getTexture(0))
			d.wrap = Material.getTexture(0)->getWrapS();
		if (vertexType == engine::video::EVT_COMPONENT_ARRAYS && indexType == engine::video::EIT_16BIT) {
			const auto* arrays = static_cast<const engine::video::S3DVertexComponentArrays*>(vertices);
			const auto* index = static_cast<const uint16_t*>(indices);
			const auto* pos = static_cast<const engine::core::vector3df*>(arrays->Position.Data);
			const auto* col = static_cast<const engine::video::SColor*>(arrays->Color[0].Data);
			for (unsigned i = 0; i < vertexEnd; ++i) {
				d.indices.push_back(index[i]);
				d.positions.push_back(pos[index[i]]);
				if (col)
					d.colors.push_back(col[index[i]]);
			}
		}
		Draws.push_back(d);
	}

	engine::video::ITexture* addTexture(const char* name, engine::video::IImage* image) override
	{
		if (image) {
			const auto* bytes = static_cast<const unsigned char*>(image->lock());
			ImageBytes.assign(bytes, bytes + image->getImageDataSizeInBytes());
			image->unlock();
			ImageFormats.push_back(image->getColorFormat());
		}
		return videotest::TextureDriver::addTexture(name, image);
	}

	engine::video::SMaterial Material;
	engine::core::CMatrix4<float> Transforms[engine::video::ETS_COUNT];
	engine::video::E_ORTHO_ORIENTATION Orientation = engine::video::E_ORTHO_ORIENTATION(0);
	std::vector<Draw> Draws;
	std::vector<bool> ColorMasks;
	std::vector<int> Clears;
	std::vector<unsigned char> ImageBytes;
	std::vector<engine::video::ECOLOR_FORMAT> ImageFormats;
};

} // namespace flashtest
