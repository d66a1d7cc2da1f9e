/*
 * Turns a shape into triangle and line strips once, then draws them as often as needed. The
 * mesh_set constructor has the shape tesselated into a collect_traps, which sends each trapezoid
 * to the tri_stripper of its fill style and each line strip straight to the set. Its flush() then
 * has each stripper join its strips into one, stored as the mesh of that style in the last layer.
 * Meshes and line strips refer to styles by index, so the arrays given to display() must be in the
 * shape's order.
 */
#include "render/mesh_set.h"

#include "flash/render.h"
#include "render/fill_style.h"
#include "render/tesselate.h"

#include <cstdint>
#include <cstring>

namespace flash
{

void mesh::set_tri_strip(const point* points, int count)
{
	m_triangle_strip.resize(count * 2);
	for (int i = 0; i < count && m_triangle_strip.size() == count * 2; ++i) {
		m_triangle_strip[i * 2] = points[i].m_x;
		m_triangle_strip[i * 2 + 1] = points[i].m_y;
	}
}

void mesh::display(const fill_style& style, float ratio) const
{
	if (m_triangle_strip.size() == 0 || !s_render_handler)
		return;
	// Off the screen nothing of it shows, so its picture need not be decoded yet.
	if (style.waits_for_decode()) {
		rect bound = rect::empty();
		for (int i = 0; i + 1 < m_triangle_strip.size(); i += 2)
			bound.expand_to_point(m_triangle_strip[i], m_triangle_strip[i + 1]);
		if (!s_render_handler->is_on_screen(bound, nullptr))
			return;
	}
	if (!style.is_drawable())
		return;
	style.apply(0, ratio);
	s_render_handler->draw_mesh_strip(&m_triangle_strip[0], m_triangle_strip.size() / 2);
}

line_strip::line_strip(int style, const point* coords, int count) : m_style(style)
{
	m_coords.resize(count * 2);
	for (int i = 0; i < count && m_coords.size() == count * 2; ++i) {
		m_coords[i * 2] = coords[i].m_x;
		m_coords[i * 2 + 1] = coords[i].m_y;
	}
}

void line_strip::display(const line_style& style, float ratio) const
{
	if (m_coords.size() == 0 || !s_render_handler)
		return;
	style.apply(ratio);
	s_render_handler->draw_line_strip(&m_coords[0], m_coords.size() / 2);
}

mesh_set::layer::~layer()
{
	for (int i = 0; i < m_meshes.size(); ++i)
		delete m_meshes[i];
	for (int i = 0; i < m_line_strips.size(); ++i)
		delete m_line_strips[i];
}

namespace
{

// Gathers the tesselator's output into a mesh set: one stripper per fill style,
// kept sorted by style; one layer opened before the first line strip or flush.
class collect_traps : public tesselate::trapezoid_accepter
{
public:
	explicit collect_traps(mesh_set* set) : m_set(set) {}
	~collect_traps() override
	{
		for (int i = 0; i < m_strippers.size(); ++i)
			delete m_strippers[i].m_stripper;
	}

	// The edge at m_y0 goes first and the one at m_y1 last, because add_trapezoid() matches the
	// first edge with the tail of a strip.
	void accept_trapezoid(int style, const tesselate::trapezoid& tr) override
	{
		tri_stripper* stripper = find(style);
		if (!stripper)
			return;
		stripper->add_trapezoid(point(tr.m_lx0, tr.m_y0), point(tr.m_rx0, tr.m_y0), point(tr.m_lx1, tr.m_y1),
		                        point(tr.m_rx1, tr.m_y1));
	}

	void accept_line_strip(int style, const point* coords, int count) override
	{
		open_pending_layer();
		m_set->add_line_strip(style, coords, count);
	}

	// The layer must exist first: set_tri_strip() writes to the last layer and returns without
	// one. Emptying the list keeps the destructor from deleting the strippers again.
	void flush()
	{
		open_pending_layer();
		for (int i = 0; i < m_strippers.size(); ++i) {
			m_strippers[i].m_stripper->flush(m_set, m_strippers[i].m_style);
			delete m_strippers[i].m_stripper;
		}
		m_strippers.resize(0);
	}

private:
	struct entry
	{
		int m_style;
		tri_stripper* m_stripper;
	};

