#include "tools/package_text/text_reader.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "converter/records/record_codec.hpp"
#include "platform/text.hpp"
#include "tools/package_text/encodings.hpp"
#include "tools/package_writer/package_writer.hpp"
#include "tools/package_text/package_lint.hpp"
#include "tools/package_text/package_text.hpp"
#include "tools/package_text/text_split.hpp"
#include "tools/package_text/toml_guard.hpp"
#include "tools/package_text/toml_reading.hpp"

namespace zeb::text {

namespace {

unsigned line_of(const TextValue& v) { return v.line(); }

std::string kind_of(const TextValue& v) {
    if (v.is_integer()) return "an integer";
    if (v.is_floating()) return "a float";
    if (v.is_string()) return "a string";
    if (v.is_array()) return "an array";
    if (v.is_table()) return "a table";
    if (v.is_boolean()) return "a boolean";
    return "a date or time";
}

template <typename R>
bool has_field(const std::string& name) {
    for (const FieldPlace& f : record_layout<R>())
        if (name == f.name || name == std::string(f.name) + "_bytes") return true;
    return false;
}

// For a field that the table does not have but another record does: the
// header that is likely missing above it.
std::string header_hint(const std::string& name) {
    std::vector<std::string> headers;
    const auto add = [&](bool has, const char* header) {
        if (has) headers.push_back(header);
    };
    add(has_field<AirportRecord>(name), "[[airport]]");
    add(has_field<RunwayRecord>(name) || name == RunwayRecord::kHeading.name, "[[airport.runway]]");
    add(has_field<VorRecord>(name), "[[vor]]");
    add(has_field<NdbRecord>(name), "[[ndb]]");
    add(has_field<PointRecord>(name) || name == PointRecord::kBytes9.name, "[[point]]");
    add(has_field<SceneryObject>(name), "[[object]]");
    add(has_field<GeoAreaHeader>(name), "[[geo_area]]");
    add(has_field<GeoAreaEntry>(name), "[[geo_area.entry]]");
    add(has_field<AtisRecord>(name) || name == "text" || name == "text_bytes" || name == AtisRecord::kByte8.name,
        "[[atis]]");
    if (headers.empty()) return {};
    std::string list;
    for (std::size_t i = 0; i < headers.size(); ++i)
        list += (i == 0 ? "" : i + 1 == headers.size() ? " or " : ", ") + headers[i];
    return format(": %s is a field of %s; is the record's header missing above it?", name.c_str(), list.c_str());
}

// Reads the fields of one table, knowing which record it describes, and
// complains about every field it does not know.
class FieldReader {
public:
    // `offset` counts the lines before the piece of text that the table was
    // read from.
    FieldReader(const TextValue& table, std::string record, const std::string& file, unsigned offset = 0)
        : table_(table), record_(std::move(record)), file_(file), offset_(offset), used_(table.keys().size()) {}

    [[noreturn]] void fail(const TextValue& at, const std::string& field, const std::string& what) const {
        std::string where = record_;
        if (!field.empty()) where += (where.empty() ? "field " : ", field ") + field;
        if (!where.empty()) where += ": ";
        throw TextError(format("%s:%u: %s%s", file_.c_str(), line_of(at) + offset_, where.c_str(), what.c_str()));
    }

    const TextValue* find(std::string_view name) {
        const std::size_t i = table_.index_of(name);
        if (i == table_.keys().size()) return nullptr;
        used_[i] = true;
        return &table_.items()[i];
    }

    // Every key of the table must have been asked for.
    void finish() const {
        const TextValue* unknown = nullptr;
        std::string name;
        for (std::size_t i = 0; i < table_.keys().size(); ++i) {
            const TextValue& value = table_.items()[i];
            if (used_[i]) continue;
            if (!unknown || line_of(value) < line_of(*unknown)) {
                unknown = &value;
                name = table_.keys()[i];
            }
        }
        if (unknown) fail(*unknown, "", "unknown field '" + name + "'" + header_hint(name));
    }

    std::int64_t integer(const TextValue& v, const std::string& name, std::int64_t low, std::int64_t high) const {
        if (!v.is_integer()) fail(v, name, "expected an integer, found " + kind_of(v));
        const std::int64_t value = v.as_integer();
        if (value < low || value > high)
            fail(v, name,
                 format("%lld lies outside %lld to %lld", static_cast<long long>(value), static_cast<long long>(low),
                        static_cast<long long>(high)));
        return value;
    }

