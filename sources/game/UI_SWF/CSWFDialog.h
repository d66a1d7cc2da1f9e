#pragma once
// The HUD's objective box: a text field that shows a long text page by page,
// turning the page every few seconds (real time) and starting again after the
// last. The field is the movie's and is held weakly; the HUD owns the box.
#include "base/smart_ptr.h"

#include <string>
#include <vector>

namespace flash
{
class character;
} // namespace flash

class CSWFDialog
{
public:
    // pageLimit: the characters a page may hold (not bytes: a Japanese character
    // is three).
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
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }

    // The pages of a text, each at most limit characters: as few as the limit
    // allows, cut only where a phrase may end and as even as they can be, so that
    // no page is a lone word. A phrase may end at a space (not before a number,
    // which stays with its word) and, in Japanese, which has no spaces, after its
    // punctuation and where a particle or ending in hiragana meets the next word;
    // never before a closing mark, a prolonged sound or a small kana. A run longer
    // than the limit with nowhere to cut is cut at the limit. A text that fits is
    // one page as it is; the pages of a longer one leave out the spaces they are
    // cut at.
    static std::vector<std::string> Pages(const std::string& text, int limit);

private:
    flash::weak_ptr<flash::character> m_field;
    std::string m_text;
    std::vector<std::string> m_pages;
    std::string m_shown;
    int m_pageLimit;
    int m_pageIndex = -1;
    int m_timePerPage;
    unsigned m_lastChange = 0;
};
