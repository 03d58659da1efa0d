#include "converter/objects/object_grid.hpp"
#include "converter/records/package_sections.hpp"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/text.hpp"

namespace zeb {

namespace {

constexpr char kSpinner[] = {'/', '-', '\\', '|'};
using O = SceneryObject;

void show_spinner(Conversion& c) {
    c.console.print("%c\b", kSpinner[c.objects.spinner % 4]);
    ++c.objects.spinner;
}

std::int16_t column_of(double longitude) {
    const std::optional<std::int16_t> column = grid_column(longitude);
    if (!column) throw DamagedPackage(format("its longitude %.17g lies beyond the object grid's columns", longitude));
    return *column;
}

// The entries of the table, with the running offset of their row lists.
class TableBuilder {
public:
    void add_entries(int first_row, int last_row, std::uint32_t list_size) {
        for (int y = first_row; y <= last_row; ++y) {
            entries_.push_back({static_cast<std::int16_t>(y), offset_});
            if (entries_.size() > static_cast<std::size_t>(kType16Limit))
                throw RunStopped{kExitTooManyObjects, "Ran out of Type 16 space\n"};
            offset_ += list_size;
        }
    }

    std::vector<Type16Entry> take() { return std::move(entries_); }

private:
    std::vector<Type16Entry> entries_;
    std::uint32_t offset_ = 0;
};

}  // namespace

std::optional<std::int16_t> grid_column(double longitude) {
    const double t = longitude * kColumnsPerDegree;
    if (!(t > -32769.0 && t < 32768.0)) return std::nullopt;
    return static_cast<std::int16_t>(t);
}

ObjectPlan place_objects(Conversion& c, const std::vector<SceneryObjectRecord>& objects, const LatitudeScale& scale) {
    ObjectPlan plan;
    TableBuilder table;
    int number = 0;
    for (const SceneryObjectRecord& o : objects) {
        ++number;
        c.reading(section_info(Section::objects).name, number);
        show_spinner(c);
        const std::string_view identifier = c_string(O::kIdent.in(o));
        if (const std::string* entry = c.exclusions.airport_exclusions.find(identifier, O::kIdent.width)) {
            c.console.print("Excluding %s scenery\n", entry->c_str());
            ++c.objects.excluded;
            continue;
        }

        const double lower_latitude = O::kLowerLatitude.load(o.data());
        const double lower_longitude = O::kLowerLongitude.load(o.data());
        const double upper_latitude = O::kUpperLatitude.load(o.data());
        const double upper_longitude = O::kUpperLongitude.load(o.data());
        if (!std::isfinite(lower_latitude) || !std::isfinite(upper_latitude) || !std::isfinite(lower_longitude) ||
            !std::isfinite(upper_longitude))
            throw DamagedPackage("its box holds a latitude or longitude that is not a finite number");
        PlacedObject placed{&o, column_of(lower_longitude), column_of(upper_longitude), 0, 0};
        const GridRow lower = latitude_to_row(scale, lower_latitude);
        const GridRow upper = latitude_to_row(scale, upper_latitude);
        if (lower.beyond_reach || upper.beyond_reach)
            c.warnings.print("zeb2bgl: object %d lies beyond the object grid's latitudes; placed at its edge\n", number);
        placed.y0 = static_cast<int>(lower.row);
        placed.y1 = static_cast<int>(upper.row);

        table.add_entries(placed.y0, placed.y1, static_cast<std::uint32_t>(row_list_size(placed)));
        if (placed.x0 < placed.x1) {
            // Empty row lists for rows Y0 to Y1 - 1, then one for row Y1.
            table.add_entries(placed.y0, placed.y1 - 1, 1);
            table.add_entries(placed.y1, placed.y1, 1);
        }
        plan.objects.push_back(placed);
    }
    plan.entries = table.take();
    return plan;
}

void run_object_section(Conversion& c) {
    c.reading(section_info(Section::objects).name, 0, "count");
    const std::int16_t count = c.package.read_i16();
    c.console.print("%d scene objects\n", count);

    std::vector<SceneryObjectRecord> objects;
    try {
        if (count > 0) objects.resize(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        throw RunStopped{kExitUsageOrMemory, "Unable to allocate memory (Object List)\n"};
    }

    OutputSink& output = *c.out.output;
    const std::uint32_t section_start = output.position();
    c.zeb1.set_u32(BglHeader::kObjectSection, section_start);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        c.reading(section_info(Section::objects).name, static_cast<int>(i + 1));
        c.package.read(objects[i]);
    }

    c.out.scratch->create();
    c.console.print("This could take time, especially w/o a math coprocessor...\n");
    const LatitudeScale& scale = LatitudeScale::shared();
    const ObjectPlan plan = place_objects(c, objects, scale);
    const std::vector<Type16Entry>& entries = plan.entries;

    c.out.scratch->close();
    if (!entries.empty()) {
        // The row lists lie behind the table and its 0x00.
        const auto table_size = static_cast<std::uint32_t>(GridIndexRecord::kSize * entries.size() + 1);
        Bytes table;
        table.reserve(table_size);
        for (const Type16Entry& e : entries) {
            std::array<std::uint8_t, GridIndexRecord::kSize> record{GridIndexRecord::kOpcode};
            GridIndexRecord::kRow.store(record.data(), e.row);
            GridIndexRecord::kOffset.store(record.data(), e.offset + table_size);
            append_bytes(table, record);
        }
        append_u8(table, kEndByte);
        output.write(table);
        write_row_lists(plan, output);
        output.write_zeros(SectionClosing::kObjects);
    }
    c.console.print("Processed %d Scenery Objects, Excluded %d\n", count, c.objects.excluded);
}

}  // namespace zeb
