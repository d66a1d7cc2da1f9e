// Writes a relocatable resource image ("BRES") from a small text description.
//
//   bres_writer DESCRIPTION OUTPUT
//
// Description, one directive per line ('#' starts a comment):
//   block NAME        start a record (4-byte aligned); NAME labels its start
//   label NAME        label the current position
//   align N           pad with zeros to a multiple of N
//   u8|u16|u32|i32 V...   little-endian integers (decimal or 0x hex)
//   f32 V...          32-bit floats
//   ptr NAME[+K]|0    32-bit link to a label (plus K bytes); 0 is a null link
//   str "TEXT"        32-bit link to a zero-terminated text kept after the records
//   text "TEXT"       the text itself, zero-terminated, in place
//   vec COUNT NAME|0  array slot: 32-bit count, then a link to the first element
//   root NAME         the record the header's root field links to
// Texts take the escapes \" \\ \n \t and \xHH.
//
// Layout: the 32-byte header, the relocation table directly after it (so a
// loader may read the table apart), the records in order, then the texts.
// Entry 0 names the header's table field, entry 1 the root field, the rest
// every link written by ptr, str and vec (null links are not listed).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

struct Fixup
{
    size_t at;         // offset in the record area
    std::string label; // target label, or empty for a text
    int64_t addend;
    size_t text; // index into the text pool when label is empty
};

struct Writer
{
    std::vector<unsigned char> body; // records, offsets relative to the record area
    std::map<std::string, size_t> labels;
    std::vector<Fixup> fixups;
    std::vector<std::string> texts;
    std::string root;
    int line = 0;

    [[noreturn]] void fail(const std::string& what)
    {
        std::fprintf(stderr, "bres_writer: line %d: %s\n", line, what.c_str());
        std::exit(1);
    }

    void put(uint64_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            body.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }

    void align(size_t n)
    {
        if (n == 0)
            fail("align 0");
        while (body.size() % n)
            body.push_back(0);
    }

    void label(const std::string& name)
    {
        if (!labels.emplace(name, body.size()).second)
            fail("label defined twice: " + name);
    }

    int64_t number(const std::string& tok)
    {
        char* end = nullptr;
        const long long v = std::strtoll(tok.c_str(), &end, 0);
        if (tok.empty() || *end)
            fail("not a number: " + tok);
        return v;
    }

    void link(const std::string& target)
    {
        if (target == "0") {
            put(0, 4);
            return;
        }
        std::string name = target;
        int64_t addend = 0;
        const size_t plus = target.find('+');
        if (plus != std::string::npos) {
            name = target.substr(0, plus);
            addend = number(target.substr(plus + 1));
        }
        fixups.push_back({body.size(), name, addend, 0});
        put(0, 4);
    }

    std::string quoted(std::istringstream& in)
    {
        in >> std::ws;
        if (in.get() != '"')
            fail("text must be quoted");
        std::string out;
        for (;;) {
            const int c = in.get();
            if (c == EOF)
                fail("unterminated text");
            if (c == '"')
                break;
            if (c != '\\') {
                out.push_back(char(c));
                continue;
            }
            const int e = in.get();
            switch (e) {
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case '"':
                out.push_back('"');
                break;
            case '\\':
                out.push_back('\\');
                break;
            case 'x': {
                char hex[3] = {char(in.get()), char(in.get()), 0};
                out.push_back(char(std::strtol(hex, nullptr, 16)));
                break;
            }
            default:
                fail("bad escape");
            }
        }
        if (out.find('\0') != std::string::npos)
            fail("texts cannot hold a zero byte");
        return out;
    }

    // Cuts a '#' comment that is not inside a quoted text.
    static std::string uncomment(const std::string& text)
    {
        bool quoted = false;
        for (size_t i = 0; i < text.size(); ++i) {
            if (quoted && text[i] == '\\')
                ++i;
            else if (text[i] == '"')
                quoted = !quoted;
            else if (!quoted && text[i] == '#')
                return text.substr(0, i);
        }
        return text;
    }

