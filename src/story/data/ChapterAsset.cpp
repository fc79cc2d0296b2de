/*
 * Reads a chapter's JSON text into a ChapterAsset and keeps the results by chapter id. Get finds
 * the resource path, loads the text and calls Parse, which uses the small helpers above it for
 * colours, shapes, number lists and conversations. The helpers report bad content by throwing;
 * Parse adds the item's name where it can, and Get turns the exception into a null result with a
 * message. Items must be parsed before their conditions are checked, and speakers before the
 * conversations that refer to them.
 */
#include "story/data/ChapterAsset.h"

#include <map>
#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/io/Paths.h"
#include "engine/io/Resources.h"
#include "progress/store/RecordJson.h"

using nlohmann::json;

namespace {

// The name in `what` only serves the error message, so that an author can find the bad entry.
engine::Color ColorAt(const json& j, const char* what) {
    if (!j.is_string()) throw std::invalid_argument(std::string(what) + ": a colour is a \"#RRGGBB\" text");
    auto c = ParseHexColor(j.get<std::string>());
    if (!c)
        throw std::invalid_argument(std::string(what) + ": '" + j.get<std::string>() + "' is not a colour");
    return *c;
}

// Only a missing key gives the fallback; a key that is present but malformed throws.
engine::Color ColorOr(const json& j, const char* key, engine::Color fallback) {
    auto it = j.find(key);
    return it == j.end() ? fallback : ColorAt(*it, key);
}

// Takes the kind, then numbers up to the first element that is not one, then one or two colours.
// For ["rect", 0, 0, 1, 1, "#FFFFFF"] the loop stops at i = 5 with four numbers, and the single
// colour fills both top and bottom. DrawOne indexes the numbers unchecked, so a new kind needs its
// exact count in this table.
ArtShape ParseShape(const json& j) {
    if (!j.is_array() || j.empty() || !j[0].is_string())
        throw std::invalid_argument("a shape is [\"kind\", ...]");
    // The count of numbers for each kind; -1 marks a list of free length, checked separately.
    static const std::map<std::string, std::pair<ArtShape::Kind, int>> kinds = {
        {"rect", {ArtShape::Kind::Rect, 4}},     {"round", {ArtShape::Kind::Round, 5}},
        {"circle", {ArtShape::Kind::Circle, 3}}, {"ellipse", {ArtShape::Kind::Ellipse, 4}},
        {"poly", {ArtShape::Kind::Poly, -1}},    {"line", {ArtShape::Kind::Line, 5}}};
    std::string name = j[0].get<std::string>();
    auto k = kinds.find(name);
    if (k == kinds.end()) throw std::invalid_argument("unknown shape '" + name + "'");
    ArtShape s;
    s.kind = k->second.first;
    std::size_t i = 1;
    for (; i < j.size() && j[i].is_number(); ++i) s.v.push_back(j[i].get<float>());
    int want = k->second.second;
    if (want >= 0 && static_cast<int>(s.v.size()) != want)
        throw std::invalid_argument("'" + name + "' takes " + std::to_string(want) + " numbers");
    // Six numbers are three points, the least that encloses an area, and an odd count would leave
    // an x without its y.
    if (want < 0 && (s.v.size() < 6 || s.v.size() % 2 != 0))
        throw std::invalid_argument("'poly' takes three or more x, y pairs");
    if (i >= j.size()) throw std::invalid_argument("'" + name + "' has no colour");
    s.top = s.bottom = ColorAt(j[i], name.c_str());
    if (i + 1 < j.size()) s.bottom = ColorAt(j[i + 1], name.c_str());
    if (i + 2 < j.size()) throw std::invalid_argument("'" + name + "' has more than two colours");
    return s;
}

// A missing key is an empty list, since an item may have no shapes for a state; another type under
// the key is an error.
std::vector<ArtShape> Shapes(const json& j, const char* key) {
    std::vector<ArtShape> out;
    auto it = j.find(key);
    if (it == j.end()) return out;
    if (!it->is_array()) throw std::invalid_argument(std::string(key) + " is not a list of shapes");
    for (const auto& s : *it) out.push_back(ParseShape(s));
    return out;
}

// Unlike Shapes, this treats a missing key as an error, so callers with an optional key test for
// it first.
std::vector<float> Numbers(const json& j, const char* key, std::size_t count) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != count)
        throw std::invalid_argument(std::string(key) + " takes " + std::to_string(count) + " numbers");
    std::vector<float> v;
    for (const auto& e : *it) {
        if (!e.is_number()) throw std::invalid_argument(std::string(key) + " takes numbers");
        v.push_back(e.get<float>());
    }
    return v;
}

