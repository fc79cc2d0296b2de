// One simulator run: the real "Game" scene on a fresh world, moves played with the pointer.
#include <algorithm>
#include <cmath>

#include "ads/AdsSetup.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"
#include "engine/time/Tween.h"
#include "puzzle/board/Board.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/PiecePro.h"
#include "puzzle/board/PlatformPiece.h"
#include "puzzle/board/PuzzleInspect.h"
#include "puzzle/board/Tile.h"
#include "puzzle/board/TileContainer.h"
#include "puzzle/boosters/HammerBooster.h"
#include "puzzle/boosters/HandBooster.h"
#include "puzzle/boosters/RerollBooster.h"
#include "puzzle/levels/LevelControl.h"
#include "puzzle/sim/Sim.h"
#include "shell/MessageManager.h"
#include "shell/Scenes.h"
#include "shell/StageControl.h"

using Json = nlohmann::ordered_json;

namespace {

// Keeps times in the log to milliseconds: one frame, 0.016666..., is written as 0.017.
double Rounded(double t) {
    return std::round(t * 1000.0) / 1000.0;
}

// Projects the object's own position through the main camera and drops the depth. Empty when the
// world has no main camera.
std::optional<engine::Vec2> ScreenPoint(engine::Object& o) {
    engine::Camera* cam = engine::Camera::Main(o.world());
    if (!cam) return std::nullopt;
    engine::Vec3 s = cam->WorldToScreenPoint(o.position());
    return engine::Vec2{s.x, s.y};
}

// Looks the slot up by the tile's id among the container's children, so the order of the children
// does not matter. Null when there is no container or no such tile.
Tile* SlotTile(const LevelControl* level, int slot) {
    if (!level || !level->tileContainer) return nullptr;
    for (engine::Object* child : level->tileContainer->object().Children())
        if (Tile* t = child->Get<Tile>(); t && t->id == slot) return t;
    return nullptr;
}

// Being a child of the container is not enough: the tile must also hold pieces and be on the
// container's list. The test of t comes first and also covers a null level, since SlotTile finds
// no tile without one.
bool Offered(const LevelControl* level, const Tile* t) {
    if (!t || t->IsEmpty() || !level->tileContainer) return false;
    const auto& listed = level->tileContainer->tiles;
    return std::find(listed.begin(), listed.end(), t) != listed.end();
}

// Counts booster activations while it lives (they are announced synchronously).
struct TriggerWatch : IMessageHandle {
    // The handler is registered by its address, so the destructor has to take it off the bus
    // before the object goes out of scope. Without a bus both do nothing and count stays 0.
    TriggerWatch() {
        if (MessageManager* bus = MessageManager::Instance())
            bus->AddSubcriber(GameEventType::OnBoosterTrigger, this);
    }
    ~TriggerWatch() override {
        if (MessageManager* bus = MessageManager::Instance()) bus->RemoveEverywhere(this);
    }
    void Handle(const Message&) override { ++count; }
    int count = 0;
};

}  // namespace

SimSession::SimSession(SimScenario scenario, SimAds ads)
    : scenario_(std::move(scenario)), ads_(std::move(ads)) {}

SimSession::~SimSession() {
    // The world hears of the quit while everything still exists. The previous clock comes back
    // last, so that teardown still runs on the fake one. It is restored only if Start replaced it;
    // for a session that was not started there is nothing to undo.
    if (world_) world_->SendAppQuit();
    adsHandle_.reset();  // the ad network leaves before the world it draws in
    world_.reset();
    if (clock_) engine::Clock::SetSource(previousClock_);
}

Board* SimSession::board() const {
    LevelControl* l = level();
    return l ? l->board : nullptr;
}
// The level screen's singletons; a session owns the only world while it runs, so the instances are
// its own (and the lookups stay cheap enough to make every frame).
GameController* SimSession::game() const {
    // Without a world of its own the session reports no game, even if an instance exists
    // elsewhere; most methods rely on this null to handle a session before Start.
    return world_ ? GameController::Instance() : nullptr;
}
LevelControl* SimSession::level() const {
    return world_ ? LevelControl::Instance() : nullptr;
}

