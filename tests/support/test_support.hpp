// Helpers shared by the tests: a temporary folder that removes itself, file
// snapshots, and running a built program in a folder with its output caught.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.hpp"

namespace zeb::testing {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const Bytes& bytes) const;
    void write_text(const std::string& name, const std::string& text) const;
    Bytes read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // Every file of the folder (not descending) with its content.
    std::map<std::string, Bytes> snapshot() const;

private:
    std::string path_;
};

Bytes read_file(const std::string& path);

// A part of a parameterised test's name made of a test case's bytes:
// letters and digits as they are, every other byte as xHH, "empty" for
// none, so that the name is a valid one and says which case failed.
std::string test_name_part(std::string_view bytes);
// The same of a number, a minus sign as "minus".
std::string test_name_part(long long number);

struct RunResult {
    int status = -1;        // exit status, or 128 + signal number
    std::string output;     // standard output and standard error together
};

// Runs argv[0] with the arguments in the folder, standard input empty; a
// run still going after the timeout is ended (status 128 + SIGALRM). With a
// file size limit no file may grow beyond that many bytes: a write past it
// fails as on a full disk (SIGXFSZ is ignored, so the write reports the
// error instead of ending the program).
RunResult run_program(const std::vector<std::string>& argv, const std::string& folder, int timeout_seconds = 60,
                      std::optional<std::uint64_t> file_size_limit = std::nullopt);

// The built zeb2bgl, from the ZEB2BGL environment variable that CTest sets.
std::string zeb2bgl_path();

// The converter's four banner lines, which every run prints first.
inline constexpr const char* kBanner =
    "\nZEB2BGL v1.14\nZEB Format translator for Microsoft FS5\n"
    "Linux edition: converts ZEB scenery packages into BGL scenery files\n"
    "Freely distributable under the MIT licence; see zeb2bgl(1)\n";

// The exit status of a run that the time limit ended.
inline constexpr int kHung = 128 + 14;  // SIGALRM

// The built zeb2bgl with the arguments, in the folder, ended when it runs
// longer than a minute; with a file size limit as run_program has it.
RunResult convert(const std::string& folder, const std::vector<std::string>& arguments,
                  std::optional<std::uint64_t> file_size_limit = std::nullopt);

}  // namespace zeb::testing
