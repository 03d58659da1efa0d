#include "tools/bgl2zeb/package_from_bgl.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <map>

#include "converter/areas/area_sections.hpp"
#include "converter/objects/latitude_scale.hpp"
#include "converter/objects/object_grid.hpp"
#include "converter/output/bgl_header.hpp"
#include "converter/output/frequency_table.hpp"
#include "converter/records/bgl_records.hpp"
#include "converter/records/record_codec.hpp"
#include "converter/records/units.hpp"
#include "platform/program/exit_status.hpp"
#include "platform/text.hpp"
#include "tools/bgldump/bgl_dump.hpp"

namespace zeb::back {

namespace {

// bgldump's line of a problem, without its line end.
std::string problem_text(const std::string& name, const bgl::Problem& p) {
    std::string line = bgl::problem_line(name, p);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

}  // namespace

Misfit::Misfit(std::string file, std::uint32_t at, const std::string& what)
    : ToolError(tools::kToolInputRefused, problem_text(file, {at, what})), name(std::move(file)), offset(at) {}

namespace {

using bgl::Image;

// ---- Inverses of the converter's conversions --------------------------------

// Doubles in the order of their values, as unsigned integers, and back.
std::uint64_t ordered(double d) {
    const auto bits = std::bit_cast<std::uint64_t>(d);
    return bits & 0x8000000000000000u ? ~bits : bits | 0x8000000000000000u;
}
double from_ordered(std::uint64_t k) {
    return std::bit_cast<double>(k & 0x8000000000000000u ? k & 0x7FFFFFFFFFFFFFFFu : ~k);
}

// The least double of [lo, hi] at which a rising step function reaches the
// value; hi when none below it does.
double first_reaching(double lo, double hi, const std::function<bool(double)>& reached) {
    std::uint64_t a = ordered(lo), b = ordered(hi);
    while (a < b) {
        const std::uint64_t m = a + (b - a) / 2;
        if (reached(from_ordered(m))) b = m;
        else a = m + 1;
    }
    return from_ordered(a);
}

// The number of fewest decimals in [lo, hi) that the test takes; lo itself
// when none with up to 17 decimals does.
double shortest_decimal(double lo, double hi, const std::function<bool(double)>& fits) {
    double scale = 1;
    for (int digits = 0; digits <= 17; ++digits, scale *= 10) {
        const double c = std::ceil(lo * scale) / scale;
        if (c >= lo && c < hi && fits(c)) return c == 0 ? 0.0 : c;
        const double f = std::floor(hi * scale) / scale;
        if (f >= lo && f < hi && fits(f)) return f == 0 ? 0.0 : f;
    }
    return lo;
}

constexpr double kLongitudeReach = 1500;  // beyond the 16 bits of columns on both sides

int column_or_edge(double longitude) {
    if (const std::optional<std::int16_t> c = grid_column(longitude)) return *c;
    return longitude < 0 ? -40000 : 40000;
}

int row_of(double latitude) {
    return static_cast<int>(latitude_to_row(LatitudeScale::shared(), latitude).row);
}

}  // namespace

std::optional<double> longitude_of_column(std::int16_t column) {
    const double lo = first_reaching(-kLongitudeReach, kLongitudeReach,
                                     [&](double d) { return column_or_edge(d) >= column; });
    const double hi = first_reaching(-kLongitudeReach, kLongitudeReach,
                                     [&](double d) { return column_or_edge(d) > column; });
    const auto fits = [&](double d) { return grid_column(d) == column; };
    const double d = shortest_decimal(lo, hi, fits);
    if (!fits(d)) return std::nullopt;
    return d;
}

std::optional<double> latitude_of_row(int row) {
    constexpr int kTopRow = 4090;
    if (row < -kTopRow || row > kTopRow) return std::nullopt;
    if (row == 0) return 0.0;
    const int k = row < 0 ? -row : row;
    const LatitudeScale& scale = LatitudeScale::shared();
    const double end = scale.walk(kWalkCounts);
    const double lo = first_reaching(0, end, [&](double a) { return row_of(a) >= k; });
    const double hi = k == kTopRow ? std::nextafter(end, 2 * end)
                                   : first_reaching(0, end, [&](double a) { return row_of(a) > k; });
    const auto fits = [&](double a) {
        const GridRow r = latitude_to_row(scale, a);
        return !r.beyond_reach && static_cast<int>(r.row) == k;
    };
    const double a = shortest_decimal(lo, hi, fits);
    if (!fits(a)) return std::nullopt;
    // A negative latitude gives the row of its size, negated.
    return row < 0 ? -a : a;
}

std::optional<std::int16_t> feet_of_metres(std::int16_t metres) {
    // For each metres, the feet nearest 0 that give it; kept for the process.
    static const std::array<std::int32_t, 0x10000> nearest = [] {
        std::array<std::int32_t, 0x10000> table;
        table.fill(INT32_MIN);
        for (int distance = 0; distance <= 0x8000; ++distance)
            for (const int feet : {distance, -distance}) {
                if (feet > INT16_MAX) continue;
                const auto m = static_cast<std::uint16_t>(feet_to_metres(static_cast<std::int16_t>(feet)));
                if (table[m] == INT32_MIN) table[m] = feet;
            }
        return table;
    }();
    const std::int32_t feet = nearest[static_cast<std::uint16_t>(metres)];
    if (feet == INT32_MIN) return std::nullopt;
    return static_cast<std::int16_t>(feet);
}

std::optional<std::int16_t> frequency_of_channel(std::int16_t channel) {
    // The channel's lowest frequency first, then the others of its five (nine
    // for channel 0), also where the 16-bit subtraction wraps.
    for (const int d : {0, 1, 2, 3, 4, -1, -2, -3, -4})
        for (const int wrap : {0, -0x10000, 0x10000}) {
            const int f = 10800 + 5 * channel + d + wrap;
            if (f >= INT16_MIN && f <= INT16_MAX && frequency_channel(static_cast<std::int16_t>(f)) == channel)
                return static_cast<std::int16_t>(f);
        }
    return std::nullopt;
}

namespace {

// ---- Reading the records of one file ----------------------------------------

class Reader {
public:
    explicit Reader(const BglFile& file) : file_(file), image_(*file.image) {}

