#pragma once

#include <string>

namespace vandri::bench {

// A catalogue of `cards` cards in themes of 14, each third card with a recipe; every tenth name
// is long enough to be cut.
inline std::string CatalogueXml(int cards) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><card_info>";
  for (int t = 0; t < cards / 14 + 1; ++t) {
    xml += "<theme id=\"" + std::to_string(t + 1) + "\" name=\"星座物语" + std::to_string(t) +
           "\" diff=\"3\" time=\"1262275200\" pages=\"1\" type=\"0\"/>";
  }
  for (int i = 0; i < cards; ++i) {
    const std::string name =
        i % 10 == 0 ? "传说中的风云在很久很久以前被封印于遥远东方的神秘宝库之中" : "春风之秋月";
    xml += "<card id=\"" + std::to_string(100000 + i) + "\" name=\"" + name + "\" theme_id=\"" +
           std::to_string(i / 14 + 1) + "\" price=\"" + std::to_string(i % 14 < 8 ? 10 : 40) +
           "\"/>";
    if (i % 3 == 0) {
      xml += "<comb theme_id=\"" + std::to_string(i / 14 + 1) + "\" id=\"" +
             std::to_string(100000 + i) + "\" from=\"100001,100002,100003\" time=\"1800\"/>";
    }
  }
  return xml + "</card_info>";
}

}  // namespace vandri::bench
