#include "tests/robustness/converter_runs.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zeb::robustness {

namespace {
constexpr unsigned kTimeLimitSeconds = 60;
}

testing::RunResult convert(const std::string& folder, const std::vector<std::string>& arguments,
                           std::optional<std::uint64_t> file_size_limit) {
    std::vector<std::string> argv = arguments;
    argv.insert(argv.begin(), testing::zeb2bgl_path());
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);

    int pipefd[2];
    if (::pipe(pipefd) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::dup2(pipefd[1], 1);
        ::dup2(pipefd[1], 2);
        ::close(pipefd[0]);
        ::close(pipefd[1]);
        const int devnull = ::open("/dev/null", O_RDONLY);
        if (devnull >= 0) ::dup2(devnull, 0);
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        if (file_size_limit) {
            ::signal(SIGXFSZ, SIG_IGN);  // kept across exec
            const rlimit limit{static_cast<rlim_t>(*file_size_limit), static_cast<rlim_t>(*file_size_limit)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
        }
        ::alarm(kTimeLimitSeconds);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipefd[1]);
    testing::RunResult result;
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

bool ends_with_one_line(const std::string& output, const std::string& base, const std::string& line_start) {
    const std::string head = std::string(kBanner) + "Installing " + base + "\n";
    if (output.compare(0, head.size(), head) != 0) return false;
    const std::string line = output.substr(head.size());
    return line.compare(0, line_start.size(), line_start) == 0 && !line.empty() && line.back() == '\n' &&
           line.find('\n') == line.size() - 1;
}

std::map<std::string, std::uint64_t> dry_run_sizes(const std::string& output) {
    std::map<std::string, std::uint64_t> sizes;
    const std::string marker = "Would write ";
    for (std::size_t at = output.find(marker); at != std::string::npos; at = output.find(marker, at + 1)) {
        const std::size_t name_start = at + marker.size();
        const std::size_t open = output.find(" (", name_start);
        if (open == std::string::npos) break;
        sizes[output.substr(name_start, open - name_start)] = std::stoull(output.substr(open + 2));
    }
    return sizes;
}

std::vector<std::string> temporaries(const std::map<std::string, Bytes>& snapshot) {
    std::vector<std::string> names;
    for (const auto& entry : snapshot) {
        const std::string& name = entry.first;
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) names.push_back(name);
    }
    return names;
}

}  // namespace zeb::robustness
