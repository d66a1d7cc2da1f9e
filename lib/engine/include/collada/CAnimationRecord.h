#pragma once
// The checked native view of one animation record (SAnimation) of a loaded
// scene file: its channels, and the samplers it evaluates with their key
// times and key values resolved to addresses inside the image. The key search
// and the time-to-key procedure every track kind uses live here.
//
// Ownership: a record is built once per SAnimation by the file's load pass
// and kept in the file's side table beside the image; the image (and so the
// file) must outlive the record and every track that reads it. The view also
// holds the record's kind object, which the image's 32-bit slot cannot.
//
// init() checks everything evaluation will read: a record that passes can be
// evaluated at any time without a read outside the image. It never writes to
// the image.
#include <cstdint>

#include "collada/SAnimation.h"
#include "core/array.h"

namespace engine
{
namespace collada
{

class IAnimationTrackEx;

//! One sampler as evaluation reads it.
struct SAnimationSampler
{
	//! 0 steps from key to key.
	uint32_t Interpolation;
	//! KeyCount (at least one) ascending times in milliseconds.
	const unsigned char* KeyTimes;
	uint32_t KeyCount;
	//! One value per key, of the kind's key-value stride.
	const unsigned char* Values;
};

struct SAnimationChannel
{
	//! Null when the channel names no target.
	const char* TargetId;
	uint16_t Type;
	uint8_t SubIndex;
};

class CAnimationRecord
{
public:
	CAnimationRecord();

	//! Checks and resolves a record lying in the image; null on success, else
	//! why the record is outside the format (the record is then empty).
	const char* init(const res::File& file, const SAnimation* record);

	//! Builds the view over native parts (tests, generated content). The key
	//! and value arrays must outlive the record; the parts are copied. Null on
	//! success, else why the parts cannot be evaluated.
	const char* set(const char* id, const SAnimationSampler* samplers, uint32_t samplerCount,
	                const SAnimationChannel* channels, uint32_t channelCount, const void* defaultValue);

	const char* getId() const { return Id; }
	//! The record as it lies in the image; null for a view built by set().
	const SAnimation* getRecord() const { return Record; }

	uint32_t getChannelCount() const { return Channels.size(); }
	const SAnimationChannel& getChannel(uint32_t i) const { return Channels[i]; }
	//! The first channel's type, 0 for a record without channels.
	uint16_t getType() const { return Channels.empty() ? 0 : Channels[0].Type; }
	const char* getTargetId() const { return Channels.empty() ? nullptr : Channels[0].TargetId; }
	uint8_t getSubIndex() const { return Channels.empty() ? 0 : Channels[0].SubIndex; }

	//! Samplers that evaluation reads (all channels' for the texture
	//! transform, sampler 0 otherwise; none for a type that animates nothing).
	uint32_t getSamplerCount() const { return Samplers.size(); }
	const SAnimationSampler& getSampler(uint32_t s) const { return Samplers[s]; }
	uint32_t getKeyCount(uint32_t s) const { return Samplers[s].KeyCount; }
	int32_t getKeyTime(uint32_t s, uint32_t key) const;
	//! Key value bytes of key `key` of sampler s.
	const unsigned char* getOutput(uint32_t s, uint32_t key) const
	{
		return Samplers[s].Values + size_t(key) * KeyStride;
	}
	int32_t getStart(uint32_t s) const { return getKeyTime(s, 0); }
	int32_t getEnd(uint32_t s) const { return getKeyTime(s, Samplers[s].KeyCount - 1); }

	//! Sets key to the key at or before time (0 before the second key) and
	//! answers whether the value lies between key and key + 1.
	bool findKeyFrameNo(uint32_t s, int32_t time, int& key) const;

	//! The time-to-key step of every evaluation: key as findKeyFrameNo; true
	//! when the two keys (key, key + 1) with factor t in [0, 1] are to be used,
	//! false for the one key.
	bool findKeys(uint32_t s, int32_t time, bool interpolate, int& key, float& t) const;

	//! 4 bytes (colour kinds) or 20 (texture transform), or null.
	const unsigned char* getDefaultValue() const { return DefaultValue; }

	//! The kind object of the first channel's type, or null.
	const IAnimationTrackEx* getTrackKind() const { return TrackKind; }

	//! Bytes of one key value in an output source for a channel type; 0 for a
	//! type that animates nothing.
	static uint32_t getKeyValueStride(uint16_t type);
	//! Bytes of the default value a type reads, 0 when it reads none.
	static uint32_t getDefaultValueSize(uint16_t type);

private:
	void clear();
	const char* finish();

	const SAnimation* Record;
	const char* Id;
	core::array<SAnimationChannel> Channels;
	core::array<SAnimationSampler> Samplers;
	const unsigned char* DefaultValue;
	const IAnimationTrackEx* TrackKind;
	uint32_t KeyStride;
};

//! The first record of the table whose id is `id` (compared with strcmp), or
//! null. The records' ids come from init or set.
const CAnimationRecord* findAnimation(const CAnimationRecord* records, uint32_t count, const char* id);

//! The first clip of the image's clip table whose name is `id`, or null.
const SAnimationClip* findAnimationClip(const res::File& file, const SLibraryAnimationClips& clips, const char* id);

} // namespace collada
} // namespace engine