    [[noreturn]] void misfit(std::uint32_t at, const std::string& what) const { throw Misfit(file_.name, at, what); }

    void need(std::uint64_t p, std::uint64_t n, const char* what) const {
        if (!image_.has(p, n))
            misfit(static_cast<std::uint32_t>(std::min<std::uint64_t>(p, image_.size())),
                   format("the file ends inside %s", what));
    }
    std::uint8_t u8(std::uint32_t p, const char* what) const {
        need(p, 1, what);
        return image_.u8(p);
    }
    template <std::size_t N>
    std::array<std::uint8_t, N> bytes(std::uint32_t p, const char* what) const {
        need(p, N, what);
        std::array<std::uint8_t, N> out;
        const std::uint8_t* at = image_.at(p, N);
        std::copy(at, at + N, out.begin());
        return out;
    }
    template <typename T>
    T field(std::uint32_t p, const Field<T>& f, const char* what) const {
        need(p, f.end(), what);
        return image_.field(p, f);
    }
    // n bytes at p, which lie inside the file, in place until the next read.
    const std::uint8_t* piece(std::uint32_t p, std::uint32_t n) const {
        need(p, n, "a piece of the file");
        return image_.at(p, n);
    }
    std::uint32_t header_u32(std::size_t offset) const { return image_.u32(static_cast<std::uint32_t>(offset)); }
    std::int16_t header_i16(std::size_t offset) const { return image_.i16(static_cast<std::uint32_t>(offset)); }
    std::uint32_t size() const { return image_.size(); }
    const std::string& name() const { return file_.name; }

    // The band index at p, if one stands there: the positions of each band's
    // first record (its offsets count from base). p moves past its 0x00.
    std::vector<std::uint32_t> band_index(std::uint32_t& p, std::uint32_t base) const {
        std::vector<std::uint32_t> firsts;
        while (u8(p, "a band index") == BandRecord::kOpcode) {
            const std::int32_t offset = field(p, BandRecord::kOffset, "a band index record");
            firsts.push_back(static_cast<std::uint32_t>(static_cast<std::int64_t>(base) + offset));
            p += BandRecord::kSize;
        }
        if (!firsts.empty()) ++p;  // the index's 0x00
        return firsts;
    }

