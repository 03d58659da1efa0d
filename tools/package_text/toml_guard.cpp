#include "tools/package_text/toml_guard.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "converter/records/package_sections.hpp"
#include "platform/text.hpp"
#include "platform/utf8.hpp"
#include "tools/package_text/text_reader.hpp"
#include "tools/package_text/toml_reading.hpp"

namespace zeb::text {

namespace {

// The length of the UTF-8 character at text[i], or 0 when it is none (a
// stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF,
// or cut short).
std::size_t utf8_length(std::string_view text, std::size_t i) {
    const Utf8Piece piece = decode_utf8(text, i);
    return piece.kind == Utf8Piece::character ? piece.length : 0;
}

// Walks the text as TOML's lexical structure has it: comments, the four
// kinds of string, table headers, keys, and the brackets and braces of
// values, with the line and column of each byte.
class Scanner {
public:
    Scanner(std::string_view text, const std::string& file) : text_(text), file_(file) {}

    void run() {
        check_utf8();
        bool key_expected = true;   // at the start of a line outside any value
        std::size_t key_parts = 1;  // parts of the key being read
        std::vector<char> open;     // the arrays ('[') and inline tables ('{') we are in
        bool in_header = false;
        bool in_value = false, value_begun = false;  // after a top-level key's '=' on this line
        std::size_t separators = 0;                   // commas of arrays and inline tables on this line
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\n') separators = 0;
            if (c == ',' && !open.empty() && ++separators >= kMaxValuesOnALine)
                fail(format("more than %zu values on one line: give them lines of their own", kMaxValuesOnALine));
            if (in_value && open.empty() && c != '\n' && c != '#') {
                if (c == '[' && value_begun && headers_after_values_)
                    fail("a table header after a value: begin a new line for it");
                if (c != ' ' && c != '\t') value_begun = true;
            }
            if (c == '\n') {
                if (open.empty()) key_expected = true, key_parts = 1, in_header = false, in_value = value_begun = false;
                next();
            } else if (c == '#') {
                while (at_ < text_.size() && text_[at_] != '\n') next();
            } else if (c == '"' || c == '\'') {
                skip_string(c);
            } else if (key_expected || in_header) {
                if (c == '.') {
                    if (++key_parts > kMaxKeyParts)
                        fail(format("a key of more than %zu dotted parts", kMaxKeyParts));
                } else if (c == '=' && !in_header) {
                    key_expected = false;
                    key_parts = 1;
                    in_value = open.empty();
                } else if (c == '[' && open.empty()) {
                    in_header = true;  // "[name]" or "[[name]]"
                } else if (c == ']' && in_header) {
                    in_header = false;
                    key_expected = false;
                    key_parts = 1;
                } else if (c == '}' && !open.empty() && open.back() == '{') {
                    open.pop_back();  // "{}" or "{a = 1, }"
                    key_expected = false;
                }
                next();
            } else if (c == '[' || c == '{') {
                open.push_back(c);
                if (open.size() > kMaxNesting)
                    fail(format("arrays and inline tables nested more than %zu deep", kMaxNesting));
                if (c == '{') key_expected = true, key_parts = 1;
                next();
            } else if ((c == ']' || c == '}') && !open.empty()) {
                open.pop_back();
                next();
            } else if (c == ',' && !open.empty() && open.back() == '{') {
                key_expected = true;
                key_parts = 1;
                next();
            } else {
                next();
            }
        }
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw TextError(format("%s:%zu:%zu: %s", file_.c_str(), line_, column_, what.c_str()));
    }

    void next() {
        if (text_[at_] == '\n') {
            ++line_;
            column_ = 1;
        } else if ((static_cast<unsigned char>(text_[at_]) & 0xC0) != 0x80) {
            ++column_;  // a column is a character, not a byte
        }
        ++at_;
    }

    void check_utf8() {
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < text_.size();) {
            const std::size_t n = utf8_length(text_, i);
            if (n == 0) {
                throw TextError(format("%s:%zu:%zu: byte 0x%02X is not UTF-8: save the text as UTF-8", file_.c_str(),
                                       line, column, static_cast<unsigned char>(text_[i])));
            }
            if (text_[i] == '\n') ++line, column = 0;
            ++column;
            i += n;
        }
    }

    bool starts(std::string_view s) const { return text_.substr(at_, s.size()) == s; }