    template <typename T>
    void number(const Field<T>& f, T& value, Note = Note::none) {
        if (const TextValue* v = find(f.name))
            value = static_cast<T>(integer(*v, f.name, field_min(f), field_max(f)));
    }

    template <typename T>
    void hex(const Field<T>& f, T& value, Note note = Note::none) {
        number(f, value, note);
    }

    void heading(const Field<std::uint16_t>&, std::uint16_t& value) { heading(value); }
    void longitude_within(const Field<std::uint32_t>&, std::uint32_t& field5) { atis_longitude(field5); }
    void longitude_within(const Field<Raw>&, std::array<std::uint8_t, PointRecord::kBody4.width>& body4) {
        point_longitude(body4);
    }

    // The heading as field10, 65536ths of a turn, or as heading, degrees.
    void heading(std::uint16_t& value) {
        const char* raw = RunwayRecord::kField10.name;
        const char* degrees = RunwayRecord::kHeading.name;
        const TextValue* units = find(raw);
        const TextValue* given = find(degrees);
        if (units && given) fail(*given, degrees, std::string("give either ") + raw + " or " + degrees);
        if (given) {
            if (!given->is_floating() && !given->is_integer())
                fail(*given, degrees, "expected degrees true, found " + kind_of(*given));
            const double d = given->is_floating() ? given->as_floating() : static_cast<double>(given->as_integer());
            const std::optional<std::uint16_t> heading = heading_from_degrees(d);
            if (!heading) fail(*given, degrees, format("%g degrees is no heading: write 0 to 360", d));
            value = *heading;
            return;
        }
        if (units && units->is_floating())
            fail(*units, raw,
                 format("field10 counts 65536ths of a turn (0x4000 is 90°); for %g degrees true write heading = %g",
                        units->as_floating(), units->as_floating()));
        number(RunwayRecord::kField10, value);
    }

    // field5 whole, or its low 24 bits as longitude and its high byte as
    // byte8.
    void atis_longitude(std::uint32_t& value) {
        const char* raw = AtisRecord::kField5.name;
        const TextValue* whole = find(raw);
        const TextValue* longitude = find(AtisRecord::kLongitude.name);
        const TextValue* high = find(AtisRecord::kByte8.name);
        if (whole && (longitude || high))
            fail(longitude ? *longitude : *high, longitude ? AtisRecord::kLongitude.name : AtisRecord::kByte8.name,
                 "give either field5 or longitude and byte8");
        if (whole) return number(AtisRecord::kField5, value);
        std::int32_t lon = 0;
        std::uint8_t top = 0;
        angle(AtisRecord::kLongitude, lon, Angle::longitude24);
        number(AtisRecord::kByte8, top);
        value = static_cast<std::uint32_t>(top) << 24 | (static_cast<std::uint32_t>(lon) & 0xFFFFFF);
    }

    // A count or length that, when left out, follows from what comes after
    // the record.
    template <typename T>
    void count(const Field<T>& f, std::optional<T>& value) {
        if (const TextValue* v = find(f.name))
            value = static_cast<T>(integer(*v, f.name, field_min(f), field_max(f)));
    }

    void angle(const Field<std::int32_t>& f, std::int32_t& value, Angle angle) {
        const char* name = f.name;
        const TextValue* v = find(name);
        if (!v) return;
        if (v->is_floating()) {
            const std::optional<std::int32_t> units = angle_from_degrees(angle, v->as_floating());
            if (!units) fail(*v, name, format("%g degrees do not fit the field", v->as_floating()));
            value = *units;
            return;
        }
        if (!v->is_integer())
            fail(*v, name, "expected the package's integer or degrees as a float, found " + kind_of(*v));
        // A 32-bit field also takes its value written as unsigned.
        const bool wide = angle == Angle::metre_latitude || angle == Angle::longitude32;
        const std::int64_t high = wide ? 0xFFFFFFFFll : angle_max(angle);
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(integer(*v, name, angle_min(angle), high)));
    }

