#pragma once
// A store item over raw memory: the bytes at an address, stored as they lie
// (little-endian integers, IEEE floats, one byte per flag). The memory belongs to
// the store's owner and must outlive the item.
#include "io/IStorageItem.h"

class CStorageItem : public IStorageItem
{
public:
    CStorageItem(void* address, int length) : m_address(address), m_length(length) {}

    bool Load(Osp::Io::File* file, std::string& problem) override;
    void Save(std::vector<unsigned char>& image) override;
    void* GetAddress() const { return m_address; }
    int GetLength() const { return m_length; }

private:
    void* m_address;
    int m_length;
};
