/*
 * Wires a store to one hub's services by position, following the struct's field order.
 */
#include "state/SaveStore.h"

#include "platform/services/ServicesHub.h"

namespace nestovo::state {

SaveStore SaveStore::of(services::ServicesHub& services) {
    return {&services.documents(), &services.writer(), &services.saveStatus(), &services.damagedFiles()};
}

}  // namespace nestovo::state
