// Writes a native texture file ("BTEX": the 8-byte head, a PVR header of the
// version 2 layout and the levels, largest first) whose every level is one
// solid colour, so that a reader can check each level it uploads.
//
//   btex_writer [--alpha] TYPE WIDTH HEIGHT OUTPUT COLOUR...
//
// TYPE: a pixel-type code of the container (0x01, 0x10 to 0x13, 0x15 to 0x19)
// or one of the names argb1555, rgba4444, rgba5551, rgba8888, rgb565, rgb888,
// l8, la88, pvrtc2, pvrtc4. COLOUR: RRGGBBAA in hex, one per level; the number
// of colours is the number of levels (the mipmap count is one less).
// PVRTC levels are blocks whose colour A is the level's colour and whose
// modulation picks colour A everywhere; --alpha writes them in the
// translucent colour form and sets the header's alpha flag. The file is
// replaced whole (osp/AtomicFile.h).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <osp/AtomicFile.h>

namespace
{

struct Type
{
    const char* Name;
    unsigned Code;
    unsigned BitsPerPixel;
    unsigned BlockWidth; // 1 for uncompressed types
};

const Type kTypes[] = {
    {"argb1555", 0x01, 16, 1}, {"rgba4444", 0x10, 16, 1}, {"rgba5551", 0x11, 16, 1}, {"rgba8888", 0x12, 32, 1},
    {"rgb565", 0x13, 16, 1},   {"rgb888", 0x15, 24, 1},   {"l8", 0x16, 8, 1},        {"la88", 0x17, 16, 1},
    {"pvrtc2", 0x18, 2, 8},    {"pvrtc4", 0x19, 4, 4},
};

struct Colour
{
    unsigned R, G, B, A;
};

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

void put16(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// One texel of an uncompressed type, in the byte order GL reads it.
void putTexel(std::vector<uint8_t>& out, unsigned code, const Colour& c)
{
    switch (code) {
    case 0x01: // A1R5G5B5 word
        put16(out, (c.A >= 128 ? 0x8000u : 0u) | (c.R >> 3) << 10 | (c.G >> 3) << 5 | (c.B >> 3));
        break;
    case 0x10:
        put16(out, (c.R >> 4) << 12 | (c.G >> 4) << 8 | (c.B >> 4) << 4 | (c.A >> 4));
        break;
    case 0x11:
        put16(out, (c.R >> 3) << 11 | (c.G >> 3) << 6 | (c.B >> 3) << 1 | (c.A >= 128 ? 1u : 0u));
        break;
    case 0x12:
        out.insert(out.end(), {uint8_t(c.R), uint8_t(c.G), uint8_t(c.B), uint8_t(c.A)});
        break;
    case 0x13:
        put16(out, (c.R >> 3) << 11 | (c.G >> 2) << 5 | (c.B >> 3));
        break;
    case 0x15:
        out.insert(out.end(), {uint8_t(c.R), uint8_t(c.G), uint8_t(c.B)});
        break;
    case 0x16:
        out.push_back(uint8_t(c.R));
        break;
    case 0x17:
        out.insert(out.end(), {uint8_t(c.R), uint8_t(c.A)});
        break;
    default:
        break;
    }
}

// One PVRTC block: modulation 0 (all colour A), colour A the level's colour,
// colour B black; the mode bit clear.
void putBlock(std::vector<uint8_t>& out, const Colour& c, bool alpha)
{
    uint32_t colours;
    if (!alpha) {
        // Opaque: A is RGB 5-5-4 with bit 15 set; B is RGB 5-5-5 with bit 31 set.
        colours = 0x80000000u | 0x8000u | (c.R >> 3) << 10 | (c.G >> 3) << 5 | (c.B >> 4) << 1;
    } else {
        // Translucent: A is ARGB 3-4-4-3; B is ARGB 3-4-4-4.
        colours = (c.A >> 5) << 12 | (c.R >> 4) << 8 | (c.G >> 4) << 4 | (c.B >> 5) << 1;
    }
    put32(out, 0);
    put32(out, colours);
}

bool parseColour(const char* text, Colour& c)
{
    if (std::strlen(text) != 8)
        return false;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text, &end, 16);
    if (*end)
        return false;
    c = Colour{unsigned(v >> 24) & 0xFF, unsigned(v >> 16) & 0xFF, unsigned(v >> 8) & 0xFF, unsigned(v) & 0xFF};
    return true;
}

int usage()
{
    std::fprintf(stderr, "usage: btex_writer [--alpha] TYPE WIDTH HEIGHT OUTPUT RRGGBBAA...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int arg = 1;
    bool alpha = false;
    if (arg < argc && std::strcmp(argv[arg], "--alpha") == 0) {
        alpha = true;
        ++arg;
    }
    if (argc - arg < 5)
        return usage();
    const Type* type = nullptr;
    for (const Type& t : kTypes)
        if (std::strcmp(argv[arg], t.Name) == 0 || std::strtoul(argv[arg], nullptr, 0) == t.Code)
            type = &t;
    const long width = std::strtol(argv[arg + 1], nullptr, 10);
    const long height = std::strtol(argv[arg + 2], nullptr, 10);
    const std::string output = argv[arg + 3];
    std::vector<Colour> colours;
    for (int i = arg + 4; i < argc; ++i) {
        Colour c;
        if (!parseColour(argv[i], c))
            return usage();
        colours.push_back(c);
    }
    if (!type || width < 1 || height < 1 || width > 4096 || height > 4096)
        return usage();

    // The levels, largest first.
    std::vector<uint8_t> data;
    long w = width, h = height;
    for (const Colour& c : colours) {
        if (type->BlockWidth == 1) {
            for (long i = 0; i < w * h; ++i)
                putTexel(data, type->Code, c);
        } else {
            const long blocks = std::max(w / long(type->BlockWidth), 2L) * std::max(h / 4, 2L);
            for (long i = 0; i < blocks; ++i)
                putBlock(data, c, alpha);
        }
        w = std::max(w / 2, 1L);
        h = std::max(h / 2, 1L);
    }

    std::vector<uint8_t> file = {'B', 'T', 'E', 'X', 'p', 'v', 'r', 0};
    put32(file, 52);
    put32(file, uint32_t(height));
    put32(file, uint32_t(width));
    put32(file, uint32_t(colours.size() - 1));
    put32(file, type->Code | (alpha && type->BlockWidth > 1 ? 0x8000u : 0u));
    put32(file, uint32_t(data.size()));
    put32(file, type->BitsPerPixel);
    for (int i = 0; i < 4; ++i)
        put32(file, 0); // channel masks, not read
    file.insert(file.end(), {'P', 'V', 'R', '!'});
    put32(file, 1);
    file.insert(file.end(), data.begin(), data.end());

    osp::AtomicFile out;
    if (!out.open(output) || !out.write(file.data(), file.size()) || !out.commit()) {
        std::fprintf(stderr, "btex_writer: %s\n", out.message().c_str());
        return 1;
    }
    return 0;
}
