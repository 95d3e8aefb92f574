#include <pugixml.hpp>
#include <string>

#include "core/data/GameReaders.h"
#include "core/data/XmlValues.h"
#include "core/session/Charset.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SameLists.h"

// The props reader takes exactly the texts that are XML, and then holds one prop per element
// under the root, as the document's own lookups name it, its name cut to the bytes a name may
// take, and a drop-down item for each; a text it refuses leaves the tables as they were.
VANDRI_FUZZ_TARGET(props) {
  using namespace vandri;
  const std::string text(fuzz::Text(data, size));
  pugi::xml_document doc;
  const bool xml = fuzz::LoadXml(text, doc);
  GameTables tables;
  try {
    ReadProps(text, tables);
  } catch (const TransportError&) {
    if (xml) fuzz::Broken("the props reader refused XML");
    if (!fuzz::SameProps(tables, GameTables{})) fuzz::Broken("a refused text changed the props");
    return 0;
  }
  if (!xml) fuzz::Broken("the props reader took a text that is no XML");
  std::size_t i = 0;
  for (const pugi::xml_node node : doc.document_element().children()) {
    if (node.type() != pugi::node_element) continue;
    if (i >= tables.props.Size()) fuzz::Broken("a prop is missing");
    const TPropInfo& prop = tables.props.At(i);
    const std::string_view name = node.attribute("name").value();
    if (prop.Id != IntAttribute(node, "id") || prop.Price != IntAttribute(node, "price")) {
      fuzz::Broken("a prop's numbers are not its element's");
    }
    if (name.substr(0, GbkFit(name, kPropNameBytes)) != prop.Name) {
      fuzz::Broken("a prop's name is not its element's, cut");
    }
    const std::string& item = tables.UserProps.items.at(i);
    if (item.substr(0, prop.Name.size()) != prop.Name || item.back() != ']' ||
        tables.UserProps.values.at(i) != std::to_string(prop.Id)) {
      fuzz::Broken("a drop-down item is not its prop's");
    }
    ++i;
  }
  if (i != tables.props.Size() || i != tables.UserProps.items.size()) {
    fuzz::Broken("more props than elements");
  }
  return 0;
}
