// The notice that the player's progress is not being saved: the save file could not be read (it
// is left as it is), another game is using it, or the last save failed ("Progress could not be
// saved: the disk is full"), or the save file was damaged. It also says when a scene of the game
// could not be loaded (a file of it missing or damaged), until one loads. One for the whole run,
// made by the run file, over every scene; it shows while the trouble lasts and goes once a save
// works again. A later copy removes its own entity, like the sound manager.
#pragma once

#include <optional>
#include <string>

#include "host/core/ClassSlot.h"
#include "host/core/Component.h"
#include "host/core/Ref.h"
#include "host/core/TypeRegistry.h"

namespace gf {

class PreferenceStore;
class Text;

class Robot_SaveNotice : public Component {
  public:
    static void declare(TypeDecl<Robot_SaveNotice>& d);

    static ClassSlot<Robot_SaveNotice> instance;

    Ref<Text> label;      // the message
    Ref<Entity> backing;  // the strip behind it, shown with it

    void onCreate() override;
    void onUpdate() override;

    // The words for the store's trouble now; empty when progress is being saved.
    static std::string message(const PreferenceStore& store);
    // The words for a scene that could not be loaded; empty for none.
    static std::string loadFailure(std::optional<int> scene);

  private:
    int seen_ = -1;  // the store's trouble revision last shown
    std::optional<int> seenFailedLoad_;
    bool showing_ = false;
};

}  // namespace gf
