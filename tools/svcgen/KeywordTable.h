// Reserved words of service headers and the token each one scans as.
#ifndef VELA_SVCGEN_KEYWORDTABLE_H
#define VELA_SVCGEN_KEYWORDTABLE_H

#include <string>
#include <unordered_map>

// Word to token kind: the keywords and the alternative operator words.
const std::unordered_map<std::string, int>& KeywordTable();

// The token kind of a reserved word, or 0 when `text` is none.
int KeywordToken(const std::string& text);

#endif
