#include "platform/program/command_line.hpp"

#include <cstdio>
#include <getopt.h>

#include "platform/version.hpp"
#include "platform/program/tool_output.hpp"

namespace zeb::tools {

namespace {

constexpr int kLongOnly = 1000;  // getopt_long's value of the i-th option without a letter: kLongOnly + i
constexpr int kHelp = 1 + kLongOnly + 256, kVersion = kHelp + 1;

std::string key_of(const Option& option) {
    return option.name ? std::string(option.name) : std::string(1, option.letter);
}

// How the user wrote it: "--summary" or "-o".
std::string shown(const Option& option) {
    // The string first: a C string before a temporary string makes GCC 12
    // warn of a false -Wrestrict overlap at -O3.
    return option.name && !option.letter ? std::string("--") + option.name : std::string("-") + option.letter;
}

}  // namespace

std::optional<std::string> CommandLine::value(const std::string& key) const {
    auto it = given_.find(key);
    if (it == given_.end()) return std::nullopt;
    return it->second;
}

std::optional<int> answer_standard_option(const std::string& arg, const Tool& tool) {
    if (arg != "--help" && arg != "--version") return std::nullopt;
    StandardOutput out(tool.name);
    out.write(arg == "--help" ? std::string(tool.help) : std::string(tool.name) + " " + ZEB_VERSION "\n");
    return out.finish(kToolDone);
}

std::variant<CommandLine, int> read_command_line(int argc, char** argv, const Tool& tool,
                                                 const std::vector<Option>& options) {
    const std::vector<Option>& list = options;
    std::string letters = ":";  // a missing value is told apart from an unknown option
    std::vector<option> long_options;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Option& o = list[i];
        const int code = o.letter ? o.letter : kLongOnly + static_cast<int>(i);
        if (o.letter) letters += std::string(1, o.letter) + (o.value ? ":" : "");
        if (o.name) long_options.push_back({o.name, o.value ? required_argument : no_argument, nullptr, code});
    }
    long_options.push_back({"help", no_argument, nullptr, kHelp});
    long_options.push_back({"version", no_argument, nullptr, kVersion});
    long_options.push_back({nullptr, 0, nullptr, 0});

    const auto option_of = [&](int code) -> const Option* {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].letter ? list[i].letter == code : kLongOnly + static_cast<int>(i) == code) return &list[i];
        }
        return nullptr;
    };
    // The word as the user typed it, without any "=value".
    const auto typed = [&](int index) {
        std::string word = index > 0 && index < argc ? argv[index] : "";
        return word.substr(0, word.find('='));
    };

    CommandLine line;
    opterr = 0;
    optind = 0;  // a fresh start of GNU getopt
    for (;;) {
        const int code = getopt_long(argc, argv, letters.c_str(), long_options.data(), nullptr);
        if (code == -1) break;
        if (code == kHelp || code == kVersion) return *answer_standard_option(code == kHelp ? "--help" : "--version", tool);
        if (code == ':') {
            const Option* o = option_of(optopt);
            return usage_error(tool.name, (o ? shown(*o) : typed(optind - 1)) + " needs " + (o ? o->value : "a value"));
        }
        if (code == '?') {
            const Option* o = optopt ? option_of(optopt) : nullptr;
            if (o) return usage_error(tool.name, typed(optind - 1) + " takes no value");
            const std::string word = optopt ? std::string("-") + static_cast<char>(optopt) : typed(optind - 1);
            return usage_error(tool.name, "unknown option " + word);
        }
        const Option* o = option_of(code);
        const std::string key = key_of(*o);
        if (line.given_.count(key) && !o->repeatable) return usage_error(tool.name, shown(*o) + " given twice");
        const std::string value = o->value && optarg ? optarg : "";
        line.given_[key] = value;
        line.in_order_.emplace_back(key, value);
    }
    for (int i = optind; i < argc; ++i) line.operands.push_back(argv[i]);
    return line;
}

std::variant<InputAndOutput, int> read_input_and_output(int argc, char** argv, const Tool& tool,
                                                        const char* input_kind,
                                                        const std::vector<Option>& more_options) {
    std::vector<Option> all = {Option{nullptr, 'o', "a file name"}};
    all.insert(all.end(), more_options.begin(), more_options.end());
    std::variant<CommandLine, int> read = read_command_line(argc, argv, tool, all);
    if (const int* status = std::get_if<int>(&read)) return *status;
    CommandLine& line = std::get<CommandLine>(read);
    if (line.operands.empty()) return usage_error(tool.name, std::string("no ") + input_kind + " given");
    if (line.operands.size() > 1) return usage_error(tool.name, std::string("give one ") + input_kind);
    InputAndOutput result{line.operands.front(), line.value("o"), std::move(line)};
    return result;
}

}  // namespace zeb::tools
