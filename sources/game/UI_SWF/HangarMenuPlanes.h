#pragma once
// The hangar carousel's order: option number -> aircraft id (a row of
// PlayerPlanes). The last aircraft of the table has no option.

const int kHangarOptionCount = 26;
inline const int HangarMenuPlanes[kHangarOptionCount] = {1, 18, 25, 2,  21, 3, 22, 4, 17, 20, 15, 19, 14,
                                                         5, 13, 11, 16, 8,  9, 10, 0, 12, 6,  24, 23, 7};

// The aircraft id of an option, -1 outside the carousel.
inline int HangarPlaneOfOption(int option)
{
    return option >= 0 && option < kHangarOptionCount ? HangarMenuPlanes[option] : -1;
}
