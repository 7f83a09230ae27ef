// Navigation agent fields as scene files give them.
#include "host/NavMeshAgent.h"

namespace gf {

void NavMeshAgent::declare(TypeDecl<NavMeshAgent>& d) {
    d.field("speed", &NavMeshAgent::speed);
    d.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    d.field("isStopped", &NavMeshAgent::stopped_);
    d.op("stop", &NavMeshAgent::stop);
    d.op("resume", &NavMeshAgent::resume);
}

}  // namespace gf
