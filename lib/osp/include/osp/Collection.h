// Lists of platform objects. A list holds pointers to objects it does not own unless
// asked to delete them (RemoveAt/RemoveAll with deallocate = true).
#pragma once

#include "osp/Base.h"

#include <vector>

namespace Osp {
namespace Base {
namespace Collection {

class IList {
public:
    virtual ~IList();
    virtual int GetCount() const = 0;
    // Null for an index outside the list (last result E_OUT_OF_RANGE).
    virtual const Object* GetAt(int index) const = 0;
    virtual Object* GetAt(int index) = 0;
    // Keeps the address of obj.
    virtual result Add(const Object& obj) = 0;
    virtual result RemoveAt(int index, bool deallocate = false) = 0;
    virtual void RemoveAll(bool deallocate = false) = 0;
};

class ArrayList : public IList, public Object {
public:
    ArrayList() = default;
    // Does not delete the elements (call RemoveAll(true) first).
    ~ArrayList() override;
    ArrayList(const ArrayList&) = delete;
    ArrayList& operator=(const ArrayList&) = delete;

    // Must come first; E_INVALID_STATE when already constructed, E_INVALID_ARG for a
    // negative capacity. Every other operation before it answers E_INVALID_STATE.
    result Construct(int capacity = 10);
    int GetCount() const override;
    int GetCapacity() const;
    const Object* GetAt(int index) const override;
    Object* GetAt(int index) override;
    result Add(const Object& obj) override;
    result InsertAt(const Object& obj, int index);
    result RemoveAt(int index, bool deallocate = false) override;
    void RemoveAll(bool deallocate = false) override;
    // By Equals; E_OBJ_NOT_FOUND when absent (index -1).
    result IndexOf(const Object& obj, int& index) const;
    bool Contains(const Object& obj) const;

private:
    bool m_constructed = false;
    std::vector<Object*> m_items;
};

}  // namespace Collection
}  // namespace Base
}  // namespace Osp
