#pragma once
// The shape of one display tree as RenderFX::Find walks it, kept so that a run of
// path lookups over an unchanged tree (a screen setting its texts) does not walk
// the whole tree again for each path that lies deep or is not there.
//
// Build lists every character below the top (the top included) in the order a
// level-by-level walk meets it: by depth, then in display-list order, each with
// its parent and name; the characters of one name are found through their names'
// hashes. Find answers what that walk answers: the first character, in that
// order, whose name is the path's last segment and whose ancestors from the start
// down take the other segments in turn (each taking the next segment when its
// name is that segment). The list holds while flash::display_tree_version() is
// the one Build saw (IsCurrent); nothing is owned: the tree's display lists hold
// the characters and their names while the version stands still.
#include <cstddef>
#include <cstdint>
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
	};
	struct Named
	{
		uint32_t hash;
		int node;
	};

	static uint32_t Hash(const char* text, int length);
	// The start's place in the list, or -1 when it is not listed.
	int Locate(flash::character* start) const;
	bool Matches(int node, const Segment& segment) const;

	std::vector<Node> m_nodes;
	// By hash, then by place in the list.
	std::vector<Named> m_byName;
	const flash::character* m_top = nullptr;
	uint64_t m_version = 0;
};
