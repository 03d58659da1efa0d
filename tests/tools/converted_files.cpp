/*
 * Runs the converter's passes over a package held in memory and hands back the three BGL files,
 * with its consoles silenced. Only exclusion lists touch the disk, through a short-lived folder.
 * The rest starts built tools and alters stored values for tests that need damaged files.
 */
#include "tests/tools/converted_files.hpp"

#include "converter/conversion.hpp"
#include "converter/driver/zeb2bgl.hpp"
#include "tests/support/memory_folder.hpp"
#include "tests/support/test_support.hpp"

namespace zeb::tools_test {

ConvertedFiles convert(const pkg::Package& package, const std::string& exclusion_list,
                       const std::vector<std::string>& sections) {
    ExclusionLists exclusions;
    // With neither a list nor sections the exclusions stay default-constructed and no folder is
    // made.
    if (!exclusion_list.empty() || !sections.empty()) {
        testing::TempFolder lists;
        lists.write_text("remove.lst", exclusion_list);
        // The program and package names come first, as on a real command line, so the sections
        // follow from index 2.
        std::vector<std::string> command_line = {"zeb2bgl", "T"};
        command_line.insert(command_line.end(), sections.begin(), sections.end());
        exclusions = load_exclusion_lists(lists.file("remove.lst"), command_line);
    }
    const Bytes bytes = package.bytes();
    BinaryReader reader(bytes);
    testing::MemoryFolder folder;
    NullConsole quiet;
    Conversion c(reader, exclusions, folder, quiet, quiet, "T");
    run_passes(c);
    return {folder.file("T-zeb1.bgl"), folder.file("T-zeb3.bgl"), folder.file("T-zeb4.bgl")};
}

testing::RunResult run_tool(const testing::TempFolder& folder, const std::string& program,
                            const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return testing::run_program(argv, folder.path());
}

std::string bgldump_path() { return ZEB_BGLDUMP; }
std::string zebdump_path() { return ZEB_ZEBDUMP; }
std::string zebpack_path() { return ZEB_ZEBPACK; }
std::string zebmap_path() { return ZEB_ZEBMAP; }

Bytes with_u32_moved(Bytes bytes, std::size_t offset, std::int64_t delta) {
    // The sum is taken in 64 bits and cut back to 32, so 0 moved by -1 wraps to 0xFFFFFFFF.
    // Nothing checks the offset: four bytes must exist there.
    const std::uint32_t value = load_u32le(bytes.data() + offset);
    store_u32le(bytes.data() + offset, static_cast<std::uint32_t>(value + delta));
    return bytes;
}

}  // namespace zeb::tools_test
