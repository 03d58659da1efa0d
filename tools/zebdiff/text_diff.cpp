#include "tools/zebdiff/text_diff.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/text.hpp"

namespace zeb::diff {

namespace {

constexpr int kContext = 3;
// Beyond this many edits the middle is replaced whole: the trace of the
// search takes memory in the square of the edits.
constexpr long kMostEdits = 3000;

std::vector<std::string_view> lines_of(const std::string& text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            out.emplace_back(text.data() + start, text.size() - start);
            break;
        }
        out.emplace_back(text.data() + start, end - start);
        start = end + 1;
    }
    return out;
}

enum class Op { same, removed, added };

// The edits that turn a into b: the shortest, by the greedy search along
// diagonals, or, beyond kMostEdits, all of a removed and all of b added.
std::vector<Op> middle_edits(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
    const long n = static_cast<long>(a.size()), m = static_cast<long>(b.size());
    const long most = std::min(n + m, kMostEdits);
    // v[k + most + 1]: the furthest x on diagonal k; one copy per step kept.
    std::vector<long> v(static_cast<std::size_t>(2 * most + 3), 0);
    // Diagonals -d - 1 to d + 1 of each step's start.
    std::vector<std::vector<std::int32_t>> trace;
    const auto at = [&](long k) -> long& { return v[static_cast<std::size_t>(k + most + 1)]; };
    long found = -1;
    for (long d = 0; d <= most && found < 0; ++d) {
        trace.emplace_back(v.begin() + (most + 1 - d - 1), v.begin() + (most + 1 + d + 2));
        for (long k = -d; k <= d; k += 2) {
            long x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
            long y = x - k;
            while (x < n && y < m && a[static_cast<std::size_t>(x)] == b[static_cast<std::size_t>(y)]) ++x, ++y;
            at(k) = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
    }
    std::vector<Op> out;
    if (found < 0) {
        out.assign(static_cast<std::size_t>(n), Op::removed);
        out.insert(out.end(), static_cast<std::size_t>(m), Op::added);
        return out;
    }
    long x = n, y = m;
    for (long d = found; d >= 0; --d) {
        const std::vector<std::int32_t>& w = trace[static_cast<std::size_t>(d)];
        const auto was = [&](long k) { return static_cast<long>(w[static_cast<std::size_t>(k + d + 1)]); };
        const long k = x - y;
        const long prev_k = (k == -d || (k != d && was(k - 1) < was(k + 1))) ? k + 1 : k - 1;
        const long prev_x = was(prev_k), prev_y = prev_x - prev_k;
        while (x > prev_x && y > prev_y) {
            out.push_back(Op::same);
            --x, --y;
        }
        if (d > 0) out.push_back(x == prev_x ? Op::added : Op::removed);
        x = prev_x, y = prev_y;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace

std::string unified_diff(const std::string& text_a, const std::string& text_b, const std::string& name_a,
                         const std::string& name_b) {
    if (text_a == text_b) return "";
    const std::vector<std::string_view> a = lines_of(text_a), b = lines_of(text_b);
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    std::vector<Op> ops(head, Op::same);
    const std::vector<Op> middle = middle_edits({a.begin() + static_cast<long>(head), a.end() - static_cast<long>(tail)},
                                                {b.begin() + static_cast<long>(head), b.end() - static_cast<long>(tail)});
    ops.insert(ops.end(), middle.begin(), middle.end());
    ops.insert(ops.end(), tail, Op::same);

    std::string out = "--- " + name_a + "\n+++ " + name_b + "\n";
    // Each op's line in a and in b, counted from 0, before it.
    std::vector<std::size_t> line_a(ops.size() + 1), line_b(ops.size() + 1);
    for (std::size_t i = 0; i < ops.size(); ++i) {
        line_a[i + 1] = line_a[i] + (ops[i] != Op::added);
        line_b[i + 1] = line_b[i] + (ops[i] != Op::removed);
    }
    std::size_t i = 0;
    while (i < ops.size()) {
        if (ops[i] == Op::same) {
            ++i;
            continue;
        }
        // A hunk from kContext lines before the change to kContext after the
        // last change that lies within 2 * kContext of the one before.
        const std::size_t begin = i > static_cast<std::size_t>(kContext) ? i - kContext : 0;
        std::size_t last = i;
        for (std::size_t j = i; j < ops.size() && j <= last + 2 * kContext; ++j)
            if (ops[j] != Op::same) last = j;
        const std::size_t end = std::min(ops.size(), last + 1 + kContext);
        const std::size_t count_a = line_a[end] - line_a[begin], count_b = line_b[end] - line_b[begin];
        out += format("@@ -%zu,%zu +%zu,%zu @@\n", count_a ? line_a[begin] + 1 : line_a[begin], count_a,
                      count_b ? line_b[begin] + 1 : line_b[begin], count_b);
        for (std::size_t j = begin; j < end; ++j) {
            const std::string_view line = ops[j] == Op::added ? b[line_b[j]] : a[line_a[j]];
            out += ops[j] == Op::same ? ' ' : ops[j] == Op::removed ? '-' : '+';
            out.append(line);
            out += '\n';
        }
        i = end;
    }
    return out;
}

}  // namespace zeb::diff
