#pragma once
// Raster operations on CPU pixels for filtered glyphs: copy, clear, and the
// separable Gaussian blur of a filter. A raster only points at memory its caller
// owns; nothing here allocates.
#include "flash/types.h"

#include <cstdint>

namespace flash
{

// Weights of a Gaussian of radius r (sigma = r / 2) for i = -r .. r, summing to 1.
// r is held to 0 .. MAX_BLUR_RADIUS; r = 0 gives the single weight 1.
const int MAX_BLUR_RADIUS = 127;
void gaussian_kernel(float* out, int r);

namespace filter_engine
{

struct raster
{
	uint8_t* m_data = nullptr;
	int m_x = 0; // in bytes
	int m_y = 0;
	int m_width = 0; // in pixels
	int m_height = 0;
	int m_stride = 0; // bytes per row
	int m_bpp = 1;    // bytes per pixel: 1 (alpha) or 4 (RGBA)

	uint8_t* get_offset() const { return m_data + m_x + m_y * m_stride; }
};

struct params
{
	filter m_filter;
	raster m_src;
	raster m_dst;
};

// Copies src's rectangle (width x bytes per pixel, height rows) to dst's offset.
void copy(const raster& src, const raster& dst);
// Clears height rows of stride bytes from the raster's data.
void clear(const raster& r);
// Runs the filter: a drop shadow copies source to destination; a blur blurs it
// with the filter's blur x then blur y, the result in p.m_dst (the two rasters
// are swapped as the passes run); a glow does nothing to the pixels, swaps the
// rasters and clears the new destination.
void apply(params& p);

} // namespace filter_engine
} // namespace flash
