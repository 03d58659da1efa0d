// The "remove.lst" readers of both programs over any bytes: the converter's
// loader (from memory) and the installer's discovery of section heads (from
// a file in a scratch folder). Both are compared with a plain model of the
// file format written here from its rules: carriage returns dropped, a
// Ctrl-Z ends the file, lines of at most 131 characters, a line's text ends
// at its first NUL; entry lines `a`, `n`, `v` inside selected sections give
// the 2nd to 6th characters, filled with spaces; the installer keeps a
// head's whole name (to the first "/") and description (to the next "]"),
// and reads a head without "/" as the converter does: the whole line, filled
// out to six characters, is its name and its description.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "converter/exclusions/exclusion_lists.hpp"
#include "fuzz/fuzz_input.hpp"
#include "installer/discovery.hpp"
#include "platform/dos_text_reader.hpp"

namespace {

using namespace zeb;

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "exclusion fuzzer: %s\n", what);
    std::abort();
}

// The model folds case by itself, not through platform/text: a slip there
// must show as a difference from the model, not be shared by it.
char folded(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

std::vector<std::string> model_lines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : bytes) {
        if (c == 26) break;
        if (c == '\r') continue;
        line.push_back(c);
        if (c == '\n' || line.size() == 131) {
            lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty()) lines.push_back(line);
    for (std::string& l : lines) l = l.substr(0, l.find('\0'));
    return lines;
}

struct ModelLists {
    std::vector<std::string> airports, vors, ndbs;
};

ModelLists model_converter(const std::vector<std::string>& lines, const std::vector<std::string>& arguments) {
    ModelLists lists;
    bool selected = false;
    for (std::string line : lines) {
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (line.size() < 6) line.resize(6, ' ');
        const std::string id = line.substr(1, 5);
        if (line[0] == 'a' && selected) lists.airports.push_back(id);
        if (line[0] == 'v' && selected) lists.vors.push_back(id);
        if (line[0] == 'n' && selected) lists.ndbs.push_back(id);
        if (line[0] == '[') {
            const std::string name = line.substr(1, line.find('/') == std::string::npos ? std::string::npos
                                                                                          : line.find('/') - 1);
            selected = false;
            for (std::size_t i = 2; i < arguments.size(); ++i) {
                const std::string& a = arguments[i];
                bool same = a.size() >= name.size();
                for (std::size_t k = 0; same && k < name.size(); ++k) same = folded(a[k]) == folded(name[k]);
                if (same) selected = true;
            }
        }
    }
    return lists;
}

bool same_list(const ExclusionList& list, const std::vector<std::string>& model) {
    if (list.size() != model.size()) return false;
    for (std::size_t i = 0; i < model.size(); ++i)
        if (list[i] != model[i]) return false;
    return true;
}

// "?" one character, "*" any run, letters a-z without regard to case.
bool wildcard(std::string_view pattern, std::string_view name) {
    std::vector<std::vector<char>> m(pattern.size() + 1, std::vector<char>(name.size() + 1, 0));
    m[0][0] = 1;
    for (std::size_t p = 1; p <= pattern.size(); ++p) {
        for (std::size_t n = 0; n <= name.size(); ++n) {
            const char pc = pattern[p - 1];
            if (pc == '*') m[p][n] = m[p - 1][n] || (n > 0 && m[p][n - 1]);
            else if (n > 0) m[p][n] = m[p - 1][n - 1] && (pc == '?' || folded(pc) == folded(name[n - 1]));
        }
    }
    return m[pattern.size()][name.size()];
}

const char* const kOwnedScenery = "KSFO.BGL";

// Made once per process and removed at its exit; the name is kept in plain
// storage, which outlives every exit handler.
char g_folder[64] = "/tmp/zeb-exclusion-fuzz.XXXXXX";

void remove_scratch_folder() {
    ::unlink((std::string(g_folder) + "/remove.lst").c_str());
    ::unlink((std::string(g_folder) + "/" + kOwnedScenery).c_str());
    ::rmdir(g_folder);
}

std::string scratch_folder() {
    static const bool made = [] {
        if (!::mkdtemp(g_folder)) finding("no scratch folder");
        std::FILE* owned = std::fopen((std::string(g_folder) + "/" + kOwnedScenery).c_str(), "wb");
        if (!owned) finding("no scratch folder");
        std::fclose(owned);
        std::atexit(remove_scratch_folder);
        return true;
    }();
    (void)made;
    return g_folder;
}

void check_installer(const std::string& bytes, const std::vector<std::string>& lines) {
    const std::string path = scratch_folder() + "/remove.lst";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
        finding("cannot write the list file");
    const installer::Tables tables = installer::discover_packages_and_sections(scratch_folder());

    std::size_t k = 0;
    for (const std::string& line : lines) {
        if (line.empty() || line[0] != '[') continue;
        std::string name, description;
        const std::size_t slash = line.find('/');
        if (slash == std::string::npos) {
            std::string whole = line;
            if (whole.back() == '\n') whole.pop_back();
            if (whole.size() < 6) whole.resize(6, ' ');
            name = description = whole.substr(1);
        } else {
            name = line.substr(1, slash - 1);
            const std::string rest = line.substr(slash + 1);
            description = rest.substr(0, rest.find(']'));
        }
        if (k >= tables.sections.size()) finding("the installer lost a section head");
        const installer::Section& s = tables.sections[k++];
        if (s.name != name || s.description != description) finding("the installer read a section head wrongly");
        if (s.selected != wildcard(name + ".BGL", kOwnedScenery)) finding("the installer preselected wrongly");
    }
    if (k != tables.sections.size()) finding("the installer found a section head that is not there");
    if (!tables.packages.empty()) finding("the installer found a package that is not there");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = model_lines(bytes);

    std::FILE* stream = size == 0 ? nullptr : ::fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    DosTextReader reader(stream);
    const ExclusionLists lists = load_exclusion_lists(reader, fuzz::kArguments);
    const ModelLists model = model_converter(lines, fuzz::kArguments);
    if (!same_list(lists.airport_exclusions, model.airports) || !same_list(lists.vor_exclusions, model.vors) ||
        !same_list(lists.ndb_exclusions, model.ndbs))
        finding("the converter loaded other identifiers than the lines hold");

    check_installer(bytes, lines);
    return 0;
}
