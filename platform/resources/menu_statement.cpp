// MENU resources: POPUP and MENUITEM lines with their states.
#include "platform/resources/expression.h"
#include "platform/resources/resource_codec.h"
#include "platform/resources/script_parser.h"

namespace plat::res {

void ScriptParser::ParseMenu(const ResourceId& name) {
  // The position is taken before the options are skipped, so Add ties the resource to the
  // statement's first token.
  Token where = in_.Peek();
  SkipMemoryOptions();
  while (SkipCommonOption()) {
  }
  Menu menu;
  ParseMenuItems(&menu.items, "MENU");
  Add(resource_type::kMenu, name, where, EncodeMenu(menu));
}

void ScriptParser::ParseMenuItems(std::vector<MenuItem>* items, const char* owner) {
  Token begin = ExpectBegin(owner);
  // Items are read until the block that ExpectBegin opened is closed; the same loop serves the
  // top-level MENU and every nested POPUP.
  while (!AtBlockEnd(begin, owner)) {
    Token keyword = in_.Take();
    MenuItem item;
    if (keyword.IsKeyword("MENUITEM")) {
      if (in_.TakeKeywordIf("SEPARATOR")) {
        item.separator = true;
      } else {
        item.text = ParseText("the item text");
        in_.Expect(',', "',' before the command id");
        Token where = in_.Peek();
        // Command ids must fit in 16 bits: 32773 passes, 65536 fails at the id's own position.
        item.id = static_cast<std::uint32_t>(CheckRange(EvaluateExpression(in_), 0, 0xFFFF, where, "command id"));
        ParseMenuOptions(&item);
      }
    } else if (keyword.IsKeyword("POPUP")) {
      item.popup = true;
      item.text = ParseText("the popup text");
      ParseMenuOptions(&item);
      // The recursion lets popups nest to any depth, each child list going into its own item.
      ParseMenuItems(&item.children, "POPUP");
    } else if (keyword.Is(Token::Kind::kIdentifier)) {
      // An unknown word gets its own message, naming the word, ahead of the generic one for other
      // tokens such as numbers or strings.
      keyword.Fail("unknown keyword '" + keyword.text + "' in a menu");
    } else {
      keyword.Fail("expected MENUITEM or POPUP but found " + keyword.Describe());
    }
    // A separator is pushed too, with only its separator flag set.
    items->push_back(std::move(item));
  }
}

void ScriptParser::ParseMenuOptions(MenuItem* item) {
  // Options follow a comma or a blank: MENUITEM "&Print", 32773, GRAYED CHECKED
  for (;;) {
    // A comma before an option is optional. Once a comma is taken, something must follow it:
    // "GRAYED, 5" fails, while a bare token that is not an option (such as the next MENUITEM) just
    // ends the list.
    bool comma = in_.TakeIf(',');
    const Token& t = in_.Peek();
    bool* flag = t.IsKeyword("GRAYED")     ? &item->grayed
                 : t.IsKeyword("CHECKED")  ? &item->checked
                 : t.IsKeyword("INACTIVE") ? &item->inactive
                                           : nullptr;
    if (flag) {
      *flag = true;
      in_.Take();
      continue;
    }
    // These keywords are rejected outright rather than ending the options, so they are not read as
    // the start of the next item.
    if (t.IsKeyword("HELP") || t.IsKeyword("MENUBREAK") || t.IsKeyword("MENUBARBREAK")) {
      t.Fail("menu option '" + t.text + "' is not supported");
    }
    if (comma) {
      if (t.Is(Token::Kind::kIdentifier)) t.Fail("unknown keyword '" + t.text + "'");
      t.Fail("expected a menu option but found " + t.Describe());
    }
    return;
  }
}

}  // namespace plat::res
