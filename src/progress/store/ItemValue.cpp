#include "progress/store/ItemValue.h"

#include "progress/store/RecordJson.h"

namespace {

template <typename Json>
void Write(Json& j, const ItemValue& v) {
    j = Json::object();
    j["id"] = v.id;
    j["number"] = v.number;
}

template <typename Json>
void Parse(const Json& j, ItemValue& v) {
    record_json::RequireObject(j, "ItemValue");
    record_json::Read(j, "id", v.id);
    record_json::Read(j, "number", v.number);
}

}  // namespace

void to_json(nlohmann::json& j, const ItemValue& v) {
    Write(j, v);
}
void to_json(nlohmann::ordered_json& j, const ItemValue& v) {
    Write(j, v);
}
void from_json(const nlohmann::json& j, ItemValue& v) {
    Parse(j, v);
}
void from_json(const nlohmann::ordered_json& j, ItemValue& v) {
    Parse(j, v);
}
