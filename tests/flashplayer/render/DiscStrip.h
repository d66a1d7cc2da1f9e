// A disc as the tesselator cuts one: a strip of trapezoids between its left and
// right sides, in twips, for the mask tests' concentric masks.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

inline std::vector<float> discStrip(float cx, float cy, float r, int bands)
{
	std::vector<float> xy;
	for (int i = 0; i <= bands; ++i) {
		const float y = cy - r + 2.0f * r * float(i) / float(bands);
		const float w = std::sqrt(std::max(0.0f, r * r - (y - cy) * (y - cy)));
		for (float x : {cx - w, cx + w}) {
			xy.push_back(x);
			xy.push_back(y);
		}
	}
	return xy;
}
