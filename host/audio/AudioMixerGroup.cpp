// Mixer group fields: groups are shared by name through the host's audio system.
#include "host/audio/AudioMixerGroup.h"

#include "host/audio/AudioSystem.h"
#include "host/core/Host.h"
#include "host/core/RecordReader.h"

namespace gf {

// Turns a scene field into a shared mixer group and back. The name found in the field is looked up
// in the host's AudioSystem, so fields that name the same group hold one object and hear the same
// volume. Writing gives only the name, so a volume set by an object is not written out.
void FieldCodec<AudioMixerGroupRef>::read(const nlohmann::json& j, AudioMixerGroupRef& v,
                                          LoadContext& ctx) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    std::string name;
    float volume = 1.0f;
    bool setsVolume = false;
    if (j.is_string()) {
        name = j.get<std::string>();
    } else if (j.is_object()) {
        RecordReader r(j, ctx, "a mixer group", {"name", "volume"});
        r.require("name", name);
        setsVolume = r.has("volume");
        r.get("volume", volume);
        if (volume < 0.0f) {
            r.fail("volume", "a volume of 0 or more");
        }
    } else {
        ctx.fail(kind(), j);
    }
    if (name.empty()) {
        ctx.fail("a mixer group name that is not empty", j);
    }
    auto* audio = ctx.host.service<AudioSystem>();
    // Without an audio system each read makes its own group, shared with no other field.
    v = audio != nullptr ? audio->mixerGroup(name) : std::make_shared<AudioMixerGroup>(name);
    // A plain name leaves the volume alone: "SFX" read after {"name": "SFX", "volume": 0.8} keeps
    // 0.8.
    if (setsVolume) {
        v->setVolume(volume);
    }
}

nlohmann::json FieldCodec<AudioMixerGroupRef>::write(const AudioMixerGroupRef& v) {
    return v ? nlohmann::json(v->name()) : nlohmann::json();
}

}  // namespace gf
