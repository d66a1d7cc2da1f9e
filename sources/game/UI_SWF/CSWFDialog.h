#pragma once
// The HUD's objective box: a text field that shows a long text page by page,
// turning the page every few seconds (real time) and starting again after the
// last. The field is the movie's and is held weakly; the HUD owns the box.
#include "base/smart_ptr.h"

#include <string>

namespace flash
{
class character;
} // namespace flash

class CSWFDialog
{
public:
    CSWFDialog(flash::character* field, int pageLimit, int timePerPage);

    // A new text: shown from its first page at the next page change; an empty
    // one empties the field at once.
    void SetText(const std::string& text);
    void Update();
    // The box shows in another field from now on.
    void SwitchTarget(flash::character* field);
    void SetTimeToShow(int ms) { m_timePerPage = ms; }
    const std::string& GetText() const { return m_text; }
    // The field's plain text (an edit-text field only).
    void SetCurrentText(const char* text);
    // The page shown now, for tests.
    const std::string& GetShownText() const { return m_shown; }
    int GetPageCount() const { return m_pageCount; }

    // The end of the page starting at start with at most limit characters,
    // cut at a separator where one fits; answers the end and tells whether
    // the page count grows (the text had one page more than counted).
    static int PageEnd(const std::string& text, int start, int limit, char separator, bool lastCounted, bool& grow,
                       bool& restStays);

private:
    flash::weak_ptr<flash::character> m_field;
    std::string m_text;
    std::string m_shown;
    int m_pageStart = 0;
    int m_pageLimit;
    int m_pageIndex = -1;
    int m_pageCount = 0;
    int m_timePerPage;
    unsigned m_lastChange = 0;
    char m_separator = ' ';
};
