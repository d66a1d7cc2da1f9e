#include "base/fl_file.h"
#include "base/log.h"
#include "base/membuf.h"
#include "flash/generic_character.h"
#include "flash/image.h"
#include "flash/movie_definition.h"
#include "flash/render.h"
#include "flash/stream.h"
#include "flash/tag_loaders.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace flash
{

namespace
{
// zlib never expands data beyond about 1032 times its compressed size.
const int64_t MAX_INFLATE_RATIO = 1032;

void add_bitmap(movie_definition_sub* m, int id, bitmap_info* bitmap)
{
	// Held while added: a sprite's timeline drops definitions.
	smart_ptr<bitmap_character> ch(new bitmap_character(m->get_player(), bitmap));
	m->add_bitmap_character(id, ch.get_ptr());
}

int64_t tag_bytes_left(stream* in) { return int64_t(in->get_tag_end_position()) - in->get_position(); }

// Whether a bitmap whose data inflates to bytes can come from what the tag
// still holds; the warning names it otherwise.
bool plausible_size(int id, int width, int height, int64_t bytes, int64_t compressed)
{
	if (int64_t(width) * height <= MAX_IMAGE_PIXELS && bytes <= compressed * MAX_INFLATE_RATIO + 1024)
		return true;
	log_warning("bitmap %d of %d x %d pixels refused: its size cannot come from %lld bytes\n", id, width, height,
	            (long long)compressed);
	return false;
}

uint8_t* allocate(int64_t bytes)
{
	uint8_t* buffer = static_cast<uint8_t*>(SwfAlloc(size_t(bytes > 0 ? bytes : 1), swf::MEMHINT_DEFAULT));
	if (buffer)
		std::memset(buffer, 0, size_t(bytes > 0 ? bytes : 1));
	return buffer;
}

// Format 3: a colour table, then rows of one index byte a pixel, padded to 4.
void decode_colour_mapped(const uint8_t* data, int table_size, int channels, image_base* image)
{
	const uint8_t* table = data;
	const uint8_t* indices = data + table_size * channels;
	const int pitch = (image->m_width + 3) & ~3;
	for (int y = 0; y < image->m_height; ++y) {
		uint8_t* out = scanline(image, y);
		const uint8_t* row = indices + y * pitch;
		for (int x = 0; x < image->m_width; ++x) {
			const int index = row[x];
			// An index past the table is transparent black.
			const uint8_t* entry = index < table_size ? table + index * channels : nullptr;
			for (int c = 0; c < channels; ++c)
				out[x * channels + c] = entry ? entry[c] : 0;
			if (channels == 4 && !entry)
				out[x * 4 + 3] = 0;
		}
	}
}

// Format 4: rows of 5-6-5 words, padded to 4 bytes.
void decode_16bit(const uint8_t* data, int channels, image_base* image)
{
	const int pitch = (image->m_width * 2 + 3) & ~3;
	for (int y = 0; y < image->m_height; ++y) {
		uint8_t* out = scanline(image, y);
		const uint8_t* row = data + y * pitch;
		for (int x = 0; x < image->m_width; ++x) {
			const int w = row[x * 2] | (row[x * 2 + 1] << 8);
			out[x * channels] = uint8_t((w >> 8) & 0xF8);
			out[x * channels + 1] = uint8_t((w >> 3) & 0xFC);
			out[x * channels + 2] = uint8_t((w << 3) & 0xFF);
			if (channels == 4)
				out[x * 4 + 3] = 255;
		}
	}
}

// Format 5 without alpha: (reserved, R, G, B) pixels.
void decode_32bit_rgb(const uint8_t* data, image_base* image)
{
	for (int y = 0; y < image->m_height; ++y) {
		uint8_t* out = scanline(image, y);
		const uint8_t* row = data + int64_t(y) * image->m_width * 4;
		for (int x = 0; x < image->m_width; ++x) {
			out[x * 3] = row[x * 4 + 1];
			out[x * 3 + 1] = row[x * 4 + 2];
			out[x * 3 + 2] = row[x * 4 + 3];
		}
	}
}

// Format 5 with alpha, in place: premultiplied (A, R, G, B) to (R, G, B, A).
void unpremultiply_argb(image_base* image)
{
	for (int y = 0; y < image->m_height; ++y) {
		uint8_t* p = scanline(image, y);
		for (int x = 0; x < image->m_width; ++x, p += 4) {
			const int a = p[0];
			if (a == 0) {
				p[0] = p[1] = p[2] = p[3] = 0;
				continue;
			}
			const int r = p[1] * 255 / a;
			const int g = p[2] * 255 / a;
			const int b = p[3] * 255 / a;
			p[0] = uint8_t(r);
			p[1] = uint8_t(g);
			p[2] = uint8_t(b);
			p[3] = uint8_t(a);
		}
	}
}
} // namespace

namespace
{

// Inflates all of data into buffer (size bytes); answers the bytes written.
int64_t inflate_buffer(const membuf* data, uint8_t* buffer, int64_t size)
{
	z_stream z;
	std::memset(&z, 0, sizeof(z));
	if (inflateInit(&z) != Z_OK)
		return 0;
	z.next_in = const_cast<Bytef*>(static_cast<const Bytef*>(data->data()));
	z.avail_in = uInt(data->size());
	z.next_out = buffer;
	z.avail_out = uInt(size);
	inflate(&z, Z_FINISH);
	const int64_t written = size - int64_t(z.avail_out);
	inflateEnd(&z);
	return written;
}

// Inflates the source's data into buffer; a short stream leaves the rest as
// zeros, as the picture has always shown it, with one line.
void inflate_source(const bitmap_source& source, uint8_t* buffer, int64_t bytes)
{
	const int64_t written = inflate_buffer(source.m_data, buffer, bytes);
	if (written < bytes)
		log_warning("bitmap %d: its data inflates to %lld of %lld bytes; the rest is left blank\n", source.m_id,
		            (long long)written, (long long)bytes);
}

bitmap_info* decode_lossless(const bitmap_source& source)
{
	const bool alpha = source.m_tag == 36;
	const int channels = alpha ? 4 : 3;
	image_base* image = alpha ? static_cast<image_base*>(create_rgba(source.m_width, source.m_height))
	                          : static_cast<image_base*>(create_rgb(source.m_width, source.m_height));
	if (!image) {
		log_warning("bitmap %d of %d x %d pixels not decoded: no memory for its image\n", source.m_id, source.m_width,
		            source.m_height);
		return render::create_bitmap_info_empty();
	}
	std::memset(image->m_data, 0, size_t(image->m_pitch) * size_t(source.m_height));
	if (source.m_format == 5 && alpha) {
		inflate_source(source, image->m_data, source.m_bytes);
		unpremultiply_argb(image);
	} else {
		uint8_t* data = allocate(source.m_bytes);
		if (data) {
			inflate_source(source, data, source.m_bytes);
			if (source.m_format == 3)
				decode_colour_mapped(data, source.m_table_size, channels, image);
			else if (source.m_format == 4)
				decode_16bit(data, channels, image);
			else
				decode_32bit_rgb(data, image);
			SwfFree(data);
		} else
			log_warning("bitmap %d not decoded: no memory for its %lld bytes\n", source.m_id,
			            (long long)source.m_bytes);
	}
	bitmap_info* bitmap = alpha ? render::create_bitmap_info_rgba(static_cast<image_rgba*>(image))
	                            : render::create_bitmap_info_rgb(static_cast<image_rgb*>(image));
	delete image;
	return bitmap;
}

bitmap_info* decode_native(const bitmap_source& source)
{
	membuf* data = new membuf;
	if (!data->resize(int(source.m_bytes))) {
		log_warning("native image %d not decoded: no memory for its %lld bytes\n", source.m_id,
		            (long long)source.m_bytes);
		delete data;
		return render::create_bitmap_info_empty();
	}
	if (source.m_bytes > 0) {
		std::memset(data->data(), 0, size_t(source.m_bytes));
		if (source.m_compressed)
			inflate_source(source, static_cast<uint8_t*>(data->data()), source.m_bytes);
		else
			std::memcpy(data->data(), source.m_data->data(),
			            size_t(source.m_data->size() < source.m_bytes ? source.m_data->size() : source.m_bytes));
	}
	return render::create_bitmap_info_native(source.m_width, source.m_height, data);
}

// The rest of the tag, kept for decoding later. The buffer grows as bytes arrive,
// so a length the file does not hold (a cut file, a forged header) costs only
// what is there; short data decodes as a picture whose missing pixels are blank.
membuf* tag_rest(stream* in, int64_t limit)
{
	const int64_t left = std::min(tag_bytes_left(in), limit);
	membuf* data = new membuf;
	if (left > 0)
		in->get_underlying_stream()->copy_to(data, int(std::min<int64_t>(left, INT_MAX)));
	return data;
}

// Without a renderer every bitmap is a dummy: nothing to keep for later.
void add_source(movie_definition_sub* m, stream* in, bitmap_source source, int64_t limit)
{
	if (!s_render_handler) {
		add_bitmap(m, source.m_id, render::create_bitmap_info_empty());
		return;
	}
	source.m_data = tag_rest(in, limit);
	smart_ptr<bitmap_character> ch(new bitmap_character(m->get_player(), source));
	m->add_bitmap_character(source.m_id, ch.get_ptr());
}

} // namespace

bitmap_info* decode_bitmap_source(const bitmap_source& source)
{
	if (!source.m_data)
		return render::create_bitmap_info_empty();
	return source.m_tag == 200 ? decode_native(source) : decode_lossless(source);
}

void define_bits_lossless_2_loader(stream* in, int tag_type, movie_definition_sub* m)
{
	const int id = in->read_u16();
	const int format = in->read_u8();
	const int width = in->read_u16();
	const int height = in->read_u16();
	if (m->get_create_bitmaps() != 0 || tag_bytes_left(in) <= 0) {
		add_bitmap(m, id, render::create_bitmap_info_empty());
		return;
	}
	const int table_size = format == 3 ? in->read_u8() + 1 : 0;
	const bool alpha = tag_type == 36;
	const int channels = alpha ? 4 : 3;
	int64_t bytes = 0;
	switch (format) {
	case 3: bytes = int64_t(table_size) * channels + int64_t((width + 3) & ~3) * height; break;
	case 4: bytes = int64_t((width * 2 + 3) & ~3) * height; break;
	case 5: bytes = int64_t(width) * height * 4; break;
	default:
		// Nothing to decode it with: refused before its image is made.
		log_warning("bitmap %d of format %d refused: only formats 3, 4 and 5 are read\n", id, format);
		add_bitmap(m, id, render::create_bitmap_info_empty());
		return;
	}
	if (!plausible_size(id, width, height, bytes, tag_bytes_left(in))) {
		add_bitmap(m, id, render::create_bitmap_info_empty());
		return;
	}
	bitmap_source source;
	source.m_tag = alpha ? 36 : 20;
	source.m_id = id;
	source.m_format = format;
	source.m_width = width;
	source.m_height = height;
	source.m_table_size = table_size;
	source.m_bytes = bytes;
	add_source(m, in, source, tag_bytes_left(in));
}

void define_native_image_loader(stream* in, int, movie_definition_sub* m)
{
	const int id = in->read_u16();
	const int width = in->read_u16();
	const int height = in->read_u16();
	const bool compressed = in->read_u8() != 0;
	const uint32_t length = in->read_u32();
	// Uncompressed data must be in the tag; compressed data must be able to
	// inflate to the length.
	const int64_t left = tag_bytes_left(in);
	const int64_t limit = compressed ? left * MAX_INFLATE_RATIO + 1024 : left;
	if (int64_t(length) > limit || int64_t(length) > MAX_IMAGE_PIXELS * 4 || int64_t(width) * height > MAX_IMAGE_PIXELS)
	{
		log_warning("native image %d of %u bytes refused: its data holds %lld bytes\n", id, length, (long long)left);
		add_bitmap(m, id, render::create_bitmap_info_empty());
		return;
	}
	bitmap_source source;
	source.m_tag = 200;
	source.m_id = id;
	source.m_width = width;
	source.m_height = height;
	source.m_bytes = length;
	source.m_compressed = compressed;
	add_source(m, in, source, compressed ? left : int64_t(length));
}

void define_bits_jpeg_loader(stream* in, int, movie_definition_sub* m)
{
	const int id = in->read_u16();
	add_bitmap(m, id, render::create_bitmap_info_empty());
}

void define_bits_jpeg2_loader(stream* in, int, movie_definition_sub* m)
{
	const int id = in->read_u16();
	add_bitmap(m, id, render::create_bitmap_info_empty());
}

void define_bits_jpeg3_loader(stream* in, int, movie_definition_sub* m)
{
	const int id = in->read_u16();
	in->read_u32(); // the JPEG data's length
	add_bitmap(m, id, render::create_bitmap_info_empty());
}

} // namespace flash
