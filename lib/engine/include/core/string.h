#ifndef ENGINE_CORE_STRING_H_INCLUDED
#define ENGINE_CORE_STRING_H_INCLUDED
// The engine's text type for char and char16_t. Texts of up to 14 characters
// live inside the object; longer ones on the heap from the game's allocation
// function, grown geometrically by appends. The string owns its storage; c_str()
// stays valid until the next change. Indexes are not checked. char compares as
// signed, so bytes 0x80 to 0xFF sort before ASCII.

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engineMemory.h"

namespace engine
{
namespace core
{

namespace detail
{
//! Element value for ordering: char compares as signed, wide characters as they are.
inline int charOrder(char c) { return static_cast<signed char>(c); }
inline int charOrder(char16_t c) { return c; }

//! Converts one element between the string types: bytes widen as signed values
//! (0x80..0xFF become 0xFF80..0xFFFF), wide characters keep their low 8 bits.
template <class To, class From>
struct charConvert;

template <class T>
struct charConvert<T, T>
{
	static T convert(T c) { return c; }
};

template <>
struct charConvert<char16_t, char>
{
	static char16_t convert(char c)
	{
		return static_cast<char16_t>(static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(c))));
	}
};

template <>
struct charConvert<char, char16_t>
{
	static char convert(char16_t c) { return static_cast<char>(static_cast<unsigned char>(c & 0xFF)); }
};
} // end namespace detail

//! Zero-terminated text of char or char16_t. Requests of up to 15 elements
//! (terminator included) live in the object itself.
template <typename T>
class string
{
public:
	string() : Chars(InlineChars), Capacity(1), Count(1) { InlineChars[0] = 0; }

	string(const string<T>& other) : Chars(InlineChars), Capacity(1), Count(1)
	{
		InlineChars[0] = 0;
		*this = other;
	}

	template <class B>
	string(const B* text) : Chars(InlineChars), Capacity(1), Count(1)
	{
		InlineChars[0] = 0;
		*this = text;
	}

	template <class B>
	string(const B* text, unsigned int length) : Chars(InlineChars), Capacity(1), Count(1)
	{
		InlineChars[0] = 0;
		if (!text) {
			*this = static_cast<const T*>(0);
			return;
		}
		Count = Capacity = length + 1;
		Chars = request(Capacity);
		for (unsigned int i = 0; i < length; ++i)
			Chars[i] = detail::charConvert<T, B>::convert(text[i]);
		Chars[length] = 0;
	}

	explicit string(int number) : Chars(InlineChars), Capacity(1), Count(1)
	{
		InlineChars[0] = 0;
		const bool negative = number < 0;
		uint32_t magnitude = static_cast<uint32_t>(number);
		if (negative)
			magnitude = 0u - magnitude;
		assignDecimal(magnitude, negative);
	}

	explicit string(unsigned int number) : Chars(InlineChars), Capacity(1), Count(1)
	{
		InlineChars[0] = 0;
		assignDecimal(number, false);
	}

	explicit string(double number) : Chars(InlineChars), Capacity(1), Count(1)
	{
		InlineChars[0] = 0;
		char buffer[256];
		std::snprintf(buffer, sizeof(buffer), "%0.6f", number);
		*this = buffer;
	}

	~string() { release(Chars); }

	string<T>& operator=(const string<T>& other)
	{
		if (this == &other)
			return *this;
		release(Chars);
		Count = Capacity = other.Count;
		Chars = request(Capacity);
		if (Chars)
			std::memcpy(Chars, other.Chars, Count * sizeof(T));
		return *this;
	}

	//! The new text is copied before the old storage goes, so a tail of the own
	//! text can be assigned.
	template <class B>
	string<T>& operator=(const B* text)
	{
		if (!text) {
			if (!Chars) {
				Chars = request(1);
				Capacity = 1;
			}
			Count = 1;
			Chars[0] = 0;
			return *this;
		}

		if (isOwnText(text))
			return *this;

		unsigned int length = 0;
		while (text[length])
			++length;

		T* old = Chars;
		Count = Capacity = length + 1;
		Chars = request(Capacity);
		if (Chars == old) {
			// both in the inline buffer: the text is a tail of it, copy forward
			for (unsigned int i = 0; i <= length; ++i)
				Chars[i] = detail::charConvert<T, B>::convert(text[i]);
		} else {
			for (unsigned int i = 0; i < length; ++i)
				Chars[i] = detail::charConvert<T, B>::convert(text[i]);
			Chars[length] = 0;
			release(old);
		}
		return *this;
	}

