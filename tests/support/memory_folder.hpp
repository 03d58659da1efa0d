// An output folder in memory: every file and the scratch file keep their
// bytes, so a test can run a translator or a whole conversion without
// touching the disk and look at every byte written.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "converter/output/memory_output.hpp"
#include "platform/bytes.hpp"

namespace zeb::testing {

using zeb::MemorySink;
using zeb::MemoryScratch;

class MemoryFolder final : public OutputFolder {
public:
    std::unique_ptr<OutputFile> create(const std::string& path) override;
    std::unique_ptr<OutputFile> reopen_for_append(const std::string& path) override;
    std::unique_ptr<ScratchStore> scratch(const std::string& path) override;
    void remove(const std::string& path) override { files_.erase(path); removed_.push_back(path); }

    // Finished files only.
    const std::map<std::string, Bytes>& files() const { return files_; }
    const Bytes& file(const std::string& path) const { return files_.at(path); }
    bool has(const std::string& path) const { return files_.count(path) != 0; }
    const std::vector<std::string>& removed() const { return removed_; }
    // What the scratch store holds now.
    const Bytes& scratch_bytes() const { return scratch_; }

private:
    // A file written from `start` on, taken into files_ as it is finished.
    std::unique_ptr<OutputFile> writing(const std::string& path, Bytes start);

    std::map<std::string, Bytes> files_;
    std::map<std::string, Bytes> unfinished_;
    std::vector<std::string> removed_;
    Bytes scratch_;
};

}  // namespace zeb::testing