    // The records of banded runs: band k from its first record up to the
    // terminator before band k + 1, the last up to `end` (or, when end is
    // not known, as far as records follow, given by size 0 ending). Each
    // record is handed to take, which returns its size (0: not a record).
    // Returns where the last band's records end.
    std::uint32_t banded_records(const std::vector<std::uint32_t>& firsts, std::uint32_t start,
                                 std::optional<std::uint32_t> end,
                                 const std::function<std::uint32_t(std::uint32_t)>& take) const {
        std::uint32_t p = start;
        for (std::size_t k = 0; k < firsts.size(); ++k) {
            if (firsts[k] != p) misfit(p, format("band %zu's first record does not stand where its offset points", k));
            const bool last = k + 1 == firsts.size();
            const std::optional<std::uint32_t> stop = last ? end : std::optional<std::uint32_t>(firsts[k + 1] - 1);
            while (stop ? p < *stop : true) {
                const std::uint32_t size = take(p);
                if (size == 0) {
                    if (stop) misfit(p, "no record of this section starts here");
                    break;
                }
                p += size;
            }
            if (stop && p != *stop) misfit(*stop, "a record runs over the end of its band");
            if (!last) {
                if (u8(p, "a band terminator") != kEndByte) misfit(p, "no band terminator 0x00 stands here");
                ++p;
            }
        }
        return p;
    }

private:
    const BglFile& file_;
    const Image& image_;
};

// ---- -zeb1: airports and scenery objects ------------------------------------

pkg::Runway runway_at(const Reader& r, std::uint32_t p) {
    using B = BglRunway;
    const char* what = "a runway record";
    pkg::Runway w;
    w.latitude = r.field(p, B::kLatitude, what);
    w.longitude = r.field(p, B::kLongitude, what);
    const std::int16_t metres = r.field(p, B::kAltitude, what);
    const std::optional<std::int16_t> feet = feet_of_metres(metres);
    if (!feet) r.misfit(p + B::kAltitude.offset, format("runway altitude %d m is the metres of no feet", metres));
    w.feet = *feet;
    w.field10 = r.field(p, B::kField10, what);
    w.length = r.field(p, B::kLength, what);
    w.width = r.field(p, B::kWidth, what);
    w.byte20 = r.field(p, B::kByte20, what);
    w.byte16 = r.field(p, B::kByte16, what);
    w.field18 = r.field(p, B::kField18, what);
    w.d1 = r.field(p, B::kD1, what);
    w.d2 = r.field(p, B::kD2, what);
    // An end's E: its low byte, and the flag when the whole E is not 0; a
    // flag over a low byte of 0 is E = 256.
    const auto end_e = [&](const B::End& end) -> std::uint16_t {
        const std::uint8_t low = r.field(p, end.e, what);
        const std::uint8_t flag = r.field(p, end.flag, what);
        if (flag != 0 && flag != B::kEndFlag)
            r.misfit(p + static_cast<std::uint32_t>(end.flag.offset),
                     format("runway end flag %u, where the converter writes 0 or %u", flag, B::kEndFlag));
        if (flag == 0 && low != 0)
            r.misfit(p + static_cast<std::uint32_t>(end.flag.offset), "runway end flag 0 beside an E that is not 0");
        return low != 0 ? low : flag != 0 ? 0x100 : 0;
    };
    w.a1 = r.field(p, B::kEnd1.a, what);
    w.e1 = end_e(B::kEnd1);
    w.a2 = r.field(p, B::kEnd2.a, what);
    w.e2 = end_e(B::kEnd2);
    return w;
}

std::uint32_t airport_at(const Reader& r, std::uint32_t p, pkg::Package& out) {
    if (r.u8(p, "an airport") != AirportOpening::kOpcode) return 0;
    const char* what = "an airport opening";
    pkg::Airport a;
    a.latitude = r.field(p, AirportOpening::kLatitude, what);
    a.longitude = r.field(p, AirportOpening::kLongitude, what);
    a.range = r.field(p, AirportOpening::kRange, what);
    const std::uint16_t length = r.field(p, AirportOpening::kLength, what);
    const std::uint32_t head = p + AirportOpening::kSize + AirportFixedSequence::kSize;
    const std::uint16_t block = r.field(head, RunwayBlockHead::kLength, "a runway block head");
    const std::uint32_t frame = RunwayBlockHead::kSize + RunwayBlockEnd::kSize;
    if (block < frame || (block - frame) % BglRunway::kSize != 0)
        r.misfit(head, format("runway block length %u is no whole number of runways", block));
    for (std::uint32_t q = head + RunwayBlockHead::kSize; q < head + block - RunwayBlockEnd::kSize; q += BglRunway::kSize)
        a.runways.push_back(runway_at(r, q));
    out.airports.push_back(std::move(a));
    return length;
}

// One row list: its cells' columns from `first`, `cells` of them, and the
// bytes every cell shares (the column left 0).
struct RowList {
    std::int16_t first = 0;
    std::uint32_t cells = 0;
    std::array<std::uint8_t, ObjectCell::kSize> shared{};
    std::uint32_t size() const { return cells * static_cast<std::uint32_t>(ObjectCell::kSize) + 1; }
    bool same(const RowList& o) const { return first == o.first && cells == o.cells && shared == o.shared; }
};

// A row list's cells are checked a piece of the file at a time against the
// first cell with each next column patched in, as the converter builds them:
// two loads and compares a cell.
RowList row_list_at(const Reader& r, std::uint32_t p) {
    RowList list;
    const std::uint8_t opcode = r.u8(p, "a row list");
    if (opcode == kEndByte) return list;
    if (opcode != ObjectCell::kOpcode) r.misfit(p, format("byte 0x%02X where an object cell should start", opcode));
    auto first = r.bytes<ObjectCell::kSize>(p, "an object cell");
    static_assert(ObjectCell::kColumn.offset == 1 && ObjectCell::kColumn.width == 2 && ObjectCell::kSize == 10);
    list.first = ObjectCell::kColumn.load(first.data());
    ObjectCell::kColumn.store(first.data(), 0);
    list.shared = first;
    const std::uint64_t head = load_u64le(first.data());
    const std::uint16_t tail = load_u16le(first.data() + 8);
    constexpr std::uint32_t kPieceCells = 6553;  // 64 KiB of cells at a time
    std::uint32_t q = p;
    for (;;) {
        const std::uint32_t left = r.size() - q;
        const std::uint32_t cells = std::min(kPieceCells, left / static_cast<std::uint32_t>(ObjectCell::kSize));
        if (cells == 0) {
            r.u8(q, "a row list");  // the list's 0x00, or the file ends inside a cell
            if (r.u8(q, "a row list") != kEndByte) r.need(q, ObjectCell::kSize, "an object cell");
            return list;
        }
        const std::uint8_t* at = r.piece(q, cells * static_cast<std::uint32_t>(ObjectCell::kSize));
        for (std::uint32_t i = 0; i < cells; ++i, at += ObjectCell::kSize, q += ObjectCell::kSize) {
            if (at[0] == kEndByte) return list;
            const auto column = static_cast<std::uint16_t>(list.first + static_cast<int>(list.cells));
            if (load_u64le(at) == (head | static_cast<std::uint64_t>(column) << 8) && load_u16le(at + 8) == tail) {
                ++list.cells;
                continue;
            }
            // Say what does not fit.
            if (at[0] != ObjectCell::kOpcode) r.misfit(q, format("byte 0x%02X where an object cell should start", at[0]));
            auto cell = r.bytes<ObjectCell::kSize>(q, "an object cell");
            const std::int16_t found = ObjectCell::kColumn.load(cell.data());
            ObjectCell::kColumn.store(cell.data(), 0);
            if (cell != list.shared)
                r.misfit(q, "this object cell's bytes differ from the cells before it in its row list, which one "
                            "object makes alike");
            r.misfit(q + static_cast<std::uint32_t>(ObjectCell::kColumn.offset),
                     format("object cell column %d does not follow column %d of the cell before it", found,
                            list.first + static_cast<int>(list.cells) - 1));
        }
    }
}

struct GridEntry {
    std::uint32_t at;  // of its index record
    int row;
    RowList list;
};

pkg::SceneryObject object_of(const Reader& r, std::uint32_t at, int lower_row, int upper_row, int x0, int x1,
                             const RowList& list) {
    pkg::SceneryObject o;
    const std::optional<double> lower_latitude = latitude_of_row(lower_row);
    const std::optional<double> upper_latitude = latitude_of_row(upper_row);
    if (!lower_latitude || !upper_latitude)
        r.misfit(at, format("grid row %d lies beyond the rows a latitude gives (-4090 to 4090)",
                            lower_latitude ? upper_row : lower_row));
    const std::optional<double> lower_longitude = longitude_of_column(static_cast<std::int16_t>(x0));
    const std::optional<double> upper_longitude = longitude_of_column(static_cast<std::int16_t>(x1));
    if (!lower_longitude || !upper_longitude) r.misfit(at, "no longitude gives this grid column");
    o.lower_latitude = *lower_latitude;
    o.upper_latitude = *upper_latitude;
    o.lower_longitude = *lower_longitude;
    o.upper_longitude = *upper_longitude;
    o.byte34 = ObjectCell::kByte34.load(list.shared.data());
    o.byte35 = ObjectCell::kByte35.load(list.shared.data());
    o.bytes32 = ObjectCell::kBytes32.load(list.shared.data());
    o.bytes36 = ObjectCell::kBytes36.load(list.shared.data());
    return o;
}

// The objects of the grid index: each object's row lists for rows Y0 to Y1,
// one after another and alike, then, when it spans several columns, as many
// empty lists for the same rows; an empty list alone is an object whose
// lower row lies above its upper one.
void read_objects(const Reader& r, std::uint32_t start, pkg::Package& out) {
    std::vector<GridEntry> entries;
    std::uint32_t p = start;
    while (r.u8(p, "the grid index") == GridIndexRecord::kOpcode) {
        entries.push_back({p, r.field(p, GridIndexRecord::kRow, "a grid index record"), {}});
        p += GridIndexRecord::kSize;
    }
    ++p;
    for (GridEntry& e : entries) {
        e.list = row_list_at(r, p);
        p += e.list.size();
    }
    std::size_t i = 0;
    while (i < entries.size()) {
        const GridEntry& e = entries[i];
        if (e.list.cells == 0) {
            // Any two columns make the empty list; the next row up is below.
            if (e.row >= 4090) r.misfit(e.at, format("an empty row list alone on grid row %d, which no object makes", e.row));
            out.objects.push_back(object_of(r, e.at, e.row + 1, e.row, 0, 1, e.list));
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j + 1 < entries.size() && entries[j + 1].list.same(e.list) && entries[j + 1].row == entries[j].row + 1) ++j;
        const int x0 = e.list.first;
        const int x1 = x0 + static_cast<int>(e.list.cells) - 1;
        if (x1 > INT16_MAX) r.misfit(e.at, "a row list whose columns run beyond 16 bits");
        const std::size_t rows = j - i + 1;
        if (e.list.cells > 1) {
            for (std::size_t k = 0; k < rows; ++k) {
                const std::size_t n = j + 1 + k;
                if (n >= entries.size() || entries[n].list.cells != 0 || entries[n].row != entries[i + k].row)
                    r.misfit(n < entries.size() ? entries[n].at : p,
                             format("the object of grid rows %d to %d spans several columns, but the empty row "
                                    "list of row %d does not follow its lists",
                                    e.row, entries[j].row, entries[i + k].row));
            }
        }
        out.objects.push_back(object_of(r, e.at, e.row, entries[j].row, x0, x1, e.list));
        i = j + 1 + (e.list.cells > 1 ? rows : 0);
    }
}

void read_zeb1(const Reader& r, pkg::Package& out) {
    std::uint32_t p = kFirstSectionStart;
    const std::uint32_t objects = r.header_u32(BglHeader::kObjectSection);
    const std::vector<std::uint32_t> firsts = r.band_index(p, kFirstSectionStart);
    if (objects < p + SectionClosing::kAirports)
        r.misfit(BglHeader::kObjectSection, "the object section starts inside the airport section");
    const std::uint32_t records_end = objects - SectionClosing::kAirports;
    r.banded_records(firsts, p, records_end, [&](std::uint32_t q) { return airport_at(r, q, out); });
    if (firsts.empty() && p != records_end) r.misfit(p, "the airport section holds bytes without a band index");
    if (objects < r.size()) read_objects(r, objects, out);
}

// ---- -zeb3: VORs, NDBs and point records ------------------------------------

// A VOR's frequency: the channel's frequency table entry points at its
// block, or, for a block that is not its channel's first, the channel of
// the block before (a frequency of it that differs); the first block, when
// no entry points at it, gets a channel the table does not show.
class VorFrequencies {
public:
    VorFrequencies(const Reader& r, std::int16_t low, std::int16_t high) : r_(r), low_(low), high_(high) {
        const std::uint32_t entries = FrequencyTable::entry_count(low, high);
        for (std::uint32_t i = 0; i < entries; ++i) {
            const std::uint32_t at = kFirstSectionStart + i * static_cast<std::uint32_t>(FrequencyEntry::kSize);
            const std::int32_t offset = r.field(at, FrequencyEntry::kOffset, "the frequency table");
            if (offset == 0) continue;
            const auto channel = static_cast<std::int16_t>(low + static_cast<int>(i));
            const auto block = static_cast<std::uint32_t>(static_cast<std::int64_t>(kFirstSectionStart) + offset);
            if (!first_block_.emplace(block, channel).second)
                r.misfit(at, format("frequency table entries of channels %d and %d point at one VOR block",
                                    first_block_[block], channel));
        }
    }

