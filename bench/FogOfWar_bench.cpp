// Cost of the fog of war's visibility: the three calculators against libtcod's shadow casting
// (FOV_SHADOW) and restrictive precise-angle shadow casting (FOV_RESTRICTIVE) on the same random maps,
// and the fold of the lit bits into colours and the upload of those colours, per cell.
//
// Maps are 64², 256² and 1024² cells with 0 %, 10 % or 30 % of the cells blocked (one seed for both
// sides), the viewer on the open centre cell, radius 8, 16, 32 or 64 cells. One calculation of ours is
// the calculator's Calculate on 1 × 1 cells (the bits only; the fold is measured apart); one of libtcod
// is TCOD_map_compute_fov with the walls lit, which includes its own clearing of the previous view.
//
//   FogOfWar_bench [benchmark flags]   runs everything and prints the ratios ours/libtcod per map
//   FogOfWar_bench --benchmark_filter='/256/30/'   one map size and density only

#include <benchmark/benchmark.h>
#include <libtcod/fov.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Bundles/fog_of_war/FogOfWar/Core/FOWMap.h"
#include "Bundles/fog_of_war/FogOfWar/Core/MaskCalcluater/MaskCalcluatorBase.h"
#include "support/BenchMain.h"
#include "support/CountingAllocator.h"
#include "support/FigureReporter.h"

using namespace Oru::FogOfWar;

namespace {

constexpr int kSizes[] = {64, 256, 1024};
constexpr int kDensities[] = {0, 10, 30};
constexpr int kRadii[] = {8, 16, 32, 64};
constexpr std::uint32_t kSeed = 20270101;

// One random map; blocked cells x + y * size, the centre always open.
struct Terrain {
    int size = 0;
    std::vector<std::uint8_t> blocked;
    int centre() const { return size / 2; }
};

const Terrain& TerrainFor(int size, int density) {
    static std::map<std::pair<int, int>, Terrain> cache;
    auto [it, added] = cache.try_emplace({size, density});
    if (added) {
        Terrain& t = it->second;
        t.size = size;
        t.blocked.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
        std::mt19937 rng(kSeed);
        for (auto& cell : t.blocked) cell = rng() % 100 < static_cast<std::uint32_t>(density) ? 1 : 0;
        t.blocked[static_cast<std::size_t>(t.centre() + t.centre() * size)] = 0;
    }
    return it->second;
}

std::unique_ptr<FOWMap> OurMap(const Terrain& t, FogMaskType type) {
    const auto extent = static_cast<float>(t.size);
    auto map = std::make_unique<FOWMap>(type, FOWVector2{0, 0}, extent, extent, t.size, t.size);
    auto data = std::make_shared<FOWMapData>(t.size, t.size);
    for (int y = 0; y < t.size; ++y) {
        for (int x = 0; x < t.size; ++x) {
            if (t.blocked[static_cast<std::size_t>(x + y * t.size)] != 0) data->Set(x, y, true);
        }
    }
    map->SetMapData(data);
    return map;
}

int LitCells(const FOWMap& map) {
    int lit = 0;
    for (int y = 0; y < map.texHeight(); ++y) {
        for (int x = 0; x < map.texWidth(); ++x) lit += map.IsVisibleInMap(x, y) ? 1 : 0;
    }
    return lit;
}

void BM_Ours(benchmark::State& state, FogMaskType type, int size, int density, int radius) {
    const Terrain& t = TerrainFor(size, density);
    auto map = OurMap(t, type);
    auto calculator = FOWMap::CreateCalculator(type);
    const auto c = static_cast<float>(t.centre()) + 0.5f;
    FOWFieldData field({c, c, 0}, static_cast<float>(radius));
    calculator->Calculate(field, *map);

    const std::uint64_t allocations = bench::Allocations();
    for (auto _ : state) calculator->Calculate(field, *map);
    state.counters["allocs/calc"] =
        static_cast<double>(bench::Allocations() - allocations) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // Bits only accumulate and each calculation sets the same ones: one fold shows what one lights.
    map->maskTexture()->MarkAsUpdated();
    state.counters["lit"] = LitCells(*map);
}

void BM_Libtcod(benchmark::State& state, TCOD_fov_algorithm_t algorithm, int size, int density, int radius) {
    const Terrain& t = TerrainFor(size, density);
    TCOD_Map* map = TCOD_map_new(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool open = t.blocked[static_cast<std::size_t>(x + y * size)] == 0;
            TCOD_map_set_properties(map, x, y, open, open);
        }
    }
    TCOD_map_compute_fov(map, t.centre(), t.centre(), radius, true, algorithm);
    const std::uint64_t allocations = bench::Allocations();
    for (auto _ : state) TCOD_map_compute_fov(map, t.centre(), t.centre(), radius, true, algorithm);
    state.counters["allocs/calc"] =
        static_cast<double>(bench::Allocations() - allocations) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    int lit = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) lit += TCOD_map_is_in_fov(map, x, y) ? 1 : 0;
    }
    state.counters["lit"] = lit;
    TCOD_map_delete(map);
}

// A mask with a realistic spread of channels: a few folds of discs at different places.
std::unique_ptr<FOWMaskTexture> WornMask(int size) {
    auto mask = std::make_unique<FOWMaskTexture>(size, size);
    std::mt19937 rng(kSeed);
    for (int fold = 0; fold < 4; ++fold) {
        const int cx = static_cast<int>(rng() % static_cast<std::uint32_t>(size));
        const int cy = static_cast<int>(rng() % static_cast<std::uint32_t>(size));
        const int r = size / 4;
        for (int y = std::max(0, cy - r); y < std::min(size, cy + r); ++y) {
            for (int x = std::max(0, cx - r); x < std::min(size, cx + r); ++x) {
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) mask->SetAsVisible(x, y);
            }
        }
        mask->MarkAsUpdated();
    }
    return mask;
}

