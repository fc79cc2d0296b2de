/*
 * Turns the reward text of a mail into store items and pays them out. Claim parses and checks
 * everything locally first, then asks the mail service to mark the mail used, and credits the
 * items in the success callback. The outcome reaches the caller through onDone, for refusals made
 * before sending as well as for the server's answer.
 */
#include "progress/rewards/MailRewards.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

#include "backend/services/PliqMailBox.h"
#include "engine/io/Log.h"
#include "progress/store/DataControl.h"

namespace {

constexpr int kMaxItems = 32;
// Small enough for an int, so the cast in ParseReward cannot lose digits.
constexpr int kMaxNumber = 1'000'000;

// A closed list: a key missing here makes ParseReward refuse the whole mail, so a new store item
// has to be added before mails can carry it.
bool IsStoreKey(const std::string& id) {
    static const std::array<const char*, 8> keys = {"c_1", "c_2", "c_3", "c_4", "c_5", "b_1", "b_2", "b_3"};
    return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return id == k; });
}

}  // namespace

std::optional<std::vector<ItemValue>> MailRewards::ParseReward(const std::string& reward) {
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // line tests.
    nlohmann::json doc = nlohmann::json::parse(reward, nullptr, false);
    if (doc.is_discarded() || !doc.is_array() || doc.empty() || doc.size() > kMaxItems) return std::nullopt;
    std::vector<ItemValue> items;
    // One bad entry refuses the whole list, so a mail never pays in part. Repeated ids are kept as
    // separate items: c_1 with 50 twice adds 100.
    for (const nlohmann::json& entry : doc) {
        if (!entry.is_object()) return std::nullopt;
        auto id = entry.find("id");
        auto number = entry.find("number");
        if (id == entry.end() || !id->is_string() || number == entry.end() || !number->is_number_integer())
            return std::nullopt;
        // Large unsigned values are replaced before the signed conversion, which they might not
        // fit. 5,000,000 becomes 1,000,001 and fails the range test below; -3 is not unsigned,
        // stays -3 and fails as less than 1; 50 passes.
        long long n = number->is_number_unsigned() && number->get<unsigned long long>() > kMaxNumber
                          ? kMaxNumber + 1LL
                          : number->get<long long>();
        if (!IsStoreKey(id->get<std::string>()) || n < 1 || n > kMaxNumber) return std::nullopt;
        items.push_back(ItemValue{id->get<std::string>(), static_cast<int>(n)});
    }
    return items;
}

void MailRewards::Claim(const backend::wire::MailBoxItem& mail,
                        std::function<void(bool, long long, const std::string&)> onDone) {
    auto done = [onDone](bool claimed, long long code, const std::string& message) {
        if (onDone) onDone(claimed, code, message);
    };
    if (mail.used) return done(false, 0, "mail " + mail.id + " was already used");
    std::optional<std::vector<ItemValue>> items = ParseReward(mail.reward);
    if (!items) {
        engine::Log::Error("Mail " + mail.id + ": the reward \"" + mail.reward +
                           "\" does not read; not claimed");
        return done(false, 0, "the reward of mail " + mail.id + " does not read");
    }
    if (!DataControl::Instance()) return done(false, 0, "no player store");
    // The callbacks capture copies of the id and items, since the mail reference may no longer be
    // valid when the server answers.
    std::string id = mail.id;
    backend::PliqMailBox::UseMail(
        id,
        [items, id, done] {
            // Fetched again instead of captured, because the store may have gone between the
            // request and the answer.
            DataControl* store = DataControl::Instance();
            if (!store) {
                engine::Log::Error("Mail " + id + " was claimed with no player store to pay into");
                return done(false, 0, "no player store");
            }
            for (const ItemValue& item : *items) store->AddResource(item.id, item.number, false);
            store->SaveData();
            engine::Log::Info("Mail " + id + " claimed");
            done(true, 200, "");
        },
        [done](long long code, const std::string& message) { done(false, code, message); });
}
