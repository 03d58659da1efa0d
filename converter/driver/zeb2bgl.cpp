#include "converter/driver/zeb2bgl.hpp"

#include <new>

#include "converter/output/counting_folder.hpp"
#include "platform/files.hpp"
#include "platform/text.hpp"
#include "platform/version.hpp"

namespace zeb {

namespace {

void print_banner(Console& console) {
    console.print("\nZEB2BGL v" ZEB_VERSION "\n");
    console.print("ZEB Format translator for Microsoft FS5\n");
    console.print("Linux edition: converts ZEB scenery packages into BGL scenery files\n");
    console.print("Freely distributable; see the README for the terms\n");
}

std::string damaged_line(const std::string& package, const ReadingPlace& place, const std::string& problem) {
    std::string where = place.record > 0 ? format("record %d", place.record) : std::string(place.item);
    return format("%s: damaged package: %s section, %s: %s\n", package.c_str(), place.section, where.c_str(),
                  problem.c_str());
}

bool open_package(FileReader& reader, const std::string& name) {
    return reader.open(existing_or_given(name));
}

const char* const kHelp =
    "Usage: zeb2bgl [--dry-run] PACKAGE [SECTION ...]\n"
    "Converts the scenery package PACKAGE.zeb into PACKAGE-zeb1.bgl,\n"
    "PACKAGE-zeb3.bgl and PACKAGE-zeb4.bgl beside it, leaving out the airports,\n"
    "VORs, NDBs and airport scenery that the named sections of remove.lst list.\n"
    "\n"
    "  --dry-run  convert with every message, but create, change and delete\n"
    "             nothing; show the size each file would have\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "Exit status: 0 converted, 1 usage or memory, 2 package cannot be opened,\n"
    "3 an output cannot be written, 4 damaged package, 5 too many objects.\n";

void print_dry_run_report(Console& console, const CountingFolder& folder) {
    console.print("\nDry run: nothing was created, changed or deleted.\n");
    for (const auto& [name, size] : folder.sizes())
        console.print("Would write %s (%llu bytes)\n", name.c_str(), static_cast<unsigned long long>(size));
    for (const std::string& name : folder.removed()) console.print("Would delete %s\n", name.c_str());
}

}  // namespace

std::string base_name_of(const std::string& argument) {
    const std::size_t component = argument.find_last_of("/\\");
    const std::size_t dot = argument.find('.', component == std::string::npos ? 0 : component + 1);
    return dot == std::string::npos ? argument : argument.substr(0, dot);
}

int run_zeb2bgl(const std::vector<std::string>& command_line, Console& console) {
    // Options are taken only in the place of the package name, so that every
    // command line of the original form keeps its meaning; and a package of
    // that name, when there is one, is the package (the installer passes
    // every package's name as it stands).
    std::vector<std::string> arguments = command_line;
    bool dry_run = false;
    if (arguments.size() >= 2 && !file_exists(existing_or_given(base_name_of(arguments[1]) + ".zeb"))) {
        if (arguments[1] == "--help") {
            console.write(kHelp);
            return kExitOk;
        }
        if (arguments[1] == "--version") {
            console.print("zeb2bgl " ZEB_VERSION "\n");
            return kExitOk;
        }
        if (arguments[1] == "--dry-run") {
            dry_run = true;
            arguments.erase(arguments.begin() + 1);
        }
    }
    print_banner(console);
    if (arguments.size() < 2) {
        console.print("Syntax: %s Packagename\n", arguments.empty() ? "zeb2bgl" : arguments[0].c_str());
        return kExitUsageOrMemory;
    }
    const std::string base = base_name_of(arguments[1]);
    console.print("Installing %s\n", base.c_str());

    const std::string package_name = base + ".zeb";
    FileReader package_file;
    if (!open_package(package_file, package_name)) {
        console.print("unable to open %s for reading\n", package_name.c_str());
        return kExitCannotOpenPackage;
    }

    try {
        const ExclusionLists exclusions = load_exclusion_lists(existing_or_given(kExclusionFileName), arguments);

        // The checking run: the whole conversion into a folder that only
        // counts, so that a damaged package is refused before any file is
        // created, replaced or deleted.
        {
            BinaryReader reader(std::move(package_file));
            CountingFolder counting;
            NullConsole quiet;
            Conversion check(reader, exclusions, counting, dry_run ? console : quiet, base);
            try {
                run_passes(check);
            } catch (const RunStopped& stop) {
                // The real run stops at the same place; everything it reads
                // before that has been checked.
                if (dry_run) {
                    console.write(stop.message);
                    return stop.status;
                }
            } catch (const Refusal& e) {
                console.write(damaged_line(package_name, check.place, e.what()));
                return kExitDamagedPackage;
            }
            if (dry_run) {
                print_dry_run_report(console, counting);
                return kExitOk;
            }
        }

        FileReader again;
        if (!open_package(again, package_name)) {
            console.print("unable to open %s for reading\n", package_name.c_str());
            return kExitCannotOpenPackage;
        }
        BinaryReader reader(std::move(again));
        std::unique_ptr<OutputFolder> disk = make_disk_folder();
        Conversion real(reader, exclusions, *disk, console, base);
        try {
            run_passes(real);
        } catch (const RunStopped& stop) {
            console.write(stop.message);
            return stop.status;
        } catch (const FileError& e) {
            console.print("%s\n", e.what());
            return kExitCannotWrite;
        } catch (const Refusal& e) {
            // Only a package that changed since it was checked gets here.
            console.write(damaged_line(package_name, real.place, e.what()));
            return kExitDamagedPackage;
        }
    } catch (const std::bad_alloc&) {
        console.print("Unable to allocate memory\n");
        return kExitUsageOrMemory;
    }
    return kExitOk;
}

}  // namespace zeb
