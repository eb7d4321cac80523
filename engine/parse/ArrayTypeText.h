// Parsing of the array type texts of SOAP encoding: "xsd:string[3]",
// "xsd:int[2,3]", "xsd:string[][2]" (array of arrays), "xsd:string[]" (size
// left to the content), and SOAP 1.2's arraySize "3", "2 3", "*".
#ifndef VELA_PARSE_ARRAYTYPETEXT_H
#define VELA_PARSE_ARRAYTYPETEXT_H

#include <string>
#include <vector>

struct ArrayTypeText {
  std::string prefix;      // before the first ':'; empty without one
  std::string typeName;    // the element type's local name, without brackets
  int innerRanks = 0;      // bracket groups before the last: the elements are arrays
  bool sized = false;      // the last group gives the dimensions
  std::vector<int> dims;   // those dimensions, in order
};

// Largest dimension value or element count accepted; anything larger is not a
// size a request body of the accepted length can carry.
constexpr long long kMaxArrayElements = 1LL << 26;

// Parses an arrayType value; false when it has no bracket group or a bad one.
bool ParseArrayType(const std::string& value, ArrayTypeText& out);
// Splits a QName "p:name" into prefix and local name (prefix "" without ':').
void SplitQName(const std::string& qname, std::string& prefix, std::string& local);
// Parses a SOAP 1.2 arraySize; false for "*" or a bad value (size left to the content).
bool ParseArraySize(const std::string& value, std::vector<int>& dims);
// Product of the dimensions; -1 when it exceeds kMaxArrayElements or a
// dimension is negative; 0 for no dimensions.
long long ElementCount(const std::vector<int>& dims);

#endif
