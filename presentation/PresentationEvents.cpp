// The presentation's listeners to the events of battle/, board/ and flow/ (PresentationEvents.h).
#include "presentation/PresentationEvents.h"

#include <string_view>

#include "battle/Robot_Bots.h"
#include "battle/Robot_BotsManager.h"
#include "battle/SoundCue.h"
#include "board/Robot_Merge.h"
#include "flow/Robot_UiManager.h"
#include "host/core/Entity.h"
#include "presentation/Robot_AudioManager.h"
#include "presentation/Robot_Feedback.h"
#include "presentation/Robot_Haptics.h"
#include "presentation/Robot_OutcomeBeat.h"
#include "presentation/Robot_Particaleffect.h"
#include "presentation/TargetMarkers.h"

namespace gf {

namespace {

const Color kMergeSparks{1.0f, 0.85f, 0.35f, 1.0f};  // gold: a new, stronger fighter

void connectSounds(Host& host) {
    SoundCue::wanted.connect(host, [](const std::string& sound, double gap) {
        // A positive gap goes through the spaced start, which drops repeats that come too soon;
        // zero or less starts the sound at once.
        if (gap > 0.0) {
            Robot_AudioManager::PlaySpaced(sound, gap);
        } else {
            Robot_AudioManager::Play(sound);
        }
    });
    SoundCue::switched.connect(host, [](const char* key, int on, bool& applied) {
        Robot_AudioManager* audio = Robot_AudioManager::instance.get();
        // Returning here leaves `applied` as the sender set it, so the sender can tell that no
        // manager took the switch.
        if (audio == nullptr) {
            return;
        }
        // string_view compares the characters, where comparing the pointers would depend on where
        // the key is stored. Any key but the music one falls through to the sound switch.
        if (std::string_view(key) == SoundCue::kMusicKey) {
            audio->RobotSetMusic(on);
        } else {
            audio->RobotSetSound(on);
        }
        applied = true;
    });
}

void connectBattle(Host& host) {
    Robot_Bots::hitLanded.connect(host, &Robot_Feedback::showHit);
    // The first player fighter on the board brings the arrows that show whom each will meet.
    Robot_Bots::settled.connect(
        host, [](Entity& fighter, Entity&) { TargetMarkers::ensure(fighter.host()); });
    Robot_BotsManager::decided.connect(host, [](bool won) {
        if (!won) {
            return;
        }
        // The sound and the burst check their instances separately, so a run lacking one still
        // gets the other.
        if (Robot_AudioManager* audio = Robot_AudioManager::instance.get()) {
            audio->RobotPlaysound("pop");
        }
        if (Robot_Particaleffect* burst = Robot_Particaleffect::instance.get()) {
            burst->Robotplaypop();
        }
    });
}

void connectBoard(Host& host) {
    Robot_Merge::lifted.connect(
        host, [](Entity& fighter) { Robot_Haptics::Pulse(fighter.host(), Robot_Haptics::kLift); });
    Robot_Merge::merged.connect(host, [](Entity& fighter, Vec3 at) {
        Robot_Feedback::of(fighter).popIn();
        // The sparks start 0.4 above the merge point, so a merge at height 0 bursts at 0.4, clear
        // of the point itself.
        Robot_Feedback::burstAt(fighter.host(), at + Vec3(0.0f, 0.4f, 0.0f), kMergeSparks,
                                Robot_Feedback::kMergeBurst);
        Robot_Haptics::Pulse(fighter.host(), Robot_Haptics::kMerge);
    });
}

void connectFlow(Host& host) {
    Robot_UiManager::outcome.connect(host, [](Host& run, bool won) {
        // The beat plays for a win and a loss alike; the pulse is for a win. Pulse itself checks
        // the sound switch, so no check is needed here.
        Robot_OutcomeBeat::Play(won);
        if (won) {
            Robot_Haptics::Pulse(run, Robot_Haptics::kWin);
        }
    });
}

}  // namespace

void connectPresentationEvents(Host& host) {
    connectSounds(host);
    connectBattle(host);
    connectBoard(host);
    connectFlow(host);
}

}  // namespace gf
