// The lint of a package text: values that convert but will not do what the
// author most likely meant (a latitude written as an integer, an identifier
// that remove.lst cannot match, a VOR that the frequency table cannot lead
// to, an object box that gets no cells, ...). The text reader hands every
// record to it as it reads, with where its fields stand in the text; each
// finding is one line "FILE:LINE: record, field NAME: what and why".
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/package_writer/package_writer.hpp"
#include "tools/package_text/encodings.hpp"

namespace zeb::text {

// How a field was written in the text.
enum class Written { absent, integer, floating, other };

struct Spot {
    unsigned line = 0;
    Written written = Written::absent;
    double number = 0;  // the value as written, for an integer or a float
    bool hex = false;   // an integer written 0x...
};

// Where a table and its fields stand in the text.
class TableSpots {
public:
    virtual ~TableSpots() = default;
    virtual unsigned line() const = 0;
    virtual Spot field(const char* name) const = 0;
};

struct TextWarning {
    unsigned line = 0;
    std::string record;  // "VOR 3", "[bounds]"
    std::string field;   // empty when the warning is about the whole record
    std::string what;
};

// "FILE:LINE: record, field NAME: what".
std::string warning_line(const std::string& file, const TextWarning& warning);

class PackageLint {
public:
    PackageLint();

    // A text read after another takes the [bounds] and [vor_frequencies]
    // of the package so far where it gives none of its own.
    void inherit(const pkg::Package& earlier);
    bool inherited() const { return inherited_; }

    // Called in the order in which the reader reads: the tables first (a
    // null `spots` for a table the text leaves out), then the records.
    void bounds(const AreaBounds& bounds, const TableSpots* spots);
    void vor_frequencies(const VorFrequencies& frequencies, const TableSpots* spots);
    void count(const char* name, std::int16_t count, unsigned line);
    void airport(const std::string& record, const pkg::Airport& airport, const TableSpots& spots);
    void runway(const std::string& record, const pkg::Airport& airport, const pkg::Runway& runway,
                const TableSpots& spots);
    void vor(const std::string& record, const VorRecord& vor, const TableSpots& spots);
    void ndb(const std::string& record, const NdbRecord& ndb, const TableSpots& spots);
    void point(const std::string& record, const pkg::Point& point, const TableSpots& spots);
    void object(const std::string& record, const pkg::SceneryObject& object, const TableSpots& spots);
    void geo_area(const std::string& record, const pkg::GeoArea& area, const TableSpots& spots);
    void atis(const std::string& record, const pkg::Atis& atis, const TableSpots& spots);

    // The checks across the whole package (counts against the records, the
    // frequency table left out while VORs follow); the warnings in the order
    // of their lines.
    std::vector<TextWarning> finish(const pkg::Package& package);

private:
    void warn(unsigned line, const std::string& record, const std::string& field, std::string what);
    void warn_at(const TableSpots& spots, const std::string& record, const char* field, std::string what);
    // A record whose position raised nothing else must lie within [bounds].
    // The checks every latitude and longitude gets.
    void latitude(const TableSpots& spots, const std::string& record, const char* field, Angle angle,
                  std::int32_t value);
    void longitude(const TableSpots& spots, const std::string& record, const char* field, Angle angle,
                   std::int32_t value);
    void identifier(const TableSpots& spots, const std::string& record, const char* field, const std::string& ident,
                    char list_letter);
    void inside_bounds(const TableSpots& spots, const std::string& record, double latitude, double longitude);
    // An identifier that an earlier record of the same list has too.
    void unique(const TableSpots& spots, const std::string& record, const char* field, const std::string& ident,
                char list_letter);

    // The latitude bands a section (or a VOR frequency block) has opened:
    // a record whose band one before it left opens a second band of the
    // same keys, said at the first such record of the section.
    struct BandOrder {
        std::optional<std::uint16_t> last;
        std::set<std::uint16_t> opened;
        std::string last_record;
        double last_latitude = 0;
        bool told = false;
    };
    void band_order(BandOrder& order, const TableSpots& spots, const std::string& record, const char* records,
                    double latitude);

    std::vector<TextWarning> warnings_;
    BandOrder airport_bands_, vor_bands_, ndb_bands_, point_bands_, atis_bands_;
    std::size_t record_start_ = 0;  // the warnings before the record being checked
    std::optional<AreaBounds> bounds_;
    bool frequencies_given_ = false;
    bool inherited_ = false;
    std::int16_t lowest_ = 10800, highest_ = 10800;
    unsigned first_vor_line_ = 0;
    std::map<std::string, std::pair<std::int16_t, unsigned>> counts_;  // name: count, line
    // The frequency of the last VOR and the record that opened each
    // frequency's first block.
    std::int16_t last_frequency_ = 0;
    std::map<std::int16_t, std::string> first_block_;
    // By list letter and identifier as remove.lst compares it: the first
    // record that has it.
    std::map<std::pair<char, std::string>, std::string> identifiers_;
};

}  // namespace zeb::text
