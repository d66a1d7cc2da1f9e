#ifndef ENGINE_CORE_LIST_H_INCLUDED
#define ENGINE_CORE_LIST_H_INCLUDED
// Doubly linked list, used by the game and the engine. The list owns its nodes
// (one allocation each, from the game's allocation function); an iterator
// stays valid until its node is erased. Reaching past either end is the
// caller's fault.

#include "engineMemory.h"

namespace engine
{
namespace core
{

//! Doubly linked list; nodes come one by one from the game's allocation function.
template <class T>
class list
{
private:
	struct SKListNode
	{
		ENGINE_ALLOCATION_OPERATORS

		explicit SKListNode(const T& e) : Next(0), Prev(0), Element(e) {}

		SKListNode* Next;
		SKListNode* Prev;
		T Element;
	};

public:
	class ConstIterator;

	//! A node pointer; the end iterator is null.
	class Iterator
	{
	public:
		Iterator() : Current(0) {}

		Iterator& operator++()
		{
			Current = Current->Next;
			return *this;
		}
		Iterator& operator--()
		{
			Current = Current->Prev;
			return *this;
		}
		Iterator operator++(int)
		{
			Iterator tmp = *this;
			Current = Current->Next;
			return tmp;
		}

		bool operator==(const Iterator& other) const { return Current == other.Current; }
		bool operator!=(const Iterator& other) const { return Current != other.Current; }

		T& operator*() { return Current->Element; }
		T* operator->() { return &Current->Element; }

	private:
		explicit Iterator(SKListNode* node) : Current(node) {}
		SKListNode* Current;
		friend class list<T>;
		friend class ConstIterator;
	};

	class ConstIterator
	{
	public:
		ConstIterator() : Current(0) {}
		ConstIterator(const Iterator& it) : Current(it.Current) {}

		ConstIterator& operator++()
		{
			Current = Current->Next;
			return *this;
		}
		ConstIterator& operator--()
		{
			Current = Current->Prev;
			return *this;
		}

		bool operator==(const ConstIterator& other) const { return Current == other.Current; }
		bool operator!=(const ConstIterator& other) const { return Current != other.Current; }

		const T& operator*() const { return Current->Element; }
		const T* operator->() const { return &Current->Element; }

	private:
		explicit ConstIterator(const SKListNode* node) : Current(node) {}
		const SKListNode* Current;
		friend class list<T>;
	};

	list() : First(0), Last(0), Size(0) {}

	list(const list<T>& other) : First(0), Last(0), Size(0) { *this = other; }

	~list() { clear(); }

	list<T>& operator=(const list<T>& other)
	{
		if (&other == this)
			return *this;
		clear();
		for (const SKListNode* node = other.First; node; node = node->Next)
			push_back(node->Element);
		return *this;
	}

	unsigned int size() const { return Size; }
	bool empty() const { return First == 0; }

	void clear()
	{
		while (First) {
			SKListNode* next = First->Next;
			delete First;
			First = next;
		}
		Last = 0;
		Size = 0;
	}

	//! Appends e; when memory is exhausted nothing is appended.
	void push_back(const T& element)
	{
		SKListNode* node = new (::engine::EMH_DEFAULT) SKListNode(element);
		if (!node)
			return;
		++Size;
		if (!First)
			First = node;
		node->Prev = Last;
		if (Last)
			Last->Next = node;
		Last = node;
	}

	//! Unlinks and frees the node; returns the following node's iterator (end
	//! after the last) and sets it to end.
	Iterator erase(Iterator& it)
	{
		Iterator returnIterator(it);
		++returnIterator;

		if (it.Current == First)
			First = it.Current->Next;
		else
			it.Current->Prev->Next = it.Current->Next;

		if (it.Current == Last)
			Last = it.Current->Prev;
		else
			it.Current->Next->Prev = it.Current->Prev;

		delete it.Current;
		it.Current = 0;
		--Size;
		return returnIterator;
	}

	//! The first element; the list must not be empty.
	T& getFirstElem() { return First->Element; }
	const T& getFirstElem() const { return First->Element; }

	Iterator begin() { return Iterator(First); }
	Iterator end() { return Iterator(0); }
	ConstIterator begin() const { return ConstIterator(First); }
	ConstIterator end() const { return ConstIterator(0); }

private:
	SKListNode* First;
	SKListNode* Last;
	unsigned int Size;
};

} // end namespace core
} // end namespace engine

#endif
