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
// inflating from the start.
const int HISTORY = 4096;

struct inflater
{
	SWF_ALLOCATION_OPERATORS

	fl_file* source;
	z_stream zstream;
	int initial_source_position;
	int logical_position;   // bytes inflated so far
	int position;           // what the reader sees: at most logical_position
	bool at_eof;
	bool error;
	unsigned char input[4096];
	unsigned char history[HISTORY];   // the bytes before logical_position
	int history_length;
};

void remember(inflater* z, const unsigned char* bytes, int n)
{
	if (n >= HISTORY)
	{
		std::memcpy(z->history, bytes + n - HISTORY, HISTORY);
		z->history_length = HISTORY;
		return;
	}
	const int keep = z->history_length + n > HISTORY ? HISTORY - n : z->history_length;
	std::memmove(z->history, z->history + z->history_length - keep, size_t(keep));
	std::memcpy(z->history + keep, bytes, size_t(n));
	z->history_length = keep + n;
}

void reset(inflater* z)
{
	z->at_eof = false;
	if (inflateReset(&z->zstream) != Z_OK)
	{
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
	z->history_length = 0;
}

int inflate_into(inflater* z, void* destination, int bytes)
{
	if (z->error || bytes <= 0)
		return 0;
	z->zstream.next_out = static_cast<Bytef*>(destination);
	z->zstream.avail_out = uInt(bytes);
	while (z->zstream.avail_out > 0)
	{
		if (z->zstream.avail_in == 0)
		{
			const int got = z->source->read_bytes(z->input, int(sizeof(z->input)));
			if (got <= 0)
				break;
			z->zstream.next_in = z->input;
			z->zstream.avail_in = uInt(got);
		}
		const int result = inflate(&z->zstream, Z_SYNC_FLUSH);
		if (result == Z_STREAM_END)
		{
			z->at_eof = true;
			break;
		}
		if (result != Z_OK)
		{
			z->error = true;
			break;
		}
	}
	const int delivered = bytes - int(z->zstream.avail_out);
	z->logical_position += delivered;
	z->position = z->logical_position;
	remember(z, static_cast<const unsigned char*>(destination), delivered);
	return delivered;
}

int inflater_read(void* destination, int bytes, void* data)
{
	inflater* z = static_cast<inflater*>(data);
	if (bytes <= 0)
		return 0;
	// First what was inflated already and sought back over.
	int replayed = 0;
	if (z->position < z->logical_position)
	{
		const int behind = z->logical_position - z->position;
		replayed = bytes < behind ? bytes : behind;
		std::memcpy(destination, z->history + z->history_length - behind, size_t(replayed));
		z->position += replayed;
	}
	if (replayed == bytes)
		return replayed;
	return replayed + inflate_into(z, static_cast<unsigned char*>(destination) + replayed, bytes - replayed);
}

int inflater_write(const void*, int, void*)
{
	return 0;
}

int inflater_seek(int position, void* data)
{
	inflater* z = static_cast<inflater*>(data);
	if (z->error)
		return z->position;
	if (position < z->logical_position && position >= z->logical_position - z->history_length)
	{
		z->position = position;
		return z->position;
	}
	if (position < z->logical_position)
		reset(z);
	z->position = z->logical_position;
	unsigned char scratch[4096];
	while (!z->error && z->logical_position < position)
	{
		const int want = position - z->logical_position < 4096 ? position - z->logical_position : 4096;
		if (inflate_into(z, scratch, want) == 0)
			break;
	}
	return z->position;
}

int inflater_seek_to_end(void* data)
{
	inflater* z = static_cast<inflater*>(data);
	unsigned char scratch[4096];
	z->position = z->logical_position;
	while (!z->error && inflate_into(z, scratch, 4096) > 0)
	{
	}
	return 0;
}

int inflater_tell(const void* data)
{
	return static_cast<const inflater*>(data)->position;
}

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
	z->history_length = 0;
	z->at_eof = false;
	z->error = inflateInit(&z->zstream) != Z_OK;
	fl_file* file = new fl_file(z, inflater_read, inflater_write, inflater_seek, inflater_seek_to_end,
	                            inflater_tell, inflater_get_eof, inflater_close);
	if (!file)
	{
		inflateEnd(&z->zstream);
		delete z;
	}
	return file;
}

} // namespace zlib_adapter
} // namespace flash
