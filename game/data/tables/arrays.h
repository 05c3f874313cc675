#pragma once
// List wrappers used by table fields. In the files each is an object {"item": [...]};
// a field holding one may be null or left out, which reads as "absent".
#include <string>
#include <vector>

namespace Table {

struct stringArray {
    std::vector<std::string> item;
};

struct intArray {
    std::vector<int> item;
};

struct boolArray {
    std::vector<bool> item;
};

struct floatArray {
    std::vector<float> item;
};

}  // namespace Table
