// How a fuzz input of the conversion target is laid out: a 16-bit
// little-endian length n, n bytes of "remove.lst", then the package. The
// seed maker writes its seeds the same way.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zeb::fuzz {

// The command line of every fuzzed conversion: the sections that the seeds'
// lists select.
inline const std::vector<std::string> kArguments = {"zeb2bgl", "F", "bay", "objects"};

struct ConversionInput {
    std::span<const std::uint8_t> exclusion_list;
    std::span<const std::uint8_t> package;
};

inline ConversionInput split_input(std::span<const std::uint8_t> data) {
    if (data.size() < 2) return {{}, data};
    std::size_t n = static_cast<std::size_t>(data[0] | (data[1] << 8));
    data = data.subspan(2);
    if (n > data.size()) n = data.size();
    return {data.first(n), data.subspan(n)};
}

inline std::vector<std::uint8_t> join_input(const std::string& exclusion_list, const std::vector<std::uint8_t>& package) {
    std::vector<std::uint8_t> out;
    out.push_back(static_cast<std::uint8_t>(exclusion_list.size() & 0xFF));
    out.push_back(static_cast<std::uint8_t>(exclusion_list.size() >> 8));
    out.insert(out.end(), exclusion_list.begin(), exclusion_list.end());
    out.insert(out.end(), package.begin(), package.end());
    return out;
}

}  // namespace zeb::fuzz
