/*
 * Loads string tables for the current language and answers lookups by table key and index. Load
 * registers a table under a key computed from its name, and SetLanguage rereads the registered
 * tables in place, so keys and managers stay valid across a change of language. The voice table is
 * kept apart: it is read from one file for all languages, and its clip names are turned into sound
 * indices while loading. Both kinds of file share the same record format and reader. The tables
 * are static and live until ReleaseAll.
 */
#include "strings/MenuStringManager.h"

#include "game/CEngine.h"

#include "CSoundPackDef.h"
#include "base/utf8.h"
#include "io/IFileSystem.h"
#include "io/IReadFile.h"

#include <osp/Log.h>

#include <cstring>

using engine::core::array;
using engine::core::stringc;

// Opened under this name as it stands, without the language suffix the other tables get.
const char* const MenuStringManager::kVfxFileName = "vyredialog_text_vo";

// Keys and items run in parallel: slot i of both describes one table, and the slots below
// m_FilesStringsNum are in use.
int MenuStringManager::m_FilesStringsKeys[kMaxTables];
MenuStringManager::Item MenuStringManager::m_FilesStringsItems[kMaxTables];
int MenuStringManager::m_FilesStringsNum = 0;
stringc MenuStringManager::m_CurrentLanguage;
// The language to fall back on when a table has no file in the new one.
stringc MenuStringManager::m_PrevLanguage;
MenuStringManager* MenuStringManager::m_VfxStrings = nullptr;

namespace
{

// Reads one record's strings from a file that came from the player's disk:
// lengths are checked against what is left of the file before anything is
// allocated, so a damaged file stops the reading instead of overrunning it.
class RecordReader
{
public:
    explicit RecordReader(engine::io::IReadFile* file) : m_file(file) {}

    // Identifier, text and separator; false (nothing taken) when the file ends
    // or lies about a length.
    bool Next(stringc& first, stringc& second) { return String(first) && String(second) && Skip(); }

    // Records the rest of the file could hold at most (9 bytes each at least).
    unsigned MaxRecords() const { return static_cast<unsigned>(Left() / 9 + 1); }

private:
    long Left() const
    {
        const long left = m_file->getSize() - m_file->getPos();
        return left > 0 ? left : 0;
    }

    bool String(stringc& out)
    {
        unsigned char word[4];
        if (m_file->read(word, 4) != 4)
            return false;
        // The length is stored low byte first, whatever the processor's own order: bytes 5, 1, 0,
        // 0 mean 261.
        const uint32_t length = static_cast<uint32_t>(word[0]) | static_cast<uint32_t>(word[1]) << 8 |
                                static_cast<uint32_t>(word[2]) << 16 | static_cast<uint32_t>(word[3]) << 24;
        if (length > static_cast<unsigned long>(Left()))
            return false;
        out = stringc();
        if (length == 0)
            return true;
        array<char> bytes(length);
        bytes.set_used(length);
        if (m_file->read(bytes.pointer(), length) != static_cast<int>(length))
            return false;
        // The text has no terminator in the file, so its length is passed along.
        out = stringc(bytes.const_pointer(), length);
        return true;
    }

    bool Skip()
    {
        // The separator's value is not looked at, but it must be there: a last record without it
        // is not taken.
        char separator;
        return m_file->read(&separator, 1) == 1;
    }

