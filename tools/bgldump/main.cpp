// bgldump: a readable listing of the BGL files that zeb2bgl writes, and a
// check that every offset they store lands where it should.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/bgldump/bgl_dump.hpp"
#include "tools/common/tool_main.hpp"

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

}  // namespace

int main(int argc, char** argv) {
    const auto command_line = zeb::tools::read_command_line(argc, argv, {"bgldump", kHelp}, {{"summary"}});
    if (const int* status = std::get_if<int>(&command_line)) return *status;
    const zeb::tools::CommandLine& options = std::get<zeb::tools::CommandLine>(command_line);
    const bool summary = options.has("summary");
    const std::vector<std::string>& files = options.operands;
    if (files.empty()) return zeb::tools::usage_error("bgldump", "no file given");

    zeb::tools::StandardOutput out("bgldump");
    int status = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::optional<std::string> content = zeb::tools::read_whole_file("bgldump", files[i]);
        if (!content) {
            status = 2;
            continue;
        }
        const std::string& bytes = *content;
        const zeb::bgl::DumpResult result =
            zeb::bgl::dump_bgl({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, files[i], summary);
        if (i > 0 && !summary) out.write("\n");
        out.write(result.text);
        out.flush();  // the listing before its problem lines
        if (out.failed()) break;
        std::fputs(zeb::bgl::problem_lines(files[i], result.problems).c_str(), stderr);
        if (!result.problems.empty() && status == 0) status = 1;
    }
    return out.finish(status);
}