    // A string of any of the four kinds, its escapes in basic strings.
    void skip_string(char quote) {
        const std::string triple(3, quote);
        const bool multi_line = starts(triple);
        const std::size_t open_length = multi_line ? 3 : 1;
        for (std::size_t k = 0; k < open_length; ++k) next();
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (quote == '"' && c == '\\' && at_ + 1 < text_.size()) {
                next();
                next();
            } else if (multi_line ? starts(triple) : c == quote) {
                for (std::size_t k = 0; k < open_length; ++k) next();
                // Up to two more quotes may end a multi-line string.
                while (multi_line && at_ < text_.size() && text_[at_] == quote) next();
                return;
            } else if (c == '\n' && !multi_line) {
                return;  // the library reports the string left open
            } else {
                next();
            }
        }
    }

    std::string_view text_;
    const std::string& file_;
    const bool headers_after_values_ = toml_library_takes_headers_after_values();
    std::size_t at_ = 0, line_ = 1, column_ = 1;
};

// The record names of the text's arrays of tables, as the reader gives them.
const std::map<std::string, std::string>& record_names() {
    static const std::map<std::string, std::string> names = [] {
        std::map<std::string, std::string> m;
        for (const SectionInfo& s : kSections) m[s.key] = s.record_name;
        for (const SubRecordInfo& r : {kRunways, kGeoAreaEntries})
            m[std::string(section_info(r.within).key) + "." + r.key] = r.name;
        return m;
    }();
    return names;
}

// A byte as toml11 4.x shows it in its picture of a line: printable ASCII
// and the space as they are, any other byte as 0xNN (a tab as 0x09(TAB)).
// Its 3.x shows every byte as it is.
std::string shown_by_library(unsigned char c) {
    if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
    std::string shown = format("0x%02x", c);
    if (c == '\t') shown += "(TAB)";
    else if (c == '\r') shown += "(CARRIAGE RETURN)";
    else if (c == '\v') shown += "(VERTICAL TAB)";
    else if (c == '\f') shown += "(FORM FEED)";
    else if (c == 0x1B) shown += "(ESCAPE)";
    else if (c == 0) shown += "(NUL)";
    return shown;
}

// Line n of the text (from 1), or nothing.
std::optional<std::string_view> line_of_text(std::string_view text, std::size_t n) {
    std::size_t start = 0;
    for (std::size_t k = 1; k < n; ++k) {
        const std::size_t feed = text.find('\n', start);
        if (feed == std::string_view::npos) return std::nullopt;
        start = feed + 1;
    }
    const std::size_t end = text.find('\n', start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// A line of the library's picture, " N | CONTENT", with the text's own
// UTF-8 characters where the library showed their bytes in hex (a name as
// "caf0xc30xa9"). CONTENT is the whole line or, in a long line,
// a piece of it between "... " and " ..."; a piece found more than once is
// left as shown.
std::string picture_line_as_written(std::string_view picture_line, std::string_view text) {
    const std::size_t bar = picture_line.find(" | ");
    std::string_view number = picture_line.substr(0, bar == std::string_view::npos ? 0 : bar);
    number.remove_prefix(std::min(number.find_first_not_of(' '), number.size()));
    if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string_view::npos)
        return std::string(picture_line);
    const std::optional<std::string_view> line = line_of_text(text, std::stoul(std::string(number)));
    if (!line) return std::string(picture_line);
    std::string shown;                // the line as the library shows it
    std::vector<std::size_t> starts;  // where each byte's form starts in it
    for (const char c : *line) {
        starts.push_back(shown.size());
        shown += shown_by_library(static_cast<unsigned char>(c));
    }
    starts.push_back(shown.size());
    // The bytes of [first, last) of the line: the UTF-8 characters wholly
    // inside as they are, other bytes (control characters, a character cut
    // by the piece's ends) as the library shows them.
    const auto written = [&](std::size_t first, std::size_t last) {
        std::string out;
        for (std::size_t i = first; i < last;) {
            const std::size_t n = utf8_length(*line, i);
            if (n > 1 && i + n <= last) {
                out.append(line->substr(i, n));
                i += n;
            } else {
                out += shown_by_library(static_cast<unsigned char>((*line)[i++]));
            }
        }
        return out;
    };
    const std::string head(picture_line.substr(0, bar + 3));
    std::string_view content = picture_line.substr(bar + 3);
    if (content == shown) return head + written(0, line->size());
    const bool cut_before = content.rfind("... ", 0) == 0;
    const bool cut_after = content.size() >= 4 && content.substr(content.size() - 4) == " ...";
    if (cut_before) content.remove_prefix(4);
    if (cut_after) content.remove_suffix(4);
    const std::size_t at = content.empty() ? std::string::npos : shown.find(content);
    if (at == std::string::npos || shown.find(content, at + 1) != std::string::npos) return std::string(picture_line);
    const auto first = std::find(starts.begin(), starts.end(), at);
    const auto last = std::find(starts.begin(), starts.end(), at + content.size());
    if (first == starts.end() || last == starts.end()) return std::string(picture_line);
    return head + (cut_before ? "... " : "") +
           written(static_cast<std::size_t>(first - starts.begin()), static_cast<std::size_t>(last - starts.begin())) +
           (cut_after ? " ..." : "");
}

std::string trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return "";
    const std::size_t last = s.find_last_not_of(" \t\r");
    return std::string(s.substr(first, last - first + 1));
}

}  // namespace

