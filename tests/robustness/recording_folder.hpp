// An output folder in memory that keeps the history of a conversion: how
// large each BGL file and each filling of the scratch file grew, in which
// stage of the run, and every BGL file as it stood when it was finished. A
// stage ends each time a BGL file is finished (the airport pass, the beacon
// file, the object pass, the last file), so stage k of a run that fails
// leaves the files of the first k finishes on disk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "converter/output/output_sink.hpp"
#include "platform/bytes.hpp"
#include "tests/support/memory_folder.hpp"

namespace zeb::robustness {

struct Growth {
    int stage;
    std::string name;  // as the run names it: "F-zeb1.bgl", "$temp.fil"
    std::uint64_t size;
};

struct Finish {
    int stage;
    std::string name;
    Bytes bytes;
};

struct Removal {
    int stage;
    std::string name;
};

class RecordingFolder final : public OutputFolder {
public:
    std::unique_ptr<OutputFile> create(const std::string& path) override;
    std::unique_ptr<OutputFile> reopen_for_append(const std::string& path) override;
    std::unique_ptr<ScratchStore> scratch(const std::string& path) override;
    void remove(const std::string& path) override;

    const std::vector<Growth>& growths() const { return growths_; }
    const std::vector<Finish>& finishes() const { return finishes_; }
    const std::vector<Removal>& removals() const { return removals_; }

    // Called by the recording sinks.
    void grew(const std::string& name, std::uint64_t size) { growths_.push_back({stage_, name, size}); }
    void finished(const std::string& name);

private:
    testing::MemoryFolder memory_;
    int stage_ = 0;
    std::vector<Growth> growths_;
    std::vector<Finish> finishes_;
    std::vector<Removal> removals_;
};

}  // namespace zeb::robustness
