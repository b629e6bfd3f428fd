#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/CardLayer.h"
#include "app/FingerFit.h"
#include "app/board/BoardStatus.h"
#include "platform/core/Geometry.h"
#include "platform/scene/DrawList.h"
#include "platform/scene/LabelNode.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SpriteNode.h"
#include "platform/scene/Touch.h"
#include "platform/scene/View.h"
#include "platform/services/ServicesHub.h"
#include "platform/services/SignInSheet.h"

namespace nestovo::app {

/// What the game services show over the game, as a node tree of its own drawn on top of the
/// scene: the sign-in sheet, the access point in its corner and the dashboard it opens. Laid out
/// in the presented scene's coordinates over the part of the scene the viewport shows. Touches are
/// offered here first; the sheet and the dashboard take every touch while they are up.
///
/// Node names (what automation taps): "AccessPoint"; "SignInSheet" with the buttons "SignIn" and
/// "NotNow"; "Dashboard" with "Achievement-0001" … "Achievement-0009" (each holding the labels
/// "Name" and "Status"), "BestScore", "Board" (shown while a shared board is chosen: "BoardRank" and
/// "Board-1" … "Board-10"), "Done" and "SignOut"; "Notice" with its label "NoticeText",
/// a discreet line at the foot of the screen (progress not being saved).
class ServicesOverlay {
public:
    /// The overlay of `services` (they must outlive it).
    explicit ServicesOverlay(services::ServicesHub& services);
    ~ServicesOverlay();
    ServicesOverlay(const ServicesOverlay&) = delete;
    ServicesOverlay& operator=(const ServicesOverlay&) = delete;

    /// Shows a sign-in sheet (fading in when `animated`); it stays until the player answers it.
    void presentSignInSheet(services::SignInSheetPtr sheet, bool animated);
    /// Shows a discreet notice at the foot of the screen; an empty text hides it. It takes no touches.
    void setNotice(const std::string& text);
    /// The shared board's status to show on the dashboard (not owned; nullptr: no board).
    void setBoardStatus(const BoardStatus* status) { board_ = status; }
    const BoardStatus* boardStatus() const { return board_; }
    /// Runs when the dashboard closes (Done, or after Sign Out).
    void setDashboardFinished(std::function<void()> finished) { dashboardFinished_ = std::move(finished); }

    /// For a finger: the access point is never smaller than the fit's pixels across and keeps out
    /// of its insets, as the pause card's corner controls do. Neither unless called.
    void fitForFingers(FingerFit fit) { fingers_ = std::move(fit); }

    /// Follows the access point's settings, lays everything out over `view`'s visible part of
    /// its scene, and runs the fades.
    void update(double dt, const scene::View& view);
    /// Offers a touch (scene coordinates). True when the overlay took it: the game must not see it.
    bool touch(scene::TouchPhase phase, int touchId, Point sceneLocation);
    /// Whether a touch beginning at this point would go to the overlay.
    bool wouldTake(Point sceneLocation) const;
    /// Appends the overlay's pictures to the top layer of `out`, after the game's.
    void appendTo(scene::DrawList& out) const;

    bool isSheetShown() const { return sheet_ != nullptr; }
    bool isDashboardOpen() const { return dashboardOpen_; }
    /// The sheet or the dashboard is up: the game gets no touches.
    bool isModal() const { return isSheetShown() || isDashboardOpen(); }

    /// The overlay's root (its children are the overlay nodes).
    scene::Scene& root() { return layer_.root(); }
    const scene::Scene& root() const { return layer_.root(); }

private:
    void build();
    void layOut(const scene::View& view);
    void openDashboard();
    void closeDashboard();
    void answerSheet(bool accepted);
    void activate(const std::string& button);
    void refreshDashboard();
    void refreshBoard();

    // What the last layout was made for.
    struct LayoutInputs {
        scene::View::VisibleRect visible;
        scene::View::VisibleRect safe;  // less the screen's insets, for the access point
        double corner = 1.0;            // the access point's scale
        Size sceneSize;
        int accessPointLocation = 0;
        bool highlightHidden = false;
        double textScale = 1.0;  // the name plate grows with the player's text size
        bool operator==(const LayoutInputs&) const = default;
    };

    services::ServicesHub& services_;
    const BoardStatus* board_ = nullptr;
    CardLayer layer_;
    FingerFit fingers_;

    std::shared_ptr<scene::SpriteNode> accessPoint_;
    std::shared_ptr<scene::SpriteNode> accessPointPlate_;
    std::shared_ptr<scene::LabelNode> accessPointHighlight_;
    scene::NodePtr sheetNode_;
    scene::NodePtr dashboardNode_;
    scene::NodePtr noticeNode_;

    services::SignInSheetPtr sheet_;
    double sheetFade_ = 1.0;  // the sheet's fade-in, 0 … 1
    bool dashboardOpen_ = false;
    std::function<void()> dashboardFinished_;
    std::optional<LayoutInputs> laidOut_;
    std::string laidOutName_;  // the access point's name when last laid out
};

}  // namespace nestovo::app
