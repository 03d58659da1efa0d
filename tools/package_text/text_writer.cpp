#include "tools/package_text/text_writer.hpp"

#include <type_traits>

#include "converter/records/bgl_records.hpp"
#include "converter/records/units.hpp"
#include "platform/text.hpp"
#include "platform/version.hpp"
#include "tools/package_text/encodings.hpp"
#include "tools/package_text/toml_guard.hpp"

namespace zeb::text {

namespace {

constexpr std::size_t kCommentColumn = 34;
constexpr std::size_t kBytesPerLine = 24;

// Appended in place and reserved first: a tail may be most of a large
// package, and its text is three times its size.
void append_bytes_value(std::string& out, std::span<const std::uint8_t> bytes) {
    if (bytes.size() <= kBytesPerLine) {
        out += quoted(hex_bytes(bytes));
        return;
    }
    const std::size_t lines = (bytes.size() + kBytesPerLine - 1) / kBytesPerLine;
    out.reserve(out.size() + 3 * bytes.size() + 6 * lines + 4);
    out += "[\n";
    for (std::size_t i = 0; i < bytes.size(); i += kBytesPerLine) {
        out += "  ";
        out += quoted(hex_bytes(bytes.subspan(i, std::min(kBytesPerLine, bytes.size() - i))));
        out += ",\n";
    }
    out += "]";
}

std::string bytes_value(std::span<const std::uint8_t> bytes) {
    std::string out;
    append_bytes_value(out, bytes);
    return out;
}

std::span<const std::uint8_t> as_bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Where a BGL record holds a field: "byte 27", "bytes 30-31".
template <typename T>
std::string bgl_bytes(const Field<T>& f) {
    return f.width == 1 ? format("byte %zu", f.offset) : format("bytes %zu-%zu", f.offset, f.offset + f.width - 1);
}

// What a field that has no unit of its own is, or what the converter makes
// of it: the comment zebdump writes beside it. Where the converter copies a
// field, the place is taken from the BGL record's own field list.
const char* about(const void* field) {
    using A = AirportRecord;
    using R = RunwayRecord;
    using V = VorRecord;
    using N = NdbRecord;
    using P = PointRecord;
    using O = SceneryObject;
    using BR = BglRunway;
    using BV = BglVor;
    const auto end_block = [](int n, const BR::End& end) {
        return format("end block %d: low byte to runway %s, not 0 sets %s to %u", n, bgl_bytes(end.e).c_str(),
                      bgl_bytes(end.flag).c_str(), BR::kEndFlag);
    };
    static const std::pair<const void*, std::string> kAbout[] = {
        {&A::kRange, "copied to the opening's " + bgl_bytes(AirportOpening::kRange)},
        {&A::kByte15, "never read"},
        {&R::kLength, "ft, L: the end blocks stand at L/2 - 700 - d from the centre"},
        {&R::kWidth, "ft, W: the end blocks stand at W/2 + 75 to the side"},
        {&R::kByte16, "copied to runway " + bgl_bytes(BR::kByte16)},
        {&R::kByte17, "never read"},
        {&R::kField18, "copied to runway " + bgl_bytes(BR::kField18)},
        {&R::kByte20, "copied to runway " + bgl_bytes(BR::kByte20)},
        {&R::kByte21, "never read"},
        {&R::kA1, "end block 1's first byte (runway " + bgl_bytes(BR::kEnd1.a) + ")"},
        {&R::kByte23, "never read"},
        {&R::kA2, "end block 2's first byte (runway " + bgl_bytes(BR::kEnd2.a) + ")"},
        {&R::kByte25, "never read"},
        {&R::kE1, end_block(1, BR::kEnd1)},
        {&R::kE2, end_block(2, BR::kEnd2)},
        {&R::kD1, "ft, displaced threshold of end 1"},
        {&R::kD2, "ft, displaced threshold of end 2"},
        {&V::kByte0, "copied to the VOR record's " + bgl_bytes(BV::kByte0)},
        {&V::kField1, "copied; 0 in the long record"},
        {&V::kByte3, "copied to " + bgl_bytes(BV::kByte3)},
        {&V::kBytes10, "copied to " + bgl_bytes(BV::kBytes10)},
        {&V::kH, "long record only: halved when latitude / h < 0.85"},
        {&V::kBytes46, "long record only: copied to " + bgl_bytes(BV::kBytes46)},
        {&N::kAltitude, "metres"},
        {&P::kType, "the BGL record's first byte"},
        {&P::kByte1, "never written"},
        {&P::kBody0, "copied to the BGL record's " + bgl_bytes(BglPoint::kBody0)},
        {&P::kBytes9, "copied to the BGL record's " + bgl_bytes(BglPoint::kBytes9)},
        {&O::kBytes32, "copied to " + bgl_bytes(ObjectCell::kBytes32) + " of every object cell"},
        {&O::kByte34, "copied to " + bgl_bytes(ObjectCell::kByte34) + " of every object cell"},
        {&O::kByte35, "copied to " + bgl_bytes(ObjectCell::kByte35) + " of every object cell"},
        {&O::kBytes36, "copied to " + bgl_bytes(ObjectCell::kBytes36) + " of every object cell"},
        {&O::kBytes42, "never read"},
        {&GeoAreaHeader::kField0, "copied to the area record's " + bgl_bytes(GeoAreaTableRecord::kField0)},
        {&AtisRecord::kField0, "copied to the ATIS record's " + bgl_bytes(BglAtis::kField0)},
        {&AtisRecord::kByte8, "copied to the ATIS record's " + bgl_bytes(BglAtis::kByte8)},
    };
    for (const auto& [f, text] : kAbout)
        if (f == field) return text.c_str();
    return nullptr;
}

// Writes the fields of one record, one line each.
class FieldWriter {
public:
    FieldWriter(std::string& out, TextForm form) : out_(out), units_(form == TextForm::units) {}

