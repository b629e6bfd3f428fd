#pragma once

namespace nestovo::services {

/// The corner where the access point stands.
enum class AccessPointLocation { TopLeading, TopTrailing, BottomLeading, BottomTrailing };

/// The small game-services button shown over the game while active; touching it opens the
/// dashboard. The program draws it (an overlay node); these are its settings. Main thread only.
class AccessPoint {
public:
    AccessPointLocation location = AccessPointLocation::TopLeading;
    bool showHighlights = false;
    bool active = false;
};

}  // namespace nestovo::services
