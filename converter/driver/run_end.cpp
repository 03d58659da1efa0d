#include "converter/driver/run_end.hpp"

#include <new>
#include <system_error>

#include "converter/conversion.hpp"
#include "converter/exit_status.hpp"
#include "platform/files.hpp"
#include "platform/transaction/final_step.hpp"
#include "platform/text.hpp"

namespace zeb {

RunEnd end_of_run(const std::string& package_name, const ReadingPlace& place, PackageChecked checked) {
    try {
        throw;
    } catch (const RunStopped& stop) {
        return {RunEnd::stop, stop.status, stop.message};
    } catch (const FirstOutputUnopened& e) {
        return first_output_unopened_end(e.base_name);
    } catch (const PartlyInstalled& e) {
        return {RunEnd::file, kExitPartlyInstalled, format("%s\n", e.what())};
    } catch (const FileError& e) {
        // The package itself that cannot be read is a package that cannot be opened.
        const int status = e.path() == existing_or_given(package_name) ? kExitCannotOpenPackage : kExitCannotWrite;
        return {RunEnd::file, status, format("%s\n", e.what())};
    } catch (const ExclusionFileTooLong& e) {
        return {RunEnd::damaged, kExitDamagedPackage, format("%s\n", e.what())};
    } catch (const Refusal& e) {
        return {checked == PackageChecked::yes ? RunEnd::changed : RunEnd::damaged, kExitDamagedPackage,
                damaged_package_line(package_name, place, e.what()) + "\n"};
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

int tell_end(LineConsole& report, const RunEnd& end) {
    if (end.kind == RunEnd::stop || end.kind == RunEnd::damaged)
        report.write(end.line);
    else
        report.failure(end.line);
    return end.status;
}

RunEnd syntax_end(const std::string& program) {
    return {RunEnd::usage, kExitUsageOrMemory, format("Syntax: %s Packagename\n", program.c_str())};
}

RunEnd package_unopened_end(const std::string& package_name) {
    return {RunEnd::file, kExitCannotOpenPackage, format("unable to open %s for reading\n", package_name.c_str())};
}

RunEnd first_output_unopened_end(const std::string& base_name) {
    return {RunEnd::file, kExitCannotWrite, format("unable to open %s-zeb1.bgl for reading\n", base_name.c_str())};
}

}  // namespace zeb
