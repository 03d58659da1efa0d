// An output folder that writes nothing and only keeps the size each file
// would have: the checking run before the real one, and --dry-run.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "converter/output/output_sink.hpp"

namespace zeb {

class CountingFolder final : public OutputFolder {
public:
    std::unique_ptr<OutputFile> create(const std::string& path) override;
    std::unique_ptr<OutputFile> reopen_for_append(const std::string& path) override;
    std::unique_ptr<ScratchStore> scratch(const std::string& path) override;
    void remove(const std::string& path) override;
    // An existing file that a removal names, found by the caller.
    void record_removal(const std::string& existing) { removed_.push_back(existing); }

    // The files that would be written, with their sizes, in the order in
    // which they were first finished.
    const std::vector<std::pair<std::string, std::uint64_t>>& sizes() const { return sizes_; }
    const std::vector<std::string>& removed() const { return removed_; }
    void record_size(const std::string& path, std::uint64_t size);

private:
    std::vector<std::pair<std::string, std::uint64_t>> sizes_;
    std::vector<std::string> removed_;
};

}  // namespace zeb
