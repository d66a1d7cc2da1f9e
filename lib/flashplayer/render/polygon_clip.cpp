#include "render/polygon_clip.h"

#include <cstring>

namespace flash
{

using engine::core::vector2df;

namespace
{

double cross(const vector2df& a, const vector2df& b, const vector2df& p)
{
	return (double(b.X) - a.X) * (double(p.Y) - a.Y) - (double(b.Y) - a.Y) * (double(p.X) - a.X);
}

} // namespace

int clip_convex(const vector2df* subject, int n, const vector2df* clip, int m, vector2df* out)
{
	if (n < 3 || m < 3 || n + m > MAX_CLIP_VERTICES)
		return 0;
	// The clip polygon's winding decides which side of each edge is inside.
	double area = 0.0;
	for (int i = 0; i < m; ++i)
	{
		const vector2df& a = clip[i];
		const vector2df& b = clip[(i + 1) % m];
		area += double(a.X) * b.Y - double(b.X) * a.Y;
	}
	if (area == 0.0)
		return 0;
	const double side = area > 0.0 ? 1.0 : -1.0;

	vector2df buffer[2][MAX_CLIP_VERTICES];
	std::memcpy(buffer[0], subject, sizeof(vector2df) * size_t(n));
	int count = n;
	int current = 0;
	for (int e = 0; e < m && count > 0; ++e)
	{
		const vector2df& a = clip[e];
		const vector2df& b = clip[(e + 1) % m];
		const vector2df* in = buffer[current];
		vector2df* next = buffer[1 - current];
		int out_count = 0;
		for (int i = 0; i < count; ++i)
		{
			const vector2df& p = in[i];
			const vector2df& q = in[(i + 1) % count];
			const double dp = cross(a, b, p) * side;
			const double dq = cross(a, b, q) * side;
			// Each edge adds at most one vertex to the count: the bound above holds.
			if (dp >= 0.0 && out_count < MAX_CLIP_VERTICES)
				next[out_count++] = p;
			if (((dp >= 0.0) != (dq >= 0.0)) && out_count < MAX_CLIP_VERTICES)
			{
				const double t = dp / (dp - dq);
				next[out_count++] = vector2df(float(p.X + (q.X - p.X) * t), float(p.Y + (q.Y - p.Y) * t));
			}
		}
		count = out_count;
		current = 1 - current;
	}
	if (count < 3)
		return 0;
	std::memcpy(out, buffer[current], sizeof(vector2df) * size_t(count));
	return count;
}

} // namespace flash