	void open_pending_layer()
	{
		if (!m_layer_pending)
			return;
		m_set->new_layer();
		m_layer_pending = false;
	}

	tri_stripper* find(int style)
	{
		// Finds the first entry not below style, which is also where a new one belongs. With
		// styles 1, 4, 7 and a search for 5, lo ends at 2 and the entry goes in before 7.
		int lo = 0, hi = m_strippers.size();
		while (lo < hi) {
			const int mid = (lo + hi) / 2;
			if (m_strippers[mid].m_style < style)
				lo = mid + 1;
			else
				hi = mid;
		}
		if (lo < m_strippers.size() && m_strippers[lo].m_style == style)
			return m_strippers[lo].m_stripper;
		tri_stripper* stripper = new tri_stripper;
		if (!stripper)
			return nullptr;
		m_strippers.insert(lo, entry{style, stripper});
		return stripper;
	}

	mesh_set* m_set;
	bool m_layer_pending = true;
	array<entry> m_strippers;
};

} // namespace

mesh_set::mesh_set(const tesselate::tesselating_shape* shape, float error) : m_error(error)
{
	collect_traps collector(this);
	shape->tesselate(error, &collector);
	collector.flush();
}

mesh_set::~mesh_set()
{
	for (int i = 0; i < m_layers.size(); ++i)
		delete m_layers[i];
}

void mesh_set::new_layer()
{
	layer* l = new layer;
	if (l)
		m_layers.push_back(l);
}

// Meshes are indexed by style, so gaps are filled with null: with two slots, style 4 adds slots 2
// to 4 and makes a mesh just for 4.
void mesh_set::expand_styles_to_include(int style)
{
	if (m_layers.size() == 0 || style < 0)
		return;
	layer& l = *m_layers.back();
	const int old = l.m_meshes.size();
	if (style >= old) {
		l.m_meshes.resize(style + 1);
		for (int i = old; i < l.m_meshes.size(); ++i)
			l.m_meshes[i] = nullptr;
	}
	if (style < l.m_meshes.size() && !l.m_meshes[style])
		l.m_meshes[style] = new mesh;
}

void mesh_set::set_tri_strip(int style, const point* points, int count)
{
	expand_styles_to_include(style);
	if (m_layers.size() == 0 || style < 0 || style >= m_layers.back()->m_meshes.size())
		return;
	if (mesh* m = m_layers.back()->m_meshes[style])
		m->set_tri_strip(points, count);
}

void mesh_set::add_line_strip(int style, const point* coords, int count)
{
	if (m_layers.size() == 0)
		return;
	if (line_strip* strip = new line_strip(style, coords, count))
		m_layers.back()->m_line_strips.push_back(strip);
}

void mesh_set::display(const matrix& m, const cxform& cx, const array<fill_style>& fills,
                       const array<line_style>& lines) const
{
	render::set_matrix(m);
	render::set_cxform(cx);
	for (int i = 0; i < m_layers.size(); ++i) {
		const layer& l = *m_layers[i];
		// Fills come before lines within a layer, so outlines end up on top. A style index beyond
		// the given arrays is skipped.
		for (int j = 0; j < l.m_meshes.size(); ++j)
			if (l.m_meshes[j] && j < fills.size())
				l.m_meshes[j]->display(fills[j], 1.0f);
		for (int j = 0; j < l.m_line_strips.size(); ++j) {
			const int style = l.m_line_strips[j]->get_style();
			if (style >= 0 && style < lines.size())
				l.m_line_strips[j]->display(lines[style], 1.0f);
		}
	}
}

tri_stripper::~tri_stripper()
{
	for (int i = 0; i < m_strips.size(); ++i)
		delete m_strips[i];
}

namespace
{

// Hash of two points' bits, as the strips are matched: bitwise.
uint32_t edge_hash(const point& a, const point& b)
{
	// Relies on point being two 4-byte floats. Like bitwise_equal(), it tells 0.0 from -0.0, so
	// tails that match there also have equal hashes.
	uint32_t w[4];
	std::memcpy(&w[0], &a, sizeof(point));
	std::memcpy(&w[2], &b, sizeof(point));
	uint64_t h = 0x9E3779B97F4A7C15ull;
	for (int i = 0; i < 4; ++i) {
		h ^= w[i];
		h *= 0xFF51AFD7ED558CCDull;
		h ^= h >> 32;
	}
	return uint32_t(h);
}

} // namespace

// Files a strip under the hash of its last two points. m_buckets holds the strip linked last in
// each chain and m_next the one after it, with -1 at the end. The mask works because the bucket
// count is a power of two.
void tri_stripper::link(int strip)
{
	const array<point>& s = *m_strips[strip];
	m_tail_hash[strip] = edge_hash(s[s.size() - 2], s[s.size() - 1]);
	const int bucket = int(m_tail_hash[strip] & uint32_t(m_buckets.size() - 1));
	m_next[strip] = m_buckets[bucket];
	m_buckets[bucket] = strip;
}

// Finds the chain through the stored hash, so it must run before link() overwrites that hash with
// the one of the new tail.
void tri_stripper::unlink(int strip)
{
	const int bucket = int(m_tail_hash[strip] & uint32_t(m_buckets.size() - 1));
	int* at = &m_buckets[bucket];
	while (*at >= 0 && *at != strip)
		at = &m_next[*at];
	if (*at == strip)
		*at = m_next[strip];
}

void tri_stripper::grow_table()
{
	// Starts at 64 and doubles, keeping the power of two that the masks need; the 65th strip
	// brings 128. Chains depend on the size, so all strips are linked again.
	int size = m_buckets.size() > 0 ? m_buckets.size() * 2 : 64;
	while (size < m_strips.size())
		size *= 2;
	m_buckets.resize(size);
	for (int i = 0; i < size; ++i)
		m_buckets[i] = -1;
	for (int i = 0; i < m_strips.size(); ++i)
		link(i);
}

void tri_stripper::add_trapezoid(const point& l0, const point& r0, const point& l1, const point& r1)
{
	if (!l0.bitwise_equal(r0) && m_buckets.size() > 0) {
		const uint32_t h = edge_hash(l0, r0);
		// After the strip extended last first, then from the start up to it.
		int after = -1;
		int first = -1;
		for (int i = m_buckets[int(h & uint32_t(m_buckets.size() - 1))]; i >= 0; i = m_next[i]) {
			++m_candidates_visited;
			if (m_tail_hash[i] != h)
				continue;
			const array<point>& strip = *m_strips[i];
			const int size = strip.size();
			if (!strip[size - 2].bitwise_equal(l0) || !strip[size - 1].bitwise_equal(r0))
				continue;
			// Takes the lowest match above the last strip used, else the lowest of all, whatever
			// the chain order. Matches 2, 5 and 9 with last used 5 give 9; with last used 9 they
			// give 2.
			if (i > m_last_strip_used && (after < 0 || i < after))
				after = i;
			if (first < 0 || i < first)
				first = i;
		}
		const int found = after >= 0 ? after : first;
		if (found >= 0) {
			unlink(found);
			m_strips[found]->push_back(l1);
			m_strips[found]->push_back(r1);
			link(found);
			m_last_strip_used = found;
			return;
		}
	}
	array<point>* strip = new array<point>;
	if (!strip)
		return;
	strip->push_back(l0);
	strip->push_back(r0);
	strip->push_back(l1);
	strip->push_back(r1);
	m_strips.push_back(strip);
	m_tail_hash.push_back(0);
	m_next.push_back(-1);
	if (m_strips.size() > m_buckets.size())
		grow_table();
	else
		link(m_strips.size() - 1);
}

void tri_stripper::flush(mesh_set* set, int style) const
{
	if (m_strips.size() == 0)
		return;
	array<point> out(*m_strips[0]);
	for (int i = 1; i < m_strips.size(); ++i) {
		const array<point>& s = *m_strips[i];
		const point a = out[out.size() - 2];
		const point b = out[out.size() - 1];
		if (b == s[1] && a == s[0])
			out.append(&s[2], s.size() - 2);
		else if (b == s[0] && a == s[1]) {
			// The strip starts with the tail edge reversed. Repeating a turns the tail a, b into
			// b, a, which is s[0], s[1].
			out.push_back(a);
			out.append(&s[2], s.size() - 2);
		} else {
			// No shared edge: doubling b and s[0] gives the run a, b, b, s[0], s[0], s[1], whose
			// triangles have no area, so nothing shows between the strips.
			out.push_back(b);
			out.push_back(s[0]);
			out.append(&s[0], s.size());
		}
	}
	set->set_tri_strip(style, &out[0], out.size());
}

} // namespace flash