// One fold over every cell; one lit bit per iteration keeps the mark Changed so that the fold runs.
void BM_Fold(benchmark::State& state, int size) {
    auto mask = WornMask(size);
    for (auto _ : state) {
        mask->SetAsVisible(size / 2, size / 2);
        mask->MarkAsUpdated();
    }
    state.SetItemsProcessed(state.iterations() * size * size);
}

// One upload of every cell's colour into the texture's RGB24 pixels.
void BM_Upload(benchmark::State& state, int size) {
    auto mask = WornMask(size);
    mask->SetAsVisible(0, 0);
    mask->RefreshTexture();
    const std::uint64_t allocations = bench::Allocations();
    for (auto _ : state) {
        mask->SetAsVisible(size / 2, size / 2);
        mask->RefreshTexture();
    }
    state.counters["allocs/upload"] =
        static_cast<double>(bench::Allocations() - allocations) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.SetItemsProcessed(state.iterations() * size * size);
}

const std::pair<const char*, FogMaskType> kOurs[] = {
    {"FOVAccurate", FogMaskType::AccurateFOV},
    {"FOVSimple", FogMaskType::BasicFOV},
    {"CircularMask", FogMaskType::Circular},
};
const std::pair<const char*, TCOD_fov_algorithm_t> kPeers[] = {
    {"tcod_SHADOW", FOV_SHADOW},
    {"tcod_RESTRICTIVE", FOV_RESTRICTIVE},
};

std::string RunName(const char* who, int size, int density, int radius) {
    return std::string(who) + "/" + std::to_string(size) + "/" + std::to_string(density) + "/" +
           std::to_string(radius);
}

void Register() {
    for (const int size : kSizes) {
        for (const int density : kDensities) {
            for (const int radius : kRadii) {
                for (const auto& [name, type] : kOurs) {
                    benchmark::RegisterBenchmark(RunName(name, size, density, radius).c_str(), BM_Ours, type,
                                                 size, density, radius)
                        ->Unit(benchmark::kMicrosecond)
                        ->MinTime(0.05);
                }
                for (const auto& [name, algorithm] : kPeers) {
                    benchmark::RegisterBenchmark(RunName(name, size, density, radius).c_str(), BM_Libtcod,
                                                 algorithm, size, density, radius)
                        ->Unit(benchmark::kMicrosecond)
                        ->MinTime(0.05);
                }
            }
        }
    }
    for (const int size : {256, 1024}) {
        benchmark::RegisterBenchmark(("Fold/" + std::to_string(size)).c_str(), BM_Fold, size)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("Upload/" + std::to_string(size)).c_str(), BM_Upload, size)
            ->Unit(benchmark::kMicrosecond);
    }
}

std::string Figure(std::optional<double> v) {
    char text[32];
    if (v) {
        std::snprintf(text, sizeof text, "%9.2f", *v);
    } else {
        std::snprintf(text, sizeof text, "%9s", "-");
    }
    return text;
}

std::string Ratio(std::optional<double> ours, std::optional<double> peer) {
    if (!ours || !peer || *peer <= 0) return "      -";
    char text[32];
    std::snprintf(text, sizeof text, "%7.2f", *ours / *peer);
    return text;
}

// Per map and radius: microseconds per calculation of each side, then ours/libtcod (below 1: ours faster).
void PrintRatios(const bench::FigureReporter& reporter) {
    std::printf("\n%-16s %9s %9s %9s %9s %9s | %-23s | %-23s\n", "map/obst%/radius", "Accurate", "Simple",
                "Circular", "SHADOW", "RESTRICT", "ours/SHADOW acc sim cir", "ours/RESTRICT acc sim cir");
    for (const int size : kSizes) {
        for (const int density : kDensities) {
            for (const int radius : kRadii) {
                std::optional<double> t[5];
                int i = 0;
                for (const auto& [name, type] : kOurs)
                    t[i++] = reporter.CpuTime(RunName(name, size, density, radius));
                for (const auto& [name, algorithm] : kPeers)
                    t[i++] = reporter.CpuTime(RunName(name, size, density, radius));
                bool any = false;
                for (const auto& v : t) any = any || v.has_value();
                if (!any) continue;
                std::string line = RunName("", size, density, radius).substr(1);
                line.resize(16, ' ');
                for (const auto& v : t) line += " " + Figure(v);
                line += " |";
                for (int peer = 3; peer < 5; ++peer) {
                    for (int ours = 0; ours < 3; ++ours) line += " " + Ratio(t[ours], t[peer]);
                    if (peer == 3) line += " |";
                }
                std::printf("%s\n", line.c_str());
            }
        }
    }
    for (const int size : {256, 1024}) {
        const double cells = static_cast<double>(size) * size;
        for (const char* what : {"Fold", "Upload"}) {
            const auto us = reporter.CpuTime(std::string(what) + "/" + std::to_string(size));
            if (us)
                std::printf("%-6s %4d²: %9.1f us per pass, %6.2f ns per cell\n", what, size, *us,
                            *us * 1000 / cells);
        }
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv, "fog-of-war-bench", PrintRatios, Register);
}
