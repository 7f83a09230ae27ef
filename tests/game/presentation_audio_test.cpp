// The sound manager: table lookup, random spread of volume and pitch, the missing-name warning,
// and the one manager (and one particle burst) that serves the whole run.
#include <algorithm>
#include <vector>

#include "GameFixture.h"
#include "host/audio/AudioSource.h"
#include "host/audio/AudioSystem.h"
#include "host/render/ParticleSystem.h"
#include "presentation/Robot_AudioManager.h"
#include "presentation/Robot_Particaleffect.h"

namespace gf::test {
namespace {

using json = nlohmann::json;

// The clip is described inline as a 0.05 s tone, so its name is free to serve as a marker: audio
// events report it as their clip, which tells which table entry played.
json tone(const std::string& clipName) {
    return {{"name", clipName}, {"kind", "tone"}, {"frequency", 440}, {"duration", 0.05}};
}

// Fields in extra are merged last, so they overwrite name or clip if given again. Fields left out
// are absent from the JSON, and the entry then takes its own defaults, which the default-spread
// test relies on.
json sound(const std::string& name, const std::string& clipName, json extra = json::object()) {
    json s = {{"name", name}, {"clip", tone(clipName)}};
    s.update(extra);
    return s;
}

// Lists are vectors: a one-element braced list given to a json parameter is an array for g++ but
// the element itself for clang.
json managerScene(const std::string& entityName, std::vector<json> sounds,
                  std::vector<json> extraEntities = {}) {
    // Built with json::array so that a single entity still makes a list that the loop below can
    // append to. The manager takes id 1, so extra entities need other ids.
    json entities = json::array(
        {{{"id", 1},
          {"name", entityName},
          {"components",
           {{{"type", "Robot_AudioManager"}, {"mixerGroup", "SFX"}, {"sounds", sounds}}}}}});
    for (auto& e : extraEntities) {
        entities.push_back(e);
    }
    return {{"entities", entities}};
}

class AudioManagerTest : public GameFixture {
  protected:
    AudioSystem& audio() { return *host().service<AudioSystem>(); }
    // Dereferences the shared instance unchecked, so a test calls it after its scene load has been
    // asserted.
    Robot_AudioManager& manager() { return *Robot_AudioManager::instance; }
};

TEST_F(AudioManagerTest, EverySoundGetsItsOwnSourceOnTheManagersGroup) {
    ASSERT_TRUE(loadSceneJson(managerScene(
        "Sounds",
        {sound("music", "m", {{"loop", true}, {"mixerGroup", "Music"}}), sound("pop", "p")})));
    ASSERT_TRUE(Robot_AudioManager::instance);
    const auto& sounds = manager().sounds;
    ASSERT_EQ(sounds.size(), 2u);
    // The music entry loops and names its own group while the pop entry sets neither, so comparing
    // each source with its entry covers both a given and a defaulted value.
    for (const Robot_Sound& s : sounds) {
        ASSERT_TRUE(s.source) << s.name;
        EXPECT_EQ(&s.source->entity(), &manager().entity());
        EXPECT_EQ(s.source->clip, s.clip);
        EXPECT_EQ(s.source->loop, s.loop);
        // The entry's own group is kept but every source goes to the manager's.
        ASSERT_TRUE(s.source->outputAudioMixerGroup);
        EXPECT_EQ(s.source->outputAudioMixerGroup->name(), "SFX");
        EXPECT_FALSE(s.source->isPlaying());
    }
    EXPECT_NE(sounds[0].source, sounds[1].source);
    EXPECT_EQ(sounds[0].mixerGroup->name(), "Music");
    EXPECT_TRUE(manager().entity().survivesSceneLoad());
}

TEST_F(AudioManagerTest, OnlyTheFirstOfTwoSameNamedEntriesPlaysAndPauses) {
    ASSERT_TRUE(
        loadSceneJson(managerScene("Sounds", {sound("pop", "first"), sound("pop", "second")})));
    // Taking the events empties the list, so the later count holds just what this test's calls
    // caused.
    audio().takeEvents();
    for (int i = 0; i < 3; ++i) {
        manager().RobotPlaysound("pop");
    }
    manager().RobotPause("pop");
    auto events = audio().takeEvents();
    // Three plays and one pause make four events, and all must carry the first entry's clip. A
    // lookup that went on past the first match would add events from the second.
    ASSERT_EQ(events.size(), 4u);
    for (const AudioEvent& e : events) {
        EXPECT_EQ(e.clip, "first");
    }
    EXPECT_EQ(events.back().event, "pause");
    EXPECT_FALSE(manager().sounds[1].source->isPlaying());
}

TEST_F(AudioManagerTest, SpacedPlaysOfOneSoundComeAtMostOncePerGapOfGameTime) {
    ASSERT_TRUE(loadSceneJson(managerScene("Sounds", {sound("hit", "h"), sound("pop", "p")})));
    audio().takeEvents();
    // Counts the starts since the last call and drains the list as it does so, so each expectation
    // below counts from zero.
    const auto plays = [&] {
        std::size_t n = 0;
        for (const AudioEvent& e : audio().takeEvents()) {
            n += e.event == "play" ? 1 : 0;
        }
        return n;
    };
    // A hit every frame for half a second at 60 Hz: one start per 0.1 s gap, frame-exact.
    for (int i = 0; i < 30; ++i) {
        Robot_AudioManager::PlaySpaced("hit", 0.1);
        frames(1);
    }
    // At 60 Hz a gap of 0.1 s is six frames, so starts fall due on calls 0, 6, 12, 18 and 24. The
    // next would be call 30, after the loop has ended.
    EXPECT_EQ(plays(), 5u);
    // Another sound keeps its own spacing, and plain plays are never held back.
    Robot_AudioManager::PlaySpaced("pop", 0.1);
    Robot_AudioManager::Play("hit");
    Robot_AudioManager::Play("hit");
    // One spaced pop plus two plain hits. The two hits come in the same frame, which a gap on
    // plain plays would have cut to one.
    EXPECT_EQ(plays(), 3u);
}

TEST_F(AudioManagerTest, ZeroSpreadsGiveExactlyTheBaseVolumeAndPitch) {
    ASSERT_TRUE(loadSceneJson(managerScene(
        "Sounds",
        {sound("hit", "h",
               {{"volume", 0.6}, {"pitch", 1.3}, {"volumeVariance", 0}, {"pitchVariance", 0}})})));
    audio().takeEvents();
    // Repeated because the spread is random: one play could match the base by chance, while fifty
    // exact matches show that a zero spread adds nothing.
    for (int i = 0; i < 50; ++i) {
        manager().RobotPlaysound("hit");
    }
    for (const AudioEvent& e : audio().takeEvents()) {
        EXPECT_EQ(e.event, "play");
        EXPECT_EQ(e.volume, 0.6f);
        EXPECT_EQ(e.pitch, 1.3f);
    }
}

// A spread is the whole width of the range, so 0.1 means a factor from 0.95 to 1.05. For the base
// volume of 0.75 that is 0.7125 to 0.7875.
TEST_F(AudioManagerTest, DefaultSpreadsStayWithinFivePercentAndUseTheirWholeWidth) {
    // A new entry's defaults: volume 0.75, pitch 1, both spreads 0.1.
    ASSERT_TRUE(loadSceneJson(managerScene("Sounds", {sound("pop", "p")})));
    const Robot_Sound& s = manager().sounds[0];
    EXPECT_EQ(s.volume, 0.75f);
    EXPECT_EQ(s.pitch, 1.0f);
    audio().takeEvents();
    const int plays = 4000;
    for (int i = 0; i < plays; ++i) {
        manager().RobotPlaysound("pop");
    }
    auto events = audio().takeEvents();
    ASSERT_EQ(events.size(), static_cast<std::size_t>(plays));
    // The starting extremes lie outside any expected factor, so the first event replaces all four.
    float vMin = 10, vMax = 0, pMin = 10, pMax = 0;
    int sameRatio = 0;
    for (const AudioEvent& e : events) {
        // Dividing by the base volume leaves the bare random factor. The base pitch is 1, so the
        // pitch is already its own factor and the two can be compared.
        const float v = e.volume / 0.75f;
        const float p = e.pitch;
        vMin = std::min(vMin, v);
        vMax = std::max(vMax, v);
        pMin = std::min(pMin, p);
        pMax = std::max(pMax, p);
        sameRatio += v == p ? 1 : 0;
    }
    // Allows for float rounding at the ends of the range, since the volume was multiplied and then
    // divided again.
    const float eps = 1e-5f;
    EXPECT_GE(vMin, 0.95f - eps);
    EXPECT_LE(vMax, 1.05f + eps);
    EXPECT_GE(pMin, 0.95f - eps);
    EXPECT_LE(pMax, 1.05f + eps);
    // The full width is used: a spread of half the width would never leave 97.5 %..102.5 %.
    EXPECT_LT(vMin, 0.955f);
    // The outer 0.005 is a twentieth of the width, so with 4000 even draws the chance of none
    // landing there is 0.95 to the power 4000, practically zero.
    EXPECT_GT(vMax, 1.045f);
    EXPECT_LT(pMin, 0.955f);
    EXPECT_GT(pMax, 1.045f);
    // Two independent draws, not one shared by both.
    EXPECT_LT(sameRatio, plays / 100);
}

TEST_F(AudioManagerTest, ANameDifferingInCaseIsNotFoundAndLogged) {
    ASSERT_TRUE(loadSceneJson(managerScene("Sounds", {sound("pop", "p")})));
    audio().takeEvents();
    LogCapture log(host().log());
    manager().RobotPlaysound("Pop");
    manager().RobotPause("POP");
    manager().RobotPlaysound("pop ");
    // The third message has two spaces because the requested name ends in one: names are compared
    // exactly, without trimming.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"Sound: Pop not found!", "Sound: POP not found!",
                                        "Sound: pop  not found!"}));
    EXPECT_TRUE(audio().takeEvents().empty());
    EXPECT_FALSE(manager().sounds[0].source->isPlaying());
}

