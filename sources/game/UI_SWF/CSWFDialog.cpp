#include "game/UI_SWF/CSWFDialog.h"

#include "gameutil/GameTime.h"
#include "strings/MenuStringManager.h"

#include "flash/character.h"

#include <cstring>

namespace {

// The last separator after start and at or before limit, or -1.
int LastSeparator(const std::string& text, int start, int last, char separator)
{
    for (int i = std::min(last, int(text.size()) - 1); i > start; --i)
        if (text[size_t(i)] == separator)
            return i;
    return -1;
}

} // namespace

CSWFDialog::CSWFDialog(flash::character* field, int pageLimit, int timePerPage)
    : m_field(field), m_pageLimit(pageLimit > 0 ? pageLimit : 1), m_timePerPage(timePerPage)
{
}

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
    m_separator = std::strcmp(MenuStringManager::GetCurrentLanguage(), "JA") == 0 ? '\x11' : ' ';
    m_text = text;
    m_pageCount = int((text.size() + size_t(m_pageLimit) - 1) / size_t(m_pageLimit));
    m_pageStart = 0;
    m_pageIndex = -1;
    if (text.empty())
        SetCurrentText("");
}

int CSWFDialog::PageEnd(const std::string& text, int s, int n, char separator, bool lastCounted, bool& grow,
                        bool& restStays)
{
    grow = false;
    restStays = false;
    const int length = int(text.size());
    const size_t found = s + n - 1 < length ? text.find(separator, size_t(s + n - 1)) : std::string::npos;
    if (found != std::string::npos) {
        const int p = int(found);
        if (p <= s + n)
            return p;
        const int last = LastSeparator(text, s, s + n, separator);
        return last >= 0 ? last : std::min(s + n, length);
    }
    if (length - s <= n) {
        restStays = true;
        return length;
    }
    const int last = LastSeparator(text, s, s + n, separator);
    grow = lastCounted;
    return last >= 0 ? last : std::min(s + n, length);
}

void CSWFDialog::Update()
{
    if (m_text.empty() || m_pageCount == 0)
        return;
    const unsigned now = GetCurrentTimeMiliseconds();
    if (m_pageIndex >= 0 && int(now - m_lastChange) <= m_timePerPage)
        return;
    m_lastChange = now;
    if (++m_pageIndex >= m_pageCount) {
        m_pageIndex = 0;
        m_pageStart = 0;
    }
    bool grow = false, restStays = false;
    const int start = std::min(m_pageStart, int(m_text.size()));
    const int end = PageEnd(m_text, start, m_pageLimit, m_separator, m_pageIndex == m_pageCount - 1, grow, restStays);
    if (grow)
        ++m_pageCount;
    SetCurrentText(m_text.substr(size_t(start), size_t(end - start)).c_str());
    if (!restStays)
        m_pageStart = end;
}
