// Writes string tables (and the voice-line table) from a readable text source:
//
//   string_table_writer SOURCE OUTDIR
//
// The tables are named after SOURCE without its folder and extension: a source
// "VYREMENU_TEXT.txt" gives "VYREMENU_TEXT_EN", "VYREMENU_TEXT_FR", ... in OUTDIR,
// one per language the source names; texts given without a language go to one
// table named "VYREMENU_TEXT" itself (the voice-line table's form).
//
// Source lines:
//   # ...              a comment; blank lines are skipped
//   count N            (before the first entry) every table is filled up to N
//                      records with empty ones
//   at N               the next entry is record N (0-based); the records
//                      skipped are empty, with empty identifiers
//   [IDENTIFIER]       starts an entry; the identifier is taken as it stands
//   XX = text          the entry's text in language XX (two capital letters)
//   = text             the entry's text in the table without a language
// One blank after "=" is dropped. In a text, \n is a line break, \t a tab, \\ a
// backslash and \xHH the byte HH. An entry without a text in some language
// takes its English text there (empty without one), so that every table of a
// source has the same records.
//
// A record is: identifier length (4 bytes, little-endian), the identifier, text
// length (4 bytes), the text, and one separator byte (0).
#include <osp/AtomicFile.h>

#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{

struct Entry
{
    std::string identifier;
    std::map<std::string, std::string> texts;
};

bool Fail(const std::string& where, const std::string& what)
{
    std::fprintf(stderr, "string_table_writer: %s: %s\n", where.c_str(), what.c_str());
    return false;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

bool Unescape(const std::string& in, std::string& out, const std::string& where)
{
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') {
            out += in[i];
            continue;
        }
        if (++i >= in.size())
            return Fail(where, "a backslash ends the line");
        switch (in[i]) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case '\\':
            out += '\\';
            break;
        case 'x': {
            const int hi = i + 1 < in.size() ? HexDigit(in[i + 1]) : -1;
            const int lo = i + 2 < in.size() ? HexDigit(in[i + 2]) : -1;
            if (hi < 0 || lo < 0)
                return Fail(where, "\\x needs two hexadecimal digits");
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
        }
        default:
            return Fail(where, std::string("unknown escape \\") + in[i]);
        }
    }
    return true;
}

bool IsLanguage(const std::string& key)
{
    return key.empty() || (key.size() == 2 && std::isupper(static_cast<unsigned char>(key[0])) &&
                           std::isupper(static_cast<unsigned char>(key[1])));
}

std::string Trim(const std::string& s)
{
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

bool Parse(const std::string& path, std::vector<Entry>& entries, std::vector<std::string>& languages, long& count)
{
    std::ifstream in(path);
    if (!in)
        return Fail(path, "cannot be read");
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        const std::string where = path + ":" + std::to_string(++number);
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#')
            continue;
        if (trimmed[0] == '[') {
            if (trimmed.back() != ']')
                return Fail(where, "an entry line ends with ]");
            entries.push_back(Entry{trimmed.substr(1, trimmed.size() - 2), {}});
            continue;
        }
        if (trimmed.compare(0, 3, "at ") == 0) {
            const long at = std::strtol(trimmed.c_str() + 3, nullptr, 10);
            if (at < long(entries.size()) || at > 100000)
                return Fail(where, "\"at\" goes back or too far: " + trimmed);
            entries.resize(size_t(at));
            continue;
        }
        if (trimmed.compare(0, 6, "count ") == 0 && entries.empty()) {
            count = std::stol(trimmed.substr(6));
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            return Fail(where, "expected [IDENTIFIER], XX = text or count N");
        if (entries.empty())
            return Fail(where, "a text before the first entry");
        const std::string key = Trim(line.substr(0, equals));
        if (!IsLanguage(key))
            return Fail(where, "a language is two capital letters: " + key);
        std::string raw = line.substr(equals + 1);
        if (!raw.empty() && raw[0] == ' ')
            raw.erase(0, 1);
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        std::string text;
        if (!Unescape(raw, text, where))
            return false;
        if (entries.back().texts.count(key))
            return Fail(where, "a second text in the same language");
        entries.back().texts[key] = text;
        bool known = false;
        for (const std::string& l : languages)
            known = known || l == key;
        if (!known)
            languages.push_back(key);
    }
    return true;
}

void PutString(std::string& out, const std::string& s)
{
    const uint32_t n = static_cast<uint32_t>(s.size());
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(n >> (8 * i));
    out += s;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: string_table_writer SOURCE OUTDIR\n");
        return 2;
    }
    const std::string source = argv[1];
    std::vector<Entry> entries;
    std::vector<std::string> languages;
    long count = 0;
    if (!Parse(source, entries, languages, count))
        return 1;

    std::string name = source.substr(source.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    for (const std::string& language : languages) {
        std::string bytes;
        for (const Entry& entry : entries) {
            auto text = entry.texts.find(language);
            if (text == entry.texts.end())
                text = entry.texts.find("EN");
            PutString(bytes, entry.identifier);
            PutString(bytes, text == entry.texts.end() ? std::string() : text->second);
            bytes += '\0';
        }
        for (long i = static_cast<long>(entries.size()); i < count; ++i) {
            PutString(bytes, std::string());
            PutString(bytes, std::string());
            bytes += '\0';
        }
        const std::string path = std::string(argv[2]) + "/" + name + (language.empty() ? "" : "_" + language);
        std::string message;
        if (!osp::replaceFile(path, bytes.data(), bytes.size(), &message))
            return Fail(path, message), 1;
    }
    return 0;
}
