/*
 * Loads a movie's sounds and hands them to the installed sound_handler, which does the playing.
 * define_sound_loader creates a sound and files it under its id; start_sound_loader looks that id
 * up and adds a tag that starts or stops the sound when executed. A stream head creates an empty
 * sound, to which the stream blocks append. ADPCM in defined sounds is expanded to 16-bit samples
 * here, while other data goes over as read. The handler must be installed and open while the movie
 * loads, since sounds met without one are dropped.
 */
#include "flash/sound.h"

#include "base/log.h"
#include "flash/movie_def_impl.h"
#include "flash/stream.h"

namespace flash
{

namespace
{
sound_handler* s_sound_handler = nullptr;

// The data bytes left in the open tag, at most a whole movie's worth.
int tag_data_bytes(stream* in)
{
	const int64_t left = int64_t(in->get_tag_end_position()) - in->get_position();
	return left < 0 ? 0 : (left > int64_t(MAX_MOVIE_BYTES) ? int(MAX_MOVIE_BYTES) : int(left));
}

const int s_sample_rate_table[4] = {5512, 11025, 22050, 44100};

// Indexed by adpcm_channel::step_index, which must therefore stay within 0 to 88.
const int s_stepsize[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767,
};

// Index changes by code, for 2- to 5-bit codes (the sign bit excluded).
const int s_index_update_2[2] = {-1, 2};
const int s_index_update_3[4] = {-1, -1, 2, 4};
const int s_index_update_4[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
const int s_index_update_5[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
// Indexed by code size less 2; each table has one entry per magnitude, so 4-bit codes use 8
// entries.
const int* const s_index_update_tables[4] = {s_index_update_2, s_index_update_3, s_index_update_4, s_index_update_5};

struct adpcm_channel
{
	int sample;
	int step_index;
};

// Moves the channel on by one code. The magnitude bits add the step, its half, its quarter and so
// on. With 4 bits, step index 0 (step 7) and code 5, the parts are 7 and 1, so the sample rises by
// 8 and the index by 4.
void adpcm_step(adpcm_channel* ch, int code, int bits)
{
	const int sign_bit = 1 << (bits - 1);
	const int magnitude = code & (sign_bit - 1);
	const int step = s_stepsize[ch->step_index];
	int delta = 0;
	for (int bit = bits - 2, part = step; bit >= 0; --bit, part >>= 1)
		if (magnitude & (1 << bit))
			delta += part;
	// Adds half of the smallest part, so a magnitude of 0 can still move the sample; for 4-bit
	// codes this is an eighth of the step.
	delta += step >> (bits - 1);
	ch->sample += (code & sign_bit) ? -delta : delta;
	if (ch->sample > 32767)
		ch->sample = 32767;
	if (ch->sample < -32768)
		ch->sample = -32768;
	ch->step_index += s_index_update_tables[bits - 2][magnitude];
	if (ch->step_index < 0)
		ch->step_index = 0;
	if (ch->step_index > 88)
		ch->step_index = 88;
}
} // namespace

// PENDING(sound): the game installs no handler, so movies' own sounds are read past.
void set_sound_handler(sound_handler* handler) { s_sound_handler = handler; }

// A handler that is installed but not open counts as none, so callers need only test for null.
sound_handler* get_sound_handler() { return s_sound_handler && s_sound_handler->is_open() ? s_sound_handler : nullptr; }

// The mask keeps any code within the four entries; code 3 gives 44100.
int get_sample_rate(int code) { return s_sample_rate_table[code & 3]; }

sound_sample::~sound_sample()
{
	if (sound_handler* handler = get_sound_handler())
		handler->delete_sound(m_sound_handler_id);
}

// The flags come first, then only the fields they announce; the others keep the values they had.
// The order of the reads is the layout of the data: the in point precedes the out point although
// its flag comes after.
void sound_info::read(stream* in)
{
	in->read_uint(2);
	m_stop_playback = in->read_bool();
	m_no_multiple = in->read_bool();
	m_has_envelope = in->read_bool();
	m_has_loops = in->read_bool();
	m_has_out_point = in->read_bool();
	m_has_in_point = in->read_bool();
	if (m_has_in_point)
		m_in_point = in->read_u32();
	if (m_has_out_point)
		m_out_point = in->read_u32();
	if (m_has_loops)
		m_loop_count = in->read_u16();
	if (m_has_envelope) {
		const int count = in->read_u8();
		for (int i = 0; i < count; ++i) {
			sound_envelope point;
			point.m_mark44 = in->read_u32();
			point.m_level0 = in->read_u16();
			point.m_level1 = in->read_u16();
			m_envelopes.push_back(point);
		}
	}
}

void start_sound_tag::execute(character*)
{
	sound_handler* handler = get_sound_handler();
	if (!handler)
		return;
	if (m_info.m_stop_playback)
		handler->stop_sound(m_handler_id);
	else
		handler->play_sound(m_handler_id, m_info.m_loop_count);
}

// Fills out with sample_count * channels values, which the caller must have room for. Stereo is
// interleaved: sample 10 of channel 1 goes to out[21]. The code size, 2 to 5 bits, is read once
// and holds for all blocks.
void adpcm_expand(int16_t* out, stream* in, int sample_count, bool stereo)
{
	const int bits = int(in->read_uint(2)) + 2;
	const int channels = stereo ? 2 : 1;
	adpcm_channel ch[2] = {{0, 0}, {0, 0}};
	int written = 0;
	while (written < sample_count) {
		// Each block of 4096 samples starts again from a raw sample and step index.
		for (int c = 0; c < channels; ++c) {
			ch[c].sample = in->read_sint(16);
			ch[c].step_index = int(in->read_uint(6));
			if (ch[c].step_index > 88)
				ch[c].step_index = 88;
			out[written * channels + c] = int16_t(ch[c].sample);
		}
		++written;
		// Starts at 1 because the raw sample is the first of the block's 4096; a last block may be
		// shorter.
		for (int i = 1; i < 4096 && written < sample_count; ++i, ++written)
			for (int c = 0; c < channels; ++c) {
				adpcm_step(&ch[c], int(in->read_uint(bits)), bits);
				out[written * channels + c] = int16_t(ch[c].sample);
			}
	}
}

void define_sound_loader(stream* in, int, movie_definition_sub* m)
{
	const int id = in->read_u16();
	const int format = int(in->read_uint(4));
	const int rate = int(in->read_uint(2));
	const bool sample_16bit = in->read_bool();
	const bool stereo = in->read_bool();
	const uint32_t sample_count = in->read_u32();
	sound_handler* handler = get_sound_handler();
	if (!handler)
		return;

	const int data_bytes = tag_data_bytes(in);
	if (data_bytes <= 0)
		return;
	int handler_id;
	if (format == sound_handler::FORMAT_ADPCM) {
		// Each sample takes at least two bits of the tag's data.
		const int64_t channels = stereo ? 2 : 1;
		// Two bits each make four samples to a byte, with 64 to spare: 100 bytes allow up to 464.
		// This stops a small tag from claiming a huge count before memory is allocated for it.
		if (int64_t(sample_count) * channels > int64_t(data_bytes) * 4 + 64) {
			log_warning("sound %d: %u samples cannot come from %d bytes\n", id, sample_count, data_bytes);
			return;
		}
		const int count = int(sample_count);
		// The 2 extra bytes keep the request above zero when the count is 0.
		int16_t* samples =
		    static_cast<int16_t*>(SwfAlloc(size_t(count) * size_t(channels) * 2 + 2, swf::MEMHINT_DEFAULT));
		if (!samples)
			return;
		adpcm_expand(samples, in, count, stereo);
		handler_id = handler->create_sound(samples, int(count * channels * 2), count, sound_handler::FORMAT_NATIVE16,
		                                   get_sample_rate(rate), stereo);
		// The buffer goes as soon as create_sound returns, so a handler must not keep the pointer.
		// The same holds for the raw data below and for append_sound.
		SwfFree(samples);
	} else {
		unsigned char* data = static_cast<unsigned char*>(SwfAlloc(size_t(data_bytes), swf::MEMHINT_DEFAULT));
		if (!data)
			return;
		for (int i = 0; i < data_bytes; ++i)
			data[i] = in->read_u8();
		// Uncompressed 16-bit data is only relabelled as native; its bytes are passed on
		// unchanged.
		sound_handler::format_type type = sound_handler::format_type(format);
		if (format == sound_handler::FORMAT_UNCOMPRESSED && sample_16bit)
			type = sound_handler::FORMAT_NATIVE16;
		handler_id = handler->create_sound(data, data_bytes, int(sample_count), type, get_sample_rate(rate), stereo);
		SwfFree(data);
	}
	smart_ptr<sound_sample> sample(new sound_sample(m->get_player(), handler_id));
	m->add_sound_sample(id, sample.get_ptr());
}

// The sound must have been defined earlier in the movie; a start tag for an unknown id is skipped.
// The new tag is handed to the definition and not freed here.
void start_sound_loader(stream* in, int, movie_definition_sub* m)
{
	const int id = in->read_u16();
	sound_sample* sample = m->get_sound_sample(id);
	if (!sample)
		return;
	start_sound_tag* tag = new start_sound_tag;
	tag->m_info.read(in);
	tag->m_handler_id = uint16_t(sample->m_sound_handler_id);
	m->add_execute_tag(tag);
}

void sound_stream_head_loader(stream* in, int, movie_definition_sub* m)
{
	in->read_u8(); // playback settings
	const int format = int(in->read_uint(4));
	const int rate = int(in->read_uint(2));
	in->read_bool(); // 16-bit
	const bool stereo = in->read_bool();
	const int sample_count = in->read_u16();
	if (format == sound_handler::FORMAT_MP3)
		in->read_s16(); // latency
	sound_handler* handler = get_sound_handler();
	if (!handler)
		return;
	// Created with no data; the id and format are kept in the definition for the blocks that
	// follow.
	m->m_stream_sound_id = handler->create_sound(nullptr, 0, sample_count, sound_handler::format_type(format),
	                                             get_sample_rate(rate), stereo);
	m->m_stream_sound_format = uint8_t(format);
}

void sound_stream_block_loader(stream* in, int, movie_definition_sub* m)
{
	sound_handler* handler = get_sound_handler();
	// A negative id means that no stream sound was created, so there is nothing to append to.
	if (m->m_stream_sound_id < 0 || !handler)
		return;
	// Only the first block sets this, even if it turns out to hold no data.
	if (m->m_first_stream_sound_frame < 0)
		m->m_first_stream_sound_frame = m->get_loading_frame();
	// These two values stand ahead of the MP3 data and must be read before tag_data_bytes(), or
	// they would be counted and appended as sound.
	if (m->m_stream_sound_format == sound_handler::FORMAT_MP3) {
		in->read_u16();
		in->read_s16();
	}
	const int data_bytes = tag_data_bytes(in);
	if (data_bytes <= 0)
		return;
	unsigned char* data = static_cast<unsigned char*>(SwfAlloc(size_t(data_bytes), swf::MEMHINT_DEFAULT));
	if (!data)
		return;
	for (int i = 0; i < data_bytes; ++i)
		data[i] = in->read_u8();
	handler->append_sound(m->m_stream_sound_id, data, data_bytes);
	SwfFree(data);
}

} // namespace flash
