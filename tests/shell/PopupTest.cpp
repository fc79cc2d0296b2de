// Popups: the content scales in over 0.25 s with an overshoot, hiding blocks input at once, fades
// out and destroys the popup, and a popup shown again while it fades is kept.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/CanvasGroup.h"
#include "shell/UICanvas.h"
#include "support/WorldFixture.h"

namespace {

class PopupTest : public testing_support::WorldTest {
  protected:
    // Builds a canvas with two children, the popup at index 0 and "Later" at index 1, so that Show
    // has a sibling to move past.
    Popup* Make() {
        engine::Object* canvas = world->Create("Canvas");
        engine::Object* root = world->Create("Popup", canvas);
        world->Create("Shade", root);
        content = world->Create("Content", root);
        world->Create("Later", canvas);
        root->Add<engine::ui::CanvasGroup>();
        Popup* p = root->Add<Popup>();
        Frames(1);
        return p;
    }
    engine::Object* content = nullptr;
};

TEST_F(PopupTest, ShowScalesTheContentInWithAnOvershootAndMovesToTheFront) {
    Popup* popup = Make();
    popup->Show();
    EXPECT_EQ(popup->object().GetSiblingIndex(), 1) << "in front of its siblings";
    EXPECT_FLOAT_EQ(content->localScale().x, 0.0f);
    EXPECT_TRUE(popup->canvasGroup->interactable);
    float peak = 0;
    // Fifteen frames make 0.25 s at 60 frames per second. The peak is kept because the scale goes
    // above 1 and comes back before the animation ends.
    for (int i = 0; i < 15; ++i) {  // 0.25 s
        Frames(1);
        peak = std::max(peak, content->localScale().x);
    }
    EXPECT_GT(peak, 1.0f) << "out-back overshoots";
    Frames(1);
    EXPECT_FLOAT_EQ(content->localScale().x, 1.0f);
}

TEST_F(PopupTest, HideBlocksInputAtOnceFadesOutThenDestroysThePopup) {
    Popup* popup = Make();
    popup->Show();
    Seconds(0.3);
    // The Ref reads as null once the popup is destroyed, so the test can ask without touching the
    // raw pointer.
    engine::Ref<Popup> ref(popup);
    popup->Hide();
    EXPECT_FALSE(popup->canvasGroup->interactable);
    // Lands in the middle of the fade; the further 0.2 s below goes past its end.
    Seconds(0.12);
    ASSERT_TRUE(ref.get());
    EXPECT_GT(popup->canvasGroup->alpha, 0.0f);
    EXPECT_LT(popup->canvasGroup->alpha, 1.0f);
    Seconds(0.2);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(world->Find("Canvas/Popup"), nullptr);
}

TEST_F(PopupTest, ShownAgainWhileFadingOutItStays) {
    Popup* popup = Make();
    popup->Show();
    Seconds(0.3);
    engine::Ref<Popup> ref(popup);
    popup->Hide();
    Seconds(0.1);
    popup->Show();
    // Longer than the 0.32 s after which the previous test finds a hidden popup gone, so a destroy
    // left over from Hide would show.
    Seconds(0.5);
    ASSERT_TRUE(ref.get());
    EXPECT_FLOAT_EQ(popup->canvasGroup->alpha, 1.0f);
    EXPECT_TRUE(popup->canvasGroup->interactable);
    EXPECT_FALSE(popup->IsHiding());
}

}  // namespace