    // A VOR frequency: hundredths of a megahertz, or megahertz as a float.
    void frequency(const Field<std::int16_t>& f, std::int16_t& value) {
        const char* name = f.name;
        const TextValue* v = find(name);
        if (!v) return;
        if (v->is_floating()) {
            const double mhz = v->as_floating();
            const std::optional<std::int16_t> hundredths = megahertz_in_hundredths(mhz);
            if (!hundredths) {
                const char* hint = mhz >= 10800 && mhz < 11800      ? ": it looks like hundredths of a megahertz"
                                   : mhz >= 108000 && mhz < 118000 ? ": it looks like kilohertz"
                                                                   : "";
                fail(*v, name,
                     format("%g MHz does not fit the field%s; write megahertz as a float (%s) or hundredths of "
                            "one as an integer (%s)",
                            mhz, hint, "115.80", "11580"));
            }
            value = *hundredths;
            return;
        }
        if (v->is_integer()) {
            const std::int64_t i = v->as_integer();
            if (i < field_min(f) || i > field_max(f)) {
                const char* hint = i >= 108000 && i < 118000 ? "kilohertz" : i >= 108000000 ? "hertz" : nullptr;
                if (hint)
                    fail(*v, name,
                         format("%lld looks like %s, but an integer here is hundredths of a megahertz: write %lld "
                                "or %.2f",
                                static_cast<long long>(i), hint,
                                static_cast<long long>(hint[0] == 'k' ? i / 10 : i / 10000),
                                static_cast<double>(i) / (hint[0] == 'k' ? 1000.0 : 1000000.0)));
                fail(*v, name,
                     format("%lld lies outside -32768 to 32767: a VOR frequency is hundredths of a megahertz "
                            "(11580) or megahertz as a float (115.80)",
                            static_cast<long long>(i)));
            }
        }
        number(f, value);
    }

    // An NDB frequency: the BCD word with its extension, or kilohertz as a
    // float, which gives both.
    void ndb_frequency(const Field<std::uint16_t>& f, std::uint16_t& bcd, const Field<std::uint8_t>& ext_field,
                       std::uint8_t& ext) {
        const TextValue* v = find(f.name);
        if (v && v->is_floating()) {
            if (const TextValue* e = find(ext_field.name))
                fail(*e, ext_field.name, "a frequency in kilohertz gives frequency_ext too: leave it out");
            const std::optional<NdbFrequencyWords> words = ndb_frequency_from_khz(v->as_floating());
            if (!words) fail(*v, f.name, format("%g kHz does not fit an NDB frequency: write 0 to 9999.9", v->as_floating()));
            bcd = words->bcd;
            ext = words->extension;
            return;
        }
        if (v && !v->is_integer())
            fail(*v, f.name, "expected kilohertz as a float (353.0) or the BCD word (0x0353), found " + kind_of(*v));
        if (v && (v->as_integer() < 0 || v->as_integer() > 0xFFFF))
            fail(*v, f.name,
                 format("%lld does not fit the BCD word: write kilohertz as a float (353.0) or the word's digits in "
                        "hex (0x0353)",
                        static_cast<long long>(v->as_integer())));
        number(f, bcd);
        number(ext_field, ext);
    }

    void degrees(const Field<double>& f, double& value) {
        const char* name = f.name;
        const TextValue* v = find(name);
        if (!v) return;
        if (v->is_floating()) {
            value = v->as_floating();
        } else if (v->is_integer()) {
            value = static_cast<double>(v->as_integer());
        } else if (v->is_string()) {
            const std::optional<double> bits = double_from_bits(v->as_string());
            if (!bits) fail(*v, name, "a string here must be 0x and 16 hex digits, the bits of a double");
            value = *bits;
        } else {
            fail(*v, name, "expected degrees as a float, found " + kind_of(*v));
        }
    }

    Bytes bytes_of(const TextValue& v, const std::string& name) const {
        std::string digits;
        if (v.is_string()) {
            digits = v.as_string();
        } else if (v.is_array()) {
            for (const TextValue& part : v.items()) {
                if (!part.is_string()) fail(part, name, "expected strings of hex digits, found " + kind_of(part));
                digits += part.as_string() + " ";
            }
        } else {
            fail(v, name, "expected hex digits in a string, found " + kind_of(v));
        }
        const std::optional<Bytes> bytes = parse_hex_bytes(digits);
        if (!bytes) fail(v, name, "expected pairs of hex digits, separated by spaces or not");
        return *bytes;
    }

