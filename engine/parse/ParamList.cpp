// The parameter list and the resolution of multiRef references: a value sent
// once with an id and referred to with href="#id" (or SOAP 1.2 ref="id") is
// read as if it stood in place of each reference.
#include "engine/parse/ParamList.h"

#include <algorithm>
#include <initializer_list>
#include <unordered_map>
#include <unordered_set>

namespace {

// Deepest chain of references followed; a longer chain is left unresolved.
constexpr int kMaxReferenceDepth = 64;

enum ExpandResult { EXPAND_OK, EXPAND_REFUSED, EXPAND_OVERFLOW };

// Heap bytes one entry roughly costs: its records and its texts.
std::size_t CostOf(const ParamEntry& e) {
  return sizeof(ParamEntry) + sizeof(Param) + e.param->GetText().size() + e.name.size() + e.id.size() +
         e.ref.size();
}

void SetEnds(std::vector<ParamEntry>& entries, std::size_t size) {
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < size; ++i) {
    while (!open.empty() && entries[open.back()].level >= entries[i].level) {
      entries[open.back()].end = static_cast<int>(i);
      open.pop_back();
    }
    open.push_back(i);
  }
  for (std::size_t i : open) entries[i].end = static_cast<int>(size);
}

}  // namespace

void ParamList::Clear() {
  // A large request's list is given back, not kept for every later one.
  if (entries_.capacity() > 4096) {
    std::vector<ParamEntry>().swap(entries_);
  } else {
    // What the kept parameters' texts may hold between requests.
    constexpr std::size_t kMostKeptText = 256 * 1024;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      ParamEntry& e = entries_[i];
      e.param->Clear();
      kept += e.param->GetText().capacity();
      if (kept > kMostKeptText) e.param.reset();  // made afresh when next needed
      // The name stays: the next request's entry here likely has the same.
      for (std::string* text : {&e.name, &e.id, &e.ref})
        if (text->capacity() > 256) std::string().swap(*text);
      e.id.clear();
      e.ref.clear();
      e.array.reset();
    }
  }
  size_ = 0;
  cursor_ = -1;
}

ParamEntry& ParamList::Add(int level) {
  if (size_ == entries_.size()) {
    entries_.emplace_back();
    entries_.back().param.reset(new Param());
  }
  ParamEntry& e = entries_[size_++];
  if (!e.param) e.param.reset(new Param());
  e.level = level;
  e.children = 0;
  e.end = static_cast<int>(size_);
  e.compound = e.nil = e.independent = false;
  e.declared = XSD_UNKNOWN;
  return e;
}

void ParamList::CopyEntry(const ParamEntry& from, int levelShift, std::vector<ParamEntry>& out) {
  out.emplace_back();
  ParamEntry& e = out.back();
  e.param.reset(new Param(*from.param));
  e.name = from.name;
  e.level = from.level + levelShift;
  e.children = from.children;
  e.compound = from.compound;
  e.nil = from.nil;
  e.declared = from.declared;
  e.independent = false;
  if (from.array) e.array.reset(new ArrayDecl(*from.array));
  e.id = from.id;
}

int ParamList::Finish(std::size_t maxEntries, std::size_t maxBytes) {
  SetEnds(entries_, size_);
  bool hasRefs = false;
  for (std::size_t i = 0; i < size_; ++i)
    if (!entries_[i].ref.empty()) hasRefs = true;
  if (!hasRefs) return size_ > maxEntries ? -1 : 0;
  std::size_t bytes = 0;

  std::unordered_map<std::string, std::size_t> ids;
  for (std::size_t i = 0; i < size_; ++i)
    if (!entries_[i].id.empty()) ids.emplace(entries_[i].id, i);
  std::unordered_set<std::string> referenced;
  for (std::size_t i = 0; i < size_; ++i) {
    const ParamEntry& e = entries_[i];
    if (!e.ref.empty() && ids.count(e.ref)) referenced.insert(e.ref);
  }

  std::vector<ParamEntry> out;
  out.reserve(size_);
  std::vector<std::size_t> active;
  // Resolves one reference entry into `out`; unresolvable ones stay as they are.
  auto resolve = [&](std::size_t i, int levelShift, int depth) -> ExpandResult {
    auto it = ids.find(entries_[i].ref);
    if (it == ids.end() || depth > kMaxReferenceDepth ||
        std::find(active.begin(), active.end(), it->second) != active.end()) {
      CopyEntry(entries_[i], levelShift, out);
      out.back().ref = entries_[i].ref;
      bytes += CostOf(out.back());
      return out.size() > maxEntries || bytes > maxBytes ? EXPAND_OVERFLOW : EXPAND_REFUSED;
    }
    return EXPAND_OK;
  };

  // Iterative walk over (range, level shift) frames keeps the stack flat.
  struct Frame {
    std::size_t next, end;
    int levelShift;
    bool pushedActive;
  };
  std::vector<Frame> frames;
  frames.push_back({0, size_, 0, false});
  while (!frames.empty()) {
    Frame& f = frames.back();
    if (f.next >= f.end) {
      if (f.pushedActive) active.pop_back();
      frames.pop_back();
      continue;
    }
    std::size_t i = f.next;
    const ParamEntry& e = entries_[i];
    f.next = static_cast<std::size_t>(std::max<int>(e.end, static_cast<int>(i) + 1));
    bool top = frames.size() == 1;
    if (top && e.independent && !e.id.empty() && referenced.count(e.id)) continue;
    if (!e.ref.empty()) {
      int shift = f.levelShift;
      ExpandResult r = resolve(i, shift, static_cast<int>(frames.size()));
      if (r == EXPAND_OVERFLOW) return -1;
      if (r == EXPAND_REFUSED) continue;
      std::size_t target = ids[e.ref];
      int targetShift = e.level + shift - entries_[target].level;
      active.push_back(target);
      frames.push_back({target, static_cast<std::size_t>(entries_[target].end), targetShift, true});
      // The target's own entry may itself be a reference; it is handled as
      // the first entry of the new frame, but must not re-enter itself.
      continue;
    }
    // Not a reference: copy it and walk into its content entry by entry.
    // Counted before the copy is made: a refused expansion allocates nothing more.
    bytes += CostOf(e);
    if (out.size() >= maxEntries || bytes > maxBytes) return -1;
    CopyEntry(e, f.levelShift, out);
    f.next = i + 1;
  }
  entries_ = std::move(out);
  size_ = entries_.size();
  SetEnds(entries_, size_);
  cursor_ = -1;
  return 0;
}

std::size_t ParamList::Bytes() const {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < size_; ++i) bytes += CostOf(entries_[i]);
  return bytes;
}

std::vector<int> ParamList::ChildrenOf(int index) const {
  std::vector<int> children;
  if (index < 0 || static_cast<std::size_t>(index) >= size_) return children;
  int end = entries_[index].end;
  for (int i = index + 1; i < end; i = std::max(entries_[i].end, i + 1)) children.push_back(i);
  return children;
}

int ParamList::IndexOf(const IParam* param) const {
  if (cursor_ >= 0 && static_cast<std::size_t>(cursor_) < size_ && entries_[cursor_].param.get() == param)
    return cursor_;
  for (std::size_t i = 0; i < size_; ++i)
    if (entries_[i].param.get() == param) return static_cast<int>(i);
  return -1;
}

Param* ParamList::Next() {
  if (cursor_ + 1 < static_cast<int>(size_)) {
    ++cursor_;
    return entries_[cursor_].param.get();
  }
  cursor_ = -1;
  return nullptr;
}
