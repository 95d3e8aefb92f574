/*
 * Reads the maker's two XML manifests with pugixml. Each body is parsed once into a document, the
 * FileVer and FileUrl elements both manifests share are filled into the PublishedFile base, and
 * then the manifest's own element is read from the same document. Elements are found by name
 * anywhere in the tree, ignoring case. A body that is not XML, or that lacks an element, throws
 * ManifestError.
 */
#include "core/update/UpdateManifest.h"

#include <pugixml.hpp>

#include "core/session/TextUtil.h"

namespace vandri {
namespace {

// The text of the first element called `name` anywhere below the root, depth first, the name
// compared without regard to case; nothing when there is none.
std::optional<std::string> FindElementText(const pugi::xml_document& doc, std::string_view name) {
  const std::string wanted = AsciiUpper(name);
  // find_node walks the subtree depth first and stops at the first node the predicate accepts.
  const pugi::xml_node found = doc.document_element().find_node([&](const pugi::xml_node& node) {
    return node.type() == pugi::node_element && AsciiUpper(node.name()) == wanted;
  });
  if (!found) return std::nullopt;
  // An element with no text yields an empty string, not nothing, so it still counts as present.
  return std::string(found.text().get());
}

void Parse(pugi::xml_document& doc, const std::string& body) {
  const pugi::xml_parse_result parsed =
      doc.load_buffer(body.data(), body.size(), pugi::parse_default, pugi::encoding_utf8);
  // A body can parse without error yet hold no element, for instance an empty one, so that case is
  // refused here too.
  if (!parsed || !doc.document_element())
    throw ManifestError(std::string("the manifest is no XML: ") + parsed.description());
}

std::string Required(const pugi::xml_document& doc, std::string_view name) {
  auto text = FindElementText(doc, name);
  if (!text) throw ManifestError("the manifest has no " + std::string(name));
  return std::move(*text);
}

void ReadPublishedFile(pugi::xml_document& doc, const std::string& body, PublishedFile& file) {
  Parse(doc, body);
  file.fileVer = Required(doc, "FileVer");
  file.fileUrl = Required(doc, "FileUrl");
  // Derived straight away, so a FileUrl that names no file fails the whole read.
  file.localName = LocalFileName(file.fileUrl);
}

}  // namespace

std::string LocalFileName(std::string_view fileUrl) {
  // Both separators count. "dl/v2/card.zip" gives "card.zip", and "a\\b.exe" gives "b.exe".
  const std::size_t slash = fileUrl.find_last_of("/\\");
  const std::string_view last =
      slash == std::string_view::npos ? fileUrl : fileUrl.substr(slash + 1);
  // "dl/" leaves an empty name, and ".", ".." or "..." consist only of dots, so each of them
  // throws.
  if (last.empty() || last.find_first_not_of('.') == std::string_view::npos)
    throw ManifestError("the manifest's FileUrl names no file: \"" + std::string(fileUrl) + "\"");
  return std::string(last);
}

UpdateManifest ReadUpdateManifest(const std::string& body) {
  pugi::xml_document doc;
  UpdateManifest manifest;
  ReadPublishedFile(doc, body, manifest);
  manifest.fileOther = Required(doc, "FileOther");
  return manifest;
}

FarmManifest ReadFarmManifest(const std::string& body) {
  pugi::xml_document doc;
  FarmManifest manifest;
  ReadPublishedFile(doc, body, manifest);
  manifest.fileStatus = Required(doc, "FileStatus");
  return manifest;
}

}  // namespace vandri