RepairKind KindOf(const std::string& kind) {
    if (kind == "repair") return RepairKind::Plain;
    if (kind == "fire") return RepairKind::Fire;
    if (kind == "people") return RepairKind::People;
    if (kind == "final") return RepairKind::Final;
    throw std::invalid_argument("unknown item kind '" + kind + "' (repair, fire, people, final)");
}

PeopleLook LookOf(const json& j) {
    PeopleLook look;
    record_json::Read(j, "skin", look.skin);
    record_json::Read(j, "hair", look.hair);
    record_json::Read(j, "shirt", look.shirt);
    record_json::Read(j, "style", look.style);
    record_json::Read(j, "glasses", look.glasses);
    return look;
}

struct Speaker {
    std::string name;
    PeopleLook look;
};

// Copies the speaker's name and look into each line, so a Conversation can be shown without the
// people table. An idPeople that is not in the table is no error: the line then keeps the default
// look.
std::vector<Conversation> Lines(const json& j, const char* key, const std::map<int, Speaker>& people) {
    std::vector<Conversation> out;
    auto it = j.find(key);
    if (it == j.end()) return out;
    if (!it->is_array()) throw std::invalid_argument(std::string(key) + " is not a list");
    for (const auto& e : *it) {
        record_json::RequireObject(e, "Conversation");
        Conversation c;
        record_json::Read(e, "idPeople", c.idPeople);
        auto who = people.find(c.idPeople);
        if (who != people.end()) {
            c.strName = who->second.name;
            c.sprPeople = who->second.look;
        }
        // Read after the speaker's name was filled in, so that a line can show a name of its own.
        record_json::Read(e, "strName", c.strName);
        record_json::Read(e, "useAnimShowText", c.useAnimShowText);
        record_json::Read(e, "strContent", c.strContent);
        record_json::Read(e, "clipSound", c.clipSound);
        int side = 0;
        record_json::Read(e, "localConversation", side);
        // Only 1 selects the right side; other numbers fall to the left.
        c.localConversation = side == 1 ? LocalConversation::right : LocalConversation::left;
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace

ChapterAsset ChapterAsset::Parse(const std::string& text) {
    // Parsing without exceptions yields a discarded value on bad syntax, which the next line turns
    // into this function's own error.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) throw std::invalid_argument("not JSON");
    record_json::RequireObject(doc, "chapter");
    ChapterAsset a;
    int id = 0;
    record_json::Read(doc, "id", id);
    a.id = static_cast<IDScene>(id);
    record_json::Read(doc, "title", a.title);

    // A missing room becomes an empty object, so the colours below take their fallbacks and the
    // backdrop stays empty.
    const json room = doc.value("room", json::object());
    record_json::RequireObject(room, "room");
    a.room.wallTop = ColorOr(room, "wallTop", engine::Color::FromRGBA8(0xF3E3C8FF));
    a.room.wallBottom = ColorOr(room, "wallBottom", engine::Color::FromRGBA8(0xE2C9A2FF));
    a.room.floorTop = ColorOr(room, "floorTop", engine::Color::FromRGBA8(0xB07A52FF));
    a.room.floorBottom = ColorOr(room, "floorBottom", engine::Color::FromRGBA8(0x7C5236FF));
    if (room.contains("horizon")) a.room.horizon = room["horizon"].get<float>();
    a.room.backdrop = Shapes(room, "backdrop");

    auto items = doc.find("items");
    if (items == doc.end() || !items->is_array() || items->empty())
        throw std::invalid_argument("\"items\" must list the chapter's repair items");
    for (const auto& e : *items) {
        record_json::RequireObject(e, "item");
        ChapterItem item;
        // Read outside the try block so that the name is there for the message when a later field
        // fails.
        record_json::Read(e, "name", item.name);
        try {
            std::string kind = "repair";
            record_json::Read(e, "kind", kind);
            item.kind = KindOf(kind);
            auto r = Numbers(e, "rect", 4);
            item.rect = engine::Rect{r[0], r[1], r[2], r[3]};
            // Without a button the item's centre is used: rect 0.2, 0.5, 0.4, 0.2 puts it at 0.4,
            // 0.6.
            auto b = e.contains("button") ? Numbers(e, "button", 2)
                                          : std::vector<float>{r[0] + r[2] * 0.5f, r[1] + r[3] * 0.5f};
            item.button = {b[0], b[1]};
            record_json::Read(e, "displayRepairConditions", item.displayRepairConditions);
            item.art.shapes = Shapes(e, "shapes");
            item.art.oldShapes = Shapes(e, "oldShapes");
            item.art.newShapes = Shapes(e, "newShapes");
            if (e.contains("oldTilt")) item.art.oldTilt = e["oldTilt"].get<float>();
        } catch (const std::exception& ex) {
            throw std::invalid_argument("item '" + item.name + "': " + ex.what());
        }
        a.items.push_back(std::move(item));
    }
    // Runs once the list is complete, because an item may wait for one listed after it. With three
    // items, item 1 may name 0 or 2, but not itself, -1 or 3.
    for (std::size_t i = 0; i < a.items.size(); ++i)
        for (int c : a.items[i].displayRepairConditions)
            if (c < 0 || c >= static_cast<int>(a.items.size()) || c == static_cast<int>(i))
                throw std::invalid_argument("item '" + a.items[i].name + "' waits for item " +
                                            std::to_string(c) + ", which is not another item");

    std::map<int, Speaker> people;
    if (auto it = doc.find("people"); it != doc.end() && it->is_array())
        for (const auto& p : *it) {
            int pid = 0;
            Speaker s;
            record_json::Read(p, "idPeople", pid);
            record_json::Read(p, "strName", s.name);
            if (p.contains("look")) s.look = LookOf(p["look"]);
            // When two people share an id, the later one replaces the earlier.
            people[pid] = s;
        }
    a.dataConversation.conversations = Lines(doc, "conversations", people);
    a.dataConversation.conversationsEndGame = Lines(doc, "conversationsEndGame", people);
    // Without this section amountComplete keeps its default of -1 and the milestone list is empty.
    if (auto it = doc.find("conversionCompleteSomeRepair"); it != doc.end()) {
        record_json::Read(*it, "amountComplete",
                          a.dataConversation.conversionCompleteSomeRepair.amountComplete);
        a.dataConversation.conversionCompleteSomeRepair.conversations = Lines(*it, "conversations", people);
    }

    // The id and title are copied into the chapter list's record, so that it can be used apart
    // from the asset. Both of its pictures refer to the chapter itself.
    a.infor.id = a.id;
    a.infor.sprOld = a.infor.sprNew = a.id;
    a.infor.title = a.title;
    if (auto it = doc.find("storyInfor"); it != doc.end()) {
        record_json::Read(*it, "OldDes", a.infor.OldDes);
        record_json::Read(*it, "newDes", a.infor.newDes);
        a.infor.titleColor = ColorOr(*it, "titleColor", a.infor.titleColor);
        a.infor.oldColor = ColorOr(*it, "oldColor", a.infor.oldColor);
        a.infor.newColor = ColorOr(*it, "newColor", a.infor.newColor);
    }
    a.sprite.id = a.id;
    if (auto it = doc.find("storySprite"); it != doc.end())
        record_json::Read(*it, "iconWin", a.sprite.iconWin);
    return a;
}

namespace {

// Assets belong to one content folder, named by contentPath, and are owned here; callers of Get
// hold plain pointers into them.
struct Cache {
    std::string contentPath;
    std::map<int, std::unique_ptr<ChapterAsset>> assets;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

}  // namespace

// The returned pointer stays valid until ClearCache runs or a call finds that the content folder
// has changed, so it must not be held across either. Failures are not stored, and the next call
// for that id tries the file again.
const ChapterAsset* ChapterAsset::Get(IDScene id, std::string* error) {
    Cache& cache = TheCache();
    std::string content = engine::Paths::ContentPath();
    if (cache.contentPath != content) {
        cache.assets.clear();
        cache.contentPath = content;
    }
    auto found = cache.assets.find(static_cast<int>(id));
    if (found != cache.assets.end()) return found->second.get();
    auto path = StoryScenePath(id);
    if (!path) {
        if (error) *error = "chapter id " + std::to_string(static_cast<int>(id)) + " has no scene name";
        return nullptr;
    }
    auto text = engine::Resources::LoadText(*path);
    if (!text) {
        if (error) *error = "no scene asset " + *path;
        return nullptr;
    }
    try {
        auto asset = std::make_unique<ChapterAsset>(Parse(*text));
        // The requested id wins over the one written in the file, and every copy Parse made of it
        // must change too.
        asset->id = id;
        asset->infor.id = asset->sprite.id = asset->infor.sprOld = asset->infor.sprNew = id;
        return (cache.assets[static_cast<int>(id)] = std::move(asset)).get();
    } catch (const std::exception& e) {
        if (error) *error = *path + ": " + e.what();
        return nullptr;
    }
}

// Destroys the assets, so pointers obtained from Get must be dropped first.
void ChapterAsset::ClearCache() {
    TheCache().assets.clear();
    TheCache().contentPath.clear();
}
