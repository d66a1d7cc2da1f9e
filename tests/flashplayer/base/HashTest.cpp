#include "base/hash.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// The key is its own hash, so tests place keys in chosen slots.
struct identity_hash
{
	uint32_t operator()(const int& key) const { return uint32_t(key); }
};

typedef flash::hash<int, int, identity_hash> table;

std::vector<int> keys_in_slot_order(const table& t)
{
	std::vector<int> keys;
	for (table::iterator it = t.begin(); !it.is_end(); ++it)
		keys.push_back(it->first);
	return keys;
}

TEST(FlHash, StartsWithEightSlotsAndGrowsBeforeTwoThirdsFull)
{
	table t;
	EXPECT_EQ(0, t.slot_count());
	for (int i = 0; i < 6; ++i) {
		t.add(i, i);
		EXPECT_EQ(8, t.slot_count()) << "add " << i + 1;
	}
	t.add(6, 6); // 6 entries before it: 18 > 16
	EXPECT_EQ(16, t.slot_count());
	for (int i = 0; i < 7; ++i) {
		int v = -1;
		EXPECT_TRUE(t.get(i, &v));
		EXPECT_EQ(i, v);
	}
}

TEST(FlHash, RawCapacityIsTheNextPowerOfTwoOfAtLeastEight)
{
	const struct
	{
		int asked;
		int slots;
	} cases[] = {{1, 8}, {8, 8}, {9, 16}, {16, 16}, {60, 64}, {32, 32}};
	for (const auto& c : cases) {
		table t;
		t.set_raw_capacity(c.asked);
		EXPECT_EQ(c.slots, t.slot_count()) << c.asked;
	}
	table t;
	t.add(1, 1);
	t.set_raw_capacity(0);
	EXPECT_EQ(0, t.slot_count());
	EXPECT_FALSE(t.get(1, nullptr));
}

TEST(FlHash, DuplicateKeysShadowEachOther)
{
	table t;
	t.add(5, 1);
	t.add(5, 2);
	EXPECT_EQ(2, t.size());
	int v = 0;
	ASSERT_TRUE(t.get(5, &v));
	EXPECT_EQ(2, v);
	t.erase(5);
	ASSERT_TRUE(t.get(5, &v));
	EXPECT_EQ(1, v);
	t.set(5, 9);
	ASSERT_TRUE(t.get(5, &v));
	EXPECT_EQ(9, v);
	EXPECT_EQ(1, t.size());
}

TEST(FlHash, ErasedChainHeadLeavesATombstoneTheChainStaysReachable)
{
	table t;
	t.set_raw_capacity(16);
	// Three keys with home slot 3.
	t.add(3, 30);
	t.add(19, 190);
	t.add(35, 350);
	// The newest is the head in slot 3.
	EXPECT_EQ(3, t.find_index(35));
	t.erase(35);
	EXPECT_TRUE(t.E(3).is_tombstone());
	EXPECT_EQ(2, t.size());
	int v = 0;
	EXPECT_TRUE(t.get(3, &v));
	EXPECT_EQ(30, v);
	EXPECT_TRUE(t.get(19, &v));
	EXPECT_EQ(190, v);
	EXPECT_FALSE(t.get(35, &v));
	// Iteration skips the tombstone.
	EXPECT_EQ(2u, keys_in_slot_order(t).size());

	// A new key of the same home reuses the tombstone.
	t.add(51, 510);
	EXPECT_EQ(3, t.find_index(51));
	EXPECT_TRUE(t.get(19, &v));
	EXPECT_TRUE(t.get(3, &v));
}

TEST(FlHash, KeyOfAnotherChainIsMovedOutOfANewHomeSlot)
{
	table t;
	t.set_raw_capacity(8);
	t.add(1, 10);
	t.add(9, 90); // home 1 taken: lands in slot 2
	EXPECT_EQ(2, t.find_index(1));
	t.add(2, 20); // home 2 holds a key of chain 1: it moves on
	EXPECT_EQ(2, t.find_index(2));
	int v = 0;
	EXPECT_TRUE(t.get(1, &v));
	EXPECT_EQ(10, v);
	EXPECT_TRUE(t.get(9, &v));
	EXPECT_EQ(90, v);
	t.erase(1); // not at the head of its chain: its slot empties
	EXPECT_TRUE(t.get(9, &v));
	EXPECT_FALSE(t.get(1, &v));
}

TEST(FlHash, HashMinusOneIsStoredUnderAnotherValue)
{
	table t;
	t.add(-1, 7);
	const int index = t.find_index(-1);
	ASSERT_GE(index, 0);
	EXPECT_EQ(0xFFFF7FFFu, t.E(index).hash_value);
	EXPECT_FALSE(t.E(index).is_tombstone());
}

TEST(FlHash, TableFullOfTombstonesStillTakesNewKeys)
{
	table t;
	t.set_raw_capacity(8);
	// Fill every slot with chains of two, then erase the heads: tombstones
	// everywhere live entries are not.
	for (int round = 0; round < 200; ++round) {
		const int key = round * 8 + (round % 8);
		t.add(key, round);
		t.add(key + 8 * 1000, round);
		t.erase(key + 8 * 1000);
		t.erase(key);
	}
	t.add(12345, 1);
	int v = 0;
	EXPECT_TRUE(t.get(12345, &v));
}

TEST(FlHash, IndexOperatorAddsADefaultValue)
{
	flash::hash<int, const char*> t;
	EXPECT_EQ(nullptr, t[42]);
	EXPECT_EQ(1, t.size());
	t[42] = "x";
	EXPECT_STREQ("x", t[42]);
}

TEST(FlHash, StringKeysWithAndWithoutCase)
{
	flash::stringi_hash<int> members;
	members.add("Foo", 1);
	int v = 0;
	EXPECT_TRUE(members.get("FOO", &v));
	EXPECT_TRUE(members.get("foo", &v));

	flash::string_hash<int> locals;
	locals.add("Foo", 1);
	EXPECT_TRUE(locals.get("Foo", &v));
	EXPECT_FALSE(locals.get("foo", &v));

	// Many keys through growth, then erase half.
	for (int i = 0; i < 1000; ++i)
		members.add(flash::string_printf("k%d", i), i);
	for (int i = 0; i < 1000; i += 2)
		members.erase(flash::string_printf("K%d", i));
	for (int i = 0; i < 1000; ++i)
		EXPECT_EQ(i % 2 == 1, members.get(flash::string_printf("k%d", i), &v)) << i;
}

TEST(FlHash, ByteHashes)
{
	const unsigned char bytes[] = {1, 2};
	// Last byte first.
	EXPECT_EQ((5381u * 65599u + 2u) * 65599u + 1u, flash::sdbm_hash(bytes, 2, 5381));
	EXPECT_EQ(((5381u * 33u) ^ 2u) * 33u ^ 1u, flash::bernstein_hash(bytes, 2, 5381));
}

} // namespace
