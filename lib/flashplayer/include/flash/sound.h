#pragma once
// Event sounds (DefineSound, StartSound) and a timeline's streaming sound
// (SoundStreamHead, SoundStreamBlock). All sound data goes to the sound handler
// the embedding program installs; with none installed (the game installs none)
// every sound tag is read past and dropped: no sample is stored and StartSound
// adds nothing to the timeline.
#include "base/array.h"
#include "flash/character.h"
#include "flash/execute_tag.h"

namespace flash
{

class sound_handler
{
public:
	enum format_type
	{
		FORMAT_RAW = 0,
		FORMAT_ADPCM = 1,
		FORMAT_MP3 = 2,
		FORMAT_UNCOMPRESSED = 3,
		FORMAT_NELLYMOSER = 6,
		FORMAT_NATIVE16 = 7,
	};

	virtual ~sound_handler() {}
	// Answers the new sound's id.
	virtual int create_sound(const void* data, int data_bytes, int sample_count, format_type format, int sample_rate,
	                         bool stereo) = 0;
	virtual void append_sound(int sound_handle, const void* data, int data_bytes) = 0;
	virtual void play_sound(int sound_handle, int loop_count) = 0;
	virtual void stop_sound(int sound_handle) = 0;
	virtual void delete_sound(int sound_handle) = 0;
	virtual bool is_open() = 0;
};

void set_sound_handler(sound_handler* handler);
// The handler when it is ready, else null.
sound_handler* get_sound_handler();
// Rate codes 0 to 3: 5512, 11025, 22050, 44100 Hz.
int get_sample_rate(int code);

class sound_sample : public character_def
{
public:
	static const int class_number = AS_SOUND_SAMPLE;

	sound_sample(player* owner, int handler_id) : character_def(owner), m_sound_handler_id(handler_id) {}
	// Deletes the handler's sound when a handler is installed.
	~sound_sample() override;
	bool is(int n) const override { return n == AS_SOUND_SAMPLE || character_def::is(n); }

	int m_sound_handler_id;
};

struct sound_envelope
{
	uint32_t m_mark44 = 0;
	uint16_t m_level0 = 0;
	uint16_t m_level1 = 0;
};

// The sound-info record of StartSound and DefineButtonSound.
struct sound_info
{
	void read(stream* in);

	bool m_no_multiple = false;
	bool m_stop_playback = false;
	bool m_has_envelope = false;
	bool m_has_loops = false;
	bool m_has_out_point = false;
	bool m_has_in_point = false;
	uint32_t m_in_point = 0;
	uint32_t m_out_point = 0;
	uint16_t m_loop_count = 0;
	array<sound_envelope> m_envelopes;
};

class start_sound_tag : public execute_tag
{
public:
	start_sound_tag() : m_handler_id(0) {}
	void execute(character* target) override;

	uint16_t m_handler_id;
	sound_info m_info;
};

// Expands SWF ADPCM into signed 16-bit samples: sample_count samples a channel
// into out (sample_count x 2 bytes, twice for stereo).
void adpcm_expand(int16_t* out, stream* in, int sample_count, bool stereo);

void define_sound_loader(stream* in, int tag_type, movie_definition_sub* m);
void start_sound_loader(stream* in, int tag_type, movie_definition_sub* m);
void sound_stream_head_loader(stream* in, int tag_type, movie_definition_sub* m);
void sound_stream_block_loader(stream* in, int tag_type, movie_definition_sub* m);

} // namespace flash