TEST_F(AudioManagerTest, APausedSoundStaysSilentUntilPlayedAgain) {
    // The sound loops so that it cannot end by itself. The tone lasts 0.05 s, about the three
    // frames waited below, so without the loop the silence would not prove the pause.
    ASSERT_TRUE(loadSceneJson(managerScene("Sounds", {sound("music", "m", {{"loop", true}})})));
    AudioSource& source = *manager().sounds[0].source;
    manager().RobotPlaysound("music");
    EXPECT_TRUE(source.isPlaying());
    manager().RobotPause("music");
    frames(3);
    EXPECT_FALSE(source.isPlaying());
    manager().RobotPlaysound("music");
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioManagerTest, OutOfRangeDesignerValuesAreRefusedWithTheScene) {
    LogCapture log(host().log());
    // One case each for a zero pitch, a volume above 1, a negative spread and a source set from
    // the scene, which is refused even when null. A single bad field fails the whole load.
    for (const json& bad : {json{{"pitch", 0}}, json{{"volume", 1.5}},
                            json{{"pitchVariance", -0.1}}, json{{"source", nullptr}}}) {
        EXPECT_FALSE(loadSceneJson(managerScene("Sounds", {sound("pop", "p", bad)}))) << bad.dump();
    }
    EXPECT_FALSE(Robot_AudioManager::instance);
}

