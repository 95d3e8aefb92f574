#include "core/data/AnswerTree.h"

#include "core/data/FlatScan.h"
#include "core/session/GameRequest.h"
#include "core/session/TextUtil.h"

namespace vandri {

// The one-pass reading: the tree's nodes are added as their tags are met.
class TreeScanner : private flatscan::Lexer {
 public:
  TreeScanner(const std::string& text, AnswerTree& tree) : Lexer(text), tree_(tree) {}

  bool Run() {
    if (!Declaration()) return false;
    SkipSpace();
    if (!Element(0)) return false;
    SkipSpace();
    return AtEnd();
  }

 private:
  // Deeper than any answer the game writes: such a text goes to the document reader.
  static constexpr int kMaxDepth = 8;

  // From the '<' of a start tag to the end of its element.
  bool Element(int depth) {
    if (depth > kMaxDepth || !Take('<')) return false;
    std::string_view name;
    if (!TagName(name)) return false;
    const auto index = static_cast<std::uint32_t>(tree_.nodes_.size());
    tree_.nodes_.push_back(
        {name, false, static_cast<std::uint32_t>(tree_.attributes_.size()), 0, 0});
    bool empty = false;
    if (!Attributes(empty)) return false;
    tree_.nodes_[index].attributeCount =
        static_cast<std::uint32_t>(tree_.attributes_.size()) - tree_.nodes_[index].firstAttribute;
    if (!empty) {
      while (true) {
        SkipSpace();  // blanks between tags are no text to the document reader either
        if (Peek() != '<') return false;
        if (s_[at_ + 1] == '/') break;
        if (!Element(depth + 1)) return false;
      }
      at_ += 2;
      std::string_view closing;
      if (!TagName(closing) || closing != name || !Take('>')) return false;
    }
    tree_.nodes_[index].end = static_cast<std::uint32_t>(tree_.nodes_.size());
    return true;
  }

  // The attributes up to the tag's end; `empty` when it ends with "/>".
  bool Attributes(bool& empty) {
    return TagAttributes(empty, [&](std::string_view name, std::string_view raw, bool entities) {
      if (entities) {
        if (!flatscan::DecodeValue(raw, scratch_)) return false;
        raw = tree_.Keep(scratch_);
      }
      tree_.attributes_.push_back({name, raw});
      return true;
    });
  }

  AnswerTree& tree_;
};

bool AnswerTree::Scan(const std::string& text) {
  Clear();
  // Room for a page the game writes, so that it is read without growing: a node takes four
  // bytes of text at the least, an attribute five.
  nodes_.reserve(text.size() / 16);
  attributes_.reserve(text.size() / 8);
  if (TreeScanner(text, *this).Run()) return true;
  Clear();
  return false;
}

void AnswerTree::Take(const pugi::xml_document& doc) {
  Clear();
  if (const pugi::xml_node root = doc.document_element()) Add(root);
}

void AnswerTree::Read(const std::string& text, pugi::xml_document& doc) {
  if (Scan(text)) return;
  LoadAnswer(doc, text);
  Take(doc);
}

void AnswerTree::Add(const pugi::xml_node& node) {
  const auto index = static_cast<std::uint32_t>(nodes_.size());
  const bool element = node.type() == pugi::node_element;
  nodes_.push_back({element ? std::string_view(node.name()) : std::string_view(), !element,
                    static_cast<std::uint32_t>(attributes_.size()), 0, 0});
  for (const pugi::xml_attribute attribute : node.attributes()) {
    attributes_.push_back({attribute.name(), attribute.value()});
  }
  nodes_[index].attributeCount =
      static_cast<std::uint32_t>(attributes_.size()) - nodes_[index].firstAttribute;
  for (const pugi::xml_node child : node.children()) Add(child);
  nodes_[index].end = static_cast<std::uint32_t>(nodes_.size());
}

void AnswerTree::Clear() {
  nodes_.clear();
  attributes_.clear();
  decoded_.clear();
}

std::string_view AnswerTree::Keep(std::string text) {
  return decoded_.emplace_front(std::move(text));
}

bool operator==(const AnswerTree& a, const AnswerTree& b) {
  return a.nodes_ == b.nodes_ && a.attributes_ == b.attributes_;
}

AnswerNode AnswerTree::Root() const {
  return nodes_.empty() ? AnswerNode() : AnswerNode(this, 0);
}

std::span<const AnswerTree::Attribute> AnswerNode::Attributes() const {
  if (!*this) return {};
  return {tree_->attributes_.data() + Get().firstAttribute, Get().attributeCount};
}

std::optional<std::string_view> AnswerNode::Attribute(std::string_view name) const {
  for (const AnswerTree::Attribute& attribute : Attributes()) {
    if (attribute.name == name) return attribute.value;
  }
  return std::nullopt;
}

AnswerNode AnswerNode::FirstChild() const {
  if (!*this || Get().end == index_ + 1) return {};
  return AnswerNode(tree_, index_ + 1);
}

template <class Match>
AnswerNode AnswerNode::FindChild(Match match) const {
  if (!*this) return {};
  for (std::uint32_t i = index_ + 1; i < Get().end; i = tree_->nodes_[i].end) {
    const AnswerTree::Node& node = tree_->nodes_[i];
    if (!node.text && match(node.name)) return AnswerNode(tree_, i);
  }
  return {};
}

AnswerNode AnswerNode::Child(std::string_view name) const {
  return FindChild([name](std::string_view other) { return other == name; });
}

AnswerNode AnswerNode::ChildNoCase(std::string_view name) const {
  return FindChild([name](std::string_view other) { return EqualsIgnoreCase(other, name); });
}

}  // namespace vandri
