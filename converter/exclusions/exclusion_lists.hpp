// The identifiers to leave out, loaded from the sections of "remove.lst"
// that the command line names: airports from `a` lines, VORs from `v` lines,
// NDBs from `n` lines. Every identifier is exactly five characters, padded
// with spaces; entries keep the order of the file, repeats included.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dos_text_reader.hpp"

namespace zeb {

class ExclusionList {
public:
    static constexpr std::size_t kIdentifierLength = 5;

    void add(std::string_view identifier);  // exactly five characters

    // The first entry, in list order, whose first n characters (n is 5 or 4)
    // equal the record's, letters a-z compared without regard to case. The
    // record's identifier ends at its first NUL or at the end of the view;
    // one that ends within the n characters matches nothing, since no entry
    // ends before its fifth character. Null when none matches.
    const std::string* find(std::string_view record_identifier, std::size_t n = kIdentifierLength) const;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::string& operator[](std::size_t i) const { return entries_[i]; }

private:
    std::vector<std::string> entries_;
    // Folded first five and first four characters to the first entry.
    std::unordered_map<std::string, std::size_t> first_by_five_;
    std::unordered_map<std::string, std::size_t> first_by_four_;
};

struct ExclusionLists {
    ExclusionList airport_exclusions;
    ExclusionList vor_exclusions;
    ExclusionList ndb_exclusions;

    // Whether the list file was read at all.
    bool file_read = false;
    // The section names of the command line that select no section of the
    // file (all of them when it was not read), each once, in command-line
    // order: nothing is excluded for them.
    std::vector<std::string> names_selecting_nothing;
};

// A list file longer than the 16 MiB that are read of it: the conversion is
// refused, since the sections it names may lie beyond what was read.
class ExclusionFileTooLong : public std::runtime_error {
public:
    explicit ExclusionFileTooLong(const std::string& path)
        : std::runtime_error(path + ": too long: an exclusion list may hold at most " +
                             std::string(DosTextReader::kFileLimitText.view())) {}
};

// Reads the list file (absent or unreadable: every list stays empty; longer
// than 16 MiB: throws ExclusionFileTooLong). The arguments are the
// converter's whole command line: 0 and 1 are the program and the package,
// from 2 on the names of the sections to load; with none, the file is not
// opened at all.
ExclusionLists load_exclusion_lists(const std::string& list_path, const std::vector<std::string>& arguments);
// The same from a reader that is already open; path names the file in the
// refusal.
ExclusionLists load_exclusion_lists(DosTextReader& reader, const std::vector<std::string>& arguments,
                                    const std::string& path = "remove.lst");

// Whether the list file has a section of exactly that name (ignoring case),
// as the loader reads the names.
bool has_section_named(const std::string& list_path, std::string_view name);

}  // namespace zeb
