#include "converter/exclusions/exclusion_lists.hpp"
#include "tools/zebmap/package_map.hpp"

namespace zeb::map {

void name_excluding_sections(PackageMap& map, std::span<const std::uint8_t> bytes, const std::string& list_path,
                             const std::string& package_argument, const std::vector<std::string>& sections) {
    for (const std::string& section : sections) {
        const ExclusionLists lists = exclusion_lists(list_path, {"zebmap", package_argument, section});
        const PackageMap alone = map_package(bytes, lists, map.name);
        for (std::size_t i = 0; i < map.features.size() && i < alone.features.size(); ++i) {
            Feature& f = map.features[i];
            if (f.excluded && f.excluded_by.empty() && alone.features[i].excluded) f.excluded_by = section;
        }
    }
}

}  // namespace zeb::map
