/*
 * Checks the array, the reference-counted pointers and the numeric helpers by their visible
 * effects: capacities, counts and returned values. Tracked makes destruction observable, by adding
 * to a counter that outlives the object, so the pointer tests can tell when the last reference
 * went.
 */
#include "base/array.h"
#include "base/fl_string.h"
#include "base/smart_ptr.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace
{

struct Tracked : flash::ref_counted
{
	// The counter belongs to the test and must outlive the object, since the destructor writes to
	// it.
	explicit Tracked(int* deaths) : deaths(deaths) {}
	~Tracked() override { ++*deaths; }
	int* deaths;
};

TEST(FlArray, GrowsByHalfAgainAndKeepsCapacity)
{
	flash::array<int> a;
	// A push that needs n places gets n + n / 2: 1 gives 1, 2 gives 3, 4 gives 6.
	const int capacity_after[] = {1, 3, 3, 6, 6};
	for (int i = 0; i < 5; ++i) {
		a.push_back(i);
		EXPECT_EQ(capacity_after[i], a.capacity()) << "after " << i + 1 << " pushes";
	}
	a.resize(0);
	EXPECT_EQ(6, a.capacity());
	a.release_buffer();
	EXPECT_EQ(0, a.capacity());
}

TEST(FlArray, InsertAndRemoveShiftElements)
{
	flash::array<flash::fl_string> a;
	a.push_back("b");
	a.insert(0, "a");
	a.insert(2, "c"); // at size: appends
	a.insert(1, "a long string on the heap");
	ASSERT_EQ(4, a.size());
	EXPECT_STREQ("a", a[0].c_str());
	EXPECT_STREQ("a long string on the heap", a[1].c_str());
	EXPECT_STREQ("b", a[2].c_str());
	EXPECT_STREQ("c", a[3].c_str());
	a.remove(1);
	ASSERT_EQ(3, a.size());
	EXPECT_STREQ("b", a[1].c_str());

	flash::array<int> one;
	one.push_back(7);
	one.remove(0);
	EXPECT_EQ(0, one.size());
	EXPECT_EQ(1, one.capacity());
}

TEST(FlArray, StaticBufferNeverReallocates)
{
	int storage[4];
	flash::array<int> a;
	a.set_static_buffer(storage, 4);
	for (int i = 0; i < 4; ++i)
		a.push_back(i);
	// The same address after four pushes shows that the elements still live in the caller's
	// storage.
	EXPECT_EQ(storage, &a[0]);
	a.reserve(100);
	EXPECT_EQ(4, a.capacity());
}

TEST(SmartPtr, CountsFromZeroAndDestroysAtTheLastRelease)
{
	int deaths = 0;
	Tracked* t = new Tracked(&deaths);
	EXPECT_EQ(0, t->get_ref_count());
	{
		// The raw pointer carries no count, so the object dies with this scope; afterwards deaths
		// can be read but t cannot.
		flash::smart_ptr<Tracked> a(t);
		flash::smart_ptr<Tracked> b(a);
		EXPECT_EQ(2, t->get_ref_count());
		b = t; // already held: no change
		EXPECT_EQ(2, t->get_ref_count());
		b = nullptr;
		EXPECT_EQ(1, t->get_ref_count());
	}
	EXPECT_EQ(1, deaths);
}

TEST(WeakPtr, ReadsNullOnceTheObjectIsGoneAndLetsTheProxyGo)
{
	int deaths = 0;
	flash::smart_ptr<Tracked> strong(new Tracked(&deaths));
	flash::weak_ptr<Tracked> weak(strong.get_ptr());
	// A bare pointer that holds no count. It stays readable below because second still refers to
	// the proxy after the object and weak have let go.
	flash::weak_proxy* proxy = strong->get_weak_proxy();
	EXPECT_EQ(2, proxy->get_ref_count()); // the object's and the weak pointer's
	EXPECT_EQ(strong.get_ptr(), weak.get_ptr());

	flash::weak_ptr<Tracked> second(weak);
	EXPECT_EQ(3, proxy->get_ref_count());
	strong = nullptr;
	EXPECT_EQ(1, deaths);
	EXPECT_EQ(2, proxy->get_ref_count()); // the object let go of it
	EXPECT_EQ(nullptr, weak.get_ptr());
	EXPECT_EQ(1, proxy->get_ref_count()); // the first reader let go too
	// second was the last holder, so proxy is not read from here on.
	flash::smart_ptr<Tracked> revived = second;
	EXPECT_EQ(nullptr, revived.get_ptr());
}

TEST(NumericHelpers, ClampsRoundsAndChops)
{
	EXPECT_FLOAT_EQ(2.0f, flash::fmax(1.0f, 2.0f));
	EXPECT_FLOAT_EQ(1.0f, flash::fmin(1.0f, 2.0f));
	EXPECT_FLOAT_EQ(1.0f, flash::fclamp(5.0f, 0.0f, 1.0f));
	EXPECT_FLOAT_EQ(0.0f, flash::fclamp(-5.0f, 0.0f, 1.0f));
	EXPECT_EQ(3, flash::iclamp(7, 0, 3));
	// Rounding adds a half and truncates: 1.5 becomes 2.0, and -0.9 becomes -0.4.
	EXPECT_EQ(2, flash::frnd(1.5f));
	EXPECT_EQ(0, flash::frnd(-0.9f)); // -0.4 truncates toward zero
	EXPECT_EQ(-1, flash::fchop(-1.9f));
	EXPECT_EQ(0, flash::fchop(std::numeric_limits<float>::quiet_NaN()));
	EXPECT_EQ(INT_MAX, flash::fchop(1e20f));
	EXPECT_FLOAT_EQ(3.0f, flash::log2(8.0f));
	EXPECT_FLOAT_EQ(2.5f, flash::flerp(2.0f, 3.0f, 0.5f));
}

} // namespace
