/*
 * Writes a store balance into the text component on the same object, once on creation and again
 * when a message's first value names its resource.
 */
#include "ui/widgets/ResourceText.h"

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "progress/store/DataControl.h"
#include "shell/MessageManager.h"

void ResourceText::OnCreate() {
    text = Get<engine::ui::Text>();
    if (MessageManager* bus = MessageManager::Instance())
        bus->AddSubcriber(GameEventType::OnResourceChange, this);
    Refresh();
}

void ResourceText::OnDestroy() {
    if (MessageManager* bus = MessageManager::Instance()) bus->RemoveEverywhere(this);
}

void ResourceText::Handle(const Message& message) {
    const MessageValue& key = message.At(0);
    // The key may arrive as an integer or a string; both are compared as text, so integer 3
    // matches "3".
    std::string changed = key.IsInt() ? std::to_string(key.AsInt()) : key.AsString();
    if (changed == resourceKey) Refresh();
}

void ResourceText::Refresh() {
    DataControl* store = DataControl::Instance();
    if (!text || !store) return;
    text->text = std::to_string(store->GetResource(resourceKey));
    ++refreshCount_;
}
