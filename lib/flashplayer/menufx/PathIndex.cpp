#include "menufx/PathIndex.h"

#include "flash/character.h"
#include "flash/display_list.h"
#include "flash/sprite_instance.h"

#include <algorithm>
#include <cstring>

namespace
{
// Chains longer than a tree may nest are left to the walk.
const int kMaxChain = flash::MAX_DISPLAY_NESTING + 2;
} // namespace

void PathIndex::Split(const char* path, std::vector<Segment>& segments)
{
	segments.clear();
	for (const char* from = path;;) {
		const char* dot = std::strchr(from, '.');
		const size_t length = dot ? size_t(dot - from) : std::strlen(from);
		segments.push_back(Segment{from, int(length)});
		if (!dot)
			break;
		from = dot + 1;
	}
}

uint32_t PathIndex::Hash(const char* text, int length)
{
	uint32_t h = 2166136261u;
	for (int i = 0; i < length; ++i) {
		h ^= uint8_t(text[i]);
		h *= 16777619u;
	}
	return h;
}

size_t PathIndex::Build(flash::character* top)
{
	m_nodes.clear();
	m_byName.clear();
	m_byOrder.clear();
	m_top = top;
	m_version = flash::display_tree_version();
	if (!top)
		return 0;
	m_nodes.push_back(Node{top, nullptr, 0, -1, 0, 0, 0, 1});
	// The list is its own queue: each character's children follow, in order,
	// every character listed before it.
	for (size_t i = 0; i < m_nodes.size(); ++i) {
		flash::character* character = m_nodes[i].character;
		const flash::fl_string& name = character->get_name();
		m_nodes[i].name = name.c_str();
		m_nodes[i].nameLength = name.length();
		m_nodes[i].firstChild = int(m_nodes.size());
		flash::sprite_instance* sprite = flash::cast_to<flash::sprite_instance>(character);
		if (!sprite)
			continue;
		flash::display_list& children = sprite->get_display_list();
		for (int c = 0; c < children.size(); ++c)
			if (flash::character* child = children.get_character(c)) {
				m_nodes.push_back(Node{child, nullptr, 0, int(i), 0, 0, 0, 1});
				++m_nodes[i].childCount;
			}
	}
	// Subtree sizes from the deepest up, then depth-first places from the top
	// down: a child's place follows its parent's and its earlier siblings' subtrees.
	for (size_t i = m_nodes.size() - 1; i > 0; --i)
		m_nodes[size_t(m_nodes[i].parent)].span += m_nodes[i].span;
	for (size_t i = 0; i < m_nodes.size(); ++i) {
		int next = m_nodes[i].order + 1;
		for (int c = m_nodes[i].firstChild; c < m_nodes[i].firstChild + m_nodes[i].childCount; ++c) {
			m_nodes[size_t(c)].order = next;
			next += m_nodes[size_t(c)].span;
		}
	}
	m_byName.reserve(m_nodes.size());
	for (size_t i = 0; i < m_nodes.size(); ++i)
		m_byName.push_back(Named{Hash(m_nodes[i].name, m_nodes[i].nameLength), int(i), m_nodes[i].order});
	m_byOrder = m_byName;
	std::sort(m_byName.begin(), m_byName.end(),
	          [](const Named& a, const Named& b) { return a.hash != b.hash ? a.hash < b.hash : a.node < b.node; });
	std::sort(m_byOrder.begin(), m_byOrder.end(),
	          [](const Named& a, const Named& b) { return a.hash != b.hash ? a.hash < b.hash : a.order < b.order; });
	return m_nodes.size();
}

void PathIndex::Clear()
{
	m_nodes.clear();
	m_byName.clear();
	m_byOrder.clear();
	m_top = nullptr;
}

bool PathIndex::IsCurrent(const flash::character* top) const
{
	return m_top && m_top == top && m_version == flash::display_tree_version();
}

int PathIndex::Locate(flash::character* start) const
{
	// Up by the parents to the top, then down through the listed children: each
	// step down is checked against the list, so a stale parent only sends the
	// caller back to its walk.
	flash::character* chain[kMaxChain];
	int length = 0;
	for (flash::character* ch = start; ch; ch = ch->get_parent()) {
		if (length == kMaxChain)
			return -1;
		chain[length++] = ch;
		if (ch == m_top)
			break;
	}
	if (length == 0 || chain[length - 1] != m_top)
		return -1;
	int node = 0;
	for (int i = length - 2; i >= 0; --i) {
		const Node& parent = m_nodes[size_t(node)];
		int next = -1;
		for (int c = parent.firstChild; c < parent.firstChild + parent.childCount; ++c)
			if (m_nodes[size_t(c)].character == chain[i]) {
				next = c;
				break;
			}
		if (next < 0)
			return -1;
		node = next;
	}
	return node;
}

