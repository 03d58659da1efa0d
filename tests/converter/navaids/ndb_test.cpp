#include <gtest/gtest.h>

#include "converter/navaids/navaid_translators.hpp"
#include "tests/support/section_run.hpp"
#include "tools/package_writer/package_writer.hpp"

namespace zeb {
namespace {

using testing::SectionRun;
using testing::concat;
using testing::exclusions;

constexpr std::int32_t kNorth = 2250000;   // key 8789, band 8400 to 8799
constexpr std::int32_t kSouth = -2250000;  // key 56747, band 56400 to 56799

pkg::Ndb ndb(std::string ident, std::int32_t latitude) {
    pkg::Ndb n;
    n.frequency = 0xA1A0;  // bytes A0 to B5 all differ
    n.frequency_ext = 0xA2;
    n.latitude = latitude;
    n.longitude = -0x4D4E50;  // B0 B1 B2
    n.altitude = -0x4B4D;     // B3 B4
    n.range = 0xB5;
    n.ident = std::move(ident);
    n.name.assign(5, '\0');  // then bytes behind the NUL
    for (std::size_t i = 10; i < 29; ++i) n.name.push_back(static_cast<char>(0xC0 + i));  // behind the NUL
    return n;
}

Bytes written_ndb(const pkg::Ndb& n) { return concat({{0x04}, pkg::ndb_bytes(n)}); }

// An NDB section starting at 1000 in the beacon file.
constexpr std::uint32_t kSectionStart = 1000;

Bytes records_of(std::initializer_list<pkg::Ndb> ndbs) {
    Bytes out;
    for (const pkg::Ndb& n : ndbs) append_bytes(out, pkg::ndb_bytes(n));
    return out;
}

TEST(NdbTranslator, RecordIsWrittenUnchangedBehindItsType) {
    const pkg::Ndb a = ndb("OAK", kNorth), b = ndb("SFO", kNorth + 100);
    SectionRun run(records_of({a, b}), {}, kSectionStart);
    translate_ndb(run.c);
    translate_ndb(run.c);
    EXPECT_EQ(run.scratch(), concat({written_ndb(a), written_ndb(b)}));
    EXPECT_EQ(run.c.out.scratch_count, 84);
    EXPECT_TRUE(run.c.out.staging.empty());
    EXPECT_TRUE(run.written().empty());
    EXPECT_EQ(run.console(), "");
    EXPECT_TRUE(run.read_all_records());
}

TEST(NdbTranslator, FirstNdbWritesNoTerminatorWhateverItsKey) {
    SectionRun run(records_of({ndb("OAK", kSouth)}), {}, kSectionStart);
    translate_ndb(run.c);
    EXPECT_EQ(run.scratch().size(), 42u);
    EXPECT_EQ(run.scratch()[0], 0x04);
}

TEST(NdbTranslator, LeavingABandAndReturningToItEachWriteATerminator) {
    const pkg::Ndb a = ndb("A", kNorth), b = ndb("B", kSouth), c = ndb("C", kNorth);
    SectionRun run(records_of({a, b, c}), {}, kSectionStart);
    for (int i = 0; i < 3; ++i) translate_ndb(run.c);
    EXPECT_EQ(run.scratch(), concat({written_ndb(a), {0x00}, written_ndb(b), {0x00}, written_ndb(c)}));
    EXPECT_EQ(run.c.out.scratch_count, 42 + 43 + 43);
    EXPECT_TRUE(run.c.out.staging.empty());

    // The section as the driver puts it together: offsets moved to the
    // section start; the 28-byte index puts A at 28, B at 71 and C at 114.
    run.c.out.band_index.shift(-(static_cast<std::int32_t>(kSectionStart) - 128));
    run.c.out.write_band_index(128);
    run.c.out.copy_scratch();
    const Bytes out = run.written();
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 28),
              (Bytes{0x15, 0xD0, 0x20, 0x5F, 0x22, 0x1C, 0x00, 0x00, 0x00,  //
                     0x15, 0x50, 0xDC, 0xDF, 0xDD, 0x47, 0x00, 0x00, 0x00,  //
                     0x15, 0xD0, 0x20, 0x5F, 0x22, 0x72, 0x00, 0x00, 0x00,  //
                     0x00}));
    EXPECT_EQ(Bytes(out.begin() + 71, out.begin() + 113), written_ndb(b));
    EXPECT_EQ(Bytes(out.begin() + 114, out.end()), written_ndb(c));
}

TEST(NdbTranslator, ExcludedNdbWritesNothingAndTheNextComparesWithTheLastWritten) {
    ExclusionLists lists = exclusions({.ndbs = {"SFO  ", "oak  "}});
    const pkg::Ndb a = ndb("A", kNorth), x = ndb("OAK  ", kSouth), c = ndb("C", kNorth);
    SectionRun run(records_of({a, x, c}), std::move(lists), kSectionStart);
    translate_ndb(run.c);
    translate_ndb(run.c);
    EXPECT_EQ(run.console(), "Excluding NDB: oak  \n");  // the list entry as loaded
    EXPECT_EQ(run.c.beacons.excluded_ndbs, 1);
    EXPECT_EQ(run.c.out.scratch_count, 42);
    EXPECT_EQ(run.c.out.band_index.entries().size(), 1u);
    EXPECT_TRUE(run.c.out.staging.empty());
    translate_ndb(run.c);
    EXPECT_EQ(run.scratch(), concat({written_ndb(a), written_ndb(c)}));
    EXPECT_TRUE(run.read_all_records());
}

TEST(NdbTranslator, IdentifierMustBePaddedLikeTheEntry) {
    ExclusionLists lists = exclusions({.ndbs = {"OAK  "}});
    SectionRun run(records_of({ndb("OAK", kNorth)}), std::move(lists), kSectionStart);
    translate_ndb(run.c);
    EXPECT_EQ(run.c.beacons.excluded_ndbs, 0);
    EXPECT_EQ(run.scratch().size(), 42u);
}

}  // namespace
}  // namespace zeb