    void directive(const std::string& line)
    {
        std::istringstream in(uncomment(line));
        std::string op;
        if (!(in >> op))
            return;
        std::string tok;
        if (op == "block") {
            align(4);
            if (!(in >> tok))
                fail("block needs a name");
            label(tok);
        } else if (op == "label") {
            if (!(in >> tok))
                fail("label needs a name");
            label(tok);
        } else if (op == "align") {
            in >> tok;
            align(size_t(number(tok)));
        } else if (op == "u8" || op == "u16" || op == "u32" || op == "i32") {
            const int bytes = op == "u8" ? 1 : op == "u16" ? 2 : 4;
            while (in >> tok)
                put(uint64_t(number(tok)), bytes);
        } else if (op == "f32") {
            while (in >> tok) {
                const float f = std::strtof(tok.c_str(), nullptr);
                uint32_t bits;
                std::memcpy(&bits, &f, 4);
                put(bits, 4);
            }
        } else if (op == "ptr") {
            if (!(in >> tok))
                fail("ptr needs a target");
            link(tok);
        } else if (op == "str") {
            const std::string s = quoted(in);
            size_t index = texts.size();
            for (size_t i = 0; i < texts.size(); ++i)
                if (texts[i] == s)
                    index = i;
            if (index == texts.size())
                texts.push_back(s);
            fixups.push_back({body.size(), std::string(), 0, index});
            put(0, 4);
        } else if (op == "text") {
            const std::string s = quoted(in);
            body.insert(body.end(), s.begin(), s.end());
            body.push_back(0);
        } else if (op == "vec") {
            std::string target;
            if (!(in >> tok >> target))
                fail("vec needs a count and a target");
            put(uint64_t(number(tok)), 4);
            link(target);
        } else if (op == "root") {
            if (!(in >> root))
                fail("root needs a name");
        } else {
            fail("unknown directive " + op);
        }
        if (in >> tok)
            fail("extra text: " + tok);
    }

    std::vector<unsigned char> image()
    {
        align(4);
        std::vector<size_t> textAt;
        for (const std::string& s : texts) {
            textAt.push_back(body.size());
            body.insert(body.end(), s.begin(), s.end());
            body.push_back(0);
        }
        align(4);

        const size_t count = 2 + fixups.size();
        const size_t base = 32 + 4 * count; // file offset of the record area
        auto resolve = [&](const std::string& name, int64_t addend) -> uint32_t {
            auto it = labels.find(name);
            if (it == labels.end())
                fail("unknown label " + name);
            return uint32_t(int64_t(base + it->second) + addend);
        };

        std::vector<unsigned char> out(32 + 4 * count);
        auto store = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                out[at + i] = static_cast<unsigned char>(v >> (8 * i));
        };
        std::memcpy(out.data(), "BRES", 4);
        out[4] = 1;                 // format version, ignored by the loader
        store(8, 32);               // table offset
        store(16, uint32_t(count)); // entries
        store(20, 32);              // table offset inside the image
        store(28, root.empty() ? 0 : resolve(root, 0));
        store(32, 20);
        store(36, 28);
        for (size_t i = 0; i < fixups.size(); ++i) {
            const Fixup& f = fixups[i];
            const uint32_t target = f.label.empty() ? uint32_t(base + textAt[f.text]) : resolve(f.label, f.addend);
            for (int b = 0; b < 4; ++b)
                body[f.at + b] = static_cast<unsigned char>(target >> (8 * b));
            store(40 + 4 * i, uint32_t(base + f.at));
        }
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bres_writer DESCRIPTION OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "bres_writer: cannot read %s\n", argv[1]);
        return 1;
    }
    Writer w;
    std::string text;
    while (std::getline(in, text)) {
        ++w.line;
        w.directive(text);
    }
    const std::vector<unsigned char> image = w.image();
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    if (!out) {
        std::fprintf(stderr, "bres_writer: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
