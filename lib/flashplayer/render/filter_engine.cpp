#include "render/filter_engine.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace flash
{

void gaussian_kernel(float* out, int r)
{
	if (r < 0)
		r = 0;
	if (r > MAX_BLUR_RADIUS)
		r = MAX_BLUR_RADIUS;
	if (r == 0) {
		// A zero sigma has no curve: the identity.
		out[0] = 1.0f;
		return;
	}
	const double sigma = r / 2.0;
	const double scale = 1.0 / (sigma * std::sqrt(2.0 * M_PI));
	double sum = 0.0;
	for (int i = -r; i <= r; ++i) {
		const double w = std::exp(-(double(i) * i) / (2.0 * sigma * sigma)) * scale;
		out[i + r] = float(w);
		sum += w;
	}
	for (int i = 0; i <= 2 * r; ++i)
		out[i] = float(out[i] / sum);
}

namespace filter_engine
{

namespace
{

// The radius of a blur size: beyond the kernel it is held at its largest.
int radius_of(float blur)
{
	if (!(blur > 0.0f))
		return 0;
	if (blur >= float(MAX_BLUR_RADIUS))
		return MAX_BLUR_RADIUS;
	return int(blur);
}

// One pass along rows (step_x) or columns; count pixels per line, lines lines.
void blur_pass(const raster& src, const raster& dst, int r, bool horizontal)
{
	float kernel[2 * MAX_BLUR_RADIUS + 1];
	gaussian_kernel(kernel, r);
	const int bpp = src.m_bpp;
	const int count = horizontal ? src.m_width : src.m_height;
	const int lines = horizontal ? src.m_height : src.m_width;
	const int src_step = horizontal ? bpp : src.m_stride;
	const int dst_step = horizontal ? bpp : dst.m_stride;
	const int src_line = horizontal ? src.m_stride : bpp;
	const int dst_line = horizontal ? dst.m_stride : bpp;
	for (int line = 0; line < lines; ++line) {
		const uint8_t* s = src.get_offset() + line * src_line;
		uint8_t* d = dst.get_offset() + line * dst_line;
		for (int j = 0; j < count; ++j) {
			const int k0 = -r > -j ? -r : -j;
			const int k1 = r < count - 1 - j ? r : count - 1 - j;
			if (bpp == 1) {
				float sum = 0.0f;
				for (int k = k0; k <= k1; ++k)
					sum += s[(j + k) * src_step] * kernel[k + r];
				d[j * dst_step] = uint8_t(sum > 255.0f ? 255.0f : sum);
				continue;
			}
			// Colours weighted by their alpha, alpha as it is.
			float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
			for (int k = k0; k <= k1; ++k) {
				const uint8_t* p = s + (j + k) * src_step;
				const float w = kernel[k + r];
				const float wa = w * p[3] / 255.0f;
				sum[0] += p[0] * wa;
				sum[1] += p[1] * wa;
				sum[2] += p[2] * wa;
				sum[3] += p[3] * w;
			}
			uint8_t* q = d + j * dst_step;
			for (int c = 0; c < 4; ++c)
				q[c] = uint8_t(sum[c] > 255.0f ? 255.0f : sum[c]);
		}
	}
}

} // namespace

void copy(const raster& src, const raster& dst)
{
	const size_t row = size_t(src.m_width) * size_t(src.m_bpp);
	for (int y = 0; y < src.m_height; ++y)
		std::memcpy(dst.get_offset() + y * dst.m_stride, src.get_offset() + y * src.m_stride, row);
}

void clear(const raster& r) { std::memset(r.m_data, 0, size_t(r.m_height) * size_t(r.m_stride)); }

void apply(params& p)
{
	switch (p.m_filter.m_id) {
	case filter::DROP_SHADOW: copy(p.m_src, p.m_dst); break;
	case filter::BLUR: {
		const float bx = p.m_filter.m_blur_x;
		const float by = p.m_filter.m_blur_y;
		// A blur below one pixel has radius 0, which copies: the destination is
		// never left as it was.
		if (bx > 0.0f) {
			blur_pass(p.m_src, p.m_dst, radius_of(bx), true);
			std::swap(p.m_src, p.m_dst);
		}
		if (by > 0.0f) {
			blur_pass(p.m_src, p.m_dst, radius_of(by), false);
			std::swap(p.m_src, p.m_dst);
		}
		std::swap(p.m_src, p.m_dst);
		break;
	}
	case filter::GLOW:
		std::swap(p.m_src, p.m_dst);
		clear(p.m_dst);
		break;
	default: break;
	}
}

} // namespace filter_engine
} // namespace flash
