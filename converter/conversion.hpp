// The state of one conversion: the package being read, the exclusion lists,
// the output folder and console, the output state the translators write
// into, the three headers and the run's counters. A conversion is created
// per run (the checking run and the real one each have their own) and
// handed to the translators.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "converter/exclusions/exclusion_lists.hpp"
#include "converter/exit_status.hpp"
#include "converter/output/bgl_header.hpp"
#include "converter/output/frequency_table.hpp"
#include "converter/output/output_state.hpp"
#include "converter/records/package_sections.hpp"
#include "platform/binary_reader.hpp"
#include "platform/console.hpp"
#include "platform/refusal.hpp"

namespace zeb {

// A stop that the format's own limits call for, with its message (a line of
// the report) and one of the exit statuses.
class RunStopped : public std::exception {
public:
    RunStopped(int exit_status, std::string line) : status(exit_status), message(std::move(line)) {}
    const char* what() const noexcept override { return message.c_str(); }

    int status;
    std::string message;
};

// The run's first output cannot be created: the run ends before it reads
// the package, and the line says so in the original's words.
class FirstOutputUnopened : public std::exception {
public:
    explicit FirstOutputUnopened(std::string base) : base_name(std::move(base)) {}
    const char* what() const noexcept override { return "the first output cannot be created"; }

    std::string base_name;
};

struct Conversion {
    Conversion(BinaryReader& package_reader, const ExclusionLists& lists, OutputFolder& output_folder,
               Console& run_console, Console& run_warnings, std::string base)
        : package(package_reader), exclusions(lists), folder(output_folder), console(run_console),
          warnings(run_warnings), base_name(std::move(base)) {}

    BinaryReader& package;
    const ExclusionLists& exclusions;
    OutputFolder& folder;
    // The report, whose lines are fixed; and standard error, for the lines
    // the converter adds to it.
    Console& console;
    Console& warnings;
    std::string base_name;

    // What every pass writes through: the staging buffer, the scratch file
    // and the band index of the section being written; the three headers.
    OutputState out;
    BglHeader zeb1, zeb3, zeb4;

    // The airport pass's.
    struct AirportPass {
        int excluded = 0;
    } airports;

    // The beacon pass's: the VOR section's channel range and frequency
    // table, the VOR frequency block being written, and both counters.
    struct BeaconPass {
        FrequencyTable frequency_table;
        std::int16_t low_channel = 0;
        std::int16_t high_channel = 0;
        std::int16_t last_vor_frequency = 0;
        // Whether a VOR was written, so that a frequency block is open; kept
        // apart from the last frequency, which may itself be 0.
        bool vor_block_open = false;
        int excluded_vors = 0;
        int excluded_ndbs = 0;
    } beacons;

    // The object pass's.
    struct ObjectPass {
        int excluded = 0;
        std::uint16_t spinner = 0;
    } objects;

    // Where the run is reading, for every pass.
    ReadingPlace place;

    void reading(const char* section, int record, const char* item = nullptr) {
        place.section = section;
        place.record = record;
        place.item = item;
    }
};

}  // namespace zeb
