/*
 * Turns the booster table's JSON text into BoosterInfo entries and compares it with the keys and
 * coin charges compiled into the three booster classes. LoadAll and Check both go through Parse,
 * which drops a bad entry with a warning and carries on, so one mistake does not lose the rest.
 * Load reads and parses the resource again on each call and takes the first entry with the id.
 */
#include "puzzle/boosters/BoosterInfo.h"

#include <algorithm>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "puzzle/boosters/HammerBooster.h"
#include "puzzle/boosters/HandBooster.h"
#include "puzzle/boosters/RerollBooster.h"
#include "shell/Constants.h"

namespace {

using Json = nlohmann::json;

// An empty string counts as missing, and `out` is left as it was on failure.
bool Text(const Json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string() || it->get<std::string>().empty()) return false;
    out = it->get<std::string>();
    return true;
}

// Takes JSON integers only: 25 passes, while 25.0 and "25" are refused.
bool Whole(const Json& j, const char* key, int& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    out = it->get<int>();
    return true;
}

}  // namespace

std::vector<BoosterInfo> BoosterInfo::Parse(const std::string& text, std::vector<std::string>* warnings) {
    auto warn = [&](const std::string& w) {
        if (warnings) warnings->push_back(std::string(ResourcePath) + ": " + w);
    };
    std::vector<BoosterInfo> out;
    // With exceptions turned off, malformed text yields a discarded value, which the is_object()
    // test below rejects.
    Json doc = Json::parse(text, nullptr, false);
    auto list = doc.is_object() ? doc.find("boosters") : doc.end();
    if (!doc.is_object() || list == doc.end() || !list->is_array()) {
        warn("not an object with a \"boosters\" list; no booster is offered");
        return out;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& e = (*list)[i];
        const std::string where = "booster " + std::to_string(i);
        BoosterInfo b;
        // contains() has to run before e["price"]: `e` is const, and indexing a const JSON object
        // by a missing key is undefined behaviour, not an insertion.
        const Json* price =
            e.is_object() && e.contains("price") && e["price"].is_object() ? &e["price"] : nullptr;
        // A booster with part of its data missing would show a blank popup or a free price; it is
        // left out instead, and its button is not offered.
        if (!e.is_object() || !Text(e, "bName", b.bName) || !Text(e, "id", b.id) ||
            !Text(e, "description", b.description) || !Whole(e, "levelUnlock", b.levelUnlock) || !price ||
            !Text(*price, "id", b.price.id) || !Whole(*price, "number", b.price.number)) {
            warn(where +
                 " needs bName, id, description (texts), price {id, number} and levelUnlock; left out");
            continue;
        }
        if (b.levelUnlock < 1 || b.price.number < 1) {
            warn(where + " (" + b.id + "): levelUnlock and the price are 1 or more; left out");
            continue;
        }
        out.push_back(std::move(b));
    }
    return out;
}

std::vector<BoosterInfo> BoosterInfo::LoadAll() {
    std::vector<std::string> warnings;
    std::vector<BoosterInfo> out;
    if (auto text = engine::Resources::LoadText(ResourcePath))
        out = Parse(*text, &warnings);
    else
        warnings.push_back(std::string("no resource \"") + ResourcePath + "\"; no booster is offered");
    for (const std::string& w : warnings) engine::Log::Warning("boosters: " + w);
    return out;
}

std::optional<BoosterInfo> BoosterInfo::Load(const std::string& id) {
    // The vector returned by LoadAll lives until the loop ends, so the matching entry can be moved
    // out of it.
    for (BoosterInfo& b : LoadAll())
        if (b.id == id) return std::move(b);
    engine::Log::Warning("boosters: " + std::string(ResourcePath) + " has no entry for \"" + id + "\"");
    return std::nullopt;
}

std::vector<std::string> BoosterInfo::Check(const std::string& text) {
    std::vector<std::string> faults;
    std::vector<BoosterInfo> table = Parse(text, &faults);
    // Cuts the path that Parse puts in front: "Json/BoosterInfo: booster 0 needs ..." becomes
    // "booster 0 needs ...". The path itself holds no ": ", so the first match is the right one.
    for (std::string& f : faults) f = f.substr(f.find(": ") + 2);  // the checker names the file itself
    struct Known {
        const char* key;
        int coins;
    };
    const Known known[] = {{HammerBooster::Key, HammerBooster::CoinsCharged},
                           {HandBooster::Key, HandBooster::CoinsCharged},
                           {RerollBooster::Key, RerollBooster::CoinsCharged}};
    for (const Known& k : known) {
        // Counts only what Parse kept, so a known booster whose single entry is malformed is
        // reported twice: as left out, and as listed 0 times.
        auto count =
            std::count_if(table.begin(), table.end(), [&](const BoosterInfo& b) { return b.id == k.key; });
        if (count != 1)
            faults.push_back(std::string("\"") + k.key + "\" is listed " + std::to_string(count) +
                             " times; once is right");
    }
    for (const BoosterInfo& b : table) {
        auto k =
            std::find_if(std::begin(known), std::end(known), [&](const Known& x) { return b.id == x.key; });
        if (k == std::end(known)) {
            faults.push_back("\"" + b.id + "\" is not a booster (b_1, b_2, b_3)");
            // An unknown id has no compiled charge to compare its price with.
            continue;
        }
        if (b.price != ItemValue{Constants::Item::COIN, k->coins})
            faults.push_back("\"" + b.id + "\" costs " + std::to_string(b.price.number) + " " + b.price.id +
                             " but a use without one held charges " + std::to_string(k->coins) + " c_1");
    }
    // Starting j below i visits each pair once. Pairs with the same id are passed over, since the
    // count above already reports a known key listed twice.
    for (std::size_t i = 0; i < table.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (table[i].levelUnlock == table[j].levelUnlock && table[i].id != table[j].id)
                faults.push_back("\"" + table[j].id + "\" and \"" + table[i].id + "\" both unlock at level " +
                                 std::to_string(table[i].levelUnlock));
    return faults;
}
