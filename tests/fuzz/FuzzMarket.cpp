#include <nlohmann/json.hpp>

#include "core/session/TextScan.h"
#include "fuzz/FuzzSupport.h"

// The market answer: the object found in the reply, then the JSON reader.
VANDRI_FUZZ_TARGET(market) {
  const std::string_view text = vandri::fuzz::Text(data, size);
  const auto object = vandri::OutermostBraces(text);
  if (!object) return 0;
  if (object->front() != '{' || object->back() != '}') vandri::fuzz::Broken("not an object's text");
  const nlohmann::json json = nlohmann::json::parse(*object, nullptr, false);
  if (json.is_object() && json.contains("data")) (void)json.at("data").is_array();
  return 0;
}