    Bytes exact_bytes(const TextValue& v, const std::string& name, std::size_t count) const {
        Bytes bytes = bytes_of(v, name);
        if (bytes.size() != count) fail(v, name, format("%zu bytes where the record holds %zu", bytes.size(), count));
        return bytes;
    }

    template <std::size_t N>
    void bytes(const Field<Raw>& f, std::array<std::uint8_t, N>& value) {
        if (const TextValue* v = find(f.name)) {
            const Bytes b = exact_bytes(*v, f.name, N);
            std::copy(b.begin(), b.end(), value.begin());
        }
    }

    // body4 whole, or its first three bytes as longitude and the rest as
    // bytes9.
    void point_longitude(std::array<std::uint8_t, PointRecord::kBody4.width>& body4) {
        const TextValue* whole = find(PointRecord::kBody4.name);
        const TextValue* longitude = find(PointRecord::kLongitude.name);
        const TextValue* rest = find(PointRecord::kBytes9.name);
        if (whole && (longitude || rest))
            fail(longitude ? *longitude : *rest, longitude ? PointRecord::kLongitude.name : PointRecord::kBytes9.name,
                 "give either body4 or longitude and bytes9");
        if (whole) {
            const Bytes b = exact_bytes(*whole, PointRecord::kBody4.name, body4.size());
            std::copy(b.begin(), b.end(), body4.begin());
            return;
        }
        std::int32_t lon = 0;
        angle(PointRecord::kLongitude, lon, Angle::longitude24);
        store_u24le(body4.data(), static_cast<std::uint32_t>(lon));
        if (rest) {
            const Bytes b = exact_bytes(*rest, PointRecord::kBytes9.name, PointRecord::kBytes9.width);
            std::copy(b.begin(), b.end(), body4.begin() + 3);
        }
    }

    // A text field: printable text padded with NULs, or its bytes in hex.
    std::optional<std::string> text_field(const char* name, std::size_t width) {
        const TextValue* text = find(name);
        const std::string bytes_name = std::string(name) + "_bytes";
        const TextValue* bytes = find(bytes_name);
        if (text && bytes) fail(*bytes, bytes_name, std::string("give either ") + name + " or " + bytes_name);
        if (bytes) {
            const Bytes b = exact_bytes(*bytes, bytes_name, width);
            return std::string(b.begin(), b.end());
        }
        if (!text) return std::nullopt;
        if (!text->is_string()) fail(*text, name, "expected a string, found " + kind_of(*text));
        std::string s = text->as_string();
        if (!is_printable(s))
            fail(*text, name, "only printable ASCII fits a text field; give other bytes as " + bytes_name);
        if (s.size() > width) {
            const std::size_t kept = s.find_last_not_of(' ') + 1;
            if (kept <= width)
                fail(*text, name,
                     format("%zu characters where the record holds %zu, and the spaces at its end do not fit: "
                            "write %s",
                            s.size(), width, zeb::text::quoted(s.substr(0, std::max(kept, std::min(width, s.size())))).c_str()));
            fail(*text, name, format("%zu characters where the record holds %zu", s.size(), width));
        }
        s.resize(width, '\0');
        return s;
    }

    void text(const Field<Text>& f, std::string& field) {
        if (std::optional<std::string> s = text_field(f.name, f.width)) field = *s;
    }

    template <std::size_t N>
    void text(const Field<Text>& f, std::array<std::uint8_t, N>& field) {
        if (std::optional<std::string> s = text_field(f.name, f.width)) std::copy(s->begin(), s->end(), field.begin());
    }

    void codes(const Field<Raw>& f, std::array<std::uint8_t, 4>& codes) {
        const char* name = f.name;
        const TextValue* v = find(name);
        if (!v) return;
        if (!v->is_array() || v->items().size() != 4) fail(*v, name, "expected an array of four codes");
        for (std::size_t i = 0; i < 4; ++i)
            codes[i] = static_cast<std::uint8_t>(integer(v->items()[i], name, 0, 255));
    }

