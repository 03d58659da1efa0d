#include "converter/records/package_sections.hpp"

namespace zeb {

const char* part_name(Part part) {
    switch (part) {
        case Part::start:
            return "start";
        case Part::bounds:
            return "bounds";
        case Part::vor_frequencies:
            return "vor_frequencies";
        default:
            break;
    }
    for (const SectionInfo& s : kSections) {
        if (part == s.count_item) return s.count_part;
        // Uses count_key, not key: Part::geo_areas gives "geo_areas", not "geo_area".
        if (part == s.records_item) return s.count_key;
    }
    return "";
}

std::optional<Part> part_named(std::string_view name) {
    // Part::atis must stay the last enumerator, or parts after it are never found.
    for (int i = 0; i <= static_cast<int>(Part::atis); ++i)
        if (name == part_name(static_cast<Part>(i))) return static_cast<Part>(i);
    return std::nullopt;
}

std::string reading_place_text(const ReadingPlace& place) {
    std::string text = place.section;
    text += " section, ";
    text += place.record > 0 ? "record " + std::to_string(place.record) : std::string(place.item);
    return text;
}

std::string damaged_package_line(const std::string& file, const ReadingPlace& place, const std::string& problem) {
    return file + ": damaged package: " + reading_place_text(place) + ": " + problem;
}

}  // namespace zeb
