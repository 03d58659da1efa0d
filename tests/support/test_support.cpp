#include "tests/support/test_support.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zeb::testing {

TempFolder::TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zebtest.XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempFolder::write(const std::string& name, const Bytes& bytes) const {
    std::FILE* f = std::fopen(file(name).c_str(), "wb");
    if (!f) throw std::runtime_error("cannot create " + file(name));
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void TempFolder::write_text(const std::string& name, const std::string& text) const {
    write(name, Bytes(text.begin(), text.end()));
}

Bytes read_file(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw std::runtime_error("cannot open " + path);
    Bytes out;
    std::uint8_t buf[65536];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + got);
    std::fclose(f);
    return out;
}

Bytes TempFolder::read(const std::string& name) const { return read_file(file(name)); }

bool TempFolder::exists(const std::string& name) const {
    struct stat st;
    return ::stat(file(name).c_str(), &st) == 0;
}

std::map<std::string, Bytes> TempFolder::snapshot() const {
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        if (entry.is_regular_file()) files[entry.path().filename().string()] = read_file(entry.path().string());
    }
    return files;
}

RunResult run_program(const std::vector<std::string>& argv, const std::string& folder, int timeout_seconds,
                      std::optional<std::uint64_t> file_size_limit) {
    int pipefd[2];
    if (::pipe(pipefd) != 0) throw std::runtime_error("pipe failed");
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(pipefd[1], 1);
        ::dup2(pipefd[1], 2);
        ::close(pipefd[0]);
        ::close(pipefd[1]);
        int devnull = ::open("/dev/null", O_RDONLY);
        if (devnull >= 0) ::dup2(devnull, 0);
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        if (file_size_limit) {
            ::signal(SIGXFSZ, SIG_IGN);  // kept across exec
            const rlimit limit{static_cast<rlim_t>(*file_size_limit), static_cast<rlim_t>(*file_size_limit)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
        }
        ::alarm(static_cast<unsigned>(timeout_seconds));
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipefd[1]);
    RunResult result;
    char buf[4096];
    ssize_t got;
    while ((got = ::read(pipefd[0], buf, sizeof buf)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0) result.output.append(buf, static_cast<std::size_t>(got));
    }
    ::close(pipefd[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string zeb2bgl_path() {
    const char* path = std::getenv("ZEB2BGL");
    if (!path || !*path) throw std::runtime_error("ZEB2BGL is not set; run the tests through ctest");
    return path;
}

RunResult convert(const std::string& folder, const std::vector<std::string>& arguments,
                  std::optional<std::uint64_t> file_size_limit) {
    constexpr int kTimeLimitSeconds = 60;
    std::vector<std::string> argv = arguments;
    argv.insert(argv.begin(), zeb2bgl_path());
    return run_program(argv, folder, kTimeLimitSeconds, file_size_limit);
}

std::string test_name_part(std::string_view bytes) {
    if (bytes.empty()) return "empty";
    static const char* const kHex = "0123456789ABCDEF";
    std::string name;
    for (char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) {
            name += ch;
        } else {
            name += 'x';
            name += kHex[byte >> 4];
            name += kHex[byte & 15];
        }
    }
    return name;
}

std::string test_name_part(long long number) {
    return number < 0 ? "minus" + std::to_string(-number) : std::to_string(number);
}

}  // namespace zeb::testing