    void line(const std::string& key, const std::string& value, const std::string& comment = {}) {
        std::string text = key + " = " + value;
        if (!comment.empty()) {
            if (text.size() + 1 < kCommentColumn) text.resize(kCommentColumn - 1, ' ');
            text += " # " + comment;
        }
        out_ += text + "\n";
    }

    void angle(const Field<std::int32_t>& f, std::int32_t value, Angle angle) {
        const double degrees = angle_degrees(angle, value);
        const bool latitude = angle == Angle::metre_latitude || angle == Angle::beacon_latitude;
        if (units_)
            if (const std::optional<std::string> spelling = fewest_decimals(
                    degrees, [&](double d) { return angle_from_degrees(angle, d) == value; })) {
                line(f.name, *spelling, latitude ? "degrees north" : "degrees east");
                return;
            }
        line(f.name, format("%d", value), format("%.6f°", degrees));
    }

    template <typename T>
    void number(const Field<T>& f, T value, Note note = Note::none) {
        std::string said = comment(note, static_cast<std::int64_t>(value));
        if (said.empty() && about(&f)) said = about(&f);
        line(f.name, format("%lld", static_cast<long long>(value)), said);
    }

    template <typename T>
    void hex(const Field<T>& f, T value, Note note = Note::none) {
        static_assert(std::is_unsigned_v<T>);
        std::string said = comment(note, static_cast<std::int64_t>(value));
        if (said.empty() && about(&f)) said = about(&f);
        line(f.name, hex_of(f, value), said);
    }

    void frequency(const Field<std::int16_t>& f, std::int16_t value) {
        if (units_) {
            const std::string mhz = format("%.2f", value / 100.0);
            const std::optional<double> read = read_decimal(mhz);
            if (read && megahertz_in_hundredths(*read) == value) return line(f.name, mhz, "MHz");
        }
        line(f.name, format("%d", value), megahertz(value));
    }

