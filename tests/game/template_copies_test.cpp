// Every shipped template is copied by the record of its prototype's build (but the one that reads
// shared state), and a copy is the same tree, field for field, as the build from its JSON.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "TestPaths.h"
#include "game/GameFixture.h"
#include "host/scene/EntityTemplate.h"
#include "host/scene/SceneLoader.h"
#include "host/scene/TreeDescription.h"

namespace gf::test {
namespace {

class ShippedTemplates : public GameFixture {};

TEST_F(ShippedTemplates, EachCopiesByItsRecordAsItsJsonBuilds) {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(sourceDir() + "/assets/templates")) {
        if (entry.path().extension() == ".json") {
            names.push_back("templates/" + entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string error;
        auto tpl = host().loader().loadTemplate(name, error);
        ASSERT_TRUE(tpl) << error;
        // The sound manager's entries name the run's mixer groups, whose read may set a shared
        // volume: it is read from its JSON for every copy (one a run).
        EXPECT_EQ(tpl->copiesByRecord(), name != "templates/sound_manager.json");
        std::unique_ptr<Entity> copy = host().loader().buildFromTemplate(*tpl, error);
        ASSERT_TRUE(copy) << error;
        const nlohmann::json fromJson = describeTree(host(), *tpl->prototype());
        EXPECT_EQ(nlohmann::json::diff(fromJson, describeTree(host(), *copy)),
                  nlohmann::json::array());
    }
}

}  // namespace
}  // namespace gf::test
