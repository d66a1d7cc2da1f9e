#pragma once
// The player's strings. fl_string keeps texts of up to 14 bytes inside the object
// and longer ones in a heap block (from SwfAlloc) whose capacity is a multiple of
// 16; it owns that block. Texts are NUL-terminated bytes, UTF-8 by convention,
// never holding a NUL. Each string caches its case-insensitive hash (-1 = not yet
// computed); copies carry a computed hash along so that table keys are hashed once.
// fl_stringi is the same text compared without regard to ASCII case: the key of
// every table of script-visible names.
#include <cstdint>
#include <cstring>

namespace flash
{

class fl_string
{
public:
	fl_string() : m_hash(-1)
	{
		m_local.form = 1;
		m_local.text[0] = 0;
	}
	fl_string(const char* text);
	fl_string(const char* buffer, int count);
	// Inline texts copy as one block; a cached hash is carried, none is computed.
	fl_string(const fl_string& other) : m_hash(other.m_hash)
	{
		if (other.using_heap())
			copy_heap(other);
		else
			m_local = other.m_local;
	}
	~fl_string()
	{
		if (using_heap())
			free_heap();
	}

	// A null pointer leaves the string unchanged.
	fl_string& operator=(const char* text);
	fl_string& operator=(const fl_string& other)
	{
		if (this != &other) {
			if (!using_heap() && !other.using_heap())
				m_local = other.m_local;
			else
				assign(other.c_str(), other.length());
			m_hash = other.m_hash;
		}
		return *this;
	}

	int length() const { return using_heap() ? int(m_heap.size) - 1 : int(m_local.form) - 1; }
	int size() const { return length(); }
	const char* c_str() const { return using_heap() ? m_heap.buffer : m_local.text; }
	const char* get_buffer() const { return c_str(); }
	operator const char*() const { return c_str(); }
	// No bounds check. The non-const form forgets the cached hash.
	char& operator[](int i)
	{
		m_hash = -1;
		return writable()[i];
	}
	const char& operator[](int i) const { return c_str()[i]; }

	bool using_heap() const { return m_local.form == heap_form; }

	// Sets the length to n bytes (the only place where storage changes form);
	// keeps the bytes that stay. Answers false, unchanged, when memory ran out.
	bool resize(int n);

	fl_string& operator+=(const char* text);
	fl_string& operator+=(const fl_string& other);
	// A NUL character is ignored.
	fl_string& operator+=(char c);
	void erase(int position, int count);
	void append_wide_char(uint16_t c);
	void append_wide_char(uint32_t c);

	bool operator==(const fl_string& other) const
	{
		// Texts shorter than 15 bytes are always inline, so equal forms mean equal
		// lengths (or both on the heap).
		if (m_local.form != other.m_local.form)
			return false;
		if (m_local.form != heap_form)
			return same_inline_text(other);
		return m_heap.size == other.m_heap.size &&
		       std::memcmp(m_heap.buffer, other.m_heap.buffer, m_heap.size - 1) == 0;
	}
	bool operator!=(const fl_string& other) const { return !(*this == other); }
	bool operator==(const char* text) const;
	bool operator!=(const char* text) const { return !(*this == text); }
	bool operator<(const fl_string& other) const;
	bool operator>(const fl_string& other) const;

	// The case-insensitive hash: computed on the first request, then cached.
	int get_hashi() const { return m_hash != -1 ? m_hash : compute_hashi(); }

	// Code points starting within the first n bytes; stops early at a decoded 0.
	static int utf8_char_count(const char* text, int n);
	int utf8_length() const;
	// The code point at index i, 0 when there is none.
	uint32_t utf8_char_at(int i) const;
	fl_string utf8_to_upper() const;
	fl_string utf8_to_lower() const;
	// Code points start up to (not including) end; callers keep 0 <= start <= end.
	fl_string utf8_substring(int start, int end) const;

	// Replaces result by the UTF-8 form of a zero-terminated wide text; each unit is
	// a code point of its own (surrogate pairs are not combined).
	static void encode_utf8_from_wchar(fl_string* result, const char16_t* text);
	static void encode_utf8_from_wchar(fl_string* result, const char32_t* text);

	// ASCII case-insensitive comparison; the difference of the first differing
	// lowered bytes taken unsigned, 0 when equal.
	static int stricmp(const char* a, const char* b);

private:
	static const uint8_t heap_form = 0xFF;
	static const int inline_bytes = 15;

	int compute_hashi() const;
	// Both inline with one form: the form byte and the text compared as two
	// words, the bytes past the text (never kept) shifted out.
	bool same_inline_text(const fl_string& other) const
	{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
		static_assert(sizeof(m_local) == 16, "inline form is two words");
		uint64_t a[2], b[2];
		std::memcpy(a, &m_local, sizeof(a));
		std::memcpy(b, &other.m_local, sizeof(b));
		const unsigned kept = m_local.form; // the form byte and form - 1 text bytes
		if (kept <= 8)
			return ((a[0] ^ b[0]) << (8 * (8 - kept))) == 0;
		return a[0] == b[0] && ((a[1] ^ b[1]) << (8 * (16 - kept))) == 0;
#else
		for (int i = 0; i < m_local.form - 1; ++i)
			if (m_local.text[i] != other.m_local.text[i])
				return false;
		return true;
#endif
	}
	char* writable() { return using_heap() ? m_heap.buffer : m_local.text; }
	fl_string map_code_points(int (*map)(int)) const;
	template <class wide>
	void append_wide(wide c);
	template <class wide>
	static void encode_wide(fl_string* result, const wide* text);
	void copy_heap(const fl_string& other);
	void free_heap();
	void assign(const char* text, int count);

	union
	{
		struct
		{
			uint8_t form; // length + 1 inline, heap_form on the heap
			char text[inline_bytes];
		} m_local;
		struct
		{
			uint8_t form;
			uint32_t size; // length + 1; the block holds heap_capacity(length) bytes
			char* buffer;
		} m_heap;
	};
	mutable int m_hash;
};

// Formats with vsnprintf into 500 bytes (at most 499 characters survive).
fl_string string_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

class fl_stringi
{
public:
	fl_stringi() {}
	fl_stringi(const char* text) : m_string(text) {}
	fl_stringi(const fl_string& text) : m_string(text) {}
	fl_stringi(const fl_stringi& other) : m_string(other.m_string) {}
	fl_stringi& operator=(const fl_stringi& other)
	{
		m_string = other.m_string;
		return *this;
	}

	const char* c_str() const { return m_string.c_str(); }
	operator const char*() const { return m_string.c_str(); }
	int length() const { return m_string.length(); }
	int size() const { return m_string.length(); }
	const fl_string& to_string() const { return m_string; }
	fl_string& to_string() { return m_string; }
	int get_hashi() const { return m_string.get_hashi(); }

	bool operator==(const fl_stringi& other) const
	{
		// Most equal keys are equal bytes; case folding keeps lengths.
		return m_string == other.m_string ||
		       (m_string.length() == other.m_string.length() && fl_string::stricmp(c_str(), other.c_str()) == 0);
	}
	bool operator!=(const fl_stringi& other) const { return !(*this == other); }
	bool operator==(const char* text) const { return fl_string::stricmp(c_str(), text) == 0; }

private:
	fl_string m_string;
};

} // namespace flash
