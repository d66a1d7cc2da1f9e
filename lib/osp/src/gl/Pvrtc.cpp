// Software decoding of PVRTC (version 1) levels: 4 bits per texel in 4x4 blocks or 2 bits per
// texel in 8x4 blocks. Each block is a 64-bit little-endian word: modulation data in the low
// half, two colours and the mode flag in the high half. Blocks are stored in Morton order.
// A texel blends the two colours of the four blocks whose centres surround it (bilinear), then
// mixes colour A and colour B by its modulation weight (in eighths).
#include "GlInternal.h"

#include <algorithm>
#include <cstring>

namespace osp::gl {
namespace {

struct Colour {
    int r, g, b, a;  // red, green, blue in 5 bits, alpha in 4 bits
};

int widen4to5(unsigned v) { return static_cast<int>((v << 1) | (v >> 3)); }
int widen3to5(unsigned v) { return static_cast<int>((v << 2) | (v >> 1)); }

// Colour A: bits 1-15 of the colour word. Opaque (bit 15): RGB 5-5-4; else ARGB 3-4-4-3.
Colour colourA(uint32_t c)
{
    if (c & 0x8000u)
        return {static_cast<int>((c >> 10) & 0x1F), static_cast<int>((c >> 5) & 0x1F), widen4to5((c >> 1) & 0xF), 0xF};
    return {widen4to5((c >> 8) & 0xF), widen4to5((c >> 4) & 0xF), widen3to5((c >> 1) & 0x7),
            static_cast<int>(((c >> 12) & 0x7) << 1)};
}

// Colour B: bits 16-31. Opaque (bit 31): RGB 5-5-5; else ARGB 3-4-4-4.
Colour colourB(uint32_t c)
{
    if (c & 0x80000000u)
        return {static_cast<int>((c >> 26) & 0x1F), static_cast<int>((c >> 21) & 0x1F),
                static_cast<int>((c >> 16) & 0x1F), 0xF};
    return {widen4to5((c >> 24) & 0xF), widen4to5((c >> 20) & 0xF), widen4to5((c >> 16) & 0xF),
            static_cast<int>(((c >> 28) & 0x7) << 1)};
}

bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Morton index of block (x, y) among w x h blocks (powers of two): y takes the even bits,
// x the odd ones, as far as the smaller side goes; the rest of the longer side sits above.
size_t twiddle(unsigned x, unsigned y, unsigned w, unsigned h)
{
    const unsigned minSide = w < h ? w : h;
    size_t out = 0;
    unsigned shift = 0;
    for (unsigned bit = 1; bit < minSide; bit <<= 1, ++shift) {
        if (y & bit) out |= size_t(1) << (2 * shift);
        if (x & bit) out |= size_t(1) << (2 * shift + 1);
    }
    const unsigned rest = (w < h ? y : x) >> shift;
    return out | (size_t(rest) << (2 * shift));
}

int blockWidth(GLenum format)
{
    return format == GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG || format == GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG ? 8 : 4;
}

}  // namespace

bool isPvrtcFormat(GLenum f)
{
    return f == GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG || f == GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG ||
           f == GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG || f == GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG;
}

size_t pvrtcLevelSize(GLenum format, int width, int height)
{
    if (!isPvrtcFormat(format) || width <= 0 || height <= 0) return 0;
    const size_t bx = std::max(width / blockWidth(format), 2);
    const size_t by = std::max(height / 4, 2);
    return bx * by * 8;
}

bool decodePvrtc(GLenum format, int width, int height, const void* data, size_t size, std::vector<uint8_t>& rgba)
{
    if (!isPvrtcFormat(format) || !isPowerOfTwo(width) || !isPowerOfTwo(height) || !data ||
        size < pvrtcLevelSize(format, width, height))
        return false;
    const bool twoBit = blockWidth(format) == 8;
    const bool hasAlpha =
        format == GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG || format == GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG;
    const int bw = twoBit ? 8 : 4, bh = 4;
    const unsigned blocksX = static_cast<unsigned>(std::max(width / bw, 2));
    const unsigned blocksY = static_cast<unsigned>(std::max(height / bh, 2));
    const int dw = static_cast<int>(blocksX) * bw, dh = static_cast<int>(blocksY) * bh;

    // Blocks in raster order.
    struct Block {
        uint32_t modulation;
        bool modeFlag;
        Colour a, b;
    };
    std::vector<Block> blocks(size_t(blocksX) * blocksY);
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (unsigned y = 0; y < blocksY; ++y)
        for (unsigned x = 0; x < blocksX; ++x) {
            const uint8_t* p = bytes + twiddle(x, y, blocksX, blocksY) * 8;
            const uint32_t mod = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
            const uint32_t col = uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
            blocks[size_t(y) * blocksX + x] = {mod, (col & 1) != 0, colourA(col), colourB(col)};
        }
    auto blockAt = [&](int bx, int by) -> const Block& {
        bx = (bx % int(blocksX) + int(blocksX)) % int(blocksX);
        by = (by % int(blocksY) + int(blocksY)) % int(blocksY);
        return blocks[size_t(by) * blocksX + size_t(bx)];
    };

    // Modulation weight (0..8) of every texel of the padded image; -1 marks a texel that
    // the 2-bit interpolated mode fills from its neighbours; punch marks transparent texels.
    static const int kWeights[4] = {0, 3, 5, 8};
    static const int kPunchWeights[4] = {0, 4, 4, 8};
    std::vector<int> weight(size_t(dw) * dh);
    std::vector<uint8_t> punch(size_t(dw) * dh, 0);
    std::vector<uint8_t> fillMode(size_t(dw) * dh, 0);  // 1 both axes, 2 horizontal, 3 vertical
    for (unsigned by = 0; by < blocksY; ++by)
        for (unsigned bx = 0; bx < blocksX; ++bx) {
            const Block& blk = blocks[size_t(by) * blocksX + bx];
            uint32_t bits = blk.modulation;
            auto at = [&](int x, int y) { return size_t(int(by) * bh + y) * size_t(dw) + size_t(int(bx) * bw + x); };
            if (!twoBit) {
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 4; ++x) {
                        const unsigned v = (bits >> (2 * (y * 4 + x))) & 3;
                        weight[at(x, y)] = blk.modeFlag ? kPunchWeights[v] : kWeights[v];
                        punch[at(x, y)] = blk.modeFlag && v == 2;
                    }
            } else if (!blk.modeFlag) {
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 8; ++x) weight[at(x, y)] = (bits >> (y * 8 + x)) & 1 ? 8 : 0;
            } else {
                uint8_t mode = 1;
                if (bits & 1) {
                    mode = (bits & (1u << 20)) ? 3 : 2;
                    bits = (bits & (1u << 21)) ? bits | (1u << 20) : bits & ~(1u << 20);
                }
                bits = (bits & 2) ? bits | 1u : bits & ~1u;
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 8; ++x) {
                        if (((x ^ y) & 1) == 0) {
                            weight[at(x, y)] = kWeights[bits & 3];
                            bits >>= 2;
                        } else {
                            weight[at(x, y)] = -1;
                            fillMode[at(x, y)] = mode;
                        }
                    }
            }
        }
    if (twoBit) {
        auto stored = [&](int x, int y) {
            x = (x % dw + dw) % dw;
            y = (y % dh + dh) % dh;
            return weight[size_t(y) * dw + size_t(x)];
        };
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x) {
                const size_t k = size_t(y) * dw + size_t(x);
                if (weight[k] >= 0) continue;
                const int h = stored(x - 1, y) + stored(x + 1, y);
                const int v = stored(x, y - 1) + stored(x, y + 1);
                weight[k] = fillMode[k] == 1 ? (h + v + 2) / 4 : fillMode[k] == 2 ? (h + 1) / 2 : (v + 1) / 2;
            }
    }

    rgba.assign(size_t(width) * size_t(height) * 4, 0);
    const int total = bw * bh * 8;  // bilinear weights times modulation eighths
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The four blocks whose centres surround the texel.
            const int qx = x - bw / 2, qy = y - bh / 2;
            const int px = qx >= 0 ? qx / bw : -((bw - 1 - qx) / bw);
            const int py = qy >= 0 ? qy / bh : -((bh - 1 - qy) / bh);
            const int fx = qx - px * bw, fy = qy - py * bh;
            const Block* quad[4] = {&blockAt(px, py), &blockAt(px + 1, py), &blockAt(px, py + 1),
                                    &blockAt(px + 1, py + 1)};
            const int w4[4] = {(bw - fx) * (bh - fy), fx * (bh - fy), (bw - fx) * fy, fx * fy};
            int sa[4] = {0, 0, 0, 0}, sb[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                sa[0] += w4[k] * quad[k]->a.r;
                sa[1] += w4[k] * quad[k]->a.g;
                sa[2] += w4[k] * quad[k]->a.b;
                sa[3] += w4[k] * quad[k]->a.a;
                sb[0] += w4[k] * quad[k]->b.r;
                sb[1] += w4[k] * quad[k]->b.g;
                sb[2] += w4[k] * quad[k]->b.b;
                sb[3] += w4[k] * quad[k]->b.a;
            }
            const size_t k = size_t(y) * dw + size_t(x);
            const int m = weight[k];
            uint8_t* out = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            for (int c = 0; c < 3; ++c) {
                const int v = sa[c] * (8 - m) + sb[c] * m;  // 5-bit value times `total`
                out[c] = static_cast<uint8_t>(std::min(v * 33 / (4 * total), 255));
            }
            const int va = sa[3] * (8 - m) + sb[3] * m;  // 4-bit value times `total`
            out[3] = !hasAlpha ? 255 : punch[k] ? 0 : static_cast<uint8_t>(va * 17 / total);
        }
    return true;
}

}  // namespace osp::gl
