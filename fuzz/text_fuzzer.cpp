// zebpack's text reader: any bytes as the package text. A mistake in the
// text (TextError) is the expected refusal; a crash, a sanitizer finding, a
// stack overflow, a timeout or any other exception is a finding. A text
// that is accepted makes a package whose own text (zebdump's) makes the
// same package again. Read record by record and read as one document, the
// text gives the same package, warnings and mistake.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/package_text/package_lint.hpp"
#include "tools/package_text/package_text.hpp"
#include "tools/package_text/text_reader.hpp"
#include "tools/package_text/text_writer.hpp"
#include "tools/package_text/toml_reading.hpp"

namespace {

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "text fuzzer: %s\n", what);
    std::abort();
}

// The package, its warnings as lines, or the mistake.
struct Reading {
    zeb::Bytes package;
    std::string warnings_or_mistake;
    bool mistake = false;
};

Reading read(const std::string& text, bool cut) {
    Reading r;
    try {
        std::vector<zeb::text::TextWarning> warnings;
        r.package = zeb::text::assemble(zeb::text::text_to_package(text, "F.txt", &warnings, cut));
        for (const zeb::text::TextWarning& w : warnings) r.warnings_or_mistake += warning_line("F.txt", w) + "\n";
    } catch (const zeb::text::TextError& e) {
        r.warnings_or_mistake = e.what();
        r.mistake = true;
    }
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<zeb::text::TextValue> plain = zeb::text::read_plain_toml(text)) {
        try {
            if (!(*plain == zeb::text::read_toml_by_library(text, "F.txt")))
                finding("the plain reader reads a text otherwise than the TOML library");
        } catch (const zeb::text::TomlMistake& m) {
            std::fprintf(stderr, "%s\n", m.message.c_str());
            finding("the plain reader reads a text that the TOML library refuses");
        }
    }
    const Reading cut = read(text, true), whole = read(text, false);
    if (cut.mistake != whole.mistake || cut.package != whole.package ||
        cut.warnings_or_mistake != whole.warnings_or_mistake) {
        std::fprintf(stderr, "record by record:\n%s\nas one document:\n%s\n", cut.warnings_or_mistake.c_str(),
                     whole.warnings_or_mistake.c_str());
        finding("reading record by record gives another result than reading the text as one document");
    }
    if (cut.mistake) {
        if (cut.warnings_or_mistake.rfind("F.txt:", 0) != 0) finding("a mistake that does not name the text");
        return 0;
    }
    const zeb::Bytes& package = cut.package;
    const zeb::text::ParsedPackage parsed = zeb::text::parse_package(package);
    const std::string again = zeb::text::package_to_text(parsed.text, "F.zeb", parsed.damage);
    try {
        if (zeb::text::assemble(zeb::text::text_to_package(again, "F.txt")) != package)
            finding("zebdump's text of the package makes another package");
    } catch (const zeb::text::TextError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        finding("zebpack refuses zebdump's text of a package it made");
    }
    return 0;
}