bool PathIndex::Matches(int node, const Segment& segment) const
{
	const Node& n = m_nodes[size_t(node)];
	return n.nameLength == segment.length && std::memcmp(n.name, segment.text, size_t(segment.length)) == 0;
}

PathIndex::Range PathIndex::WithHash(uint32_t hash) const
{
	return std::equal_range(m_byName.begin(), m_byName.end(), Named{hash, 0, 0},
	                        [](const Named& a, const Named& b) { return a.hash < b.hash; });
}

PathIndex::Range PathIndex::WithHashBelow(uint32_t hash, int node) const
{
	const Node& n = m_nodes[size_t(node)];
	auto before = [](const Named& a, const Named& b) { return a.hash != b.hash ? a.hash < b.hash : a.order < b.order; };
	return Range(std::lower_bound(m_byOrder.begin(), m_byOrder.end(), Named{hash, 0, n.order + 1}, before),
	             std::lower_bound(m_byOrder.begin(), m_byOrder.end(), Named{hash, 0, n.order + n.span}, before));
}

bool PathIndex::Valid(const std::vector<Segment>& path, int candidate, int from, int64_t* steps) const
{
	// The candidate's ancestors up to the start, then from the start down each
	// takes the segment its name is.
	int chain[kMaxChain];
	int length = 0;
	for (int node = candidate; node != from;) {
		if (length == kMaxChain || node == 0)
			return false;
		node = m_nodes[size_t(node)].parent;
		chain[length++] = node;
	}
	*steps += length;
	const int lastIndex = int(path.size()) - 1;
	int segment = 0;
	for (int i = length - 1; i >= 0; --i)
		if (Matches(chain[i], path[size_t(segment)])) {
			if (segment == lastIndex)
				return false; // the walk would have answered this ancestor
			++segment;
		}
	return segment == lastIndex && Matches(candidate, path.back());
}

bool PathIndex::Find(const std::vector<Segment>& path, flash::character* start, flash::character** found,
                     int64_t* steps) const
{
	*found = nullptr;
	if (path.empty() || m_nodes.empty())
		return false;
	const int from = Locate(start);
	if (from < 0)
		return false;
	const Segment& last = path.back();
	const uint32_t lastHash = Hash(last.text, last.length);
	if (path.size() == 1) {
		// The first of the name below the start in the walk's order: any other
		// of the name above it would come first.
		const Range named = WithHash(lastHash);
		for (auto it = named.first; it != named.second; ++it) {
			++*steps;
			if (it->node >= from && Within(it->node, from) && Matches(it->node, last)) {
				*found = m_nodes[size_t(it->node)].character;
				return true;
			}
		}
		return true;
	}
	// Every other segment is taken by an ancestor of the answer below the start:
	// the characters named as the rarest of them hold the answer in their subtrees.
	m_rare.clear();
	bool rareSet = false;
	for (size_t i = 0; i + 1 < path.size(); ++i) {
		const Range named = WithHash(Hash(path[i].text, path[i].length));
		if (rareSet && named.second - named.first >= std::ptrdiff_t(m_rare.size()))
			continue;
		m_rare.clear();
		rareSet = true;
		for (auto it = named.first; it != named.second; ++it) {
			++*steps;
			if (Within(it->node, from) && Matches(it->node, path[i]))
				m_rare.push_back(it->node);
		}
		if (m_rare.empty())
			return true;
	}
	// The candidates in those subtrees, checked in the walk's order.
	m_candidates.clear();
	for (int rare : m_rare) {
		const Range below = WithHashBelow(lastHash, rare);
		for (auto it = below.first; it != below.second; ++it) {
			++*steps;
			m_candidates.push_back(it->node);
		}
	}
	std::sort(m_candidates.begin(), m_candidates.end());
	for (size_t i = 0; i < m_candidates.size(); ++i)
		if ((i == 0 || m_candidates[i] != m_candidates[i - 1]) && Valid(path, m_candidates[i], from, steps)) {
			*found = m_nodes[size_t(m_candidates[i])].character;
			return true;
		}
	return true;
}
