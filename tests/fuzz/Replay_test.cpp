// Every seed and every saved find of the fuzz targets, replayed through the same code as the
// fuzzers run it: a find that was mended stays mended. A find goes into
// tools/fuzz/regressions/TARGET/ (scripts/fuzz says so when it stops on one).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "tools/fuzz/FuzzTargets.h"

namespace {

namespace fs = std::filesystem;

using Target = void (*)(const std::uint8_t*, std::size_t);

// The files a target is replayed on: its saved finds and seed files, smallest folders first.
std::vector<fs::path> inputs(const std::vector<std::string>& folders) {
    std::vector<fs::path> out;
    for (const auto& folder : folders) {
        fs::path dir = fs::path(gf::test::sourceDir()) / folder;
        if (!fs::is_directory(dir)) {
            continue;
        }
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.is_regular_file()) {
                out.push_back(entry.path());
            }
        }
    }
    return out;
}

void replay(Target target, const std::vector<std::string>& folders) {
    auto files = inputs(folders);
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        target(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    }
}

TEST(FuzzReplay, SceneAndTemplate) {
    replay(gf::fuzz::sceneAndTemplate,
           {"tools/fuzz/regressions/scene", "assets/scenes", "assets/templates",
            "tests/host/fixtures/scenes", "tests/host/fixtures/templates"});
}

TEST(FuzzReplay, PreferenceFile) {
    replay(gf::fuzz::preferenceFile, {"tools/fuzz/regressions/prefs", "tools/fuzz/seeds/prefs"});
}

TEST(FuzzReplay, Script) {
    replay(gf::fuzz::scriptLines, {"tools/fuzz/regressions/script", "tools/fuzz/seeds/script",
                                   "tests/headless/fixtures/scripts", "tests/e2e"});
}

}  // namespace
