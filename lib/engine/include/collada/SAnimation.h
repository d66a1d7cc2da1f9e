#pragma once
// The animation records of a compiled scene file as they lie in its resource
// image: one SAnimation per animated property, with its sources (key times and
// key values), samplers (which source is input, which output) and channels
// (what is animated, by target id and type). Also the clip table and the
// events record that hang from the file's root record.
//
// These are layouts only: every link is a 32-bit offset into the image and is
// reached through the File the record lies in. Code that evaluates an
// animation uses the checked native view CAnimationRecord, never these slots
// directly. Nothing here may be written at run time: the image is shared by
// every scene made from the file. The two slots the loader would fill with
// native pointers (the track kind, the image-list frames) stay as they are in
// the image; their values live in the file's side tables.
#include <cstddef>
#include <cstdint>

#include "res/Ptr.h"
#include "res/String.h"
#include "res/vector.h"

namespace engine
{
namespace collada
{

//! Key times or key values: Count elements (for an output, one per key).
struct SSource
{
	uint32_t Reserved;
	uint32_t Count;
	res::Ptr<unsigned char> Data;
};

struct SSampler
{
	//! 0: step from key to key; anything else: interpolate.
	uint32_t Interpolation;
	//! Index of the key-time source in the record's sources.
	uint32_t Input;
	//! Index of the key-value source.
	uint32_t Output;
	//! Indices of tangent sources, or -1; carried, not read.
	int32_t InTangent;
	int32_t OutTangent;
};

struct SChannel
{
	//! The track kind numbers of Type (unlisted numbers animate nothing).
	enum Type : uint16_t
	{
		POSITION = 1,
		POSITION_X = 2,
		POSITION_Y = 3,
		POSITION_Z = 4,
		ROTATION = 5,
		ROTATION_ANGLE = 9,
		SCALE = 10,
		SCALE_X = 11,
		SCALE_Y = 12,
		SCALE_Z = 13,
		MORPH_WEIGHT = 14,
		IMAGE_FILE_LIST = 15,
		LIGHT_COLOR = 16,
		VISIBILITY = 20,
		DIFFUSE = 21, // 22 .. 25: red, green, blue, alpha
		TRANSPARENCY = 26,
		AMBIENT = 47,           // 48 .. 51
		SPECULAR = 52,          // 53 .. 56
		EMISSIVE = 57,          // 58 .. 61
		TEXTURE_TRANSFORM = 256 // 257 .. 261: translation u, v, rotation, scale u, v
	};

	uint32_t Reserved0;
	//! A scene node's UID, or the id of an effect, light, image or morph controller.
	res::String TargetId;
	uint16_t ChannelType;
	//! The morph target of a morph-weight channel; 0 otherwise.
	uint8_t SubIndex;
	uint8_t Padding;
	uint32_t Reserved1;
};

struct SAnimation
{
	res::String Id;
	res::vector<SSource> Sources;
	res::vector<SSampler> Samplers;
	res::vector<SChannel> Channels;
	//! The loader's slot for the kind object; ignored here (see the side table).
	uint32_t TrackKind;
	//! 4 bytes for the colour kinds, 20 for the texture transform, or null.
	res::Ptr<unsigned char> DefaultValue;
};

//! A named range of the file's timeline, in milliseconds.
struct SAnimationClip
{
	res::String Name;
	int32_t Start;
	int32_t End;
};

typedef res::vector<SAnimationClip> SLibraryAnimationClips;

//! One event key's names: Count links to texts.
struct SAnimationEventEntry
{
	uint32_t Count;
	res::Ptr<res::String> Names;
};

struct SAnimationEvents
{
	uint32_t Reserved0;
	uint32_t KeyCount;
	//! KeyCount ascending times in milliseconds.
	res::Ptr<int32_t> KeyTimes;
	uint32_t Reserved1;
	//! KeyCount entries.
	res::Ptr<SAnimationEventEntry> Entries;
};

static_assert(sizeof(SSource) == 12, "image layout");
static_assert(sizeof(SSampler) == 20, "image layout");
static_assert(sizeof(SChannel) == 16 && offsetof(SChannel, ChannelType) == 8 && offsetof(SChannel, SubIndex) == 10,
              "image layout");
static_assert(sizeof(SAnimation) == 36 && offsetof(SAnimation, TrackKind) == 0x1C, "image layout");
static_assert(sizeof(SAnimationClip) == 12, "image layout");
static_assert(sizeof(SAnimationEventEntry) == 8, "image layout");
static_assert(sizeof(SAnimationEvents) == 20, "image layout");

} // namespace collada
} // namespace engine