// Copies the entry behind a leading "time": ordered JSON keeps insertion order, so every logged
// event begins with its time.
void SimSession::Log(Json entry) {
    Json e;
    e["time"] = Rounded(engine::Time::time());
    for (auto it = entry.begin(); it != entry.end(); ++it) e[it.key()] = it.value();
    events_.push_back(std::move(e));
}

// Writes the log entry and also keeps the counters that the other methods watch: Drop compares
// placedPieces, RunUntilQuiet reads clears_, and PlayBooster compares hammers_ and swaps_. A kind
// that stops updating its counter makes those methods misjudge the move.
void SimSession::OnBoardEvent(const BoardEvent& e) {
    Json j;
    switch (e.kind) {
        case BoardEvent::Kind::Placed:
            j["event"] = "place";
            j["stack"] = e.slot;
            j["cell"] = e.cell;
            j["pieces"] = e.pieces;
            placedPieces += e.amount;
            break;
        case BoardEvent::Kind::Transfer:
            j["event"] = "transfer";
            j["from"] = e.from;
            j["to"] = e.to;
            j["amount"] = e.amount;
            break;
        case BoardEvent::Kind::Dropped:
            j["event"] = "dropped";
            j["from"] = e.from;
            j["to"] = e.to;
            j["amount"] = e.amount;
            break;
        case BoardEvent::Kind::Clear:
            j["event"] = "clear";
            j["cell"] = e.cell;
            j["color"] = e.color;
            j["amount"] = e.amount;
            // The log shows e.amount while the piece count takes e.removed; the conservation
            // totals must go on using the latter.
            clearedPieces += e.removed;
            ++clears_;
            break;
        case BoardEvent::Kind::Hammer:
            ++hammers_;
            j["event"] = "hammer";
            j["cell"] = e.cell;
            j["amount"] = e.amount;
            hammeredPieces += e.removed;
            break;
        case BoardEvent::Kind::Unlock:
            j["event"] = "unlock";
            j["cell"] = e.cell;
            break;
        case BoardEvent::Kind::Swap:
            j["event"] = "swap";
            j["from"] = e.from;
            j["to"] = e.to;
            ++swaps_;
            break;
    }
    Log(std::move(j));
}

// The one place where time passes: world and wall clock advance by the same frame, so durations
// measured on either agree.
void SimSession::Step() {
    world_->Step(kFrame);
    if (clock_) clock_->Advance(engine::TimeSpan::FromSeconds(kFrame));
    ++frames_;
    if (!subscribed_)
        if (Board* b = board()) {
            // The board exists only once the scene is up, so it is looked for after each frame
            // until found. The flag keeps it to one subscription; a second would log and count
            // every event twice.
            b->onEvent.Add([this](const BoardEvent& e) { OnBoardEvent(e); });
            subscribed_ = true;
        }
    // Checked after the frame has run, so "end" follows the events the board raised in that frame,
    // and it is logged once.
    if (!endLogged_ && Ended()) {
        endLogged_ = true;
        Log(Json{{"event", "end"}, {"result", Result()}});
    }
}

void SimSession::RunSeconds(double seconds) {
    // Rounds up to whole frames. 0.25 s is 15 frames; the small subtraction keeps a quotient a
    // hair above 15 from becoming 16.
    int n = static_cast<int>(std::ceil(seconds / kFrame - 1e-9));
    for (int i = 0; i < n; ++i) Step();
}

