// The obstacle look and effects of a closed cell type. A closed cell carries one state component per
// type it can show (PlatformPiece::states); the cell calls these hooks when the level is set up,
// when it opens and when a neighbour's clear hits it. The base shows or hides its object and does
// nothing else; each obstacle derives its own.
#pragma once

#include "audio/AudioClipName.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "puzzle/board/PlatType.h"

class PlatformState : public engine::Component {
  public:
    PlatType platType = PlatType::Lock;

    // Shows the state object; `data` is the cell's lock number.
    virtual void OnSetupLevel(int data) {
        (void)data;
        object().SetActive(true);
    }
    virtual void OnStart() override {}
    virtual void OnUnlock() {}
    virtual void OnInteract() {}

    // A resumed level gives the cell its saved counter after the set-up; obstacles that show their
    // counter as pieces show the saved count again.
    virtual void OnRestoreLevel(int data) { (void)data; }

  protected:
    void PlaySfx(AudioClipName clip);
};
