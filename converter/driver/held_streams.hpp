// The real run's report and warnings, held back while the check beside it
// has not passed.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "converter/driver/check_run.hpp"
#include "platform/console.hpp"

namespace zeb {

// The real run's report and warnings, held back until the check beside it
// has passed (a package the check refuses shows nothing of the real run),
// then given out in the order in which they came: at the first write after
// the verdict, or by release() once the run has waited for the check.
class HeldStreams {
public:
    HeldStreams(Console& report, Console& warnings, const CheckVerdict& verdict)
        : report_(*this, report), warnings_(*this, warnings), verdict_(verdict) {}
    HeldStreams(const HeldStreams&) = delete;
    HeldStreams& operator=(const HeldStreams&) = delete;

    Console& report() { return report_; }
    Console& warnings() { return warnings_; }
    void release() {
        if (!holding_) return;
        holding_ = false;
        for (const auto& [to, text] : held_) to->write(text);
        held_.clear();
    }

private:
    class Side final : public Console {
    public:
        Side(HeldStreams& streams, Console& to) : streams_(streams), to_(to) {}
        void write(std::string_view text) override { streams_.write(to_, text); }

    private:
        HeldStreams& streams_;
        Console& to_;
    };

    void write(Console& to, std::string_view text) {
        if (holding_ && verdict_.passed()) release();
        if (!holding_) {
            to.write(text);
        } else if (!held_.empty() && held_.back().first == &to) {
            held_.back().second.append(text);
        } else {
            held_.emplace_back(&to, std::string(text));
        }
    }

    Side report_, warnings_;
    const CheckVerdict& verdict_;
    std::vector<std::pair<Console*, std::string>> held_;
    bool holding_ = true;
};

}  // namespace zeb
