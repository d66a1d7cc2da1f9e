#pragma once
// The shape of one display tree as RenderFX::Find walks it, kept so that a run of
// path lookups over an unchanged tree (a screen setting its texts) does not walk
// the whole tree again for each path that lies deep or is not there.
//
// Build lists every character below the top (the top included) in the order a
// level-by-level walk meets it: by depth, then in display-list order, each with
// its parent, its name and the span of its subtree in depth-first order; the
// characters of one name are found through their names' hashes. Find answers
// what that walk answers: the first character, in that order, whose name is the
// path's last segment and whose ancestors from the start down take the other
// segments in turn (each taking the next segment when its name is that segment).
// A path with a segment that no character below the start is named answers null
// at once; otherwise only the characters of the last segment's name within the
// subtrees of those named as the rarest other segment are checked. The list holds while flash::display_tree_version() is the
// one Build saw (IsCurrent); nothing is owned: the tree's display lists hold the
// characters and their names while the version stands still.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace flash
{
class character;
} // namespace flash

class PathIndex
{
public:
	// One segment of a dotted path: the text up to the next '.' or the end.
	struct Segment
	{
		const char* text;
		int length;
	};

	// Splits a path at every '.' ("" is one empty segment).
	static void Split(const char* path, std::vector<Segment>& segments);

	// Lists the tree below top; answers how many characters were listed.
	size_t Build(flash::character* top);
	void Clear();
	// Built over this top, and no display list or name has changed since.
	bool IsCurrent(const flash::character* top) const;
	size_t Size() const { return m_nodes.size(); }

	// Find(path, start) over the listed tree: false when start is not in it (the
	// caller walks the tree instead), else true with the answer (null when
	// nothing matches). steps grows by the entries looked at.
	bool Find(const std::vector<Segment>& path, flash::character* start, flash::character** found,
	          int64_t* steps) const;

private:
	struct Node
	{
		flash::character* character;
		const char* name;
		int nameLength;
		int parent;
		int firstChild;
		int childCount;
		// Depth-first place and the characters of the subtree, itself included.
		int order;
		int span;
	};
	struct Named
	{
		uint32_t hash;
		int node;  // place in the list
		int order; // depth-first place
	};

	static uint32_t Hash(const char* text, int length);
	// The start's place in the list, or -1 when it is not listed.
	int Locate(flash::character* start) const;
	bool Matches(int node, const Segment& segment) const;
	// Whether the walk from the start answers the candidate (its name the last
	// segment, its ancestors taking the others).
	bool Valid(const std::vector<Segment>& path, int candidate, int from, int64_t* steps) const;
	// Whether inner lies in outer's subtree (outer itself included).
	bool Within(int inner, int outer) const
	{
		const Node& o = m_nodes[size_t(outer)];
		const int at = m_nodes[size_t(inner)].order;
		return at >= o.order && at < o.order + o.span;
	}
	typedef std::pair<std::vector<Named>::const_iterator, std::vector<Named>::const_iterator> Range;
	// The listed characters of that hash, by place in the list.
	Range WithHash(uint32_t hash) const;
	// Those of them in node's subtree, itself left out, by depth-first place.
	Range WithHashBelow(uint32_t hash, int node) const;

	std::vector<Node> m_nodes;
	// By hash, then by place in the list; and by hash, then depth-first place.
	std::vector<Named> m_byName;
	std::vector<Named> m_byOrder;
	// Find's work lists: the characters named as the rarest inner segment, and
	// the last segment's below them.
	mutable std::vector<int> m_rare;
	mutable std::vector<int> m_candidates;
	const flash::character* m_top = nullptr;
	uint64_t m_version = 0;
};