    std::int16_t block_frequency(std::uint32_t block) {
        std::int16_t channel;
        std::int16_t frequency;
        if (const auto it = first_block_.find(block); it != first_block_.end()) {
            channel = it->second;
            frequency = lowest(channel, block);
        } else if (previous_) {
            channel = previous_channel_;
            frequency = lowest(channel, block);
            // The block's frequency differs from the one before, within the channel.
            if (frequency == *previous_) frequency = other_in_channel(channel, frequency, block);
        } else {
            channel = unlisted_channel();
            frequency = lowest(channel, block);
        }
        previous_ = frequency;
        previous_channel_ = channel;
        return frequency;
    }

private:
    std::int16_t lowest(std::int16_t channel, std::uint32_t at) const {
        const std::optional<std::int16_t> f = frequency_of_channel(channel);
        if (!f) r_.misfit(at, format("no frequency word gives channel %d", channel));
        return *f;
    }
    std::int16_t other_in_channel(std::int16_t channel, std::int16_t frequency, std::uint32_t at) const {
        for (const int step : {1, -1, 2, -2, 3, -3, 4, -4}) {
            const int f = frequency + step;
            if (f >= INT16_MIN && f <= INT16_MAX && frequency_channel(static_cast<std::int16_t>(f)) == channel)
                return static_cast<std::int16_t>(f);
        }
        r_.misfit(at, format("channel %d has one frequency word only, and two VOR blocks of it follow each other",
                             channel));
    }
    // A channel whose table entry no block sets: below the low channel or
    // above the high one where that stays within 0 to 199, else 200.
    std::int16_t unlisted_channel() const {
        if (low_ - 1 >= 0 && low_ - 1 < FrequencyTable::kChannels) return static_cast<std::int16_t>(low_ - 1);
        if (high_ + 1 >= 0 && high_ + 1 < FrequencyTable::kChannels)
            return static_cast<std::int16_t>(high_ + 1);
        return FrequencyTable::kChannels;
    }

