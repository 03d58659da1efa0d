// zebdump's text made into a package again by zebpack gives the same bytes,
// in the unit form and in the raw form: for every fixture package and every
// prefix of it, for packages generated with odd counts, lengths and field
// values, for arbitrary bytes, and for the sample's text.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <type_traits>

#include "converter/records/record_codec.hpp"
#include "tests/robustness/feature_packages.hpp"
#include "tools/package_text/package_text.hpp"
#include "tools/package_text/text_reader.hpp"
#include "tools/package_text/text_writer.hpp"

namespace zeb::tools_test {
namespace {

std::string text_of(const Bytes& bytes, text::TextForm form = text::TextForm::units) {
    const text::ParsedPackage parsed = text::parse_package(bytes);
    return text::package_to_text(parsed.text, "P.zeb", parsed.damage, form);
}

Bytes round_trip(const Bytes& bytes, text::TextForm form) {
    return text::assemble(text::text_to_package(text_of(bytes, form), "P.txt"));
}

// The same bytes through both forms of the text; the form that failed, or
// an empty text.
std::string both_forms(const Bytes& bytes) {
    if (round_trip(bytes, text::TextForm::units) != bytes) return "units:\n" + text_of(bytes);
    if (round_trip(bytes, text::TextForm::raw) != bytes) return "raw:\n" + text_of(bytes, text::TextForm::raw);
    return "";
}

Bytes prefix(const Bytes& bytes, std::size_t size) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
}

TEST(PackageTextRoundTrip, EveryFeaturePackageAndItsPrefixes) {
    for (const robustness::FeaturePackage& feature : robustness::feature_packages()) {
        const Bytes bytes = feature.package.bytes();
        ASSERT_EQ(both_forms(bytes), "") << feature.name;
        const std::size_t step = std::max<std::size_t>(1, bytes.size() / 300);
        for (std::size_t size = 0; size < bytes.size(); size += step)
            ASSERT_EQ(both_forms(prefix(bytes, size)), "") << feature.name << ", " << size << " bytes";
    }
}

class Generator {
public:
    explicit Generator(std::uint32_t seed) : rng_(seed) {}

    std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(rng_() % n); }
    bool chance(std::uint32_t one_in) { return below(one_in) == 0; }
    template <typename T>
    T any() {
        return static_cast<T>(rng_());
    }
    std::int32_t i24() { return static_cast<std::int32_t>(below(1u << 24)) - (1 << 23); }

    // Text as fields hold it: printable, padded, or any bytes at all.
    std::string field(std::size_t width) {
        std::string s(below(static_cast<std::uint32_t>(width) + 1), '\0');
        const std::uint32_t kind = below(3);
        for (char& c : s)
            c = kind == 0   ? static_cast<char>('A' + below(26))
                : kind == 1 ? static_cast<char>(' ' + below(95))
                            : any<char>();
        return s;
    }
    template <std::size_t N>
    std::array<std::uint8_t, N> bytes() {
        std::array<std::uint8_t, N> a;
        for (auto& b : a) b = chance(2) ? 0 : any<std::uint8_t>();
        return a;
    }
    double real() {
        switch (below(6)) {
            case 0:
                return std::numeric_limits<double>::quiet_NaN();
            case 1:
                return -std::numeric_limits<double>::infinity();
            case 2:
                return -0.0;
            case 3: {
                const std::uint64_t bits = (std::uint64_t{any<std::uint32_t>()} << 32) | any<std::uint32_t>();
                double d;
                std::memcpy(&d, &bits, sizeof d);
                return d;
            }
            default:
                return static_cast<double>(any<std::int32_t>()) / 1e6;
        }
    }
    template <typename Seq>
    std::optional<std::int16_t> count(const Seq& records) {
        if (!chance(6)) return std::nullopt;
        return static_cast<std::int16_t>(static_cast<int>(records.size()) + static_cast<int>(below(7)) - 4);
    }

    // Any value in every field of a record, through its field list, so that
    // a field added to a record is generated too. Counts are left unset:
    // the package sets them from what follows.
    class AnyFields {
    public:
        explicit AnyFields(Generator& g) : g_(g) {}

        template <typename T>
        void number(const Field<T>& f, T& value, Note = Note::none) {
            value = integer<T>(f);
        }
        template <typename T>
        void hex(const Field<T>& f, T& value, Note = Note::none) {
            value = integer<T>(f);
        }
        void angle(const Field<std::int32_t>& f, std::int32_t& value, Angle) { value = integer<std::int32_t>(f); }
        void degrees(const Field<double>&, double& value) { value = g_.real(); }
        void frequency(const Field<std::int16_t>&, std::int16_t& value) { value = g_.any<std::int16_t>(); }
        void ndb_frequency(const Field<std::uint16_t>&, std::uint16_t& bcd, const Field<std::uint8_t>&,
                           std::uint8_t& ext) {
            bcd = g_.any<std::uint16_t>();
            ext = g_.any<std::uint8_t>();
            if (g_.chance(2)) {  // decimal digits, as in a word that kilohertz give
                bcd = static_cast<std::uint16_t>(g_.below(10) << 12 | g_.below(10) << 8 | g_.below(10) << 4 |
                                                 g_.below(10));
                ext = static_cast<std::uint8_t>(g_.below(10) << 4 | g_.below(10));
            }
        }
        template <typename T>
        void count(const Field<T>&, std::optional<T>&) {}
        void text(const Field<Text>& f, std::string& text) { text = g_.field(f.width); }
        template <std::size_t N>
        void text(const Field<Text>&, std::array<std::uint8_t, N>& bytes) {
            bytes = g_.bytes<N>();
        }
        template <std::size_t N>
        void bytes(const Field<Raw>&, std::array<std::uint8_t, N>& bytes) {
            bytes = g_.bytes<N>();
        }
        void codes(const Field<Raw>&, std::array<std::uint8_t, 4>& codes) { codes = g_.bytes<4>(); }
        void heading(const Field<std::uint16_t>&, std::uint16_t& value) { value = g_.any<std::uint16_t>(); }
        void longitude_within(const Field<std::uint32_t>&, std::uint32_t& value) { value = g_.any<std::uint32_t>(); }
        template <std::size_t N>
        void longitude_within(const Field<Raw>&, std::array<std::uint8_t, N>& bytes) {
            bytes = g_.bytes<N>();
        }

