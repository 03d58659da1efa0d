#include "converter/driver/run_end.hpp"

#include <new>
#include <system_error>

#include "converter/conversion.hpp"
#include "converter/exit_status.hpp"
#include "platform/files.hpp"
#include "platform/transaction/final_step.hpp"
#include "platform/text.hpp"

namespace zeb {

namespace {

std::string damaged_line(const std::string& package, const ReadingPlace& place, const std::string& problem) {
    return damaged_package_line(package, place, problem) + "\n";
}

}  // namespace

RunEnd end_of_run(const std::string& package_name, const ReadingPlace& place) {
    try {
        throw;
    } catch (const RunStopped& stop) {
        return {RunEnd::stop, stop.status, stop.message};
    } catch (const PartlyInstalled& e) {
        return {RunEnd::unwritable, kExitPartlyInstalled, format("%s\n", e.what())};
    } catch (const FileError& e) {
        // The package itself that cannot be read is a package that cannot be opened.
        const int status = e.path() == existing_or_given(package_name) ? kExitCannotOpenPackage : kExitCannotWrite;
        return {RunEnd::unwritable, status, format("%s\n", e.what())};
    } catch (const ExclusionFileTooLong& e) {
        return {RunEnd::damaged, kExitDamagedPackage, format("%s\n", e.what())};
    } catch (const Refusal& e) {
        return {RunEnd::damaged, kExitDamagedPackage, damaged_line(package_name, place, e.what())};
    } catch (const std::bad_alloc&) {
        return {RunEnd::resources, kExitUsageOrMemory, "Unable to allocate memory\n"};
    } catch (const std::system_error& e) {
        // Another resource of the system that ran out (a thread, a lock).
        return {RunEnd::resources, kExitUsageOrMemory, format("zeb2bgl: a resource ran out: %s\n", e.what())};
    } catch (const std::exception& e) {
        return {RunEnd::bug, kExitUsageOrMemory, format("zeb2bgl: internal error: %s\n", e.what())};
    } catch (...) {
        return {RunEnd::bug, kExitUsageOrMemory, "zeb2bgl: internal error\n"};
    }
}

}  // namespace zeb