	//! Changes the storage to n elements (at least one). A shorter storage cuts
	//! the text and keeps it terminated.
	void reallocate(unsigned int n)
	{
		if (n == 0)
			n = 1;
		T* old = Chars;
		T* fresh = request(n);
		const unsigned int keep = Count < n ? Count : n;
		if (fresh != old)
			std::memcpy(fresh, old, keep * sizeof(T));
		Chars = fresh;
		Capacity = n;
		if (Count > Capacity) {
			Count = Capacity;
			Chars[Count - 1] = 0;
		}
		if (fresh != old)
			release(old);
	}

	void reserve(unsigned int n)
	{
		if (n < Capacity)
			return;
		reallocate(n);
	}

	//! Appends a zero-terminated text of the own element type; null does nothing.
	string<T>& append(const T* text)
	{
		if (!text)
			return *this;
		unsigned int length = 0;
		while (text[length])
			++length;
		appendRange(text, length);
		return *this;
	}

	//! Appends one character.
	string<T>& append(T character)
	{
		appendRange(&character, 1);
		return *this;
	}

	string<T>& append(const string<T>& other)
	{
		appendRange(other.Chars, other.Count - 1);
		return *this;
	}

	//! Appends the first length characters of other (all of it when shorter).
	string<T>& append(const string<T>& other, unsigned int length)
	{
		if (length > other.Count - 1)
			return append(other);
		appendRange(other.Chars, length);
		return *this;
	}

	string<T>& operator+=(const T* text) { return append(text); }
	string<T>& operator+=(const string<T>& other) { return append(other); }
	string<T>& operator+=(int number) { return append(string<T>(number)); }
	//! One character (so that s += 'x' does not append the number 120).
	string<T>& operator+=(T character) { return append(character); }

	string<T> operator+(const string<T>& other) const
	{
		string<T> result(*this);
		result.append(other);
		return result;
	}

	string<T> operator+(const T* text) const
	{
		string<T> result(*this);
		result.append(text);
		return result;
	}

	static T ansi_lower(T c) { return (c >= 'A' && c <= 'Z') ? static_cast<T>(c + 32) : c; }

	void make_lower()
	{
		for (unsigned int i = 0; i < Count - 1; ++i)
			if (Chars[i] >= 'A' && Chars[i] <= 'Z')
				Chars[i] = static_cast<T>(Chars[i] + 32);
	}

	void make_upper()
	{
		for (unsigned int i = 0; i < Count - 1; ++i)
			if (Chars[i] >= 'a' && Chars[i] <= 'z')
				Chars[i] = static_cast<T>(Chars[i] - 32);
	}

	//! Removes leading and trailing blanks, tabs, newlines and carriage returns.
	void trim()
	{
		const unsigned int length = Count - 1;
		unsigned int first = 0;
		while (first < length && isBlank(Chars[first]))
			++first;
		if (first == length) {
			*this = static_cast<const T*>(0);
			return;
		}
		int last = static_cast<int>(Count) - 2;
		while (last >= 0 && isBlank(Chars[last]))
			--last;
		*this = subString(first, last - static_cast<int>(first) + 1);
	}

	//! length characters from begin, cut at the end of the text.
	string<T> subString(unsigned int begin, int length) const
	{
		const unsigned int textLength = Count - 1;
		if (length <= 0 || begin >= textLength)
			return string<T>();
		unsigned int n = static_cast<unsigned int>(length);
		if (begin + n > textLength)
			n = textLength - begin;
		return string<T>(Chars + begin, n);
	}

	//! Index of the first occurrence of text, or -1 (also for a null or empty text).
	int find(const T* text) const
	{
		if (!text || !text[0])
			return -1;
		unsigned int length = 0;
		while (text[length])
			++length;
		const unsigned int textLength = Count - 1;
		if (length > textLength)
			return -1;
		for (unsigned int i = 0; i + length <= textLength; ++i) {
			unsigned int j = 0;
			while (j < length && Chars[i + j] == text[j])
				++j;
			if (j == length)
				return static_cast<int>(i);
		}
		return -1;
	}

	//! First index at or after start whose element is c; the terminator counts.
	int findNext(T c, unsigned int start) const
	{
		for (unsigned int i = start; i < Count; ++i)
			if (Chars[i] == c)
				return static_cast<int>(i);
		return -1;
	}

