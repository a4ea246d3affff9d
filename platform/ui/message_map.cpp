#include "platform/ui/message_map.h"

namespace plat::ui {

const NotifyInfo& Message::details() const {
  static const NotifyInfo kNone;
  return info ? *info : kNone;
}

void MessageMap::AddHandler(MessageKind kind, std::uint32_t id, int code, Handler handler) {
  entries_.push_back(Entry{kind, id, code, std::move(handler)});
}

std::intptr_t MessageMap::Dispatch(const Message& message) {
  for (const Entry& e : entries_) {
    if (e.kind != message.kind) continue;
    if (e.id != kAnyId && e.id != message.id) continue;
    if (e.code != kAnyCode && e.code != message.code) continue;
    // Copy: the handler may add entries (or end the window) while it runs.
    Handler h = e.handler;
    return h(message);
  }
  return DefaultHandler(message);
}

}  // namespace plat::ui
