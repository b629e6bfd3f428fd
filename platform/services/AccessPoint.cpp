/*
 * Holds the one access point, built on first use.
 */
#include "platform/services/AccessPoint.h"

namespace nestovo::services {

AccessPoint& AccessPoint::shared() {
    static AccessPoint accessPoint;
    return accessPoint;
}

}  // namespace nestovo::services