    // Records listed under a key as an array of tables ([[NAME]]).
    std::vector<const TextValue*> tables(const std::string& name) {
        std::vector<const TextValue*> out;
        const TextValue* v = find(name);
        if (!v) return out;
        if (!v->is_array()) {
            for (const SubRecordInfo& sub : {kRunways, kGeoAreaEntries})
                if (name == section_info(sub.within).key && v->is_table() && v->member(sub.key))
                    fail(*v, "",
                         format("a [[%s.%s]] belongs to the [[%s]] above it: write [[%s]] and its fields first",
                                name.c_str(), sub.key, name.c_str(), name.c_str()));
            fail(*v, "", "write each of them as [[" + name + "]]");
        }
        for (const TextValue& item : v->items()) {
            if (!item.is_table()) fail(item, "", "write each of them as [[" + name + "]]");
            out.push_back(&item);
        }
        return out;
    }

    const std::string& file() const { return file_; }
    const std::string& record() const { return record_; }

private:
    const TextValue& table_;
    std::string record_;
    const std::string& file_;
    unsigned offset_;
    std::vector<bool> used_;  // beside the table's keys
};

// Where a table's fields stand, for the lint.
class TomlSpots : public TableSpots {
public:
    TomlSpots(const TextValue& table, unsigned offset) : table_(table), offset_(offset) {}
    unsigned line() const override { return line_of(table_) + offset_; }
    Spot field(const char* name) const override {
        const TextValue* found = table_.member(name);
        if (!found) return {};
        const TextValue& v = *found;
        if (v.is_integer())
            return {line_of(v) + offset_, Written::integer, static_cast<double>(v.as_integer()), v.written_in_hex()};
        if (v.is_floating()) return {line_of(v) + offset_, Written::floating, v.as_floating()};
        return {line_of(v) + offset_, Written::other, 0};
    }

private:
    const TextValue& table_;
    unsigned offset_;
};

template <typename Record>
Record read_record(const TextValue& table, const std::string& name, const std::string& file, unsigned offset) {
    FieldReader r(table, name, file, offset);
    Record record;
    visit_fields(r, record);
    r.finish();
    return record;
}

// Thrown when a piece of a split text does not read alone.
struct ReadWhole {};

class PackageReader {
public:
    // With a split, the records come from its pieces, one parsed at a time,
    // and root is its head; without, root is the whole text.
    PackageReader(const TextValue& root, const std::string& file, PackageLint* lint, const TextSplit* split,
                  TextEdits* edits = nullptr)
        : root_(root, "", file), file_(file), lint_(lint), split_(split), edits_(edits) {}

    PackageText read() {
        if (edits_) {
            for (const char* first_only : {"tail", "counts"})
                if (const TextValue* v = root_.find(first_only))
                    root_.fail(*v, "", std::string("[") + first_only +
                                           "] belongs to the first text, which the others edit");
            read_removals();
        }
        read_tail();
        read_bounds();
        read_frequencies();
        read_counts();
        read_airports();
        read_list(Section::vors, [&](const TextValue& t, const std::string& name) {
            if (edits_) edits_->vor_lines.push_back(line_of(t) + offset_);
            const VorRecord vor = read_record<VorRecord>(t, name, file_, offset_);
            if (lint_) lint_->vor(name, vor, TomlSpots(t, offset_));
            text_.package.vors.push_back(vor);
        });
        read_list(Section::ndbs, [&](const TextValue& t, const std::string& name) {
            if (edits_) edits_->ndb_lines.push_back(line_of(t) + offset_);
            const NdbRecord ndb = read_record<NdbRecord>(t, name, file_, offset_);
            if (lint_) lint_->ndb(name, ndb, TomlSpots(t, offset_));
            text_.package.ndbs.push_back(ndb);
        });
        read_list(Section::points, [&](const TextValue& t, const std::string& name) {
            text_.package.points.push_back(read_record<PointRecord>(t, name, file_, offset_));
            if (lint_) lint_->point(name, text_.package.points.back(), TomlSpots(t, offset_));
        });
        read_list(Section::objects, [&](const TextValue& t, const std::string& name) {
            text_.package.objects.push_back(read_record<SceneryObject>(t, name, file_, offset_));
            if (lint_) lint_->object(name, text_.package.objects.back(), TomlSpots(t, offset_));
        });
        read_geo_areas();
        read_list(Section::atis, [&](const TextValue& t, const std::string& name) {
            text_.package.atis.push_back(read_atis(t, name));
            if (lint_) lint_->atis(name, text_.package.atis.back(), TomlSpots(t, offset_));
        });
        root_.finish();
        return std::move(text_);
    }

private:
    // A part of the package that the tail says the package never reaches.
    void check_present(const TextValue& at, Part part, const std::string& what) const {
        if (text_.has(part)) return;
        FieldReader(at, "", file_, offset_).fail(at, "",
                   what + " lies beyond the end that [tail] marks (after = \"" + part_name(text_.tail->after) + "\")");
    }

