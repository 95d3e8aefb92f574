#pragma once

#include <cstdint>
#include <forward_list>
#include <optional>
#include <pugixml.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vandri {

class AnswerNode;
class TreeScanner;

// A small game answer (the main page) as the readers walk it: its elements in document order,
// their attributes, and the texts between them, as views into the answer's text, or into the
// document it was read into, or into the decoded values the tree keeps. It is read either in
// one pass straight from the text, when the text has the plain shape the game writes, or from
// the document the XML reader made of it; both give the same tree for the same text.
class AnswerTree {
 public:
  struct Attribute {
    std::string_view name;
    std::string_view value;
    friend bool operator==(const Attribute&, const Attribute&) = default;
  };

  AnswerTree() = default;
  // The tree of a document, as Take makes it.
  explicit AnswerTree(const pugi::xml_document& doc) { Take(doc); }
  // The views point into the tree itself.
  AnswerTree(const AnswerTree&) = delete;
  AnswerTree& operator=(const AnswerTree&) = delete;

  // The text read in one pass: only elements, attributes with values in quotes (the five named
  // entities decoded), blanks between tags and an XML declaration first. False for anything
  // else, the tree then empty: the document reader judges such a text. The views point into
  // the text, which must outlive the tree.
  bool Scan(const std::string& text);
  // The document's root element and all below it; the views point into the document, which
  // must outlive the tree.
  void Take(const pugi::xml_document& doc);

  // The text read in one pass where it can be, else through `doc`, as the engine reads an
  // answer; both must outlive the tree. A text that is no XML throws TransportError.
  void Read(const std::string& text, pugi::xml_document& doc);

  // The root element; a null node when there is none.
  AnswerNode Root() const;

  // The same nodes with the same names, attributes and values, in the same places.
  friend bool operator==(const AnswerTree& a, const AnswerTree& b);

 private:
  friend class AnswerNode;
  friend class TreeScanner;
  struct Node {
    std::string_view name;  // empty for a text
    bool text = false;      // character data, which only the document reader keeps
    std::uint32_t firstAttribute = 0;
    std::uint32_t attributeCount = 0;
    std::uint32_t end = 0;  // the index after the node and all below it
    friend bool operator==(const Node&, const Node&) = default;
  };

  void Clear();
  void Add(const pugi::xml_node& node);
  std::string_view Keep(std::string text);

  std::vector<Node> nodes_;
  std::vector<Attribute> attributes_;
  std::forward_list<std::string> decoded_;  // made only for values with entities
};

// A node of an AnswerTree, as a pugi::xml_node of the same document behaves.
class AnswerNode {
 public:
  AnswerNode() = default;
  AnswerNode(const AnswerTree* tree, std::uint32_t index) : tree_(tree), index_(index) {}

  explicit operator bool() const { return tree_ != nullptr; }
  bool IsElement() const { return *this && !Get().text; }
  std::string_view Name() const { return *this ? Get().name : std::string_view(); }
  std::span<const AnswerTree::Attribute> Attributes() const;
  // The value of the first attribute so named, or none.
  std::optional<std::string_view> Attribute(std::string_view name) const;

  // The first node below, whatever its kind; a null node when there is none.
  AnswerNode FirstChild() const;
  // The first element below with that name, exactly or without regard to case.
  AnswerNode Child(std::string_view name) const;
  AnswerNode ChildNoCase(std::string_view name) const;
  // Calls visit(node) for each element right below, in order.
  template <class Visit>
  void ForEachChildElement(Visit visit) const {
    if (!*this) return;
    for (std::uint32_t i = index_ + 1; i < Get().end; i = tree_->nodes_[i].end) {
      if (!tree_->nodes_[i].text) visit(AnswerNode(tree_, i));
    }
  }

 private:
  const AnswerTree::Node& Get() const { return tree_->nodes_[index_]; }
  template <class Match>
  AnswerNode FindChild(Match match) const;

  const AnswerTree* tree_ = nullptr;
  std::uint32_t index_ = 0;
};

}  // namespace vandri
