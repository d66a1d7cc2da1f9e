#ifndef ENGINE_CORE_MAP_H_INCLUDED
#define ENGINE_CORE_MAP_H_INCLUDED
// Ordered map on a red-black tree, used by the game and the engine. The map
// owns its nodes (from the game's allocation function); iterators and node
// pointers stay valid until their node is removed. Keys order by operator<,
// pointers by address, which is only stable within one run.

#include "engineMemory.h"
#include "core/heapsort.h"

namespace engine
{
namespace core
{

//! Ordered map on a red-black tree; keys are unique and ordered by operator<
//! (pointer keys by address).
template <class KeyType, class ValueType>
class map
{
public:
	class Node
	{
	public:
		ENGINE_ALLOCATION_OPERATORS

		Node(const KeyType& k, const ValueType& v)
		    : LeftChild(0), RightChild(0), ParentNode(0), Key(k), Value(v), IsRed(true)
		{
		}

		void setLeftChild(Node* p)
		{
			LeftChild = p;
			if (p)
				p->ParentNode = this;
		}

		void setRightChild(Node* p)
		{
			RightChild = p;
			if (p)
				p->ParentNode = this;
		}

		void setParent(Node* p) { ParentNode = p; }
		void setValue(const ValueType& v) { Value = v; }
		void setRed() { IsRed = true; }
		void setBlack() { IsRed = false; }

		Node* getLeftChild() const { return LeftChild; }
		Node* getRightChild() const { return RightChild; }
		Node* getParent() const { return ParentNode; }
		const KeyType& getKey() const { return Key; }
		ValueType& getValue() { return Value; }
		const ValueType& getValue() const { return Value; }

		bool isRoot() const { return ParentNode == 0; }
		bool isLeftChild() const { return ParentNode != 0 && ParentNode->LeftChild == this; }
		bool isRightChild() const { return ParentNode != 0 && ParentNode->RightChild == this; }
		bool isLeaf() const { return LeftChild == 0 && RightChild == 0; }
		bool isRed() const { return IsRed; }
		bool isBlack() const { return !IsRed; }

	private:
		Node* LeftChild;
		Node* RightChild;
		Node* ParentNode;
		KeyType Key;
		ValueType Value;
		bool IsRed;
	};

	//! Post-order walk: children before their parent.
	class ParentLastIterator
	{
	public:
		ParentLastIterator() : Root(0), Cur(0) {}
		explicit ParentLastIterator(Node* root) : Root(root), Cur(0) { reset(); }

		void reset() { Cur = getMin(Root); }
		bool atEnd() const { return Cur == 0; }
		Node* getNode() { return Cur; }
		Node* operator->() { return Cur; }
		Node& operator*() { return *Cur; }

		ParentLastIterator& operator++()
		{
			inc();
			return *this;
		}

	private:
		//! First node of a post-order walk of the subtree.
		static Node* getMin(Node* n)
		{
			while (n && (n->getLeftChild() || n->getRightChild()))
				n = n->getLeftChild() ? n->getLeftChild() : n->getRightChild();
			return n;
		}

		void inc()
		{
			if (!Cur)
				return;
			if (Cur->isLeftChild() && Cur->getParent()->getRightChild())
				Cur = getMin(Cur->getParent()->getRightChild());
			else
				Cur = Cur->getParent();
		}

		Node* Root;
		Node* Cur;
	};

	//! Result of operator[]: assigning sets or inserts, reading needs the key present.
	class AccessClass
	{
		friend class map<KeyType, ValueType>;

	public:
		void operator=(const ValueType& value) { Tree.set(Key, value); }

		//! An absent key reads as a default value instead of a null node.
		operator ValueType()
		{
			Node* node = Tree.find(Key);
			if (!node)
				return ValueType();
			return node->getValue();
		}

	private:
		AccessClass(map& tree, const KeyType& key) : Tree(tree), Key(key) {}
		map& Tree;
		KeyType Key;
	};

	map() : Root(0), Size(0) {}
	~map() { clear(); }

	map(const map&) = delete;
	map& operator=(const map&) = delete;

