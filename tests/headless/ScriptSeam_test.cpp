// The script driver on a back end's own seam: frames and input go to the seam, a pointer line may
// carry the seam's own fields and is aimed where the seam says, and a back end that runs no more
// frames ends the script with status 0 in the middle of a command.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "DriverFixtures.h"
#include "host/builtins/Builtins.h"
#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "platform/script/ScriptDriver.h"
#include "platform/script/ScriptSeam.h"

namespace gf::test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// Runs `framesLeft` frames, then none; keeps what it was given.
class RecordingSeam : public ScriptSeam {
  public:
    bool runFrame(float dt) override {
        if (framesLeft == 0) {
            return false;
        }
        --framesLeft;
        ++frames;
        lastDt = dt;
        return true;
    }
    void pointer(PointerPhase phase, Vec2 pixels, const json& command) override {
        pointers.push_back({phase, pixels, command.value("finger", -1)});
    }
    std::vector<std::string> pointerFields() const override { return {"finger"}; }
    void axis(const std::string& name, float value) override { axes.emplace_back(name, value); }
    std::optional<Vec2> aim(ScriptDriver& /*driver*/, Entity& entity) override {
        return Vec2(static_cast<float>(entity.id()), 7.0f);
    }

    struct Pointer {
        PointerPhase phase;
        Vec2 at;
        int finger;
    };
    int framesLeft = 1000;
    int frames = 0;
    float lastDt = 0.0f;
    std::vector<Pointer> pointers;
    std::vector<std::pair<std::string, float>> axes;
};

class SeamDriver : public ::testing::Test {
  protected:
    SeamDriver() : host(driverHostConfig()), driver(host, seam, dumps, messages, 0.25f) {
        setUpDriverHost(host);
    }
    int run(const std::string& script) {
        std::istringstream in(script);
        return driver.run(in);
    }

    Host host;
    RecordingSeam seam;
    std::ostringstream dumps;
    std::ostringstream messages;
    ScriptDriver driver;
};

TEST_F(SeamDriver, FramesAndInputGoToTheSeam) {
    ASSERT_EQ(run(R"({"do": "pointer", "phase": "down", "x": 3, "y": 4, "finger": 2}
{"do": "pointer", "phase": "up", "entity": "Counter#1"}
{"do": "axis", "name": "Mouse X", "value": 0.5}
{"do": "frames", "count": 2}
{"do": "seconds", "value": 1, "dt": 0.5}
)"),
              0)
        << messages.str();
    EXPECT_EQ(seam.frames, 4);
    EXPECT_EQ(seam.lastDt, 0.5f);
    EXPECT_EQ(host.clock().frameCount(), 0u) << "the seam runs the frames, not the driver";
    ASSERT_EQ(seam.pointers.size(), 2u);
    EXPECT_EQ(seam.pointers[0].phase, PointerPhase::Down);
    EXPECT_EQ(seam.pointers[0].at, Vec2(3, 4));
    EXPECT_EQ(seam.pointers[0].finger, 2);
    Entity* second = host.find("Counter", 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(seam.pointers[1].at, Vec2(static_cast<float>(second->id()), 7.0f));
    ASSERT_EQ(seam.axes.size(), 1u);
    EXPECT_EQ(seam.axes[0].first, "Mouse X");
}

// The back end stops running frames (its window was closed): the command in progress returns and
// nothing after it runs; that is the end of the script, not a failure.
TEST_F(SeamDriver, ABackEndThatRunsNoMoreFramesEndsTheScript) {
    const struct {
        const char* what;
        const char* command;
    } cases[] = {
        {"frames", R"({"do": "frames", "count": 10})"},
        {"seconds", R"({"do": "seconds", "value": 100})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingSeam stopping;
        stopping.framesLeft = 3;
        std::ostringstream out;
        std::ostringstream err;
        ScriptDriver d(host, stopping, out, err);
        std::istringstream in(std::string(c.command) + "\n{\"do\": \"dump\"}\n");
        EXPECT_EQ(d.run(in), 0) << err.str();
        EXPECT_EQ(stopping.frames, 3);
        EXPECT_TRUE(d.finished());
        EXPECT_EQ(out.str(), "") << "a line after the end ran";
    }
}

// A seam's own pointer fields are the seam's: the engine's own input takes none.
TEST(SeamFields, APointerFieldOfOneSeamIsRefusedByAnother) {
    Host host(driverHostConfig());
    installBuiltinServices(host);
    std::ostringstream dumps;
    std::ostringstream messages;
    ScriptDriver driver(host, dumps, messages);
    std::istringstream in(R"({"do": "pointer", "phase": "down", "x": 1, "y": 1, "finger": 2})");
    EXPECT_EQ(driver.run(in), ScriptDriver::kBadCommand);
    EXPECT_THAT(messages.str(), HasSubstr("stdin:1: pointer: unknown field \"finger\""));
}

}  // namespace
}  // namespace gf::test