    engine::io::IReadFile* m_file;
};

// Reads up to count records into a table: reserve is told how many the file can
// hold at most, take gets each whole record. A file with fewer records gives one
// warning; the rest of the table stays empty.
template <class Reserve, class Take>
void ReadRecords(engine::io::IReadFile* file, int count, Reserve reserve, Take take)
{
    RecordReader reader(file);
    const unsigned wanted = count > 0 ? static_cast<unsigned>(count) : 0u;
    // Reserves the smaller of the two numbers, so a large count with a short file does not
    // allocate for records that cannot exist. With 500 wanted and 90 bytes left it reserves 11.
    reserve(wanted < reader.MaxRecords() ? wanted : reader.MaxRecords());
    unsigned read = 0;
    stringc first, second;
    for (; read < wanted && reader.Next(first, second); ++read)
        take(first, second);
    if (read < wanted)
        __App_info("VYRE", __LINE__, "%s holds %u of %d records; the rest are empty", file->getFileName(), read, count);
}

// "sound/" + a clip name looked up in the sound table's file names.
int FindClip(const stringc& part)
{
    // Built at the first lookup and kept for the later ones.
    static CSoundPackDef table;
    const stringc name = stringc("sound/") + part;
    for (int i = 0; i < table.GetSoundCount(); ++i)
        if (name == table.GetSoundFileName(i))
            return i;
    return -1;
}

// The row of sound indices of one clip list, parts separated by "\n".
array<int> ClipRow(const stringc& list)
{
    // The row gets exactly kClipsPerLine entries, which getVfxIndex relies on. "A\nnull" gives the
    // index of "sound/a", or -1 if there is none, then -1 for the other columns; parts beyond the
    // last column are ignored.
    array<int> row;
    unsigned at = 0;
    for (int column = 0; column < MenuStringManager::kClipsPerLine; ++column) {
        if (at >= list.size()) {
            row.push_back(-1);
            continue;
        }
        const int end = list.findNext('\n', at);
        const unsigned stop = end < 0 ? list.size() : static_cast<unsigned>(end);
        stringc part = list.subString(at, static_cast<int>(stop - at));
        // After the last part this lies past the end of the list, so the remaining columns take
        // the -1 branch above.
        at = stop + 1;
        part.make_lower();
        part.trim();
        row.push_back(part.size() == 0 || part == "null" ? -1 : FindClip(part));
    }
    return row;
}

} // namespace

MenuStringManager::MenuStringManager() {}

// Adds up the characters, starting from -1: "ab" gives 97 + 98 - 1 = 194. The order of the letters
// does not count, so table names need different sums, as lookups go by the key alone.
int MenuStringManager::KeyOf(const char* name)
{
    int key = -1;
    for (const char* c = name; *c; ++c)
        key += static_cast<signed char>(*c);
    return key;
}

int MenuStringManager::FindKey(int key)
{
    for (int i = 0; i < m_FilesStringsNum; ++i)
        if (m_FilesStringsKeys[i] == key)
            return i;
    return -1;
}

// The caller owns the file and must drop it. Null, for a missing file or device, is an answer the
// callers handle.
engine::io::IReadFile* MenuStringManager::OpenTable(const char* name)
{
    engine::io::IFileSystem* fs = CEngine::s_device ? CEngine::s_device->getFileSystem() : nullptr;
    return fs ? fs->createAndOpenFile(name) : nullptr;
}

// A table already registered is not read again, and its first count stays. The language should be
// set before the first Load, as it is part of the file name: "menu" in "EN" opens "menu_EN".
int MenuStringManager::Load(const char* name, int count)
{
    if (!name)
        return -1;
    const int key = KeyOf(name);
    if (FindKey(key) >= 0)
        return key;
    // The name must leave room for its terminator, as it is copied with strcpy below. The key is
    // returned even when the table is refused; lookups with it then find no table.
    if (m_FilesStringsNum >= kMaxTables || std::strlen(name) >= static_cast<size_t>(kNameSize)) {
        __App_info("VYRE", __LINE__, "string table %s not registered", name);
        return key;
    }
    const stringc fileName = stringc(name) + "_" + m_CurrentLanguage;
    engine::io::IReadFile* file = OpenTable(fileName.c_str());
    MenuStringManager* manager = new MenuStringManager();
    // A missing file still leaves a registered, empty table, which a later change of language can
    // fill.
    manager->LoadStringFromFile(file, count);
    if (file)
        file->drop();

    Item& item = m_FilesStringsItems[m_FilesStringsNum];
    std::strcpy(item.name, name);
    item.manager = manager;
    m_FilesStringsKeys[m_FilesStringsNum] = key;
    ++m_FilesStringsNum;
    return key;
}

