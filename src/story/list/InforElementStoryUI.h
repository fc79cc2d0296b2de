// One chapter in the chapter list: "Chapter {0}", the room's picture before or after, its text,
// a lock that jumps while the chapter is locked, and a start button with a bar that fills.
#pragma once

#include "engine/present/Animator.h"
#include "story/data/StoryInfor.h"
#include "story/list/InforStoryPopupBase.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui
class StoryRoomArt;
class ListStoryPopup;

class InforElementStoryUI : public InforStoryPopupBase {
  public:
    enum class Look { Locked, Old, Unlocked, Completed };

    engine::ui::Text* txtTitle = nullptr;
    engine::ui::Text* txtRoom = nullptr;
    engine::ui::Text* txtDes = nullptr;
    StoryRoomArt* picture = nullptr;
    engine::Object* lockObject = nullptr;
    engine::Animator* lockAnim = nullptr;      // "jump" (loops), "unlock"
    engine::Animator* completeAnim = nullptr;  // "complete"
    engine::ui::Button* btnHelp = nullptr;
    engine::ui::Text* btnHelpText = nullptr;
    engine::Object* arrow = nullptr;
    engine::ui::Image* fillBar = nullptr;
    engine::Object* finishMark = nullptr;
    engine::ui::Image* greyCover = nullptr;
    ListStoryPopup* list = nullptr;
    int currentIndex = 0;
    StoryInfor currentInfor;
    bool canHelp = true;
    bool doneSetUpInforToLock = false;

    void Setup(int index, const StoryInfor& infor);
    void SetLook(Look look);
    Look look() const { return look_; }
    // The chapter's "complete" animation; at its end the chapter is marked done and saved.
    void PlayComplete();
    // The lock opens, the grey fades out over 0.15 s, and the start button comes up.
    engine::Routine CoUnlock();
    // The start button: this chapter becomes the current one.
    void OnHelp();

    void OnCreate() override;

  private:
    void EnsureStates();
    engine::Routine CoHelp();
    Look look_ = Look::Locked;
};
