/* Grammar of service headers: class definitions with data members and method
   declarations, simple declarations at file scope, using-directives. The
   actions hand class heads, class ends and member declarations to the model
   builder; everything else is read and dropped. */

%code requires {
#include <string>

#include "tools/svcgen/Declarator.h"

struct ParseSession;
}

%code {
#include "tools/svcgen/ParseSession.h"

// The state stack holds at most 199 states; a deeper parse stops with a
// stack overflow instead of growing without bound.
#define YYINITDEPTH 200
#define YYMAXDEPTH 200

int hplex(HPSTYPE* value, ParseSession& session);
void hperror(ParseSession& session, const char* message);

// A "*" (1) or "&" (2) read in front of a declarator-id.
enum { PTR_STAR = 1, PTR_AMPERSAND = 2 };
void AddIndirection(Indirection& indirection, int op) {
  if (op == PTR_STAR)
    ++indirection.pointers;
  else
    indirection.reference = true;
}
}

%define api.pure full
%define api.prefix {hp}
%parse-param {ParseSession& session}
%lex-param {ParseSession& session}
%token-table

%union {
  const std::string* text;
  SpecifierTexts* specifiers;
  Declarator* declarator;
  DeclaratorList* declarators;
  Parameter* parameter;
  ParameterList* parameters;
  int op;
}

%token <text> IDENTIFIER CLASS_NAME INTEGER_LITERAL
%token FLOATING_LITERAL CHARACTER_LITERAL STRING_LITERAL
%token KW_ASM "asm"
%token KW_AUTO "auto"
%token KW_BOOL "bool"
%token KW_BREAK "break"
%token KW_CASE "case"
%token KW_CATCH "catch"
%token KW_CHAR "char"
%token KW_CLASS "class"
%token KW_CONST "const"
%token KW_CONST_CAST "const_cast"
%token KW_CONTINUE "continue"
%token KW_DEFAULT "default"
%token KW_DELETE "delete"
%token KW_DO "do"
%token KW_DOUBLE "double"
%token KW_DYNAMIC_CAST "dynamic_cast"
%token KW_ELSE "else"
%token KW_ENUM "enum"
%token KW_EXPLICIT "explicit"
%token KW_EXPORT "export"
%token KW_EXTERN "extern"
%token KW_FALSE "false"
%token KW_FLOAT "float"
%token KW_FOR "for"
%token KW_FRIEND "friend"
%token KW_GOTO "goto"
%token KW_IF "if"
%token KW_INLINE "inline"
%token KW_INT "int"
%token KW_LONG "long"
%token KW_MUTABLE "mutable"
%token KW_NAMESPACE "namespace"
%token KW_NEW "new"
%token KW_OPERATOR "operator"
%token KW_PRIVATE "private"
%token KW_PROTECTED "protected"
%token KW_PUBLIC "public"
%token KW_REGISTER "register"
%token KW_REINTERPRET_CAST "reinterpret_cast"
%token KW_RETURN "return"
%token KW_SHORT "short"
%token KW_SIGNED "signed"
%token KW_SIZEOF "sizeof"
%token KW_STATIC "static"
%token KW_STATIC_CAST "static_cast"
%token KW_STRING "string"
%token KW_STRUCT "struct"
%token KW_SWITCH "switch"
%token KW_TEMPLATE "template"
%token KW_THIS "this"
%token KW_THROW "throw"
%token KW_TRUE "true"
%token KW_TRY "try"
%token KW_TYPEDEF "typedef"
%token KW_TYPEID "typeid"
%token KW_TYPENAME "typename"
%token KW_UNION "union"
%token KW_UNSIGNED "unsigned"
%token KW_USING "using"
%token KW_VIRTUAL "virtual"
%token KW_VOID "void"
%token KW_VOLATILE "volatile"
%token KW_WCHAR_T "wchar_t"
%token KW_WHILE "while"
%token OP_MUL_ASSIGN "*="
%token OP_DIV_ASSIGN "/="
%token OP_MOD_ASSIGN "%="
%token OP_ADD_ASSIGN "+="
%token OP_SUB_ASSIGN "-="
%token OP_SHL_ASSIGN "<<="
%token OP_SHR_ASSIGN ">>="
%token OP_AND_ASSIGN "&="
%token OP_XOR_ASSIGN "^="
%token OP_OR_ASSIGN "|="
%token OP_OR_OR "||"
%token OP_AND_AND "&&"
%token OP_EQ "=="
%token OP_NE "!="
%token OP_LE "<="
%token OP_GE ">="
%token OP_SHL "<<"
%token OP_SHR ">>"
%token OP_DOT_STAR ".*"
%token OP_ARROW_STAR "->*"
%token OP_INC "++"
%token OP_DEC "--"
%token OP_ARROW "->"
%token OP_SCOPE "::"
%token OP_ELLIPSIS "..."

