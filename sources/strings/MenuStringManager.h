#pragma once
// The string tables: every text the menus, the HUD and the radio dialogue show,
// one file per table and language in the asset archives, and the voice-line
// table that names the sound clips of each dialogue line.
//
// Tables are registered for the whole run under a key (a checksum of the table
// name) and all switch language together. Table files come from the player's
// disk: a missing, short or damaged file leaves the records it does not hold
// empty (empty texts, no identifiers) with one warning line; nothing is read
// past the file or allocated beyond what the file can hold.
// Answers are pointers into the tables, valid until the next language change.
#include "core/array.h"
#include "core/string.h"

namespace engine
{
namespace io
{
class IReadFile;
} // namespace io
} // namespace engine

class MenuStringManager
{
public:
    static const int kMaxTables = 1040;
    static const int kNameSize = 128;
    static const int kClipsPerLine = 15;
    static const char* const kVfxFileName;

    MenuStringManager();

    // Loads name + "_" + the current language unless a table with the same key
    // is registered already; answers the key.
    static int Load(const char* name, int count);
    // Reads up to count records; a missing file leaves the table empty.
    void LoadStringFromFile(engine::io::IReadFile* file, int count);

    // Switches every table to the upper-cased code, unless it is the current one.
    static void SetLanguage(const char* code);
    // Re-reads every table in registration order.
    static void ReloadStrings();
    // Re-reads one table; when its file is missing in the current language,
    // the language falls back to the previous one for this and later tables.
    static void Reload(const char* name, int key, int count);
    static const char* GetCurrentLanguage() { return m_CurrentLanguage.c_str(); }

    static MenuStringManager* GetMenuStringManager(int key);
    // The count the table was loaded with; -1 for an unknown key.
    static int getMax(int key);
    // The text at index; null for an unknown key, empty for a record the file
    // did not hold or an index outside the table. In Japanese, in its Japanese form.
    static const char* getString(int index, int key);
    // The identifier at index, in the same way.
    static const char* getIndexString(int index, int key);
    // The first index whose identifier equals identifier; -1 for an empty
    // identifier, an unknown key or no such entry.
    static int getStringID(const char* identifier, int key);
    // Appends number, with the current language's thousands separator.
    static void GetFormatedText(engine::core::stringc& text, int number);

    // Reads the voice-line table "vyredialog_text_vo" for count dialogue lines.
    static void LoadVfxStrings(int count);
    void LoadVfxStringFromFile(engine::io::IReadFile* file, int count);
    // The sound index of clip column (0 to 14) of dialogue line row; -1 when the
    // column names no clip or lies outside the table.
    static int getVfxIndex(int row, int column);

    // Forgets every table and the languages (the application never does).
    static void ReleaseAll();
    // True while a table or the voice-line table is loaded: until ReleaseAll.
    static bool HoldsTables() { return m_FilesStringsNum > 0 || m_VfxStrings; }

private:
    struct Item
    {
        char name[kNameSize];
        MenuStringManager* manager;
    };

    static int KeyOf(const char* name);
    static int FindKey(int key);
    static engine::io::IReadFile* OpenTable(const char* name);
    // The stored string at index, converted in place for Japanese.
    static const char* Answer(engine::core::array<engine::core::stringc>& strings, int index, int count);

    engine::core::array<engine::core::array<int>> m_voiceRows;
    engine::core::array<engine::core::stringc> m_texts;
    engine::core::array<engine::core::stringc> m_identifiers;
    engine::core::array<engine::core::stringc> m_clipLists;
    engine::core::array<engine::core::stringc> m_voiceIdentifiers;
    int m_count = 0;

    static int m_FilesStringsKeys[kMaxTables];
    static Item m_FilesStringsItems[kMaxTables];
    static int m_FilesStringsNum;
    static engine::core::stringc m_CurrentLanguage;
    static engine::core::stringc m_PrevLanguage;
    static MenuStringManager* m_VfxStrings;
};
