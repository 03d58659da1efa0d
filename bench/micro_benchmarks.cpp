// Microbenchmarks of the converter's hot paths: latitude_to_row (the kept
// walk latitudes against walking from the equator on every call), band
// registration, writing object row lists, and a run's one reading of a
// folder of thousands against the kernel's listing alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "converter/objects/latitude_scale.hpp"
#include "converter/objects/object_grid.hpp"
#include "converter/output/band_index.hpp"
#include "converter/output/counting_folder.hpp"
#include "platform/files.hpp"
#include "tests/support/plain_walk.hpp"

namespace {

using namespace zeb;

std::vector<double> latitudes() {
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> any(-85.0, 85.0);
    std::vector<double> out(4096);
    for (double& lat : out) lat = any(random);
    return out;
}

void BM_LatitudeToRow_KeptWalk(benchmark::State& state) {
    const LatitudeScale scale = LatitudeScale::build();
    const std::vector<double> lats = latitudes();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(latitude_to_row(scale, lats[i++ & 4095]).row);
    }
}
BENCHMARK(BM_LatitudeToRow_KeptWalk);

void BM_LatitudeToRow_PlainWalk(benchmark::State& state) {
    const LatitudeScale scale = LatitudeScale::build();
    const std::vector<double> lats = latitudes();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(testing::plain_walk_row(scale, lats[i++ & 4095]).row);
    }
}
BENCHMARK(BM_LatitudeToRow_PlainWalk);

void BM_BandRegistration(benchmark::State& state) {
    std::mt19937 random(2);
    std::vector<std::uint16_t> keys(32767);
    std::uint16_t key = 0;
    for (std::uint16_t& k : keys) {  // mostly sorted, as packages are
        key = static_cast<std::uint16_t>(key + random() % 3);
        k = key;
    }
    for (auto _ : state) {
        BandIndex index;
        std::int32_t position = 128;
        for (std::uint16_t k : keys) {
            if (index.open(k, position)) ++position;
            position += 42;
        }
        benchmark::DoNotOptimize(index.entries().size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}
BENCHMARK(BM_BandRegistration);

// Writing the row lists of one object across the whole circle, 100 rows,
// into a sink that keeps nothing but pays for every byte handed to it.
class DiscardingSink final : public OutputSink {
public:
    void write(std::span<const std::uint8_t> bytes) override {
        benchmark::DoNotOptimize(bytes.data());
        position_ += static_cast<std::uint32_t>(bytes.size());
    }
    void seek(std::uint32_t position) override { position_ = position; }
    std::uint32_t position() const override { return position_; }
    bool keeps_bytes() const override { return true; }
    void skip(std::uint64_t count) override { position_ += static_cast<std::uint32_t>(count); }
    const std::string& name() const override { return name_; }

private:
    std::uint32_t position_ = 0;
    std::string name_ = "discard";
};

void BM_ObjectRowLists(benchmark::State& state) {
    SceneryObjectRecord record{};
    ObjectPlan plan;
    plan.objects.push_back({&record, -4096, 4096, 0, 99});
    for (auto _ : state) {
        DiscardingSink sink;
        write_row_lists(plan, sink);
        benchmark::DoNotOptimize(sink.position());
    }
    state.SetBytesProcessed(state.iterations() * 100 * (8193 * 10 + 1 + 1));
}
BENCHMARK(BM_ObjectRowLists);

// Rows that do not repeat: every cell is built.
void BM_OneRowObjectLists(benchmark::State& state) {
    std::vector<SceneryObjectRecord> records(100);
    ObjectPlan plan;
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i][32] = static_cast<std::uint8_t>(i);
        plan.objects.push_back({&records[i], -4096, 4095, static_cast<int>(i), static_cast<int>(i)});
    }
    for (auto _ : state) {
        DiscardingSink sink;
        write_row_lists(plan, sink);
        benchmark::DoNotOptimize(sink.position());
    }
    state.SetBytesProcessed(state.iterations() * 100 * (8192 * 10 + 1 + 1));
}
BENCHMARK(BM_OneRowObjectLists);

// A folder beside 6000 installed packages, each a .zeb and its three BGL
// files, made once and removed at the end.
class CrowdedFolder {
public:
    CrowdedFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zebcrowded-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
        for (int i = 0; i < 6000; ++i) {
            for (const char* suffix : {".zeb", "-zeb1.bgl", "-zeb3.bgl", "-zeb4.bgl"}) {
                const std::string name = path_ + "/P" + std::to_string(i) + suffix;
                const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                if (fd < 0) std::abort();
                ::close(fd);
            }
        }
    }
    ~CrowdedFolder() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

const CrowdedFolder& crowded_folder() {
    static const CrowdedFolder folder;
    return folder;
}

// What a small run asks of its folder: the one reading of its names and the
// case-blind lookups of its outputs, the -zeb2 file, remove.lst and the
// package.
void BM_FolderOfThousands_RunLookups(benchmark::State& state) {
    const std::string& path = crowded_folder().path();
    for (auto _ : state) {
        Folder folder;
        folder.open(path);
        for (const char* leaf : {"remove.lst", "BAY.zeb", "BAY-zeb1.bgl", "BAY-zeb3.bgl", "BAY-zeb4.bgl",
                                 "BAY-zeb2.bgl", "BAY-zeb1.bgl", "BAY-zeb3.bgl", "BAY-zeb4.bgl", "BAY-zeb2.bgl"})
            benchmark::DoNotOptimize(folder.matching(leaf).size());
    }
    state.SetItemsProcessed(state.iterations() * 24000);
}
BENCHMARK(BM_FolderOfThousands_RunLookups)->Unit(benchmark::kMillisecond);

void BM_FolderOfThousands_NamesOnly(benchmark::State& state) {
    const std::string& path = crowded_folder().path();
    for (auto _ : state) {
        Folder folder;
        folder.open(path);
        benchmark::DoNotOptimize(folder.names().size());
    }
}
BENCHMARK(BM_FolderOfThousands_NamesOnly)->Unit(benchmark::kMillisecond);

// The floor: the kernel's listing of the same names, nothing kept.
void BM_FolderOfThousands_KernelListing(benchmark::State& state) {
    const std::string& path = crowded_folder().path();
    std::vector<char> buffer(std::size_t{1} << 20);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) std::abort();
        long total = 0, n;
        while ((n = ::getdents64(fd, buffer.data(), buffer.size())) > 0) total += n;
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * 24000);
}
BENCHMARK(BM_FolderOfThousands_KernelListing)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