bool SimSession::Start(std::string* error) {
    // Seeded before the world exists, so that random draws made while the level is built are
    // covered by the seed as well.
    engine::Random::Seed(scenario_.seed.value_or(0));
    // A fixed day and time, so runs repeat exactly.
    previousClock_ = engine::Clock::Source();
    clock_ = std::make_shared<engine::FakeClock>(engine::DateTime(2024, 1, 1, 12, 0, 0));
    engine::Clock::SetSource(clock_);
    world_ = std::make_unique<engine::World>();
    world_->tweens().SetCapacity(1000);
    MessageManager::Ensure(*world_);
    // Only a scenario that watches a video needs the ad services (and their start-up chatter).
    const bool watchesVideos = std::any_of(scenario_.moves.begin(), scenario_.moves.end(),
                                           [](const SimMove& m) { return m.kind == SimMove::Kind::Ad; });
    if (ads_.install && watchesVideos) {
        adsHandle_ = ads_.install(*world_);
        engine::Object* services = world_->Create("Services");
        // The services are created before the "Game" scene is loaded and have to outlive that
        // load.
        world_->DontDestroyOnLoad(services);
        AddAdsServices(*services);
    }
    RegisterScenes(*world_);
    // Must precede the load, since the level picks its resource while the scene comes up.
    LevelControl::OverrideNextLevel(scenario_.resource);
    world_->scenes().Load("Game");
    // Counted from the scenario and not from the live board, which gives the conservation checks a
    // starting number that play cannot have changed.
    for (const LevelCell& c : scenario_.resource.board.cells)
        initialPieces += static_cast<int>(c.Slots().size());
    // The HUD's start sequence holds play for 2.5 s; then the first set is offered.
    for (int i = 0; i < static_cast<int>(10.0 / kFrame); ++i) {
        Step();
        GameController* g = game();
        if (g && g->isGamePlaying && board() && WaitingSetReady()) return true;
    }
    if (error) *error = "the level did not start (no board, or no stacks offered)";
    return false;
}

// A set counts as ready when at least one slot holds a stack and none of the filled ones is still
// moving or closed to the pointer. With all slots empty the answer is false, so the caller goes on
// waiting for the next set.
bool SimSession::WaitingSetReady() const {
    LevelControl* l = level();
    if (!l || !l->tileContainer) return false;
    bool any = false;
    for (Tile* t : l->tileContainer->tiles) {
        if (t->IsEmpty()) continue;
        any = true;
        // Still sliding in (or popping) from the side.
        if (t->object().ChildCount() > 1 &&
            world_->tweens().IsTweeningTarget(t->object().Child(t->object().ChildCount() - 1)))
            return false;
        // The pointer needs an enabled collider to hit. front() relies on the IsEmpty() test above
        // having skipped tiles without pieces.
        if (!t->piecePros.front()->collider || !t->piecePros.front()->collider->enabled()) return false;
    }
    return any;
}

bool SimSession::Ended() const {
    StageControl* stage = world_ ? StageControl::Instance() : nullptr;
    return stage && stage->callEnd;
}

std::string SimSession::Result() const {
    if (!Ended()) return "playing";
    StageControl* stage = StageControl::Instance();
    // isLose is read only once the level has ended; before that its value says nothing about the
    // outcome.
    return stage->isLose ? "lost" : "won";
}

// Looks first and steps afterwards, so a board already at rest returns with 0 frames and no time
// passes. The default limit of 120 s is about 7200 frames.
bool SimSession::RunUntilQuiet(double limitSeconds) {
    const int limit = static_cast<int>(limitSeconds / kFrame);
    for (int i = 0; i < limit; ++i) {
        Board* b = board();
        GameController* g = game();
        // Each clear is expected to be followed by a win check. With 3 clears logged and only 2
        // checks made, one result is still on its way, and stopping now would miss a win it
        // brings.
        bool flying = g && g->WinChecks() < clears_;
        bool quiet = b && b->IsQuiet() && !flying && b->SettleChecksRunning() == 0;
        if (quiet && !Ended() && (!waitForWaitingSet || WaitingSetReady()) && g->isGamePlaying) {
            lastSettleFrames_ = i;
            return true;
        }
        // The board stops stepping when the level ends; what still runs is the win animation's
        // removals and the tails of flights already under way.
        if (Ended() && b && !b->IsAnimating() && !flying) {
            lastSettleFrames_ = i;
            return true;
        }
        Step();
    }
    // On a timeout the count is the whole limit, so lastSettleFrames() does not keep a value from
    // an earlier move.
    lastSettleFrames_ = limit;
    return false;
}

