// Builds a chapter's object tree from its scene asset under the story holder: the room, every repair
// item (its variant by kind, its art, animator and effects) and the items' build markers. The tree
// starts out of sight; the chapter's set-up moves it to the holder's origin.
#pragma once

namespace engine {
class Object;
}
struct ChapterAsset;
class RepairController;

RepairController* BuildChapter(engine::Object* holder, const ChapterAsset& asset);
