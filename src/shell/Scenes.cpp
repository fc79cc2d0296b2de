/*
 * Builds the game's scenes in code. RegisterScenes puts one builder per scene under the name that
 * SceneController loads it by, and each builder creates its objects, adds their components and
 * wires the pointers between them. Bootstrap sets up the app-wide services, Splash adds the data
 * store, and Loading is the overlay shown during a change. Home and Game each get their own camera
 * and their own UIController, filled with the same screen templates, so a new popup needs to be
 * installed in one place only.
 */
#include "shell/Scenes.h"

#include "ads/AdsSetup.h"
#include "audio/AudioController.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "notifications/NotificationManager.h"
#include "progress/daily/DailyRewardSystem.h"
#include "progress/energy/EnergySystem.h"
#include "progress/rewards/ProgressScreens.h"
#include "progress/rewards/RewardPopupUI.h"
#include "progress/store/DataControl.h"
#include "progress/weekly/WeeklyQuestSystem.h"
#include "puzzle/board/GameController.h"
#include "puzzle/levels/LevelBuilder.h"
#include "shell/CameraController.h"
#include "shell/GlobalControll.h"
#include "shell/MessageManager.h"
#include "shell/SceneController.h"
#include "shell/ScreenTemplate.h"
#include "shell/SplashArt.h"
#include "shell/SplashControl.h"
#include "shell/StageControl.h"
#include "shell/UIController.h"
#include "story/list/ButtonPlayStory.h"
#include "story/screen/StoryController.h"
#include "story/screen/StoryScreen.h"
#include "tracking/FirebaseServiceController.h"
#include "tracking/Log.h"
#include "tracking/PliqController.h"
#include "tutorial/TutorialController.h"
#include "tutorial/UserIdleTimer.h"
#include "ui/BackKeyHandler.h"
#include "ui/end/EndUI.h"
#include "ui/home/HomeScreen.h"
#include "ui/home/HomeUI.h"
#include "ui/hud/GameplayUI.h"
#include "ui/settings/SettingPopup.h"
#include "ui/widgets/NotificationPopup.h"

using namespace engine;