// Pairs each offered slot with each cell that takes a stack: 2 slots and 5 cells give 10 moves,
// ordered by slot. Only placements are listed, not boosters or ads, and an ended level gives none.
std::vector<SimMove> SimSession::LegalMoves() const {
    std::vector<SimMove> moves;
    LevelControl* l = level();
    Board* b = board();
    if (!l || !b || Ended()) return moves;
    for (int slot = 1; slot <= 3; ++slot) {
        if (!Offered(l, SlotTile(l, slot))) continue;
        for (const PlatformPiece* c : b->platformPieces)
            if (c->IsAllowToPlace()) moves.push_back({slot, c->id});
    }
    return moves;
}

bool SimSession::Apply(const SimMove& move, std::string* error) {
    bool played = false;
    switch (move.kind) {
        case SimMove::Kind::Place:
            played = Drop(move, error);
            break;
        case SimMove::Kind::Hammer:
        case SimMove::Kind::Swap:
        case SimMove::Kind::Reroll:
            played = PlayBooster(move, error);
            break;
        case SimMove::Kind::Ad:
            played = WatchAd(move, error);
            break;
    }
    if (!played) return false;
    // Hammer and swap have already waited in PlayBooster, so this mostly confirms the rest;
    // placements, rerolls and ads do their settling here.
    if (!RunUntilQuiet()) {
        if (error)
            *error = MoveName(move) + ": the board did not settle within " +
                     std::to_string(static_cast<int>(kSettleLimit)) + " s";
        return false;
    }
    // The reroll's event shows the set it dealt, once the set has slid in.
    if (move.kind == SimMove::Kind::Reroll && rerollEvent_ < events_.size())
        if (LevelControl* l = level()) {
            // Later events are appended behind the reroll's entry, so the index stored by
            // PlayBooster still points at it.
            Json sets = Json::array();
            for (const auto& slot : WaitingJson(*l)) sets.push_back(slot["pieces"]);
            events_[rerollEvent_]["pieces"] = sets;
        }
    // Counted only after the board has settled. Until then the messages use movesApplied + 1 as
    // the number of the move being played.
    ++movesApplied;
    return true;
}

std::string SimSession::MoveName(const SimMove& move) const {
    std::string what;
    switch (move.kind) {
        case SimMove::Kind::Place:
            what = "stack " + std::to_string(move.stack) + " on cell " + std::to_string(move.cell);
            break;
        case SimMove::Kind::Hammer:
            what = "hammer on cell " + std::to_string(move.cell);
            break;
        case SimMove::Kind::Swap:
            what = "swap from cell " + std::to_string(move.cell) + " to cell " + std::to_string(move.to);
            break;
        case SimMove::Kind::Reroll:
            what = "reroll";
            break;
        case SimMove::Kind::Ad:
            what = "ad cell " + std::to_string(move.cell);
            break;
    }
    // Counting from 1 matches the numbers ParseSimScenario gives: if the very first move fails,
    // both say "move 1".
    return "move " + std::to_string(movesApplied + 1) + " (" + what + ")";
}

// Empty in two cases: the board has no such cell, or there is no camera to project with.
std::optional<engine::Vec2> SimSession::CellPoint(int cell) const {
    Board* b = board();
    PlatformPiece* c = b ? b->Cell(cell) : nullptr;
    return c ? ScreenPoint(c->object()) : std::nullopt;
}

void SimSession::Tap(engine::Vec2 at) {
    engine::Input& input = world_->input();
    input.PointerDown(0, at);
    // Press and release each get a frame of their own, so the game sees the pointer down before it
    // comes up.
    Step();
    input.PointerUp(0, at);
    Step();
}

void SimSession::DragPointer(engine::Vec2 from, engine::Vec2 to) {
    engine::Input& input = world_->input();
    input.PointerDown(0, from);
    Step();
    // A few steps on the way, as a finger moves.
    constexpr int kSteps = 4;
    for (int k = 1; k <= kSteps; ++k) {
        // The points lie at 1/4, 1/2, 3/4 and the full way: from x 0 to 100 they are 25, 50, 75
        // and 100. The last one is the target itself, so the release happens where the pointer
        // already is.
        input.PointerMove(0, from + (to - from) * (static_cast<float>(k) / kSteps));
        Step();
    }
    input.PointerUp(0, to);
    Step();
}