    void ndb_frequency(const Field<std::uint16_t>& f, std::uint16_t bcd, const Field<std::uint8_t>& ext_field,
                       std::uint8_t ext) {
        const std::optional<double> khz = ndb_frequency_khz({bcd, ext});
        if (units_ && khz) {
            const std::string spelling = format("%.1f", *khz);
            const std::optional<double> read = read_decimal(spelling);
            if (read && ndb_frequency_from_khz(*read) == NdbFrequencyWords{bcd, ext})
                return line(f.name, spelling, "kHz");
        }
        line(f.name, format("0x%04X", bcd), khz ? ndb_kilohertz(bcd, ext) : "BCD kilohertz (not decimal digits)");
        line(ext_field.name, format("0x%02X", ext), "1000 kHz and 100 Hz digits");
    }

    template <std::size_t N>
    void bytes(const Field<Raw>& f, const std::array<std::uint8_t, N>& value) {
        line(f.name, bytes_value(value), about(&f) ? about(&f) : "");
    }

    void heading(const Field<std::uint16_t>&, std::uint16_t value) { heading(value); }
    void longitude_within(const Field<std::uint32_t>&, std::uint32_t field5) { atis_longitude(field5); }
    void longitude_within(const Field<Raw>&, const std::array<std::uint8_t, PointRecord::kBody4.width>& body4) {
        point_longitude(body4);
    }

    void degrees(const Field<double>& f, double value) {
        const std::optional<std::string> exact = exact_float(value);
        if (exact)
            line(f.name, *exact);
        else
            line(f.name, quoted(double_bits(value)), "a NaN, by its bits");
    }

    void text(const Field<Text>& f, const std::string& field) {
        std::string full = field.substr(0, f.width);
        full.resize(f.width, '\0');
        text_field(f.name, full);
    }

    template <std::size_t N>
    void text(const Field<Text>& f, const std::array<std::uint8_t, N>& field) {
        text_field(f.name, std::string(field.begin(), field.end()));
    }

    void codes(const Field<Raw>& f, const std::array<std::uint8_t, 4>& c) {
        line(f.name, format("[%u, %u, %u, %u]", c[0], c[1], c[2], c[3]), comment(Note::filled_in, 0));
    }

    // A count or length shows only where it differs from what follows the
    // record; the callers write it there.
    template <typename T>
    void count(const Field<T>&, const std::optional<T>&) {}

    // A text field exactly as wide as the record holds it.
    void text_field(const char* name, const std::string& full) {
        if (const std::optional<std::string> text = printable_text(full))
            line(name, quoted(*text));
        else
            line(std::string(name) + "_bytes", bytes_value(as_bytes(full)));
    }

private:
    template <typename T>
    static std::string hex_of(const Field<T>& f, T value) {
        const int digits = static_cast<int>(f.width * 2);
        return format("0x%0*llX", digits, static_cast<unsigned long long>(value));
    }

    void heading(std::uint16_t value) {
        const double degrees = heading_degrees(value);
        if (units_)
            if (const std::optional<std::string> spelling =
                    fewest_decimals(degrees, [&](double d) { return heading_from_degrees(d) == value; }))
                return line(RunwayRecord::kHeading.name, *spelling, "degrees true");
        line(RunwayRecord::kField10.name, hex_of(RunwayRecord::kField10, value),
             format("heading %.2f° true, in 65536ths of a turn", degrees));
    }

    // field5: a 24-bit longitude in its low three bytes, then a byte copied.
    void atis_longitude(std::uint32_t field5) {
        AtisRecord a;
        a.field5 = field5;
        const std::int32_t longitude = a.longitude();
        if (units_) {
            angle(AtisRecord::kLongitude, longitude, Angle::longitude24);
            return hex(AtisRecord::kByte8, static_cast<std::uint8_t>(field5 >> 24));
        }
        line(AtisRecord::kField5.name, hex_of(AtisRecord::kField5, field5),
             format("longitude %.6f° in the low 24 bits", longitude24_degrees(longitude)));
    }

