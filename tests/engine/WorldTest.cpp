/*
 * Drives a world through small components and records what the engine calls on them and when.
 * WorldLifecycle points a shared list at its own vector, Recorder components write tagged entries
 * into it, and the tests step frames and compare the list with the expected order. Other tests
 * check lookups by type, deferred and immediate destruction, sibling order, scene loads and
 * pointer dispatch. Timing is the common thread: some effects must show at once, others only after
 * a frame has run, so where the Frames calls stand is part of what is tested.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Collider.h"
#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "support/WorldFixture.h"

using namespace engine;
using testing_support::Counted;

namespace {

// Points at the running fixture's events vector and is null between tests. A global is used
// because components are built by Add and get no reference to the fixture.
std::vector<std::string>* g_events = nullptr;

class Recorder : public Component {
  public:
    std::string tag = "r";
    int value = 0;  // set after Add, before the component wakes (inside a BuildScope)
    // Stays -1 until OnCreate runs, so a component that never woke can be told from one that woke
    // while value was still 0.
    int seenInCreate = -1;
    // Lives exactly as long as the component, so Counted::live shows how many Recorders have not
    // been freed yet.
    Counted counted;
    void OnCreate() override {
        seenInCreate = value;
        Log("create");
    }
    void OnStart() override { Log("start"); }
    void OnFrame() override {
        if (logFrames) Log("frame");
    }
    void OnEnable() override { Log("enable"); }
    void OnDisable() override { Log("disable"); }
    void OnDestroy() override { Log("destroy"); }
    void OnAppPause(bool p) override { Log(p ? "pause" : "resume"); }
    // Off by default, so tests that step frames need not list an entry for each one.
    bool logFrames = false;

  private:
    void Log(const char* what) {
        // The tag is read when the event happens. A tag assigned after Add has woken the component
        // shows only in later entries; the earlier ones carry "r".
        if (g_events) g_events->push_back(tag + ":" + what);
    }
};

class WorldLifecycle : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        events.clear();
        g_events = &events;
    }
    void TearDown() override {
        // The base teardown runs while g_events is still set, so a Recorder that logs during it
        // finds a live vector. The pointer is cleared before the fixture, and the vector with it,
        // is destroyed.
        WorldTest::TearDown();
        g_events = nullptr;
    }
    std::vector<std::string> events;
};

TEST_F(WorldLifecycle, Component_LifecycleOrder) {
    auto* r = world->Create("a")->Add<Recorder>();
    r->logFrames = true;
    // On an active object Add itself runs OnCreate and OnEnable. OnStart waits for the first frame
    // and runs once, just before that frame's OnFrame, so two frames add one start and two frame
    // entries.
    EXPECT_EQ(events, (std::vector<std::string>{"r:create", "r:enable"}));
    Frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"r:create", "r:enable", "r:start", "r:frame", "r:frame"}));
    events.clear();
    r->object().SetActive(false);
    Frames(1);
    r->object().SetActive(true);
    r->SetEnabled(false);
    r->SetEnabled(true);
    world->SendAppPause(true);
    world->Destroy(&r->object());
    // The Frames(1) call leaves no entry because the object is inactive then, and waking again
    // repeats neither create nor start. Destroy adds nothing here, since it only takes effect
    // during the next frame.
    EXPECT_EQ(events,
              (std::vector<std::string>{"r:disable", "r:enable", "r:disable", "r:enable", "r:pause"}));
    events.clear();
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"r:frame", "r:disable", "r:destroy"}))
        << "a deferred destroy lets the object finish its frame";
}

class FramedBase : public Component {
  public:
    int frames = 0;
    void OnFrame() override { ++frames; }
};
class FramedLeaf : public FramedBase {};  // inherits the frame step from its base
class StartOnly : public Component {
  public:
    int starts = 0;
    void OnStart() override { ++starts; }
};

TEST_F(WorldLifecycle, Component_FrameStepsReachInheritedOverrides) {
    auto* leaf = world->Create("leaf")->Add<FramedLeaf>();
    auto* start = world->Create("start")->Add<StartOnly>();
    // A component without hooks of its own must not upset the frame loop. It still counts below:
    // once the leaf is gone, StartOnly and this one make 2.
    world->Create("plain")->Add<Component>();
    Frames(3);
    EXPECT_EQ(leaf->frames, 3) << "a frame step declared in a base class still runs";
    EXPECT_EQ(start->starts, 1);
    world->DestroyImmediate(&leaf->object());
    Frames(1);  // the frame loop must not visit the destroyed component
    EXPECT_EQ(world->ComponentCount(), 2u);
}

// A camera kind of its own and one that adds nothing: lookups by kind must still find subclasses,
// and lookups of unkinded types and interfaces must still see every component.
class SideCamera : public Camera {};
// PointerHandler is a plain interface beside Component, so finding it means casting sideways from
// the component rather than matching a kind.
class Marked : public Component, public PointerHandler {};

TEST_F(WorldLifecycle, Component_LookupsByKindFindSubclassesAndNothingElse) {
    Object* a = world->Create("a");
    a->Add<Marked>();
    auto* side = a->Add<SideCamera>();
    auto* box = a->Add<BoxCollider>();
    EXPECT_EQ(a->Get<Camera>(), side) << "a subclass of a kind is found by its base's lookup";
    EXPECT_EQ(a->Get<SideCamera>(), side);
    EXPECT_EQ(a->Get<Collider>(), box);
    // Marked, SideCamera and BoxCollider: asking for the common base returns all three.
    EXPECT_EQ(a->GetAll<Component>().size(), 3u);
    EXPECT_NE(a->Get<PointerHandler>(), nullptr) << "an interface has no kind and is found by its cast";
    EXPECT_EQ(world->FindObjectsOfType<Camera>().size(), 1u);
    EXPECT_EQ(world->FindObjectsOfType<Collider>().size(), 1u);
    EXPECT_EQ(world->FindObjectsOfType<Marked>().size(), 1u);
    Object* b = world->Create("b");
    b->Add<Marked>();
    // The second object holds only a Marked, so a lookup by kind must return null and not settle
    // for some other component.
    EXPECT_EQ(b->Get<Camera>(), nullptr);
    EXPECT_EQ(Camera::Main(*world), side);
}

TEST_F(WorldLifecycle, Component_CreatedInactiveWakesOnFirstActivation) {
    Object* parent = world->Create("parent");
    // The parent is switched off before the child exists, so the child is inactive in the
    // hierarchy from birth and Add cannot wake its Recorder.
    parent->SetActive(false);
    Object* child = world->Create("child", parent);
    auto* r = child->Add<Recorder>();
    EXPECT_TRUE(events.empty());
    Frames(1);
    EXPECT_TRUE(events.empty()) << "nothing runs under an inactive parent";
    parent->SetActive(true);
    // Activation wakes the child within the call, with no frame in between. OnStart is still
    // pending, so it is not in the list.
    EXPECT_EQ(events, (std::vector<std::string>{"r:create", "r:enable"}));
    EXPECT_TRUE(r->isActiveAndEnabled());
    // An object destroyed before it ever woke gets no OnDestroy.
    events.clear();
    Object* sleeper = world->Create("sleeper");
    sleeper->SetActive(false);
    sleeper->Add<Recorder>()->tag = "s";
    world->DestroyImmediate(sleeper);
    EXPECT_TRUE(events.empty());
}

TEST_F(WorldLifecycle, BuildScope_FieldsAreSetBeforeComponentsWake) {
    Recorder* a;
    Recorder* b;
    {
        // The scope holds back waking until the closing brace, which is why it has a block of its
        // own. The fields set inside are therefore in place when OnCreate copies value into
        // seenInCreate.
        World::BuildScope scope(*world);
        Object* root = world->Create("template");
        a = root->Add<Recorder>();
        a->tag = "a";
        a->value = 7;
        b = world->Create("child", root)->Add<Recorder>();
        b->tag = "b";
        b->value = 9;
        EXPECT_TRUE(events.empty());
    }
    EXPECT_EQ(a->seenInCreate, 7);
    EXPECT_EQ(b->seenInCreate, 9);
    // Components wake one at a time, each getting create and then enable, and the parent's goes
    // before the child's.
    EXPECT_EQ(events, (std::vector<std::string>{"a:create", "a:enable", "b:create", "b:enable"}));
}

TEST_F(WorldLifecycle, Destroy_ImmediateRemovesAtOnceAndFreesEverything) {
    // The count is static and outlives a single test, so it starts again from zero here.
    Counted::live = 0;
    Object* root = world->Create("root");
    Object* child = world->Create("child", root);
    child->Add<Recorder>()->tag = "c";
    // The child got its Recorder first, so the parent-first order expected below comes from the
    // hierarchy and not from the order of the Add calls.
    root->Add<Recorder>()->tag = "p";
    Ref<Object> childRef(child);
    EXPECT_EQ(Counted::live, 2);
    EXPECT_EQ(world->Find("root/child"), child);
    events.clear();
    world->DestroyImmediate(root);
    EXPECT_EQ(world->Find("root/child"), nullptr);
    EXPECT_EQ(world->Find("root"), nullptr);
    EXPECT_FALSE(childRef);
    // Destruction takes two passes over the tree: everything is disabled, parent first, and only
    // then is OnDestroy called. Both components are thus disabled before either is destroyed.
    EXPECT_EQ(events, (std::vector<std::string>{"p:disable", "c:disable", "p:destroy", "c:destroy"}));
    // The objects are already out of reach, but their memory is only required to be gone after a
    // further frame.
    Frames(1);
    EXPECT_EQ(Counted::live, 0);
}

TEST_F(WorldLifecycle, Hierarchy_SiblingOrderAndReparenting) {
    Object* p = world->Create("p");
    Object* a = world->Create("a", p);
    Object* b = world->Create("b", p);
    Object* c = world->Create("c", p);
    auto names = [&] {
        std::string s;
        for (Object* o : p->Children()) s += o->name();
        return s;
    };
    EXPECT_EQ(names(), "abc");
    c->SetAsFirstSibling();
    EXPECT_EQ(names(), "cab");
    c->SetAsLastSibling();
    EXPECT_EQ(names(), "abc");
    // The index is the place the object ends up in: moving a from 0 to 1 turns "abc" into "bac".
    a->SetSiblingIndex(1);
    EXPECT_EQ(names(), "bac");
    EXPECT_EQ(a->GetSiblingIndex(), 1);

    p->SetLocalPosition({10, 0, 0});
    b->SetLocalPosition({1, 0, 0});
    Object* q = world->Create("q");
    // With true the local position is recomputed to keep the world position. Under p at x 10, a
    // local x of 1 is world 11, and that must survive the move to q.
    b->SetParent(q, true);
    EXPECT_NEAR(b->position().x, 11.0f, 1e-5f) << "world position kept";
    EXPECT_EQ(names(), "ac");
    p->SetParent(a);  // into its own child: refused
    EXPECT_EQ(p->parent(), nullptr);
}

// A service with one instance: the first to wake claims the static pointer and outlives scene
// loads, and a later one destroys its own object. The pointer is static, so it also outlasts a
// world.
class Tracked : public Component {
  public:
    static inline Tracked* instance = nullptr;
    void OnCreate() override {
        if (instance && instance != this) {
            world().Destroy(&object());
            // Returning here keeps the duplicate from taking over the pointer or marking itself
            // persistent while its deferred destroy is pending.
            return;
        }
        instance = this;
        world().DontDestroyOnLoad(&object());
    }
    void OnDestroy() override {
        // A dying duplicate gets here too, and without the check it would clear the pointer to the
        // surviving instance.
        if (instance == this) instance = nullptr;
    }
};

TEST_F(WorldLifecycle, Scenes_AdditiveAndSingleLoadsWithAPersistentService) {
    std::vector<std::string> built;
    world->scenes().Register("Home", [&](World& w, Scene&) {
        built.push_back("Home");
        w.Create("HomeRoot")->Add<Tracked>();
    });
    world->scenes().Register("Loading", [&](World& w, Scene&) {
        built.push_back("Loading");
        w.Create("LoadingRoot");
    });
    world->scenes().Register("Game", [&](World& w, Scene&) {
        built.push_back("Game");
        w.Create("GameRoot")->Add<Tracked>();
    });
    Tracked::instance = nullptr;

    auto home = world->scenes().Load("Home");
    // Load only queues the work. The builder runs in the first frame, and the handle reports done
    // after the second.
    EXPECT_FALSE(home->isDone);
    Frames(1);
    EXPECT_EQ(built, (std::vector<std::string>{"Home"}));
    Frames(1);
    EXPECT_TRUE(home->isDone);
    EXPECT_EQ(world->scenes().Active()->name(), "Home");
    Tracked* first = Tracked::instance;
    ASSERT_NE(first, nullptr);

    auto overlay = world->scenes().LoadAsync("Loading", LoadSceneMode::Additive);
    Frames(2);
    EXPECT_TRUE(overlay->isDone);
    EXPECT_EQ(world->scenes().Active()->name(), "Home") << "an additive load keeps the active scene";
    EXPECT_NE(world->Find("LoadingRoot"), nullptr);
    EXPECT_EQ(world->scenes().Loaded().size(), 2u);

    world->scenes().Load("Game");
    // The frames leave time both for the load and for the deferred destroy that the second Tracked
    // asks for in its OnCreate.
    Frames(3);
    EXPECT_EQ(world->scenes().Active()->name(), "Game");
    EXPECT_EQ(world->Find("LoadingRoot"), nullptr) << "a single load unloads every other scene";
    EXPECT_EQ(Tracked::instance, first) << "the persistent service survives; the duplicate destroyed itself";
    EXPECT_EQ(world->FindObjectsOfType<Tracked>().size(), 1u);

    auto missing = world->scenes().Load("Nowhere");
    Frames(2);
    EXPECT_TRUE(missing->failed);
    EXPECT_EQ(world->scenes().Active()->name(), "Game") << "a failed load changes nothing";
}

// A raycaster that maps screen x bands to objects, to drive the dispatcher without colliders.
class BandRaycaster : public Raycaster {
  public:
    // Scanned in order, and the first edge to the right of x wins, so edges must ascend. With
    // edges 100 and 200, x 50 hits the first, 150 the second and 200 nothing. A band whose object
    // is gone is skipped.
    std::vector<std::pair<float, Ref<Object>>> bands;  // right edge of each band
    bool Raycast(Vec2 p, RaycastHit& hit) override {
        for (auto& [right, obj] : bands)
            if (p.x < right && obj) {
                hit.object = obj.get();
                return true;
            }
        return false;
    }
};

class PointerLog : public Component, public PointerHandler {
  public:
    std::vector<std::string> got;
    void OnPointerDown(const PointerEvent&) override { got.push_back("down"); }
    void OnPointerDrag(const PointerEvent&) override {
        // Runs of drags collapse into one entry, so the expected lists do not depend on how many
        // drag events the dispatcher sends.
        if (got.empty() || got.back() != "drag") got.push_back("drag");
    }
    void OnPointerUp(const PointerEvent&) override { got.push_back("up"); }
    void OnPointerEnter(const PointerEvent&) override { got.push_back("enter"); }
    void OnPointerExit(const PointerEvent&) override { got.push_back("exit"); }
    void OnClick(const PointerEvent&) override { got.push_back("click"); }
};

TEST_F(WorldLifecycle, Input_EnterAndExitFollowTheFingerWhileDragging) {
    auto ray = std::make_unique<BandRaycaster>();
    BandRaycaster* bands = ray.get();
    world->input().AddRaycaster(std::move(ray));
    Object* aObj = world->Create("A");
    Object* bObj = world->Create("B");
    Object* bChild = world->Create("B-child", bObj);  // hits on a child reach the parent's handler
    auto* a = aObj->Add<PointerLog>();
    auto* b = bObj->Add<PointerLog>();
    bands->bands = {{100, aObj}, {200, bChild}};

    world->input().PointerDown(0, {50, 10});
    Frames(1);
    world->input().PointerMove(0, {150, 10});
    Frames(1);
    world->input().PointerMove(0, {160, 10});
    Frames(1);
    world->input().PointerUp(0, {160, 10});
    Frames(1);
    // The press at x 50 binds the pointer to A, which gets the drag and the up even at x 160.
    // Enter and exit follow what lies under the finger, so A sees its exit before the drag.
    EXPECT_EQ(a->got, (std::vector<std::string>{"enter", "down", "exit", "drag", "up"}));
    EXPECT_EQ(b->got, (std::vector<std::string>{"enter", "exit"})) << "no click: the press was not on B";

    a->got.clear();
    world->input().PointerDown(0, {20, 10});
    world->input().PointerUp(0, {20, 10});  // press and release inside one frame
    Frames(2);
    // A press and release with no frame between them must both arrive, in order and with a click.
    // The exit follows once the finger is gone.
    EXPECT_EQ(a->got, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
}

}  // namespace
