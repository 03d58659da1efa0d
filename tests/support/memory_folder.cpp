#include "tests/support/memory_folder.hpp"

namespace zeb::testing {

std::unique_ptr<OutputFile> MemoryFolder::writing(const std::string& path, Bytes start) {
    Bytes& bytes = unfinished_[path];
    bytes = std::move(start);
    return std::make_unique<MemoryFile>(path, &bytes, static_cast<std::uint32_t>(bytes.size()),
                                        [this, path] { files_[path] = unfinished_.at(path); });
}

std::unique_ptr<OutputFile> MemoryFolder::create(const std::string& path) { return writing(path, {}); }

std::unique_ptr<OutputFile> MemoryFolder::reopen_for_append(const std::string& path) {
    return writing(path, files_.at(path));
}

std::unique_ptr<ScratchStore> MemoryFolder::scratch(const std::string&) {
    return std::make_unique<MemoryScratch>(&scratch_);
}

}  // namespace zeb::testing
