// The first level on an OpenGL ES 3.0 context (`--gles`, the GL of phones and browsers) under
// Xvfb: the window really runs on ES, and its frame matches the core profile's pixel for pixel,
// apart from rounding in at most a thousandth of the pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "DesktopRun.h"

namespace gf::desktoptest {
namespace {

// Pixels whose red, green or blue differ by more than `tolerance` (0..255).
int differingPixels(const RgbaImage& a, const RgbaImage& b, int tolerance) {
    int count = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const std::uint8_t* p = a.at(x, y);
            const std::uint8_t* q = b.at(x, y);
            for (int c = 0; c < 3; ++c) {
                if (std::abs(p[c] - q[c]) > tolerance) {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}

TEST(GlesWindow, TheFirstLevelOnGlesDrawsWhatTheCoreProfileDraws) {
    if (!haveXvfb()) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    std::string dir = scratchDir("gles");
    const std::string level = "--scene 1 --frames 20 --screenshot " + dir;
    RunResult core = runGame(level + "/core.png", true);
    RunResult es = runGame(level + "/es.png --gles", true);
    ASSERT_EQ(core.status, 0) << core.err;
    ASSERT_EQ(es.status, 0) << es.err;
    EXPECT_NE(es.err.find("desktop: OpenGL ES 3"), std::string::npos) << es.err;
    EXPECT_EQ(core.err.find("OpenGL ES"), std::string::npos) << core.err;

    RgbaImage a = loadPng(dir + "/core.png");
    RgbaImage b = loadPng(dir + "/es.png");
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    EXPECT_GT(distinctColours(b), 20) << "the ES frame is (nearly) one flat colour";
    int off = differingPixels(a, b, 2);
    EXPECT_LT(off, a.width * a.height / 1000) << off << " pixels differ";
    if (!::testing::Test::HasFailure()) {
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
}  // namespace gf::desktoptest
