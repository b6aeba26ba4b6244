// Names each case of a parameterised test after its "what" field, so that a failure
// says which row of the table it was.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace mistero::testing {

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

}  // namespace mistero::testing
