/*
 * Checks the engine's linked list, its red-black map and its two fixed-capacity render arrays
 * through their public calls. Helpers flatten a container into a std::vector so that a whole order
 * is compared at once, and the longer tests apply the same operations to a std container or a
 * simple model and compare the results. Random sequences come from generators with fixed seeds, so
 * a failure repeats. Each test builds its own containers and shares no state with the others.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <vector>

#include "core/list.h"
#include "core/map.h"
#include "core/sortedarray.h"
#include "core/string.h"
#include "core/unsortedarray.h"

using namespace engine::core;

namespace
{

// ---------------------------------------------------------------- list

std::vector<int> elements(const list<int>& l)
{
	std::vector<int> out;
	for (list<int>::ConstIterator it = l.begin(); it != l.end(); ++it)
		out.push_back(*it);
	return out;
}

TEST(List, PushBackIterateAndCopy)
{
	list<int> l;
	EXPECT_TRUE(l.empty());
	for (int i = 1; i <= 4; ++i)
		l.push_back(i);
	EXPECT_EQ(4u, l.size());
	EXPECT_EQ(1, l.getFirstElem());
	EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), elements(l));

	list<int> copy(l);
	// The copy has nodes of its own, so clearing the source must not touch it.
	l.clear();
	EXPECT_TRUE(l.empty());
	EXPECT_EQ(0u, l.size());
	EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), elements(copy));
	l = copy;
	EXPECT_EQ(4u, l.size());
}

TEST(List, EraseFixesBothEnds)
{
	list<int> l;
	for (int i = 1; i <= 4; ++i)
		l.push_back(i);

	list<int>::Iterator first = l.begin();
	list<int>::Iterator next = l.erase(first);
	EXPECT_TRUE(first == l.end()); // the given iterator is cleared
	EXPECT_EQ(2, *next);

	list<int>::Iterator it = l.begin();
	++it; // 3, a middle node
	next = l.erase(it);
	EXPECT_EQ(4, *next);
	// The same variable is argument and result: erase clears it first, then the assignment stores
	// the returned iterator, here the end.
	next = l.erase(next); // the last node
	EXPECT_TRUE(next == l.end());
	EXPECT_EQ((std::vector<int>{2}), elements(l));
	l.push_back(5); // Last was fixed
	EXPECT_EQ((std::vector<int>{2, 5}), elements(l));

	// backwards from the last
	list<int>::Iterator back = l.begin();
	++back;
	// Stepping back from 5 follows a backward link made after the erasures, so it has to lead to
	// 2.
	--back;
	EXPECT_EQ(2, *back);
}

TEST(List, ErasingTheOnlyElementLeavesAnEmptyList)
{
	list<stringc> l;
	l.push_back("an element on the heap, not inline");
	list<stringc>::Iterator it = l.begin();
	EXPECT_TRUE(l.erase(it) == l.end());
	EXPECT_TRUE(l.empty());
	EXPECT_TRUE(l.begin() == l.end());
	EXPECT_EQ(0u, l.size());
	// Both ends must have been reset by the erase, or this append would link to a node that no
	// longer exists.
	l.push_back("again");
	EXPECT_TRUE(l.getFirstElem() == "again");
}

// ---------------------------------------------------------------- map

template <class K, class V>
int checkRedBlack(typename map<K, V>::Node* n, typename map<K, V>::Node* parent)
{
	// An empty subtree counts as one black level, so a single black node has height 2. The
	// function returns this black height for the caller to compare.
	if (!n)
		return 1;
	// Insertions and removals rewire parent links, so each node is checked against the node it was
	// reached from; the root's parent is null.
	EXPECT_EQ(parent, n->getParent());
	// A red node may not have a red child.
	if (n->isRed()) {
		if (n->getLeftChild()) {
			EXPECT_TRUE(n->getLeftChild()->isBlack());
		}
		if (n->getRightChild()) {
			EXPECT_TRUE(n->getRightChild()->isBlack());
		}
	}
	if (n->getLeftChild()) {
		EXPECT_TRUE(n->getLeftChild()->getKey() < n->getKey());
	}
	if (n->getRightChild()) {
		EXPECT_TRUE(n->getKey() < n->getRightChild()->getKey());
	}
	const int left = checkRedBlack<K, V>(n->getLeftChild(), n);
	const int right = checkRedBlack<K, V>(n->getRightChild(), n);
	// Each path down from a node must pass the same number of black nodes. Since both sides agree,
	// either can be returned.
	EXPECT_EQ(left, right);
	return left + (n->isBlack() ? 1 : 0);
}

TEST(Map, InsertFindAndDuplicates)
{
	map<stringc, int> m;
	EXPECT_TRUE(m.insert("b", 1));
	EXPECT_TRUE(m.insert("a", 2));
	EXPECT_TRUE(m.insert("c", 3));
	// A duplicate key is refused: insert returns false and the size stays 3.
	EXPECT_FALSE(m.insert("a", 99));
	EXPECT_EQ(3u, m.size());
	ASSERT_NE(nullptr, m.find("a"));
	EXPECT_EQ(2, m.find("a")->getValue()); // the old value is kept
	EXPECT_EQ(1, m.find("b")->getValue());
	EXPECT_EQ(3, m.find("c")->getValue());
	EXPECT_EQ(nullptr, m.find("d"));
	// The first key inserted stays at the root, because "a" and "c" fall on either side of it and
	// no rotation is needed.
	EXPECT_TRUE(m.getRoot()->getKey() == "b");
	EXPECT_TRUE(m.getRoot()->isBlack());
}

TEST(Map, AccessProxySetsInsertsAndReads)
{
	map<stringc, int> m;
	m["x"] = 5;
	EXPECT_EQ(1u, m.size());
	// Unlike insert, assignment through the proxy replaces the value of a key that is already
	// there.
	m["x"] = 6;
	EXPECT_EQ(1u, m.size());
	EXPECT_EQ(6, static_cast<int>(m["x"]));
	// an absent key reads as a default value and adds nothing
	EXPECT_EQ(0, static_cast<int>(m["missing"]));
	EXPECT_EQ(1u, m.size());
}

TEST(Map, StaysRedBlackOverManyInsertions)
{
	map<int, int> m;
	std::map<int, int> reference;
	unsigned seed = 7;
	for (int i = 0; i < 500; ++i) {
		seed = seed * 1103515245u + 12345u;
		const int key = static_cast<int>((seed >> 8) % 1000);
		// Both maps keep the first value for a repeated key, so their insert results must agree at
		// each step.
		EXPECT_EQ(reference.insert(std::make_pair(key, i)).second, m.insert(key, i));
	}
	EXPECT_EQ(reference.size(), m.size());
	EXPECT_TRUE(m.getRoot()->isBlack());
	checkRedBlack<int, int>(m.getRoot(), nullptr);
	for (const auto& kv : reference) {
		ASSERT_NE(nullptr, m.find(kv.first));
		EXPECT_EQ(kv.second, m.find(kv.first)->getValue());
	}
	// ascending keys make the classic worst case for an unbalanced tree
	map<int, int> ascending;
	for (int i = 0; i < 256; ++i)
		ascending.insert(i, i);
	// A tree whose paths hold b black nodes has at least 2^b - 1 nodes. 256 nodes therefore allow
	// b = 8 at most, or 9 with the empty level that the helper counts, which is within the limit
	// of 10.
	const int blackHeight = checkRedBlack<int, int>(ascending.getRoot(), nullptr);
	EXPECT_LE(blackHeight, 10);
}

TEST(Map, ParentLastIterationVisitsChildrenFirst)
{
	map<int, int> m;
	// This order fills the tree level by level, giving 4 over 2 and 6 with the odd keys as leaves.
	for (int k : {4, 2, 6, 1, 3, 5, 7})
		m.insert(k, k * 10);
	std::vector<int> order;
	for (map<int, int>::ParentLastIterator it = m.getParentLastIterator(); !it.atEnd(); ++it)
		order.push_back(it->getKey());
	// Left subtree, right subtree, then the node: 1 and 3 come before 2, 5 and 7 before 6, and the
	// root 4 is last.
	EXPECT_EQ((std::vector<int>{1, 3, 2, 5, 7, 6, 4}), order);

	map<int, int> empty;
	EXPECT_TRUE(empty.getParentLastIterator().atEnd());
}

TEST(Map, RemoveKeepsLookupsCorrect)
{
	map<int, int> m;
	std::map<int, int> reference;
	for (int k = 0; k < 64; ++k) {
		// 37 is odd and so has no common factor with 64; the keys are 0 to 63, each once, in
		// scattered order: 0, 37, 10, 47 and so on.
		m.insert((k * 37) % 64, k);
		reference[(k * 37) % 64] = k;
	}
	EXPECT_FALSE(m.remove(nullptr));
	for (int k = 0; k < 64; k += 3) {
		ASSERT_TRUE(m.remove(m.find(k)));
		reference.erase(k);
		EXPECT_EQ(reference.size(), m.size());
		// After each removal all 64 keys are probed, so a rebalancing step that lost or misplaced
		// another node shows at once.
		for (int probe = 0; probe < 64; ++probe) {
			typename map<int, int>::Node* n = m.find(probe);
			if (reference.count(probe)) {
				ASSERT_NE(nullptr, n) << probe;
				EXPECT_EQ(reference[probe], n->getValue());
			} else
				EXPECT_EQ(nullptr, n) << probe;
		}
	}
	// the root may go too
	while (m.getRoot())
		m.remove(m.getRoot());
	// The loop removed 22 keys (0, 3 ... 63); taking the root repeatedly has now removed the other
	// 42.
	EXPECT_EQ(0u, m.size());
	EXPECT_TRUE(m.empty());
	EXPECT_TRUE(m.insert(1, 1));
}

TEST(Map, PointerKeysOrderByAddress)
{
	int storage[8];
	// The pointers all lead into one array, so their order is well defined and follows the index.
	map<int*, int> m;
	for (int i : {5, 1, 7, 0, 3})
		m.insert(&storage[i], i);
	for (int i : {5, 1, 7, 0, 3})
		EXPECT_EQ(i, m.find(&storage[i])->getValue());
	EXPECT_EQ(nullptr, m.find(&storage[2]));
}

// ---------------------------------------------------------------- render lists

//! Entry ordered by key; tag tells equal keys apart.
struct Entry
{
	int key = 0;
	int tag = 0;
	bool operator<(const Entry& o) const { return key < o.key; }
};

void pushAll(sortedarray<Entry>& a, std::initializer_list<Entry> entries)
{
	for (const Entry& e : entries)
		a.push_back(e);
}

std::vector<int> tagsInOrder(sortedarray<Entry>& a)
{
	// The list is taken by non-const reference because reading by index can change its state: it
	// moves the cursor and puts pending insertions in order.
	std::vector<int> tags;
	for (int i = 0; i < a.size(); ++i)
		tags.push_back(a[i].tag);
	return tags;
}

TEST(SortedArray, EqualEntriesPushedLaterComeFirst)
{
	sortedarray<Entry> a;
	a.initialize(8);
	pushAll(a, {{5, 1}, {3, 2}, {5, 3}, {1, 4}});
	// Keys 5, 3, 5, 1 come out as 1, 3, 5, 5, and of the two fives the one pushed later, tag 3, is
	// ahead of tag 1.
	EXPECT_EQ((std::vector<int>{4, 2, 3, 1}), tagsInOrder(a));
	// random access through the cursor, forwards and backwards
	EXPECT_EQ(1, a[3].tag);
	EXPECT_EQ(2, a[1].tag);
	EXPECT_EQ(1, a[10].tag); // past Count: the last entry
	EXPECT_EQ(4, a[0].tag);
	EXPECT_EQ(1, a[-1].tag); // negative is huge as unsigned
}

TEST(SortedArray, FullListDropsFurtherEntries)
{
	sortedarray<Entry> a;
	a.initialize(2);
	pushAll(a, {{2, 1}, {1, 2}, {0, 3}}); // the third is dropped
	EXPECT_EQ(2, a.size());
	// The dropped entry had the smallest key, so a full list turns entries away whatever their
	// place in the order would be.
	EXPECT_EQ((std::vector<int>{2, 1}), tagsInOrder(a));
}

TEST(SortedArray, EndMarkerAppendsWithoutOrdering)
{
	sortedarray<Entry> a;
	a.initialize(4);
	a.push_back_unsorted({9, 1}); // into an empty list
	EXPECT_EQ(0, a.getHead());
	EXPECT_EQ(0, a.getTail());
	// Empties the list but leaves its capacity usable, so no second initialize is needed.
	a.reset();
	a.push_back({5, 1});
	a.push_back({2, 2});
	// Ordered insertions leave the tail unset. The unordered append below needs the last entry and
	// afterwards records its own slot, 2.
	EXPECT_EQ(-1, a.getTail());
	a.push_back_unsorted({0, 99});
	EXPECT_EQ(2, a.getTail());
	// Key 0 stands last although it is the smallest, because an unordered append ignores keys.
	EXPECT_EQ((std::vector<int>{2, 1, 99}), tagsInOrder(a));
	a.push_back_unsorted({0, 100});
	a.push_back_unsorted({0, 101}); // full
	EXPECT_EQ((std::vector<int>{2, 1, 99, 100}), tagsInOrder(a));
}

TEST(SortedArray, SetUsedTruncatesTheChain)
{
	sortedarray<Entry> a;
	a.initialize(8);
	for (int k : {4, 3, 2, 1})
		a.push_back({k, k});
	EXPECT_EQ(-1, a.getTail());
	a.set_used(4); // n equal to Count: unchanged, Tail names the last entry's slot
	EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), tagsInOrder(a));
	EXPECT_EQ(0, a.getTail()); // the 4 went into slot 0
	a.set_used(6);             // more than Count: nothing to keep beyond the entries
	EXPECT_EQ(4, a.size());
	// The entries were pushed as 4, 3, 2, 1 into slots 0 to 3, so the first two in order, 1 and 2,
	// are the last two slots written. Cutting by slot number would keep the wrong ones.
	a.set_used(2);
	EXPECT_EQ(2, a.size());
	EXPECT_EQ((std::vector<int>{1, 2}), tagsInOrder(a));
	EXPECT_EQ(2, a[1].key);
	EXPECT_EQ(2, a[5].key); // the kept second entry ends the chain

	a.set_used(0);
	EXPECT_EQ(0, a.size());
	EXPECT_EQ(-1, a.getHead());
}

TEST(SortedArray, InsertionAfterTruncationKeepsKeptEntries)
{
	// The kept entries sat in slots 3 and 2; the next insertion writes slot 2.
	sortedarray<Entry> a;
	a.initialize(8);
	for (int k : {4, 3, 2, 1})
		a.push_back({k, k});
	a.set_used(2);
	a.push_back_unsorted({100, 100});
	EXPECT_EQ((std::vector<int>{1, 2, 100}), tagsInOrder(a));
	// Key 0 goes to the head, in front of the kept entries, while the unordered 100 stays at the
	// end.
	a.push_back({0, 50});
	EXPECT_EQ((std::vector<int>{50, 1, 2, 100}), tagsInOrder(a));
}

TEST(SortedArray, TruncationMatchesReferenceOverManyOrders)
{
	unsigned seed = 99;
	for (int round = 0; round < 200; ++round) {
		sortedarray<Entry> a;
		// At most 12 entries are pushed, so there is room for the insertion after the cut even
		// when nothing was cut off.
		a.initialize(13);
		std::vector<Entry> pushed;
		const int count = 1 + round % 12;
		for (int i = 0; i < count; ++i) {
			seed = seed * 1103515245u + 12345u;
			// Six possible keys for up to 12 entries make ties common; the tag is the push number
			// and tells them apart.
			Entry e = {static_cast<int>((seed >> 16) % 6), i};
			a.push_back(e);
			pushed.push_back(e);
		}
		std::vector<int> expected = tagsInOrder(a);
		// Lies between 1 and count. The division changes it only every 12 rounds, so a given count
		// meets different cuts.
		const int keep = 1 + (round / 12) % count;
		a.set_used(keep);
		expected.resize(static_cast<size_t>(keep));
		ASSERT_EQ(expected, tagsInOrder(a)) << "round " << round;
		// Key 3 lies inside the key range 0 to 5, so the new entry can land between kept ones.
		a.push_back({3, 1000});
		std::vector<int> after = tagsInOrder(a);
		ASSERT_EQ(static_cast<size_t>(keep + 1), after.size());
		// every kept entry survives the insertion
		for (int tag : expected)
			EXPECT_NE(after.end(), std::find(after.begin(), after.end(), tag));
		for (int i = 1; i < a.size(); ++i)
			EXPECT_FALSE(a[i].key < a[i - 1].key);
	}
}

// Insertions are put in order when the list is next read: whatever mix of
// insertions, reads, unordered appends and truncations, the order is the one
// inserting each entry in turn gives (modelled here with a vector).
TEST(SortedArray, DeferredOrderMatchesInsertionOneAtATime)
{
	unsigned seed = 7;
	// Returns a number from 0 to n - 1, so n must not be 0. The seed is captured by reference, so
	// the sequence runs on through all rounds.
	auto next = [&seed](unsigned n) {
		seed = seed * 1103515245u + 12345u;
		return (seed >> 16) % n;
	};
	for (int round = 0; round < 60; ++round) {
		const int capacity = 1 + round % 40;
		sortedarray<Entry> a;
		a.initialize(capacity);
		std::vector<Entry> model;
		for (int op = 0; op < 120; ++op) {
			// Out of 20 values, 14 insert in order, 2 append unordered, 2 truncate and 2 read one
			// entry.
			const unsigned what = next(20);
			const Entry e = {static_cast<int>(next(5)), op};
			if (what < 14) {
				a.push_back(e);
				if (static_cast<int>(model.size()) < capacity) {
					// Goes in front of the first entry that is not less, which puts a later equal
					// key ahead of earlier ones. Unordered appends can leave smaller keys further
					// on: with 1, 5, 0 in the model, a 3 goes before the 5.
					auto at = model.begin();
					while (at != model.end() && *at < e)
						++at;
					model.insert(at, e);
				}
			} else if (what < 16) {
				a.push_back_unsorted(e);
				if (static_cast<int>(model.size()) < capacity)
					model.push_back(e);
			} else if (what < 18) {
				// The + 1 keeps the modulus above zero for an empty model and lets the cut equal
				// the current size, which changes nothing.
				const int keep = static_cast<int>(next(static_cast<unsigned>(model.size()) + 1));
				a.set_used(keep);
				if (keep <= 0)
					model.clear();
				else if (keep < static_cast<int>(model.size()))
					model.resize(static_cast<size_t>(keep));
			} else if (!model.empty()) {
				const int at = static_cast<int>(next(static_cast<unsigned>(model.size())));
				// Reading in the middle of a round makes the list settle its pending insertions at
				// varying moments.
				ASSERT_EQ(model[static_cast<size_t>(at)].tag, a[at].tag) << "round " << round << " op " << op;
			}
		}
		std::vector<int> expected;
		for (const Entry& e : model)
			expected.push_back(e.tag);
		ASSERT_EQ(expected, tagsInOrder(a)) << "round " << round;
	}
}

TEST(UnsortedArray, AppendDropAndClampedAccess)
{
	unsortedarray<int> a;
	a.initialize(3);
	a.push_back(10);
	a.push_back(20);
	EXPECT_EQ(2, a.size());
	EXPECT_EQ(20, a[1]);
	EXPECT_EQ(0, a[2]); // a default-constructed slot
	EXPECT_EQ(0, a[7]); // clamped to the last slot, not the last entry
	a.push_back(30);
	a.push_back(40); // dropped
	EXPECT_EQ(3, a.size());
	// Index 3 is clamped to the last slot, which now holds 30.
	EXPECT_EQ(30, a[3]);
	a.reset();
	EXPECT_EQ(0, a.size());
	a.push_back(5);
	EXPECT_EQ(5, a[0]);
}

} // namespace
