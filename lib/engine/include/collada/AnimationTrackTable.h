#pragma once
// Which channel type selects which track kind and which per-animation track
// class. The scene-file database answers its look-ups of kinds and builds its
// tracks through these two functions.
#include <cstdint>

namespace engine
{
namespace collada
{

class CAnimationRecord;
class CAnimationTrack;
class IAnimationTrackEx;

//! The kind object of a channel type, or null for a type without one
//! (scale components, image lists and every type that animates nothing).
const IAnimationTrackEx* getAnimationTrackEx(uint16_t type);

//! A new per-animation track for the record's first channel's type, with one
//! reference for the caller; null for a null record or a type without a track
//! class. The record must outlive the track.
CAnimationTrack* constructAnimation(const CAnimationRecord* record);

} // namespace collada
} // namespace engine
