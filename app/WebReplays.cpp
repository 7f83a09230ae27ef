// Replays of the page: a download, a copy in the browser's storage, and the recording's memory
// shown to the page so that it can still save it after the game stopped.
#include "app/WebReplays.h"

#include <ctime>
#include <fstream>
#include <string>

#include "platform/script/ReplayRecorder.h"

extern "C" {
// library_gearfuse.js
void gearfuse_prefs_sync();
void gearfuse_replay_download(const char* text, int size, const char* name);
void gearfuse_replay_view(const void* view);
}

namespace gf {

WebReplays::WebReplays(ReplayRecorder& recorder) : recorder_(recorder) {
    gearfuse_replay_view(&recorder_.view());
}

ReplayKeeper::Saved WebReplays::saveReplay() {
    std::string text = recorder_.script();
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char name[64];
    std::strftime(name, sizeof name, "gearfuse-replay-%Y%m%d-%H%M%S.jsonl", &utc);
    {
        std::ofstream kept(kLastReplay, std::ios::binary | std::ios::trunc);
        kept << text;
        kept.flush();
        if (kept) {
            gearfuse_prefs_sync();  // IndexedDB takes the folder's changes in one go
        }
    }
    gearfuse_replay_download(text.data(), static_cast<int>(text.size()), name);
    return {true, std::string("Replay downloaded: ") + name};
}

}  // namespace gf
