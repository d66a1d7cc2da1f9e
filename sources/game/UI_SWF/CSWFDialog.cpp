#include "game/UI_SWF/CSWFDialog.h"

#include "gameutil/GameTime.h"

#include "flash/character.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace
{

// One character of the text: its code point and its bytes.
struct Char
{
    uint32_t code;
    size_t at;
    size_t size;
};

// The text's characters (UTF-8); a byte that starts no whole character is one.
std::vector<Char> Decode(const std::string& text)
{
    std::vector<Char> chars;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t size = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
        uint32_t code = size == 1 ? lead : lead & (0x7Fu >> size);
        for (size_t k = 1; k < size; ++k) {
            const unsigned char next = i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0;
            if ((next & 0xC0) != 0x80) {
                size = 1;
                code = lead;
                break;
            }
            code = (code << 6) | (next & 0x3Fu);
        }
        chars.push_back({code, i, size});
        i += size;
    }
    return chars;
}

bool IsSpace(uint32_t c)
{
    return c == ' ' || c == 0x3000;
}

bool IsDigit(uint32_t c)
{
    return c >= '0' && c <= '9';
}

bool IsHiragana(uint32_t c)
{
    return c >= 0x3041 && c <= 0x309F;
}

// Japanese script: its punctuation, kana, ideographs and full-width forms.
bool IsJapanese(uint32_t c)
{
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

bool OneOf(uint32_t c, const char32_t* marks)
{
    for (; *marks; ++marks)
        if (c == *marks)
            return true;
    return false;
}

// What a page never starts with: closing marks and punctuation, the prolonged
// sound mark, small kana.
bool NoStart(uint32_t c)
{
    return OneOf(c, U",.:;!?)%\u3001\u3002\uFF0C\uFF0E\u30FB\uFF1A\uFF1B\uFF1F\uFF01\u30FC\u300D\u300F\uFF09"
                    U"\u3011\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E\u30A1\u30A3\u30A5\u30A7"
                    U"\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6");
}

// What a page never ends with: opening marks.
bool NoEnd(uint32_t c)
{
    return OneOf(c, U"(\u300C\u300E\uFF08\u3010");
}

// Japanese punctuation after which a phrase may end.
bool EndsPhrase(uint32_t c)
{
    return OneOf(c, U"\u3001\u3002\uFF01\uFF1F\u300D\u300F\uFF09");
}

// Whether a page may start at character i, after the characters before it.
bool MayStartAt(const std::vector<Char>& chars, size_t i)
{
    const uint32_t c = chars[i].code, before = chars[i - 1].code;
    if (IsSpace(c) || NoStart(c))
        return false;
    if (IsSpace(before))
        return !IsDigit(c);
    if (!IsJapanese(before) && !IsJapanese(c))
        return false;
    return !NoEnd(before) && (EndsPhrase(before) || (IsHiragana(before) && !IsHiragana(c)));
}

// Lexicographic cost of a way to page: its longest page, then how uneven the
// pages are (the sum of their squared lengths).
typedef std::pair<int, long long> Cost;

} // namespace

std::vector<std::string> CSWFDialog::Pages(const std::string& text, int limit)
{
    const std::vector<Char> chars = Decode(text);
    if (text.empty())
        return {};
    if (limit < 1 || static_cast<int>(chars.size()) <= limit)
        return {text};
    // The units a page is made of: from each place a page may start to the
    // last character before the next such place that is no space.
    std::vector<size_t> starts, ends;
    size_t i = 0;
    while (i < chars.size() && IsSpace(chars[i].code))
        ++i;
    for (; i < chars.size(); ++i)
        if (starts.empty() || MayStartAt(chars, i))
            starts.push_back(i);
    if (starts.empty())
        return {text};
    for (size_t u = 0; u < starts.size(); ++u) {
        size_t end = u + 1 < starts.size() ? starts[u + 1] : chars.size();
        while (end > starts[u] && IsSpace(chars[end - 1].code))
            --end;
        // A unit longer than a page is cut where it must be.
        while (end - starts[u] > static_cast<size_t>(limit)) {
            starts.insert(starts.begin() + static_cast<std::ptrdiff_t>(u) + 1, starts[u] + size_t(limit));
            ends.push_back(starts[u] + size_t(limit));
            ++u;
        }
        ends.push_back(end);
    }
    const int units = static_cast<int>(starts.size());
    auto width = [&](int first, int last) { return static_cast<int>(ends[size_t(last)] - starts[size_t(first)]); };

    // As few pages as the limit allows (filled in turn), then the most even of
    // the ways to cut the text into that many.
    int count = 1;
    for (int first = 0, u = 0; u < units; ++u)
        if (width(first, u) > limit) {
            ++count;
            first = u;
        }
    const Cost none(1 << 30, 0);
    // best[p][u]: units 0..u on p + 1 pages; from[p][u]: the first unit of the last page.
    std::vector<std::vector<Cost>> best(size_t(count), std::vector<Cost>(size_t(units), none));
    std::vector<std::vector<int>> from(size_t(count), std::vector<int>(size_t(units), 0));
    for (int u = 0; u < units && width(0, u) <= limit; ++u)
        best[0][size_t(u)] = Cost(width(0, u), static_cast<long long>(width(0, u)) * width(0, u));
    for (int p = 1; p < count; ++p)
        for (int u = p; u < units; ++u)
            for (int first = u; first >= p && width(first, u) <= limit; --first) {
                const Cost& before = best[size_t(p - 1)][size_t(first - 1)];
                if (before == none)
                    continue;
                const int w = width(first, u);
                const Cost cost(std::max(before.first, w), before.second + static_cast<long long>(w) * w);
                if (cost < best[size_t(p)][size_t(u)]) {
                    best[size_t(p)][size_t(u)] = cost;
                    from[size_t(p)][size_t(u)] = first;
                }
            }
    std::vector<std::string> pages(static_cast<size_t>(count));
    for (int p = count - 1, last = units - 1; p >= 0; --p) {
        const int first = p > 0 ? from[size_t(p)][size_t(last)] : 0;
        const Char& a = chars[starts[size_t(first)]];
        const Char& z = chars[ends[size_t(last)] - 1];
        pages[size_t(p)] = text.substr(a.at, z.at + z.size - a.at);
        last = first - 1;
    }
    return pages;
}

CSWFDialog::CSWFDialog(flash::character* field, int pageLimit, int timePerPage)
    : m_field(field), m_pageLimit(pageLimit > 0 ? pageLimit : 1), m_timePerPage(timePerPage)
{}

void CSWFDialog::SetCurrentText(const char* text)
{
    m_shown = text ? text : "";
    flash::character* field = m_field.get_ptr();
    if (field && field->is(flash::AS_EDIT_TEXT))
        field->set_member(flash::fl_stringi("text"), flash::as_value(m_shown.c_str()));
}

void CSWFDialog::SwitchTarget(flash::character* field)
{
    m_field = field;
    SetCurrentText(m_shown.c_str());
}

void CSWFDialog::SetText(const std::string& text)
{
    m_text = text;
    m_pages = Pages(text, m_pageLimit);
    m_pageIndex = -1;
    if (text.empty())
        SetCurrentText("");
}

void CSWFDialog::Update()
{
    if (m_pages.empty())
        return;
    const unsigned now = GetCurrentTimeMiliseconds();
    if (m_pageIndex >= 0 && int(now - m_lastChange) <= m_timePerPage)
        return;
    m_lastChange = now;
    if (++m_pageIndex >= static_cast<int>(m_pages.size()))
        m_pageIndex = 0;
    SetCurrentText(m_pages[size_t(m_pageIndex)].c_str());
}
