// Names and prints each case of a table test by its "what" field, so that a failure says
// which row of the table it was instead of dumping the case's bytes.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <string_view>

namespace mistero::testing {

// A row of a test table: it says in "what" which case it is.
template <typename Case>
concept NamedCase = requires(const Case& c) {
    std::string_view(c.what);
};

// Letters and digits of the case's "what" field are kept; anything else becomes "_".
struct CaseName {
    template <typename P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        std::string name(info.param.what);
        for (char& c : name) {
            if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
        }
        return name;
    }
};

// Prints a failing row as its "what". GoogleTest finds a printer by argument-dependent
// lookup, so a test file brings this one in next to its cases with
// `using mistero::testing::PrintTo;`.
template <NamedCase Case>
void PrintTo(const Case& c, std::ostream* os) {
    *os << std::string_view(c.what);
}

}  // namespace mistero::testing
