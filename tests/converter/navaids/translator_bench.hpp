// One section's translator run without a process: the package's records in
// memory, followed by a marker word that shows where the translator stopped
// reading; the output file and the scratch file in memory, set up as the
// driver sets them up for the section.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "converter/conversion.hpp"
#include "converter/navaids/navaid_translators.hpp"
#include "tests/support/memory_folder.hpp"
#include "tools/package_writer/package_writer.hpp"

namespace zeb::testing {

inline constexpr std::uint16_t kMarker = 0xBEEF;

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline ExclusionList list_of(std::initializer_list<const char*> identifiers) {
    ExclusionList list;
    for (const char* id : identifiers) list.add(id);
    return list;
}

class TranslatorBench {
public:
    // The output stands at `section_start`, where the driver leaves it for
    // the section; the scratch file is open and empty.
    TranslatorBench(Bytes records, ExclusionLists exclusions = {}, std::uint32_t section_start = 128)
        : package(with_marker(std::move(records))), reader(package), lists(std::move(exclusions)),
          output("out.bgl", &output_bytes), c(reader, lists, folder, console, "TEST"), start(section_start) {
        output.seek(section_start);
        c.out.output = &output;
        c.out.scratch = std::make_unique<MemoryScratch>(&scratch_bytes);
        c.out.scratch->create();
    }
    TranslatorBench(const TranslatorBench&) = delete;
    TranslatorBench& operator=(const TranslatorBench&) = delete;

    // True when the translators read exactly up to the marker.
    bool read_all_records() { return c.package.read_u16() == kMarker; }

    // What was written to the output from the section start on.
    Bytes written() const {
        if (output_bytes.size() <= start) return {};
        return Bytes(output_bytes.begin() + start, output_bytes.end());
    }

    Bytes package;
    BinaryReader reader;
    ExclusionLists lists;
    MemoryFolder folder;
    StringConsole console;
    Bytes output_bytes;
    Bytes scratch_bytes;
    MemorySink output;
    Conversion c;
    std::uint32_t start;

private:
    static Bytes with_marker(Bytes records) {
        append_u16le(records, kMarker);
        return records;
    }
};

}  // namespace zeb::testing
