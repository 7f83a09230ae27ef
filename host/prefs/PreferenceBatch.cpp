// The scope of one player action's saves.
#include "host/prefs/PreferenceBatch.h"

#include "host/prefs/PreferenceStore.h"

namespace gf {

PreferenceBatch::PreferenceBatch(PreferenceStore& store) : store_(store) {
    store_.beginBatch();
}

PreferenceBatch::~PreferenceBatch() {
    commit();
}

bool PreferenceBatch::commit() {
    if (open_) {
        open_ = false;
        saved_ = store_.endBatch();
    }
    return saved_;
}

}  // namespace gf
