// bgl2zeb's way back: any bytes as a BGL file of the kind its header names.
// They are refused, or they make a package that the converter turns into
// exactly these bytes again; a crash, a sanitizer finding, an exception, or a
// package that converts to other bytes is a finding; a refusal is a
// ToolError of one line and status 1.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <variant>

#include "converter/output/bgl_header.hpp"
#include "platform/bytes.hpp"
#include "platform/program/tool_error.hpp"
#include "tools/bgl2zeb/bgl_inputs.hpp"
#include "tools/bgl2zeb/package_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (size < zeb::BglHeader::kSize) return 0;  // no BGL file of a package: bgl2zeb ends before reading it
    const int number = zeb::load_u16le(data);
    if (number != 1 && number != 3 && number != 4) return 0;
    const zeb::bgl::Image image(bytes);
    zeb::back::BglSet set;
    set.file(number) = zeb::back::BglFile{"F.bgl", &image};
    zeb::back::RecoveredPackage back;
    try {
        back = zeb::back::recover_from(set);
    } catch (const zeb::tools::ToolError& e) {
        const std::string line = e.what();
        if (e.status() != 1 || line.empty() || line.find('\n') != std::string::npos) {
            std::fprintf(stderr, "way back fuzzer: a refusal that is not one line of status 1: %s\n", line.c_str());
            std::abort();
        }
        return 0;
    }
    const auto converted = zeb::back::converted_in_memory(back.package.bytes());
    if (!std::holds_alternative<zeb::back::ConvertedFiles>(converted)) {
        std::fprintf(stderr, "way back fuzzer: the converter refuses the package it accepted\n");
        std::abort();
    }
    const zeb::back::ConvertedFiles& files = std::get<zeb::back::ConvertedFiles>(converted);
    const zeb::Bytes& again = number == 1 ? files.zeb1 : number == 3 ? files.zeb3 : files.zeb4;
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) {
        std::fprintf(stderr, "way back fuzzer: the package converts to other bytes\n");
        std::abort();
    }
    return 0;
}
