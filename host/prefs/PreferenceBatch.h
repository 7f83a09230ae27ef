// One player action, one save: while a batch is open, the store's writes change its values only;
// when the outermost batch ends (commit() or the end of its scope) they are written together in
// one atomic replace, so a crash leaves all of them or none.
#pragma once

namespace gf {

class PreferenceStore;

class PreferenceBatch {
  public:
    explicit PreferenceBatch(PreferenceStore& store);
    ~PreferenceBatch();
    PreferenceBatch(const PreferenceBatch&) = delete;
    PreferenceBatch& operator=(const PreferenceBatch&) = delete;

    // Ends the batch. True when its values are saved (or an outer batch will save them); false
    // when the save failed: the values then hold for this run only, as a failed setInt's do.
    bool commit();

  private:
    PreferenceStore& store_;
    bool open_ = true;
    bool saved_ = true;
};

}  // namespace gf
