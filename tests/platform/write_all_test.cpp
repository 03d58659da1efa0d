// Writing every byte to a descriptor: a short write is written on, a signal
// that interrupts a write is written on or stops it as the caller says, and
// a failure gives its errno.
#include "platform/write_all.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace zeb {
namespace {

extern "C" void on_alarm(int) {}

// A pipe whose buffer is full, so that the next write blocks until it is
// read; SIGALRM comes every 20 ms and interrupts that write (no SA_RESTART).
struct FullPipe {
    int fds[2];
    struct sigaction before {};
    FullPipe() {
        EXPECT_EQ(::pipe(fds), 0);
        ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
        const std::string block(4096, 'x');
        while (::write(fds[1], block.data(), block.size()) > 0) {
        }
        ::fcntl(fds[1], F_SETFL, 0);
        struct sigaction alarm {};
        alarm.sa_handler = on_alarm;
        sigaction(SIGALRM, &alarm, &before);
        const struct itimerval every = {{0, 20000}, {0, 20000}};
        ::setitimer(ITIMER_REAL, &every, nullptr);
    }
    ~FullPipe() {
        const struct itimerval off = {};
        ::setitimer(ITIMER_REAL, &off, nullptr);
        sigaction(SIGALRM, &before, nullptr);
        ::close(fds[0]);
        ::close(fds[1]);
    }
    // After `wait`, everything that comes, on a thread that the alarm
    // never interrupts: the signals stay with the writing thread.
    std::thread reader(std::chrono::milliseconds wait, std::size_t* total) const {
        sigset_t alarm, before_mask;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        pthread_sigmask(SIG_BLOCK, &alarm, &before_mask);
        std::thread t([this, wait, total] {
            std::this_thread::sleep_for(wait);
            char buffer[65536];
            for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;) *total += static_cast<std::size_t>(got);
        });
        pthread_sigmask(SIG_SETMASK, &before_mask, nullptr);
        return t;
    }
};

TEST(WriteAll, AFailureGivesItsErrno) {
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    EXPECT_EQ(write_all(full, "some bytes"), ENOSPC);
    ::close(full);
    EXPECT_EQ(write_all(-1, "x"), EBADF);
    EXPECT_EQ(write_all(-1, ""), 0);  // nothing to write is written
}

TEST(WriteAll, AnInterruptedWriteStopsWhenTheCallerSays) {
    FullPipe pipe;
    // Read after a while, so that a write that went on would end, not hang.
    std::size_t total = 0;
    std::thread reader = pipe.reader(std::chrono::seconds(1), &total);
    int asked = 0;
    EXPECT_EQ(write_all(pipe.fds[1], "after the signal", [&] { return ++asked > 0; }), EINTR);
    EXPECT_EQ(asked, 1);  // and at once
    ::close(pipe.fds[1]);
    pipe.fds[1] = -1;
    reader.join();
}

TEST(WriteAll, AnInterruptedWriteIsWrittenOnOtherwise) {
    FullPipe pipe;
    // What fills the pipe, before the write that waits on it.
    const auto held = static_cast<std::size_t>(::fcntl(pipe.fds[0], F_GETPIPE_SZ));
    const std::string bytes(100000, 'y');
    std::size_t total = 0;
    std::thread reader = pipe.reader(std::chrono::milliseconds(200), &total);
    int asked = 0;
    EXPECT_EQ(write_all(pipe.fds[1], bytes, [&] { ++asked; return false; }), 0);
    ::close(pipe.fds[1]);
    pipe.fds[1] = -1;
    reader.join();
    EXPECT_EQ(total, held + bytes.size());
    EXPECT_GE(asked, 1);
}

}  // namespace
}  // namespace zeb