%type <specifiers> specifier_seq
%type <text> specifier type_specifier class_head_name declarator_id
%type <parameter> parameter_declarator pointed_declarator_id
%type <op> ptr_operator
%type <declarator> declarator head_declarator direct_declarator head_direct_declarator suffixes
%type <declarators> member_declarator_list
%type <parameter> parameter
%type <parameters> suffix parameter_list

%%

unit
  : %empty
  | unit declaration
  ;

declaration
  : simple_declaration
  | using_directive
  ;

using_directive
  : "using" "namespace" IDENTIFIER ';'
  ;

simple_declaration
  : ';'
  | specifier_seq ';'
  | specifier_seq init_declarator_list ';'
  | init_declarator_list ';'
  ;

init_declarator_list
  : head_declarator initializer_opt
  | init_declarator_list ',' declarator initializer_opt
  ;

initializer_opt
  : %empty
  | '=' initializer_clause
  ;

initializer_clause
  : INTEGER_LITERAL
  | '{' '}'
  | '{' initializer_list '}'
  | '{' initializer_list ',' '}'
  ;

initializer_list
  : initializer_clause
  | initializer_list ',' initializer_clause
  ;

specifier_seq
  : specifier                 { $$ = session.Make(session.specifierLists); if ($1) $$->push_back(*$1); }
  | specifier_seq specifier   { $$ = $1; if ($2) $$->push_back(*$2); }
  ;

specifier
  : type_specifier
  | "virtual"                 { $$ = nullptr; }
  ;

type_specifier
  : CLASS_NAME
  | "char"                    { $$ = session.Text("char"); }
  | "wchar_t"                 { $$ = session.Text("wchar_t"); }
  | "bool"                    { $$ = session.Text("bool"); }
  | "short"                   { $$ = session.Text("short"); }
  | "int"                     { $$ = session.Text("int"); }
  | "long"                    { $$ = session.Text("long"); }
  | "signed"                  { $$ = session.Text("signed"); }
  | "unsigned"                { $$ = session.Text("unsigned"); }
  | "float"                   { $$ = session.Text("float"); }
  | "double"                  { $$ = session.Text("double"); }
  | "void"                    { $$ = session.Text("void"); }
  | "string"                  { $$ = session.Text("string"); }
  | "const"                   { $$ = session.Text("const"); }
  | class_specifier           { $$ = nullptr; }
  ;

/* Where a declaration starts and a specifier could still follow, a class
   name is a declarator only when "(" comes next (a constructor); otherwise
   it is a type specifier. After "," or a pointer operator it is a name. */
head_declarator
  : ptr_operator declarator   { $$ = $2; AddIndirection($$->indirection, $1); }
  | head_direct_declarator
  ;

declarator
  : ptr_operator declarator   { $$ = $2; AddIndirection($$->indirection, $1); }
  | direct_declarator
  ;

ptr_operator
  : '*' const_list            { $$ = PTR_STAR; }
  | '&'                       { $$ = PTR_AMPERSAND; }
  ;

const_list
  : %empty
  | const_list "const"
  ;

head_direct_declarator
  : IDENTIFIER suffixes       { $$ = $2; $$->name = *$1; $$->line = session.scanner.CurrentLine(); }
  | '~' CLASS_NAME suffixes   { $$ = $3; $$->name = *$2; $$->line = session.scanner.CurrentLine(); }
  | CLASS_NAME '(' ')' suffixes
      { $$ = $4; $$->name = *$1; $$->isFunction = true; $$->line = session.scanner.CurrentLine(); }
  | CLASS_NAME '(' parameter_list ')' suffixes
      {
        $$ = $5;
        $$->name = *$1;
        $$->isFunction = true;
        $$->line = session.scanner.CurrentLine();
        $$->parameters.insert($$->parameters.begin(), $3->begin(), $3->end());
      }
  ;