// Finds the booster, triggers it, then gives it its target with the pointer. Three outcomes are
// told apart after the press: still armed is a failure, an event from the board is a success, and
// disarmed without an event is logged as a cancel.
bool SimSession::PlayBooster(const SimMove& move, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = MoveName(move) + ": " + std::move(why);
        return false;
    };
    GameController* g = game();
    if (!g || !board()) return fail("there is no board");
    if (Ended()) return fail("the level has already ended (" + Result() + ")");
    Booster* booster = nullptr;
    const char* name = "";
    switch (move.kind) {
        case SimMove::Kind::Hammer:
            booster = world_->FindObjectOfType<HammerBooster>(), name = "hammer";
            break;
        case SimMove::Kind::Swap:
            booster = world_->FindObjectOfType<HandBooster>(), name = "swap";
            break;
        // Only Reroll arrives here from Apply, which sends placements and ads elsewhere.
        default:
            booster = world_->FindObjectOfType<RerollBooster>(), name = "reroll";
            break;
    }
    if (!booster) return fail("the HUD has no such booster (its data in Json/BoosterInfo is missing)");
    if (move.kind == SimMove::Kind::Reroll) {
        // The index is taken before logging, so it is the position the new entry gets. Logging
        // ahead of the trigger puts "reroll" before any event the trigger causes.
        rerollEvent_ = events_.size();
        Log(Json{{"event", "reroll"}});
    }
    {
        // The watch lives just for the trigger, so activations at other times are not counted. A
        // count of 0 means the booster did not announce itself and so did not start.
        TriggerWatch watch;
        booster->Trigger();
        if (watch.count == 0)
            return fail(std::string("the ") + name + " could not be used now (play is stopped)");
    }
    // A reroll has no target to press; Apply waits for the new set.
    if (move.kind == SimMove::Kind::Reroll) return true;
    // The HUD's bars slide out of the way first, as they do for a player.
    RunSeconds(0.25);
    auto from = CellPoint(move.cell);
    // A hammer uses its own cell for both points, which lets one check cover both boosters.
    auto to = CellPoint(move.kind == SimMove::Kind::Swap ? move.to : move.cell);
    if (!from || !to) return fail("no camera to aim with");
    const int hammersBefore = hammers_, swapsBefore = swaps_;
    if (move.kind == SimMove::Kind::Hammer)
        Tap(*from);
    else
        DragPointer(*from, *to);
    // Taking the press is expected to clear the booster's flag, so a flag still set means that the
    // board ignored it.
    const bool stillArmed = move.kind == SimMove::Kind::Hammer ? g->isHammer : g->isHand;
    if (stillArmed) {
        // The press was not taken (a lesson holds the board): disarm as the cancel plane would.
        Publish(GameEventType::OnUsedBooster);
        return fail(std::string("the ") + name + " took no press on that cell");
    }
    if (!RunUntilQuiet())
        return fail("the board did not settle within " + std::to_string(static_cast<int>(kSettleLimit)) +
                    " s");
    // The booster was disarmed but neither counter moved, so it ended without touching the board.
    // That still counts as a played move, and the log shows why nothing changed.
    if (hammers_ == hammersBefore && swaps_ == swapsBefore) Log(Json{{"event", "cancel"}, {"booster", name}});
    return true;
}