    // body4: a 24-bit longitude in its first three bytes, then three bytes
    // copied.
    void point_longitude(const std::array<std::uint8_t, PointRecord::kBody4.width>& body4) {
        PointRecord p;
        p.body4 = body4;
        if (units_) {
            angle(PointRecord::kLongitude, p.longitude(), Angle::longitude24);
            std::array<std::uint8_t, PointRecord::kBytes9.width> rest;
            std::copy(body4.begin() + 3, body4.end(), rest.begin());
            return bytes(PointRecord::kBytes9, rest);
        }
        line(PointRecord::kBody4.name, bytes_value(body4),
             format("begins with the longitude, %.6f°", longitude24_degrees(p.longitude())));
    }

    static std::string comment(Note note, std::int64_t value) {
        switch (note) {
            case Note::none:
                return {};
            case Note::feet_in_metres:
                return format("ft of elevation, written as %d m", feet_to_metres(static_cast<std::int16_t>(value)));
            case Note::metres:
                return "metres";
            case Note::ndb_range:
                return format("%.1f km", ndb_range_km(static_cast<std::uint8_t>(value)));
            case Note::vor_shape:
                return value ? "long VOR record" : "short VOR record";
            case Note::replaced:
                return "replaced by the converter";
            case Note::replaced_by_60:
                return "replaced by 60 (0x003C)";
            case Note::filled_in:
                return "codes that are 0 are filled in";
        }
        return {};
    }