// A later scene's manager and burst leave, and the first ones serve on with their tables.
TEST_F(AudioManagerTest, ALaterManagerAndBurstDestroyTheirOwnEntitiesAndTheFirstKeepWorking) {
    auto burst = [](int id, const std::string& name) {
        return json{
            {"id", id},
            {"name", name},
            {"components",
             {{{"type", "Robot_Particaleffect"}}, {{"type", "ParticleSystem"}, {"count", 5}}}}};
    };
    ASSERT_TRUE(
        loadSceneJson(managerScene("SoundsA", {sound("pop", "popA")}, {burst(2, "BurstA")}), 0));
    frames(2);
    // Plain pointers are enough here because these two entities outlive the next load. They are
    // kept to check that the instances are still the same objects afterwards.
    Robot_AudioManager* first = Robot_AudioManager::instance.get();
    Robot_Particaleffect* firstBurst = Robot_Particaleffect::instance.get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(firstBurst, nullptr);

    ASSERT_TRUE(
        loadSceneJson(managerScene("SoundsB", {sound("pop", "popB")}, {burst(2, "BurstB")}), 1));
    // Looked up before any frame runs: the newcomers have already asked to be destroyed but stay
    // findable until the next frame removes them.
    Entity* second = find("SoundsB");
    Entity* secondBurst = find("BurstB");
    ASSERT_NE(second, nullptr);
    ASSERT_NE(secondBurst, nullptr);
    EXPECT_TRUE(second->destroyRequested());
    EXPECT_TRUE(secondBurst->destroyRequested());
    // A Ref turns empty when its entity is destroyed, so it can be tested after the frame, when
    // the plain pointers would dangle.
    Ref<Entity> secondRef(second), secondBurstRef(secondBurst);
    frames(1);
    EXPECT_FALSE(secondRef);
    EXPECT_FALSE(secondBurstRef);

    EXPECT_EQ(Robot_AudioManager::instance.get(), first);
    EXPECT_EQ(Robot_Particaleffect::instance.get(), firstBurst);
    ASSERT_NE(find("SoundsA"), nullptr);
    ASSERT_NE(find("BurstA"), nullptr);
    audio().takeEvents();
    Robot_AudioManager::instance->RobotPlaysound("pop");
    auto events = audio().takeEvents();
    ASSERT_EQ(events.size(), 1u);
    // Both scenes define a sound named pop with different clips, so the clip shows whose table
    // answered.
    EXPECT_EQ(events[0].clip, "popA");

    Robot_Particaleffect::instance->Robotplaypop();
    auto* particles = find("BurstA")->getComponent<ParticleSystem>();
    // Exactly one burst on the first scene's particle system: the call reached the surviving
    // entity, and the second scene's load had not set it off.
    EXPECT_EQ(particles->burstCount(), 1);
    EXPECT_TRUE(particles->isPlaying());
}

}  // namespace
}  // namespace gf::test