    const TextValue* table(const char* name) {
        const TextValue* v = root_.find(name);
        if (v && !v->is_table()) root_.fail(*v, "", std::string("write [") + name + "] as a table");
        return v;
    }

    void read_tail() {
        const TextValue* v = table("tail");
        if (!v) return;
        FieldReader r(*v, "[tail]", file_, offset_);
        Tail tail;
        const TextValue* after = r.find("after");
        if (!after) r.fail(*v, "after", "missing: name the last item before the tail");
        if (!after->is_string()) r.fail(*after, "after", "expected the name of an item, found " + kind_of(*after));
        const std::optional<Part> part = part_named(after->as_string());
        if (!part) r.fail(*after, "after", "'" + after->as_string() + "' names no item of a package");
        tail.after = *part;
        if (const TextValue* bytes = r.find("bytes")) tail.bytes = r.bytes_of(*bytes, "bytes");
        r.finish();
        text_.tail = std::move(tail);
    }

    void read_bounds() {
        const TextValue* v = table("bounds");
        if (!v) {
            if (lint_ && !lint_->inherited() && text_.has(Part::bounds)) lint_->bounds({}, nullptr);
            return;
        }
        if (edits_) edits_->has_bounds = true;
        check_present(*v, Part::bounds, "[bounds]");
        text_.package.bounds = read_record<AreaBounds>(*v, "[bounds]", file_, offset_);
        if (lint_) {
            const TomlSpots spots(*v, 0);
            lint_->bounds(text_.package.bounds, &spots);
        }
    }

    void read_frequencies() {
        const TextValue* v = table("vor_frequencies");
        if (!v) {
            if (lint_ && !lint_->inherited() && text_.has(Part::vor_frequencies))
                lint_->vor_frequencies(text_.package.vor_frequencies, nullptr);
            return;
        }
        if (edits_) edits_->has_frequencies = true;
        check_present(*v, Part::vor_frequencies, "[vor_frequencies]");
        text_.package.vor_frequencies = read_record<VorFrequencies>(*v, "[vor_frequencies]", file_, offset_);
        if (lint_) {
            const TomlSpots spots(*v, 0);
            lint_->vor_frequencies(text_.package.vor_frequencies, &spots);
        }
    }

    void read_counts() {
        const TextValue* v = table("counts");
        if (!v) return;
        FieldReader r(*v, "[counts]", file_, offset_);
        pkg::Package& p = text_.package;
        pkg::for_each_section(p, [&](const SectionInfo& s, std::optional<std::int16_t>& count, const auto&) {
            const char* name = s.count_key;
            if (const TextValue* c = r.find(name)) {
                check_present(*c, s.count_item, std::string("the count ") + name);
                count = static_cast<std::int16_t>(r.integer(*c, name, -32768, 32767));
                if (lint_) lint_->count(name, *count, line_of(*c));
            }
        });
        r.finish();
    }

    template <typename Read>
    void read_list(Section section, Read read) {
        const SectionInfo& s = section_info(section);
        const char* key = s.key;
        const char* record_name = s.record_name;
        const Part part = s.records_item;
        if (split_) {
            root_.find(key);  // known, and absent from the head
            std::size_t i = 0;
            for (const RecordPiece& piece : split_->records.at(static_cast<std::size_t>(section))) {
                const TextValue piece_root = parse_piece(piece);
                offset_ = piece.first_line - 1;
                const TextValue* list = piece_root.member(key);
                if (!list || list->items().empty()) throw ReadWhole{};
                const TextValue& item = list->items().front();
                const std::string name = format("%s %zu", record_name, ++i);
                check_present(item, part, name);
                read(item, name);
            }
            offset_ = 0;
            return;
        }
        const std::vector<const TextValue*> items = root_.tables(key);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string name = format("%s %zu", record_name, i + 1);
            check_present(*items[i], part, name);
            read(*items[i], name);
        }
    }

