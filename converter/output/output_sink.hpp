// Where the bytes of one BGL file or of the scratch file go. The real run
// writes them to disk; the checking run that proves a package whole before
// any file is touched only counts them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/refusal.hpp"

namespace zeb {

// Every position in a BGL file is a 32-bit value, and the band offsets are
// signed: no file may grow beyond this size.
constexpr std::uint64_t kMaxBglFileSize = 0x7FFFFFFF;

class OutputTooLarge : public Refusal {
public:
    explicit OutputTooLarge(const std::string& name)
        : Refusal("it would make " + name + " larger than 2 GiB") {}
};

class OutputSink {
public:
    virtual ~OutputSink() = default;
    virtual void write(std::span<const std::uint8_t> bytes) = 0;
    void write_byte(std::uint8_t byte) { write(std::span<const std::uint8_t>(&byte, 1)); }
    void write_zeros(std::size_t count);
    // The same bytes count times over; sinks that can do it in few calls do.
    virtual void write_repeated(std::span<const std::uint8_t> bytes, std::uint64_t count);
    virtual void seek(std::uint32_t position) = 0;
    virtual std::uint32_t position() const = 0;
    // False for a sink that only counts; a writer may then call skip() with
    // the number of bytes instead of building them.
    virtual bool keeps_bytes() const = 0;
    virtual void skip(std::uint64_t count) = 0;
    virtual const std::string& name() const = 0;
};

// A BGL file. finish() marks it complete; destroying it unfinished takes
// back everything this run wrote to it. On disk it becomes visible only when
// the whole run is complete (see disk_folder.hpp).
class OutputFile : public OutputSink {
public:
    virtual void finish() = 0;
};

// The scratch file "$temp.fil": a section's records wait in it while the
// section's index is built, and are then copied behind the index.
class ScratchStore : public OutputSink {
public:
    // Empties the store, as creating the file anew does.
    virtual void create() = 0;
    virtual void close() = 0;
    virtual std::uint64_t size() const = 0;
    // Appends the whole content to the output in reads of 64000 bytes.
    virtual void copy_to(OutputSink& output) = 0;
};

// The folder the outputs go to.
class OutputFolder {
public:
    virtual ~OutputFolder() = default;
    // A new BGL file, replacing an existing one of that name (in any case)
    // when finished.
    virtual std::unique_ptr<OutputFile> create(const std::string& path) = 0;
    // A BGL file finished earlier in this run, positioned at its end.
    virtual std::unique_ptr<OutputFile> reopen_for_append(const std::string& path) = 0;
    virtual std::unique_ptr<ScratchStore> scratch(const std::string& path) = 0;
    // Deletes the file if there is one (its name matched in any case).
    virtual void remove(const std::string& path) = 0;
};

}  // namespace zeb