    private:
        // Any value that the field's bytes can hold.
        template <typename T>
        T integer(const Field<T>& f) {
            if (f.width >= sizeof(T)) return g_.any<T>();
            if constexpr (std::is_signed_v<T>) return static_cast<T>(g_.i24());
            return static_cast<T>(g_.below(1u << (8 * f.width)));
        }
        Generator& g_;
    };

    template <typename R>
    void fill(R& record) {
        AnyFields any_fields(*this);
        visit_fields(any_fields, record);
    }

    pkg::Package package() {
        pkg::Package p;
        fill(p.bounds);
        for (std::uint32_t i = below(4); i > 0; --i) {
            pkg::Airport a;
            fill(static_cast<AirportRecord&>(a));
            for (std::uint32_t k = below(3); k > 0; --k) {
                pkg::Runway r;
                fill(r);
                a.runways.push_back(r);
            }
            a.runway_count = count(a.runways);
            p.airports.push_back(a);
        }
        p.airport_count = count(p.airports);
        fill(p.vor_frequencies);
        for (std::uint32_t i = below(4); i > 0; --i) {
            pkg::Vor v;
            fill(v);
            p.vors.push_back(v);
        }
        p.vor_count = count(p.vors);
        for (std::uint32_t i = below(4); i > 0; --i) {
            pkg::Ndb n;
            fill(n);
            p.ndbs.push_back(n);
        }
        p.ndb_count = count(p.ndbs);
        for (std::uint32_t i = below(4); i > 0; --i) {
            pkg::Point t;
            fill(t);
            p.points.push_back(t);
        }
        p.point_count = count(p.points);
        for (std::uint32_t i = below(3); i > 0; --i) {
            pkg::SceneryObject o;
            fill(o);
            p.objects.push_back(o);
        }
        p.object_count = count(p.objects);
        for (std::uint32_t i = below(3); i > 0; --i) {
            pkg::GeoArea g;
            fill(static_cast<GeoAreaHeader&>(g));
            for (std::uint32_t k = below(3); k > 0; --k) {
                GeoAreaEntry e;
                fill(e);
                g.entries.push_back(e);
            }
            g.entry_count = count(g.entries);
            p.geo_areas.push_back(g);
        }
        p.geo_area_count = count(p.geo_areas);
        for (std::uint32_t i = below(4); i > 0; --i) {
            pkg::Atis a;
            fill(static_cast<AtisRecord&>(a));
            a.text = field(40);
            if (chance(2)) a.text += '\0';
            if (chance(5)) a.length = static_cast<std::uint16_t>(16 + a.text.size() + below(5) - 2);
            p.atis.push_back(a);
        }
        p.atis_count = count(p.atis);
        return p;
    }

private:
    std::mt19937 rng_;
};

TEST(PackageTextRoundTrip, GeneratedPackagesWithOddCountsLengthsAndFields) {
    Generator g(20261222);
    for (int i = 0; i < 400; ++i) {
        const Bytes bytes = g.package().bytes();
        ASSERT_EQ(both_forms(bytes), "") << "package " << i;
        const std::size_t cut = g.below(static_cast<std::uint32_t>(bytes.size()) + 1);
        ASSERT_EQ(both_forms(prefix(bytes, cut)), "") << "package " << i << ", " << cut << " bytes";
    }
}

TEST(PackageTextRoundTrip, ArbitraryBytes) {
    Generator g(7);
    for (int i = 0; i < 300; ++i) {
        Bytes bytes(g.below(600));
        // Small counts now and then, so that records, not only tails, are met.
        for (std::size_t k = 0; k < bytes.size(); ++k)
            bytes[k] = g.chance(3) ? static_cast<std::uint8_t>(g.any<std::uint8_t>() % 3) : g.any<std::uint8_t>();
        ASSERT_EQ(both_forms(bytes), "") << "bytes " << i;
    }
}

TEST(PackageTextRoundTrip, TheSampleText) {
    std::ifstream in(ZEB_SAMPLE_TEXT);
    std::ostringstream text;
    text << in.rdbuf();
    const Bytes sample = text::assemble(text::text_to_package(text.str(), "bayarea.txt"));
    ASSERT_GT(sample.size(), 1000u);
    EXPECT_EQ(both_forms(sample), "");
    EXPECT_EQ(text::parse_package(sample).damage, "");
    // zebdump's own text is stable: dumping its package again gives it back.
    for (const text::TextForm form : {text::TextForm::units, text::TextForm::raw}) {
        const std::string dumped = text_of(sample, form);
        EXPECT_EQ(text_of(text::assemble(text::text_to_package(dumped, "dumped.txt")), form), dumped);
    }
}

}  // namespace
}  // namespace zeb::tools_test