	//! Inserts a new key; false (nothing changed) when it is already present.
	bool insert(const KeyType& keyNew, const ValueType& v)
	{
		Node* newNode = new (::engine::EMH_DEFAULT) Node(keyNew, v);
		if (!newNode)
			return false;
		if (!insertNode(newNode)) {
			delete newNode;
			return false;
		}

		while (!newNode->isRoot() && newNode->getParent()->isRed()) {
			// the two cases mirror each other on the side the parent hangs on
			const bool parentIsLeft = newNode->getParent()->isLeftChild();
			Node* grandparent = newNode->getParent()->getParent();
			Node* newNodesUncle = parentIsLeft ? grandparent->getRightChild() : grandparent->getLeftChild();
			if (newNodesUncle != 0 && newNodesUncle->isRed()) {
				newNode->getParent()->setBlack();
				newNodesUncle->setBlack();
				grandparent->setRed();
				newNode = grandparent;
			} else {
				// an inner grandchild is first turned outward
				if (parentIsLeft ? newNode->isRightChild() : newNode->isLeftChild()) {
					newNode = newNode->getParent();
					rotate(newNode, parentIsLeft);
				}
				newNode->getParent()->setBlack();
				newNode->getParent()->getParent()->setRed();
				rotate(newNode->getParent()->getParent(), !parentIsLeft);
			}
		}
		Root->setBlack();
		return true;
	}

	//! Sets the value of an existing key or inserts the pair.
	void set(const KeyType& k, const ValueType& v)
	{
		Node* p = find(k);
		if (p)
			p->setValue(v);
		else
			insert(k, v);
	}

	//! Frees the node. The tree is not rebalanced afterwards: lookups stay
	//! correct while the balance may degrade.
	bool remove(Node* p)
	{
		if (p == 0)
			return false;

		while (p->getRightChild())
			rotateLeft(p);

		Node* left = p->getLeftChild();
		if (p->isLeftChild())
			p->getParent()->setLeftChild(left);
		else if (p->isRightChild())
			p->getParent()->setRightChild(left);
		else
			setRoot(left);

		delete p;
		--Size;
		return true;
	}

	void clear()
	{
		ParentLastIterator i(getParentLastIterator());
		while (!i.atEnd()) {
			Node* p = i.getNode();
			++i; // step past before freeing
			delete p;
		}
		Root = 0;
		Size = 0;
	}

	Node* find(const KeyType& keyToFind) const
	{
		Node* pNode = Root;
		while (pNode != 0) {
			const KeyType& key = pNode->getKey();
			if (keyToFind == key)
				return pNode;
			else if (orderLess<KeyType>::less(keyToFind, key))
				pNode = pNode->getLeftChild();
			else
				pNode = pNode->getRightChild();
		}
		return 0;
	}

	bool empty() const { return Root == 0; }
	unsigned int size() const { return Size; }
	Node* getRoot() const { return Root; }

	ParentLastIterator getParentLastIterator() const { return ParentLastIterator(Root); }

	AccessClass operator[](const KeyType& k) { return AccessClass(*this, k); }

	//! Makes p the root: no parent, black. p may be null.
	void setRoot(Node* newRoot)
	{
		Root = newRoot;
		if (Root != 0) {
			Root->setParent(0);
			Root->setBlack();
		}
	}

	void rotateLeft(Node* p)
	{
		Node* right = p->getRightChild();
		p->setRightChild(right->getLeftChild());

		if (p->isLeftChild())
			p->getParent()->setLeftChild(right);
		else if (p->isRightChild())
			p->getParent()->setRightChild(right);
		else
			setRoot(right);

		right->setLeftChild(p);
	}

	void rotateRight(Node* p)
	{
		Node* left = p->getLeftChild();
		p->setLeftChild(left->getRightChild());

		if (p->isLeftChild())
			p->getParent()->setLeftChild(left);
		else if (p->isRightChild())
			p->getParent()->setRightChild(left);
		else
			setRoot(left);

		left->setRightChild(p);
	}

private:
	void rotate(Node* p, bool left)
	{
		if (left)
			rotateLeft(p);
		else
			rotateRight(p);
	}

	bool insertNode(Node* newNode)
	{
		if (Root == 0) {
			setRoot(newNode);
			Size = 1;
			return true;
		}

		Node* pNode = Root;
		const KeyType& keyNew = newNode->getKey();
		while (pNode) {
			const KeyType& key = pNode->getKey();
			if (keyNew == key)
				return false;
			else if (orderLess<KeyType>::less(keyNew, key)) {
				if (pNode->getLeftChild() == 0) {
					pNode->setLeftChild(newNode);
					pNode = 0;
				} else
					pNode = pNode->getLeftChild();
			} else {
				if (pNode->getRightChild() == 0) {
					pNode->setRightChild(newNode);
					pNode = 0;
				} else
					pNode = pNode->getRightChild();
			}
		}
		++Size;
		return true;
	}

	Node* Root;
	unsigned int Size;
};

} // end namespace core
} // end namespace engine

#endif
