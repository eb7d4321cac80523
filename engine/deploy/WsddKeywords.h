// The element and attribute names the descriptor reader acts on. Names are
// compared exactly and case-sensitively; namespaces play no part.
#ifndef VELA_DEPLOY_WSDDKEYWORDS_H
#define VELA_DEPLOY_WSDDKEYWORDS_H

#include <string>

enum WsddKeyword {
  WK_DEPLOYMENT,
  WK_UNDEPLOYMENT,
  WK_SERVICE,
  WK_GLOBALCONFIGURATION,
  WK_PARAMETER,
  WK_HANDLER,
  WK_CHAIN,
  WK_NAMESPACE,
  WK_PROVIDER,
  WK_CLASSNAME,
  WK_ALLOWEDMETHODS,
  WK_ALLOWEDROLES,
  WK_REQUESTFLOW,
  WK_RESPONSEFLOW,
  WK_TRANSPORT,
  WK_NAME,
  WK_VALUE,
  WK_TYPE,
  WK_SCOPE,
  WK_HTTP,
  WK_SMTP,
  WK_DESCRIPTION,
  WK_COUNT,
  WK_NONE = WK_COUNT
};

// The keyword's text.
const char* WsddKeywordText(WsddKeyword keyword);
// The keyword spelled exactly `text`, or WK_NONE.
WsddKeyword FindWsddKeyword(const std::string& text);

#endif
