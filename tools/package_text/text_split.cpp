#include "tools/package_text/text_split.hpp"

namespace zeb::text {

namespace {

bool is_bare_key_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// A header of the top level: "[name]" or "[[name]]", its name's parts split
// at the dots. Empty when the line holds something else than bare keys.
struct Header {
    bool array = false;
    std::vector<std::string_view> parts;
};

std::optional<Header> header_of(std::string_view line) {
    Header h;
    std::size_t i = 1;
    if (i < line.size() && line[i] == '[') h.array = true, ++i;
    while (true) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && is_bare_key_char(line[i])) ++i;
        if (i == start) return std::nullopt;
        h.parts.push_back(line.substr(start, i - start));
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i < line.size() && line[i] == '.') {
            ++i;
            continue;
        }
        break;
    }
    if (line.substr(i, h.array ? 2 : 1) != (h.array ? "]]" : "]")) return std::nullopt;
    i += h.array ? 2 : 1;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i < line.size() && line[i] != '#') return std::nullopt;
    return h;
}

int kind_index(std::string_view name) {
    for (std::size_t k = 0; k < kRecordKinds.size(); ++k)
        if (name == kRecordKinds[k]) return static_cast<int>(k);
    return -1;
}

// Follows the brackets and braces of the values across lines, skipping
// strings and comments. False for what the split does not follow: a
// multi-line string, or a string left open.
class Depth {
public:
    bool scan(std::string_view line) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '#') return true;
            if (c == '"' || c == '\'') {
                if (line.substr(i, 3) == std::string_view(c == '"' ? "\"\"\"" : "'''")) return false;
                std::size_t j = i + 1;
                while (j < line.size() && line[j] != c) j += (c == '"' && line[j] == '\\') ? 2 : 1;
                if (j >= line.size()) return false;
                i = j;
            } else if (c == '[' || c == '{') {
                ++depth_;
            } else if (c == ']' || c == '}') {
                if (depth_ > 0) --depth_;
            }
        }
        return true;
    }
    bool at_top() const { return depth_ == 0; }

private:
    int depth_ = 0;
};

}  // namespace

std::optional<TextSplit> split_text(std::string_view text) {
    TextSplit split;
    split.head.reserve(text.size() / 64);
    Depth depth;
    int kind = -1;                // the kind of the record being read, or -1 for the head
    std::size_t record_start = 0;
    unsigned record_line = 0;
    unsigned number = 0;
    auto close_record = [&](std::size_t end) {
        if (kind >= 0)
            split.records[static_cast<std::size_t>(kind)].push_back({text.substr(record_start, end - record_start),
                                                                     record_line});
        kind = -1;
    };
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view line = text.substr(start, end - start);
        ++number;
        std::size_t first = 0;
        while (first < line.size() && (line[first] == ' ' || line[first] == '\t')) ++first;
        if (depth.at_top() && first < line.size() && line[first] == '[') {
            std::string_view content = line.substr(first);
            if (!content.empty() && content.back() == '\n') content.remove_suffix(1);
            const std::optional<Header> h = header_of(content);
            if (!h) return std::nullopt;
            const int header_kind = kind_index(h->parts.front());
            if (header_kind >= 0 && h->parts.size() == 1 && h->array) {
                close_record(start);
                kind = header_kind;
                record_start = start;
                record_line = number;
            } else if (header_kind >= 0) {
                // A sub-table belongs to the record right above it; a record
                // kind given as a plain table is left to the whole reading.
                if (header_kind != kind || h->parts.size() == 1) return std::nullopt;
            } else {
                close_record(start);
            }
        } else if (!depth.scan(line)) {
            return std::nullopt;
        }
        if (kind >= 0)
            split.head += '\n';
        else
            split.head.append(line);
        start = end;
    }
    close_record(text.size());
    return split;
}

}  // namespace zeb::text
