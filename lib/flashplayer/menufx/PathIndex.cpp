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
	m_top = top;
	m_version = flash::display_tree_version();
	if (!top)
		return 0;
	m_nodes.push_back(Node{top, nullptr, 0, -1, 0, 0});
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
				m_nodes.push_back(Node{child, nullptr, 0, int(i), 0, 0});
				++m_nodes[i].childCount;
			}
	}
	m_byName.reserve(m_nodes.size());
	for (size_t i = 0; i < m_nodes.size(); ++i)
		m_byName.push_back(Named{Hash(m_nodes[i].name, m_nodes[i].nameLength), int(i)});
	std::sort(m_byName.begin(), m_byName.end(), [](const Named& a, const Named& b) {
		return a.hash != b.hash ? a.hash < b.hash : a.node < b.node;
	});
	return m_nodes.size();
}

void PathIndex::Clear()
{
	m_nodes.clear();
	m_byName.clear();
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
	const int lastIndex = int(path.size()) - 1;
	const uint32_t hash = Hash(last.text, last.length);
	auto it = std::lower_bound(m_byName.begin(), m_byName.end(), hash,
	                           [](const Named& named, uint32_t h) { return named.hash < h; });
	int chain[kMaxChain];
	for (; it != m_byName.end() && it->hash == hash; ++it) {
		++*steps;
		const int candidate = it->node;
		if (candidate < from || !Matches(candidate, last))
			continue;
		// The candidate's ancestors up to the start; a parent listed before the
		// start without being it means the candidate lies elsewhere.
		int length = 0;
		int node = m_nodes[size_t(candidate)].parent;
		bool below = candidate == from;
		if (!below)
			for (; node >= from; node = m_nodes[size_t(node)].parent) {
				if (length == kMaxChain)
					return false;
				chain[length++] = node;
				++*steps;
				if (node == from) {
					below = true;
					break;
				}
			}
		if (!below)
			continue;
		// From the start down, each ancestor takes the segment its name is.
		int segment = 0;
		bool stopped = false;
		for (int i = length - 1; i >= 0 && !stopped; --i)
			if (Matches(chain[i], path[size_t(segment)])) {
				if (segment == lastIndex)
					stopped = true; // the walk would have answered this ancestor
				else
					++segment;
			}
		if (!stopped && segment == lastIndex) {
			*found = m_nodes[size_t(candidate)].character;
			return true;
		}
	}
	return true;
}
