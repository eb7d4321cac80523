// The table of reserved words of service headers: each keyword has a token of
// its own; the alternative words (and, bitor, not_eq, ...) give the token of
// the operator they spell.
#include "tools/svcgen/KeywordTable.h"

#include "tools/svcgen/HeaderGrammar.hpp"

// Maps each reserved word to its token kind through one shared hash table, which KeywordToken
// searches by exact text. Keywords have kinds of their own, while an alternative word carries the
// kind of its operator: "bitand" gives '&' and "not_eq" gives OP_NE, so the grammar needs no rules
// for the spelled-out forms. The kinds come from the header grammar, and a word added here needs a
// token there first.
const std::unordered_map<std::string, int>& KeywordTable() {
  // Built once, on first use, and never changed afterwards.
  static const std::unordered_map<std::string, int> table = {
      {"asm", KW_ASM},
      {"auto", KW_AUTO},
      {"bool", KW_BOOL},
      {"break", KW_BREAK},
      {"case", KW_CASE},
      {"catch", KW_CATCH},
      {"char", KW_CHAR},
      {"class", KW_CLASS},
      {"const", KW_CONST},
      {"const_cast", KW_CONST_CAST},
      {"continue", KW_CONTINUE},
      {"default", KW_DEFAULT},
      {"delete", KW_DELETE},
      {"do", KW_DO},
      {"double", KW_DOUBLE},
      {"dynamic_cast", KW_DYNAMIC_CAST},
      {"else", KW_ELSE},
      {"enum", KW_ENUM},
      {"explicit", KW_EXPLICIT},
      {"export", KW_EXPORT},
      {"extern", KW_EXTERN},
      {"false", KW_FALSE},
      {"float", KW_FLOAT},
      {"for", KW_FOR},
      {"friend", KW_FRIEND},
      {"goto", KW_GOTO},
      {"if", KW_IF},
      {"inline", KW_INLINE},
      {"int", KW_INT},
      {"long", KW_LONG},
      {"mutable", KW_MUTABLE},
      {"namespace", KW_NAMESPACE},
      {"new", KW_NEW},
      {"operator", KW_OPERATOR},
      {"private", KW_PRIVATE},
      {"protected", KW_PROTECTED},
      {"public", KW_PUBLIC},
      {"register", KW_REGISTER},
      {"reinterpret_cast", KW_REINTERPRET_CAST},
      {"return", KW_RETURN},
      {"short", KW_SHORT},
      {"signed", KW_SIGNED},
      {"sizeof", KW_SIZEOF},
      {"static", KW_STATIC},
      {"static_cast", KW_STATIC_CAST},
      {"string", KW_STRING},
      {"struct", KW_STRUCT},
      {"switch", KW_SWITCH},
      {"template", KW_TEMPLATE},
      {"this", KW_THIS},
      {"throw", KW_THROW},
      {"true", KW_TRUE},
      {"try", KW_TRY},
      {"typedef", KW_TYPEDEF},
      {"typeid", KW_TYPEID},
      {"typename", KW_TYPENAME},
      {"union", KW_UNION},
      {"unsigned", KW_UNSIGNED},
      {"using", KW_USING},
      {"virtual", KW_VIRTUAL},
      {"void", KW_VOID},
      {"volatile", KW_VOLATILE},
      {"wchar_t", KW_WCHAR_T},
      {"while", KW_WHILE},
      {"and", OP_AND_AND},
      {"and_eq", OP_AND_ASSIGN},
      {"bitand", '&'},
      {"bitor", '|'},
      {"compl", '~'},
      {"not", '!'},
      {"not_eq", OP_NE},
      {"or", OP_OR_OR},
      {"or_eq", OP_OR_ASSIGN},
      {"xor", '^'},
      {"xor_eq", OP_XOR_ASSIGN},
  };
  return table;
}

// Returns the token kind of a reserved word, or 0 for any other text, including the empty string.
// That works as a "not found" mark because no entry has the kind 0, which the scanner uses for the
// end of input. The search is case-sensitive and needs the whole word: "string" gives KW_STRING,
// but "String" gives 0.
int KeywordToken(const std::string& text) {
  const auto& table = KeywordTable();
  const auto found = table.find(text);
  return found == table.end() ? 0 : found->second;
}