    // A piece that does not read alone makes the whole text be read again,
    // for the diagnosis in its own words and places.
    TextValue parse_piece(const RecordPiece& piece) const {
        try {
            return read_toml(piece.text, file_);
        } catch (const TomlMistake&) {
            throw ReadWhole{};
        }
    }

    // [[remove]]: kind, ident, and where needed frequency and position.
    void read_removals() {
        const std::vector<const TextValue*> tables = root_.tables("remove");
        for (std::size_t i = 0; i < tables.size(); ++i) {
            FieldReader r(*tables[i], format("[[remove]] %zu", i + 1), file_, offset_);
            Removal removal;
            removal.line = line_of(*tables[i]) + offset_;
            const TextValue* kind = r.find("kind");
            if (!kind || !kind->is_string() ||
                (kind->as_string() != "airport" && kind->as_string() != "vor" && kind->as_string() != "ndb"))
                r.fail(kind ? *kind : *tables[i], "kind", "name the kind of the record to take out: \"airport\", \"vor\" or \"ndb\"");
            removal.kind = kind->as_string();
            const TextValue* ident = r.find("ident");
            if (!ident || !ident->is_string()) r.fail(ident ? *ident : *tables[i], "ident", "give the identifier of the record to take out as a string");
            removal.ident = ident->as_string();
            const auto number = [&](const char* key, std::optional<double>& value) {
                const TextValue* v = r.find(key);
                if (!v) return;
                if (v->is_floating()) value = v->as_floating();
                else if (v->is_integer()) value = static_cast<double>(v->as_integer());
                else r.fail(*v, key, "expected a number, found " + kind_of(*v));
            };
            number("frequency", removal.frequency);
            number("latitude", removal.latitude);
            number("longitude", removal.longitude);
            if (removal.latitude.has_value() != removal.longitude.has_value())
                r.fail(*tables[i], removal.latitude ? "longitude" : "latitude", "give the position as latitude and longitude both");
            r.finish();
            edits_->removals.push_back(std::move(removal));
        }
    }

    void read_airports() {
        read_list(Section::airports, [&](const TextValue& t, const std::string& name) {
            if (edits_) edits_->airport_lines.push_back(line_of(t) + offset_);
            FieldReader r(t, name, file_, offset_);
            pkg::Airport a;
            visit_fields(r, static_cast<AirportRecord&>(a));
            const std::vector<const TextValue*> runways = r.tables(kRunways.key);
            for (std::size_t k = 0; k < runways.size(); ++k) {
                const std::string runway = format("%s, %s %zu", name.c_str(), kRunways.name, k + 1);
                a.runways.push_back(
                    read_record<RunwayRecord>(*runways[k], runway, file_, offset_));
                if (lint_) lint_->runway(runway, a, a.runways.back(), TomlSpots(*runways[k], offset_));
            }
            r.finish();
            if (lint_) lint_->airport(name, a, TomlSpots(t, offset_));
            text_.package.airports.push_back(std::move(a));
        });
    }

    void read_geo_areas() {
        read_list(Section::geo_areas, [&](const TextValue& t, const std::string& name) {
            FieldReader r(t, name, file_, offset_);
            pkg::GeoArea g;
            visit_fields(r, static_cast<GeoAreaHeader&>(g));
            if (const TextValue* c = r.find("entry_count"))
                g.entry_count = static_cast<std::int16_t>(r.integer(*c, "entry_count", -32768, 32767));
            const std::vector<const TextValue*> entries = r.tables(kGeoAreaEntries.key);
            for (std::size_t k = 0; k < entries.size(); ++k)
                g.entries.push_back(read_record<GeoAreaEntry>(
                    *entries[k], format("%s, %s %zu", name.c_str(), kGeoAreaEntries.name, k + 1), file_, offset_));
            r.finish();
            if (lint_) lint_->geo_area(name, g, TomlSpots(t, offset_));
            text_.package.geo_areas.push_back(std::move(g));
        });
    }

