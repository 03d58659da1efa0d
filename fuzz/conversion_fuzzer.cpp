// The whole conversion, from a package and a "remove.lst" in memory to BGL
// files in memory, run the way the converter's driver runs it: first the
// driver's own checking run into a folder that only counts, then (when the
// package passed) the real run. The converter's own refusals are the expected outcomes; the
// fuzzer reports anything else: a crash, a sanitizer finding, an exception of
// another kind, or a real run that does not end as its checking run said.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <optional>

#include "converter/conversion.hpp"
#include "converter/driver/check_run.hpp"
#include "converter/driver/zeb2bgl.hpp"
#include "converter/records/bgl_header.hpp"
#include "converter/output/counting_folder.hpp"
#include "fuzz/fuzz_input.hpp"
#include "platform/dos_text_reader.hpp"
#include "tests/support/memory_folder.hpp"

namespace {

using namespace zeb;

// A folder that cannot exist, so that the checking run's look for an old
// "-zeb2.bgl" on disk finds nothing, quickly.
const std::string kBase = "zeb-fuzz-no-such-folder/F";

// Above this many output bytes the real run in memory is left out: the
// checking run has read the whole package already, and a gigabyte in memory
// would only measure the machine.
constexpr std::uint64_t kRealRunLimit = 4u << 20;

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "conversion fuzzer: %s\n", what);
    std::abort();
}

ExclusionLists load_lists(std::span<const std::uint8_t> text) {
    // fmemopen refuses an empty buffer; no stream reads as an absent file.
    std::FILE* stream = text.empty() ? nullptr : ::fmemopen(const_cast<std::uint8_t*>(text.data()), text.size(), "rb");
    DosTextReader reader(stream);
    return load_exclusion_lists(reader, fuzz::kArguments);
}

std::uint32_t u32_at(const Bytes& b, std::size_t offset) { return load_u32le(b.data() + offset); }

void check_file(const testing::MemoryFolder& folder, const std::string& name, std::uint16_t number) {
    if (!folder.has(name)) finding("a BGL file of a complete run is missing");
    const Bytes& b = folder.file(name);
    if (b.size() < BglHeader::kSize || load_u16le(b.data() + BglHeader::kFileNumber) != number)
        finding("a BGL file lacks its header");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::ConversionInput input = fuzz::split_input(std::span<const std::uint8_t>(data, size));
    const ExclusionLists lists = load_lists(input.exclusion_list);

    std::optional<int> stopped;
    CountingFolder counting;
    {
        BinaryReader reader(input.package);
        const CheckOutcome checked = check_conversion(reader, lists, counting, kBase, kBase + ".zeb");
        if (checked.unexpected) std::rethrow_exception(checked.unexpected);
        if (checked.end) {
            switch (checked.end->kind) {
            case RunEnd::stop:
                stopped = checked.end->status;
                break;
            case RunEnd::damaged:
                return 0;
            default:
                // Nothing but a refusal or a stop may end a run in memory.
                std::fprintf(stderr, "%s", checked.end->line.c_str());
                finding("the checking run ended otherwise than by a refusal or a stop");
            }
        }
    }

    std::uint64_t total = 0;
    for (const auto& entry : counting.sizes()) total += entry.second;
    if (total > kRealRunLimit) return 0;

    testing::MemoryFolder memory;
    BinaryReader reader(input.package);
    StringConsole console;
    Conversion real(reader, lists, memory, console, console, kBase);
    try {
        run_passes(real);
        if (stopped) finding("the real run completed where the checking run stopped");
    } catch (const RunStopped& stop) {
        if (!stopped || *stopped != stop.status) finding("the real run stopped where the checking run did not");
    }
    // Any other exception leaves this function and ends the fuzzer: the
    // checking run passed the package, so the real run may not refuse it.

    std::map<std::string, std::uint64_t> predicted(counting.sizes().begin(), counting.sizes().end());
    std::map<std::string, std::uint64_t> written;
    for (const auto& [name, bytes] : memory.files()) written[name] = bytes.size();
    if (predicted != written) finding("the checking run predicted other file sizes than the real run wrote");

    if (!stopped) {
        check_file(memory, kBase + "-zeb1.bgl", 1);
        check_file(memory, kBase + "-zeb3.bgl", 3);
        check_file(memory, kBase + "-zeb4.bgl", 4);
        const Bytes& zeb1 = memory.file(kBase + "-zeb1.bgl");
        const Bytes& zeb3 = memory.file(kBase + "-zeb3.bgl");
        const Bytes& zeb4 = memory.file(kBase + "-zeb4.bgl");
        if (u32_at(zeb1, BglHeader::kObjectSection) > zeb1.size() ||
            u32_at(zeb3, BglHeader::kNdbSection) >= zeb3.size() ||
            u32_at(zeb3, BglHeader::kPointSection) >= zeb3.size() ||
            u32_at(zeb4, BglHeader::kAtisSection) >= zeb4.size())
            finding("a header locates a section beyond the end of its file");
        if (!memory.scratch_bytes().empty()) finding("the scratch file is not left empty");
    }
    return 0;
}
