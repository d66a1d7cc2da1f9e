// Base types of the platform: the root object, 16-bit strings, byte buffers, date and
// time values.
#pragma once

#include "osp/Result.h"

#include <string>

namespace Osp {
namespace Base {

using byte = unsigned char;

class Object {
public:
    Object() = default;
    virtual ~Object();
    // Identity unless a class says otherwise.
    virtual bool Equals(const Object& obj) const;
    virtual int GetHashCode() const;
};

// Text of 16-bit characters (UTF-16 code units).
class String : public Object {
public:
    String() = default;
    String(const char16_t* text);        // NOLINT: implicit on purpose
    String(const char* utf8);            // NOLINT: decodes UTF-8; bad bytes become U+FFFD
    String(const std::u16string& text);  // NOLINT
    String(const String& other) = default;
    String& operator=(const String& other) = default;
    String& operator=(const char16_t* text);
    String& operator=(const char* utf8);
    ~String() override;

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    // Zero-terminated; valid until the string changes.
    const char16_t* GetPointer() const { return m_text.c_str(); }
    // E_OUT_OF_RANGE for an index outside the text.
    result GetCharAt(int index, char16_t& ch) const;
    char16_t operator[](int index) const;

    result Append(const String& text);
    result Append(const char16_t* text);
    result Append(char16_t ch);
    result Append(int value);
    String& operator+=(const String& text);
    void Clear() { m_text.clear(); }

    // start/length outside the text: E_OUT_OF_RANGE, out unchanged.
    result SubString(int startIndex, String& out) const;
    result SubString(int startIndex, int length, String& out) const;
    // E_OBJ_NOT_FOUND when absent (index = -1).
    result IndexOf(const String& text, int startIndex, int& index) const;
    result IndexOf(char16_t ch, int startIndex, int& index) const;
    bool Contains(const String& text) const;
    bool StartsWith(const String& text, int startIndex = 0) const;
    bool EndsWith(const String& text) const;
    result Remove(int startIndex, int count);
    result Insert(const String& text, int index);
    // ASCII letters only.
    result ToLowerCase(String& out) const;
    result ToUpperCase(String& out) const;
    bool Equals(const String& other, bool caseSensitive) const;

    bool Equals(const Object& obj) const override;
    int GetHashCode() const override;

    bool operator==(const String& o) const { return m_text == o.m_text; }
    bool operator!=(const String& o) const { return m_text != o.m_text; }

    const std::u16string& str() const { return m_text; }
    // Host-side conversions (not used on the phone).
    std::string ToUtf8() const;

private:
    std::u16string m_text;
};

String operator+(const String& a, const String& b);

// A fixed-capacity byte array with position and limit. A new buffer (after
// Construct) has position 0 and limit = capacity; Clear resets both without erasing
// the bytes.
class ByteBuffer : public Object {
public:
    ByteBuffer() = default;
    ~ByteBuffer() override;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    // Zero-filled. E_INVALID_STATE when already constructed; E_INVALID_ARG for a
    // capacity below 0.
    result Construct(int capacity);
    // Null before Construct.
    byte* GetPointer() { return m_data; }
    const byte* GetPointer() const { return m_data; }
    int GetCapacity() const { return m_capacity; }
    int GetLimit() const { return m_limit; }
    int GetPosition() const { return m_position; }
    int GetRemaining() const { return m_limit - m_position; }
    // E_OUT_OF_RANGE when the value lies outside 0..capacity (limit) or 0..limit
    // (position); a limit below the position moves the position to it.
    result SetLimit(int limit);
    result SetPosition(int position);
    void Clear();   // position 0, limit = capacity
    void Flip();    // limit = position, position 0
    void Rewind();  // position 0
    // Copies length bytes from array[index] to the buffer at its position and
    // advances it; E_OVERFLOW when fewer than length bytes remain.
    result SetArray(const byte* array, int index, int length);
    // Copies length bytes at the position into array[index] and advances it;
    // E_UNDERFLOW when fewer than length bytes remain.
    result GetArray(byte* array, int index, int length);
    result SetByte(byte value);
    result GetByte(byte& value);
    // Absolute access; E_OUT_OF_RANGE outside 0..limit-1.
    result SetByte(int index, byte value);
    result GetByte(int index, byte& value) const;

private:
    byte* m_data = nullptr;
    int m_capacity = 0;
    int m_limit = 0;
    int m_position = 0;
};

// A span of time in milliseconds.
class TimeSpan : public Object {
public:
    explicit TimeSpan(long long ticks = 0) : m_ticks(ticks) {}
    TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);
    long long GetTicks() const { return m_ticks; }  // total milliseconds
    int GetDays() const;
    int GetHours() const;         // 0..23
    int GetMinutes() const;       // 0..59
    int GetSeconds() const;       // 0..59
    int GetMilliseconds() const;  // 0..999
    bool operator==(const TimeSpan& o) const { return m_ticks == o.m_ticks; }

private:
    long long m_ticks;
};

// A calendar date and time of day (proleptic Gregorian, milliseconds resolution).
class DateTime : public Object {
public:
    DateTime();  // 1 January 1, 00:00:00
    // E_INVALID_ARG for a field out of range (month 1..12, day within the month,
    // hour 0..23, minute and second 0..59).
    result SetValue(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    int GetYear() const { return m_year; }
    int GetMonth() const { return m_month; }  // 1..12
    int GetDay() const { return m_day; }      // 1..31
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    // The time of day as a span.
    TimeSpan GetTime() const { return TimeSpan(m_timeOfDayMs); }
    result AddMilliseconds(long long ms);
    bool operator==(const DateTime& o) const;

private:
    int m_year = 1;
    int m_month = 1;
    int m_day = 1;
    long long m_timeOfDayMs = 0;
};

}  // namespace Base
}  // namespace Osp
