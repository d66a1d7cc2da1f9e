#pragma once
// One piece of a store's file: reads itself from the open file, and appends its
// bytes to the image of the file that a save writes as a whole.
#include <string>
#include <vector>

namespace Osp {
namespace Io {
class File;
}
}

class IStorageItem
{
public:
    // Reads the item from the file's position; an item that cannot be read whole
    // leaves its memory as it was. Answers false when the file ended inside the
    // item, or when its bytes were damaged (then with the reason in problem).
    virtual bool Load(Osp::Io::File* file, std::string& problem) = 0;
    virtual void Save(std::vector<unsigned char>& image) = 0;
    virtual ~IStorageItem() {}
};
