/*
 * Presents the vertex streams of a file's mesh as arrays a driver can draw, and lets callers read
 * or edit single vertices. The constructor points the arrays straight into the file image, whether
 * the streams are interleaved or separate. Const getters read through those pointers. The first
 * writable access to a stream copies it into memory owned by the buffer and redirects the array
 * there, so the file image is never written.
 */
#include "collada/CColladaMeshBuffer.h"

#include <cstring>

namespace engine
{
namespace collada
{

namespace
{

core::aabbox3df boxOf(const float b[6]) { return core::aabbox3df(b[0], b[1], b[2], b[3], b[4], b[5]); }

// The driver only reads the streams; the description's pointers are non-const.
void* data(const res::File& f, uint32_t offset)
{
	// Offset 0 stands for a stream that is not there and becomes a null pointer instead of the
	// start of the file.
	return offset ? const_cast<unsigned char*>(f.at<unsigned char>(offset)) : nullptr;
}

} // namespace

CColladaMeshBuffer::CColladaMeshBuffer(const res::File& image, const SMeshBuffer* buffer, const SMesh* mesh)
    : Buffer(buffer), Mesh(mesh), Indices(nullptr), VertexCount(0), Box(boxOf(buffer->Box))
{
	// Only the first index record is used. Indices stays null when the buffer has none.
	Indices = buffer->Indices.size() ? buffer->Indices.get(image, 0) : nullptr;

	// Stream `source` of the mesh: kind, address of vertex 0, stride, and the
	// dequantisation record when the mesh has one for it.
	struct Stream
	{
		unsigned Kind = ESK_FLOAT;
		void* Data = nullptr;
		unsigned Stride = 0;
		unsigned Values = 0;
		const SDequantization* Dequantization = nullptr;
	};
	// The same Sources offset leads to two layouts: a single block describing all interleaved
	// streams, or a table with one entry per separate stream.
	const SInterleavedSources* block = mesh->Interleaved ? image.at<SInterleavedSources>(mesh->Sources) : nullptr;
	auto stream = [&](int8_t source, unsigned components) {
		Stream s;
		// A negative source number means the buffer lacks this stream. The defaults are returned,
		// with null data and a stride of 0 that the callers replace.
		if (source < 0)
			return s;
		const uint32_t n = uint32_t(source);
		if (block) {
			// Offsets and Kinds are byte tables indexed by source number. The offset is where the
			// stream begins within one interleaved vertex.
			const uint8_t offset = *image.at<uint8_t>(block->Offsets + n);
			s.Kind = *image.at<uint8_t>(block->Kinds + n);
			s.Data = block->Vertices ? static_cast<unsigned char*>(data(image, block->Vertices)) + offset : nullptr;
			s.Stride = block->Stride;
			// One four-byte link per source: source 2 has its link 8 bytes into the table. A link
			// of 0 means that source has no scale and offset.
			if (block->Dequantization)
				if (const uint32_t* link = image.at<uint32_t>(block->Dequantization + 4 * n))
					s.Dequantization = *link ? image.at<SDequantization>(*link) : nullptr;
		} else {
			// Entries are 12 bytes each, so source 2 starts 24 bytes after Sources.
			const SSourceEntry* e = image.at<SSourceEntry>(mesh->Sources + 12 * n);
			s.Kind = e->Kind;
			s.Data = data(image, e->Data);
			s.Values = e->ValueCount;
			// Separate streams are tightly packed, so the stride is just the element size: three
			// floats give 12.
			s.Stride = sourceKindSize(e->Kind) * components;
		}
		return s;
	};
	auto dequantize = [](const Stream& s, core::vector3df& scale, core::vector3df& offset) {
		// Without a record the caller's scale and offset keep the values they had.
		if (!s.Dequantization)
			return;
		scale = core::vector3df(s.Dequantization->Scale[0], s.Dequantization->Scale[1], s.Dequantization->Scale[2]);
		offset = core::vector3df(s.Dequantization->Offset[0], s.Dequantization->Offset[1], s.Dequantization->Offset[2]);
	};

	const Stream pos = stream(buffer->PositionSource, 3);
	Arrays.Position = {pos.Kind, pos.Data, pos.Stride ? pos.Stride : 12};
	if (pos.Kind == ESK_SHORT)
		dequantize(pos, Arrays.PositionScale, Arrays.PositionOffset);
	const Stream nor = stream(buffer->NormalSource, 3);
	Arrays.Normal = {nor.Kind, nor.Data, nor.Stride ? nor.Stride : 12};
	const Stream col = stream(buffer->ColorSource, 4);
	// An absent colour stream is declared as unsigned bytes with stride 4, not as the float kind
	// that a default Stream carries.
	Arrays.Color[0] = {col.Data ? col.Kind : unsigned(ESK_UNSIGNED_BYTE), col.Data, col.Stride ? col.Stride : 4};
	const Stream tc0 = stream(buffer->TexCoord0Source, 2);
	Arrays.TexCoord[0].Type = tc0.Kind;
	Arrays.TexCoord[0].Data = tc0.Data;
	Arrays.TexCoord[0].Stride = tc0.Stride ? tc0.Stride : 8;
	if (tc0.Kind == ESK_BYTE || tc0.Kind == ESK_SHORT)
		dequantize(tc0, Arrays.TexCoord[0].Scale, Arrays.TexCoord[0].Offset);
	const Stream tc1 = stream(buffer->TexCoord1Source, 2);
	Arrays.TexCoord[1].Type = tc1.Kind;
	Arrays.TexCoord[1].Data = tc1.Data;
	Arrays.TexCoord[1].Stride = tc1.Stride ? tc1.Stride : 8;

	// Separate sources count single values, so 36 position values make 12 vertices. A buffer
	// without positions then has 0 vertices, which makes every indexed getter fall back.
	VertexCount = block ? mesh->VertexCount : pos.Values / 3;
}

scene::E_PRIMITIVE_TYPE CColladaMeshBuffer::getPrimitiveType() const
{
	switch (Buffer->Primitive) {
	case 1: return scene::EPT_TRIANGLE_STRIP;
	case 2: return scene::EPT_LINES;
	case 3: return scene::EPT_LINE_STRIP;
	case 4: return scene::EPT_LINE_LOOP;
	default: return scene::EPT_TRIANGLES;
	}
}

namespace
{

// Gives getters something to refer to when there is no such vertex. The one value per type is
// reset on each call, so a write made through an earlier reference does not show up later, and the
// reference should not be kept.
template <class T>
T& dummy()
{
	static T value;
	value = T();
	return value;
}

} // namespace

// Reads in place and never copies. Quantised positions are not converted: any kind other than
// float yields the dummy value.
const core::vector3df& CColladaMeshBuffer::getPosition(unsigned i) const
{
	if (!Arrays.Position.Data || Arrays.Position.Type != ESK_FLOAT || i >= VertexCount)
		return dummy<core::vector3df>();
	return *reinterpret_cast<const core::vector3df*>(static_cast<const unsigned char*>(Arrays.Position.Data) +
	                                                 size_t(i) * Arrays.Position.Stride);
}

// Merely calling this overload makes the buffer take its own copy of the positions and marks it
// dirty, even if nothing is written. Use the const overload for reading.
core::vector3df& CColladaMeshBuffer::getPosition(unsigned i)
{
	// The index is tested first, so a bad index does not trigger the copy.
	if (i >= VertexCount || !ownStream(Arrays.Position, OwnPositions, 3))
		return dummy<core::vector3df>();
	return *reinterpret_cast<core::vector3df*>(&OwnPositions[3 * size_t(i)]);
}

const core::vector3df& CColladaMeshBuffer::getNormal(unsigned i) const
{
	if (!Arrays.Normal.Data || Arrays.Normal.Type != ESK_FLOAT || i >= VertexCount)
		return dummy<core::vector3df>();
	return *reinterpret_cast<const core::vector3df*>(static_cast<const unsigned char*>(Arrays.Normal.Data) +
	                                                 size_t(i) * Arrays.Normal.Stride);
}

core::vector3df& CColladaMeshBuffer::getNormal(unsigned i)
{
	if (i >= VertexCount || !ownStream(Arrays.Normal, OwnNormals, 3))
		return dummy<core::vector3df>();
	return *reinterpret_cast<core::vector3df*>(&OwnNormals[3 * size_t(i)]);
}

const core::vector2df& CColladaMeshBuffer::getTCoords(unsigned i, unsigned layer) const
{
	// Layers count from 1: layer 1 is TexCoord[0] and layer 2 is TexCoord[1].
	if (layer < 1 || layer > 2)
		return noTCoords();
	const auto& s = Arrays.TexCoord[layer - 1];
	if (!s.Data || s.Type != ESK_FLOAT || i >= VertexCount)
		return noTCoords();
	return *reinterpret_cast<const core::vector2df*>(static_cast<const unsigned char*>(s.Data) + size_t(i) * s.Stride);
}

core::vector2df& CColladaMeshBuffer::getTCoords(unsigned i, unsigned layer)
{
	if (layer < 1 || layer > 2 || i >= VertexCount ||
	    !ownStream(Arrays.TexCoord[layer - 1], OwnTexCoords[layer - 1], 2))
		return noTCoords();
	return *reinterpret_cast<core::vector2df*>(&OwnTexCoords[layer - 1][2 * size_t(i)]);
}

// Makes a float stream writable. Returns false, changing nothing, when the stream is absent, not
// float or has no vertices.
bool CColladaMeshBuffer::ownStream(video::S3DVertexComponentArrays::SComponent& stream, std::vector<float>& own,
                                   unsigned components)
{
	// A filled copy means the stream was redirected by an earlier call. It is not resized again,
	// so pointers into it stay valid.
	if (!own.empty())
		return true;
	if (!stream.Data || stream.Type != ESK_FLOAT || VertexCount == 0)
		return false;
	own.resize(size_t(VertexCount) * components);
	// Gathers the strided elements into a packed array. With stride 24 and three components,
	// vertex 2 is read at byte 48 and written from float 6 on.
	for (unsigned v = 0; v < VertexCount; ++v)
		std::memcpy(&own[size_t(v) * components],
		            static_cast<const unsigned char*>(stream.Data) + size_t(v) * stream.Stride, 4 * components);
	// Must follow the loop, which still reads through the old pointer and stride.
	stream.Data = own.data();
	stream.Stride = 4 * components;
	setDirty(scene::EBT_VERTEX);
	return true;
}

video::SColor CColladaMeshBuffer::getColor(unsigned i) const
{
	const auto& c = Arrays.Color[0];
	if (!c.Data || i >= VertexCount)
		return video::SColor(255, 255, 255, 255);
	const unsigned char* p = static_cast<const unsigned char*>(c.Data) + size_t(i) * c.Stride;
	// The stream stores red, green, blue, alpha, while the constructor takes alpha first.
	return video::SColor(p[3], p[0], p[1], p[2]);
}

video::SColor* CColladaMeshBuffer::getWritableColors()
{
	if (VertexCount == 0)
		return nullptr;
	// The copy is filled by getColor, which reads the old stream until Arrays.Color[0] is
	// redirected below. Vertices of a buffer without colours therefore start as opaque white.
	if (OwnColors.empty()) {
		OwnColors.resize(VertexCount);
		for (unsigned v = 0; v < VertexCount; ++v)
			OwnColors[v] = getColor(v);
		// SColor is stored as red, green, blue, alpha bytes: the stream's layout.
		static_assert(sizeof(video::SColor) == 4, "colour bytes");
		Arrays.Color[0] = {ESK_UNSIGNED_BYTE, OwnColors.data(), 4};
		setDirty(scene::EBT_VERTEX);
	}
	return OwnColors.data();
}

} // namespace collada
} // namespace engine
