// Array list of platform objects.
#include "osp/Collection.h"

namespace Osp {
namespace Base {
namespace Collection {

IList::~IList() = default;

// Frees the pointer array but not the objects. If the list is meant to own them, call
// RemoveAll(true) first.
ArrayList::~ArrayList() = default;

// Must succeed once before adding or removing. The capacity only reserves room; the list grows
// beyond it.
result ArrayList::Construct(int capacity)
{
    if (m_constructed) return E_INVALID_STATE;
    if (capacity < 0) return E_INVALID_ARG;
    m_items.reserve(static_cast<std::size_t>(capacity));
    m_constructed = true;
    return E_SUCCESS;
}

int ArrayList::GetCount() const { return static_cast<int>(m_items.size()); }

int ArrayList::GetCapacity() const { return static_cast<int>(m_items.capacity()); }

// Null means failure, with the cause in the last result.
const Object* ArrayList::GetAt(int index) const
{
    if (index < 0 || index >= GetCount()) {
        SetLastResult(m_constructed ? E_OUT_OF_RANGE : E_INVALID_STATE);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    return m_items[static_cast<std::size_t>(index)];
}

Object* ArrayList::GetAt(int index) { return const_cast<Object*>(static_cast<const ArrayList*>(this)->GetAt(index)); }

// Stores the address, not a copy, so obj must outlive its place in the list.
result ArrayList::Add(const Object& obj)
{
    if (!m_constructed) return E_INVALID_STATE;
    m_items.push_back(const_cast<Object*>(&obj));
    return E_SUCCESS;
}

// An index equal to the count appends.
result ArrayList::InsertAt(const Object& obj, int index)
{
    if (!m_constructed) return E_INVALID_STATE;
    if (index < 0 || index > GetCount()) return E_OUT_OF_RANGE;
    m_items.insert(m_items.begin() + index, const_cast<Object*>(&obj));
    return E_SUCCESS;
}

// With deallocate the object must come from new and not be used elsewhere afterwards.
result ArrayList::RemoveAt(int index, bool deallocate)
{
    if (!m_constructed) return E_INVALID_STATE;
    if (index < 0 || index >= GetCount()) return E_OUT_OF_RANGE;
    Object* o = m_items[static_cast<std::size_t>(index)];
    m_items.erase(m_items.begin() + index);
    if (deallocate) delete o;
    return E_SUCCESS;
}

void ArrayList::RemoveAll(bool deallocate)
{
    // Emptying the list first means that destructors run below find no dangling pointers in it.
    std::vector<Object*> items;
    items.swap(m_items);
    if (deallocate)
        for (Object* o : items) delete o;
}

result ArrayList::IndexOf(const Object& obj, int& index) const
{
    index = -1;
    if (!m_constructed) return E_INVALID_STATE;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        // The stored element's Equals decides, so strings match by text; the first match wins.
        if (m_items[i]->Equals(obj)) {
            index = static_cast<int>(i);
            return E_SUCCESS;
        }
    }
    return E_OBJ_NOT_FOUND;
}

bool ArrayList::Contains(const Object& obj) const
{
    int index = -1;
    return IndexOf(obj, index) == E_SUCCESS;
}

}  // namespace Collection
}  // namespace Base
}  // namespace Osp
