#include "base/fl_file.h"
#include "base/swf_memory.h"

#include <zlib.h>

#include <cstring>

namespace flash
{
namespace zlib_adapter
{

namespace
{

// Tag loaders that read past a tag's end seek back a few bytes when the tag
// closes; the last bytes delivered are kept so that such a seek costs no
// inflating from the start. Small reads (a movie is read a byte or a field at a
// time) are served from a chunk inflated ahead, so a byte costs a copy, not a
// call into zlib and a shift of the history.
const int HISTORY = 4096;
const int CHUNK = 4096;
const int WINDOW = HISTORY + CHUNK;

struct inflater
{
	SWF_ALLOCATION_OPERATORS

	fl_file* source;
	z_stream zstream;
	int initial_source_position;
	int logical_position; // bytes inflated so far
	int position;         // what the reader sees: at most logical_position
	bool at_eof;
	bool error;
	unsigned char input[4096];
	// The last window_length bytes inflated, ending at logical_position; the
	// reader's position lies within them or at their end.
	unsigned char window[WINDOW];
	int window_length;
};

// Makes room for n more bytes at the window's end (n at most CHUNK), keeping
// the last HISTORY bytes.
void make_room(inflater* z, int n)
{
	if (z->window_length + n <= WINDOW)
		return;
	const int keep = z->window_length < HISTORY ? z->window_length : HISTORY;
	std::memmove(z->window, z->window + z->window_length - keep, size_t(keep));
	z->window_length = keep;
}

// Bytes just inflated elsewhere join the window.
void remember(inflater* z, const unsigned char* bytes, int n)
{
	if (n >= HISTORY) {
		std::memcpy(z->window, bytes + n - HISTORY, HISTORY);
		z->window_length = HISTORY;
		return;
	}
	make_room(z, n);
	std::memcpy(z->window + z->window_length, bytes, size_t(n));
	z->window_length += n;
}

void reset(inflater* z)
{
	z->at_eof = false;
	if (inflateReset(&z->zstream) != Z_OK) {
		z->error = true;
		return;
	}
	z->zstream.next_in = nullptr;
	z->zstream.avail_in = 0;
	z->zstream.next_out = nullptr;
	z->zstream.avail_out = 0;
	z->source->set_position(z->initial_source_position);
	z->logical_position = 0;
	z->position = 0;
	z->window_length = 0;
}

// Inflates up to bytes into destination; answers how many came. Moves
// logical_position, not position.
int inflate_raw(inflater* z, unsigned char* destination, int bytes)
{
	if (z->error || z->at_eof || bytes <= 0)
		return 0;
	z->zstream.next_out = destination;
	z->zstream.avail_out = uInt(bytes);
	while (z->zstream.avail_out > 0) {
		if (z->zstream.avail_in == 0) {
			const int got = z->source->read_bytes(z->input, int(sizeof(z->input)));
			if (got <= 0)
				break;
			z->zstream.next_in = z->input;
			z->zstream.avail_in = uInt(got);
		}
		const int result = inflate(&z->zstream, Z_SYNC_FLUSH);
		if (result == Z_STREAM_END) {
			z->at_eof = true;
			break;
		}
		if (result != Z_OK) {
			z->error = true;
			break;
		}
	}
	const int delivered = bytes - int(z->zstream.avail_out);
	z->logical_position += delivered;
	return delivered;
}

// Inflates the next chunk into the window; answers how many bytes came.
int fill(inflater* z)
{
	make_room(z, CHUNK);
	const int got = inflate_raw(z, z->window + z->window_length, CHUNK);
	z->window_length += got;
	return got;
}

int inflater_read(void* destination, int bytes, void* data)
{
	inflater* z = static_cast<inflater*>(data);
	unsigned char* out = static_cast<unsigned char*>(destination);
	int done = 0;
	while (done < bytes) {
		// First what was inflated already (ahead, or sought back over).
		if (z->position < z->logical_position) {
			const int behind = z->logical_position - z->position;
			const int n = bytes - done < behind ? bytes - done : behind;
			std::memcpy(out + done, z->window + z->window_length - behind, size_t(n));
			z->position += n;
			done += n;
			continue;
		}
		// A long read inflates straight into its destination.
		if (bytes - done >= CHUNK) {
			const int got = inflate_raw(z, out + done, bytes - done);
			remember(z, out + done, got);
			z->position = z->logical_position;
			done += got;
			break;
		}
		if (fill(z) == 0)
			break;
	}
	return done;
}

int inflater_write(const void*, int, void*) { return 0; }

int inflater_seek(int position, void* data)
{
	inflater* z = static_cast<inflater*>(data);
	if (z->error)
		return z->position;
	if (position < z->logical_position && position >= z->logical_position - z->window_length) {
		z->position = position;
		return z->position;
	}
	if (position < z->logical_position)
		reset(z);
	while (!z->error && z->logical_position < position) {
		if (fill(z) == 0)
			break;
	}
	z->position = position < z->logical_position ? position : z->logical_position;
	return z->position;
}

int inflater_seek_to_end(void* data)
{
	inflater* z = static_cast<inflater*>(data);
	while (!z->error && fill(z) > 0) {
	}
	z->position = z->logical_position;
	return 0;
}

int inflater_tell(const void* data) { return static_cast<const inflater*>(data)->position; }

bool inflater_get_eof(void* data)
{
	const inflater* z = static_cast<const inflater*>(data);
	return z->at_eof && z->position == z->logical_position;
}

int inflater_close(void* data)
{
	inflater* z = static_cast<inflater*>(data);
	// Give back the compressed bytes read ahead but not used.
	if (z->zstream.avail_in > 0)
		z->source->set_position(z->source->get_position() - int(z->zstream.avail_in));
	const int result = inflateEnd(&z->zstream) == Z_OK ? 0 : 5;
	delete z;
	return result;
}

} // namespace

fl_file* make_inflater(fl_file* source)
{
	if (!source)
		return nullptr;
	inflater* z = new inflater;
	if (!z)
		return nullptr;
	std::memset(&z->zstream, 0, sizeof(z->zstream));
	z->source = source;
	z->initial_source_position = source->get_position();
	z->logical_position = 0;
	z->position = 0;
	z->window_length = 0;
	z->at_eof = false;
	z->error = inflateInit(&z->zstream) != Z_OK;
	fl_file* file = new fl_file(z, inflater_read, inflater_write, inflater_seek, inflater_seek_to_end, inflater_tell,
	                            inflater_get_eof, inflater_close);
	if (!file) {
		inflateEnd(&z->zstream);
		delete z;
	}
	return file;
}

} // namespace zlib_adapter
} // namespace flash
