/*
 * Turns a stored animation into checked views of its keys and finds the keys around a given time.
 * init reads a record from a file and set takes ready-made samplers; both clear the object, fill
 * Channels, then Samplers, and end in finish, which derives the stride and kind from the type.
 * Keys are not copied, so the file image or the caller's memory must outlive this object. A null
 * return means success; on failure the message is returned and the object is left cleared.
 */
#include "collada/CAnimationRecord.h"

#include <cstring>

#include "collada/AnimationTrackTable.h"

namespace engine
{
namespace collada
{

namespace
{

bool isTextureTransform(uint16_t type) { return type >= 257 && type <= 261; }

} // namespace

CAnimationRecord::CAnimationRecord()
    : Record(nullptr), Id(nullptr), DefaultValue(nullptr), TrackKind(nullptr), KeyStride(0)
{
}

void CAnimationRecord::clear()
{
	Record = nullptr;
	Id = nullptr;
	Channels.clear();
	Samplers.clear();
	DefaultValue = nullptr;
	TrackKind = nullptr;
	KeyStride = 0;
}

// Gives the bytes per key value. Zero marks a type that is not evaluated, for which init and set
// keep no samplers.
uint32_t CAnimationRecord::getKeyValueStride(uint16_t type)
{
	// A stride a line after the types that have it (the formatter would give each label a line).
	// clang-format off
	switch (type) {
	// 33 and 39 have to be matched here, before the 28 to 46 range below would give them 4.
	case 1: case 10: case 33: case 39: return 12;
	case 5: return 16;
	case 16: return 3;
	case 2: case 3: case 4: case 9: case 11: case 12: case 13: case 14: case 15: case 20: case 26:
	case 21: case 47: case 52: case 57: return 4;
	case 22: case 23: case 24: case 25: case 48: case 49: case 50: case 51:
	case 53: case 54: case 55: case 56: case 58: case 59: case 60: case 61: return 1;
	default: break;
	}
	// clang-format on
	if ((type >= 28 && type <= 46) || isTextureTransform(type))
		return 4;
	return 0;
}

// Zero means that a default value is ignored for the type. The 20 bytes are the five 4-byte fields
// of a texture transform.
uint32_t CAnimationRecord::getDefaultValueSize(uint16_t type)
{
	if (isTextureTransform(type))
		return 20;
	if ((type >= 21 && type <= 25) || (type >= 47 && type <= 61))
		return 4;
	return 0;
}

int32_t CAnimationRecord::getKeyTime(uint32_t s, uint32_t key) const
{
	int32_t time;
	// KeyTimes is a byte pointer with no promised alignment, so the time is copied out instead of
	// read through an int pointer.
	std::memcpy(&time, Samplers[s].KeyTimes + size_t(key) * 4, 4);
	return time;
}

// Binary search for the last key at or before time; it needs ascending key times and at least one
// key. The result is true when time falls between keys. With times 0, 10 and 20, time 15 gives key
// 1 and true, while 20 gives key 2 and false.
bool CAnimationRecord::findKeyFrameNo(uint32_t s, int32_t time, int& key) const
{
	const int n = static_cast<int>(Samplers[s].KeyCount);
	// Starting at 1 makes key 0 the answer for a time before the first key, and for a sampler with
	// a single key.
	int lo = 1;
	int hi = n - 1;
	while (lo <= hi) {
		const int mid = (lo + hi) >> 1;
		if (time < getKeyTime(s, uint32_t(mid)))
			hi = mid - 1;
		else
			lo = mid + 1;
	}
	key = hi;
	return !(getKeyTime(s, uint32_t(hi)) == time || hi == n - 1);
}

bool CAnimationRecord::findKeys(uint32_t s, int32_t time, bool interpolate, int& key, float& t) const
{
	const bool between = findKeyFrameNo(s, time, key);
	t = 0.0f;
	// An Interpolation of 0 holds the value of the key until the next one.
	if (!between || !interpolate || Samplers[s].Interpolation == 0)
		return false;
	// 64-bit differences: key times anywhere in the 32-bit range stay exact.
	const int64_t from = getKeyTime(s, uint32_t(key));
	const int64_t span = int64_t(getKeyTime(s, uint32_t(key + 1))) - from;
	// Two keys with the same time give a span of 0, which must not divide. A time before the first
	// key gives a negative fraction, which the clamp below turns into 0.
	const float f = span > 0 ? float(int64_t(time) - from) / float(span) : 0.0f;
	t = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
	return true;
}

const char* CAnimationRecord::finish()
{
	const uint16_t type = getType();
	KeyStride = getKeyValueStride(type);
	TrackKind = getAnimationTrackEx(type);
	return nullptr;
}

const char* CAnimationRecord::set(const char* id, const SAnimationSampler* samplers, uint32_t samplerCount,
                                  const SAnimationChannel* channels, uint32_t channelCount, const void* defaultValue)
{
	clear();
	Id = id;
	for (uint32_t i = 0; i < channelCount; ++i)
		Channels.push_back(channels[i]);
	// The type is read only once Channels is filled, and it decides how many samplers are needed.
	const uint16_t type = getType();
	// A texture transform needs one sampler for each channel, other evaluated types need one;
	// further samplers are not stored.
	const uint32_t needed = getKeyValueStride(type) == 0 ? 0 : (isTextureTransform(type) ? channelCount : 1);
	if (samplerCount < needed) {
		clear();
		return "an animation has fewer samplers than it evaluates";
	}
	for (uint32_t s = 0; s < needed; ++s) {
		if (samplers[s].KeyCount == 0 || !samplers[s].KeyTimes || !samplers[s].Values) {
			clear();
			return "an animation sampler has no keys";
		}
		Samplers.push_back(samplers[s]);
	}
	// The length cannot be checked here, so the caller must supply at least
	// getDefaultValueSize(type) bytes.
	DefaultValue = getDefaultValueSize(type) ? static_cast<const unsigned char*>(defaultValue) : nullptr;
	return finish();
}

const char* CAnimationRecord::init(const res::File& file, const SAnimation* record)
{
	clear();
	if (!record)
		return "a missing animation record";
	// Holds the first failure. Later steps are skipped once it is set, so a single exit can clear
	// whatever was filled so far.
	const char* why = nullptr;
	const unsigned char* base = static_cast<const unsigned char*>(file.getImage());
	// The three arrays are checked before any element is fetched from them.
	if (!record->Channels.isValid(file) || !record->Samplers.isValid(file) || !record->Sources.isValid(file))
		why = "an animation's sources, samplers or channels leave the file";
	if (!why && record->Id.Offset && !record->Id.c_str(file))
		why = "an animation id is not terminated in the file";
	for (uint32_t i = 0; !why && i < record->Channels.size(); ++i) {
		const SChannel* c = record->Channels.get(file, i);
		SAnimationChannel channel;
		channel.TargetId = c->TargetId.c_str(file);
		// An offset of zero means that there is no id, which is allowed; a null string from a
		// non-zero offset is an error.
		if (c->TargetId.Offset && !channel.TargetId) {
			why = "an animation target id is not terminated in the file";
			break;
		}
		channel.Type = c->ChannelType;
		channel.SubIndex = c->SubIndex;
		Channels.push_back(channel);
	}
	const uint16_t type = getType();
	const uint32_t stride = getKeyValueStride(type);
	const uint32_t needed = stride == 0 ? 0 : (isTextureTransform(type) ? Channels.size() : 1);
	if (!why && record->Samplers.size() < needed)
		why = "an animation has fewer samplers than it evaluates";
	for (uint32_t s = 0; !why && s < needed; ++s) {
		const SSampler* sampler = record->Samplers.get(file, s);
		// Input and Output are indexes into Sources and come from the file, so they are checked
		// before use.
		if (sampler->Input >= record->Sources.size() || sampler->Output >= record->Sources.size()) {
			why = "an animation sampler names a source the animation lacks";
			break;
		}
		const SSource* input = record->Sources.get(file, sampler->Input);
		const SSource* output = record->Sources.get(file, sampler->Output);
		if (input->Count == 0) {
			why = "an animation sampler has no keys";
			break;
		}
		const uint32_t keys = input->Count;
		// The output may hold more entries than there are key times; the surplus is not used.
		if (output->Count < keys) {
			why = "an animation has fewer key values than key times";
			break;
		}
		// The products need 64 bits: 0x40000000 keys times 4 is 0x100000000, which would wrap to 0
		// in 32 bits and pass the range check.
		const uint64_t timeBytes = uint64_t(keys) * 4;
		const uint64_t valueBytes = uint64_t(keys) * stride;
		if (input->Data.isNull() || output->Data.isNull() || timeBytes > 0xFFFFFFFFu || valueBytes > 0xFFFFFFFFu ||
		    !file.contains(input->Data.Offset, uint32_t(timeBytes)) ||
		    !file.contains(output->Data.Offset, uint32_t(valueBytes)))
		{
			why = "an animation's keys leave the file";
			break;
		}
		SAnimationSampler resolved;
		resolved.Interpolation = sampler->Interpolation;
		resolved.KeyTimes = base + input->Data.Offset;
		resolved.KeyCount = keys;
		resolved.Values = base + output->Data.Offset;
		Samplers.push_back(resolved);
	}
	const uint32_t defaultSize = getDefaultValueSize(type);
	// A missing default is not an error; DefaultValue then stays null.
	if (!why && defaultSize && !record->DefaultValue.isNull()) {
		if (!file.contains(record->DefaultValue.Offset, defaultSize))
			why = "an animation's default value leaves the file";
		else
			DefaultValue = base + record->DefaultValue.Offset;
	}
	if (why) {
		clear();
		return why;
	}
	Record = record;
	Id = record->Id.c_str(file);
	return finish();
}

// With duplicate ids the first match is returned. Records without an id are passed over.
const CAnimationRecord* findAnimation(const CAnimationRecord* records, uint32_t count, const char* id)
{
	if (!id)
		return nullptr;
	for (uint32_t i = 0; i < count; ++i)
		if (records[i].getId() && std::strcmp(records[i].getId(), id) == 0)
			return &records[i];
	return nullptr;
}

// Returns the first clip with that name, or null when the id is null or the clip array does not
// fit the file.
const SAnimationClip* findAnimationClip(const res::File& file, const SLibraryAnimationClips& clips, const char* id)
{
	if (!id || !clips.isValid(file))
		return nullptr;
	for (uint32_t i = 0; i < clips.size(); ++i) {
		const SAnimationClip* clip = clips.get(file, i);
		if (clip && clip->Name.equals(file, id))
			return clip;
	}
	return nullptr;
}

} // namespace collada
} // namespace engine
