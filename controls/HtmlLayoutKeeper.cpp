/*
 * Holds renderers in a list for eviction order and in a map for lookup by text address, with a
 * running total of estimated bytes; Erase keeps all three in step.
 */
#include "controls/HtmlLayoutKeeper.h"

void HtmlLayoutKeeper::Keep(const std::shared_ptr<const std::wstring>& text, const ZHTML_Renderer& renderer) {
  if (!text) return;
  // Keeping a text again replaces its entry, so its bytes are not counted twice.
  if (const auto found = mByText.find(text.get()); found != mByText.end()) Erase(found->second);
  const uint64_t bytes = Estimate(*text);
  mOrder.push_front({text.get(), text, renderer, bytes});
  mByText[text.get()] = mOrder.begin();
  mBytes += bytes;
  while (mBytes > mMaxBytes && mOrder.size() > 1) Erase(std::prev(mOrder.end()));
}

ZHTML_Renderer* HtmlLayoutKeeper::Find(const std::shared_ptr<const std::wstring>& text) {
  if (!text) return nullptr;
  const auto found = mByText.find(text.get());
  if (found == mByText.end()) return nullptr;
  // The same address may now hold another record's text; the kept one is then gone.
  if (found->second->text.lock() != text) {
    Erase(found->second);
    return nullptr;
  }
  return &found->second->renderer;
}

void HtmlLayoutKeeper::Clear() {
  mOrder.clear();
  mByText.clear();
  mBytes = 0;
}

void HtmlLayoutKeeper::Erase(Order::iterator at) {
  mBytes -= at->bytes;
  // The key is read from the list entry, so the map is cleared before that entry goes.
  mByText.erase(at->key);
  mOrder.erase(at);
}
