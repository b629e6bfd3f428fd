#include "app/ServicesOverlay.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/AchievementList.h"
#include "app/CardLayer.h"
#include "app/LabelFitting.h"
#include "app/OverlayWidgets.h"
#include "platform/services/AccessPoint.h"
#include "platform/services/GameServices.h"
#include "platform/services/ServicesHub.h"

namespace nestovo::app {

namespace {

using scene::HorizontalAlignment;
using scene::LabelNode;
using scene::Node;
using scene::SpriteNode;

// Sizes and margins here are in card units; layOut multiplies them by the unit it gets from
// CardLayer for the current view.
constexpr double kAccessPointSize = 72.0;
constexpr double kCornerMargin = 20.0;
constexpr double kSheetFadeSeconds = 0.3;
constexpr Size kButtonSize{260, 80};
constexpr Size kPanelSize{600, 400};
// Widest the player's name may be drawn, used both for the label itself and when its plate is
// measured.
constexpr double kAccessPointNameRoom = 300.0;
const Color kPlateColor{0.10, 0.12, 0.16, 0.85};
const Color kEarnedColor{0.20, 0.62, 0.30, 1.0};
const Color kLockedColor{0.55, 0.55, 0.55, 1.0};

std::shared_ptr<SpriteNode> box(std::string name, Size size, Color color, double alpha = 1.0) {
    return overlayBox(std::move(name), size, color, alpha);
}

std::shared_ptr<LabelNode> label(std::string name, std::string text, double size, Color color,
                                 HorizontalAlignment align = HorizontalAlignment::Center, bool bold = false) {
    return overlayLabel(std::move(name), std::move(text), size, color, align, bold);
}

std::shared_ptr<SpriteNode> button(std::string name, std::string text, Point at, Color color) {
    return overlayButton(name, std::move(text), at, kButtonSize, color);
}

// Does nothing when the path leads to no node or to one that is not a label.
void setText(Node& parent, std::string_view path, std::string text) {
    if (auto node = std::dynamic_pointer_cast<LabelNode>(parent.findDescendant(path))) node->setText(std::move(text));
}

}  // namespace

// These are the same five names activate branches on; keep the two lists in step when a button is
// added or renamed.
ServicesOverlay::ServicesOverlay(services::ServicesHub& services)
    : services_(services), layer_({"AccessPoint", "SignIn", "NotNow", "Done", "SignOut"}) {
    build();
}

ServicesOverlay::~ServicesOverlay() = default;

// Makes the whole node tree. The dashboard's own labels start empty because refreshDashboard and
// refreshBoard fill them by name, so a name changed here must change there too.
void ServicesOverlay::build() {
    scene::Scene& root = layer_.root();
    accessPoint_ = box("AccessPoint", {kAccessPointSize, kAccessPointSize}, kPlateColor);
    accessPoint_->addChild(label("AccessPointIcon", "\u2605", 40, Color{1.0, 0.84, 0.25, 1.0}));
    // The player's name sits on a plate of its own, so it reads on every level colour, night
    // included (the plate is sized to the name in layOut).
    accessPointPlate_ = box("AccessPointPlate", {0, kAccessPointSize * 0.6}, kPlateColor);
    accessPoint_->addChild(accessPointPlate_);
    accessPointHighlight_ =
        label("AccessPointHighlight", services_.localPlayer().alias(), 24, Color::white(), HorizontalAlignment::Left);
    accessPointHighlight_->setPosition({kAccessPointSize / 2 + 14, 0});
    accessPointHighlight_->setMaximumWidth(kAccessPointNameRoom);
    accessPoint_->addChild(accessPointHighlight_);
    accessPoint_->setHidden(true);
    root.addChild(accessPoint_);

    // The sign-in sheet: a dimmed game behind a small panel with two answers.
    auto [sheet, panel] =
        overlayCard("SignInSheet", "SignIn", kPanelSize, services_.localized("Sign in to game services"), 34, 120);
    sheetNode_ = sheet;
    auto message =
        label("SignInMessage", services_.localized("Keep your achievements and scores."), 26, kOverlayInkColor);
    // A translation may be longer than the English text, so the message is fitted to the panel's
    // width less the inset on both sides.
    shrinkToFit(*message, kPanelSize.width - 2 * kOverlayTextInset);
    message->setPosition({0, 40});
    panel->addChild(message);
    panel->addChild(button("SignIn", services_.localized("Sign In"), {140, -110}, kOverlayButtonColor));
    panel->addChild(button("NotNow", services_.localized("Not Now"), {-140, -110}, kOverlayQuietColor));
    sheetNode_->setHidden(true);
    root.addChild(sheetNode_);

    // The dashboard: every achievement with its species, earned or locked, and the best score.
    dashboardNode_ = Node::make();
    dashboardNode_->setName("Dashboard");
    dashboardNode_->addChild(box("DashboardBackdrop", kOverlayDimmerSize, Color{0.06, 0.08, 0.10, 1.0}, 0.92));
    dashboardNode_->addChild(label("DashboardTitle", "", 40, Color::white(), HorizontalAlignment::Center, true));
    dashboardNode_->childNodeWithName("DashboardTitle")->setPosition({0, 430});
    dashboardNode_->addChild(label("Player", "", 26, Color{0.8, 0.8, 0.8, 1.0}));
    dashboardNode_->childNodeWithName("Player")->setPosition({0, 380});
    dashboardNode_->addChild(label("BestScore", "", 30, Color::white()));
    dashboardNode_->childNodeWithName("BestScore")->setPosition({0, -320});
    // The shared board, when one is chosen: its top ten and the player's rank.
    auto board = Node::make();
    board->setName("Board");
    board->addChild(label("BoardRank", "", 26, Color::white()));
    board->childNodeWithName("BoardRank")->setPosition({0, -360});
    // Ten fixed lines, 24 apart: Board-1 lies at -64 and Board-10 at -280, which keeps them above
    // BestScore at -320 and BoardRank at -360.
    for (int n = 1; n <= 10; ++n) {
        board->addChild(label("Board-" + std::to_string(n), "", 20, Color{0.85, 0.85, 0.85, 1.0}));
        board->childNodeWithName("Board-" + std::to_string(n))->setPosition({0, -40.0 - 24.0 * n});
    }
    board->setHidden(true);
    dashboardNode_->addChild(board);
    dashboardNode_->addChild(button("Done", services_.localized("Done"), {150, -420}, kOverlayButtonColor));
    dashboardNode_->addChild(button("SignOut", services_.localized("Sign Out"), {-150, -420}, kOverlayQuietColor));
    dashboardNode_->setHidden(true);
    root.addChild(dashboardNode_);

    noticeNode_ = box("Notice", {560, 44}, kPlateColor, 0.8);
    noticeNode_->addChild(label("NoticeText", "", 22, Color::white()));
    noticeNode_->setHidden(true);
    root.addChild(noticeNode_);
}

void ServicesOverlay::setNotice(const std::string& text) {
    // Clearing a notice that is already hidden returns at once, so the call costs little when
    // repeated.
    if (noticeNode_->isHidden() && text.empty()) return;
    setText(*noticeNode_, "NoticeText", text);
    noticeNode_->setHidden(text.empty());
}

// The overlay is modal from this call on, even while an animated sheet is still transparent,
// because isSheetShown looks at the held sheet and not at the fade. A null sheet changes nothing.
void ServicesOverlay::presentSignInSheet(services::SignInSheetPtr sheet, bool animated) {
    if (!sheet) return;
    sheet_ = std::move(sheet);
    sheetFade_ = animated ? 0.0 : 1.0;
    sheetNode_->setHidden(false);
    sheetNode_->setAlpha(animated ? 0.0 : 1.0);
}

// The hidden flags are set before layOut runs, since the name's visibility is one of the inputs
// that decide whether the layout is made again.
void ServicesOverlay::update(double dt, const scene::View& view) {
    const auto& accessPoint = services_.accessPoint();
    accessPoint_->setHidden(!accessPoint.active);
    accessPointHighlight_->setHidden(!accessPoint.showHighlights);
    if (sheet_ && sheetFade_ < 1.0) {
        // The fade grows by the share of 0.3 seconds that has passed: a dt of 0.03 adds 0.1, so
        // ten such updates finish it. The cap keeps a long frame from pushing the alpha above 1.
        sheetFade_ = std::min(1.0, sheetFade_ + dt / kSheetFadeSeconds);
        sheetNode_->setAlpha(sheetFade_);
    }
    layOut(view);
}

void ServicesOverlay::layOut(const scene::View& view) {
    layer_.follow(view);
    const scene::View::VisibleRect visible = view.visibleSceneRect();
    // The layout follows only these; most frames change none of them, and measuring the name
    // is the dear part. (The visible corners, not what makes them: how the view frames its
    // scene is the view's business.)
    const scene::Scene* shownScene = view.scene();
    const double unit = CardLayer::unit(view);
    // For a finger the access point grows, margin and all, and keeps clear of the screen's insets.
    const LayoutInputs inputs{visible,
                              fingers_.safeRect(view),
                              fingers_.scale(view, unit, kAccessPointSize),
                              shownScene ? shownScene->size() : Size{},
                              static_cast<int>(services_.accessPoint().location),
                              accessPointHighlight_->isHidden(),
                              view.textScale()};
    if (laidOut_ && *laidOut_ == inputs && laidOutName_ == accessPointHighlight_->text()) return;
    laidOut_ = inputs;
    laidOutName_ = accessPointHighlight_->text();
    const Point centre = CardLayer::centre(view);
    sheetNode_->setPosition(centre);
    sheetNode_->setScale(unit);
    dashboardNode_->setPosition(centre);
    dashboardNode_->setScale(unit);
    noticeNode_->setPosition({centre.x, visible.y0 + 40 * unit});
    noticeNode_->setScale(unit);

    // The access point keeps to its corner; leading is the left in our left-to-right texts.
    const double corner = inputs.corner;
    const scene::View::VisibleRect& safe = inputs.safe;
    const double inset = (kCornerMargin + kAccessPointSize / 2) * corner;
    const auto location = services_.accessPoint().location;
    const bool leading = location == services::AccessPointLocation::TopLeading ||
                         location == services::AccessPointLocation::BottomLeading;
    const bool top =
        location == services::AccessPointLocation::TopLeading || location == services::AccessPointLocation::TopTrailing;
    accessPoint_->setPosition({leading ? safe.x0 + inset : safe.x1 - inset, top ? safe.y1 - inset : safe.y0 + inset});
    accessPoint_->setScale(corner);
    accessPointHighlight_->setHorizontalAlignment(leading ? HorizontalAlignment::Left : HorizontalAlignment::Right);
    accessPointHighlight_->setPosition({(leading ? 1 : -1) * (kAccessPointSize / 2 + 14), 0});
    // The plate fits the name as drawn, larger text included (a name's room is up to half the page).
    const double drawnSize = accessPointHighlight_->scaledFontSize(view.textScale(), kAccessPointNameRoom);
    const double nameWidth =
        accessPointHighlight_->text().empty() ? 0.0 : accessPointHighlight_->textBoxAtSize(drawnSize).width;
    accessPointPlate_->setHidden(accessPointHighlight_->isHidden() || nameWidth <= 0.0);
    accessPointPlate_->setSize({nameWidth + 20, kAccessPointSize * 0.6});
    accessPointPlate_->setPosition({(leading ? 1 : -1) * (kAccessPointSize / 2 + 4 + (nameWidth + 20) / 2), 0});
}

// Called only from openDashboard, so the page shows the state at the moment it opened and does not
// follow later changes.
void ServicesOverlay::refreshDashboard() {
    setText(*dashboardNode_, "DashboardTitle", services_.localized("Achievements"));
    setText(*dashboardNode_, "Player", services_.localPlayer().alias());
    const auto entries = achievementList(services_);
    // With the board below them the achievement rows close up.
    const bool boardShown = board_ && board_->enabled;
    // With the board, nine rows 40 apart run from 330 down to 10 and clear Board-1 at -64. Without
    // it they are 64 apart, from 300 down to -212, still above BestScore.
    double y = boardShown ? 330 : 300;
    for (const auto& entry : entries) {
        const std::string rowName = "Achievement-" + entry.identifier;
        scene::NodePtr row = dashboardNode_->childNodeWithName(rowName);
        // A row is made the first time its achievement is listed and found by name afterwards, so
        // opening the dashboard again adds no duplicates.
        if (!row) {
            row = Node::make();
            row->setName(rowName);
            row->addChild(label("Name", "", 28, Color::white(), HorizontalAlignment::Left));
            row->addChild(label("Status", "", 26, kLockedColor, HorizontalAlignment::Right));
            row->childNodeWithName("Name")->setPosition({-300, 0});
            row->childNodeWithName("Status")->setPosition({300, 0});
            dashboardNode_->addChild(row);
        }
        row->setPosition({0, y});
        y -= boardShown ? 40 : 64;
        setText(*row, "Name", entry.speciesName);
        // Used without a check because each row is created above with a Status label.
        auto status = std::dynamic_pointer_cast<LabelNode>(row->childNodeWithName("Status"));
        status->setText(services_.localized(entry.earned ? "Earned" : "Locked"));
        status->setFontColor(entry.earned ? kEarnedColor : kLockedColor);
    }
    // The test below asks whether a score exists, not what it is: a stored 0 is shown as a score.
    const auto best = services_.gameServicesStore().record().bestScore(services_.gameServices().leaderboardID());
    setText(
        *dashboardNode_, "BestScore",
        best ? services_.localized("Best score") + ": " + std::to_string(*best) : services_.localized("No score yet"));
    refreshBoard();
}

void ServicesOverlay::refreshBoard() {
    // Stands in for a missing status, so the code below can read the board without null checks.
    const BoardStatus none;
    const BoardStatus& board = board_ ? *board_ : none;
    scene::Node& node = *dashboardNode_->childNodeWithName("Board");
    node.setHidden(!board.enabled);
    if (!board.enabled) return;
    const std::string verified = services_.localized("verified");
    for (int n = 1; n <= 10; ++n) {
        // Lines past the end of the list are set to empty text. With three entries, Board-4 to
        // Board-10 are cleared, and nothing remains from a longer list shown earlier.
        const auto index = static_cast<std::size_t>(n - 1);
        setText(node, "Board-" + std::to_string(n),
                index < board.top.size() ? std::to_string(board.top[index].rank) + ". " + board.top[index].name + "  " +
                                               std::to_string(board.top[index].score) + "  (" + verified + ")"
                                         : "");
    }
    std::string rank;
    // The order of the cases matters: without a player name there is nothing to rank, and a known
    // rank is shown whether or not the board is reachable now. Only when there is no rank does
    // reachable choose between the two explanations. A rank without a best score prints 0.
    if (board.player.empty())
        rank = services_.localized("Shared board: not joined");
    else if (board.rank)
        rank = board.player + ": " + services_.localized("rank") + " " + std::to_string(*board.rank) + ", " +
               std::to_string(board.best.value_or(0)) + " (" + verified + ")";
    else
        rank =
            board.player + ": " + services_.localized(board.reachable ? "no verified score yet" : "board not reached");
    setText(node, "BoardRank", rank);
}

void ServicesOverlay::openDashboard() {
    // Filled before it is unhidden, so the texts of the previous opening are not shown.
    refreshDashboard();
    dashboardOpen_ = true;
    dashboardNode_->setHidden(false);
}

void ServicesOverlay::closeDashboard() {
    dashboardOpen_ = false;
    dashboardNode_->setHidden(true);
    // Runs last, when isDashboardOpen already answers false, so the callback finds the overlay
    // closed.
    if (dashboardFinished_) dashboardFinished_();
}

void ServicesOverlay::answerSheet(bool accepted) {
    // The sheet is taken out of the member and its panel hidden before it is answered. If the
    // answer leads straight to a new sheet being presented, clearing the member afterwards would
    // wipe out that new sheet.
    services::SignInSheetPtr sheet = std::move(sheet_);
    sheet_ = nullptr;
    sheetNode_->setHidden(true);
    if (!sheet) return;
    if (accepted)
        sheet->accept();
    else
        sheet->decline();
}

void ServicesOverlay::activate(const std::string& name) {
    if (name == "AccessPoint") {
        // Ignored while the dashboard is already open or the access point is switched off.
        if (!dashboardOpen_ && services_.accessPoint().active) openDashboard();
    } else if (name == "SignIn" || name == "NotNow") {
        answerSheet(name == "SignIn");
    } else if (name == "Done") {
        closeDashboard();
    } else if (name == "SignOut") {
        // Signing out comes before closing, because closeDashboard runs the finished callback and
        // that must come after the sign-out.
        services_.localPlayer().signOut();
        closeDashboard();
    }
}

bool ServicesOverlay::wouldTake(Point sceneLocation) const {
    // While modal, the overlay claims every point, even where none of its nodes lies.
    if (isModal()) return true;
    if (accessPoint_->isHidden()) return false;
    const scene::NodePtr hit = layer_.nodeAt(sceneLocation);
    // A hit on the root itself means bare space, which belongs to the game. For other hits the
    // walk up the parents is needed because the touched node may be the notice's label and not the
    // notice.
    if (!hit || hit.get() == &layer_.root()) return false;
    // The notice is only read: touches through it reach the game.
    for (const Node* node = hit.get(); node; node = node->parent())
        if (node == noticeNode_.get()) return false;
    return true;
}

// isModal is read before the layer handles the touch, so the tap that closes the sheet or
// dashboard is itself still treated as modal and taken.
bool ServicesOverlay::touch(scene::TouchPhase phase, int touchId, Point sceneLocation) {
    // Beside the sheet and the dashboard, only the access point takes touches: the notice is
    // only read, and touches through it reach the game.
    return layer_.touch(phase, touchId, sceneLocation, isModal(),
                        [this](const std::string& button) { activate(button); });
}

void ServicesOverlay::appendTo(scene::DrawList& out) const {
    if (accessPoint_->isHidden() && sheetNode_->isHidden() && dashboardNode_->isHidden() && noticeNode_->isHidden())
        return;
    layer_.appendTo(out);
}

}  // namespace nestovo::app
