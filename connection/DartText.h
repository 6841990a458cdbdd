#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace tevra {

// How a decoded JSON value reads when interpolated into a log line: texts
// bare, numbers as numberText writes floats, lists as "[a, b]", objects as
// "{key: value, key: value}", null as "null".
QString dartTextForm(const nlohmann::ordered_json &value);

} // namespace tevra
