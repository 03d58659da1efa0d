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

// A file's source whose failures name the file.
class NamedSource final : public bgl::ByteSource {
public:
    NamedSource(std::string name, int fd) : name_(std::move(name)), file_(fd) {}
    std::uint64_t size() const override { return file_.size(); }
    void read(std::uint64_t position, std::span<std::uint8_t> out) override {
        try {
            file_.read(position, out);
        } catch (const bgl::ReadError& e) {
            throw bgl::ReadError(name_ + ": " + e.what());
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

// bgldump's line of a problem, without its line end.
std::string problem_text(const std::string& name, const bgl::Problem& p) {
    std::string line = bgl::problem_line(name, p);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

Failure misfit_failure(const Misfit& m) { return {tools::kToolInputRefused, problem_text(m.name, {m.offset, m.what()})}; }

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

std::variant<Recovered, Failure> recover_package(const std::vector<std::string>& operands) {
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
            return Failure{tools::kToolUsageOrFile,
                           format("no %s-zeb1.bgl, %s-zeb3.bgl or %s-zeb4.bgl here", out.package_name.c_str(),
                                  out.package_name.c_str(), out.package_name.c_str())};
    }

    std::vector<OpenFile> opened;
    BglSet set;
    try {
        for (const auto& [path, named] : paths) {
            ReadFailure failure;
            const int fd = open_ordinary_file(path, &failure);
            if (fd < 0)
                return Failure{tools::kToolUsageOrFile,
                               format("cannot %s %s: %s", failure.step, path.c_str(), failure.reason.c_str())};
            OpenFile f{path, std::make_unique<NamedSource>(path, fd), nullptr};
            f.image = std::make_unique<bgl::Image>(*f.source);
            const bgl::Image& image = *f.image;
            if (image.size() < BglHeader::kSize)
                return Failure{tools::kToolUsageOrFile,
                               format("%s: %u bytes, too short for a BGL file's 128-byte header", path.c_str(),
                                      image.size())};
            const int number = image.u16(BglHeader::kFileNumber);
            if (number != 1 && number != 3 && number != 4)
                return Failure{tools::kToolUsageOrFile,
                               format("%s: header word 0 holds %d: not a BGL file of a package (files 1, 3 and 4)",
                                      path.c_str(), number)};
            if (named != 0 && number != named)
                return Failure{tools::kToolInputRefused,
                               problem_text(path, {0, format("header word 0 holds %d, where the name says "
                                                                  "-zeb%d",
                                                                  number, named)})};
            if (set.file(number))
                return Failure{tools::kToolUsageOrFile, format("%s and %s are both file %d of a package",
                                                               set.file(number)->name.c_str(), path.c_str(), number)};
            set.file(number) = BglFile{path, f.image.get()};
            out.file_names.push_back(path);
            out.file_numbers.push_back(number);
            opened.push_back(std::move(f));
        }
        std::variant<RecoveredPackage, Failure> back = recover_from(set);
        if (auto* failure = std::get_if<Failure>(&back)) return std::move(*failure);
        out.recovered = std::move(std::get<RecoveredPackage>(back));
        out.bytes = out.recovered.package.bytes();
    } catch (const bgl::ReadError& e) {
        return Failure{tools::kToolUsageOrFile, format("cannot read %s", e.what())};
    }
    return out;
}

std::variant<RecoveredPackage, Failure> recover_from(const BglSet& set) {
    for (const int number : kFileNumbers) {
        const std::optional<BglFile>& f = set.file(number);
        if (!f) continue;
        FirstProblem problems;
        bgl::dump_bgl(*f->image, f->name, true, problems);
        if (problems.first) return Failure{tools::kToolInputRefused, problem_text(f->name, *problems.first)};
    }
    try {
        RecoveredPackage recovered = package_from_bgl(set);
        if (const std::optional<Misfit> m = first_difference(recovered.package.bytes(), set)) return misfit_failure(*m);
        return recovered;
    } catch (const Misfit& m) {
        return misfit_failure(m);
    }
}

}  // namespace zeb::back
