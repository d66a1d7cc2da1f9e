#pragma once
// Animation records for the tests: native records over key arrays that the
// test keeps, and small resource images laid out by hand.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "collada/CAnimationRecord.h"

namespace animtest
{

//! A one-channel record over keys and values the object keeps.
struct NativeTrack
{
	std::vector<int32_t> Times;
	std::vector<unsigned char> Values;
	std::vector<unsigned char> Default;
	std::string Target = "node";
	engine::collada::CAnimationRecord Record;

	template <class T>
	NativeTrack(uint16_t type, std::vector<int32_t> times, const std::vector<T>& values, uint32_t interpolation = 1,
	            std::vector<unsigned char> defaultValue = {})
	    : Times(std::move(times)), Default(std::move(defaultValue))
	{
		Values.resize(values.size() * sizeof(T));
		if (!values.empty())
			std::memcpy(Values.data(), values.data(), Values.size());
		engine::collada::SAnimationSampler s = {interpolation, reinterpret_cast<const unsigned char*>(Times.data()),
		                                        uint32_t(Times.size()), Values.data()};
		engine::collada::SAnimationChannel c = {Target.c_str(), type, 0};
		Record.set("anim", &s, 1, &c, 1, Default.empty() ? nullptr : Default.data());
	}
};

//! A resource image written by hand: the header, an empty relocation table,
//! then records whose links are offsets from the image start.
class ImageBuilder
{
public:
	ImageBuilder() : Bytes(32, 0)
	{
		std::memcpy(Bytes.data(), "BRES", 4);
		put(8, 32);
		put(20, 32);
	}
	uint32_t here() const { return uint32_t(Bytes.size()); }
	uint32_t u32(uint32_t v)
	{
		const uint32_t at = here();
		Bytes.resize(Bytes.size() + 4);
		put(at, v);
		return at;
	}
	uint32_t f32(float v)
	{
		uint32_t bits;
		std::memcpy(&bits, &v, 4);
		return u32(bits);
	}
	uint32_t text(const char* s)
	{
		const uint32_t at = here();
		Bytes.insert(Bytes.end(), s, s + std::strlen(s) + 1);
		while (Bytes.size() % 4)
			Bytes.push_back(0);
		return at;
	}
	void put(uint32_t at, uint32_t v)
	{
		for (int i = 0; i < 4; ++i)
			Bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
	}
	void root(uint32_t at) { put(28, at); }
	std::vector<unsigned char> Bytes;
};

} // namespace animtest
