// Names for the cases of parameterised tests. GoogleTest and CTest put a case's name at
// the end of the test's (Suite/Test.Behaviour/<name>); a case without one is shown by
// its index, and ctest's listing by the bytes of its parameter.
#pragma once

#include <sstream>
#include <string>

namespace testing_support {

// A number as a part of a name, which may hold letters, digits and '_' only: -1.6 reads
// "m1_6", 1e-09 "1em09", -0.0 "m0".
inline std::string numberName(double value) {
    std::ostringstream out;
    out << value;
    std::string name;
    for (const char c : out.str()) {
        if (c == '-')
            name += 'm';
        else if (c == '.')
            name += '_';
        else if (c != '+')
            name += c;
    }
    return name;
}

}  // namespace testing_support