	//! Last index at or before start (negative: from the end) whose element is c.
	int findLast(T c, int start = -1) const
	{
		const int top = static_cast<int>(Count) - 1;
		if (start < 0 || start > top)
			start = top;
		for (int i = start; i >= 0; --i)
			if (Chars[i] == c)
				return i;
		return -1;
	}

	bool operator==(const string<T>& other) const
	{
		for (unsigned int i = 0; Chars[i] && other.Chars[i]; ++i)
			if (Chars[i] != other.Chars[i])
				return false;
		return Count == other.Count;
	}

	bool operator==(const T* text) const
	{
		if (!text)
			return false;
		unsigned int i = 0;
		for (; Chars[i] && text[i]; ++i)
			if (Chars[i] != text[i])
				return false;
		return !Chars[i] && !text[i];
	}

	bool operator!=(const string<T>& other) const { return !(*this == other); }
	bool operator!=(const T* text) const { return !(*this == text); }

	bool operator<(const string<T>& other) const
	{
		for (unsigned int i = 0; Chars[i] && other.Chars[i]; ++i) {
			const int diff = detail::charOrder(Chars[i]) - detail::charOrder(other.Chars[i]);
			if (diff)
				return diff < 0;
		}
		return Count < other.Count;
	}

	bool equals_ignore_case(const string<T>& other) const
	{
		for (unsigned int i = 0; Chars[i] && other.Chars[i]; ++i)
			if (ansi_lower(Chars[i]) != ansi_lower(other.Chars[i]))
				return false;
		return Count == other.Count;
	}

	T& operator[](unsigned int index) { return Chars[index]; }
	const T& operator[](unsigned int index) const { return Chars[index]; }

	const T* c_str() const { return Chars; }
	//! Text length, without the terminator.
	unsigned int size() const { return Count - 1; }
	unsigned int capacity() const { return Capacity; }
	//! True when the text lives in the object's own buffer.
	bool isInline() const { return Chars == InlineChars; }

private:
	bool isOwnText(const T* text) const { return text == Chars; }
	template <class B>
	bool isOwnText(const B*) const
	{
		return false;
	}

	static bool isBlank(T c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

	T* request(unsigned int n)
	{
		if (n <= 15)
			return InlineChars;
		return static_cast<T*>(::engine::engineAlloc(static_cast<size_t>(n) * sizeof(T), ::engine::EMH_DEFAULT));
	}

	void release(T* block)
	{
		if (block && block != InlineChars)
			::engine::engineFree(block);
	}

	void assignDecimal(uint32_t magnitude, bool negative)
	{
		char buffer[16];
		int pos = 15;
		buffer[pos] = 0;
		if (magnitude == 0)
			buffer[--pos] = '0';
		while (magnitude) {
			buffer[--pos] = static_cast<char>('0' + magnitude % 10);
			magnitude /= 10;
		}
		if (negative)
			buffer[--pos] = '-';
		*this = buffer + pos;
	}

	//! Writes length elements of src over the terminator. src may lie in the own
	//! storage: grown storage is filled before the old block is released.
	//! Storage grows to at least twice its capacity, so a run of appends costs
	//! amortised constant time per element; when it cannot grow, nothing is
	//! appended.
	void appendRange(const T* src, unsigned int length)
	{
		if (length > 0xFFFFFFFFu - Count)
			return;
		const unsigned int needed = Count + length;
		if (Capacity < needed) {
			// Requests that fit the inline buffer stay there.
			const unsigned int doubled = Capacity > 0x7FFFFFFFu ? 0xFFFFFFFFu : Capacity * 2;
			const unsigned int grown = (needed <= 15 || doubled < needed) ? needed : doubled;
			T* old = Chars;
			T* fresh = request(grown);
			if (!fresh)
				return;
			if (fresh != old)
				std::memcpy(fresh, old, (Count - 1) * sizeof(T));
			std::memmove(fresh + Count - 1, src, length * sizeof(T));
			fresh[needed - 1] = 0;
			Chars = fresh;
			Capacity = grown;
			Count = needed;
			if (fresh != old)
				release(old);
			return;
		}
		std::memmove(Chars + Count - 1, src, length * sizeof(T));
		Count = needed;
		Chars[Count - 1] = 0;
	}

	T* Chars;
	unsigned int Capacity;
	unsigned int Count;
	T InlineChars[16];
};

typedef string<char> stringc;
typedef string<char16_t> stringw;

} // end namespace core
} // end namespace engine

#endif
