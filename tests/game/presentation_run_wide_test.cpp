// Run-wide services: the run file makes the sound manager and the burst before any scene, any
// later scene reaches them through a "run" binding, and a damaged run file makes nothing and
// says what is wrong.
#include <filesystem>
#include <fstream>
#include <string>

#include "GameFixture.h"
#include "host/audio/AudioSystem.h"
#include "host/scene/RunWide.h"
#include "host/ui/Button.h"
#include "presentation/Robot_AudioManager.h"
#include "presentation/Robot_Particaleffect.h"

namespace gf::test {
namespace {

using json = nlohmann::json;

// Builds a canvas with one button whose single click binding is the argument, so a test can pass a
// good or a damaged one. The lists are made with json::array because a brace list alone can be
// read as an object or as its only element.
json sceneWithRunButton(const json& binding) {
    json button = {{"id", 2}, {"name", "ClickButton"}};
    button["components"] = json::array(
        {{{"type", "RectTransform"}}, {{"type", "Button"}, {"onClick", json::array({binding})}}});
    json canvas = {{"id", 1}, {"name", "Canvas"}};
    canvas["components"] = json::array({{{"type", "Canvas"}}});
    canvas["children"] = json::array({button});
    return {{"entities", json::array({canvas})}};
}

// The valid binding. Tests that need a faulty one change a single key in a copy.
const json kClick = {{"target", "run"},
                     {"component", "Robot_AudioManager"},
                     {"op", "RobotPlaysound"},
                     {"args", {"click"}}};

class RunWide : public GameFixture {};

TEST_F(RunWide, TheRunFileServesEverySceneAndARunBindingReachesIt) {
    std::string error;
    ASSERT_TRUE(spawnRunWide(host(), "run.json", error)) << error;
    ASSERT_TRUE(Robot_AudioManager::instance);
    ASSERT_TRUE(Robot_Particaleffect::instance);
    // Kept for comparison: later scenes must find this entity, not a new one in its place.
    Entity* sounds = &Robot_AudioManager::instance->entity();
    // A level first, then the menu, whose own copies step aside for the run's.
    ASSERT_TRUE(loadScene("scenes/01_level.json", 1));
    frames(1);
    ASSERT_TRUE(loadScene("scenes/00_menu.json", 0));
    frames(1);
    EXPECT_EQ(&Robot_AudioManager::instance->entity(), sounds);
    EXPECT_EQ(find("SoundManager", 1), nullptr) << "the menu's own copy stayed";

    // This scene holds only a canvas and a button, so the click can reach a sound manager only
    // through the "run" target.
    ASSERT_TRUE(loadSceneJson(sceneWithRunButton(kClick), 3));
    frames(1);
    auto& audio = *host().service<AudioSystem>();
    audio.takeEvents();
    find("ClickButton")->getComponent<Button>()->press();
    auto events = audio.takeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].clip, "click");
    // The event names the entity that played it, which ties the sound to the manager from the run
    // file.
    EXPECT_EQ(events[0].source, sounds->id());
}

TEST_F(RunWide, ARunBindingWithNoServiceDoesNothingAndSaysSo) {
    LogCapture log(host().log());
    // The run file is not loaded in this test. The scene must still load, since the absence of a
    // service is reported at the press and not before.
    ASSERT_TRUE(loadSceneJson(sceneWithRunButton(kClick), 3));
    frames(1);
    find("ClickButton")->getComponent<Button>()->press();
    EXPECT_TRUE(log.contains("no run-wide entity carries Robot_AudioManager"));
}

TEST_F(RunWide, ARunBindingNamesAKnownComponentAndOperation) {
    // One key is spoiled at a time, so each refusal has a single cause. Unlike an absent service,
    // an unknown name must already fail the load.
    for (const auto& [key, value] :
         {std::pair<std::string, std::string>{"component", "NoSuchThing"},
          {"op", "NoSuchOperation"}}) {
        json binding = kClick;
        binding[key] = value;
        EXPECT_FALSE(loadSceneJson(sceneWithRunButton(binding), 3)) << key;
    }
}

TEST_F(RunWide, ADamagedRunFileMakesNothingAndNamesTheFault) {
    // The process id keeps test processes running at the same time out of each other's files.
    const auto dir =
        std::filesystem::temp_directory_path() / ("gearfuse_run_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        const char* what;
        const char* text;  // nullptr: no file at all
        const char* says;
    };
    const Case cases[] = {
        {"missing", nullptr, "cannot read"},
        {"not JSON", "{templates", "expected {\"templates\""},
        {"no list", R"({"templates": "templates/sound_manager.json"})", "expected {\"templates\""},
        {"a number", R"({"templates": ["templates/sound_manager.json", 3]})",
         "expected a template path"},
        {"no such template", R"({"templates": ["templates/sound_manager.json", "nope.json"]})",
         "nope.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's label is also its file name, as in "no list.json", so labels must differ and
        // be valid in a path.
        const auto file = dir / (std::string(c.what) + ".json");
        if (c.text != nullptr) {
            // The stream is a temporary that closes at the end of the statement, so the text is on
            // disk before it is read back.
            std::ofstream(file) << c.text;
        }
        std::string error;
        EXPECT_FALSE(spawnRunWide(host(), file.string(), error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // The message must give the file as well as the cause.
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        // In the last two cases the first template is a good one. Nothing may be left of it when
        // the second entry fails: the file is taken whole or not at all.
        EXPECT_FALSE(Robot_AudioManager::instance) << "something was made";
        EXPECT_EQ(findRunWide(host(), "Robot_AudioManager"), nullptr);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gf::test
