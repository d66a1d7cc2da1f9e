#pragma once
// Intrusive reference counting of player objects. A ref_counted object starts at
// count 0 and is destroyed when the holder that brings its count from 1 to 0 lets
// go; an object never held is never destroyed by counting (its owner deletes it).
// weak_ptr refers to an object without keeping it alive, through one weak_proxy
// per object that outlives it while weak pointers hold the proxy; a weak pointer
// reads as null once the object is gone. Counts are plain integers: one thread.
#include "base/swf_memory.h"

namespace flash
{

class weak_proxy
{
public:
	SWF_ALLOCATION_OPERATORS

	weak_proxy() : m_ref_count(0), m_alive(true) {}
	weak_proxy(const weak_proxy&) = delete;
	weak_proxy& operator=(const weak_proxy&) = delete;

	void add_ref() { ++m_ref_count; }
	void drop_ref()
	{
		if (--m_ref_count == 0)
			delete this;
	}
	int get_ref_count() const { return m_ref_count; }
	bool is_alive() const { return m_alive; }
	void notify_object_died() { m_alive = false; }

private:
	int m_ref_count;
	bool m_alive;
};

class ref_counted
{
public:
	SWF_ALLOCATION_OPERATORS

	ref_counted() : m_ref_count(0), m_weak_proxy(nullptr) {}
	// A copy is a new object: it starts uncounted and without a proxy.
	ref_counted(const ref_counted&) : ref_counted() {}
	ref_counted& operator=(const ref_counted&) { return *this; }
	virtual ~ref_counted();

	void add_ref() const { ++m_ref_count; }
	void drop_ref() const
	{
		if (--m_ref_count == 0)
			delete this;
	}
	int get_ref_count() const { return m_ref_count; }
	// Made on the first request, then shared by every weak pointer.
	weak_proxy* get_weak_proxy() const;

private:
	mutable int m_ref_count;
	mutable weak_proxy* m_weak_proxy;
};

template <class T>
class smart_ptr
{
public:
	smart_ptr() : m_ptr(nullptr) {}
	smart_ptr(T* ptr) : m_ptr(ptr)
	{
		if (m_ptr)
			m_ptr->add_ref();
	}
	smart_ptr(const smart_ptr& other) : smart_ptr(other.m_ptr) {}
	~smart_ptr()
	{
		if (m_ptr)
			m_ptr->drop_ref();
	}

	smart_ptr& operator=(T* ptr)
	{
		set_ref(ptr);
		return *this;
	}
	smart_ptr& operator=(const smart_ptr& other)
	{
		set_ref(other.m_ptr);
		return *this;
	}

	T* operator->() const { return m_ptr; }
	T& operator*() const { return *m_ptr; }
	T* get_ptr() const { return m_ptr; }
	operator T*() const { return m_ptr; }
	bool operator==(const smart_ptr& other) const { return m_ptr == other.m_ptr; }
	bool operator!=(const smart_ptr& other) const { return m_ptr != other.m_ptr; }
	bool operator==(const T* ptr) const { return m_ptr == ptr; }
	bool operator!=(const T* ptr) const { return m_ptr != ptr; }

	// The old object is released before the new one is referenced.
	void set_ref(T* ptr)
	{
		if (ptr == m_ptr)
			return;
		if (m_ptr)
			m_ptr->drop_ref();
		m_ptr = ptr;
		if (m_ptr)
			m_ptr->add_ref();
	}

private:
	T* m_ptr;
};

typedef smart_ptr<weak_proxy> smart_ptr_proxy;

template <class T>
class weak_ptr
{
public:
	weak_ptr() : m_ptr(nullptr) {}
	weak_ptr(T* ptr) : m_ptr(nullptr) { operator=(ptr); }
	weak_ptr(const smart_ptr<T>& ptr) : weak_ptr(ptr.get_ptr()) {}
	weak_ptr(const weak_ptr& other) : m_proxy(other.m_proxy), m_ptr(other.m_ptr) {}

	weak_ptr& operator=(T* ptr)
	{
		m_ptr = ptr;
		m_proxy = ptr ? ptr->get_weak_proxy() : nullptr;
		return *this;
	}
	weak_ptr& operator=(const smart_ptr<T>& ptr) { return operator=(ptr.get_ptr()); }
	weak_ptr& operator=(const weak_ptr& other)
	{
		m_proxy = other.m_proxy;
		m_ptr = other.m_ptr;
		return *this;
	}

	// Learns of the object's death: lets the proxy go and forgets the pointer.
	void check_proxy() const
	{
		if (m_ptr && !m_proxy->is_alive()) {
			m_proxy = nullptr;
			m_ptr = nullptr;
		}
	}

	T* get_ptr() const
	{
		check_proxy();
		return m_ptr;
	}
	T* operator->() const { return get_ptr(); }
	operator smart_ptr<T>() const { return smart_ptr<T>(get_ptr()); }
	bool operator==(const T* ptr) const { return get_ptr() == ptr; }
	bool operator!=(const T* ptr) const { return get_ptr() != ptr; }

private:
	mutable smart_ptr_proxy m_proxy;
	mutable T* m_ptr;
};

} // namespace flash