    pkg::Atis read_atis(const TextValue& t, const std::string& name) const {
        FieldReader r(t, name, file_, offset_);
        pkg::Atis a;
        visit_fields(r, static_cast<AtisRecord&>(a));
        const std::optional<std::uint16_t> length = a.length;
        const TextValue* text = r.find("text");
        const TextValue* bytes = r.find("text_bytes");
        if (text && bytes) r.fail(*bytes, "text_bytes", "give either text or text_bytes");
        if (bytes) {
            const Bytes b = r.bytes_of(*bytes, "text_bytes");
            a.text.assign(b.begin(), b.end());
            a.length = length;
        } else {
            std::string s;
            if (text) {
                if (!text->is_string()) r.fail(*text, "text", "expected a string, found " + kind_of(*text));
                s = text->as_string();
                if (!is_printable(s))
                    r.fail(*text, "text", "only printable ASCII fits the text; give other bytes as text_bytes");
            }
            // The text, then NULs up to length - 16 bytes: one NUL unless a
            // length says otherwise.
            constexpr std::size_t kMost = 0xFFFF - AtisRecord::kMinimumLength - 1;
            if (!length && s.size() > kMost)
                r.fail(*text, "text",
                       format("%zu characters, more than an ATIS entry can hold: its 16-bit length leaves room for "
                              "%zu, and the format keeps texts to %u",
                              s.size(), kMost, AtisRecord::kLargestLength - AtisRecord::kMinimumLength - 1));
            const std::uint16_t l = length ? *length : static_cast<std::uint16_t>(16 + s.size() + 1);
            const std::size_t room = static_cast<std::uint16_t>(l - 16);
            if (room < s.size())
                r.fail(text ? *text : t, "text",
                       format("%zu characters, but a length of %u leaves room for %zu", s.size(), l, room));
            s.resize(room, '\0');
            a.text = std::move(s);
            a.length.reset();  // the text's size gives it
        }
        r.finish();
        return a;
    }

    FieldReader root_;
    const std::string& file_;
    PackageLint* lint_;
    const TextSplit* split_;
    TextEdits* edits_;
    unsigned offset_ = 0;  // the lines before the piece being read
    PackageText text_;
};

PackageText read_text(const std::string& text, const std::string& file_name, std::vector<TextWarning>* warnings,
                      const TextSplit* split, TextEdits* edits = nullptr, const pkg::Package* earlier = nullptr) {
    TextValue root;
    try {
        root = read_toml(split ? std::string_view(split->head) : std::string_view(text), file_name);
    } catch (const TomlMistake& e) {
        if (split) throw ReadWhole{};
        throw TextError(toml_diagnostic(e.message, e.line, e.column, text, file_name));
    }
    if (split)
        for (const char* kind : kRecordKinds)
            if (root.member(kind)) throw ReadWhole{};  // records given otherwise than as [[KIND]]
    PackageLint lint;
    if (earlier) lint.inherit(*earlier);
    PackageText package = PackageReader(root, file_name, warnings ? &lint : nullptr, split, edits).read();
    if (warnings) *warnings = lint.finish(package.package);
    return package;
}

}  // namespace

PackageText text_to_package(const std::string& text, const std::string& file_name,
                            std::vector<TextWarning>* warnings, bool cut) {
    check_text_before_parsing(text, file_name);
    // Record by record where the text allows, so that memory follows the
    // package rather than the parsed text; otherwise, when a piece does not
    // read alone, or for a mistake, as one document.
    if (const std::optional<TextSplit> split = cut ? split_text(text) : std::nullopt) {
        try {
            return read_text(text, file_name, warnings, &*split);
        } catch (const ReadWhole&) {
        } catch (const TextError&) {
            // A later piece may hold a mistake of TOML itself, which the whole
            // reading reports first: it decides which mistake is told.
        }
    }
    return read_text(text, file_name, warnings, nullptr);
}

PackageText edits_to_package(const std::string& text, const std::string& file_name, const pkg::Package& earlier,
                             TextEdits& edits, std::vector<TextWarning>* warnings) {
    check_text_before_parsing(text, file_name);
    // A text of edits is small: read as one document.
    return read_text(text, file_name, warnings, nullptr, &edits, &earlier);
}

}  // namespace zeb::text
