#include "converter/objects/object_grid.hpp"

#include <cmath>
#include <new>

#include "platform/text.hpp"

namespace zeb {

namespace {

constexpr char kSpinner[] = {'/', '-', '\\', '|'};
constexpr std::size_t kIdentifierAt = 38;
constexpr std::size_t kIdentifierLength = 4;

void show_spinner(Conversion& c) {
    c.console.print("%c\b", kSpinner[c.spinner % 4]);
    ++c.spinner;
}

std::int16_t column_of(double longitude) {
    const double t = longitude * kColumnsPerDegree;
    if (!(t > -32769.0 && t < 32768.0))
        throw DamagedPackage(format("its longitude %.17g lies beyond the object grid's columns", longitude));
    return static_cast<std::int16_t>(t);
}

class ObjectPass {
public:
    ObjectPass(Conversion& c) : c_(c), scratch_(*c.out.scratch) {}

    void add_entry(int row) {
        entries_.push_back({static_cast<std::int16_t>(row), offset_});
        if (entries_.size() > static_cast<std::size_t>(kType16Limit))
            throw RunStopped{5, "Ran out of Type 16 space\n"};
    }

    // The cells of one row list (columns x0 to x1 - 1, then x1) and its 0x00.
    void write_row(const SceneryObjectRecord& o, int x0, int x1) {
        const std::size_t cells = x0 <= x1 ? static_cast<std::size_t>(x1 - x0 + 1) : 1;
        const std::uint64_t size = cells * kObjectCellSize + 1;
        offset_ += static_cast<std::uint32_t>(size);
        if (!scratch_.keeps_bytes()) {
            scratch_.skip(size);
            return;
        }
        row_.resize(static_cast<std::size_t>(size));
        std::uint8_t* p = row_.data();
        for (int x = x0 <= x1 ? x0 : x1; x <= x1; ++x, p += kObjectCellSize) {
            p[0] = kObjectCellOpcode;
            store_i16le(p + 1, static_cast<std::int16_t>(x));
            p[3] = o[34];
            p[4] = o[35];
            p[5] = o[32];
            p[6] = o[33];
            p[7] = 0x00;
            p[8] = o[36];
            p[9] = o[37];
        }
        *p = 0x00;
        scratch_.write(row_);
    }

    void write_empty_row() {
        offset_ += 1;
        std::uint8_t end = 0x00;
        scratch_.write(std::span<const std::uint8_t>(&end, 1));
    }

    std::vector<Type16Entry> take_entries() { return std::move(entries_); }

private:
    Conversion& c_;
    ScratchStore& scratch_;
    std::vector<Type16Entry> entries_;
    std::uint32_t offset_ = 0;
    Bytes row_;
};

}  // namespace

std::vector<Type16Entry> place_objects(Conversion& c, const std::vector<SceneryObjectRecord>& objects,
                                       const LatitudeScale& scale) {
    ObjectPass pass(c);
    int number = 0;
    for (const SceneryObjectRecord& o : objects) {
        ++number;
        c.reading("object", number);
        show_spinner(c);
        const std::string_view identifier =
            c_string(std::span<const std::uint8_t>(o.data() + kIdentifierAt, kIdentifierLength));
        if (const std::string* entry = c.exclusions.airport_exclusions.find(identifier, kIdentifierLength)) {
            c.console.print("Excluding %s scenery\n", entry->c_str());
            ++c.excluded_objects;
            continue;
        }

        const double lower_latitude = load_f64le(o.data() + 0);
        const double lower_longitude = load_f64le(o.data() + 8);
        const double upper_latitude = load_f64le(o.data() + 16);
        const double upper_longitude = load_f64le(o.data() + 24);
        if (!std::isfinite(lower_latitude) || !std::isfinite(upper_latitude) || !std::isfinite(lower_longitude) ||
            !std::isfinite(upper_longitude))
            throw DamagedPackage("its box holds a latitude or longitude that is not a finite number");
        const int x0 = column_of(lower_longitude);
        const int x1 = column_of(upper_longitude);
        const GridRow lower = latitude_to_row(scale, lower_latitude);
        const GridRow upper = latitude_to_row(scale, upper_latitude);
        if (lower.beyond_reach || upper.beyond_reach)
            c.console.print("Object %d lies beyond the object grid's latitudes; placed at its edge\n", number);
        const int y0 = static_cast<int>(lower.row);
        const int y1 = static_cast<int>(upper.row);

        for (int y = y0; y <= y1; ++y) {
            pass.add_entry(y);
            pass.write_row(o, x0, x1);
        }
        if (x0 < x1) {
            for (int y = y0; y < y1; ++y) {
                pass.add_entry(y);
                pass.write_empty_row();
            }
            pass.add_entry(y1);
            pass.write_empty_row();
        }
    }
    return pass.take_entries();
}

void run_object_section(Conversion& c) {
    c.reading("object", 0, "count");
    const std::int16_t count = c.package.read_i16();
    c.console.print("%d scene objects\n", count);

    std::vector<SceneryObjectRecord> objects;
    try {
        if (count > 0) objects.resize(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        throw RunStopped{1, "Unable to allocate memory (Object List)\n"};
    }

    OutputSink& output = *c.out.output;
    const std::uint32_t section_start = output.position();
    c.zeb1.set_u32(BglHeader::kObjectSection, section_start);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        c.reading("object", static_cast<int>(i + 1));
        c.package.read(objects[i]);
    }

    c.out.scratch->create();
    c.console.print("This could take time, especially w/o a math coprocessor...\n");
    const LatitudeScale scale = LatitudeScale::build();
    const std::vector<Type16Entry> entries = place_objects(c, objects, scale);

    c.out.scratch->close();
    if (!entries.empty()) {
        const auto table_size = static_cast<std::uint32_t>(7 * entries.size() + 1);
        Bytes table;
        table.reserve(table_size);
        for (const Type16Entry& e : entries) {
            append_u8(table, kType16Opcode);
            append_i16le(table, e.row);
            append_u32le(table, e.offset + table_size);
        }
        append_u8(table, 0x00);
        output.write(table);
        c.out.copy_scratch();
        output.write_zeros(2);
    }
    c.console.print("Processed %d Scenery Objects, Excluded %d\n", count, c.excluded_objects);
}

}  // namespace zeb
