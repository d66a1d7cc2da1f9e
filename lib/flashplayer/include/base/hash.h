#pragma once
// The player's keyed table: open addressing with collision chains linked through
// the slots (coalesced chaining). A key's home slot is its hash AND the size mask;
// erasing the head of a longer chain leaves a tombstone there so the rest stays
// reachable. add() does not look for an existing copy of the key: lookups see the
// most recently added one. Iteration runs in slot order, which depends on the
// hashes and the table size, never on addresses or insertion order. Keys and
// values are constructed in live slots only; the table block comes from SwfAlloc.
#include "base/fl_string.h"
#include "base/swf_memory.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace flash
{

// h = seed; for each byte from the last to the first, h = h * 65599 + byte.
uint32_t sdbm_hash(const void* data, int size, uint32_t seed = 5381);
// h = seed; for each byte from the last to the first, h = (h * 33) ^ byte.
uint32_t bernstein_hash(const void* data, int size, uint32_t seed = 5381);

// Hashes every byte of the key (all 8 bytes of a pointer on 64-bit).
template <class T>
struct fixed_size_hash
{
	uint32_t operator()(const T& key) const { return sdbm_hash(&key, int(sizeof(T)), 5381); }
};

struct string_hash_functor
{
	uint32_t operator()(const fl_string& key) const { return bernstein_hash(key.c_str(), key.length(), 5381); }
};

struct stringi_hash_functor
{
	uint32_t operator()(const fl_stringi& key) const { return uint32_t(key.get_hashi()); }
};

template <class K, class V, class H = fixed_size_hash<K>>
class hash
{
public:
	struct entry
	{
		entry() {}
		~entry() {}
		bool is_empty() const { return next_in_chain == -2; }
		bool is_tombstone() const { return hash_value == tombstone; }
		bool is_live() const { return !is_empty() && !is_tombstone(); }

		int next_in_chain;   // -2 empty, -1 end of chain, else the next slot
		uint32_t hash_value; // tombstone marks an erased chain head
		union
		{
			K first;
		};
		union
		{
			V second;
		};
	};

	class iterator
	{
	public:
		iterator() : m_hash(nullptr), m_index(0) {}
		iterator(const hash* table, int index) : m_hash(table), m_index(index) {}

		bool is_end() const { return !m_hash || !m_hash->m_table || m_index > m_hash->m_table->size_mask; }
		iterator& operator++()
		{
			if (!is_end()) {
				++m_index;
				m_index = m_hash->next_live(m_index);
			}
			return *this;
		}
		entry* operator->() const { return &m_hash->E(m_index); }
		entry& operator*() const { return m_hash->E(m_index); }
		V& get_value() const { return m_hash->E(m_index).second; }
		int get_index() const { return m_index; }
		bool operator==(const iterator& other) const
		{
			if (is_end() && other.is_end())
				return true;
			return m_hash == other.m_hash && m_index == other.m_index;
		}
		bool operator!=(const iterator& other) const { return !(*this == other); }

	private:
		friend class hash;
		const hash* m_hash;
		int m_index;
	};

	hash() : m_table(nullptr) {}
	hash(const hash& other) : m_table(nullptr) { operator=(other); }
	hash& operator=(const hash& other)
	{
		if (this == &other)
			return *this;
		clear();
		if (other.m_table) {
			set_raw_capacity(other.m_table->size_mask + 1);
			for (iterator it = other.begin(); !it.is_end(); ++it)
				add(it->first, it->second);
		}
		return *this;
	}
	~hash() { clear(); }

	int size() const { return m_table ? m_table->entry_count : 0; }
	int slot_count() const { return m_table ? m_table->size_mask + 1 : 0; }

	void clear()
	{
		if (!m_table)
			return;
		for (int i = 0; i <= m_table->size_mask; ++i) {
			entry& e = E(i);
			if (e.is_live())
				destroy(e);
			e.~entry();
		}
		SwfFree(m_table);
		m_table = nullptr;
	}

	void add(const K& key, const V& value)
	{
		if (!m_table)
			set_raw_capacity(8);
		else if (m_table->entry_count * 3 > (m_table->size_mask + 1) * 2)
			set_raw_capacity((m_table->size_mask + 1) * 2);
		if (!m_table)
			return;
		const uint32_t h = hash_of(key);
		while (!insert(key, value, h)) {
			// Every slot is live or a tombstone: rebuilding drops the tombstones.
			const int slots = m_table->size_mask + 1;
			rebuild(slots * 2);
			if (!m_table || m_table->size_mask + 1 != slots * 2)
				return;
		}
	}

	void set(const K& key, const V& value)
	{
		const int index = find_index(key);
		if (index >= 0)
			E(index).second = value;
		else
			add(key, value);
	}

	bool get(const K& key, V* value) const
	{
		const int index = find_index(key);
		if (index < 0)
			return false;
		if (value)
			*value = E(index).second;
		return true;
	}

	int find_index(const K& key) const
	{
		if (!m_table)
			return -1;
		const uint32_t h = hash_of(key);
		int index = int(h & uint32_t(m_table->size_mask));
		const entry* e = &E(index);
		if (e->is_empty())
			return -1;
		if (!e->is_tombstone() && int(e->hash_value & uint32_t(m_table->size_mask)) != index)
			return -1;
		while (true) {
			if (e->hash_value == h && e->first == key)
				return index;
			index = e->next_in_chain;
			if (index < 0)
				return -1;
			e = &E(index);
		}
	}

	iterator find(const K& key) const
	{
		const int index = find_index(key);
		return index >= 0 ? iterator(this, index) : end();
	}

	// A missing key is added first with a default value.
	V& operator[](const K& key)
	{
		int index = find_index(key);
		if (index < 0) {
			add(key, V());
			index = find_index(key);
		}
		return E(index).second;
	}

	void erase(const iterator& it)
	{
		if (it.is_end() || it.m_hash != this)
			return;
		const int i = it.m_index;
		entry& e = E(i);
		if (!e.is_live())
			return;
		const int home = int(e.hash_value & uint32_t(m_table->size_mask));
		if (home != i) {
			int k = home;
			while (E(k).next_in_chain != i)
				k = E(k).next_in_chain;
			E(k).next_in_chain = e.next_in_chain;
			make_empty(e);
		} else if (e.next_in_chain == -1)
			make_empty(e);
		else {
			destroy(e);
			e.hash_value = tombstone;
		}
		--m_table->entry_count;
	}

	void erase(const K& key) { erase(find(key)); }

	// Rebuilds with the smallest power of two of slots not below n (at least 8);
	// n < 1 clears.
	void set_raw_capacity(int n)
	{
		if (n < 1) {
			clear();
			return;
		}
		int slots = 8;
		while (slots < n && slots < (1 << 30))
			slots <<= 1;
		if (m_table && m_table->size_mask + 1 == slots)
			return;
		rebuild(slots);
	}

	iterator begin() const
	{
		if (!m_table)
			return end();
		return iterator(this, next_live(0));
	}
	iterator end() const { return iterator(); }

	entry& E(int i) const { return reinterpret_cast<entry*>(m_table + 1)[i]; }

private:
	static const uint32_t tombstone = 0xFFFFFFFFu;

	// The slots follow the header, aligned for an entry.
	struct alignas(entry) table
	{
		int entry_count;
		int size_mask;
	};

	uint32_t hash_of(const K& key) const
	{
		const uint32_t h = H()(key);
		return h == tombstone ? 0xFFFF7FFFu : h;
	}

	int next_live(int index) const
	{
		while (index <= m_table->size_mask && !E(index).is_live())
			++index;
		return index;
	}

	static void destroy(entry& e)
	{
		e.first.~K();
		e.second.~V();
	}

	static void make_empty(entry& e)
	{
		destroy(e);
		e.next_in_chain = -2;
		e.hash_value = 0;
	}

	static void construct(entry& e, const K& key, const V& value, uint32_t h, int next)
	{
		new (static_cast<void*>(&e.first)) K(key);
		new (static_cast<void*>(&e.second)) V(value);
		e.hash_value = h;
		e.next_in_chain = next;
	}

	// False when no empty slot is left for a displaced entry.
	bool insert(const K& key, const V& value, uint32_t h)
	{
		const int mask = m_table->size_mask;
		const int home = int(h & uint32_t(mask));
		entry& natural = E(home);
		if (natural.is_empty()) {
			construct(natural, key, value, h, -1);
			++m_table->entry_count;
			return true;
		}
		if (natural.is_tombstone()) {
			construct(natural, key, value, h, natural.next_in_chain);
			++m_table->entry_count;
			return true;
		}
		int blank = home;
		do
			blank = (blank + 1) & mask;
		while (blank != home && !E(blank).is_empty());
		if (blank == home)
			return false;

		entry& free_slot = E(blank);
		const int occupant_home = int(natural.hash_value & uint32_t(mask));
		if (occupant_home == home) {
			construct(free_slot, natural.first, natural.second, natural.hash_value, natural.next_in_chain);
			destroy(natural);
			construct(natural, key, value, h, blank);
		} else {
			int k = occupant_home;
			while (E(k).next_in_chain != home)
				k = E(k).next_in_chain;
			construct(free_slot, natural.first, natural.second, natural.hash_value, natural.next_in_chain);
			E(k).next_in_chain = blank;
			destroy(natural);
			construct(natural, key, value, h, -1);
		}
		++m_table->entry_count;
		return true;
	}

	void rebuild(int slots)
	{
		const size_t bytes = sizeof(table) + size_t(slots) * sizeof(entry);
		table* fresh = static_cast<table*>(SwfAlloc(bytes, swf::MEMHINT_DEFAULT));
		if (!fresh)
			return;
		fresh->entry_count = 0;
		fresh->size_mask = slots - 1;
		entry* slots_of_fresh = reinterpret_cast<entry*>(fresh + 1);
		for (int i = 0; i < slots; ++i) {
			entry* e = new (static_cast<void*>(slots_of_fresh + i)) entry;
			e->next_in_chain = -2;
			e->hash_value = 0;
		}
		table* old = m_table;
		m_table = fresh;
		if (old) {
			entry* old_slots = reinterpret_cast<entry*>(old + 1);
			for (int i = 0; i <= old->size_mask; ++i) {
				entry& e = old_slots[i];
				if (e.is_live()) {
					insert(e.first, e.second, e.hash_value);
					destroy(e);
				}
				e.~entry();
			}
			SwfFree(old);
		}
	}

	table* m_table;
};

template <class V>
using string_hash = hash<fl_string, V, string_hash_functor>;
template <class V>
using stringi_hash = hash<fl_stringi, V, stringi_hash_functor>;

} // namespace flash