std::string comment_text(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t n = utf8_length(text, i);
        if ((c >= 0x20 && c < 0x7F) || n > 1) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            out += format("\\x%02X", c);
            ++i;
        }
    }
    return out;
}

void check_text_before_parsing(std::string_view text, const std::string& file_name) {
    Scanner(text, file_name).run();
}

std::string toml_diagnostic(std::string_view library_message, std::size_t line, std::size_t column,
                            std::string_view text, const std::string& file_name) {
    const std::size_t first_end = library_message.find('\n');
    std::string what(library_message.substr(0, first_end));
    std::string_view picture = first_end == std::string_view::npos ? "" : library_message.substr(first_end + 1);
    // "[error] toml::parse_key: ..." names the library's own routine.
    if (what.rfind("[error] ", 0) == 0) what.erase(0, 8);
    if (what.rfind("toml::", 0) == 0 && what.find(": ") != std::string::npos) what.erase(0, what.find(": ") + 2);
    else if (what.rfind("parse_", 0) == 0 && what.find(": ") != std::string::npos) what.erase(0, what.find(": ") + 2);

    std::string out = file_name;
    if (line > 0) out += format(":%zu", line);
    if (line > 0 && column > 0) out += format(":%zu", column);
    out += ": ";
    if (line > 0) {
        const TextPlace place = place_of_line(text, line);
        std::string where = place.record;
        if (!place.field.empty()) where += (where.empty() ? "field " : ", field ") + place.field;
        if (!where.empty()) out += where + ": ";
    }
    out += what;
    // The picture, without its lines naming the file, which the first line names.
    while (!picture.empty()) {
        const std::size_t end = picture.find('\n');
        const std::string_view picture_line = picture.substr(0, end);
        if (picture_line.rfind(" --> ", 0) != 0 && !picture_line.empty()) {
            // Appended piece by piece: a C string before a temporary string
            // makes GCC 12 warn of a false -Wrestrict overlap at -O3.
            out += '\n';
            out += picture_line_as_written(picture_line, text);
        }
        if (end == std::string_view::npos) break;
        picture.remove_prefix(end + 1);
    }
    return out;
}

TextPlace place_of_line(std::string_view text, std::size_t line) {
    TextPlace place;
    std::map<std::string, std::size_t> seen;  // headers of each array of tables so far
    std::string outer;                         // the last record of the top level
    std::size_t number = 1, start = 0;
    while (start <= text.size() && number <= line) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string content = trimmed(text.substr(start, end - start));
        if (content.rfind("[[", 0) == 0 && content.find("]]") != std::string::npos) {
            const std::string name = trimmed(content.substr(2, content.find("]]") - 2));
            const std::size_t n = ++seen[name];
            const auto known = record_names().find(name);
            const std::string shown = known == record_names().end() ? "[[" + name + "]]" : known->second;
            if (name.find('.') == std::string::npos) {
                // A new top-level record: its inner records count afresh.
                for (auto& [key, count] : seen)
                    if (key.rfind(name + ".", 0) == 0) count = 0;
                outer = format("%s %zu", shown.c_str(), n);
                place.record = outer;
            } else {
                place.record = outer.empty() ? format("%s %zu", shown.c_str(), n)
                                             : format("%s, %s %zu", outer.c_str(), shown.c_str(), n);
            }
            place.field.clear();
        } else if (content.rfind('[', 0) == 0 && content.find(']') != std::string::npos) {
            outer.clear();
            place.record = '[';  // piece by piece, as above
            place.record += trimmed(content.substr(1, content.find(']') - 1));
            place.record += ']';
            place.field.clear();
        } else if (number == line) {
            const std::size_t equals = content.find('=');
            if (equals != std::string::npos && content[0] != '#') place.field = trimmed(content.substr(0, equals));
        }
        ++number;
        start = end + 1;
    }
    return place;
}

}  // namespace zeb::text