direct_declarator
  : declarator_id suffixes    { $$ = $2; $$->name = *$1; $$->line = session.scanner.CurrentLine(); }
  ;

declarator_id
  : IDENTIFIER
  | CLASS_NAME
  | '~' CLASS_NAME            { $$ = $2; }
  ;

suffixes
  : %empty                    { $$ = session.Make(session.declarators); }
  | suffixes suffix
      {
        $$ = $1;
        if ($2) {
          $$->isFunction = true;
          $$->parameters.insert($$->parameters.end(), $2->begin(), $2->end());
        }
      }
  ;

suffix
  : '(' ')'                   { $$ = session.Make(session.parameterLists); }
  | '(' parameter_list ')'    { $$ = $2; }
  | '[' ']'                   { $$ = nullptr; }
  | '[' INTEGER_LITERAL ']'   { $$ = nullptr; }
  ;

parameter_list
  : parameter                     { $$ = session.Make(session.parameterLists); $$->push_back(*$1); }
  | parameter_list ',' parameter  { $$ = $1; $$->push_back(*$3); }
  ;

parameter
  : specifier_seq parameter_declarator array_bounds default_opt
      { $$ = $2; $$->specifiers = *$1; $$->line = session.scanner.CurrentLine(); }
  ;

parameter_declarator
  : IDENTIFIER                { $$ = session.Make(session.parameters); $$->name = *$1; }
  | '~' CLASS_NAME            { $$ = session.Make(session.parameters); $$->name = *$2; }
  | ptr_operator pointed_declarator_id
      { $$ = $2; AddIndirection($$->indirection, $1); }
  ;

pointed_declarator_id
  : ptr_operator pointed_declarator_id
      { $$ = $2; AddIndirection($$->indirection, $1); }
  | declarator_id             { $$ = session.Make(session.parameters); $$->name = *$1; }
  ;

array_bounds
  : %empty
  | array_bounds '[' ']'
  | array_bounds '[' INTEGER_LITERAL ']'
  ;

default_opt
  : %empty
  | '=' INTEGER_LITERAL
  ;

class_specifier
  : class_head '{' member_items '}'   { session.builder.EndClass(); }
  ;

class_head
  : "class" class_head_name base_clause_opt   { session.builder.BeginClass(*$2); }
  ;

class_head_name
  : IDENTIFIER
  | CLASS_NAME
  ;

base_clause_opt
  : %empty
  | ':' base_list
  ;

base_list
  : base
  | base_list ',' base
  ;

base
  : access_specifier CLASS_NAME
  ;

access_specifier
  : "public"
  | "protected"
  | "private"
  ;

member_items
  : %empty
  | member_items member_item
  ;

member_item
  : access_specifier ':'
  | member_declaration
  ;

member_declaration
  : specifier_seq member_declarator_list ';'
      { session.builder.MemberDeclaration(*$1, *$2); }
  | member_declarator_list ';'
      { session.builder.MemberDeclaration(SpecifierTexts(), *$1); }
  ;

member_declarator_list
  : head_declarator member_init_opt
      { $$ = session.Make(session.declaratorLists); $$->push_back(*$1); }
  | member_declarator_list ',' declarator member_init_opt
      { $$ = $1; $$->push_back(*$3); }
  ;

member_init_opt
  : %empty
  | '=' INTEGER_LITERAL
  ;

%%

int hplex(HPSTYPE* value, ParseSession& session) {
  const int kind = session.scanner.NextToken();
  if (session.scanner.FatalExitStatus() != 0) return HPerror;
  if (kind == IDENTIFIER || kind == CLASS_NAME || kind == INTEGER_LITERAL) {
    value->text = session.Text(session.scanner.CurrentText());
  }
  return kind;
}

// Errors are reported by HeaderParser::Parse from the parse result, where the
// offending token and line are still current.
void hperror(ParseSession&, const char*) {}

const char* HeaderTokenName(int kind) {
  if (kind == 0) return "end of input";
  const int symbol = YYTRANSLATE(kind);
  return yytname[symbol];
}
