#include "tools/bgl2zeb/bgl_inputs.hpp"

#include "converter/driver/zeb2bgl.hpp"
#include "converter/output/bgl_header.hpp"
#include "platform/files.hpp"
#include "platform/text.hpp"
#include "tools/bgl2zeb/package_check.hpp"
#include "tools/bgldump/bgl_dump.hpp"
#include "tools/bgldump/file_source.hpp"
#include "platform/program/exit_status.hpp"

namespace zeb::back {

namespace {

[[noreturn]] void unusable(const std::string& line) { throw tools::ToolError(tools::kToolUsageOrFile, line); }

// A file's source whose failure ends the run with a line that names the
// file: the one place where the file's name meets the reason.
class NamedSource final : public bgl::ByteSource {
public:
    NamedSource(std::string name, int fd) : name_(std::move(name)), file_(fd) {}
    std::uint64_t size() const override { return file_.size(); }
    void read(std::uint64_t position, std::span<std::uint8_t> out) override {
        try {
            file_.read(position, out);
        } catch (const bgl::ReadError& e) {
            unusable("cannot read " + name_ + ": " + e.what());
        }
    }

private:
    std::string name_;
    bgl::FileSource file_;
};

// One file opened and read through a window.
struct OpenFile {
    std::string name;
    std::unique_ptr<NamedSource> source;
    std::unique_ptr<bgl::Image> image;
};

// The first problem bgldump's checks find.
struct FirstProblem final : bgl::DumpOutput {
    std::optional<bgl::Problem> first;
    void text(std::string_view) override {}
    void problem(const bgl::Problem& p) override {
        if (!first) first = p;
    }
};

}  // namespace

bool names_bgl_files(const std::vector<std::string>& operands) {
    return operands.size() > 1 || (operands.size() == 1 && ends_with_ignoring_case(operands[0], ".bgl"));
}

std::optional<std::string> package_name_of(const std::string& path) {
    for (const int number : kFileNumbers) {
        const std::string end = format("-zeb%d.bgl", number);
        if (ends_with_ignoring_case(path, end) && split_path(path).leaf.size() > end.size())
            return path.substr(0, path.size() - end.size());
    }
    return std::nullopt;
}

Recovered recover_package(const std::vector<std::string>& operands) {
    Recovered out;
    // The files, each with the number its name says (0 for the files named).
    std::vector<std::pair<std::string, int>> paths;
    if (names_bgl_files(operands)) {
        for (const std::string& path : operands) paths.emplace_back(path, 0);
        std::optional<std::string> name = package_name_of(operands.front());
        for (const std::string& path : operands)
            if (package_name_of(path) != name) name.reset();
        out.package_name = name.value_or("");
    } else {
        out.package_name = base_name_of(operands.front());
        for (const int number : kFileNumbers) {
            const std::string path = existing_or_given(format("%s-zeb%d.bgl", out.package_name.c_str(), number));
            if (file_exists(path)) paths.emplace_back(path, number);
        }
        if (paths.empty())
            unusable(format("no %s-zeb1.bgl, %s-zeb3.bgl or %s-zeb4.bgl here", out.package_name.c_str(),
                            out.package_name.c_str(), out.package_name.c_str()));
    }

    std::vector<OpenFile> opened;
    BglSet set;
    for (const auto& [path, named] : paths) {
        ReadFailure failure;
        const int fd = open_ordinary_file(path, &failure);
        if (fd < 0) unusable(format("cannot %s %s: %s", failure.step, path.c_str(), failure.reason.c_str()));
        OpenFile f{path, std::make_unique<NamedSource>(path, fd), nullptr};
        f.image = std::make_unique<bgl::Image>(*f.source);
        const bgl::Image& image = *f.image;
        if (image.size() < BglHeader::kSize)
            unusable(format("%s: %u bytes, too short for a BGL file's 128-byte header", path.c_str(), image.size()));
        const int number = image.u16(BglHeader::kFileNumber);
        if (number != 1 && number != 3 && number != 4)
            unusable(format("%s: header word 0 holds %d: not a BGL file of a package (files 1, 3 and 4)",
                            path.c_str(), number));
        if (named != 0 && number != named)
            throw Misfit(path, 0, format("header word 0 holds %d, where the name says -zeb%d", number, named));
        if (set.file(number))
            unusable(format("%s and %s are both file %d of a package", set.file(number)->name.c_str(), path.c_str(),
                            number));
        set.file(number) = BglFile{path, f.image.get()};
        out.file_names.push_back(path);
        out.file_numbers.push_back(number);
        opened.push_back(std::move(f));
    }
    out.recovered = recover_from(set);
    out.bytes = out.recovered.package.bytes();
    return out;
}

RecoveredPackage recover_from(const BglSet& set) {
    for (const int number : kFileNumbers) {
        const std::optional<BglFile>& f = set.file(number);
        if (!f) continue;
        FirstProblem problems;
        bgl::dump_bgl(*f->image, f->name, true, problems);
        if (problems.first) throw Misfit(f->name, problems.first->offset, problems.first->message);
    }
    RecoveredPackage recovered = package_from_bgl(set);  // throws Misfit
    if (std::optional<Misfit> m = first_difference(recovered.package.bytes(), set)) throw std::move(*m);
    return recovered;
}

}  // namespace zeb::back
