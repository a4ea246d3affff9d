#pragma once
// The sample snap-in's namespace: a root with folders (result items in lists), an HTML page
// node, a text file node, a taskpad node and a node whose calls fail.
#include <memory>
#include <string>
#include <vector>

#include "platform/mmc/mmc_types.h"

namespace sample {

enum class NodeKind { kRoot, kFolder, kWebPage, kTextFile, kTaskpad, kFailing };

struct Item {
  std::u16string name;
  std::u16string size;
};

struct Node {
  NodeKind kind = NodeKind::kFolder;
  std::u16string name;
  Node* parent = nullptr;
  std::vector<std::unique_ptr<Node>> children;
  std::vector<std::unique_ptr<Item>> items;
  plat::mmc::HScopeItem hscope = 0;

  Node* Add(NodeKind k, std::u16string n) {
    auto child = std::make_unique<Node>();
    child->kind = k;
    child->name = std::move(n);
    child->parent = this;
    children.push_back(std::move(child));
    return children.back().get();
  }
  Node* FindByName(const std::u16string& n) {
    if (name == n) return this;
    for (auto& c : children)
      if (Node* f = c->FindByName(n)) return f;
    return nullptr;
  }
  bool Contains(const Node* node) const {
    if (node == this) return true;
    for (auto& c : children)
      if (c->Contains(node)) return true;
    return false;
  }
  Item* FindItem(const Item* item) {
    for (auto& i : items)
      if (i.get() == item) return i.get();
    for (auto& c : children)
      if (Item* f = c->FindItem(item)) return f;
    return nullptr;
  }
};

}  // namespace sample
