// The check that a record's field list covers each of its bytes exactly
// once, for the package records' lists and the BGL records' alike.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace zeb::testing {

// A record's size and its field list; a place has a name, an offset and a
// width.
template <typename Place>
struct Layout {
    const char* record;
    std::size_t size;
    std::vector<Place> fields;
};

// Places named `unnamed` (the fixed values) may repeat their name.
template <typename Place>
void expect_tiling(const Layout<Place>& layout, const std::string& unnamed = "") {
    const char* record = layout.record;
    const std::size_t size = layout.size;
    const std::vector<Place>& fields = layout.fields;
    std::vector<int> owners(size, 0);
    std::set<std::string> names;
    for (const Place& f : fields) {
        EXPECT_GT(f.width, 0u) << record << "." << f.name;
        if (f.name != unnamed) {
            EXPECT_TRUE(names.insert(f.name).second) << record << " names " << f.name << " twice";
        }
        ASSERT_LE(f.offset + f.width, size) << record << "." << f.name;
        for (std::size_t i = f.offset; i < f.offset + f.width; ++i) ++owners[i];
    }
    for (std::size_t i = 0; i < size; ++i) EXPECT_EQ(owners[i], 1) << record << " byte " << i;
}

}  // namespace zeb::testing