    const Reader& r_;
    std::int16_t low_, high_;
    std::map<std::uint32_t, std::int16_t> first_block_;
    std::optional<std::int16_t> previous_;
    std::int16_t previous_channel_ = 0;
};

// The H of a package VOR that the threshold test leaves as the file holds
// it: the same H where the test keeps it, else twice it.
std::uint32_t vor_h(const Reader& r, std::uint32_t at, std::uint32_t latitude_bits, std::uint32_t h) {
    constexpr double kThreshold = 0.85;
    const auto halved = [&](std::uint32_t v) {
        return v != 0 && static_cast<double>(latitude_bits) / static_cast<double>(v) < kThreshold;
    };
    if (!halved(h)) return h;
    if (2 * h <= 0xFFFFFF && halved(2 * h)) return 2 * h;
    if (2 * h + 1 <= 0xFFFFFF && halved(2 * h + 1)) return 2 * h + 1;
    r.misfit(at, format("VOR H %u: the converter halves every H whose latitude over it is below 0.85, so that no H "
                        "of 24 bits leaves this one",
                        h));
}

std::uint32_t vor_at(const Reader& r, std::uint32_t p, std::int16_t frequency, pkg::Package& out) {
    const std::uint8_t opcode = r.u8(p, "a VOR record");
    const bool long_record = opcode == BglVor::kLongOpcode;
    if (!long_record && opcode != BglVor::kShortOpcode) return 0;
    std::array<std::uint8_t, VorRecord::kSize> record{};
    const std::size_t carried = (long_record ? BglVor::kLongSize : BglVor::kShortSize) - 1;
    if (long_record) {
        const auto whole = r.bytes<BglVor::kLongSize>(p, "a VOR record");
        std::copy(whole.begin() + 1, whole.end(), record.begin());
        if (VorRecord::kField1.load(record.data()) != 0)
            r.misfit(p + static_cast<std::uint32_t>(BglVor::kField1.offset),
                     "field1 of a long VOR record is not 0, as the converter writes it");
    } else {
        const auto whole = r.bytes<BglVor::kShortSize>(p, "a VOR record");
        std::copy(whole.begin() + 1, whole.end(), record.begin());
    }
    pkg::Vor v = decode_record<VorRecord>(record);
    v.frequency = frequency;
    v.shape = long_record ? 1 : 0;
    if (long_record)
        v.h = vor_h(r, p + static_cast<std::uint32_t>(BglVor::kH.offset),
                    load_u24le(record.data() + VorRecord::kLatitude.offset), v.h);
    out.vors.push_back(std::move(v));
    return static_cast<std::uint32_t>(carried + 1);
}

std::uint32_t ndb_at(const Reader& r, std::uint32_t p, pkg::Package& out) {
    if (r.u8(p, "an NDB record") != BglNdb::kOpcode) return 0;
    const auto whole = r.bytes<BglNdb::kSize>(p, "an NDB record");
    out.ndbs.push_back(decode_record<NdbRecord>(std::span<const std::uint8_t, NdbRecord::kSize>(whole.data() + 1, NdbRecord::kSize)));
    return BglNdb::kSize;
}

std::uint32_t point_at(const Reader& r, std::uint32_t p, pkg::Package& out) {
    const auto whole = r.bytes<BglPoint::kSize>(p, "a point record");
    std::array<std::uint8_t, PointRecord::kSize> record{};
    record[PointRecord::kType.offset] = whole[0];
    std::copy(whole.begin() + 1, whole.end(), record.begin() + PointRecord::kBody);
    out.points.push_back(decode_record<PointRecord>(record));
    return BglPoint::kSize;
}

void read_zeb3(const Reader& r, pkg::Package& out, std::vector<std::string>& notes) {
    const std::int16_t low = r.header_i16(BglHeader::kLowChannel);
    const std::int16_t high = r.header_i16(BglHeader::kHighChannel);
    const std::optional<std::int16_t> lowest = frequency_of_channel(low);
    const std::optional<std::int16_t> highest = frequency_of_channel(high);
    if (!lowest || !highest)
        r.misfit(lowest ? BglHeader::kHighChannel : BglHeader::kLowChannel,
                 format("channel %d is the channel of no frequency word", lowest ? high : low));
    out.vor_frequencies.lowest = *lowest;
    out.vor_frequencies.highest = *highest;

    const std::uint32_t ndb_start = r.header_u32(BglHeader::kNdbSection);
    const std::uint32_t point_start = r.header_u32(BglHeader::kPointSection);
    const std::uint32_t vor_end = ndb_start ? ndb_start : point_start ? point_start : r.size();

    VorFrequencies frequencies(r, low, high);
    std::uint32_t p = kFirstSectionStart +
                      FrequencyTable::entry_count(low, high) * static_cast<std::uint32_t>(FrequencyEntry::kSize);
    if (r.u8(p, "the VOR section") == kEndByte && p + 1 == vor_end) {
        ++p;
    } else {
        while (p < vor_end) {
            const std::uint32_t block = p;
            const std::vector<std::uint32_t> firsts = r.band_index(p, kFirstSectionStart);
            if (firsts.empty()) r.misfit(block, "a VOR block without its band index");
            const std::int16_t frequency = frequencies.block_frequency(block);
            p = r.banded_records(firsts, p, std::nullopt, [&](std::uint32_t q) { return vor_at(r, q, frequency, out); });
            if (r.u8(p, "a VOR block") != kEndByte) r.misfit(p, "no 0x00 closes this VOR block");
            ++p;
        }
    }
    if (p != vor_end) r.misfit(p, "the VOR section does not end where the next section starts");

    const auto scratch_section = [&](std::uint32_t start, std::uint32_t end, auto take) -> bool {
        std::uint32_t q = start;
        const std::vector<std::uint32_t> firsts = r.band_index(q, start);
        if (firsts.empty()) {
            if (q + SectionClosing::kNdbs != end) r.misfit(q, "this section holds bytes without a band index");
            return false;
        }
        r.banded_records(firsts, q, end - SectionClosing::kNdbs, take);
        return true;
    };
    if (ndb_start != 0) {
        const std::uint32_t end = point_start ? point_start : r.size();
        if (!scratch_section(ndb_start, end, [&](std::uint32_t q) { return ndb_at(r, q, out); })) {
            out.ndb_count = -1;
            notes.push_back("the NDB section stands in the beacon file without records: its count is -1");
        }
    }
    if (point_start != 0) {
        if (!scratch_section(point_start, r.size(), [&](std::uint32_t q) { return point_at(r, q, out); })) {
            out.point_count = -1;
            notes.push_back("the point-record section stands in the beacon file without records: its count is -1");
        }
    }
}

// ---- -zeb4: geo areas and ATIS ----------------------------------------------

std::uint32_t atis_at(const Reader& r, std::uint32_t p, pkg::Package& out) {
    if (r.u8(p, "an ATIS record") != BglAtis::kOpcode) return 0;
    const auto head = r.bytes<BglAtis::kFixedSize>(p, "an ATIS record");
    std::array<std::uint8_t, AtisRecord::kSize> record;
    std::copy(head.begin() + 1, head.end(), record.begin());
    // A code that is its filling-in is 0 in the package.
    const std::span<std::uint8_t> code = AtisRecord::kCodes.in(record);
    const std::uint8_t second = code[1];
    if (code[1] == opposite_code(code[0])) code[1] = 0;
    if (code[2] == opposite_code(code[0])) code[2] = 0;
    if (code[3] == opposite_code(second)) code[3] = 0;
    pkg::Atis a;
    static_cast<AtisRecord&>(a) = decode_record<AtisRecord>(record);
    std::string text;
    std::uint32_t q = p + static_cast<std::uint32_t>(BglAtis::kText);
    for (;; ++q) {
        const std::uint8_t c = r.u8(q, "an ATIS text");
        if (c == 0) break;
        text.push_back(static_cast<char>(c));
        if (text.size() > BglAtis::kLongestText) r.misfit(p, "an ATIS text longer than a package's length holds");
    }
    // The package's text takes its length's bytes: the text, then its NUL
    // and zeros where the length leaves room for more.
    const std::uint16_t length = a.length.value_or(AtisRecord::kMinimumLength);
    if (length < AtisRecord::kMinimumLength + text.size())
        r.misfit(p + static_cast<std::uint32_t>(BglAtis::kLength.offset),
                 format("ATIS length %u leaves no room for its text of %zu bytes", length, text.size()));
    const std::size_t room = length - AtisRecord::kMinimumLength;
    if (room > text.size()) text.resize(room, '\0');
    a.text = std::move(text);
    if (a.stored_length() == length) a.length.reset();
    out.atis.push_back(std::move(a));
    return q + 1 - p;
}

void read_zeb4(const Reader& r, pkg::Package& out) {
    std::uint32_t p = kFirstSectionStart;
    std::vector<std::uint32_t> table;
    while (r.u8(p, "the geo-area table") == GeoAreaTableRecord::kOpcode) {
        auto bytes = r.bytes<GeoAreaTableRecord::kSize>(p, "a geo-area table record");
        std::array<std::uint8_t, GeoAreaHeader::kSize> header;
        std::copy(bytes.begin() + 1, bytes.end(), header.begin());
        GeoAreaHeader::kOffset.store(header.data(), 0);
        pkg::GeoArea area;
        static_cast<GeoAreaHeader&>(area) = decode_record<GeoAreaHeader>(header);
        out.geo_areas.push_back(std::move(area));
        table.push_back(p);
        p += GeoAreaTableRecord::kSize;
    }
    ++p;
    for (pkg::GeoArea& area : out.geo_areas) {
        while (r.u8(p, "a geo-area entry list") == BglGeoAreaEntry::kOpcode) {
            auto bytes = r.bytes<BglGeoAreaEntry::kSize>(p, "a geo-area entry");
            std::array<std::uint8_t, GeoAreaEntry::kSize> entry;
            std::copy(bytes.begin() + 1, bytes.end(), entry.begin());
            GeoAreaEntry::kField0.store(entry.data(), 0);
            area.entries.push_back(decode_record<GeoAreaEntry>(entry));
            p += BglGeoAreaEntry::kSize;
        }
        ++p;
    }
    p += SectionClosing::kGeoAreas;
    const std::uint32_t atis = r.header_u32(BglHeader::kAtisSection);
    if (atis == 0) return;
    if (atis != p) r.misfit(BglHeader::kAtisSection, "the ATIS section does not start where the geo areas end");
    const std::vector<std::uint32_t> firsts = r.band_index(p, atis);
    if (firsts.empty()) r.misfit(p, "an ATIS section without its band index");
    r.banded_records(firsts, p, r.size() - SectionClosing::kAtis, [&](std::uint32_t q) { return atis_at(r, q, out); });
}

}  // namespace

RecoveredPackage package_from_bgl(const BglSet& files) {
    RecoveredPackage out;
    // The area bounds, which every header holds alike.
    for (const int number : kFileNumbers) {
        if (const std::optional<BglFile>& f = files.file(number)) {
            const auto bounds = Reader(*f).bytes<AreaBounds::kSize>(BglHeader::kAreaBounds, "the header");
            out.package.bounds = decode_record<AreaBounds>(bounds);
            break;
        }
    }
    if (files.zeb1) read_zeb1(Reader(*files.zeb1), out.package);
    if (files.zeb3) read_zeb3(Reader(*files.zeb3), out.package, out.notes);
    if (files.zeb4) read_zeb4(Reader(*files.zeb4), out.package);
    for (const int number : kFileNumbers)
        if (!files.file(number))
            out.notes.push_back(format("no -zeb%d file was given: its sections are empty", number));
    return out;
}

}  // namespace zeb::back
