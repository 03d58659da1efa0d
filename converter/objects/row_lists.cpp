// The row lists behind the Type 16 table. They are by far the largest part
// of a -zeb1 file (up to some 218 MB), so their cells are built straight
// into chunks of at least the file writer's buffer size, which go to the
// file without another copy, from a 10-byte template with only the column
// patched; a row that repeats is built once and written many times.
#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "converter/objects/object_grid.hpp"
#include "platform/bytes.hpp"

namespace zeb {

namespace {

std::uint64_t rows_with_cells(const PlacedObject& o) {
    return o.y0 <= o.y1 ? static_cast<std::uint64_t>(o.y1 - o.y0 + 1) : 0;
}
std::uint64_t empty_lists(const PlacedObject& o) {
    return o.x0 < o.x1 ? (o.y0 <= o.y1 ? static_cast<std::uint64_t>(o.y1 - o.y0 + 1) : 1) : 0;
}

// Cells for columns first to last at p, each the 8-byte head with the
// column at bytes 1 and 2, then the 2-byte tail. Returns the end.
std::uint8_t* build_cells(std::uint8_t* p, std::uint64_t head, std::uint16_t tail, int first, int last) {
    for (int x = first; x <= last; ++x, p += kObjectCellSize) {
        store_u64le(p, head | static_cast<std::uint64_t>(static_cast<std::uint16_t>(x)) << 8);
        store_u16le(p + 8, tail);
    }
    return p;
}

#if defined(__x86_64__)
// Eight cells at a time, as five 16-byte stores: the template of eight cells
// with their columns left zero, each store's column bytes shuffled in from
// the eight columns, which step by 8 (16-bit lanes, wrapping as the field
// does). About three times the speed of two stores a cell.
constexpr int kCellsAStep = 8;
constexpr int kStepBytes = kCellsAStep * static_cast<int>(kObjectCellSize);

struct ColumnShuffles {
    std::array<std::array<std::int8_t, 16>, kStepBytes / 16> masks{};
    constexpr ColumnShuffles() {
        for (int b = 0; b < kStepBytes; ++b) {
            const int cell = b / 10, at = b % 10;
            masks[b / 16][b % 16] = at == 1 ? static_cast<std::int8_t>(2 * cell)
                                    : at == 2 ? static_cast<std::int8_t>(2 * cell + 1)
                                              : static_cast<std::int8_t>(-128);
        }
    }
};
constexpr ColumnShuffles kColumnShuffles;

__attribute__((target("ssse3"))) std::uint8_t* build_cells_ssse3(std::uint8_t* p, std::uint64_t head,
                                                                   std::uint16_t tail, int first, int last) {
    alignas(16) std::array<std::uint8_t, kStepBytes> block;
    for (int i = 0; i < kCellsAStep; ++i) {
        store_u64le(block.data() + i * kObjectCellSize, head & ~std::uint64_t{0xFFFF00});
        store_u16le(block.data() + i * kObjectCellSize + 8, tail);
    }
    __m128i pattern[kStepBytes / 16], shuffle[kStepBytes / 16];
    for (int v = 0; v < kStepBytes / 16; ++v) {
        pattern[v] = _mm_load_si128(reinterpret_cast<const __m128i*>(block.data() + 16 * v));
        shuffle[v] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kColumnShuffles.masks[v].data()));
    }
    __m128i columns = _mm_add_epi16(_mm_set1_epi16(static_cast<short>(first)), _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
    const __m128i step = _mm_set1_epi16(kCellsAStep);
    int x = first;
    for (; last - x >= kCellsAStep - 1; x += kCellsAStep, p += kStepBytes) {
        for (int v = 0; v < kStepBytes / 16; ++v)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * v),
                             _mm_or_si128(pattern[v], _mm_shuffle_epi8(columns, shuffle[v])));
        columns = _mm_add_epi16(columns, step);
    }
    return build_cells(p, head, tail, x, last);
}

bool has_ssse3() {
    static const bool yes = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
    return yes;
}
#endif

// One row list of the object at p: cells for columns X0 to X1 - 1, then X1
// (the column X1 alone when X0 > X1), and its 0x00. Returns the end. A cell
// is its first eight bytes, with the column at bytes 1 and 2, and its last
// two; both are kept as numbers so that each cell is two stores.
std::uint8_t* build_row_list(const PlacedObject& placed, std::uint8_t* p) {
    const SceneryObjectRecord& o = *placed.record;
    using O = SceneryObject;
    using C = ObjectCell;
    std::array<std::uint8_t, kObjectCellSize> cell{C::kOpcode};
    C::kByte34.store(cell.data(), O::kByte34.load(o.data()));
    C::kByte35.store(cell.data(), O::kByte35.load(o.data()));
    C::kBytes32.store(cell.data(), O::kBytes32.load(o.data()));
    C::kByte7.store(cell.data());
    C::kBytes36.store(cell.data(), O::kBytes36.load(o.data()));
    static_assert(C::kColumn.offset == 1 && C::kColumn.width == 2 && C::kSize == 10);
    const std::uint64_t head = load_u64le(cell.data());
    const std::uint16_t tail = load_u16le(cell.data() + 8);
    const int first = std::min(placed.x0, placed.x1);
#if defined(__x86_64__)
    if (has_ssse3()) p = build_cells_ssse3(p, head, tail, first, placed.x1);
    else
#endif
        p = build_cells(p, head, tail, first, placed.x1);
    *p++ = kEndByte;
    return p;
}

// Gathers row lists and empty lists into one chunk, written whenever the
// next list would not fit.
class ChunkWriter {
public:
    ChunkWriter(OutputSink& output, std::size_t size) : output_(output), chunk_(size) {}

    // Room for size bytes, at the returned place; the caller fills them.
    std::uint8_t* reserve(std::size_t size) {
        if (chunk_.size() - used_ < size) flush();
        if (chunk_.size() < size) chunk_.resize(size);
        std::uint8_t* at = chunk_.data() + used_;
        used_ += size;
        return at;
    }

    void zeros(std::uint64_t count) {
        while (count > 0) {
            if (used_ == chunk_.size()) flush();
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, chunk_.size() - used_));
            std::memset(chunk_.data() + used_, 0, n);
            used_ += n;
            count -= n;
        }
    }

    void flush() {
        if (used_ > 0) output_.write(std::span<const std::uint8_t>(chunk_.data(), used_));
        used_ = 0;
    }

private:
    OutputSink& output_;
    Bytes chunk_;
    std::size_t used_ = 0;
};

std::uint64_t section_size(const ObjectPlan& plan) {
    std::uint64_t total = 0;
    for (const PlacedObject& o : plan.objects) total += row_list_size(o) * rows_with_cells(o) + empty_lists(o);
    return total;
}

}  // namespace

void write_row_lists(const ObjectPlan& plan, OutputSink& output, std::size_t buffer_size) {
    if (!output.keeps_bytes()) {
        output.skip(section_size(plan));
        return;
    }
    ChunkWriter chunk(output, buffer_size);
    Bytes row;
    for (const PlacedObject& o : plan.objects) {
        const std::uint64_t rows = rows_with_cells(o);
        const auto size = static_cast<std::size_t>(row_list_size(o));
        if (rows == 1) {
            build_row_list(o, chunk.reserve(size));
        } else if (rows > 1) {
            chunk.flush();
            row.resize(size);
            build_row_list(o, row.data());
            output.write_repeated(row, rows);
        }
        chunk.zeros(empty_lists(o));
    }
    chunk.flush();
}

}  // namespace zeb
