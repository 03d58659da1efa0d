#include "converter/driver/check_run.hpp"

#include "converter/driver/run_end.hpp"
#include "converter/driver/zeb2bgl.hpp"
#include "converter/output/counting_folder.hpp"
#include "converter/output/disk_folder.hpp"

namespace zeb {

CheckOutcome check_conversion(BinaryReader& reader, const ExclusionLists& exclusions, OutputFolder& folder,
                              const std::string& base, const std::string& package_name) {
    CheckOutcome outcome;
    NullConsole quiet;
    Conversion check(reader, exclusions, folder, quiet, quiet, base);
    try {
        run_passes(check);
    } catch (...) {
        try {
            outcome.end = end_of_run(package_name, check.place);
        } catch (...) {
            outcome.unexpected = std::current_exception();
        }
    }
    return outcome;
}

CheckOutcome check_package(FileReader package_file, const ExclusionLists& exclusions, const Folder& folder,
                           const std::string& base, const std::string& package_name) {
    BinaryReader reader(std::move(package_file));
    CountingFolder counting;
    CheckingFolder checking(counting, folder);
    return check_conversion(reader, exclusions, checking, base, package_name);
}

}  // namespace zeb
