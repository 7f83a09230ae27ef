// The sound manager: registration, one audio source per table entry, play and pause by name.
#include "presentation/Robot_AudioManager.h"

#include "host/audio/AudioMixerGroup.h"
#include "host/audio/AudioSource.h"
#include "host/core/Entity.h"
#include "host/core/Host.h"
#include "host/core/RecordReader.h"
#include "host/prefs/PreferenceStore.h"
#include "host/scene/AudioClip.h"

namespace gf {

// Plays a table of named sounds through one audio source per entry, with the player's two switches
// applied as a gain of 1 or 0. onCreate claims the run's slot and makes the sources, and the
// static calls go through that slot. A play finds its entry by name, draws a fresh volume and
// pitch, and starts the source. The switches live in the preference store, which is read again
// whenever a gain is needed, so no second copy can drift from it.
ClassSlot<Robot_AudioManager> Robot_AudioManager::instance;

namespace {

// The ranges a designer may give an entry; a value outside them is refused with the file.
void checkRange(RecordReader& r, const char* key, float v, float low, float high,
                const char* expected) {
    // A key left out is not checked, as the entry's default stands. The test is written as "not
    // inside" so that a NaN, for which both comparisons are false, is refused too.
    if (r.has(key) && !(v >= low && v <= high)) {
        r.fail(key, expected);
    }
}

}  // namespace

void FieldCodec<Robot_Sound>::read(const nlohmann::json& j, Robot_Sound& v, LoadContext& ctx) {
    // `source` is made at run time and is not offered to the designer.
    RecordReader r(j, ctx, "sound",
                   {"name", "clip", "volume", "volumeVariance", "pitch", "pitchVariance", "loop",
                    "mixerGroup"});
    // Read into a new entry and moved to `v` at the end, so a left-out field gets the default and
    // not whatever `v` held before.
    Robot_Sound s;
    r.get("name", s.name);
    r.get("clip", s.clip);
    r.get("volume", s.volume);
    r.get("volumeVariance", s.volumeVariance);
    r.get("pitch", s.pitch);
    r.get("pitchVariance", s.pitchVariance);
    r.get("loop", s.loop);
    r.get("mixerGroup", s.mixerGroup);
    checkRange(r, "volume", s.volume, 0.0f, 1.0f, "a number from 0 to 1");
    checkRange(r, "volumeVariance", s.volumeVariance, 0.0f, 1.0f, "a number from 0 to 1");
    checkRange(r, "pitch", s.pitch, 0.1f, 3.0f, "a number from 0.1 to 3");
    checkRange(r, "pitchVariance", s.pitchVariance, 0.0f, 1.0f, "a number from 0 to 1");
    v = std::move(s);
}

nlohmann::json FieldCodec<Robot_Sound>::write(const Robot_Sound& v) {
    return nlohmann::json{{"name", v.name},
                          {"clip", FieldCodec<AudioClipRef>::write(v.clip)},
                          {"volume", v.volume},
                          {"volumeVariance", v.volumeVariance},
                          {"pitch", v.pitch},
                          {"pitchVariance", v.pitchVariance},
                          {"loop", v.loop},
                          {"mixerGroup", FieldCodec<AudioMixerGroupRef>::write(v.mixerGroup)},
                          {"source", componentRefToJson(v.source.get())}};
}

void Robot_AudioManager::declare(TypeDecl<Robot_AudioManager>& d) {
    d.field("mixerGroup", &Robot_AudioManager::mixerGroup);
    d.field("sounds", &Robot_AudioManager::sounds);
    d.op("RobotPlaysound", &Robot_AudioManager::RobotPlaysound);
    d.op("RobotPause", &Robot_AudioManager::RobotPause);
    d.op("RobotSetSound", &Robot_AudioManager::RobotSetSound);
    d.op("RobotSetMusic", &Robot_AudioManager::RobotSetMusic);
}

void Robot_AudioManager::onCreate() {
    if (!instance.claimForRun(*this)) {
        return;  // one table serves the run: a later manager leaves with its table
    }

    for (Robot_Sound& s : sounds) {
        // Each entry has a source to itself, so different sounds can overlap and pausing one
        // leaves the others playing. Volume and pitch are not set here, because RobotPlaysound
        // sets both before it starts the source.
        auto& source = entity().addComponent<AudioSource>();
        source.clip = s.clip;
        source.loop = s.loop;
        source.outputAudioMixerGroup = mixerGroup;
        s.source = &source;
    }
}

Robot_Sound* Robot_AudioManager::entry(const std::string& sound) {
    for (Robot_Sound& s : sounds) {
        if (s.name == sound) {
            return &s;
        }
    }
    host().log().warning("Sound: " + sound + " not found!");
    return nullptr;
}

void Robot_AudioManager::RobotPlaysound(const std::string& sound) {
    Robot_Sound* s = entry(sound);
    // An entry can be found and still have no source, since sources are made only in onCreate by
    // the manager that claimed the slot.
    if (s == nullptr || !s->source) {
        return;
    }
    Random& random = host().random();
    // Volume first, then pitch: two independent draws over the full width of each spread.
    const float a = random.range(-s->volumeVariance / 2.0f, s->volumeVariance / 2.0f);
    const float b = random.range(-s->pitchVariance / 2.0f, s->pitchVariance / 2.0f);
    // With volume 0.75 and variance 0.1, `a` lies within 0.05 either side of zero, so the volume
    // falls between 0.7125 and 0.7875. A switched-off entry is multiplied down to 0 but is started
    // all the same.
    s->source->volume = s->volume * (1.0f + a) * switchGain(*s);
    s->source->pitch = s->pitch * (1.0f + b);
    s->source->play();
}

void Robot_AudioManager::RobotPause(const std::string& sound) {
    Robot_Sound* s = entry(sound);
    if (s == nullptr || !s->source) {
        return;
    }
    s->source->pause();
}

void Robot_AudioManager::Play(const std::string& sound) {
    if (Robot_AudioManager* manager = instance.get()) {
        manager->RobotPlaysound(sound);
    }
}

void Robot_AudioManager::PlaySpaced(const std::string& sound, double gap) {
    Robot_AudioManager* manager = instance.get();
    if (manager == nullptr) {
        return;
    }
    const double now = manager->host().time();
    // try_emplace stores `now` only for a sound not yet in the map, and otherwise hands back the
    // earlier time. With a gap of 0.1, after a start at 5.00 a request at 5.06 is dropped and one
    // at 5.12 plays.
    auto [it, first] = manager->lastSpaced_.try_emplace(sound, now);
    if (!first && now - it->second < gap) {
        return;
    }
    // Only a request that gets through moves the time. If dropped ones moved it as well, a steady
    // stream of hits would keep pushing the next start away and fall silent.
    it->second = now;
    manager->RobotPlaysound(sound);
}

bool Robot_AudioManager::soundOn() const {
    return host().prefs().getInt(kSoundKey, 1) != 0;
}

bool Robot_AudioManager::musicOn() const {
    return host().prefs().getInt(kMusicKey, 1) != 0;
}

void Robot_AudioManager::RobotSetSound(int on) {
    // Stored before applySwitches runs, because the gains are read back from the store; in the
    // other order the sources would get the old setting. Any value other than 0 is kept as 1.
    host().prefs().setInt(kSoundKey, on != 0 ? 1 : 0);
    applySwitches();
}

void Robot_AudioManager::RobotSetMusic(int on) {
    host().prefs().setInt(kMusicKey, on != 0 ? 1 : 0);
    applySwitches();
}

float Robot_AudioManager::switchGain(const Robot_Sound& s) const {
    return (s.loop ? musicOn() : soundOn()) ? 1.0f : 0.0f;
}

void Robot_AudioManager::applySwitches() {
    // The spread is drawn again at the next play; music has none, so it comes back as it was.
    for (const Robot_Sound& s : sounds) {
        if (AudioSource* source = s.source.get()) {
            // Only the volume is written: playback position and pitch stay as they are, so a
            // switch takes effect in the middle of a sound.
            source->volume = s.volume * switchGain(s);
        }
    }
}

}  // namespace gf