// Taps the ad cell, then follows the card frame by frame: it must appear within 1 s, pay and
// become closable within 60 s, and be gone within 2 s of the tap on its button.
bool SimSession::WatchAd(const SimMove& move, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = MoveName(move) + ": " + std::move(why);
        return false;
    };
    if (!board()) return fail("there is no board");
    if (Ended()) return fail("the level has already ended (" + Result() + ")");
    // The handle is there only if Start found an ad move in the scenario's own list, so an ad move
    // handed to a session without one fails here even when a network was given.
    if (!ads_.card || !adsHandle_) return fail("this run has no ad network to watch a video on");
    auto at = CellPoint(move.cell);
    if (!at) return fail("no camera to aim with");
    Log(Json{{"event", "ad"}, {"cell", move.cell}});
    Tap(*at);
    // The video comes up at once when one is loaded; none within a second means there was none.
    std::optional<SimAdCard> card;
    // The card is asked for before each step, so one that is already up costs no extra frame, and
    // the loop stops with card holding it.
    for (int i = 0; i < static_cast<int>(1.0 / kFrame) && !(card = ads_.card()); ++i) Step();
    if (!card) return fail("no rewarded video was shown (the cell stays closed)");
    constexpr double kVideoLimit = 60.0;
    // Both flags are needed: closing a card that has not paid would lose the reward, and one that
    // is not closable yet has no use for the tap. The card is read again after every step because
    // it is a snapshot.
    for (int i = 0; i < static_cast<int>(kVideoLimit / kFrame) && !(card->rewarded && card->closable); ++i) {
        Step();
        if (!(card = ads_.card())) return fail("the video went away before it paid");
    }
    if (!card->rewarded || !card->closable) return fail("the video did not pay within 60 s");
    // Uses the button position from the latest snapshot, not from when the card first appeared.
    Tap(card->closeButton);
    for (int i = 0; i < static_cast<int>(2.0 / kFrame) && ads_.card(); ++i) Step();
    if (ads_.card()) return fail("the video's close button did not close it");
    return true;
}

// Checks the rules in advance so that each refusal has its own reason; after that only the pointer
// can fail. It returns right after the release, while the board may still be resolving, so Apply
// does the waiting.
bool SimSession::Drop(const SimMove& move, std::string* error) {
    auto fail = [&](std::string why) {
        if (error)
            *error = "move " + std::to_string(movesApplied + 1) + " (stack " + std::to_string(move.stack) +
                     " on cell " + std::to_string(move.cell) + "): " + std::move(why);
        return false;
    };
    LevelControl* l = level();
    Board* b = board();
    if (!l || !b) return fail("there is no board");
    if (Ended()) return fail("the level has already ended (" + Result() + ")");
    PlatformPiece* cell = b->Cell(move.cell);
    if (!cell) return fail("unknown cell");
    if (cell->platType != PlatType::Open)
        return fail("the cell is closed (" + std::string(PlatTypeName(cell->platType)) + ")");
    if (cell->IsHavePiece()) return fail("the cell already holds a stack");
    if (cell->isBreaking) return fail("the cell is still being cleared");
    Tile* slot = SlotTile(l, move.stack);
    if (!Offered(l, slot)) return fail("no stack is offered in that slot");

    // Aims at the piece that PressablePiece picks and not at the tile's own position, since the
    // press has to land on something that takes it.
    auto from = ScreenPoint(PressablePiece(*world_, *slot)->object());
    auto to = ScreenPoint(cell->object());
    if (!from || !to) return fail("no camera to aim with");
    const int placedBefore = placedPieces;
    engine::Input& input = world_->input();
    // Each pointer change is followed by a frame so that the game handles press, move and release
    // one after another.
    input.PointerDown(0, *from);
    Step();
    input.PointerMove(0, *to);
    Step();
    input.PointerUp(0, *to);
    Step();
    // The board's Placed event raises placedPieces through OnBoardEvent during the steps above; an
    // unchanged total means that the stack did not land.
    if (placedPieces == placedBefore)
        return fail("the drop was refused (the pointer did not reach the cell)");
    return true;
}

// Also works without a running level: score and goal become -1 and the lists are empty, so the
// output keeps the same keys.
Json SimSession::Output() const {
    Json out;
    out["result"] = Result();
    GameController* g = game();
    out["score"] = g ? g->GetCurrentScore() : -1;
    out["goal"] = g ? g->GetGoalScore() : -1;
    out["movesApplied"] = movesApplied;
    // With 5 scripted moves and the level ended after 3, this gives 2.
    out["movesSkipped"] = static_cast<int>(scenario_.moves.size()) - movesApplied;
    out["targets"] = g ? TargetsJson(*g) : Json::array();
    Board* b = board();
    out["cells"] = b ? CellsJson(*b) : Json::array();
    LevelControl* l = level();
    out["waiting"] = l ? WaitingJson(*l) : Json::array();
    out["events"] = events_;
    return out;
}
