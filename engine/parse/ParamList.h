// The flat list of request parameters in document order, with what the
// reader needs beyond each Param: nesting, child counts, the declared array
// shape, and the id/href links that multiRef encoding uses.
#ifndef VELA_PARSE_PARAMLIST_H
#define VELA_PARSE_PARAMLIST_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <vela/common/XsdType.h>

#include "engine/soap/Param.h"

// What a message declared about an array parameter.
struct ArrayDecl {
  // A basic type, USER_TYPE, XSD_ARRAY (an array of arrays) or XSD_UNKNOWN
  // (anyType, or nothing declared).
  XsdType elementType = XSD_UNKNOWN;
  bool sized = false;     // false: the size is the number of child elements
  std::vector<int> dims;  // the declared dimensions when sized
};

struct ParamEntry {
  std::unique_ptr<Param> param;
  std::string name;      // the element's local name
  int level = 0;         // element nesting below the Body (method children are 2)
  int children = 0;      // direct child elements
  int end = 0;           // one past the last entry inside this element
  bool compound = false;  // carried no type and had child elements
  bool nil = false;       // xsi:nil="true"
  bool independent = false;  // a multiRef (or id-carrying value) directly in the Body
  // The basic schema type its xsi:type names (hexBinary, base64Binary and the
  // other types without a conversion included), XSD_UNKNOWN for none.
  XsdType declared = XSD_UNKNOWN;
  std::unique_ptr<ArrayDecl> array;  // set for arrays
  std::string id;        // its id attribute
  std::string ref;       // the id an href/ref points to
};

class ParamList {
 public:
  // Empties the list; the parameters' values are released now, their
  // storage kept for the next request's entries unless the list was large.
  void Clear();
  std::size_t Size() const { return size_; }
  ParamEntry& At(std::size_t index) { return entries_[index]; }
  const ParamEntry& At(std::size_t index) const { return entries_[index]; }
  // A new last entry with a parameter in its new state; its name is to be
  // set (it may hold an earlier request's).
  ParamEntry& Add(int level);

  // Replaces every href/ref entry whose target is known by a copy of the
  // target's entries and drops the referenced independent values, then sets
  // `end` of every entry. -1 when the result would exceed maxEntries entries
  // or about maxBytes of heap (a body of references to references, or many
  // references to one large value); the list is then left unresolved.
  int Finish(std::size_t maxEntries, std::size_t maxBytes);
  // Heap bytes the entries roughly hold now, the measure Finish bounds.
  std::size_t Bytes() const;

  // Indices of the direct children of entry `index`.
  std::vector<int> ChildrenOf(int index) const;
  // Index of the entry holding `param`, or -1.
  int IndexOf(const IParam* param) const;

  // The reading cursor: -1 before the first entry.
  int Cursor() const { return cursor_; }
  void SetCursor(int cursor) { cursor_ = cursor; }
  // Advances; null (and back to -1) after the last entry.
  Param* Next();

 private:
  bool Expand(std::size_t target, int levelShift, int depth, std::vector<ParamEntry>& out,
              std::vector<std::size_t>& active, std::size_t maxEntries);
  static void CopyEntry(const ParamEntry& from, int levelShift, std::vector<ParamEntry>& out);

  // The first size_ are the list; the others are spares, cleared.
  std::vector<ParamEntry> entries_;
  std::size_t size_ = 0;
  int cursor_ = -1;
};

#endif
