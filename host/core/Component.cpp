// Component base: the hooks' defaults and the helpers every component shares.
#include "host/core/Component.h"

#include "host/core/Entity.h"
#include "host/core/Host.h"

namespace gf {

Component::~Component() {
    if (listed_) {
        host_->unlistComponent(*this);
    }
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    if (entity_ != nullptr && listed_) {
        entity_->noteChanged();  // colliders leave or rejoin their world
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && (entity_ == nullptr || entity_->activeInHierarchy());
}

void Component::startSequence(Sequence sequence) {
    host_->scheduler().start(*this, std::move(sequence), host_->time());
}

void Component::invoke(const std::string& op, float seconds) {
    host_->scheduler().invoke(*this, op, seconds, host_->time());
}

void Component::adoptDetached(Host& host) {
    host_ = &host;
    host.objects().add(*this);
}

}  // namespace gf