namespace {

const Color kBackground = Color::FromRGBA8(0x2B3A67FF);
// Packed as red, green, blue, alpha: 0xFDF6E3FF is (253, 246, 227) at full opacity.
const Color kCream = Color::FromRGBA8(0xFDF6E3FF);
const Color kInk = Color::FromRGBA8(0x3B2F2FFF);

// Sort orders of the screens: the HUD at the back, popups above, the loading overlay on top.
enum SortOrder {
    kHome = 0,
    kHud = 10,
    kEnd = 20,
    // The daily and weekly screens take one less, 29, which still keeps them above the end screen
    // at 20.
    kRewards = 30,
    kPopups = 40,
    kLoading = 1000,
    kLogConsole = 3000
};

// The callers here pass anchors that run from 0 to 1 across at a single height, with a width delta
// of 0 and a fixed height such as 200 or 80.
ui::Text* Label(Object* parent, const std::string& name, const std::string& text, float size, Vec2 anchorMin,
                Vec2 anchorMax, Vec2 sizeDelta) {
    ui::Text* t = ui::MakeText(parent, name, text, size, kCream);
    if (auto* rt = t->Get<ui::RectTransform>()) {
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->sizeDelta = sizeDelta;
    }
    t->bold = true;
    return t;
}

// Four loading dots side by side below the middle of `parent`.
std::vector<ui::Image*> Dots(Object* parent, float startAlpha) {
    std::vector<ui::Image*> dots;
    for (int i = 0; i < 4; ++i) {
        // The x offsets come out as -96, -32, 32 and 96, so the row is centred on 0. With dots 40
        // wide and 64 apart, 24 units stay free between neighbours; another number of dots needs a
        // new start offset.
        ui::Image* d =
            ui::MakeImage(parent, "Dot" + std::to_string(i), {40, 40}, {-96.0f + 64.0f * i, -220}, kCream);
        d->shape = ui::ImageShape::Circle;
        // Replaces the cream passed above with the dot's own colour. The splash starts its dots at
        // alpha 0, the loading overlay at 1.
        d->color = splash_art::DotColor(i).WithAlpha(startAlpha);
        dots.push_back(d);
    }
    return dots;
}

// The services share a single object. The Bootstrap component is added last, when the services,
// the quest and reward content and the opening picture are all in place.
void BuildBootstrap(World& w, Scene&) {
    Object* services = w.Create("Services");
    services->Add<GlobalControll>();
    services->Add<DontDestroyController>();
    services->Add<MessageManager>();
    services->Add<SceneController>();
    AddAdsServices(*services);
    services->Add<AudioController>();
    services->Add<NotificationManager>();
    services->Add<PliqController>();
    services->Add<FirebaseServiceController>();
    // Order 3000 puts the console above even the loading overlay at 1000.
    BuildLogConsole(nullptr, kLogConsole);
    services->Add<WeeklyQuestSystem>()->LoadContent();
    services->Add<DailyRewardSystem>()->LoadContent();
    // Lives come back at the pace the content sets (30 minutes each as shipped).
    services->Add<EnergySystem>()->regenRate = EnergySystem::RegenRateFromContent();

    Object* canvas = ui::MakeCanvas(w, "BootstrapCanvas", kHome);
    splash_art::Background(canvas);
    splash_art::Mark(canvas, 0.56f, 320);
    splash_art::StyleTitle(Label(canvas, "Logo", "hexstack", 140, {0, 0.5f}, {1, 0.5f}, {0, 200}));
    w.Create("Bootstrap")->Add<Bootstrap>();
}

void BuildSplash(World& w, Scene&) {
    Object* canvas = ui::MakeCanvas(w, "SplashCanvas", kHome);
    splash_art::Background(canvas);
    splash_art::Mark(canvas, 0.61f, 320);
    splash_art::StyleTitle(Label(canvas, "Title", "hexstack", 140, {0, 0.55f}, {1, 0.55f}, {0, 200}));
    auto* splash = canvas->Add<SplashControl>();
    splash->timeLoad = 2.0f;
    splash->dot = Dots(canvas, 0.0f);
    splash->text = Label(canvas, "Loading", "Loading", 48, {0, 0.32f}, {1, 0.32f}, {0, 80});
    // The store is made in this scene and not among the bootstrap services, so code that may run
    // earlier has to check for a missing store, as Helper does by reporting level 0.
    w.Create("DataControl")->Add<DataControl>();
}

// SceneController adds this scene on top of the loaded ones and keeps it until the new scene is
// up. Order 1000 lets it cover both the screens being removed and those being built.
void BuildLoading(World& w, Scene&) {
    Object* canvas = ui::MakeCanvas(w, "LoadingCanvas", kLoading);
    splash_art::Background(canvas);
    splash_art::Mark(canvas, 0.5f, 320);
    auto* loading = canvas->Add<LoadingSceneController>();
    loading->dot = Dots(canvas, 1.0f);
    loading->text = Label(canvas, "Loading", "Loading", 48, {0, 0.32f}, {1, 0.32f}, {0, 80});
}

// Every screen template the UI controller can make. Screens without their own art yet use the
// common frame.
void InstallScreenTemplates(UIController* ui) {
    // Only the builders are stored here; no screen is made until an entry is called with a parent.
    // They capture nothing, so they hold no pointer into the scene that installed them.
    ui->playUIObject = [](Object* p) { return BuildGameplayUI(p, kHud); };
    ui->endUIObject = [](Object* p) { return BuildEndUI(p, kEnd); };
    ui->settingUIObject = [](Object* p) { return BuildSettingPopup(p, kPopups); };
    // Below the reward screen their claims and chests open.
    ui->dailyRewardUIObject = [](Object* p) { return BuildDailyRewardUI(p, kRewards - 1); };
    ui->weeklyQuestUIObject = [](Object* p) { return BuildWeeklyQuestUI(p, kRewards - 1); };
    ui->rewardPopupObject = [](Object* p) { return BuildRewardPopupUI(p, kPopups); };
    ui->notiPopupObject = [](Object* p) { return BuildNotificationPopup(p, kPopups); };
    ui->rewardUIObject = [](Object* p) { return BuildRewardUI(p, kRewards); };
    ui->notiLoseLife = [](Object* p) { return BuildNotificationLoseLife(p, kPopups); };
    ui->GetLifePopup = [](Object* p) { return BuildOutOfEnergyPopup(p, kPopups); };
}

// Shared by Home and Game, which differ in position, tilt and size. SceneController unloads the
// old scene before it loads the next, so a change does not normally leave two cameras marked as
// main.
Object* MainCamera(World& w, Vec3 position, Vec3 euler, float size) {
    Object* o = w.Create("Main Camera");
    o->SetLocalPosition(position);
    o->SetLocalEulerAngles(euler);
    auto* cam = o->Add<Camera>();
    cam->isMain = true;
    cam->orthographicSize = size;
    cam->backgroundColor = Color::FromRGBA8(0x3A4C8AFF);
    cam->backgroundGradient = true;
    cam->backgroundBottom = Color::FromRGBA8(0x1B2445FF);
    return o;
}

void BuildHome(World& w, Scene&) {
    MainCamera(w, {0, 0, -10}, {0, 0, 0}, 10);
    Object* controllers = w.Create("Controllers");
    auto* uiController = controllers->Add<UIController>();
    InstallScreenTemplates(uiController);
    controllers->Add<StageControl>();

    // Has to come before the story parts, since the button is built on the home screen's object
    // and the story screen takes the HomeUI pointer. BuildHomeUI must therefore return an object
    // that carries a HomeUI.
    uiController->homeUI = BuildHomeUI(nullptr, 0)->Get<HomeUI>();
    // The renovation story: its room behind the home screen, its button on it.
    ButtonPlayStory* storyButton = BuildButtonPlayStory(&uiController->homeUI->object());
    StoryScreen* story = BuildStoryScreen(w, uiController->homeUI);
    // Relies on BuildStoryScreen putting the StoryController on the same object as the
    // StoryScreen.
    story->object().Get<StoryController>()->storyButton = storyButton;
    w.Create("BackKey")->Add<BackKeyHandler>();
}

// The camera sits 20 up and 20 back and is tilted 45 degrees, so the middle of its view falls on
// the origin of the board plane. Unlike Home, this scene does not set homeUI on its UIController.
void BuildGame(World& w, Scene&) {
    // An angled view down onto the board plane (y up).
    Object* cam = MainCamera(w, {0, 20, -20}, {45, 0, 0}, 12.75f);
    Object* controllers = w.Create("Controllers");
    auto* ui = controllers->Add<UIController>();
    InstallScreenTemplates(ui);
    controllers->Add<StageControl>();
    auto* cameras = controllers->Add<CameraController>();
    cameras->mainCam = cam->Get<Camera>();
    cameras->camerasInScene = {cameras->mainCam};
    // One per app: the first moves to the persistent scene, the one of a later load discards
    // itself (its own object, so nothing else goes with it).
    w.Create("TutorialController")->Add<TutorialController>();
    controllers->Add<UserIdleTimer>();
    w.Create("GameController")->Add<GameController>();
    // The level controller, the waiting area with its three slots; the board is built when the
    // level controller first runs.
    BuildLevelScreen(w);

    // Releasing a tap on the empty space around the board disarms an armed booster.
    Object* plane = w.Create("CancelPlane");
    // Half a unit below the board plane, so that seen from the camera the board lies in front of
    // it. At 200 units a side it reaches far past the camera's size of 12.75, and taps beside the
    // board still land on it.
    plane->SetLocalPosition({0, -0.5f, 0});
    plane->Add<RectCollider>()->size = {200, 200};
    plane->Add<CancelPlane>();
    w.Create("BackKey")->Add<BackKeyHandler>();
}

}  // namespace

// Nothing is built here, only registered. The names must match those given to LoadScene; a name
// that yields no scene ends in an error in the log after the old scenes are already gone.
void RegisterScenes(World& world) {
    world.scenes().Register("Bootstrap", BuildBootstrap);
    world.scenes().Register("Splash", BuildSplash);
    // Uses the shared constant because SceneController loads the overlay, spares it from unloading
    // and finally removes it by this same name.
    world.scenes().Register(SceneController::LOADING_SCENE, BuildLoading);
    world.scenes().Register("Home", BuildHome);
    world.scenes().Register("Game", BuildGame);
}
