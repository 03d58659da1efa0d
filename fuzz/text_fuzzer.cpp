// zebpack's text reader: any bytes as the package text. A mistake in the
// text (TextError) is the expected refusal; a crash, a sanitizer finding, a
// stack overflow, a timeout or any other exception is a finding. A text
// that is accepted makes a package whose own text (zebdump's) makes the
// same package again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/zebtext/package_lint.hpp"
#include "tools/zebtext/package_text.hpp"
#include "tools/zebtext/text_reader.hpp"
#include "tools/zebtext/text_writer.hpp"

namespace {

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "text fuzzer: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    zeb::Bytes package;
    try {
        std::vector<zeb::text::TextWarning> warnings;
        package = zeb::text::assemble(zeb::text::text_to_package(text, "F.txt", &warnings));
    } catch (const zeb::text::TextError& e) {
        const std::string what = e.what();
        if (what.rfind("F.txt:", 0) != 0) finding("a mistake that does not name the text");
        return 0;
    }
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