    std::string& out_;
    bool units_;
};

void table(std::string& out, const char* header, const std::string& comment) {
    out += "\n";
    std::string line = header;
    if (!comment.empty()) {
        if (line.size() + 1 < kCommentColumn) line.resize(kCommentColumn - 1, ' ');
        line += " # " + comment;
    }
    out += line + "\n";
}

void write_atis_text(FieldWriter& w, const pkg::Atis& a) {
    const auto& field = AtisRecord::kLength;
    const std::uint16_t length = a.length ? *a.length : static_cast<std::uint16_t>(16 + a.text.size());
    const std::size_t nul = a.text.find('\0');
    const std::optional<std::string> text = printable_text(a.text);
    if (text && nul != std::string::npos && a.text.size() == static_cast<std::uint16_t>(length - 16)) {
        // The text, then NULs up to length - 16 bytes; one NUL unless the
        // length says more.
        if (length != static_cast<std::uint16_t>(16 + text->size() + 1)) w.number(field, length);
        w.line("text", quoted(*text));
    } else {
        if (a.length) w.number(field, length);
        w.line("text_bytes", bytes_value(as_bytes(a.text)));
    }
}

template <typename Count, typename Seq>
void count_line(FieldWriter& w, const char* name, const std::optional<Count>& count, const Seq& records) {
    if (count && static_cast<std::int64_t>(*count) != static_cast<std::int64_t>(records.size()))
        w.number(Field<std::int16_t>{name, 0, kSectionCountSize}, *count);
}

// A record's fields and what stands behind it in the package.
template <typename R>
void write_record(std::string&, FieldWriter& w, const SectionInfo&, std::size_t, const R& record) {
    visit_fields(w, record);
}

// Of a record's sub-records: "[[airport.runway]]", "runway 2 of airport 1".
void sub_table(std::string& out, const SubRecordInfo& sub, std::size_t k, const SectionInfo& s, std::size_t i) {
    table(out, format("[[%s.%s]]", s.key, sub.key).c_str(),
          format("%s %zu of %s %zu", sub.name, k + 1, s.record_name, i + 1));
}

void write_record(std::string& out, FieldWriter& w, const SectionInfo& s, std::size_t i, const pkg::Airport& a) {
    visit_fields(w, static_cast<const AirportRecord&>(a));
    count_line(w, AirportRecord::kRunwayCount.name, a.runway_count, a.runways);
    for (std::size_t k = 0; k < a.runways.size(); ++k) {
        sub_table(out, kRunways, k, s, i);
        visit_fields(w, a.runways[k]);
    }
}

void write_record(std::string& out, FieldWriter& w, const SectionInfo& s, std::size_t i, const pkg::GeoArea& g) {
    visit_fields(w, static_cast<const GeoAreaHeader&>(g));
    count_line(w, "entry_count", g.entry_count, g.entries);
    for (std::size_t k = 0; k < g.entries.size(); ++k) {
        sub_table(out, kGeoAreaEntries, k, s, i);
        visit_fields(w, g.entries[k]);
    }
}

void write_record(std::string&, FieldWriter& w, const SectionInfo&, std::size_t, const pkg::Atis& a) {
    visit_fields(w, static_cast<const AtisRecord&>(a));
    write_atis_text(w, a);
}

}  // namespace

std::string package_to_text(const PackageText& t, const std::string& source, const std::string& damage,
                            TextForm form) {
    std::string out;
    out += "# " + comment_text(source) + " as text, written by zebdump " ZEB_VERSION ". zebpack makes the same\n";
    out += "# package of it again, byte for byte: zebpack THIS.txt -o NAME.zeb\n";
    out += "#\n";
    out += "# Integers are the values the package holds. A float in place of a latitude\n";
    out += "# or longitude is read as degrees, in place of a VOR frequency as megahertz,\n";
    out += "# of an NDB frequency as kilohertz; a runway's heading is degrees true.\n";
    out += "# A field left out is 0 (the VOR frequencies 10800). A text field NAME may\n";
    out += "# be given in hex as NAME_bytes. Counts follow from the records unless\n";
    out += "# [counts] gives them. zeb-text(5) explains every field.\n";
    if (!damage.empty()) out += "#\n# This package is damaged: " + damage + ".\n";
    return out + package_tables(t, damage, {}, form);
}

std::string package_tables(const PackageText& t, const std::string& damage,
                           const std::vector<std::string>& airport_notes, TextForm form) {
    const pkg::Package& p = t.package;
    std::string out;
    FieldWriter w(out, form);

    if (t.has(Part::bounds)) {
        table(out, "[bounds]", "the four area bounds");
        visit_fields(w, p.bounds);
    }
    if (t.has(Part::vor_frequencies)) {
        table(out, "[vor_frequencies]", "the package's lowest and highest");
        visit_fields(w, p.vor_frequencies);
    }
    std::string counts;
    FieldWriter c(counts, form);
    pkg::for_each_section(p, [&](const SectionInfo& s, const auto& count, const auto& records) {
        count_line(c, s.count_key, count, records);
    });
    if (!counts.empty()) {
        table(out, "[counts]", "section counts that differ from the records listed");
        out += counts;
    }

    pkg::for_each_section(p, [&](const SectionInfo& s, const auto&, const auto& records) {
        const std::string header = format("[[%s]]", s.key);
        constexpr bool airports =
            std::is_same_v<typename std::decay_t<decltype(records)>::value_type, pkg::Airport>;
        for (std::size_t i = 0; i < records.size(); ++i) {
            std::string comment = format("%s %zu", s.record_name, i + 1);
            if (airports && i < airport_notes.size() && !airport_notes[i].empty())
                comment += ": " + comment_text(airport_notes[i]);
            table(out, header.c_str(), comment);
            write_record(out, w, s, i, records[i]);
        }
    });
    if (t.tail) {
        table(out, "[tail]", damage.empty() ? "the package's last bytes" : damage);
        w.line("after", quoted(part_name(t.tail->after)), "the last item before these bytes");
        out += "bytes = ";
        append_bytes_value(out, t.tail->bytes);
        out += "\n";
    }
    return out;
}

}  // namespace zeb::text