void MenuStringManager::LoadStringFromFile(engine::io::IReadFile* file, int count)
{
    // Keeps the count asked for, not the number read: getMax reports it, and ReloadStrings passes
    // it on for the next language.
    m_count = count;
    // Pointers that getString or getIndexString gave out earlier end here and must be fetched
    // again after a reload.
    m_texts.clear();
    m_identifiers.clear();
    if (!file) {
        __App_info("VYRE", __LINE__, "string table file missing; its %d texts are empty", count);
        return;
    }
    ReadRecords(
        file, count,
        [this](unsigned n) {
            m_texts.reallocate(n);
            m_identifiers.reallocate(n);
        },
        [this](const stringc& identifier, const stringc& text) {
            // Both lists grow together, so an index found by getStringID also fits getString.
            m_identifiers.push_back(identifier);
            m_texts.push_back(text);
        });
}

void MenuStringManager::SetLanguage(const char* code)
{
    stringc upper(code ? code : "");
    // Codes are compared and used in file names in upper case, so "en" and "EN" are one language
    // and a repeat costs no reload.
    upper.make_upper();
    if (upper == m_CurrentLanguage)
        return;
    // Has to be saved before the new code replaces it, since Reload may return to it.
    m_PrevLanguage = m_CurrentLanguage;
    m_CurrentLanguage = upper;
    ReloadStrings();
}

void MenuStringManager::ReloadStrings()
{
    for (int i = 0; i < m_FilesStringsNum; ++i) {
        const Item& item = m_FilesStringsItems[i];
        Reload(item.name, m_FilesStringsKeys[i], item.manager->m_count);
    }
}

void MenuStringManager::Reload(const char* name, int key, int count)
{
    MenuStringManager* manager = GetMenuStringManager(key);
    if (!manager)
        return;
    engine::io::IReadFile* file = OpenTable((stringc(name) + "_" + m_CurrentLanguage).c_str());
    if (!file) {
        // This changes the language for the whole class, so the tables reloaded after this one
        // open in the previous language too.
        m_CurrentLanguage = m_PrevLanguage;
        file = OpenTable((stringc(name) + "_" + m_CurrentLanguage).c_str());
    }
    manager->LoadStringFromFile(file, count);
    if (file)
        file->drop();
}

MenuStringManager* MenuStringManager::GetMenuStringManager(int key)
{
    const int index = FindKey(key);
    return index < 0 ? nullptr : m_FilesStringsItems[index].manager;
}

int MenuStringManager::getMax(int key)
{
    MenuStringManager* manager = GetMenuStringManager(key);
    return manager ? manager->m_count : -1;
}

const char* MenuStringManager::Answer(array<stringc>& strings, int index, int count)
{
    // Two limits are needed: count bounds what the table promises, and the size bounds what the
    // file really held. An index between them gives an empty text.
    if (index < 0 || index >= count || static_cast<unsigned>(index) >= strings.size())
        return "";
    stringc& stored = strings[static_cast<unsigned>(index)];
    if (m_CurrentLanguage == "JA") {
        // A space can become two bytes: room for twice the text.
        const int room = static_cast<int>(stored.size()) * 2 + 1;
        // The extra byte holds the terminator: a text of 10 bytes gets room for 21.
        array<char> converted(static_cast<unsigned>(room));
        converted.set_used(static_cast<unsigned>(room));
        flash::format_utf_text(stored.c_str(), converted.pointer(), room, '|');
        stored = converted.const_pointer();
    }
    return stored.c_str();
}

// An unknown table gives null, while a bad index in a known table gives an empty string, so
// callers have to allow for both.
const char* MenuStringManager::getString(int index, int key)
{
    MenuStringManager* manager = GetMenuStringManager(key);
    return manager ? Answer(manager->m_texts, index, manager->m_count) : nullptr;
}

