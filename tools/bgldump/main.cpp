// bgldump: a readable listing of the BGL files that zeb2bgl writes, and a
// check that every offset they store lands where it should.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "tools/bgldump/bgl_dump.hpp"
#include "tools/bgldump/file_source.hpp"
#include "platform/program/tool_main.hpp"

namespace {

const char* const kHelp =
    "Usage: bgldump [--summary] FILE.bgl ...\n"
    "Lists a BGL file as zeb2bgl writes it (NAME-zeb1.bgl, NAME-zeb3.bgl or\n"
    "NAME-zeb4.bgl, told apart by the file number in the header): the header\n"
    "fields by name, each section with its band index (latitude keys also as\n"
    "degrees), the frequency table in MHz, and every record with its offset,\n"
    "opcode, size and fields. Then it checks that every stored offset lands\n"
    "where the record it names starts and that every section ends where the\n"
    "next begins, and prints one line per problem on standard error.\n"
    "\n"
    "  --summary  print only the number of records of each section\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "Exit status: 0 every file is as the converter writes it, 1 a file has a\n"
    "problem, 2 a usage error, a file that cannot be read, or a listing that\n"
    "cannot be written.\n";

// A BGL file is read by position: standard input serves when it is an
// ordinary file (a redirection), never a pipe.
int standard_input_by_position(zeb::ReadFailure& failure) {
    struct stat st;
    if (::fstat(0, &st) != 0) {
        failure = {"read", std::strerror(errno)};
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        failure = {"read", std::string("it is ") + zeb::kind_of(st.st_mode) +
                               ", and a BGL file is read by position: give its name, or redirect it from a file"};
        return -1;
    }
    // A duplicate gives the caller a descriptor of its own, as opening a named file does: closing
    // it leaves descriptor 0 open, so a second "-" among the operands can still be duplicated.
    const int fd = ::dup(0);
    if (fd < 0) failure = {"read", std::strerror(errno)};
    return fd;
}

}  // namespace

namespace {

// Each operand is opened, listed and checked on its own, and its outcome is folded into one
// status. A file that cannot be opened or read sets kToolUsageOrFile whatever came before, while
// problems found in a listing set kToolInputRefused only from kToolDone. So a file with problems
// followed by an unreadable one gives kToolUsageOrFile, and so does the opposite order.
int run(int argc, char** argv) {
    const auto command_line = zeb::tools::read_command_line(argc, argv, {"bgldump", kHelp}, {{"summary"}});
    // An int here means that reading the command line has already settled the exit status, so no
    // file is touched.
    if (const int* status = std::get_if<int>(&command_line)) return *status;
    const zeb::tools::CommandLine& options = std::get<zeb::tools::CommandLine>(command_line);
    const bool summary = options.has("summary");
    const std::vector<std::string>& files = options.operands;
    if (files.empty()) return zeb::tools::usage_error("bgldump", "no file given");

    zeb::tools::StandardOutput out("bgldump");
    int status = zeb::tools::kToolDone;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& name = files[i];
        zeb::ReadFailure failure;
        const int fd = name == "-" ? standard_input_by_position(failure) : zeb::open_ordinary_file(name, &failure);
        if (fd < 0) {
            std::fprintf(stderr, "bgldump: cannot %s %s: %s\n", failure.step, name.c_str(), failure.reason.c_str());
            status = zeb::tools::kToolUsageOrFile;
            continue;
        }
        // The blank line parts one listing from the next. It goes by the position among the
        // operands, so it also comes out when the file before could not be opened.
        if (i > 0 && !summary) out.write("\n");
        // The listing and the problems as they are found, each problem line
        // after the listing's lines before it.
        struct ToStandardStreams final : zeb::bgl::DumpOutput {
            // Both references point at objects that outlive this one: out belongs to run, and name
            // to the operand list.
            zeb::tools::StandardOutput& out;
            const std::string& name;
            ToStandardStreams(zeb::tools::StandardOutput& o, const std::string& n) : out(o), name(n) {}
            void text(std::string_view text) override { out.write(text); }
            void problem(const zeb::bgl::Problem& problem) override {
                out.flush();
                std::fputs(zeb::bgl::problem_line(name, problem).c_str(), stderr);
            }
        } streams(out, name);
        // A file that cannot be read to its end does not end the run: it is
        // told, and the next file is listed (status 2 at the end). So it is
        // caught here rather than where the tools' errors end their runs.
        try {
            // The source is built inside the try, so that a ReadError raised while this file is
            // listed ends only this listing and the loop goes on to the next operand.
            zeb::bgl::FileSource source(fd);
            if (zeb::bgl::dump_bgl(zeb::bgl::Image(source), name, summary, streams) > 0 && status == zeb::tools::kToolDone)
                status = zeb::tools::kToolInputRefused;
        } catch (const zeb::bgl::ReadError& e) {
            // What was listed before the failed read goes out ahead of the message.
            out.flush();
            std::fprintf(stderr, "bgldump: cannot read %s: %s\n", name.c_str(), e.what());
            status = zeb::tools::kToolUsageOrFile;
        }
        out.flush();
        // Once standard output has failed the remaining files are not opened, but finish still
        // gets the status gathered so far.
        if (out.failed()) break;
    }
    return out.finish(status);
}

}  // namespace

int main(int argc, char** argv) {
    // A listing is written as it is made: a signal leaves what came so far.
    return zeb::tools::run_guarded("bgldump", [&] { return run(argc, argv); }, nullptr);
}