const char* MenuStringManager::getIndexString(int index, int key)
{
    MenuStringManager* manager = GetMenuStringManager(key);
    return manager ? Answer(manager->m_identifiers, index, manager->m_count) : nullptr;
}

// Compares identifiers one by one, with case, so the first of two equal ones wins.
int MenuStringManager::getStringID(const char* identifier, int key)
{
    if (!identifier || !identifier[0])
        return -1;
    MenuStringManager* manager = GetMenuStringManager(key);
    if (!manager)
        return -1;
    for (unsigned i = 0; i < manager->m_identifiers.size(); ++i)
        if (manager->m_identifiers[i] == identifier)
            return static_cast<int>(i);
    return -1;
}

// Appends the number to whatever text already holds. In English 1234567 becomes "1234,567"; in
// Spanish and French 1234 stays as it is and 12345 becomes "12 345". A language not named here
// gets no separator.
void MenuStringManager::GetFormatedText(stringc& text, int number)
{
    text += number;
    // Leaves out negative numbers as well, and ensures that at least three digits end the text
    // when it is split below.
    if (number < 1000)
        return;
    const char* separator = nullptr;
    if (m_CurrentLanguage == "EN" || m_CurrentLanguage == "JA")
        separator = ",";
    else if (m_CurrentLanguage == "DE")
        separator = ".";
    else if (m_CurrentLanguage == "IT")
        separator = " ";
    else if ((m_CurrentLanguage == "ES" || m_CurrentLanguage == "FR") && number >= 10000)
        separator = " ";
    if (!separator)
        return;
    // One separator only, before the last three digits, whatever the length.
    const unsigned at = text.size() - 3;
    text = text.subString(0, static_cast<int>(at)) + separator + text.subString(at, 3);
}

// Replaces the earlier voice table. Even when the file is missing a new, empty one is put in
// place, and getVfxIndex then answers -1.
void MenuStringManager::LoadVfxStrings(int count)
{
    delete m_VfxStrings;
    m_VfxStrings = nullptr;
    engine::io::IReadFile* file = OpenTable(kVfxFileName);
    MenuStringManager* manager = new MenuStringManager();
    manager->LoadVfxStringFromFile(file, count);
    if (file)
        file->drop();
    m_VfxStrings = manager;
}

void MenuStringManager::LoadVfxStringFromFile(engine::io::IReadFile* file, int count)
{
    m_count = count;
    m_voiceRows.clear();
    m_clipLists.clear();
    m_voiceIdentifiers.clear();
    if (!file) {
        __App_info("VYRE", __LINE__, "the File %s could not be open", kVfxFileName);
        return;
    }
    ReadRecords(
        file, count, [this](unsigned n) { m_voiceRows.reallocate(n); },
        [this](const stringc& identifier, const stringc& clips) {
            // One entry goes into each of the three lists per record, keeping their indices
            // aligned.
            m_voiceIdentifiers.push_back(identifier);
            m_clipLists.push_back(clips);
            m_voiceRows.push_back(ClipRow(clips));
        });
}

// The row is checked against the rows really read, not the count asked for. The answer -1 covers a
// bad position and also a column with no clip or an unknown one.
int MenuStringManager::getVfxIndex(int row, int column)
{
    if (!m_VfxStrings || row < 0 || column < 0 || column >= kClipsPerLine ||
        static_cast<unsigned>(row) >= m_VfxStrings->m_voiceRows.size())
        return -1;
    return m_VfxStrings->m_voiceRows[static_cast<unsigned>(row)][static_cast<unsigned>(column)];
}

void MenuStringManager::ReleaseAll()
{
    for (int i = 0; i < m_FilesStringsNum; ++i)
        delete m_FilesStringsItems[i].manager;
    // The old keys and items stay in the arrays but are out of reach once the number is 0.
    m_FilesStringsNum = 0;
    delete m_VfxStrings;
    m_VfxStrings = nullptr;
    // With the language emptied, the next SetLanguage with a real code is not mistaken for a
    // repeat.
    m_CurrentLanguage = stringc();
    m_PrevLanguage = stringc();
}
